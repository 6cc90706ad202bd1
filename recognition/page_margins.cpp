// Margin removal: dark scan margins (columns, top and bottom rows) painted with the margin mark.
#include <vector>

#include "recognition/page_image.h"
#include "recognition/recognition_offscreens.h"
#include "services/application_colours.h"
#include "services/progress.h"

namespace {

// Ink pixels of a row, per thousand of the width.
int32_t DensiteLigne(const uint8_t* ligne, int32_t largeur) {
  int32_t encre = 0;
  for (int32_t x = 0; x < largeur; ++x) encre += ligne[x] == CouleurNoir;
  return largeur ? encre * 1000 / largeur : 0;
}

void MarqueLigne(uint8_t* ligne, int32_t largeur) {
  for (int32_t x = 0; x < largeur; ++x)
    if (ligne[x] == CouleurNoir) ligne[x] = CouleurMarge;
}

}  // namespace

void SupprimeMarges(KivoOffscreen* offscreen) {
  if (!offscreen) return;
  Trace("Suppression des marges");
  uint8_t* base = GetPixelsOffscreen(offscreen);
  const int32_t largeur = PixelsBornes.right - PixelsBornes.left;
  const int32_t hauteur = PixelsBornes.bottom - PixelsBornes.top;
  const int32_t rb = PixelsRowBytes;
  if (largeur <= 0 || hauteur <= 0) return;
  // Columns: counted row by row for all columns at once.
  std::vector<int32_t> colonnes(static_cast<size_t>(largeur), 0);
  int64_t encre = 0;
  for (int32_t y = 0; y < hauteur; ++y) {
    const uint8_t* ligne = base + static_cast<size_t>(y) * rb;
    for (int32_t x = 0; x < largeur; ++x) colonnes[static_cast<size_t>(x)] += ligne[x] == CouleurNoir;
  }
  for (const int32_t c : colonnes) encre += c;
  // A page more ink than background (a negative, white ink on black) has
  // a dark ground, not dark margins: marking it would take the whole page.
  if (encre * 2 > static_cast<int64_t>(largeur) * hauteur) return;
  for (int32_t x = 0; x < largeur; ++x) {
    if (colonnes[static_cast<size_t>(x)] * 1000 / hauteur <= 800) continue;
    for (int32_t y = 0; y < hauteur; ++y) {
      uint8_t& p = base[static_cast<size_t>(y) * rb + x];
      if (p == CouleurNoir) p = CouleurMarge;
    }
  }
  // Top rows: a dark row resets the countdown; the walk ends once the
  // countdown had run out, or at the first row without ink.
  int32_t compteur = 20;
  for (int32_t y = 0; y < hauteur; ++y) {
    uint8_t* ligne = base + static_cast<size_t>(y) * rb;
    const int32_t densite = DensiteLigne(ligne, largeur);
    if (densite == 0) break;
    if (densite > 800) {
      MarqueLigne(ligne, largeur);
      compteur = 20;
      continue;
    }
    if (compteur < 0) break;
    --compteur;
  }
  // Bottom rows.
  for (int32_t y = hauteur - 1; y >= 0; --y) {
    uint8_t* ligne = base + static_cast<size_t>(y) * rb;
    if (DensiteLigne(ligne, largeur) <= 800) break;
    MarqueLigne(ligne, largeur);
  }
}
