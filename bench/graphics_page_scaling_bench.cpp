// A whole scanned page (1-bit and 8-bit, A4 at 300 dpi) scaled down into a window-sized 32-bit port as the page window draws it, against the page first converted whole to 32 bits and then scaled, and pixman's box-filtered scaling of the 32-bit page; in one run.
#include <benchmark/benchmark.h>
#include <pixman.h>

#include <cstring>
#include <vector>

#include "toolkit/base/memory.h"
#include "toolkit/graphics/colour.h"
#include "toolkit/graphics/copybits.h"
#include "toolkit/graphics/offscreens.h"

namespace {

constexpr int16_t kPageW = 2480, kPageH = 3508;  // A4 at 300 dpi
constexpr int16_t kViewW = 560, kViewH = 792;    // the page fitted in the window

struct Page {
  KivoOffscreen* window = nullptr;
  KivoOffscreen* page32 = nullptr;  // the convert-then-scale path's 32-bit copy
  std::vector<uint8_t> bits1, bits8;
  PixMap pm1{}, pm8{};
  std::vector<uint32_t> argb;  // the 32-bit page for pixman
  std::vector<uint32_t> out;
};

// Staff lines, stems and note heads: mostly white, with black runs.
bool Ink(int32_t x, int32_t y) {
  const bool staffLine = (y % 240) >= 100 && (y % 240) < 190 && (y % 240 - 100) % 22 < 3;
  const bool stem = x % 97 < 3 && (y % 240) > 60 && (y % 240) < 170;
  const bool head = (x % 97 - 8) * (x % 97 - 8) + (y % 240 - 165) * (y % 240 - 165) < 110;
  return x > 150 && x < kPageW - 150 && (staffLine || stem || head);
}

Page& ThePage() {
  static Page p = [] {
    const Rect screen{0, 0, 1000, 1000};
    KivoInitGraphics(&screen);
    Page x;
    x.window = KivoNewOffscreen(kViewW, kViewH, 32, 1);
    x.page32 = KivoNewOffscreen(kPageW, kPageH, 32, 1);
    const int32_t rb1 = (kPageW + 15) / 16 * 2;
    x.bits1.assign(static_cast<size_t>(rb1) * kPageH, 0);
    x.bits8.assign(static_cast<size_t>(kPageW) * kPageH, 0);
    x.argb.assign(static_cast<size_t>(kPageW) * kPageH, 0);
    x.out.assign(static_cast<size_t>(kViewW) * kViewH, 0);
    // The 8-bit page: grey levels of the standard table (0 white, 255 black).
    for (int32_t y = 0; y < kPageH; ++y) {
      for (int32_t i = 0; i < kPageW; ++i) {
        const bool ink = Ink(i, y);
        if (ink) x.bits1[static_cast<size_t>(y) * rb1 + i / 8] |= static_cast<uint8_t>(0x80 >> (i % 8));
        x.bits8[static_cast<size_t>(y) * kPageW + i] = ink ? 255 : static_cast<uint8_t>((i * 7 + y * 3) % 5);
        x.argb[static_cast<size_t>(y) * kPageW + i] = ink ? 0xFF000000u : 0xFFFFFFFFu;
      }
    }
    x.pm1.bits.baseAddr = reinterpret_cast<Ptr>(x.bits1.data());
    x.pm1.bits.rowBytes = static_cast<uint16_t>(rb1);
    x.pm1.bits.bounds = Rect{0, 0, kPageH, kPageW};
    x.pm1.bits.backingScale = 1;
    x.pm8.bits.baseAddr = reinterpret_cast<Ptr>(x.bits8.data());
    x.pm8.bits.rowBytes = static_cast<uint16_t>(0x8000 | kPageW);
    x.pm8.bits.bounds = Rect{0, 0, kPageH, kPageW};
    x.pm8.bits.backingScale = 1;
    x.pm8.pixelSize = 8;
    x.pm8.pmTable = reinterpret_cast<Handle>(KivoGetColorTable(0));
    return x;
  }();
  return p;
}

// The page window's draw: the whole page into the view, resampled afresh
// (a new page, or a zoom: the cache cannot answer).
void ScaleIntoWindow(const BitMap* page) {
  Page& p = ThePage();
  SetPort(p.window);
  const Rect s{0, 0, kPageH, kPageW}, d{0, 0, kViewH, kViewW};
  KivoFlushResampleCache();
  CopyBits(page, &p.window->portBits, &s, &d, srcCopy, nullptr);
}

// The simplest alternative: the page converted whole to a 32-bit copy, then
// that copy scaled.
void ConvertThenScale(const BitMap* page) {
  Page& p = ThePage();
  SetPort(p.page32);
  const Rect s{0, 0, kPageH, kPageW}, d{0, 0, kViewH, kViewW};
  CopyBits(page, &p.page32->portBits, &s, &s, srcCopy, nullptr);
  SetPort(p.window);
  KivoFlushResampleCache();
  CopyBits(&p.page32->portBits, &p.window->portBits, &s, &d, srcCopy, nullptr);
}

void BM_PageScaled1Bit(benchmark::State& state) {
  for (auto _ : state) ScaleIntoWindow(&ThePage().pm1.bits);
}
BENCHMARK(BM_PageScaled1Bit)->Unit(benchmark::kMillisecond);

void BM_PageScaled8Bit(benchmark::State& state) {
  for (auto _ : state) ScaleIntoWindow(&ThePage().pm8.bits);
}
BENCHMARK(BM_PageScaled8Bit)->Unit(benchmark::kMillisecond);

void BM_PageConvertedThenScaled1Bit(benchmark::State& state) {
  for (auto _ : state) ConvertThenScale(&ThePage().pm1.bits);
}
BENCHMARK(BM_PageConvertedThenScaled1Bit)->Unit(benchmark::kMillisecond);

void BM_PageConvertedThenScaled8Bit(benchmark::State& state) {
  for (auto _ : state) ConvertThenScale(&ThePage().pm8.bits);
}
BENCHMARK(BM_PageConvertedThenScaled8Bit)->Unit(benchmark::kMillisecond);

// Pixman's box-filtered scaling of the 32-bit page to the same size.
void BM_PixmanPageScaled32Bit(benchmark::State& state) {
  Page& p = ThePage();
  pixman_image_t* src =
      pixman_image_create_bits(PIXMAN_a8r8g8b8, kPageW, kPageH, p.argb.data(), kPageW * 4);
  pixman_image_t* dst = pixman_image_create_bits(PIXMAN_a8r8g8b8, kViewW, kViewH, p.out.data(), kViewW * 4);
  pixman_transform_t t;
  pixman_transform_init_scale(&t, pixman_double_to_fixed(static_cast<double>(kPageW) / kViewW),
                              pixman_double_to_fixed(static_cast<double>(kPageH) / kViewH));
  pixman_image_set_transform(src, &t);
  int nParams = 0;
  pixman_fixed_t* params = pixman_filter_create_separable_convolution(
      &nParams, pixman_double_to_fixed(static_cast<double>(kPageW) / kViewW),
      pixman_double_to_fixed(static_cast<double>(kPageH) / kViewH), PIXMAN_KERNEL_BOX, PIXMAN_KERNEL_BOX,
      PIXMAN_KERNEL_BOX, PIXMAN_KERNEL_BOX, 1, 1);
  pixman_image_set_filter(src, PIXMAN_FILTER_SEPARABLE_CONVOLUTION, params, nParams);
  for (auto _ : state) {
    pixman_image_composite32(PIXMAN_OP_SRC, src, nullptr, dst, 0, 0, 0, 0, 0, 0, kViewW, kViewH);
    benchmark::DoNotOptimize(p.out.data());
  }
  free(params);
  pixman_image_unref(src);
  pixman_image_unref(dst);
}
BENCHMARK(BM_PixmanPageScaled32Bit)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
