// Off-screen pixel operations: channel access, fills at an opacity, gradients, alpha planes, blending one off-screen onto another, and rescaled or copied off-screens.
#include "toolkit/graphics/offscreen_ops.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "toolkit/graphics/offscreen_pixels.h"

namespace {

using Pixels = KivoOffscreenPixels;

Pixels PixelsOf(KivoOffscreen* off) { return KivoPixelsOfOffscreen(off); }

inline uint32_t A(uint32_t w) { return w >> 24; }
inline uint32_t C(uint32_t w, int k) { return (w >> (16 - 8 * k)) & 255u; }  // k: 0 red, 1 green, 2 blue
// Each channel is capped at 255 before it is shifted, so a result that overshoots cannot spill
// into the channel above it.
inline uint32_t Pack(uint32_t a, uint32_t r, uint32_t g, uint32_t b) {
  return std::min(a, 255u) << 24 | std::min(r, 255u) << 16 | std::min(g, 255u) << 8 | std::min(b, 255u);
}
// Turns a percentage into a byte, rounding down: 50 gives 127 and 100 gives 255. Values outside 0
// to 100 are brought to the nearer limit.
inline uint32_t Opacity(int16_t percent) { return static_cast<uint32_t>(std::clamp<int32_t>(percent, 0, 100) * 255 / 100); }

// rect times the scale, cut to the pixels.
bool PixelArea(KivoOffscreen* off, const Pixels& p, const Rect* r, int32_t* l, int32_t* t, int32_t* rr, int32_t* b) {
  // The rect counts from the first pixel of the image; the origin of the off-screen's bounds is
  // not subtracted. At scale 2, a rect from 10 to 20 covers pixels 20 to 40, cut to 30 in an image
  // 30 wide. False means no pixel is covered.
  const int32_t s = KivoGetPortScale(off);
  *l = std::max(0, r->left * s);
  *t = std::max(0, r->top * s);
  *rr = std::min(p.width, r->right * s);
  *b = std::min(p.height, r->bottom * s);
  return *rr > *l && *b > *t;
}

int16_t ScaleOf(KivoOffscreen* off) { return KivoGetPortScale(off); }

}  // namespace

// Each result pointer may be null when its value is not wanted. `bounds` is in points and
// pixelRect in pixels, so the two differ in size at scales above 1. An alphaRowBytes of 0 says
// that the alpha is not in use.
void KivoGetOffscreenChannels(KivoOffscreen* off, Rect* bounds, uint32_t** pixels, int32_t* rowBytes,
                              int32_t* alphaRowBytes, Rect* pixelRect) {
  const Pixels p = PixelsOf(off);
  if (bounds) *bounds = off ? off->portBits.bounds : Rect{};
  if (pixels) *pixels = p.base;
  if (rowBytes) *rowBytes = p.stride * 4;
  if (alphaRowBytes) *alphaRowBytes = p.alpha ? p.stride * 4 : 0;
  if (pixelRect) *pixelRect = Rect{0, 0, static_cast<int16_t>(p.height), static_cast<int16_t>(p.width)};
}

void KivoEnableOffscreenAlpha(KivoOffscreen* off) {
  // The alpha bytes are left as they are, so whatever they hold takes effect from now on.
  // KivoSetOffscreenAlpha is the call that gives them a value as well.
  if (off) off->alphaWord = 1;
}

void KivoSetOffscreenAlpha(KivoOffscreen* off, int16_t percent) {
  if (!off) return;
  off->alphaWord = 1;
  const Pixels p = PixelsOf(off);
  const uint32_t a = Opacity(percent) << 24;
  for (int32_t y = 0; y < p.height; ++y)
    for (uint32_t *px = p.row(y), *end = px + p.width; px < end; ++px) *px = (*px & 0xFFFFFFu) | a;
}

