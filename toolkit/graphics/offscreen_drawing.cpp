// Off-screen drawing: off-screens drawn into ports at any scale, rescaled, padded and centred copies, alpha scaling, shadows with blur, and alpha from two renderings.
#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstring>

#include "toolkit/base/memory.h"
#include "toolkit/graphics/colour.h"
#include "toolkit/graphics/copybits.h"
#include "toolkit/graphics/graphics_hooks.h"
#include "toolkit/graphics/offscreen_ops.h"
#include "toolkit/graphics/offscreen_pixels.h"
#include "toolkit/graphics/regions.h"

namespace {

using Pixels = KivoOffscreenPixels;

Pixels PixelsOf(KivoOffscreen* off) { return KivoPixelsOfOffscreen(off); }

int16_t Width(const Rect& r) { return static_cast<int16_t>(r.right - r.left); }
int16_t Height(const Rect& r) { return static_cast<int16_t>(r.bottom - r.top); }

// One pass of the running-sum blur over `n` values read and written through
// `at(i)` (a pointer to the pixel word); `shift` picks the byte.
template <typename At>
void BlurLine(At at, int32_t n, int32_t r, bool blurAlpha, bool blurColour, bool opaqueEdge, bool keepShape,
              uint32_t* line) {
  // The pixels are overwritten while later sums still need their old values, so the line is copied
  // first and every sample comes from the copy.
  for (int32_t i = 0; i < n; ++i) line[i] = *at(i);
  // The window is the 2r values from i - r to i + r - 1, an even count that leans one value to the
  // left. With r = 2 and alphas 0, 0, 255, 255, the third value averages all four to 510 / 4 =
  // 127.
  const int32_t window = 2 * r;
  // Each byte of the pixel word is blurred by its own pass, with alpha in the top byte. A pass
  // that is switched off leaves its byte as it was.
  for (int shift = 0; shift <= 24; shift += 8) {
    const bool isAlpha = shift == 24;
    if (isAlpha ? !blurAlpha : !blurColour) continue;
    const auto value = [&](int32_t i) -> uint32_t {
      // Past either end, colour repeats the nearest end pixel, so edges do not darken. Alpha
      // counts as 255 with opaqueEdge and as 0 otherwise, which makes the image fade out at its
      // border.
      if (i < 0) return isAlpha ? (opaqueEdge ? 255u : 0u) : (line[0] >> shift) & 255u;
      if (i >= n) return isAlpha ? (opaqueEdge ? 255u : 0u) : (line[n - 1] >> shift) & 255u;
      return (line[i] >> shift) & 255u;
    };
    uint32_t sum = 0;
    // The sum for value 0 is built in full once. After that each step adds the value entering the
    // window and drops the one leaving it, so the work per pixel does not grow with the radius.
    for (int32_t i = -r; i < r; ++i) sum += value(i);
    for (int32_t i = 0; i < n; ++i) {
      uint32_t v = sum / static_cast<uint32_t>(window);
      // With keepShape the pixel's own alpha is multiplied by the window's mean over 255, written
      // as one division by 255 * 2r. An alpha of 0 therefore stays 0, and the blur can only thin
      // the shape, not spread it.
      if (isAlpha && keepShape) v = ((line[i] >> 24) & 255u) * sum / (510u * static_cast<uint32_t>(r));
      v = std::min(v, 255u);
      // The word is read again through at(i) and not taken from `line`, because earlier passes may
      // already have written blurred bytes into it.
      uint32_t* px = at(i);
      *px = (*px & ~(255u << shift)) | v << shift;
      // These two lines move the window from i to i + 1 and must follow the write, since v belongs
      // to the window before the move.
      sum += value(i + r);
      sum -= value(i - r);
    }
  }
}

// Shared body of the horizontal and vertical blur. It hands BlurLine one row or column at a time,
// through a lambda that turns an index along the line into a pixel address.
void Blur(KivoOffscreen* off, int16_t radius, bool vertical, bool blurAlpha, bool blurColour, bool opaqueEdge,
          bool keepShape) {
  const Pixels p = PixelsOf(off);
  // The radius is given in points and becomes pixels here, so a blur covers the same visible
  // distance at each scale: radius 3 at scale 2 averages 12 pixels.
  const int32_t r = radius * KivoGetPortScale(off);
  if (!p.base || r <= 0) return;  // a radius of 0 leaves the image
  const int32_t n = vertical ? p.height : p.width;
  // One line buffer serves all rows or columns, so it needs the length of a single line. If it
  // cannot be had, the image stays unblurred and the caller is not told.
  auto* line = reinterpret_cast<uint32_t*>(KivoNewBlock(std::max(1, n) * 4, FourCC("AoB1")));
  if (!line) return;
  const int32_t lines = vertical ? p.width : p.height;
  for (int32_t k = 0; k < lines; ++k) {
    if (vertical) BlurLine([&](int32_t i) { return p.row(i) + k; }, n, r, blurAlpha, blurColour, opaqueEdge, keepShape, line);
    else BlurLine([&](int32_t i) { return p.row(k) + i; }, n, r, blurAlpha, blurColour, opaqueEdge, keepShape, line);
  }
  KivoDisposeBlock(line);
}

}  // namespace

