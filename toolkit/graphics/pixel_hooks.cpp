// Pixel hooks: span fill, pixel read and row copy on the current port's buffer, and the pure span fills they use.
//
// A 32-bit pixel is one native-endian word 0xAARRGGBB with premultiplied alpha
// (the layout Cairo draws into). The hooks write R, G and B and never change A.
#include <algorithm>
#include <cstring>

#include "toolkit/graphics/colour.h"
#include "toolkit/graphics/graphics_hooks.h"
#include "toolkit/graphics/quickdraw.h"

// Paints, reads and copies pixels directly in the current port's content buffer, once
// KivoInstallPlatformHooks has put the three hooks into this table. Each hook calls
// KivoResizePortBuffer before it looks at the buffer, gives up if there is none, and clips to the
// size from ContentExtent. KivoSpanHook then copies the port's drawing state into a KivoSpanPaint
// and picks the 32-bit or 8-bit fill by depth. The fills do no clipping of their own and take
// exclusive ends, so other callers must clip first.
KivoPixelHookTable gKivoPixelHooks{nullptr, nullptr, nullptr, nullptr};
RGBColor gKivoHighlightColor{0, 61440, 32768};

namespace {

constexpr uint32_t kAlpha = 0xFF000000u;
constexpr uint32_t kRGB = 0x00FFFFFFu;

// Keeps the high byte of each 16-bit channel: the highlight colour 0, 61440, 32768 becomes
// 0x00F080.
uint32_t HighBytes(const RGBColor& c) {
  return (static_cast<uint32_t>(c.red >> 8) << 16) | (static_cast<uint32_t>(c.green >> 8) << 8) |
         static_cast<uint32_t>(c.blue >> 8);
}

inline uint32_t Channel(uint32_t rgb, int shift) { return (rgb >> shift) & 0xFF; }

// Sets R, G, B of pixels [x0, x1) of a row to `rgb`, keeping each A byte; four
// pixels a step.
void FillKeepAlpha(uint32_t* row, int32_t x0, int32_t x1, uint32_t rgb) {
  using Quad = uint32_t __attribute__((vector_size(16)));
  const Quad alpha = {kAlpha, kAlpha, kAlpha, kAlpha};
  const Quad colour = {rgb, rgb, rgb, rgb};
  int32_t x = x0;
  for (; x + 4 <= x1; x += 4) {
    Quad q;
    // Copied in and out with memcpy because row + x need not be aligned to 16 bytes.
    std::memcpy(&q, row + x, 16);
    q = (q & alpha) | colour;
    std::memcpy(row + x, &q, 16);
  }
  // Finishes the zero to three pixels that do not fill a group of four.
  for (; x < x1; ++x) row[x] = (row[x] & kAlpha) | rgb;
}

// Each channel has its own weight, where 255 gives all source and 0 leaves the destination. Source
// 200 over 100 with weight 51 gives (10200 + 20400) / 255 = 120.
uint32_t Blend(uint32_t src, uint32_t dst, uint32_t weights) {
  uint32_t out = 0;
  for (int shift = 0; shift <= 16; shift += 8) {
    const uint32_t w = Channel(weights, shift);
    out |= ((Channel(src, shift) * w + Channel(dst, shift) * (255 - w)) / 255) << shift;
  }
  return out;
}

// One weight for all three channels: at 255 the colour replaces the pixel, at 0 the pixel stays.
uint32_t BlendAlpha(uint32_t colour, uint32_t pixel, uint32_t a) {
  uint32_t out = 0;
  for (int shift = 0; shift <= 16; shift += 8)
    out |= ((Channel(pixel, shift) * (255 - a) + Channel(colour, shift) * a) / 255) << shift;
  return out;
}

bool Uniform(const Pattern& p, uint8_t value) {
  for (uint8_t b : p.pat)
    if (b != value) return false;
  return true;
}

// The pattern row depends on the buffer row, not on the span's start, so patterns in adjoining
// spans line up. Mode bit 4 inverts the pattern.
uint8_t RowByte(const KivoSpanPaint& paint, int32_t y) {
  const uint8_t b = paint.pattern.pat[y & 7];
  return (paint.mode & 4) ? static_cast<uint8_t>(~b) : b;
}

KivoSpanPaint PaintOf(const KivoPort* port) {
  KivoSpanPaint p{};
  p.mode = port->pnMode;
  p.pattern = port->pnPat;
  p.fore = HighBytes(port->rgbFgColor);
  p.back = HighBytes(port->rgbBkColor);
  p.op = HighBytes(port->opColor);
  p.highlight = HighBytes(gKivoHighlightColor);
  p.foreAlpha = port->foreAlpha;
  p.foreIndex = static_cast<uint8_t>(port->fgColorIndex);
  p.backIndex = static_cast<uint8_t>(port->bkColorIndex);
  // Null until the standard palette has been built, so the 8-bit fill tests it before use.
  p.complement = KivoGetComplementTable();
  return p;
}

// The drawable extent of the content buffer, in pixels.
void ContentExtent(const KivoPort* port, int32_t* width, int32_t* height) {
  // A scale of 0 counts as 1. The insets are multiplied by the scale because the buffer is
  // measured in pixels; in frame mode they are not taken off.
  const int32_t s = port->portBits.backingScale == 0 ? 1 : port->portBits.backingScale;
  int32_t w = port->bufferWidth, h = port->bufferHeight;
  if (!port->frameMode) {
    w -= (port->contentInsets[1] + port->contentInsets[3]) * s;
    h -= (port->contentInsets[0] + port->contentInsets[2]) * s;
  }
  *width = w;
  *height = h;
}

}  // namespace