// Makes the alpha the mean of the three colour channels and keeps the colour: (30, 60, 90) gets
// alpha 60, and black becomes fully transparent.
void KivoAlphaFromGray(KivoOffscreen* off) {
  if (!off) return;
  // Turns alpha on and clears it everywhere, so the loop can pass over black pixels.
  KivoSetOffscreenAlpha(off, 0);
  const Pixels p = PixelsOf(off);
  for (int32_t y = 0; y < p.height; ++y) {
    for (uint32_t *px = p.row(y), *end = px + p.width; px < end; ++px) {
      const uint32_t sum = C(*px, 0) + C(*px, 1) + C(*px, 2);
      if (sum > 0) *px = (*px & 0xFFFFFFu) | (sum / 3) << 24;
    }
  }
}

// Fills a rect at an opacity. Mode 0 mixes the colour in and keeps the alpha, mode 1 also adds to
// the alpha, mode 2 overwrites both, and mode 3 ignores the given colour and multiplies each
// pixel's colour by its own alpha. Other modes act like 0.
void KivoFillOffscreenRGB(KivoOffscreen* off, const Rect* r, uint8_t red, uint8_t green, uint8_t blue,
                          int16_t percent, int16_t mode) {
  if (!off || !r) return;
  if (mode == 2) off->alphaWord = 1;
  const Pixels p = PixelsOf(off);
  int32_t l, t, rr, b;
  if (!p.base || !PixelArea(off, p, r, &l, &t, &rr, &b)) return;
  const uint32_t a = Opacity(percent);
  const uint32_t fill[3] = {red, green, blue};
  const uint32_t colour = static_cast<uint32_t>(red) << 16 | static_cast<uint32_t>(green) << 8 | blue;
  for (int32_t y = t; y < b; ++y) {
    uint32_t* row = p.row(y);
    for (int32_t x = l; x < rr; ++x) {
      const uint32_t d = row[x];
      if (a == 255 && mode == 0) {
        // A shortcut for a full-strength fill; the general mix below would give the same pixel.
        row[x] = (d & 0xFF000000u) | colour;
      } else if (mode == 2) {
        // The colour is written even at 0 percent, leaving coloured but invisible pixels.
        // KivoMakeShadow relies on this for the colour of its soft edge.
        row[x] = a << 24 | colour;
      } else if (mode == 3) {
        const uint32_t al = A(d);
        // A colour of 200 under an alpha of 128 becomes 100. Running the mode twice darkens the
        // pixel twice.
        row[x] = Pack(al, C(d, 0) * al / 255, C(d, 1) * al / 255, C(d, 2) * al / 255);
      } else {
        uint32_t c[3];
        for (int k = 0; k < 3; ++k) c[k] = (C(d, k) * (255 - a) + fill[k] * a) / 255;
        // Mode 1 joins the two coverages without passing 255: 127 over 128 gives 127 + 128 - 63 =
        // 192.
        const uint32_t al = mode == 1 ? a + A(d) - a * A(d) / 255 : A(d);
        row[x] = Pack(al, c[0], c[1], c[2]);
      }
    }
  }
}

// `corners` holds three bytes of red, green and blue for each corner, in the order top left, top
// right, bottom left, bottom right. The gradient runs over the area after it is cut to the image,
// so a rect reaching past the edge has its corner colours moved to the edge.
void KivoFillOffscreenGradient(KivoOffscreen* off, const Rect* r, const uint8_t corners[12], int16_t percent,
                               bool alpha) {
  if (!off || !r) return;
  const Pixels p = PixelsOf(off);
  int32_t l, t, rr, b;
  if (!p.base || !PixelArea(off, p, r, &l, &t, &rr, &b)) return;
  const uint32_t a = Opacity(percent);
  // A one-pixel-wide or -high area has no gradient position along that axis: it takes the first corner's side.
  const double spanX = rr - 1 - l, spanY = b - 1 - t;
  for (int32_t y = t; y < b; ++y) {
    // The position runs from 0 on the first row to 1 on the last, because the span is one less
    // than the row count. With five rows the third is at 2 / 4 = 0.5.
    const double fy = spanY > 0 ? (y - t) / spanY : 0.0;
    uint32_t* row = p.row(y);
    for (int32_t x = l; x < rr; ++x) {
      const double fx = spanX > 0 ? (x - l) / spanX : 0.0;
      const uint32_t d = row[x];
      uint32_t c[3];
      for (int k = 0; k < 3; ++k) {
        const double tl = corners[k], tr = corners[3 + k], bl = corners[6 + k], br = corners[9 + k];
        // The left and right colours are each mixed down the column, then mixed across by fx. The
        // cast drops the fraction.
        const auto g = static_cast<uint32_t>((1 - fx) * ((1 - fy) * tl + fy * bl) + fx * (fy * br + (1 - fy) * tr));
        c[k] = (!alpha && a == 255) ? g : (g * a + C(d, k) * (255 - a)) / 255;
      }
      // With `alpha` the gradient adds its coverage to the pixel's as mode 1 of the plain fill
      // does; without it the pixel's alpha stays.
      const uint32_t al = alpha ? a + A(d) - a * A(d) / 255 : A(d);
      row[x] = Pack(al, c[0], c[1], c[2]);
    }
  }
}

