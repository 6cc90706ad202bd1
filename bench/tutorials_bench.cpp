// Tutorial player hot paths: a recorded frame rebuilt from its packed
// 16-bit data, a packed block unpacked, and a project whose packed block
// holds many steps loaded, each with its simplest alternative measured in
// the same run.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "toolkit/base/memory.h"
#include "toolkit/graphics/graphics_hooks.h"
#include "toolkit/graphics/offscreen_pixels.h"
#include "tools/lzh_encoder.h"
#include "tools/project_writer.h"
#include "tutorials/lzh_decoder.h"
#include "tutorials/player.h"

namespace {

constexpr int16_t kWidth = 800;
constexpr int16_t kHeight = 600;

// A screen-like frame: flat areas, text-like noise in some rows.
std::vector<uint16_t> ScreenFrame() {
  std::vector<uint16_t> p(static_cast<size_t>(kWidth) * kHeight);
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) {
      uint16_t v = y < 40 ? project_writer::Pixel16(200, 200, 220) : project_writer::Pixel16(255, 255, 255);
      if (y % 20 < 10 && x % 7 < 2 && x > 100 && x < 700) v = 0;
      p[static_cast<size_t>(y) * kWidth + x] = v;
    }
  return p;
}

void InitGraphics() {
  static bool done = false;
  if (done) return;
  done = true;
  KivoResetGraphicsHooks();
  const Rect screen{0, 0, 600, 800};
  KivoInitGraphics(&screen);
}

void BM_ImageEtape(benchmark::State& state) {
  InitGraphics();
  VueTexte projet{};
  projet.largeur = kWidth;
  projet.hauteur = kHeight;
  const int16_t i = InsereLigneVueTexte(&projet, 0);
  const std::vector<uint8_t> packed = project_writer::PackFrame(ScreenFrame());
  LigneVueTexte* l = LigneVueTexteIndex(&projet, i);
  l->image = NewHandle(static_cast<int32_t>(packed.size()), FourCC("bnch"));
  std::memcpy(*l->image, packed.data(), packed.size());
  for (auto _ : state) {
    projet.indexImageCache = -1;  // rebuilt every time, not taken from the cache
    KivoOffscreen* f = ImageEtape(&projet, 0);
    benchmark::DoNotOptimize(f);
    KivoDisposeOffscreen(f);
  }
  ArreteLecteur(&projet);
  VideVueTexte(&projet);
  state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
}
BENCHMARK(BM_ImageEtape)->Unit(benchmark::kMillisecond);

// Baseline: unpacking and converting every pixel on its own into a plain
// buffer, without the run shortcut or an off-screen.
void BM_PlainConversion(benchmark::State& state) {
  const std::vector<uint8_t> packed = project_writer::PackFrame(ScreenFrame());
  Handle h = NewHandle(static_cast<int32_t>(packed.size()), FourCC("bnch"));
  std::memcpy(*h, packed.data(), packed.size());
  std::vector<uint16_t> pixels(static_cast<size_t>(kWidth) * kHeight);
  std::vector<uint32_t> out(pixels.size());
  for (auto _ : state) {
    DecompacteImageEtape(h, true, static_cast<int32_t>(pixels.size()), pixels.data());
    for (size_t k = 0; k < pixels.size(); ++k) {
      const uint16_t p = pixels[k];
      out[k] = 0xFF000000u | ((((p >> 10) & 31u) << 3) << 16) | ((((p >> 5) & 31u) << 3) << 8) | ((p & 31u) << 3);
    }
    benchmark::DoNotOptimize(out.data());
  }
  DisposeHandle(h);
  state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
}
BENCHMARK(BM_PlainConversion)->Unit(benchmark::kMillisecond);

std::vector<uint8_t> FrameBytes() { return project_writer::RawFrame(ScreenFrame()); }

void BM_DecompresseBloc(benchmark::State& state) {
  const std::vector<uint8_t> block = lzh::PackedBlock(FrameBytes());
  for (auto _ : state) {
    Handle h = DecompresseBloc(block.data(), static_cast<int32_t>(block.size()));
    benchmark::DoNotOptimize(h);
    DisposeHandle(h);
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(FrameBytes().size()));
}
BENCHMARK(BM_DecompresseBloc)->Unit(benchmark::kMillisecond);

// Baseline: the same bytes stored, copied as they are.
void BM_StoredBlockCopy(benchmark::State& state) {
  const std::vector<uint8_t> block = lzh::PackedBlock(FrameBytes(), true);
  for (auto _ : state) {
    Handle h = DecompresseBloc(block.data(), static_cast<int32_t>(block.size()));
    benchmark::DoNotOptimize(h);
    DisposeHandle(h);
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(FrameBytes().size()));
}
BENCHMARK(BM_StoredBlockCopy)->Unit(benchmark::kMillisecond);

// A project of one packed block of empty steps, 16 bytes each: at the
// most steps a project holds (32767), and eight times as many, of which
// the first 32767 are kept.
project_writer::Bytes StepsBlock(int32_t steps) {
  project_writer::Chunks inner;
  for (int32_t i = 0; i < steps; ++i) inner.Open(project_writer::Tag("begf")).Open(project_writer::Tag("endf"));
  return inner.bytes();
}

void BM_ChargeProjetBlocEtapes(benchmark::State& state) {
  InitGraphics();
  const auto steps = static_cast<int32_t>(state.range(0));
  project_writer::Chunks inner;
  inner.Raw(StepsBlock(steps));
  project_writer::Chunks file;
  file.Header(640, 480, 2).Packed(inner).End();
  const project_writer::Bytes bytes = file.bytes();
  for (auto _ : state) {
    VueTexte projet{};
    ChargeProjetFlux(&projet, fmemopen(const_cast<uint8_t*>(bytes.data()), bytes.size(), "rb"));
    benchmark::DoNotOptimize(NbLignesVueTexte(&projet));
    VideProjetLecteur(&projet);
  }
  state.SetItemsProcessed(state.iterations() * steps);
}
BENCHMARK(BM_ChargeProjetBlocEtapes)->Arg(32767)->Arg(262144)->Unit(benchmark::kMillisecond);

// Baseline: the same block unpacked alone, its steps not read.
void BM_DecompresseBlocEtapes(benchmark::State& state) {
  const auto steps = static_cast<int32_t>(state.range(0));
  const std::vector<uint8_t> block = lzh::PackedBlock(StepsBlock(steps));
  for (auto _ : state) {
    Handle h = DecompresseBloc(block.data(), static_cast<int32_t>(block.size()));
    benchmark::DoNotOptimize(h);
    DisposeHandle(h);
  }
  state.SetItemsProcessed(state.iterations() * steps);
}
BENCHMARK(BM_DecompresseBlocEtapes)->Arg(32767)->Arg(262144)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