// Copies src into dst without resizing. When size, stride and alpha use agree the whole block
// moves at once; otherwise src is centred on dst, cropped where it is larger, and the given colour
// fills what it does not cover.
void KivoCopyOffscreenPixels(KivoOffscreen* src, KivoOffscreen* dst, uint8_t red, uint8_t green, uint8_t blue,
                             uint8_t alpha) {
  const Pixels s = PixelsOf(src), d = PixelsOf(dst);
  if (!s.base || !d.base) return;
  if (s.width == d.width && s.height == d.height && s.stride == d.stride && s.alpha == d.alpha) {
    // A pixel is one word with alpha in its high byte: the colour bytes come
    // first in memory on a little-endian machine, after the alpha byte on a
    // big-endian one.
    constexpr bool kLittle = std::endian::native == std::endian::little;
    constexpr ptrdiff_t kColour = kLittle ? 0 : 1, kAlpha = kLittle ? 3 : 0;
    auto* sb = reinterpret_cast<uint8_t*>(s.base);
    auto* db = reinterpret_cast<uint8_t*>(d.base);
    const int32_t rowBytes = d.stride * 4;
    // A side without alpha passes a null alpha pointer, which makes KivoCopyOffscreenBlock skip
    // its separate alpha step.
    KivoCopyOffscreenBlock(sb + kColour, rowBytes, s.alpha ? sb + kAlpha : nullptr, s.alpha ? rowBytes : 0,
                           db + kColour, d.alpha ? db + kAlpha : nullptr, d.height);
    return;
  }
  // Half the difference in size is the shift from a target pixel to its source pixel. A source 10
  // wide and a target 6 wide give 2, so target 0 reads source 2; a source 4 wide and a target 10
  // wide give -3, so targets 3 to 6 are covered and the rest take the fill.
  const int32_t dx = (s.width - d.width) / 2, dy = (s.height - d.height) / 2;
  const uint32_t fill = static_cast<uint32_t>(alpha) << 24 | static_cast<uint32_t>(red) << 16 |
                        static_cast<uint32_t>(green) << 8 | blue;
  for (int32_t y = 0; y < d.height; ++y) {
    uint32_t* row = d.row(y);
    const int32_t sy = y + dy;
    for (int32_t x = 0; x < d.width; ++x) {
      const int32_t sx = x + dx;
      uint32_t out = fill;
      if (sx >= 0 && sy >= 0 && sx < s.width && sy < s.height) {
        out = s.row(sy)[sx];
        if (!s.alpha) out |= 0xFF000000u;  // a source without alpha counts as opaque
      }
      // A target without alpha keeps the high byte it had and takes the colour alone.
      row[x] = d.alpha ? out : (row[x] & 0xFF000000u) | (out & 0xFFFFFFu);
    }
  }
}

