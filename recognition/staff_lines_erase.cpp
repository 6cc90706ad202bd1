// Removal of the staff lines from a staff image: thin runs at the lines' positions marked, then cleared.
#include "recognition/recognition_offscreens.h"
#include "recognition/staff_table.h"
#include "recognition/tuning.h"
#include "services/application_colours.h"
#include "services/progress.h"

namespace {

// GetPixelOffscreen and SetPixelOffscreen on the staff image without a call
// per pixel: the same 16-bit coordinates, background outside the image,
// writes outside it dropped. The bounds are those GetPixelsOffscreen set; the
// bounds and colours are copied here so that the writes into the image, bytes
// like the colour globals, do not make them be read again at every pixel.
struct PixelsPortee {
  uint8_t* base;
  Rect bornes;
  int32_t rowBytes;
  uint8_t noir, blanc, rouge;
  float epaisseur;

  bool Dedans(int16_t x, int16_t y) const {
    return base && x >= bornes.left && x < bornes.right && y >= bornes.top && y < bornes.bottom;
  }
  size_t Decalage(int16_t x, int16_t y) const {
    return static_cast<size_t>(y - bornes.top) * static_cast<size_t>(rowBytes) + static_cast<size_t>(x - bornes.left);
  }
  int16_t Lit(int32_t x, int32_t y) const {
    const auto x16 = static_cast<int16_t>(x), y16 = static_cast<int16_t>(y);
    return Dedans(x16, y16) ? base[Decalage(x16, y16)] : blanc;
  }
  bool EstFond(int32_t x, int32_t y) const { return Lit(x, y) == blanc; }
  bool EstEncre(int32_t x, int32_t y) const { return Lit(x, y) == noir; }
  // A column whose pixels at y - 1, y and y + 1 are all background.
  bool ColonneVide(int32_t x, int32_t y) const {
    // Inside the image the three pixels are read straight down the column.
    if (base && x >= bornes.left && x < bornes.right && y - 1 >= bornes.top && y + 1 < bornes.bottom) {
      const uint8_t* p = base + static_cast<size_t>(y - 1 - bornes.top) * static_cast<size_t>(rowBytes) +
                         static_cast<size_t>(x - bornes.left);
      return p[0] == blanc && p[rowBytes] == blanc && p[2 * static_cast<size_t>(rowBytes)] == blanc;
    }
    return EstFond(x, y - 1) && EstFond(x, y) && EstFond(x, y + 1);
  }
};

// Marks the vertical run through (x, y) when it is no thicker than a line;
// false for a short piece between two gaps or a run too thick.
bool EffaceSegmentLigne(const PixelsPortee& p, int32_t x, int32_t y, float il) {
  const int32_t largeur = p.bornes.right, hauteur = p.bornes.bottom;
  if (y < 1) y = 1;
  if (y > hauteur - 2) y = hauteur - 2;
  bool trouDroite = false;
  for (int32_t c = x; c <= static_cast<int32_t>(x + il / 2) && c < largeur; ++c)
    if (p.ColonneVide(c, y)) {
      trouDroite = true;
      break;
    }
  if (trouDroite) {
    for (int32_t c = x; c > static_cast<int32_t>(x - il / 2) && c >= 0; --c)
      if (p.ColonneVide(c, y)) return false;
  }
  // The column's pixels from the image's top row, or none when x is outside it
  // (every row then reads as background).
  const uint8_t* colonne =
      p.base && x >= p.bornes.left && x < p.bornes.right ? p.base + (x - p.bornes.left) : nullptr;
  const auto fond = [&p, colonne](int32_t r) {
    return !colonne || r < p.bornes.top || r >= p.bornes.bottom ||
           colonne[static_cast<size_t>(r - p.bornes.top) * static_cast<size_t>(p.rowBytes)] == p.blanc;
  };
  int32_t debut = y;
  while (debut - 1 >= 0 && !fond(debut - 1)) --debut;
  if (fond(y)) ++debut;  // no run at y itself
  int32_t fin = y + 1;
  while (fin < hauteur && !fond(fin)) ++fin;
  const int32_t longueur = fin - debut;
  if (p.epaisseur + 2.0f > static_cast<float>(longueur)) {
    for (int32_t r = debut; r < fin; ++r) {
      const auto x16 = static_cast<int16_t>(x), r16 = static_cast<int16_t>(r);
      if (p.Dedans(x16, r16)) p.base[p.Decalage(x16, r16)] = p.rouge;
    }
    return true;
  }
  return false;
}

}  // namespace

bool EffaceLignesPortee(int16_t portee, KivoOffscreen* image, int16_t) {
  if (!image) return true;
  uint8_t* base = GetPixelsOffscreen(image);
  const PixelsPortee p{base, PixelsBornes, PixelsRowBytes, CouleurNoir, CouleurBlanc, CouleurRouge,
                       AnalysePage.EpaisseurLigne};
  const int32_t largeur = PixelsBornes.right, hauteur = PixelsBornes.bottom, haut = PixelsBornes.top;
  const float incertitude = ReglagesReconnaissance().LigneIncertitudePosition;
  for (int32_t x = 0; x < largeur; ++x) {
    const float il = InterlignePortee(portee, static_cast<int16_t>(x));
    const int32_t w = static_cast<int32_t>(incertitude * il);
    const float y0 = PosYLignePortee(portee, static_cast<int16_t>(x));
    // Downwards from the top line: one piece at most at each line position.
    for (float y = y0; y < hauteur - w; y += il) {
      bool efface = false;
      for (int32_t d = 0; d < w / 2 && !efface; ++d) {
        const int32_t bas = static_cast<int32_t>(y + d), hautY = static_cast<int32_t>(y - d);
        if (p.EstEncre(x, bas) && EffaceSegmentLigne(p, x, bas, il)) efface = true;
        else if (p.EstEncre(x, hautY)) efface = EffaceSegmentLigne(p, x, hautY, il);
      }
    }
    // Upwards from the top line: every offset is tried.
    for (float y = y0; y > haut - il - w;) {
      y -= il;
      for (int32_t d = 0; d < w / 2; ++d) {
        const int32_t bas = static_cast<int32_t>(y + d), hautY = static_cast<int32_t>(y - d);
        if (p.EstEncre(x, bas) && EffaceSegmentLigne(p, x, bas, il)) continue;
        if (p.EstEncre(x, hautY)) EffaceSegmentLigne(p, x, hautY, il);
      }
    }
  }
  // The marks become background.
  base = GetPixelsOffscreen(image);
  // The band kept clear of the image edges: the window of the first column.
  const int32_t w = static_cast<int32_t>(incertitude * InterlignePortee(portee, 0));
  const uint8_t noir = CouleurNoir, blanc = CouleurBlanc;
  for (int32_t y = haut + w; y < hauteur - w; ++y) {
    if (TesteInterruption()) return false;
    uint8_t* ligne = base + static_cast<size_t>(y - haut) * PixelsRowBytes;
    for (int32_t x = 0; x < largeur; ++x)
      if (ligne[x] != noir) ligne[x] = blanc;
  }
  return !TesteInterruption();
}
