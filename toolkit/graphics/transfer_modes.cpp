// Transfer-mode kernels of CopyBits: one row of 32-bit source, mask and destination pixels combined by a mode.
#include <cstring>

#include "toolkit/graphics/copybits.h"

namespace {

// Combines a row of pixels in two stages: a mode first turns source and destination into a colour,
// then an optional mask mixes that colour back over the destination. KivoBlitRow takes each pixel
// through both stages, unless the mode and colours reduce the first stage to a plain copy, when
// FastRow does the whole row. Pixels are 32-bit words with alpha in the top byte.
constexpr uint32_t kRGB = 0x00FFFFFFu;
constexpr uint32_t kAlpha = 0xFF000000u;

inline uint32_t Ch(uint32_t w, int shift) { return (w >> shift) & 0xFFu; }

// Each channel of the mask weighs r against d: (r*m + (255-m)*d) / 255.
inline uint32_t MaskMix(uint32_t r, uint32_t m, uint32_t d) {
  uint32_t out = d & kAlpha;
  for (int shift = 0; shift <= 16; shift += 8) {
    const uint32_t mc = Ch(m, shift);
    // The weights add up to 255, so a channel can't spill into its neighbour: r 200, m 128, d 100
    // gives 38300 / 255 = 150.
    out |= ((Ch(r, shift) * mc + (255 - mc) * Ch(d, shift)) / 255) << shift;
  }
  return out;
}

// The colour result of a mode for one source and destination pixel (alpha of d kept).
inline uint32_t ModeResult(int16_t mode, const KivoBlitColours& c, uint32_t s, uint32_t d) {
  if (mode == kBlendMode) {
    uint32_t out = d & kAlpha;
    for (int shift = 0; shift <= 16; shift += 8) {
      const uint32_t w = Ch(c.op, shift);
      out |= ((Ch(s, shift) * w + Ch(d, shift) * (255 - w)) / 255) << shift;
    }
    return out;
  }
  const uint32_t sc = s & kRGB;
  // Only the low three bits choose the case, so modes 1 and 9 act alike.
  switch (mode & 7) {
    case 2:
      // A black source pixel inverts the destination and a white one leaves it as it was.
      return (d & kAlpha) | (~(sc ^ d) & kRGB);
    case 1:
      if (sc == 0) return (d & kAlpha) | c.fore;
      if (sc == kRGB) return d;
      return (d & kAlpha) | sc;
    case 0:
      if (sc == kRGB) return (d & kAlpha) | c.back;
      if (sc == 0) return (d & kAlpha) | c.fore;
      return (d & kAlpha) | sc;
    default:
      if (mode == kTransparentMode && sc == (c.back & kRGB)) return d;
      return (d & kAlpha) | sc;
  }
}

void FastRow(int16_t mode, const uint32_t* src, const uint32_t* mask, uint32_t* dst, int32_t count) {
  if (!mask) {
    // When the ranges overlap, a forward loop could read pixels it has already overwritten, so
    // memmove copies first and alpha is set in a second pass.
    const bool overlap = src < dst + count && dst < src + count;
    if (overlap) {
      std::memmove(dst, src, static_cast<size_t>(count) * 4);
      for (int32_t i = 0; i < count; ++i) dst[i] |= kAlpha;
    } else {
      int32_t i = 0;
      for (; i + 4 <= count; i += 4) {
        dst[i] = src[i] | kAlpha;
        dst[i + 1] = src[i + 1] | kAlpha;
        dst[i + 2] = src[i + 2] | kAlpha;
        dst[i + 3] = src[i + 3] | kAlpha;
      }
      for (; i < count; ++i) dst[i] = src[i] | kAlpha;
    }
    return;
  }
  const bool toAlpha = mode == kMaskToAlphaMode;
  for (int32_t i = 0; i < count; ++i) {
    const uint32_t m = mask[i] & kRGB;
    uint32_t d = dst[i];
    // Full and zero mask values give what MaskMix would, without its divisions.
    if (m == kRGB) {
      d = (d & kAlpha) | (src[i] & kRGB);
    } else if (m != 0) {
      d = MaskMix(src[i], m, d);
    }
    // The mask's bits 16 to 23 become the alpha, even where a zero mask left the colour alone.
    if (toAlpha) d = (d & kRGB) | (Ch(mask[i], 16) << 24);
    dst[i] = d;
  }
}

}  // namespace

bool KivoBlitFastPath(int16_t mode, const KivoBlitColours& colours) {
  // With a white back and a black fore, case 0 of ModeResult returns the source colour unchanged,
  // so colouring can be skipped.
  return (colours.back & kRGB) == kRGB && (colours.fore & kRGB) == 0 && (mode & 0x27) == 0;
}

void KivoBlitRow(int16_t mode, const KivoBlitColours& colours, const uint32_t* src, const uint32_t* mask,
                 uint32_t* dst, int32_t count) {
  if (count < 1) return;
  if (KivoBlitFastPath(mode, colours)) {
    FastRow(mode, src, mask, dst, count);
    return;
  }
  const bool toAlpha = mode == kMaskToAlphaMode;
  for (int32_t i = 0; i < count; ++i) {
    const uint32_t d = dst[i];
    uint32_t r = ModeResult(mode, colours, src[i], d);
    if (mask) r = MaskMix(r, mask[i], d);
    if (toAlpha) r = (r & kRGB) | ((mask ? Ch(mask[i], 16) : 0u) << 24);
    dst[i] = r;
  }
}
