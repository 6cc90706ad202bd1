// Run filter of a page image: ink kept where long enough runs meet rightwards and downwards.
#include <vector>

#include "recognition/page_image.h"
#include "recognition/recognition_offscreens.h"
#include "services/application_colours.h"

KivoOffscreen* FiltreRunsEncre(KivoOffscreen* offscreen, int16_t h, int16_t v) {
  if (!offscreen) return nullptr;
  KivoOffscreen* resultat = CloneOffscreen(offscreen);
  if (!resultat) return nullptr;
  uint8_t* destination = GetPixelsOffscreen(resultat);
  const int32_t rbDestination = PixelsRowBytes;
  const uint8_t* source = GetPixelsOffscreen(offscreen);
  const int32_t rb = PixelsRowBytes;
  const int32_t w = PixelsBornes.right - PixelsBornes.left, ht = PixelsBornes.bottom - PixelsBornes.top;
  // Ink runs from each pixel rightwards (one row) and downwards (all columns,
  // carried from the bottom row up), so each pixel is read once.
  std::vector<int32_t> bas(static_cast<size_t>(w), 0), droite(static_cast<size_t>(w) + 1, 0);
  for (int32_t y = ht - 1; y >= 0; --y) {
    const uint8_t* ligne = source + static_cast<size_t>(y) * rb;
    droite[static_cast<size_t>(w)] = 0;
    for (int32_t x = w - 1; x >= 0; --x) {
      const bool encre = ligne[x] == CouleurNoir;
      droite[static_cast<size_t>(x)] = encre ? droite[static_cast<size_t>(x) + 1] + 1 : 0;
      bas[static_cast<size_t>(x)] = encre ? bas[static_cast<size_t>(x)] + 1 : 0;
    }
    uint8_t* sortie = destination + static_cast<size_t>(y) * rbDestination;
    for (int32_t x = 0; x < w; ++x)
      if (bas[static_cast<size_t>(x)] >= v && droite[static_cast<size_t>(x)] >= h) sortie[x] = CouleurNoir;
  }
  return resultat;
}