// Changes dst's alpha by the alpha of src laid centred over it; the colours stay. Op 0 replaces, 1
// joins, 2 subtracts and 3 multiplies. Both off-screens come back with alphaWord set to 1.
void KivoCombineOffscreenAlpha(KivoOffscreen* src, KivoOffscreen* dst, int16_t op) {
  if (!src || !dst || op < 0 || op > 3) return;
  src->alphaWord = dst->alphaWord = 1;
  const Pixels s = PixelsOf(src), d = PixelsOf(dst);
  if (!s.base || !d.base) return;
  // A source 4 wide in a target 10 wide starts at 3, so targets 3 to 6 meet it. The value is
  // negative when the source is larger, and its edges are then left out.
  const int32_t dx = (d.width - s.width) / 2, dy = (d.height - s.height) / 2;
  for (int32_t y = 0; y < d.height; ++y) {
    uint32_t* row = d.row(y);
    const int32_t sy = y - dy;
    for (int32_t x = 0; x < d.width; ++x) {
      const int32_t sx = x - dx;
      const bool met = sx >= 0 && sy >= 0 && sx < s.width && sy < s.height;
      uint32_t da = A(row[x]);
      if (!met) {
        // Outside the source op 0 acts as if the source were transparent there; the other ops
        // leave these pixels alone.
        if (op == 0) row[x] &= 0xFFFFFFu;
        continue;
      }
      const uint32_t ta = A(s.row(sy)[sx]);
      switch (op) {
        case 0: da = ta; break;
        // Two alphas of 128 join to 128 + 128 - 64 = 192, and either one at 255 gives 255.
        case 1: da = std::min(255u, da + ta - da * ta / 255); break;
        case 2: da = da > ta ? da - ta : 0; break;
        default: da = da * ta / 255; break;
      }
      row[x] = (row[x] & 0xFFFFFFu) | da << 24;
    }
  }
}