// Moves colour and alpha given as two pointers, which may be two planes or two bytes of the same
// pixel words. memmove is used throughout, so overlapping source and target blocks are allowed.
void KivoCopyOffscreenBlock(const uint8_t* srcColour, int32_t rowBytes, const uint8_t* srcAlpha,
                            int32_t alphaRowBytes, uint8_t* dstColour, uint8_t* dstAlpha, int32_t rows) {
  if (!srcColour || !dstColour || rows < 1 || rowBytes < 1) return;
  // One byte short of the full block: when alpha comes first in each word, the colour pointer
  // starts at byte 1 and a full count would run past the end.
  const size_t colourBytes = static_cast<size_t>(rows) * static_cast<size_t>(rowBytes) - 1;
  const bool alpha = srcAlpha && dstAlpha && alphaRowBytes > 0;
  if (alpha && alphaRowBytes == rowBytes) {
    // The distance from colour to alpha shows the layout: 3 or -1 on both sides means alpha shares
    // the words with the colour. One move from the lower of the two pointers then covers
    // everything, where a separate alpha move starting at byte 3 would run past the block.
    const ptrdiff_t at = srcAlpha - srcColour;
    if (at == dstAlpha - dstColour && (at == -1 || at == 3)) {
      const ptrdiff_t start = std::min<ptrdiff_t>(at, 0);
      std::memmove(dstColour + start, srcColour + start, colourBytes + 1);
      return;
    }
  }
  std::memmove(dstColour, srcColour, colourBytes);
  if (alpha) std::memmove(dstAlpha, srcAlpha, static_cast<size_t>(rows) * static_cast<size_t>(alphaRowBytes));
}

// Returns a copy with the same pixels described at another scale; nothing is resampled. An
// off-screen of 100 x 50 points at scale 2 becomes one of 200 x 100 points at scale 1, both 200 x
// 100 pixels. KivoOffscreenAtScale is the counterpart that keeps the points and resamples the
// pixels.
KivoOffscreen* KivoRescaleOffscreen(KivoOffscreen* off, int16_t scale) {
  if (!off || scale < 1) return nullptr;
  const int16_t old = KivoGetPortScale(off);
  // The copy is made at the old scale so that its pixel size matches the source; the new scale is
  // written in only after the pixels are there.
  KivoOffscreen* copy = KivoNewOffscreen(KivoOffscreenWidth(off), KivoOffscreenHeight(off), 32, old);
  if (!copy) return nullptr;
  copy->alphaWord = off->alphaWord;
  KivoCopyOffscreenPixels(off, copy, 0, 0, 0, 0);
  const float f = static_cast<float>(old) / static_cast<float>(scale);
  for (Rect* r : {&copy->portBits.bounds, &copy->portRect}) {
    r->top = static_cast<int16_t>(r->top * f);
    r->left = static_cast<int16_t>(r->left * f);
    r->bottom = static_cast<int16_t>(r->bottom * f);
    r->right = static_cast<int16_t>(r->right * f);
  }
  copy->portBits.backingScale = scale;
  return copy;
}

// Returns a new off-screen grown or cropped by the insets, which are in points in the order top,
// left, bottom, right. Negative insets crop: left -10 and right -20 turn a width of 100 into 70.
// KivoDrawOffscreen uses this to cut out its source rect.
KivoOffscreen* KivoPadOffscreen(KivoOffscreen* off, const int16_t insets[4], uint8_t red, uint8_t green,
                                uint8_t blue, uint8_t alpha) {
  if (!off) return nullptr;
  const Rect& b = off->portBits.bounds;
  const int16_t w = static_cast<int16_t>(Width(b) + insets[1] + insets[3]);
  const int16_t h = static_cast<int16_t>(Height(b) + insets[0] + insets[2]);
  KivoOffscreen* out = KivoNewOffscreen(std::max<int16_t>(w, 0), std::max<int16_t>(h, 0), 32, KivoGetPortScale(off));
  if (!out) return nullptr;
  out->alphaWord = off->alphaWord;
  const Rect all{0, 0, h, w};
  // The alpha byte travels as a percentage and is turned back by the fill, so it can lose a
  // little: 128 becomes 50 percent and then 127. Values 0 and 255 come through exactly.
  KivoFillOffscreenRGB(out, &all, red, green, blue, static_cast<int16_t>(alpha * 100 / 255), 2);
  // The fill in mode 2 has set alphaWord to 1, so the source's value is put back before the blend.
  out->alphaWord = off->alphaWord;
  // KivoBlendOffscreen adds the source's own bounds to the offset, so b.left and b.top are
  // subtracted here to cancel them. Mode 1 replaces the fill under the image instead of mixing
  // with it.
  KivoBlendOffscreen(off, out, static_cast<int16_t>(insets[1] - b.left), static_cast<int16_t>(insets[0] - b.top), 1);
  return out;
}

