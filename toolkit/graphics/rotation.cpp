// Rotation of off-screens by any angle: nearest pixels for quarter turns, alpha-weighted bilinear samples otherwise.
#include <algorithm>
#include <cmath>
#include <cstddef>

#include "toolkit/graphics/offscreen_ops.h"

namespace {

// Radians per degree, with pi cut to 3.1415926. The cosine of 90 degrees comes out near 3e-8
// instead of 0, so quarter turns in KivoRotateOffscreen use exact factors instead.
constexpr double kDegree = 0.017453292222222222;

// The stride is in bytes, not pixels, so the row is found through a byte pointer. Nothing is
// bounds-checked here: callers compare x and y with the size first.
uint32_t At(const uint32_t* pixels, int32_t rowBytes, int32_t x, int32_t y) {
  return reinterpret_cast<const uint32_t*>(reinterpret_cast<const uint8_t*>(pixels) + static_cast<ptrdiff_t>(y) * rowBytes)[x];
}

// Two pixels mixed with their alphas as weights; w is the weight of q (0..255).
struct Mix {
  uint32_t c[3];
  uint32_t k;  // k_p + k_q
};
// Each colour is averaged by weight times alpha, so a transparent neighbour adds no colour. With p
// opaque, q transparent and w = 64, kp is 191 * 255 = 48705 and kq is 0: the colour stays that of
// p, and Word makes the alpha 48705 >> 8 = 190.
Mix MixPair(uint32_t p, uint32_t q, uint32_t w) {
  const uint32_t kp = (255 - w) * (p >> 24), kq = w * (q >> 24);
  Mix m{{0, 0, 0}, kp + kq};
  // Two weightless pixels have no colour, and the division below would be by zero.
  if (m.k == 0) return m;
  for (int i = 0; i < 3; ++i) {
    const int shift = 16 - 8 * i;
    m.c[i] = (((p >> shift) & 255u) * kp + ((q >> shift) & 255u) * kq) / m.k;
  }
  return m;
}
uint32_t Word(const Mix& m) {
  const uint32_t a = std::min(m.k >> 8, 255u);
  return a << 24 | m.c[0] << 16 | m.c[1] << 8 | m.c[2];
}

}  // namespace

// Mixes two pixels along x in each of two rows, then mixes the two results along y. Neighbours
// outside the image read as fill, so edges blend into it: at x = -0.25 the floor is -1 and wx is
// 192, giving column 0 the weight 192 and fill the weight 63.
uint32_t KivoSampleBilinear(float x, float y, int32_t width, int32_t height, const uint32_t* pixels,
                            int32_t rowBytes, uint32_t fill) {
  const int32_t x0 = static_cast<int32_t>(std::floor(x)), y0 = static_cast<int32_t>(std::floor(y));
  const uint32_t wx = static_cast<uint32_t>(std::clamp((x - x0) * 256.0f, 0.0f, 255.0f));
  const uint32_t wy = static_cast<uint32_t>(std::clamp((y - y0) * 256.0f, 0.0f, 255.0f));
  const auto read = [&](int32_t px, int32_t py) {
    return px >= 0 && py >= 0 && px < width && py < height ? At(pixels, rowBytes, px, py) : fill;
  };
  const Mix top = MixPair(read(x0, y0), read(x0 + 1, y0), wx);
  // On an exact row the lower neighbours would have weight 0, so they are not read.
  if (wy == 0) return top.k == 0 ? 0u : Word(top);
  const Mix bottom = MixPair(read(x0, y0 + 1), read(x0 + 1, y0 + 1), wx);
  const uint32_t a = top.k == 0 ? 0u : Word(top), b = bottom.k == 0 ? 0u : Word(bottom);
  const Mix m = MixPair(a, b, wy);
  return m.k == 0 ? 0u : Word(m);
}

