// Staff positions of heads, counting ledger lines outside the staff; glyph widths at a staff's font size; note access.
#include <algorithm>
#include <cmath>

#include "recognition/interline_rect.h"
#include "recognition/page_analysis.h"
#include "recognition/recognition_offscreens.h"
#include "recognition/staff_start.h"
#include "recognition/staff_table.h"
#include "services/application_colours.h"

namespace {

// Pixels are one byte each, addressed relative to PixelsBornes. A point outside those bounds
// counts as not ink, so the runs and walks below stop at the image edge.
bool Encre(const uint8_t* pixels, int32_t x, int32_t y) {
  if (x < PixelsBornes.left || x >= PixelsBornes.right || y < PixelsBornes.top || y >= PixelsBornes.bottom)
    return false;
  return pixels[static_cast<intptr_t>(y - PixelsBornes.top) * PixelsRowBytes + (x - PixelsBornes.left)] == CouleurNoir;
}

// Length of the ink run through (x, row), counted within i above and below.
int32_t RunVertical(const uint8_t* pixels, int32_t x, int32_t rangee, int32_t i) {
  // Starts at 1 because the caller has already found ink at (x, rangee).
  int32_t n = 1;
  for (int32_t y = rangee - 1; y >= rangee - i && Encre(pixels, x, y); --y) ++n;
  for (int32_t y = rangee + 1; y <= rangee + i && Encre(pixels, x, y); ++y) ++n;
  return n;
}

// Follows the ink along one row for at most 2.4 interlines and counts the columns where it is
// thin, as a ledger line is. Thicker columns, such as those of a head, are crossed without being
// counted.
int16_t Marche(const uint8_t* pixels, int32_t x, int32_t pas, int32_t rangee, float i) {
  const auto maxi = static_cast<int32_t>(2.4f * i);
  const int32_t fin = static_cast<int32_t>(i) / 2;
  int32_t compte = 0;
  bool dernierEpais = false;
  for (int32_t k = 0; k < maxi; ++k, x += pas) {
    if (!Encre(pixels, x, rangee)) break;
    dernierEpais = RunVertical(pixels, x, rangee, static_cast<int32_t>(i)) > fin;
    if (!dernierEpais) ++compte;
  }
  // A walk that ends in thick ink needs a third of an interline of thin columns: with i = 20, 6
  // columns give 0 and 7 are kept.
  if (dernierEpais && compte < i / 3.0f) return 0;
  return static_cast<int16_t>(compte);
}

// The row with the largest count between `de` and `a` (exclusive) going by
// `sens`; an equal count moves the kept row to the middle of the two.
int32_t MeilleureRangee(int16_t portee, const uint8_t* pixels, int16_t x, int32_t de, int32_t a, int32_t sens, float i,
                        int16_t* compte) {
  int32_t meilleure = de;
  *compte = -1;
  for (int32_t y = de; sens > 0 ? y < a : y > a; y += sens) {
    // If the first row is already outside the image, the count stays -1 and `de` is returned.
    if (y < PixelsBornes.top || y >= PixelsBornes.bottom) break;
    const int16_t c = MesureLigneSupplementaire(portee, pixels, x, static_cast<int16_t>(y), i);
    if (c > *compte) {
      *compte = c;
      meilleure = y;
    } else if (c == *compte && c > 0) {
      meilleure = (meilleure + y) / 2;
    }
  }
  return meilleure;
}

}  // namespace

int16_t MesureLigneSupplementaire(int16_t, const uint8_t* pixels, int16_t x, int16_t rangee, float i) {
  if (!pixels) return 0;
  // The leftward walk starts at x - 1 so that column x is counted once.
  return static_cast<int16_t>(Marche(pixels, x, 1, rangee, i) + Marche(pixels, x - 1, -1, rangee, i));
}

// Inside the staff the position is computed from y; beyond it, ledger lines are followed outward
// from the outer line. The failures in the ledger part leave *p unwritten.
bool PositionNotePortee(int16_t portee, int16_t x, int16_t y, int16_t* p, bool lignesSup) {
  const Portee* staff = PorteeDeLaPage(portee);
  const float top = PosYLignePortee(portee, x);
  const float i = InterlignePortee(portee, x);
  const int16_t n = staff && staff->NbLignes > 0 ? staff->NbLignes : 5;
  int sens = 0;  // -1 above, +1 below
  if (lignesSup) {
    if (y < top - 0.5f * i) sens = -1;
    if (y > top + (n - 1) * i + 0.5f * i) sens = 1;
  }
  if (sens == 0) {
    if (i < 2.0f) {
      *p = 2;
      return false;
    }
    // Halves round away from the top line on both sides: with top = 100 and i = 20, y = 131 gives
    // 3 and y = 94 gives -1.
    if (y > top)
      *p = Tronque16(std::floor((y - top) / (0.5f * i) + 0.5f));
    else
      *p = Tronque16(-std::floor((top - y) / (0.5f * i) + 0.5f));
    return true;
  }
  KivoOffscreen* image = AnalysePage.ImagePorteeLignes ? AnalysePage.ImagePorteeLignes : AnalysePage.ImagePortee;
  if (!image) return false;
  const uint8_t* pixels = GetPixelsOffscreen(image);
  const int16_t seuil = Tronque16(0.25f * i);
  // The staff line's own row, near its computed y.
  const float yLigne = sens < 0 ? top : top + (n - 1) * i;
  int16_t compte = 0;
  const int32_t ligne = MeilleureRangee(portee, pixels, x, static_cast<int32_t>(yLigne - i / 4.0f),
                                        static_cast<int32_t>(yLigne + i / 4.0f) + 1, 1, i, &compte);
  // Without enough ink near the outer line, its computed y is the starting point.
  int32_t courante = compte >= seuil ? ligne : static_cast<int32_t>(yLigne);
  const int32_t depart = courante;
  int16_t k = 0;
  while (sens * (y - courante) > i / 2.0f) {
    const int32_t de = courante + sens * static_cast<int32_t>(std::ceil(0.77f * i));
    const int32_t a = courante + sens * static_cast<int32_t>(std::ceil(1.5f * i));
    const int32_t trouvee = MeilleureRangee(portee, pixels, x, de, a, sens, i, &compte);
    // The second test matters when i is below 4, where seuil truncates to 0.
    if (compte < seuil || compte <= 0) break;
    courante = trouvee;
    ++k;
  }
  const float espacement = k == 0 ? i : std::fabs(static_cast<float>(courante - depart)) / k;
  const float d = (espacement + i) / 2.0f;
  // A head too far from the last line found is refused, since ledger lines between them were not
  // seen.
  if (!(std::fabs(static_cast<float>(y - courante)) < 1.5f * d)) return false;
  const int32_t indice = sens < 0 ? -k : (n - 1) + k;
  // More than a quarter spacing off the line means the adjacent space: top = 100, i = 20, a ledger
  // line at 80 and y = 70 give indice -1, s -1 and position -3.
  int32_t s = 0;
  if (y < courante - d / 4.0f) s = -1;
  if (y > courante + d / 4.0f) s = 1;
  *p = static_cast<int16_t>(2 * indice + s);
  return true;
}

// Returns a pointer into the staff's own note table, so writes change the record; don't keep it
// once that table may be reallocated.
NotePortee* NoteDe(int16_t portee, int16_t i) {
  const Portee* p = PorteeDeLaPage(portee);
  if (!p || !p->Notes || i < 0 || i >= p->NbNotes) return nullptr;
  return reinterpret_cast<NotePortee*>(*p->Notes) + i;
}
