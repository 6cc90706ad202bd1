// Benchmark of marking a window port's changed rects into its five merged pending slots, against growing one bounding rect.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>

#include "toolkit/graphics/graphics_hooks.h"
#include "toolkit/graphics/quickdraw.h"
#include "toolkit/ui/windows.h"

namespace {

// Many small changes scattered over a 640 x 480 content, as text drawing and
// small fills report them.
struct Changes {
  Rect rects[512];
  Changes() {
    uint32_t seed = 12345;
    for (Rect& r : rects) {
      seed = seed * 1103515245u + 12345u;
      const auto h = static_cast<int16_t>((seed >> 8) % 620);
      const auto v = static_cast<int16_t>((seed >> 20) % 460);
      r = Rect{v, h, static_cast<int16_t>(v + 12), static_cast<int16_t>(h + 20)};
    }
  }
};

struct Scene {
  KivoPort port{};
  Scene() {
    const Rect screen{0, 0, 768, 1024};
    KivoInitGraphics(&screen);
    OpenPort(&port);
    port.portRect = Rect{0, 0, 480, 640};
  }
};

void BM_FiveSlotMerge(benchmark::State& state) {
  static Scene scene;
  static Changes changes;
  for (auto _ : state) {
    std::memset(scene.port.pendingRects, 0, sizeof scene.port.pendingRects);
    for (const Rect& r : changes.rects)
      KivoInvalWindowRect(&scene.port, r.left, r.top, static_cast<int16_t>(r.right - 1),
                          static_cast<int16_t>(r.bottom - 1));
    benchmark::DoNotOptimize(scene.port.pendingRects);
  }
  state.SetItemsProcessed(state.iterations() * 512);
}
BENCHMARK(BM_FiveSlotMerge);

// Baseline: one rect that grows to hold every change.
void BM_SingleBoundingRect(benchmark::State& state) {
  static Changes changes;
  for (auto _ : state) {
    Rect all{0, 0, 0, 0};
    for (const Rect& r : changes.rects) {
      if (all.right <= all.left) {
        all = r;
        continue;
      }
      all = Rect{std::min(all.top, r.top), std::min(all.left, r.left), std::max(all.bottom, r.bottom),
                 std::max(all.right, r.right)};
    }
    benchmark::DoNotOptimize(all);
  }
  state.SetItemsProcessed(state.iterations() * 512);
}
BENCHMARK(BM_SingleBoundingRect);

}  // namespace

BENCHMARK_MAIN();