KivoOffscreen* KivoScaleOffscreenPercent(KivoOffscreen* off, bool keepFloat, float hPercent, float vPercent) {
  if (!off) return nullptr;
  const Rect& b = off->portBits.bounds;
  float w = b.right * hPercent / 100.0f, h = b.bottom * vPercent / 100.0f;
  if (!keepFloat) {
    // Without keepFloat the size is cut to whole points. A right edge of 101 at 50 percent gives
    // 50 here, while the fraction of 50.5 kept by keepFloat is rounded up to 51 in
    // KivoScaleOffscreen.
    w = static_cast<float>(static_cast<int32_t>(w) - b.left);
    h = static_cast<float>(static_cast<int32_t>(h) - b.top);
    // This changes the caller's off-screen, not a copy, and it stays changed after the return.
    off->alphaWord = 1;
  }
  return KivoScaleOffscreen(off, false, w, h);
}

void KivoScaleOffscreenAlpha(KivoOffscreen* off, float percent) {
  const Pixels p = PixelsOf(off);
  if (!p.base || !p.alpha) return;
  for (int32_t y = 0; y < p.height; ++y) {
    for (uint32_t *px = p.row(y), *end = px + p.width; px < end; ++px) {
      // Percentages above 100 strengthen the alpha up to the limit of 255 (200 at 150 percent
      // would be 300), and negative ones end at 0. The colour bytes are not touched.
      const float a = std::min(static_cast<float>(*px >> 24) * percent * 0.01f, 255.0f);
      *px = (*px & 0xFFFFFFu) | static_cast<uint32_t>(std::max(a, 0.0f)) << 24;
    }
  }
}

// Works in place. Running the vertical blur on the result, as KivoMakeShadow does, spreads each
// pixel over a square for the cost of two passes along lines.
void KivoBlurOffscreenH(KivoOffscreen* off, int16_t radius, bool blurAlpha, bool blurColour, bool opaqueEdge,
                        bool keepShape) {
  Blur(off, radius, false, blurAlpha, blurColour, opaqueEdge, keepShape);
}

void KivoBlurOffscreenV(KivoOffscreen* off, int16_t radius, bool blurAlpha, bool blurColour, bool opaqueEdge,
                        bool keepShape) {
  Blur(off, radius, true, blurAlpha, blurColour, opaqueEdge, keepShape);
}