// Combines src with dst at an offset in dst's points, resampling src first when the scales differ.
// Mode 0 draws src over dst by its alpha, mode 1 replaces, and modes 2 to 8 change the colours and
// keep dst's alpha. Other modes change nothing.
void KivoBlendOffscreen(KivoOffscreen* src, KivoOffscreen* dst, int16_t h, int16_t v, int16_t mode) {
  if (!src || !dst) return;
  KivoOffscreen* scaled = nullptr;
  if (ScaleOf(src) != ScaleOf(dst)) {
    scaled = KivoOffscreenAtScale(src, ScaleOf(dst));
    if (!scaled) return;
  }
  KivoOffscreen* from = scaled ? scaled : src;
  const Pixels s = PixelsOf(from), d = PixelsOf(dst);
  if (s.base && d.base) {
    const int32_t sc = ScaleOf(dst);
    // Both bounds take part, so h and v are a shift between two coordinate systems and not a pixel
    // position. Callers that want a fixed place in dst subtract the source's own origin first, as
    // KivoPadOffscreen does.
    const int32_t ox = (h + from->portBits.bounds.left - dst->portBits.bounds.left) * sc;
    const int32_t oy = (v + from->portBits.bounds.top - dst->portBits.bounds.top) * sc;
    // The loops start at the first source pixel that lands inside dst and stop at whichever image
    // ends first. An offset of -10 starts at source row 10, which lands on row 0.
    for (int32_t sy = std::max(0, -oy); sy < s.height && sy + oy < d.height; ++sy) {
      const uint32_t* srow = s.row(sy);
      uint32_t* drow = d.row(sy + oy);
      for (int32_t sx = std::max(0, -ox); sx < s.width && sx + ox < d.width; ++sx) {
        const uint32_t sp = srow[sx];
        uint32_t& dp = drow[sx + ox];
        // A source that does not use alpha counts as opaque, whatever its high bytes hold.
        const uint32_t as = s.alpha ? A(sp) : 255u, ad = A(dp);
        uint32_t c[3];
        switch (mode) {
          case 0: {
            // The combined coverage. The colours are not premultiplied, so the source's share f is
            // its alpha divided by this coverage: over a transparent pixel an alpha of 128 gives
            // ao = 128 and f = 255, the source's colour in full.
            const uint32_t ao = 255 - (255 - ad) * (255 - as) / 255;
            // Both pixels are transparent; the division below would be by zero, so dst stays as it
            // is.
            if (ao == 0) break;
            const uint32_t f = std::min(255u, as * 255 / ao);
            for (int k = 0; k < 3; ++k) c[k] = (C(dp, k) * (255 - f) + C(sp, k) * f) / 255;
            dp = Pack(ao, c[0], c[1], c[2]);
            break;
          }
          case 1:
            // A dst that does not use alpha keeps its high byte; otherwise it takes the source's
            // alpha, or 255 when the source has none.
            dp = (sp & 0xFFFFFFu) | (d.alpha ? (s.alpha ? A(sp) : 255u) : A(dp)) << 24;
            break;
          case 2: case 3: case 4: case 5: case 6: case 7: case 8: {
            // Only mode 8 looks at the source's alpha here; modes 2 to 7 use the colour of
            // transparent source pixels too.
            if (mode == 8 && as == 0) break;
            for (int k = 0; k < 3; ++k) {
              const uint32_t dc = C(dp, k), scol = C(sp, k);
              switch (mode) {
                case 2: c[k] = scol; break;
                case 3: c[k] = std::min(dc + scol, 255u); break;
                case 4: c[k] = dc > scol ? dc - scol : 0; break;
                case 5: c[k] = std::min(dc, scol); break;
                case 6: c[k] = std::max(dc, scol); break;
                case 7: c[k] = dc * scol / 255; break;
                default: {
                  // A source channel of 128 leaves dst unchanged, lower values darken it and
                  // higher ones brighten it: 200 over 100 gives 156. The source's alpha then sets
                  // how much of the change is kept.
                  const uint32_t t = std::min(scol * dc / 128, 255u);
                  c[k] = (dc * (255 - as) + t * as) / 255;
                }
              }
            }
            dp = Pack(A(dp), c[0], c[1], c[2]);
            break;
          }
          default:
            break;
        }
      }
    }
  }
  KivoDisposeOffscreen(scaled);
}

// Returns a new off-screen covering the same points at another scale, with the pixels resampled:
// 100 x 50 points taken from scale 1 to 2 have 200 x 100 pixels. The caller disposes of it.
KivoOffscreen* KivoOffscreenAtScale(KivoOffscreen* off, int16_t scale) {
  if (!off || scale < 1) return nullptr;
  const int16_t old = ScaleOf(off);
  const Rect bounds = off->portBits.bounds;
  // A copy is made even when the scale already fits, so callers can dispose of the result without
  // touching `off`.
  if (old == scale) {
    KivoOffscreen* copy = KivoNewOffscreen(static_cast<int16_t>(bounds.right - bounds.left),
                                           static_cast<int16_t>(bounds.bottom - bounds.top), 32, scale);
    if (!copy) return nullptr;
    copy->alphaWord = off->alphaWord;
    KivoCopyOffscreenPixels(off, copy, 0, 0, 0, 0);
    return copy;
  }
  const Rect portRect = off->portRect;
  const uint64_t alpha = off->alphaWord;
  // Described in pixels for the moment.
  off->portBits.backingScale = 1;
  off->portBits.bounds = Rect{static_cast<int16_t>(bounds.top * old), static_cast<int16_t>(bounds.left * old),
                              static_cast<int16_t>(bounds.bottom * old), static_cast<int16_t>(bounds.right * old)};
  off->portRect = Rect{static_cast<int16_t>(portRect.top * old), static_cast<int16_t>(portRect.left * old),
                       static_cast<int16_t>(portRect.bottom * old), static_cast<int16_t>(portRect.right * old)};
  // KivoScaleOffscreen must weigh the colours by alpha here. Like the scale and the rects, this is
  // a passing change to the caller's off-screen, so `off` must not be used elsewhere until the
  // lines below restore it.
  off->alphaWord = 1;
  KivoOffscreen* result = KivoScaleOffscreen(off, false, static_cast<float>((bounds.right - bounds.left) * scale),
                                             static_cast<float>((bounds.bottom - bounds.top) * scale));
  // Restored before the result is looked at, so a failed resize leaves `off` intact as well.
  off->portBits.backingScale = old;
  off->portBits.bounds = bounds;
  off->portRect = portRect;
  off->alphaWord = alpha;
  if (result) {
    // The resize gave a plain image at scale 1; these lines describe its pixels as the original
    // points at the new scale.
    result->portBits.backingScale = scale;
    result->portBits.bounds = bounds;
    result->portRect = bounds;
  }
  return result;
}

