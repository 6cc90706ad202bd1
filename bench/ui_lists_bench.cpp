// Benchmark of scrolling a 1,000-row list by one row (pixels moved, one new row drawn), against redrawing every visible cell.
#include <benchmark/benchmark.h>

#include <string>

#include "toolkit/graphics/graphics_hooks.h"
#include "toolkit/text/fonts.h"
#include "toolkit/text/text.h"
#include "toolkit/themes/appearance.h"
#include "toolkit/themes/themes.h"
#include "toolkit/ui/lists.h"
#include "toolkit/ui/windows.h"

namespace {

constexpr int16_t kRows = 1000;
constexpr int16_t kCellHeight = 18;
// A view 300 x 360: 20 rows show at a time.
const Rect kView{10, 10, 370, 310};

struct Scene {
  WindowPtr window = nullptr;
  ListHandle list = nullptr;
  Scene() {
    const Rect screen{0, 0, 768, 1024};
    KivoInitGraphics(&screen);
    KivoSetFontsFolder(ZINT_APP_DIR "/Fonts");
    KivoInstallTextHooks();
    KivoInstallThemeHooks();
    KivoInitWindows();
    const Rect bounds{100, 100, 500, 440};
    window = KivoNewWindowRecord(nullptr, &bounds, "List", true, 8, kInFrontOfAll, true, 0, 8);
    SetPort(&window->port);
    const Rect data{0, 0, kRows, 1};
    const ListDefSpec spec = KivoMakeListDefSpec(KivoTextListDefProc);
    LNew(&kView, &data, Point{kCellHeight, 0}, &spec, window, false, false, false, true, &list);
    for (int16_t r = 0; r < kRows; ++r) {
      const std::string text = "Page " + std::to_string(r + 1) + " of the score";
      LSetCell(text.data(), static_cast<int16_t>(text.size()), Cell{r, 0}, list);
    }
    LSetSelect(true, Cell{3, 0}, list);
    LSetDrawingMode(true, list);
    KivoLRefresh(list);
  }
};

Scene& TheScene() {
  static Scene scene;
  return scene;
}

// One row down, then one row back up: each step moves the view's pixels and
// draws the one row uncovered.
void BM_ListScrollOneRow(benchmark::State& state) {
  Scene& s = TheScene();
  int16_t direction = 1;
  for (auto _ : state) {
    LScroll(0, direction, s.list);
    direction = static_cast<int16_t>(-direction);
    benchmark::DoNotOptimize((*s.list)->visible);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ListScrollOneRow);

// Baseline: every visible cell drawn again.
void BM_ListRedrawEveryVisibleCell(benchmark::State& state) {
  Scene& s = TheScene();
  for (auto _ : state) {
    KivoLRefresh(s.list);
    benchmark::DoNotOptimize((*s.list)->visible);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ListRedrawEveryVisibleCell);

}  // namespace

BENCHMARK_MAIN();