// Returns a new off-screen holding the shadow with the image on top, large enough for both. outH
// and outV receive the image's position inside it, so a caller can line the result up with the
// original. The offsets and the radius are in points.
KivoOffscreen* KivoMakeShadow(KivoOffscreen* off, int16_t dh, int16_t dv, uint8_t red, uint8_t green, uint8_t blue,
                              int16_t radius, int16_t percent, int16_t* outH, int16_t* outV) {
  if (!off) return nullptr;
  radius = std::max<int16_t>(radius, 0);
  const Rect b = off->portBits.bounds;
  Rect shadow = b;
  OffsetRect(&shadow, dh, dv);
  // A negative inset enlarges the rect, leaving room for the blur to spread. Bounds 0 to 100 with
  // an offset of 5 and a radius of 10 give a shadow from -5 to 115, a result 120 wide and an outH
  // of 5.
  InsetRect(&shadow, static_cast<int16_t>(-radius), static_cast<int16_t>(-radius));
  Rect all;
  UnionRect(&b, &shadow, &all);
  KivoOffscreen* out = KivoNewOffscreen(Width(all), Height(all), 32, KivoGetPortScale(off));
  if (!out) return nullptr;
  out->alphaWord = off->alphaWord;
  const Rect whole{0, 0, Height(all), Width(all)};
  // Lays the shadow colour everywhere with alpha 0. Only the alpha then has to be drawn and
  // blurred, and the soft edge has the right colour wherever it reaches.
  KivoFillOffscreenRGB(out, &whole, red, green, blue, 0, 2);
  const Pixels s = PixelsOf(off), d = PixelsOf(out);
  const int32_t sc = KivoGetPortScale(off);
  // Where the source's first pixel falls in the result, in pixels; the shadow offset is included
  // but the blur margin is not, since the blur fills that by itself.
  const int32_t ox = (b.left + dh - all.left) * sc, oy = (b.top + dv - all.top) * sc;
  for (int32_t y = 0; s.base && d.base && y < s.height; ++y) {
    for (int32_t x = 0; x < s.width; ++x) {
      const uint32_t a = s.row(y)[x] >> 24;
      const int32_t tx = x + ox, ty = y + oy;
      if (a == 0 || tx < 0 || ty < 0 || tx >= d.width || ty >= d.height) continue;
      uint32_t& px = d.row(ty)[tx];
      // The shadow takes its shape from the image's alpha, weakened by percent: an alpha of 200 at
      // 50 percent becomes 100.
      px = (px & 0xFFFFFFu) | (a * static_cast<uint32_t>(std::clamp<int16_t>(percent, 0, 100)) / 100) << 24;
    }
  }
  // The blur has to come before the image is blended in, or the image itself would be blurred too.
  if (radius > 0) {
    KivoBlurOffscreenH(out, radius, true, false, false, false);
    KivoBlurOffscreenV(out, radius, true, false, false, false);
  }
  const int16_t h = static_cast<int16_t>(b.left - all.left), v = static_cast<int16_t>(b.top - all.top);
  KivoBlendOffscreen(off, out, static_cast<int16_t>(h - b.left), static_cast<int16_t>(v - b.top), 0);
  if (outH) *outH = h;
  if (outV) *outV = v;
  return out;
}

// Finds the alpha of a drawing by running it over black and over white and comparing the two. The
// draw procedure is called twice and must draw the same thing both times, as a difference between
// the runs is read as transparency. The caller owns the result.
KivoOffscreen* KivoDrawWithAlpha(const Rect* r, int16_t scale, bool drawAtScale, KivoDrawProc draw, void* refcon) {
  if (!r) return nullptr;
  // Without drawAtScale the drawing is made at one pixel a point and resampled to `scale` at the
  // end.
  const int16_t working = drawAtScale ? scale : int16_t{1};
  KivoOffscreen* black = KivoNewOffscreen(Width(*r), Height(*r), 32, working);
  KivoOffscreen* white = KivoNewOffscreen(Width(*r), Height(*r), 32, working);
  if (!black || !white) {
    KivoDisposeOffscreen(black);
    KivoDisposeOffscreen(white);
    return nullptr;
  }
  const Rect all{0, 0, Height(*r), Width(*r)};
  KivoFillOffscreenRGB(black, &all, 0, 0, 0, 100, 2);
  KivoFillOffscreenRGB(white, &all, 255, 255, 255, 100, 2);
  KivoPort* saved = qd.thePort;
  if (draw) {
    SetPort(black);
    draw(black, refcon);
    SetPort(white);
    draw(white, refcon);
  }
  SetPort(saved);
  const Pixels b = PixelsOf(black), w = PixelsOf(white);
  for (int32_t y = 0; b.base && w.base && y < std::min(b.height, w.height); ++y) {
    for (int32_t x = 0; x < std::min(b.width, w.width); ++x) {
      uint32_t& pb = b.row(y)[x];
      const int32_t rb = static_cast<int32_t>((pb >> 16) & 255), rw = static_cast<int32_t>((w.row(y)[x] >> 16) & 255);
      // Over black a pixel shows its colour times its alpha, and over white it shows 255 - alpha
      // more. A half-covered red gives red 128 and 255, so alpha is 128 - 255 + 255 = 128. Red
      // alone is compared, and the clamp absorbs results outside the range.
      const int32_t a = std::clamp(rb - rw + 255, 0, 255);
      // Nothing was drawn here; leaving now also keeps the division by alpha below from dividing
      // by zero.
      if (a == 0) {
        pb &= 0xFFFFFFu;
        continue;
      }
      uint32_t c[3];
      // The colour over black is already dimmed by the alpha, so it is divided back out: 128 * 255
      // / 128 restores 255.
      for (int k = 0; k < 3; ++k) c[k] = std::min<uint32_t>(((pb >> (16 - 8 * k)) & 255u) * 255u / static_cast<uint32_t>(a), 255u);
      pb = static_cast<uint32_t>(a) << 24 | c[0] << 16 | c[1] << 8 | c[2];
    }
  }
  KivoDisposeOffscreen(white);
  if (working != scale) {
    KivoOffscreen* converted = KivoOffscreenAtScale(black, scale);
    KivoDisposeOffscreen(black);
    return converted;
  }
  return black;
}