// Sizes a new off-screen to the turned bounds, then walks its pixels and looks up where each came
// from in the source, which leaves no holes. A positive angle turns clockwise on screen. Returns
// null without a source or when the allocation fails; the source pixels are only read.
KivoOffscreen* KivoRotateOffscreen(KivoOffscreen* off, uint8_t red, uint8_t green, uint8_t blue, uint8_t alpha,
                                   float angle) {
  if (!off) return nullptr;
  const double W = off->portBits.bounds.right, H = off->portBits.bounds.bottom;
  float c = static_cast<float>(std::cos(-angle * kDegree)), s = static_cast<float>(std::sin(-angle * kDegree));
  // The four corners turned about the centre; their extremes give the new size. A 100 x 50 source
  // at 90 degrees spans 25..75 across and -25..75 down, so the result is 50 x 100.
  const double xs[4] = {W / 2 + (c * W / 2 + s * H / 2), W / 2 + (c * W / 2 - s * H / 2), W / 2 - (c * W / 2 + s * H / 2),
                        W / 2 - (c * W / 2 - s * H / 2)};
  const double ys[4] = {H / 2 + (c * H / 2 + s * W / 2), H / 2 + (c * H / 2 - s * W / 2), H / 2 - (c * H / 2 + s * W / 2),
                        H / 2 - (c * H / 2 - s * W / 2)};
  // Rounded to the nearest integer (truncating toward zero would shrink a quarter turn by one).
  const auto toInt = [](double v) { return static_cast<int32_t>(std::floor(v + 0.5)); };
  const int32_t left = toInt(*std::min_element(xs, xs + 4)), right = toInt(*std::max_element(xs, xs + 4));
  const int32_t top = toInt(*std::min_element(ys, ys + 4)), bottom = toInt(*std::max_element(ys, ys + 4));
  const int16_t scale = KivoGetPortScale(off);
  KivoOffscreen* out = KivoNewOffscreen(static_cast<int16_t>(right - left), static_cast<int16_t>(bottom - top), 32, scale);
  if (!out) return nullptr;
  out->alphaWord = off->alphaWord;
  uint32_t* sp = nullptr;
  uint32_t* dp = nullptr;
  int32_t srb = 0, drb = 0;
  Rect spr, dpr;
  KivoGetOffscreenChannels(off, nullptr, &sp, &srb, nullptr, &spr);
  KivoGetOffscreenChannels(out, nullptr, &dp, &drb, nullptr, &dpr);
  if (!sp || !dp) return out;
  const int32_t sW = spr.right, sH = spr.bottom, dW = dpr.right, dH = dpr.bottom;
  const bool srcAlpha = off->alphaWord != 0, dstAlpha = out->alphaWord != 0;
  const uint32_t fill = static_cast<uint32_t>(alpha) << 24 | static_cast<uint32_t>(red) << 16 |
                        static_cast<uint32_t>(green) << 8 | blue;
  const bool quarter = angle == 90.0f || angle == -90.0f || angle == 180.0f || angle == 270.0f || angle == -180.0f ||
                       angle == -270.0f;
  // Quarter turns step by exact integers so that every pixel lands exactly.
  if (quarter) {
    // The remainder is lifted into 0..3 because C++ keeps the sign: -90 gives -1, then 3, the same
    // as 270.
    const int32_t turns = ((static_cast<int32_t>(angle) / 90) % 4 + 4) % 4;
    c = turns == 0 ? 1.0f : turns == 2 ? -1.0f : 0.0f;
    s = turns == 1 ? 1.0f : turns == 3 ? -1.0f : 0.0f;
  } else {
    c = static_cast<float>(std::cos(angle * kDegree));
    s = static_cast<float>(std::sin(angle * kDegree));
  }
  // Source position of destination pixel (0, 0), chosen so that the two centres coincide. For a 4
  // x 2 source at 90 degrees the result is 2 x 4, x0 is 0 and y0 is 1, so the top left pixel comes
  // from the bottom left one.
  const double x0 = ((sW - 1) - (dW - 1) * static_cast<double>(c) - (dH - 1) * static_cast<double>(s)) / 2;
  const double y0 = ((sH - 1) + (dW - 1) * static_cast<double>(s) - (dH - 1) * static_cast<double>(c)) / 2;
  for (int32_t j = 0; j < dH; ++j) {
    auto* row = reinterpret_cast<uint32_t*>(reinterpret_cast<uint8_t*>(dp) + static_cast<ptrdiff_t>(j) * drb);
    for (int32_t i = 0; i < dW; ++i) {
      const double x = x0 + i * static_cast<double>(c) + j * static_cast<double>(s);
      const double y = y0 - i * static_cast<double>(s) + j * static_cast<double>(c);
      uint32_t px;
      if (quarter) {
        const int32_t ix = static_cast<int32_t>(std::lround(x)), iy = static_cast<int32_t>(std::lround(y));
        px = ix >= 0 && iy >= 0 && ix < sW && iy < sH ? At(sp, srb, ix, iy) : fill;
        // Source pixels are made opaque here, while fill keeps the alpha the caller gave.
        if (!srcAlpha && px != fill) px |= 0xFF000000u;
      } else {
        // Without an alpha plane every source pixel weighs as opaque.
        if (srcAlpha) {
          px = KivoSampleBilinear(static_cast<float>(x), static_cast<float>(y), sW, sH, sp, srb, fill);
        } else {
          const auto opaque = [&](int32_t px2, int32_t py2) { return At(sp, srb, px2, py2) | 0xFF000000u; };
          const int32_t fx = static_cast<int32_t>(std::floor(x)), fy = static_cast<int32_t>(std::floor(y));
          uint32_t quad[4];
          int32_t qi = 0;
          for (int32_t dy = 0; dy <= 1; ++dy)
            for (int32_t dx = 0; dx <= 1; ++dx) {
              const int32_t qx = fx + dx, qy = fy + dy;
              quad[qi++] = qx >= 0 && qy >= 0 && qx < sW && qy < sH ? opaque(qx, qy) : fill;
            }
          // The four neighbours form a 2 x 2 image of their own with 8 bytes per row, sampled at
          // the fractional part of the position.
          px = KivoSampleBilinear(static_cast<float>(x - fx), static_cast<float>(y - fy), 2, 2, quad, 8, fill);
        }
      }
      // Without an alpha plane the top byte already in the destination is kept and only the colour
      // is replaced.
      row[i] = dstAlpha ? px : (row[i] & 0xFF000000u) | (px & 0xFFFFFFu);
    }
  }
  return out;
}
