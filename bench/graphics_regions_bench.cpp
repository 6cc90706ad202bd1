// Region set operations against pixman's regions, and span filling against a plain memset, in one run.
#include <benchmark/benchmark.h>
#include <pixman.h>

#include <cstring>
#include <random>
#include <vector>

#include "toolkit/base/memory.h"
#include "toolkit/graphics/graphics_hooks.h"
#include "toolkit/graphics/regions.h"

namespace {

constexpr int kRects = 150;       // rectangles per operand
constexpr int kArea = 800;        // operands lie in kArea x kArea
// Positions are drawn from 0 to kArea - kMaxSide, both ends included, so the furthest rectangle
// ends at 740 + 60 = 800, still inside the area.
constexpr int kMaxSide = 60;
constexpr int kFillSize = 1024;   // span fill: a kFillSize x kFillSize 32-bit buffer

// The same two shapes in both libraries' forms: a and pa cover the same pixels, as do b and pb, so
// each pair of benchmarks does the same set operation.
struct Operands {
  RgnHandle a, b;
  pixman_region32_t pa, pb;
};

// Builds the operands on the first call and hands out the same ones afterwards. That first call
// also starts the toolkit's graphics, so it has to come before a benchmark makes a region or a
// port. Nothing frees the four regions: they serve until the process ends.
Operands& GetOperands() {
  static Operands ops = [] {
    const Rect screen{0, 0, 1000, 1000};
    KivoInitGraphics(&screen);
    Operands o;
    o.a = NewRgn();
    o.b = NewRgn();
    pixman_region32_init(&o.pa);
    pixman_region32_init(&o.pb);
    // The fixed seed repeats the same rectangles from run to run with a given standard library, so
    // timings can be compared.
    std::mt19937 rng(1234);
    std::uniform_int_distribution<int> pos(0, kArea - kMaxSide), side(10, kMaxSide);
    RgnHandle piece = NewRgn();
    for (int k = 0; k < 2; ++k) {
      RgnHandle target = k ? o.b : o.a;
      pixman_region32_t* ptarget = k ? &o.pb : &o.pa;
      for (int i = 0; i < kRects; ++i) {
        const int l = pos(rng), t = pos(rng), w = side(rng), h = side(rng);
        // SetRectRgn takes edges where pixman's call below takes a size: l = 700 and w = 50 give a
        // right edge of 750 here and a width of 50 there.
        SetRectRgn(piece, l, t, l + w, t + h);
        UnionRgn(target, piece, target);
        pixman_region32_union_rect(ptarget, ptarget, l, t, w, h);
      }
    }
    DisposeRgn(piece);
    return o;
  }();
  return ops;
}

// Times one region operation on the shared operands. The destination is made before the loop and
// reused by every turn, so making and disposing it is not timed.
void KivoOp(benchmark::State& state, void (*op)(RgnHandle, RgnHandle, RgnHandle)) {
  Operands& o = GetOperands();
  RgnHandle d = NewRgn();
  for (auto _ : state) {
    op(o.a, o.b, d);
    benchmark::DoNotOptimize(**d);
  }
  // Region sizes are in bytes here, while PixmanOp reports a number of rectangles, so the two
  // counters can't be set side by side.
  state.counters["operand_bytes"] = (*o.a)->rgnSize;
  state.counters["result_bytes"] = (*d)->rgnSize;
  DisposeRgn(d);
}

void PixmanOp(benchmark::State& state,
              pixman_bool_t (*op)(pixman_region32_t*, const pixman_region32_t*, const pixman_region32_t*)) {
  Operands& o = GetOperands();
  pixman_region32_t d;
  pixman_region32_init(&d);
  for (auto _ : state) {
    op(&d, &o.pa, &o.pb);
    benchmark::DoNotOptimize(d);
  }
  state.counters["result_rects"] = pixman_region32_n_rects(&d);
  pixman_region32_fini(&d);
}

void BM_KivoUnion(benchmark::State& s) { KivoOp(s, UnionRgn); }
void BM_PixmanUnion(benchmark::State& s) { PixmanOp(s, pixman_region32_union); }
void BM_KivoSect(benchmark::State& s) { KivoOp(s, SectRgn); }
void BM_PixmanSect(benchmark::State& s) { PixmanOp(s, pixman_region32_intersect); }
void BM_KivoDiff(benchmark::State& s) { KivoOp(s, DiffRgn); }
void BM_PixmanDiff(benchmark::State& s) { PixmanOp(s, pixman_region32_subtract); }
// pixman has no exclusive or: it is taken as (a - b) + (b - a).
pixman_bool_t PixmanXor(pixman_region32_t* d, const pixman_region32_t* a, const pixman_region32_t* b) {
  // Kept between calls so that setting up and freeing the two intermediate regions is not charged
  // to each exclusive or.
  static pixman_region32_t ab, ba;
  // The comma expression runs both inits once, on the first call; its value only gives the static
  // something to hold.
  static const bool ready = (pixman_region32_init(&ab), pixman_region32_init(&ba), true);
  (void)ready;
  pixman_region32_subtract(&ab, a, b);
  pixman_region32_subtract(&ba, b, a);
  // The two differences never overlap, so their union is the exclusive or: spans 0-10 and 5-15
  // leave 0-5 and 10-15.
  return pixman_region32_union(d, &ab, &ba);
}
void BM_KivoXor(benchmark::State& s) { KivoOp(s, XorRgn); }
void BM_PixmanXor(benchmark::State& s) { PixmanOp(s, PixmanXor); }
BENCHMARK(BM_KivoUnion);
BENCHMARK(BM_PixmanUnion);
BENCHMARK(BM_KivoSect);
BENCHMARK(BM_PixmanSect);
BENCHMARK(BM_KivoDiff);
BENCHMARK(BM_PixmanDiff);
BENCHMARK(BM_KivoXor);
BENCHMARK(BM_PixmanXor);

std::vector<uint32_t>& FillBuffer() {
  // Filling the vector writes to all of its 4 MiB before timing starts, and both fill benchmarks
  // then work on the same memory.
  static std::vector<uint32_t> buffer(kFillSize * kFillSize, 0xFFFFFFFFu);
  return buffer;
}

void BM_SpanFillUniform(benchmark::State& state) {
  auto& buffer = FillBuffer();
  KivoSpanPaint paint{};
  paint.mode = patCopy;
  // All 64 pattern bits are set, so patCopy lays down the fore colour alone and no back colour
  // shows.
  std::memset(paint.pattern.pat, 0xFF, 8);
  paint.fore = 0x336699;
  paint.foreAlpha = 255;
  for (auto _ : state) {
    KivoSpanFill32(buffer.data(), kFillSize * 4, 0, 0, kFillSize, kFillSize, paint);
    benchmark::DoNotOptimize(buffer.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * kFillSize * kFillSize * 4);
}

void BM_MemsetFill(benchmark::State& state) {
  auto& buffer = FillBuffer();
  for (auto _ : state) {
    // memset repeats a single byte, so the words become 0x33333333 rather than the span fill's
    // colour; the number of bytes written is the same.
    std::memset(buffer.data(), 0x33, buffer.size() * 4);
    benchmark::DoNotOptimize(buffer.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * kFillSize * kFillSize * 4);
}

// The whole path: a port, its clip walked band by band, the span hook.
void BM_ClippedFillThroughPort(benchmark::State& state) {
  // Called for its side effect: the graphics must be started before OpenPort, even when this
  // benchmark runs alone.
  GetOperands();
  auto* port = reinterpret_cast<KivoPort*>(KivoNewBlockClear(sizeof(KivoPort), FourCC("bnch")));
  OpenPort(port);
  port->quickDrawMode = 1;
  port->depth = 32;
  const Rect r{0, 0, kFillSize, kFillSize};
  port->portRect = r;
  port->portBits.bounds = r;
  RectRgn(port->visRgn, &r);
  KivoSetPortBufferSize(port, kFillSize, kFillSize, 0, 0, true);
  // Argument 0 leaves the clip as OpenPort made it; 1 clips to operand a, whose many rectangles
  // break the fill into spans.
  if (state.range(0)) SetClip(GetOperands().a);
  KivoInvalidateClip();
  for (auto _ : state) {
    KivoRasterFillRect(0, 0, kFillSize, kFillSize);
    benchmark::ClobberMemory();
  }
  // Counts the whole buffer for both arguments, so with the clip the rate includes pixels that are
  // not painted.
  state.SetBytesProcessed(state.iterations() * kFillSize * kFillSize * 4);
  // The port's record lies inside the block, so it is closed before the block goes.
  ClosePort(port);
  KivoDisposeBlock(port);
}

BENCHMARK(BM_SpanFillUniform);
BENCHMARK(BM_MemsetFill);
BENCHMARK(BM_ClippedFillThroughPort)->Arg(0)->Arg(1);

}  // namespace

BENCHMARK_MAIN();