namespace {

// The part of `src` inside `image` and where it lands in `dst` (edges mapped
// in proportion, rounded; empty when nothing of it shows); false when src
// lies within the image already.
bool CutToImage(const Rect& src, const Rect& dst, const Rect& image, Rect* srcCut, Rect* dstCut) {
  if (src.left >= image.left && src.top >= image.top && src.right <= image.right && src.bottom <= image.bottom)
    return false;
  *dstCut = Rect{0, 0, 0, 0};
  // Returning true with the empty dstCut tells the caller that a cut was made and nothing is left
  // to draw.
  if (!SectRect(&src, &image, srcCut)) return true;
  // SectRect found a common area, so src is not empty and neither division is by zero. A source of
  // 0 to 200 drawn to 0 to 100 has a factor of 0.5, and a cut at 50 lands on 25.
  const double sx = static_cast<double>(dst.right - dst.left) / (src.right - src.left);
  const double sy = static_cast<double>(dst.bottom - dst.top) / (src.bottom - src.top);
  const auto map = [](int16_t from, int16_t to, int16_t v, double k) {
    return KivoPinToInt16(to + (v - from) * k);
  };
  *dstCut = Rect{map(src.top, dst.top, srcCut->top, sy), map(src.left, dst.left, srcCut->left, sx),
                 map(src.top, dst.top, srcCut->bottom, sy), map(src.left, dst.left, srcCut->right, sx)};
  return true;
}

}  // namespace

