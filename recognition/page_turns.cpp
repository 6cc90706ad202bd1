// Half and quarter turns of a page image.
#include <algorithm>

#include "recognition/page_image.h"
#include "recognition/recognition_offscreens.h"
#include "toolkit/base/memory.h"

int16_t DemiTourOffscreen(KivoOffscreen* offscreen) {
  if (!offscreen) return 0;
  uint8_t* base = GetPixelsOffscreen(offscreen);
  const int32_t w = PixelsBornes.right - PixelsBornes.left, h = PixelsBornes.bottom - PixelsBornes.top;
  const int32_t rb = PixelsRowBytes;
  auto* temporaire = reinterpret_cast<uint8_t*>(KivoNewBlock(w, FourCC("MVER")));
  if (!temporaire) return 0;
  const auto miroir = [w](uint8_t* destination, const uint8_t* source) {
    for (int32_t i = 0; i < w; ++i) destination[i] = source[w - 1 - i];
  };
  for (int32_t k = 0; k < h / 2; ++k) {
    uint8_t* haut = base + static_cast<size_t>(k) * rb;
    uint8_t* bas = base + static_cast<size_t>(h - 1 - k) * rb;
    std::copy(haut, haut + w, temporaire);
    miroir(haut, bas);
    miroir(bas, temporaire);
  }
  if (h % 2) {
    uint8_t* milieu = base + static_cast<size_t>(h / 2) * rb;
    std::copy(milieu, milieu + w, temporaire);
    miroir(milieu, temporaire);
  }
  KivoDisposeBlock(temporaire);
  return 0;
}

namespace {

// Quarter turn into a new off-screen; `horaire` picks the direction.
KivoOffscreen* QuartTour(KivoOffscreen* offscreen, bool horaire) {
  if (!offscreen) return nullptr;
  const int16_t w = KivoOffscreenWidth(offscreen), h = KivoOffscreenHeight(offscreen);
  KivoOffscreen* tourne = CreeOffscreen(h, w, static_cast<int16_t>(offscreen->depth));
  if (!tourne) return nullptr;
  uint8_t* destination = GetPixelsOffscreen(tourne);
  const int32_t rbDestination = PixelsRowBytes;
  const uint8_t* source = GetPixelsOffscreen(offscreen);
  const int32_t rbSource = PixelsRowBytes;
  // Destination (x, y): clockwise from source row h - 1 - x, column y;
  // anticlockwise from source row x, column w - 1 - y. Walked by source rows
  // so that the source is read in order.
  for (int32_t sy = 0; sy < h; ++sy) {
    const uint8_t* ligne = source + static_cast<size_t>(sy) * rbSource;
    const int32_t x = horaire ? h - 1 - sy : sy;
    for (int32_t sx = 0; sx < w; ++sx) {
      const int32_t y = horaire ? sx : w - 1 - sx;
      destination[static_cast<size_t>(y) * rbDestination + x] = ligne[sx];
    }
  }
  return tourne;
}

}  // namespace

KivoOffscreen* QuartTourHoraireOffscreen(KivoOffscreen* offscreen) { return QuartTour(offscreen, true); }

KivoOffscreen* QuartTourAntihoraireOffscreen(KivoOffscreen* offscreen) { return QuartTour(offscreen, false); }