void KivoSpanFill32(uint32_t* base, int32_t stride, int32_t x0, int32_t y0, int32_t x1, int32_t y1,
                    const KivoSpanPaint& paint) {
  // The stride is in bytes, while row arithmetic here is in 32-bit words.
  const int32_t words = stride / 4;
  const uint32_t fore = paint.fore & kRGB, back = paint.back & kRGB;
  // Tested first because the highlight pen also carries the patXor bits and would otherwise end up
  // as a plain invert.
  if (paint.mode & kHighlightBit) {
    const uint32_t m = (Channel(back, 16) + Channel(back, 8) + Channel(back, 0)) / 3;
    // Dims the highlight on dark backgrounds: a white background gives a factor of 1.0, a black
    // one 0.5.
    const double f = m / 510.0 + 0.5;
    uint32_t hl = 0;
    for (int shift = 0; shift <= 16; shift += 8)
      hl |= static_cast<uint32_t>(Channel(paint.highlight, shift) * f) << shift;
    for (int32_t y = y0; y < y1; ++y) {
      uint32_t* row = base + static_cast<int64_t>(y) * words;
      for (int32_t x = x0; x < x1; ++x) {
        const uint32_t rgb = row[x] & kRGB;
        // Swaps the background and highlight colours and leaves other pixels alone, so
        // highlighting the same area twice restores it.
        if (rgb == hl) row[x] = (row[x] & kAlpha) | back;
        else if (rgb == back) row[x] = (row[x] & kAlpha) | hl;
      }
    }
    return;
  }
  // Must come before the low two mode bits are taken, since those alone would not tell blending
  // from the ordinary modes.
  if (paint.mode == kBlendMode) {
    for (int32_t y = y0; y < y1; ++y) {
      uint32_t* row = base + static_cast<int64_t>(y) * words;
      const uint8_t bits = RowByte(paint, y);
      // The leftmost pixel uses the top bit, and the start depends on the buffer column: x0 = 10
      // begins at 0x80 >> 2 = 0x20.
      uint8_t mask = static_cast<uint8_t>(0x80 >> (x0 & 7));
      for (int32_t x = x0; x < x1; ++x) {
        const uint32_t src = (bits & mask) ? fore : back;
        row[x] = (row[x] & kAlpha) | Blend(src, row[x] & kRGB, paint.op);
        mask = mask == 1 ? 0x80 : static_cast<uint8_t>(mask >> 1);
      }
    }
    return;
  }
  // The low two bits choose the operation: 0 paints both colours, 1 paints only where the pattern
  // is set, 2 inverts there, and 3 draws nothing.
  const int op = paint.mode & 3;
  if (op == 3) return;
  // A solid pattern needs no bit tests, so whole rows can be filled in one go. foreAlpha is
  // applied only on this path.
  if (op == 0 && (Uniform(paint.pattern, 0xFF) || Uniform(paint.pattern, 0x00))) {
    const uint32_t colour = Uniform(paint.pattern, 0xFF) ? fore : back;
    const uint32_t a = paint.foreAlpha;
    for (int32_t y = y0; y < y1; ++y) {
      uint32_t* row = base + static_cast<int64_t>(y) * words;
      if (a >= 255) {
        FillKeepAlpha(row, x0, x1, colour);
      } else {
        for (int32_t x = x0; x < x1; ++x) row[x] = (row[x] & kAlpha) | BlendAlpha(colour, row[x] & kRGB, a);
      }
    }
    return;
  }
  for (int32_t y = y0; y < y1; ++y) {
    uint32_t* row = base + static_cast<int64_t>(y) * words;
    const uint8_t bits = RowByte(paint, y);
    uint8_t mask = static_cast<uint8_t>(0x80 >> (x0 & 7));
    for (int32_t x = x0; x < x1; ++x) {
      const bool set = bits & mask;
      // Inverting flips only the colour bits, so A is kept and a second pass brings the pixel
      // back.
      if (op == 0) row[x] = (row[x] & kAlpha) | (set ? fore : back);
      else if (set && op == 1) row[x] = (row[x] & kAlpha) | fore;
      else if (set && op == 2) row[x] ^= kRGB;
      mask = mask == 1 ? 0x80 : static_cast<uint8_t>(mask >> 1);
    }
  }
}