// Draws srcRect of an off-screen into dstRect of the current port. The source part is first cut
// out as `crop`, then brought to the port's scale, then either copied straight by CopyBits or,
// when both sides use alpha, resized and blended over a copy of the port's pixels. Failing to get
// memory ends the drawing without a report.
void KivoDrawOffscreen(KivoOffscreen* off, const Rect* srcRect, const Rect* dstRect, bool alpha) {
  KivoPort* port = qd.thePort;
  if (!off || !port || !srcRect || !dstRect) return;
  Rect meet;
  if (!SectRect(dstRect, &port->portRect, &meet) || !SectRect(srcRect, &off->portRect, &meet)) return;
  // Drawn with its alpha, what lies outside the image is transparent and
  // draws nothing: the source rect is cut to the image first (the
  // destination with it), so that a source rect far larger than the image
  // (from a picture's pixel record) asks for no more than the image holds.
  Rect srcCut, dstCut;
  if (alpha && CutToImage(*srcRect, *dstRect, off->portBits.bounds, &srcCut, &dstCut)) {
    srcRect = &srcCut;
    dstRect = &dstCut;
    if (EmptyRect(dstRect) || !SectRect(dstRect, &port->portRect, &meet)) return;
  }
  const Rect& b = off->portBits.bounds;
  // The distances from the image's edges out to the source rect, negative where the rect lies
  // inside. An image 0 to 100 wide with a source of 10 to 60 gives -10 and -40, so the crop is 50
  // wide.
  const int16_t insets[4] = {static_cast<int16_t>(b.top - srcRect->top), static_cast<int16_t>(b.left - srcRect->left),
                             static_cast<int16_t>(srcRect->bottom - b.bottom), static_cast<int16_t>(srcRect->right - b.right)};
  KivoOffscreen* crop = KivoPadOffscreen(off, insets, 0, 0, 0, 0);
  if (!crop) return;
  Rect cropRect{0, 0, Height(*srcRect), Width(*srcRect)};
  const int16_t offScale = KivoGetPortScale(off), portScale = KivoGetPortScale(port);
  if (offScale != portScale) {
    // The crop keeps its pixels and only its points change: 50 points at scale 2 become 100 points
    // for a port at scale 1.
    cropRect.right = static_cast<int16_t>(cropRect.right * offScale / portScale);
    cropRect.bottom = static_cast<int16_t>(cropRect.bottom * offScale / portScale);
    KivoOffscreen* rescaled = KivoRescaleOffscreen(crop, portScale);
    KivoDisposeOffscreen(crop);
    crop = rescaled;
    if (!crop) return;
  }
  if (!alpha) {
    const uint64_t flag = crop->alphaWord;
    // An opaque copy runs with the crop's alphaWord off.
    crop->alphaWord = 0;
    CopyBits(&crop->portBits, &port->portBits, &cropRect, dstRect, 100, nullptr);
    crop->alphaWord = flag;
  } else if (!crop->alphaWord || !port->alphaWord || port->depth < 24) {
    CopyBits(&crop->portBits, &port->portBits, &cropRect, dstRect, 0, nullptr);
  } else {
    Rect local = *dstRect;
    OffsetRect(&local, static_cast<int16_t>(-port->portRect.left), static_cast<int16_t>(-port->portRect.top));
    // Both sizes are compared as rects at the origin, so that EqualRect answers whether any
    // resizing is needed.
    const Rect sized{0, 0, Height(local), Width(local)};
    // An enlargement reaching past the port is resized only where the port
    // shows it: a small image stretched over a huge rect costs the port's
    // pixels, not the rect's.
    Rect shown = *dstRect;
    // The partial resize is limited to enlargements, because there KivoScaleOffscreen would do no
    // block averaging and go straight to the bilinear resize, so the part matches what the full
    // resize would give.
    const bool enlarged = Width(local) * portScale >= Width(cropRect) && Height(local) * portScale >= Height(cropRect);
    if (enlarged && portScale == 1 && Width(local) > 1 && Height(local) > 1 && !EqualRect(&sized, &cropRect) && SectRect(dstRect, &port->portRect, &shown) &&
        !EqualRect(&shown, dstRect)) {
      Rect part = shown;
      // The part is counted from the top left of the full resized image, not in port coordinates.
      OffsetRect(&part, static_cast<int16_t>(-dstRect->left), static_cast<int16_t>(-dstRect->top));
      crop->alphaWord = 1;
      KivoOffscreen* scaled = KivoResizeOffscreenBilinearPart(crop, Width(local), Height(local), &part);
      KivoDisposeOffscreen(crop);
      crop = scaled;
      if (!crop) return;
      crop->alphaWord = 1;
      // The crop now holds only the visible part, so the target shrinks with it; keeping the full
      // rect would stretch the part.
      dstRect = &shown;
    } else if (!EqualRect(&sized, &cropRect)) {
      crop->alphaWord = 1;
      KivoOffscreen* scaled = KivoScaleOffscreen(crop, false, static_cast<float>(Width(local) * portScale),
                                                 static_cast<float>(Height(local) * portScale));
      KivoDisposeOffscreen(crop);
      crop = scaled;
      if (!crop) return;
      if (portScale != 1) {
        // KivoScaleOffscreen works in pixels and returns scale 1, so the result is described again
        // in the port's points.
        crop->portBits.backingScale = portScale;
        crop->portBits.bounds = crop->portRect = sized;
      }
      crop->alphaWord = 1;
    }
    // The port's pixels under the destination, the crop blended in, copied back through the clip.
    const int16_t grow[4] = {0, 0, 0, 0};
    KivoOffscreen* under = KivoNewOffscreen(Width(*dstRect), Height(*dstRect), 32, portScale);
    if (under) {
      under->alphaWord = 1;
      const Rect all{0, 0, Height(*dstRect), Width(*dstRect)};
      // alphaWord is 0 for both CopyBits calls and 1 only for the blend between them.
      under->alphaWord = 0;
      CopyBits(&port->portBits, &under->portBits, dstRect, &all, 0, nullptr);
      under->alphaWord = 1;
      SetPort(port);
      KivoBlendOffscreen(crop, under, 0, 0, 0);
      under->alphaWord = 0;
      CopyBits(&under->portBits, &port->portBits, &all, dstRect, 0, nullptr);
      KivoDisposeOffscreen(under);
    }
    (void)grow;
  }
  KivoDisposeOffscreen(crop);
}
