// Ties drawn between the staff lines: the tracer follows curves outside the staff only, so a head tied to the
// next head of its pitch inside the staff is looked for here, on the image with the lines kept, once the heads
// are known.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "recognition/note_record.h"
#include "recognition/page_analysis.h"
#include "recognition/page_list.h"
#include "recognition/recognition_offscreens.h"
#include "recognition/staff_record.h"
#include "recognition/ties.h"
#include "services/application_colours.h"

namespace {

struct Encre {
  const uint8_t* base;
  int32_t rb;
  int32_t largeur;
  int32_t hauteur;
  bool Noir(int32_t x, int32_t y) const { return base[static_cast<intptr_t>(y) * rb + x] != CouleurBlanc; }
};

// A run of a column lying wholly in the rows a staff line covers there (haut: the top line's row) is the
// line's, not a curve's.
bool SurUneLigne(int32_t debut, int32_t fin, float haut, float I, float demiEpaisseur) {
  for (int32_t k = 0; k < 5; ++k) {
    const float ligne = haut + static_cast<float>(k) * I;
    if (static_cast<float>(debut) >= ligne - demiEpaisseur && static_cast<float>(fin) <= ligne + demiEpaisseur)
      return true;
  }
  return false;
}

// True when a thin arc runs from the head at (x1, y) to the head at (x2, y) on the given side (sens -1 above,
// +1 below): in nearly every column between the heads a thin run, not a staff line's, lies in a band beside the
// heads' row; the picked runs follow one another as a curve does; the curve leaves the first head and comes back
// to the second one, and bulges away from them in between.
bool ArcEntre(const Encre& im, int16_t portee, float I, int32_t x1, int32_t x2, int32_t y, int32_t sens) {
  const int32_t xa = x1 + static_cast<int32_t>(0.75f * I);
  const int32_t xb = x2 - static_cast<int32_t>(0.75f * I);
  if (xb - xa < static_cast<int32_t>(0.5f * I) || xa < 0 || xb >= im.largeur) return false;
  const float demiEpaisseur = AnalysePage.EpaisseurLigne * 0.5f + 1.0f;
  const auto proche = static_cast<int32_t>(0.25f * I);
  const auto loin = static_cast<int32_t>(2.0f * I);
  const auto epaisMax = static_cast<int32_t>(0.5f * I);
  const auto sautMax = std::max(2, static_cast<int32_t>(0.2f * I));
  const auto trouMax = static_cast<int32_t>(0.5f * I);
  int32_t trouves = 0, trou = 0, precedent = -1, premier = -1, dernier = -1, extreme = 0;
  for (int32_t x = xa; x <= xb; ++x) {
    const float haut = PosYLignePortee(portee, static_cast<int16_t>(x));
    int32_t choisi = -1;
    // The thin runs of the band, nearest the previous pick (or the heads' row at first).
    const int32_t r0 = std::clamp(y + sens * proche, 0, im.hauteur - 1);
    const int32_t r1 = std::clamp(y + sens * loin, 0, im.hauteur - 1);
    const int32_t lo = std::min(r0, r1), hi = std::max(r0, r1);
    const int32_t vise = precedent >= 0 ? precedent : y;
    for (int32_t r = lo; r <= hi;) {
      if (!im.Noir(x, r)) {
        ++r;
        continue;
      }
      int32_t debut = r, fin = r;
      while (debut > 0 && im.Noir(x, debut - 1)) --debut;
      while (fin + 1 < im.hauteur && im.Noir(x, fin + 1)) ++fin;
      r = fin + 1;
      if (fin - debut + 1 > epaisMax || SurUneLigne(debut, fin, haut, I, demiEpaisseur)) continue;
      const int32_t milieu = (debut + fin) / 2;
      if (choisi < 0 || std::abs(milieu - vise) < std::abs(choisi - vise)) choisi = milieu;
    }
    if (choisi >= 0 && precedent >= 0 && std::abs(choisi - precedent) > sautMax * (trou + 1)) choisi = -1;
    if (choisi < 0) {
      if (++trou > trouMax) return false;
      continue;
    }
    trou = 0;
    ++trouves;
    if (premier < 0) premier = choisi;
    dernier = choisi;
    precedent = choisi;
    extreme = std::max(extreme, sens * (choisi - y));
  }
  if (premier < 0 || trouves * 5 < (xb - xa + 1) * 4) return false;
  const int32_t ecartDebut = sens * (premier - y), ecartFin = sens * (dernier - y);
  const auto pres = static_cast<int32_t>(1.35f * I);
  return ecartDebut <= pres && ecartFin <= pres &&
         extreme - std::max(ecartDebut, ecartFin) >= static_cast<int32_t>(0.2f * I);
}

}  // namespace

void LieTetesDansPortee(int16_t portee, KivoOffscreen* avecLignes, NotePortee* notes, int16_t nb, float I) {
  if (!avecLignes || !ListePages.Config.AutoriserLiaisons) return;
  const uint8_t* base = GetPixelsOffscreen(avecLignes);
  if (!base) return;
  const Encre im{base, PixelsRowBytes, PixelsBornes.right - PixelsBornes.left, PixelsBornes.bottom - PixelsBornes.top};
  const float demi = 0.5f * I;
  for (int16_t a = 0; a < nb; ++a) {
    NotePortee& debut = notes[a];
    if (debut.DebutLiaison != 0 || !TeteGardee(debut)) continue;
    // The next head of the same position.
    NotePortee* fin = nullptr;
    for (int16_t b = 0; b < nb; ++b) {
      NotePortee& n = notes[b];
      if (!TeteGardee(n) || n.Interligne != debut.Interligne || n.x - debut.x < 1.5f * I) continue;
      if (!fin || n.x < fin->x) fin = &n;
    }
    if (!fin || fin->FinLiaison != 0) continue;
    // A note between the two heads leaves no room for a tie on its side of them: on the side of the heads it
    // stands (or at their position), within two interlines; a rest between them, on both sides. A note of
    // another voice further away leaves the tie free.
    bool dessus = true, dessous = true;
    for (int16_t k = 0; k < nb; ++k) {
      const NotePortee& n = notes[k];
      if (n.Etat == kNoteSupprimee || n.x <= debut.x + demi || n.x >= fin->x - demi) continue;
      const int32_t ecart = n.Silence ? 0 : n.Interligne - debut.Interligne;
      if (ecart <= 0 && ecart >= -4) dessus = false;
      if (ecart >= 0 && ecart <= 4) dessous = false;
    }
    const int32_t y = (debut.y + fin->y) / 2;
    if ((dessus && ArcEntre(im, portee, I, debut.x, fin->x, y, -1)) ||
        (dessous && ArcEntre(im, portee, I, debut.x, fin->x, y, 1)))
      debut.DebutLiaison = fin->FinLiaison = NumeroLiaison++;
  }
}
