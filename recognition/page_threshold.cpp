// Thresholding of a page image by the brightness of its colours, and its ink percentage.
#include "app/application_colours.h"
#include "app/progress.h"
#include "recognition/page_image.h"
#include "recognition/page_pixels.h"
#include "recognition/recognition_offscreens.h"

void SeuilleOffscreen(KivoOffscreen* offscreen, int32_t niveau) {
  if (!offscreen) return;
  Trace("Seuillage a %ld", static_cast<long>(niveau));
  int32_t luminosite[256];
  LuminositesTable(offscreen, luminosite);
  uint8_t table[256];
  for (int32_t i = 0; i < 256; ++i) table[i] = luminosite[i] < niveau ? CouleurNoir : CouleurBlanc;
  table[CouleurBlanc] = CouleurBlanc;
  uint8_t* base = GetPixelsOffscreen(offscreen);
  const int32_t largeur = PixelsBornes.right - PixelsBornes.left;
  for (int32_t y = 0; y < PixelsBornes.bottom - PixelsBornes.top; ++y) {
    uint8_t* ligne = base + static_cast<size_t>(y) * PixelsRowBytes;
    for (int32_t x = 0; x < largeur; ++x) ligne[x] = table[ligne[x]];
  }
}

float PourcentageEncre(KivoOffscreen* offscreen) {
  if (!offscreen) return 0.0f;
  int64_t compte[256] = {};
  const uint8_t* base = GetPixelsOffscreen(offscreen);
  const int32_t largeur = PixelsBornes.right - PixelsBornes.left;
  for (int32_t y = 0; y < PixelsBornes.bottom - PixelsBornes.top; ++y) {
    const uint8_t* ligne = base + static_cast<size_t>(y) * PixelsRowBytes;
    for (int32_t x = 0; x < largeur; ++x) ++compte[ligne[x]];
  }
  return PourcentageEncreCompte(offscreen, compte);
}

float PourcentageEncreCompte(KivoOffscreen* offscreen, const int64_t compte[256]) {
  if (!offscreen) return 0.0f;
  int32_t luminosite[256];
  LuminositesTable(offscreen, luminosite);
  int64_t sombres = 0, clairs = 0;
  for (int32_t i = 0; i < 256; ++i) (luminosite[i] / 768 < 128 ? sombres : clairs) += compte[i];
  if (sombres + clairs == 0) return 0.0f;
  return static_cast<float>(static_cast<double>(sombres) * 100.0 / static_cast<double>(sombres + clairs));
}
