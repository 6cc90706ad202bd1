// CopyBits in copy mode (32 to 32, 8 to 32, scaled, a frame wider than a copy) against memcpy per row and pixman's composite of the same rectangle, in one run.
#include <benchmark/benchmark.h>
#include <pixman.h>

#include <cstring>
#include <vector>

#include "toolkit/base/memory.h"
#include "toolkit/graphics/colour.h"
#include "toolkit/graphics/copybits.h"
#include "toolkit/graphics/offscreens.h"

namespace {

constexpr int kSide = 512;  // the copied rectangle is kSide x kSide pixels

struct Fixture {
  KivoOffscreen* port = nullptr;
  std::vector<uint32_t> src32;
  std::vector<uint32_t> big32;  // twice the side, for the scaled copy
  std::vector<uint8_t> src8;
  PixMap pm32{}, pmBig{}, pm8{};
  std::vector<uint32_t> dst;  // plain buffer for memcpy and pixman
};

PixMap Describe(void* base, int32_t rowBytes, int16_t side, int16_t depth, Handle table) {
  PixMap pm{};
  pm.bits.baseAddr = reinterpret_cast<Ptr>(base);
  pm.bits.rowBytes = static_cast<uint16_t>(0x8000 | rowBytes);
  pm.bits.backingScale = 1;
  pm.bits.bounds = Rect{0, 0, side, side};
  pm.pixelSize = depth;
  pm.pmTable = table;
  return pm;
}

Fixture& Get() {
  static Fixture f = [] {
    const Rect screen{0, 0, 1000, 1000};
    KivoInitGraphics(&screen);
    Fixture x;
    x.port = KivoNewOffscreen(kSide, kSide, 32, 1);
    SetPort(x.port);
    x.src32.resize(kSide * kSide);
    x.big32.resize(4 * kSide * kSide);
    x.src8.resize(kSide * kSide);
    x.dst.resize(kSide * kSide);
    for (int i = 0; i < kSide * kSide; ++i) {
      x.src32[i] = 0xFF000000u | static_cast<uint32_t>(i * 2654435761u >> 8);
      x.src8[i] = static_cast<uint8_t>(i * 7);
    }
    for (size_t i = 0; i < x.big32.size(); ++i) x.big32[i] = 0xFF000000u | static_cast<uint32_t>(i * 40503u);
    x.pm32 = Describe(x.src32.data(), kSide * 4, kSide, 32, nullptr);
    x.pmBig = Describe(x.big32.data(), 2 * kSide * 4, 2 * kSide, 32, nullptr);
    x.pm8 = Describe(x.src8.data(), kSide, kSide, 8, reinterpret_cast<Handle>(KivoGetColorTable(0)));
    return x;
  }();
  return f;
}

void BM_MemcpyRows(benchmark::State& state) {
  Fixture& f = Get();
  for (auto _ : state) {
    for (int y = 0; y < kSide; ++y) std::memcpy(&f.dst[y * kSide], &f.src32[y * kSide], kSide * 4);
    benchmark::DoNotOptimize(f.dst.data());
  }
  state.SetBytesProcessed(state.iterations() * kSide * kSide * 4);
}
BENCHMARK(BM_MemcpyRows);

// Baseline of the 8-bit source: a plain lookup of each index in a 256-entry
// table of 32-bit pixels, written straight into the destination rows.
void BM_LookupRows8To32(benchmark::State& state) {
  Fixture& f = Get();
  uint32_t lut[256];
  for (uint32_t i = 0; i < 256; ++i) lut[i] = 0xFF000000u | i * 0x010101u;
  for (auto _ : state) {
    for (int y = 0; y < kSide; ++y) {
      const uint8_t* s = &f.src8[y * kSide];
      uint32_t* d = &f.dst[y * kSide];
      for (int x = 0; x < kSide; ++x) d[x] = lut[s[x]];
    }
    benchmark::DoNotOptimize(f.dst.data());
  }
  state.SetBytesProcessed(state.iterations() * kSide * kSide * 4);
}
BENCHMARK(BM_LookupRows8To32);

void BM_PixmanCompositeSrc(benchmark::State& state) {
  Fixture& f = Get();
  pixman_image_t* s = pixman_image_create_bits(PIXMAN_a8r8g8b8, kSide, kSide, f.src32.data(), kSide * 4);
  pixman_image_t* d = pixman_image_create_bits(PIXMAN_a8r8g8b8, kSide, kSide, f.dst.data(), kSide * 4);
  for (auto _ : state) {
    pixman_image_composite32(PIXMAN_OP_SRC, s, nullptr, d, 0, 0, 0, 0, 0, 0, kSide, kSide);
    benchmark::DoNotOptimize(f.dst.data());
  }
  pixman_image_unref(s);
  pixman_image_unref(d);
  state.SetBytesProcessed(state.iterations() * kSide * kSide * 4);
}
BENCHMARK(BM_PixmanCompositeSrc);

void BM_PixmanScaledHalf(benchmark::State& state) {
  Fixture& f = Get();
  pixman_image_t* s = pixman_image_create_bits(PIXMAN_a8r8g8b8, 2 * kSide, 2 * kSide, f.big32.data(), 2 * kSide * 4);
  pixman_image_t* d = pixman_image_create_bits(PIXMAN_a8r8g8b8, kSide, kSide, f.dst.data(), kSide * 4);
  pixman_transform_t t;
  pixman_transform_init_scale(&t, pixman_double_to_fixed(2.0), pixman_double_to_fixed(2.0));
  pixman_image_set_transform(s, &t);
  pixman_image_set_filter(s, PIXMAN_FILTER_BILINEAR, nullptr, 0);
  for (auto _ : state) {
    pixman_image_composite32(PIXMAN_OP_SRC, s, nullptr, d, 0, 0, 0, 0, 0, 0, kSide, kSide);
    benchmark::DoNotOptimize(f.dst.data());
  }
  pixman_image_unref(s);
  pixman_image_unref(d);
}
BENCHMARK(BM_PixmanScaledHalf);

void BM_CopyBits32To32(benchmark::State& state) {
  Fixture& f = Get();
  const Rect r{0, 0, kSide, kSide};
  for (auto _ : state) CopyBits(&f.pm32.bits, nullptr, &r, &r, srcCopy, nullptr);
  state.SetBytesProcessed(state.iterations() * kSide * kSide * 4);
}
BENCHMARK(BM_CopyBits32To32);

void BM_CopyBits8To32(benchmark::State& state) {
  Fixture& f = Get();
  const Rect r{0, 0, kSide, kSide};
  for (auto _ : state) CopyBits(&f.pm8.bits, nullptr, &r, &r, srcCopy, nullptr);
  state.SetBytesProcessed(state.iterations() * kSide * kSide * 4);
}
BENCHMARK(BM_CopyBits8To32);

// The same image drawn at half size again and again: cache hits after the first.
void BM_CopyBitsScaledHalf(benchmark::State& state) {
  Fixture& f = Get();
  const Rect s{0, 0, 2 * kSide, 2 * kSide}, d{0, 0, kSide, kSide};
  for (auto _ : state) CopyBits(&f.pmBig.bits, nullptr, &s, &d, srcCopy, nullptr);
}
BENCHMARK(BM_CopyBitsScaledHalf);

// A fresh resampling every time (the cache flushed first).
void BM_CopyBitsScaledHalfUncached(benchmark::State& state) {
  Fixture& f = Get();
  const Rect s{0, 0, 2 * kSide, 2 * kSide}, d{0, 0, kSide, kSide};
  for (auto _ : state) {
    KivoFlushResampleCache();
    CopyBits(&f.pmBig.bits, nullptr, &s, &d, srcCopy, nullptr);
  }
}
BENCHMARK(BM_CopyBitsScaledHalfUncached);

// The source stretched 4 times over a rect of which the port shows a
// quarter (the rest past its left and top): only the shown part is resampled.
void BM_CopyBitsStretchedPastThePort(benchmark::State& state) {
  Fixture& f = Get();
  const Rect s{0, 0, kSide, kSide}, d{-kSide, -kSide, kSide, kSide};
  for (auto _ : state) {
    KivoFlushResampleCache();
    CopyBits(&f.pm32.bits, nullptr, &s, &d, srcCopy, nullptr);
  }
}
BENCHMARK(BM_CopyBitsStretchedPastThePort);

// The same stretch with a mask (the source's own grey as its weights) into
// an 8-bit page image: source and mask are resampled together only where
// the port shows them, then written back as colour indices.
void BM_CopyBitsMaskedStretchedPastThePort(benchmark::State& state) {
  Fixture& f = Get();
  static KivoOffscreen* page = KivoNewOffscreen(kSide, kSide, 8, 1);
  KivoPort* saved = nullptr;
  GetPort(&saved);
  SetPort(page);
  const Rect s{0, 0, kSide, kSide}, d{-kSide, -kSide, kSide, kSide};
  for (auto _ : state) {
    KivoFlushResampleCache();
    KivoCopyDeepMask(&f.pm32.bits, &f.pm32.bits, nullptr, &s, &s, &d, srcCopy, nullptr);
  }
  SetPort(saved);
}
BENCHMARK(BM_CopyBitsMaskedStretchedPastThePort);

// Baseline: the whole stretched rect resampled with its mask, as a masked
// copy that resamples before it clips does.
void BM_ResampleWithMaskWholeStretchedRect(benchmark::State& state) {
  Fixture& f = Get();
  const Rect s{0, 0, kSide, kSide};
  for (auto _ : state) {
    KivoFlushResampleCache();
    KivoView32 colours, mask;
    KivoResampleWithMask(&f.pm32.bits, &f.pm32.bits, &s, 2 * kSide, 2 * kSide, 1, &colours, &mask);
    benchmark::DoNotOptimize(colours.base);
    KivoFreeView32(&colours);
    KivoFreeView32(&mask);
  }
}
BENCHMARK(BM_ResampleWithMaskWholeStretchedRect);

// Baseline: the whole stretched rect resampled, as a copy that resamples
// before it clips does.
void BM_ResampleWholeStretchedRect(benchmark::State& state) {
  Fixture& f = Get();
  const Rect s{0, 0, kSide, kSide}, d{-kSide, -kSide, kSide, kSide};
  for (auto _ : state) {
    KivoFlushResampleCache();
    KivoView32 view;
    KivoPixMapTo32(&f.pm32.bits, &s, &d, &view, 1, true);
    benchmark::DoNotOptimize(view.base);
    KivoFreeView32(&view);
  }
}
BENCHMARK(BM_ResampleWholeStretchedRect);

// A frame wider than a copy may be, copied whole pixel for pixel (a tutorial
// frame into its cache): the source is cut with the destination and copied
// in place, against the squeeze of the whole source into the width left (a
// copy that cuts only its destination) and memcpy of the rows that are kept.
constexpr int16_t kWideWidth = kMaxCopyWidth + 900;
constexpr int16_t kWideRows = 64;

struct WideFrames {
  KivoOffscreen* source;
  KivoOffscreen* destination;
};

WideFrames& GetWide() {
  static WideFrames w = [] {
    Get();
    WideFrames x{KivoNewOffscreen(kWideWidth, kWideRows, 32, 1), KivoNewOffscreen(kWideWidth, kWideRows, 32, 1)};
    for (int32_t y = 0; y < kWideRows; ++y) {
      auto* row = reinterpret_cast<uint32_t*>(x.source->contentBase + static_cast<ptrdiff_t>(y) * x.source->rowStride);
      for (int32_t i = 0; i < kWideWidth; ++i) row[i] = 0xFF000000u | static_cast<uint32_t>((y * kWideWidth + i) * 40503u);
    }
    return x;
  }();
  return w;
}

void BM_CopyBitsWideFrameCutWithSource(benchmark::State& state) {
  WideFrames& w = GetWide();
  KivoPort* saved = nullptr;
  GetPort(&saved);
  SetPort(w.destination);
  const Rect r = w.source->portRect;
  for (auto _ : state) {
    KivoFlushResampleCache();
    CopyBits(&w.source->portBits, &w.destination->portBits, &r, &r, srcCopy, nullptr);
  }
  SetPort(saved);
}
BENCHMARK(BM_CopyBitsWideFrameCutWithSource);

void BM_ResampleWideFrameSqueezed(benchmark::State& state) {
  WideFrames& w = GetWide();
  const Rect r = w.source->portRect;
  const Rect cut{r.top, r.left, r.bottom, static_cast<int16_t>(r.left + kMaxCopyWidth)};
  for (auto _ : state) {
    KivoFlushResampleCache();
    KivoView32 view;
    KivoPixMapTo32(&w.source->portBits, &r, &cut, &view, 1, true);
    benchmark::DoNotOptimize(view.base);
    KivoFreeView32(&view);
  }
}
BENCHMARK(BM_ResampleWideFrameSqueezed);

void BM_MemcpyWideFrameRows(benchmark::State& state) {
  WideFrames& w = GetWide();
  for (auto _ : state) {
    for (int32_t y = 0; y < kWideRows; ++y)
      std::memcpy(w.destination->contentBase + static_cast<ptrdiff_t>(y) * w.destination->rowStride,
                  w.source->contentBase + static_cast<ptrdiff_t>(y) * w.source->rowStride, kMaxCopyWidth * 4);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_MemcpyWideFrameRows);

}  // namespace

BENCHMARK_MAIN();
