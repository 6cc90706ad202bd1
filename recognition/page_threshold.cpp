// Thresholding of a page image by the brightness of its colours, and its ink percentage.
#include <cstring>

#include "recognition/page_image.h"
#include "recognition/page_pixels.h"
#include "recognition/recognition_offscreens.h"
#include "services/application_colours.h"
#include "services/progress.h"

namespace {

// The background pixels from x on, taken eight at a time: 0 when the next
// eight are not all background (each eight of them packed in huitFond).
int32_t FondParHuit(const uint8_t* ligne, int32_t x, int32_t largeur, uint64_t huitFond) {
  int32_t n = 0;
  // Counts in steps of eight and never reads past largeur, so a tail of fewer than eight pixels
  // gives 0 and is left to the caller's single-pixel path: 20 background pixels from x = 0 give
  // 16, then 0 at x = 16.
  for (uint64_t huit; x + n + 8 <= largeur; n += 8) {
    // Copied rather than read in place, because ligne + x + n need not be aligned for a 64-bit
    // read.
    std::memcpy(&huit, ligne + x + n, 8);
    if (huit != huitFond) break;
  }
  return n;
}

}  // namespace

void SeuilleOffscreen(KivoOffscreen* offscreen, int32_t niveau) {
  if (!offscreen) return;
  Trace("Seuillage a %ld", static_cast<long>(niveau));
  int32_t luminosite[256];
  LuminositesTable(offscreen, luminosite);
  uint8_t table[256];
  for (int32_t i = 0; i < 256; ++i) table[i] = luminosite[i] < niveau ? CouleurNoir : CouleurBlanc;
  // Background keeps its value even when niveau is above its brightness. The skip below relies on
  // this, since it passes those pixels without going through the table.
  table[CouleurBlanc] = CouleurBlanc;
  uint8_t* base = GetPixelsOffscreen(offscreen);
  const int32_t largeur = PixelsBornes.right - PixelsBornes.left;
  const int32_t hauteur = PixelsBornes.bottom - PixelsBornes.top;
  const int32_t rowBytes = PixelsRowBytes;
  // The multiplication puts the background index in all eight bytes, so the comparison holds in
  // either byte order.
  const uint64_t huitBlancs = 0x0101010101010101ull * CouleurBlanc;
  for (int32_t y = 0; y < hauteur; ++y) {
    uint8_t* ligne = base + static_cast<size_t>(y) * rowBytes;
    int32_t x = 0;
    while (x < largeur) {
      // Background stays background: it is passed eight at a time.
      const int32_t fond = FondParHuit(ligne, x, largeur, huitBlancs);
      if (fond) {
        x += fond;
        continue;
      }
      ligne[x] = table[ligne[x]];
      ++x;
    }
  }
}

float PourcentageEncre(KivoOffscreen* offscreen) {
  if (!offscreen) return 0.0f;
  int64_t compte[256] = {};
  const uint8_t* base = GetPixelsOffscreen(offscreen);
  const int32_t largeur = PixelsBornes.right - PixelsBornes.left;
  const uint8_t blanc = CouleurBlanc;
  const uint64_t huitBlancs = 0x0101010101010101ull * blanc;
  for (int32_t y = 0; y < PixelsBornes.bottom - PixelsBornes.top; ++y) {
    const uint8_t* ligne = base + static_cast<size_t>(y) * PixelsRowBytes;
    int32_t x = 0;
    while (x < largeur) {
      const int32_t fond = FondParHuit(ligne, x, largeur, huitBlancs);
      if (fond) {
        compte[blanc] += fond;
        x += fond;
        continue;
      }
      ++compte[ligne[x]];
      ++x;
    }
  }
  return PourcentageEncreCompte(offscreen, compte);
}

// The off-screen only supplies the colour table here; the counts, one per index, are the caller's.
float PourcentageEncreCompte(KivoOffscreen* offscreen, const int64_t compte[256]) {
  if (!offscreen) return 0.0f;
  int32_t luminosite[256];
  LuminositesTable(offscreen, luminosite);
  int64_t sombres = 0, clairs = 0;
  // Dividing by 768 brings the sum 0..196605 to 0..255, and dark is below 128: three components of
  // 32767 give 98301, so 127, dark; three of 32768 give 98304, so 128, light.
  for (int32_t i = 0; i < 256; ++i) (luminosite[i] / 768 < 128 ? sombres : clairs) += compte[i];
  if (sombres + clairs == 0) return 0.0f;
  return static_cast<float>(static_cast<double>(sombres) * 100.0 / static_cast<double>(sombres + clairs));
}
