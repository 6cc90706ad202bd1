// Benchmark of erasing a window-sized rect in a theme brush through the brush cache, against building the brush's pattern for every erase.
#include <benchmark/benchmark.h>

#include "toolkit/graphics/colour.h"
#include "toolkit/graphics/graphics_hooks.h"
#include "toolkit/graphics/offscreens.h"
#include "toolkit/graphics/quickdraw.h"
#include "toolkit/themes/appearance.h"
#include "toolkit/themes/themes.h"

namespace {

constexpr int16_t kWidth = 640, kHeight = 480;

struct Scene {
  KivoOffscreen* port = nullptr;
  Scene() {
    const Rect screen{0, 0, 768, 1024};
    KivoInitGraphics(&screen);
    KivoInstallThemeHooks();
    KivoTheme* theme = KivoNewPropertyList();
    const RGBColor grey{0xE000, 0xE000, 0xE000};
    KivoSetProperty(theme, kThemeBrushColourType, kThemeBrushDialogActive, sizeof grey, &grey);
    KivoSetProperty(theme, kThemeBrushColourType, 200, sizeof grey, &grey);
    KivoSetCurrentTheme(theme, "Bench");
    port = KivoNewOffscreen(kWidth, kHeight, 32, 1);
    SetPort(port);
  }
};

Scene& TheScene() {
  static Scene scene;
  return scene;
}

void Erase(benchmark::State& state, uint16_t brush) {
  Scene& scene = TheScene();
  SetPort(scene.port);
  const Rect r{0, 0, kHeight, kWidth};
  for (auto _ : state) {
    SetThemeBackground(brush, 32, true);
    EraseRect(&r);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
}

// Brush 1 lives in the cache: its pattern is built once.
void BM_EraseCachedBrush(benchmark::State& state) { Erase(state, kThemeBrushDialogActive); }
// Brush 200 has no cache slot: its pattern is built for every erase.
void BM_EraseUncachedBrush(benchmark::State& state) { Erase(state, 200); }
// Baseline: the same erase in a plain back colour.
void BM_ErasePlainColour(benchmark::State& state) {
  Scene& scene = TheScene();
  SetPort(scene.port);
  const Rect r{0, 0, kHeight, kWidth};
  const RGBColor grey{0xE000, 0xE000, 0xE000};
  for (auto _ : state) {
    BackPat(&qd.white);
    RGBBackColor(&grey);
    EraseRect(&r);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
}

BENCHMARK(BM_EraseCachedBrush);
BENCHMARK(BM_EraseUncachedBrush);
BENCHMARK(BM_ErasePlainColour);

}  // namespace

BENCHMARK_MAIN();