// Pixels [part] of the width x height bilinear resize of `off` (all of it
// when part is null): each output pixel depends on its own position only, so
// a part is pixel for pixel the same as that part of the whole.
KivoOffscreen* ResizeBilinearPart(KivoOffscreen* off, int16_t width, int16_t height, bool alphaOnly, const Rect* part) {
  const Pixels s = PixelsOf(off);
  // Null also means that the size is already right. KivoScaleOffscreen counts on this and returns
  // its reduced image or a copy instead.
  if (!s.base || (!part && s.width == width && s.height == height)) return nullptr;
  const Rect whole{0, 0, height, width};
  const Rect window = part ? *part : whole;
  const int16_t outW = static_cast<int16_t>(window.right - window.left), outH = static_cast<int16_t>(window.bottom - window.top);
  KivoOffscreen* out = KivoNewOffscreen(std::max<int16_t>(outW, 1), std::max<int16_t>(outH, 1), 32, 1);
  if (!out) return nullptr;
  out->alphaWord = off->alphaWord;
  // Interpolation needs two source pixels in each direction. A thinner source is copied centred,
  // with transparent black around it.
  if (width < 1 || height < 1 || s.width < 2 || s.height < 2) {
    KivoCopyOffscreenPixels(off, out, 0, 0, 0, 0);
    return out;
  }
  const Pixels d = PixelsOf(out);
  // A target of one pixel has no step: it samples the first source pixel.
  const uint32_t stepX = width > 1 ? ((static_cast<uint32_t>(s.width - 2) << 16) | 0xFFFFu) / static_cast<uint32_t>(width - 1) : 0;
  // Steps are in 1/65536 of a source pixel, chosen so that the last sample falls just short of the
  // last source pixel. From 4 rows to 7 the step is 196607 / 6 = 32767, and row 6 reads at 196602,
  // that is row 2 with a fraction of 255.
  const uint32_t stepY = height > 1 ? ((static_cast<uint32_t>(s.height - 2) << 16) | 0xFFFFu) / static_cast<uint32_t>(height - 1) : 0;
  // Starting at the part's own offset in whole steps makes its rows fall on the same source
  // positions as in the full resize.
  uint32_t py = stepY * static_cast<uint32_t>(window.top);
  for (int32_t y = 0; y < d.height; ++y, py += stepY) {
    // y0 stops at the last row but one, because row y0 + 1 is read too.
    const int32_t y0 = std::min<int32_t>(static_cast<int32_t>(py >> 16), s.height - 2);
    const uint32_t fy = (py >> 8) & 255;
    uint32_t px = stepX * static_cast<uint32_t>(window.left);
    uint32_t* drow = d.row(y);
    for (int32_t x = 0; x < d.width; ++x, px += stepX) {
      const int32_t x0 = std::min<int32_t>(static_cast<int32_t>(px >> 16), s.width - 2);
      const uint32_t fx = (px >> 8) & 255;
      const uint32_t p[4] = {s.row(y0)[x0], s.row(y0)[x0 + 1], s.row(y0 + 1)[x0], s.row(y0 + 1)[x0 + 1]};
      // The four weights add up to 255 * 255 = 65025, the divisor of the alpha sum below.
      uint32_t w[4] = {(255 - fx) * (255 - fy), fx * (255 - fy), (255 - fx) * fy, fx * fy};
      uint64_t alphaSum = 0;
      if (s.alpha) {
        // Colours are weighted by alpha as well as by distance, so the hidden colour of
        // transparent pixels does not bleed in: halfway between opaque red and transparent black
        // the result is still red, at about half the alpha. The alpha sum has to take w[k] before
        // it is reduced.
        for (int k = 0; k < 4; ++k) {
          alphaSum += static_cast<uint64_t>(w[k]) * A(p[k]);
          w[k] = w[k] * A(p[k]) / 255;
        }
      }
      uint64_t wsum = 0, c[3] = {0, 0, 0};
      for (int k = 0; k < 4; ++k) {
        wsum += w[k];
        for (int ch = 0; ch < 3; ++ch) c[ch] += static_cast<uint64_t>(C(p[k], ch)) * w[k];
      }
      const uint32_t a = s.alpha ? static_cast<uint32_t>(alphaSum / 65025) : 255u;
      // With no weight left there is no colour to average and the division would be by zero, so
      // the pixel becomes black with the alpha found.
      if (alphaOnly || wsum == 0) drow[x] = Pack(a, 0, 0, 0);
      else drow[x] = Pack(a, static_cast<uint32_t>(c[0] / wsum), static_cast<uint32_t>(c[1] / wsum), static_cast<uint32_t>(c[2] / wsum));
    }
  }
  return out;
}

