// The 32-bit pixels of an off-screen as the off-screen operations walk them.
#pragma once

#include <cstddef>
#include <cstdint>

#include "toolkit/graphics/offscreens.h"
#include "toolkit/graphics/quickdraw.h"

struct KivoOffscreenPixels {
  uint32_t* base = nullptr;
  int32_t stride = 0;  // in words
  int32_t width = 0;
  int32_t height = 0;
  bool alpha = false;
  uint32_t* row(int32_t y) const { return base + static_cast<ptrdiff_t>(y) * stride; }
};

// The off-screen's buffer (sized first); an empty view for a null off-screen
// or one of less than 24 bits.
inline KivoOffscreenPixels KivoPixelsOfOffscreen(KivoOffscreen* off) {
  KivoOffscreenPixels p;
  if (!off) return p;
  KivoResizePortBuffer(off);
  int32_t rowBytes = 0;
  int16_t depth = 0;
  Ptr base = KivoGetPortPixels(off, nullptr, &rowBytes, &depth);
  if (!base || depth < 24) return p;
  p.base = reinterpret_cast<uint32_t*>(base);
  p.stride = rowBytes / 4;
  p.width = off->bufferWidth;
  p.height = off->bufferHeight;
  p.alpha = off->alphaWord != 0;
  return p;
}