void KivoSpanFill8(uint8_t* base, int32_t stride, int32_t x0, int32_t y0, int32_t x1, int32_t y1,
                   const KivoSpanPaint& paint) {
  const int op = paint.mode & 3;
  for (int32_t y = y0; y < y1; ++y) {
    uint8_t* row = base + static_cast<int64_t>(y) * stride;
    if (paint.mode & kHighlightBit) {
      for (int32_t x = x0; x < x1; ++x) {
        if (row[x] == 10) row[x] = paint.backIndex;
        else if (paint.backIndex != 0) row[x] = 10;
      }
      continue;
    }
    if (op == 3) return;
    const uint8_t bits = RowByte(paint, y);
    // A row of the pattern all set or all clear paints one index, or nothing.
    if ((bits == 0xFF || bits == 0x00) && op <= 1) {
      // A negative width would turn into a huge size_t, so it is held at zero.
      if (bits == 0xFF) std::memset(row + x0, paint.foreIndex, static_cast<size_t>(std::max(x1 - x0, 0)));
      else if (op == 0) std::memset(row + x0, paint.backIndex, static_cast<size_t>(std::max(x1 - x0, 0)));
      continue;
    }
    uint8_t mask = static_cast<uint8_t>(0x80 >> (x0 & 7));
    // Inverting goes through the complement table, as flipping the bits of an index would give an
    // unrelated colour. Without the table the pixel is left alone.
    for (int32_t x = x0; x < x1; ++x) {
      const bool set = bits & mask;
      if (op == 0) row[x] = set ? paint.foreIndex : paint.backIndex;
      else if (set && op == 1) row[x] = paint.foreIndex;
      else if (set && op == 2 && paint.complement) row[x] = paint.complement[row[x]];
      mask = mask == 1 ? 0x80 : static_cast<uint8_t>(mask >> 1);
    }
  }
}

void KivoSpanHook(int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
  KivoPort* port = qd.thePort;
  if (!port) return;
  KivoResizePortBuffer(port);
  if (!port->contentBase || port->rowStride == 0) return;
  // The arguments count from the bounds' corner, so its position is added back to get port
  // coordinates. This happens before clipping, so the whole requested area is reported.
  KivoGetGraphicsHooks().invalPortRect(static_cast<int16_t>(x1 + port->portBits.bounds.left),
                                       static_cast<int16_t>(y1 + port->portBits.bounds.top),
                                       static_cast<int16_t>(x2 + port->portBits.bounds.left),
                                       static_cast<int16_t>(y2 + port->portBits.bounds.top));
  const int32_t s = port->portBits.backingScale == 0 ? 1 : port->portBits.backingScale;
  int32_t width, height;
  ContentExtent(port, &width, &height);
  // x2 and y2 are inclusive here and the fills want exclusive ends. At scale 2, columns 3 to 4
  // become pixels 6 up to but not including 10.
  const int32_t px0 = std::max(x1 * s, 0), px1 = std::min((x2 + 1) * s, width);
  const int32_t py0 = std::max(y1 * s, 0), py1 = std::min((y2 + 1) * s, height);
  if (px1 - px0 < 1 || py1 - py0 < 1) return;
  const KivoSpanPaint paint = PaintOf(port);
  if (port->depth >= 24)
    KivoSpanFill32(reinterpret_cast<uint32_t*>(port->contentBase), port->rowStride, px0, py0, px1, py1, paint);
  else
    KivoSpanFill8(reinterpret_cast<uint8_t*>(port->contentBase), port->rowStride, px0, py0, px1, py1, paint);
}