KivoOffscreen* KivoResizeOffscreenBilinear(KivoOffscreen* off, int16_t width, int16_t height, bool alphaOnly) {
  return ResizeBilinearPart(off, width, height, alphaOnly, nullptr);
}

KivoOffscreen* KivoResizeOffscreenBilinearPart(KivoOffscreen* off, int16_t width, int16_t height, const Rect* part) {
  // The part is in pixels of the resized image and must be non-empty and lie wholly inside it; it
  // is refused, not cut to fit.
  if (!part || part->left < 0 || part->top < 0 || part->right > width || part->bottom > height ||
      part->right <= part->left || part->bottom <= part->top)
    return nullptr;
  return ResizeBilinearPart(off, width, height, false, part);
}

// Resizes in two stages: a large reduction first averages whole blocks of pixels, and the bilinear
// resize does the rest. The bilinear step reads only four source pixels for each result, so alone
// it would skip detail. The caller owns the result.
KivoOffscreen* KivoScaleOffscreen(KivoOffscreen* off, bool alphaOnly, float width, float height) {
  if (!off) return nullptr;
  // Rounds up unless the fraction is tiny: 50.5 becomes 51, but 50.0005 stays 50.
  const int32_t W = static_cast<int32_t>(std::floor(width + 0.999f)), H = static_cast<int32_t>(std::floor(height + 0.999f));
  // Sizes of one pixel or less, or past the 16-bit range, give an empty off-screen and not null,
  // so callers can still set its fields and dispose of it.
  if (W <= 1 || H <= 1 || W > 32767 || H > 32767) {
    KivoOffscreen* empty = KivoNewOffscreen(0, 0, 32, 1);
    if (empty) empty->alphaWord = off->alphaWord;
    return empty;
  }
  const Pixels s = PixelsOf(off);
  if (!s.base) return nullptr;
  // The whole-number part of the reduction on each axis. From 1000 to 300 wide the blocks are 3
  // wide and the reduced image is 334 wide, which the bilinear step takes to 300.
  const int32_t fx = std::max(1, s.width / W), fy = std::max(1, s.height / H);
  KivoOffscreen* reduced = nullptr;
  if (fx > 1 || fy > 1) {
    // Rounded up, so the last block may be narrower: 1000 columns in threes leave one for block
    // 334. That is why n counts the pixels really read.
    const int32_t rw = (s.width + fx - 1) / fx, rh = (s.height + fy - 1) / fy;
    reduced = KivoNewOffscreen(static_cast<int16_t>(rw), static_cast<int16_t>(rh), 32, 1);
    if (!reduced) return nullptr;
    reduced->alphaWord = off->alphaWord;
    const Pixels d = PixelsOf(reduced);
    for (int32_t by = 0; by < rh; ++by) {
      for (int32_t bx = 0; bx < rw; ++bx) {
        uint64_t sum[3] = {0, 0, 0}, wsum[3] = {0, 0, 0}, alphaSum = 0, n = 0;
        for (int32_t y = by * fy; y < std::min(s.height, (by + 1) * fy); ++y) {
          for (int32_t x = bx * fx; x < std::min(s.width, (bx + 1) * fx); ++x) {
            const uint32_t p = s.row(y)[x];
            ++n;
            alphaSum += A(p);
            for (int k = 0; k < 3; ++k) {
              sum[k] += C(p, k);
              wsum[k] += static_cast<uint64_t>(C(p, k)) * A(p);
            }
          }
        }
        uint32_t out;
        if (s.alpha) {
          // Alpha is a plain mean, while colour is weighted by alpha so that transparent pixels
          // add none of theirs. A block that is wholly transparent has nothing to divide by and
          // becomes transparent black.
          const uint32_t a = static_cast<uint32_t>(alphaSum / n);
          if (alphaOnly || alphaSum == 0) out = Pack(a, 0, 0, 0);
          else out = Pack(a, static_cast<uint32_t>(wsum[0] / alphaSum), static_cast<uint32_t>(wsum[1] / alphaSum), static_cast<uint32_t>(wsum[2] / alphaSum));
        } else {
          out = alphaOnly ? Pack(255, 0, 0, 0)
                          : Pack(255, static_cast<uint32_t>(sum[0] / n), static_cast<uint32_t>(sum[1] / n), static_cast<uint32_t>(sum[2] / n));
        }
        d.row(by)[bx] = out;
      }
    }
  }
  KivoOffscreen* from = reduced ? reduced : off;
  KivoOffscreen* resized = KivoResizeOffscreenBilinear(from, static_cast<int16_t>(W), static_cast<int16_t>(H), alphaOnly);
  if (resized) {
    KivoDisposeOffscreen(reduced);
    return resized;
  }
  // The bilinear step gave nothing, as when the block averaging already hit the size: 900 to 300
  // is exactly blocks of 3. The reduced image is then the answer.
  if (reduced) return reduced;
  // Nothing was reduced or resized, so a copy is returned and the caller still gets an off-screen
  // of its own.
  return KivoNewOffscreenCopy(off);
}