// The result is set to white first, so that is what the caller sees with no port, no buffer or a
// point outside it.
void KivoGetPixelHook(int16_t x, int16_t y, RGBColor* c) {
  *c = RGBColor{65535, 65535, 65535};
  KivoPort* port = qd.thePort;
  if (!port) return;
  KivoResizePortBuffer(port);
  if (!port->contentBase || port->rowStride == 0) return;
  int32_t width, height;
  ContentExtent(port, &width, &height);
  if (x < 0 || y < 0 || x >= width || y >= height) return;
  if (port->depth < 24) {
    Index2Color(static_cast<uint8_t>(port->contentBase[static_cast<int64_t>(y) * port->rowStride + x]), c);
    return;
  }
  uint32_t px;
  // Each 8-bit channel goes into the high byte with a zero low byte, so a white pixel reads as
  // 0xFF00 in each channel.
  std::memcpy(&px, port->contentBase + static_cast<int64_t>(y) * port->rowStride + x * 4, 4);
  *c = RGBColor{static_cast<uint16_t>(Channel(px, 16) << 8), static_cast<uint16_t>(Channel(px, 8) << 8),
                static_cast<uint16_t>(Channel(px, 0) << 8)};
}

void KivoCopyRowHook(int16_t x1, int16_t y, int16_t x2, int16_t dh, int16_t dv) {
  KivoPort* port = qd.thePort;
  if (!port) return;
  KivoResizePortBuffer(port);
  if (!port->contentBase || port->rowStride == 0) return;
  KivoGetGraphicsHooks().invalPortRect(static_cast<int16_t>(dh + port->portBits.bounds.left),
                                       static_cast<int16_t>(dv + port->portBits.bounds.top),
                                       static_cast<int16_t>(dh + x2 - x1 + port->portBits.bounds.left),
                                       static_cast<int16_t>(dv + port->portBits.bounds.top));
  const int32_t s = port->portBits.backingScale == 0 ? 1 : port->portBits.backingScale;
  const int32_t bpp = port->depth >= 24 ? 4 : 1;
  int32_t width, height;
  ContentExtent(port, &width, &height);
  // Here x2 is exclusive, unlike in KivoSpanHook.
  int32_t sx = x1 * s, dx = dh * s, n = (x2 - x1) * s;
  // Keep both ends inside the buffer.
  if (sx < 0) { dx -= sx; n += sx; sx = 0; }
  // Cutting the left side moves source and destination together so that the pixels still
  // correspond. With sx -3, dx 5 and n 10, the copy becomes sx 0, dx 8, n 7.
  if (dx < 0) { sx -= dx; n += dx; dx = 0; }
  n = std::min({n, width - sx, width - dx});
  if (n <= 0) return;
  // One row of the port is s rows of the buffer, and each is checked on its own, so a row partly
  // outside still copies the rest.
  for (int32_t k = 0; k < s; ++k) {
    const int32_t sy = y * s + k, dy = dv * s + k;
    if (sy < 0 || dy < 0 || sy >= height || dy >= height) continue;
    // memmove is needed because source and destination overlap when a row is shifted sideways.
    // Only one row is moved per call, so a vertical scroll depends on the caller's row order.
    std::memmove(port->contentBase + static_cast<int64_t>(dy) * port->rowStride + dx * bpp,
                 port->contentBase + static_cast<int64_t>(sy) * port->rowStride + sx * bpp,
                 static_cast<size_t>(n) * bpp);
  }
}

// Until this runs, the entries of the table are null.
void KivoInstallPlatformHooks() {
  gKivoPixelHooks.unused = nullptr;
  gKivoPixelHooks.span = KivoSpanHook;
  gKivoPixelHooks.getPixel = KivoGetPixelHook;
  gKivoPixelHooks.copyRow = KivoCopyRowHook;
}