KivoOffscreen* KivoScaleOffscreenToRect(KivoOffscreen* off, const Rect* r) {
  if (!off || !r) return nullptr;
  // Alpha is turned on in the caller's off-screen and stays on. Only the rect's size matters, not
  // its position.
  off->alphaWord = 1;
  return KivoScaleOffscreen(off, false, static_cast<float>(r->right - r->left), static_cast<float>(r->bottom - r->top));
}

// Makes an off-screen with the rect's size and the port's scale and alphaWord; no pixels are
// copied from the port. Without a port it has scale 1 and alpha off.
KivoOffscreen* KivoNewOffscreenForRect(const Rect* r, const KivoPort* port) {
  if (!r) return nullptr;
  KivoOffscreen* off = KivoNewOffscreen(static_cast<int16_t>(r->right - r->left), static_cast<int16_t>(r->bottom - r->top),
                                        32, port ? KivoGetPortScale(port) : int16_t{1});
  if (off) off->alphaWord = port ? port->alphaWord : 0;
  return off;
}

// The copy has the same points and scale, so the pixels carry over one for one without resampling.
KivoOffscreen* KivoNewOffscreenCopy(KivoOffscreen* off) {
  if (!off) return nullptr;
  KivoOffscreen* copy = KivoNewOffscreen(KivoOffscreenWidth(off), KivoOffscreenHeight(off), 32, ScaleOf(off));
  if (!copy) return nullptr;
  copy->alphaWord = off->alphaWord;
  KivoCopyOffscreenPixels(off, copy, 0, 0, 0, 0);
  return copy;
}
