// Redrawing the page window after a scroll of 16 page pixels (pixels moved, the uncovered band drawn), against redrawing the whole view, at zoom 1 and 3; and drawing an erase area's even veil over the view against the stipple pattern it replaced.
#include <benchmark/benchmark.h>

#include <cstring>

#include "app/page_window.h"
#include "app/page_window_state.h"
#include "bench/support/recognition_start.h"
#include "documents/command_area_list.h"
#include "documents/document.h"
#include "services/app_strings.h"
#include "toolkit/graphics/colour.h"
#include "toolkit/graphics/offscreen_pixels.h"
#include "toolkit/graphics/offscreens.h"
#include "toolkit/text/fonts.h"
#include "toolkit/text/text.h"
#include "toolkit/themes/themes.h"
#include "toolkit/ui/controls.h"
#include "toolkit/ui/dialogs.h"
#include "toolkit/ui/window_accessors.h"
#include "toolkit/ui/windows.h"

namespace {

// A 300 dpi page: white with dark staff-like bands every 40 rows.
constexpr int16_t kLargeurPage = 2480, kHauteurPage = 3508;

struct Scene {
  KivoOffscreen* page = nullptr;
  bool ok = false;
  Scene() {
    StartRecognitionBench();
    KivoSetFontsFolder(ZINT_APP_DIR "/Fonts");
    KivoInstallTextHooks();
    KivoInstallThemeHooks();
    KivoInitWindows();
    InitDialogs(nullptr);
    if (OuvreFichierRessources(ZINT_APP_DIR "/zint.rsr") < 0) return;
    CreeFenetrePage();
    if (!FenetrePageOuverte()) return;
    page = KivoNewOffscreen(kLargeurPage, kHauteurPage, 8, 1);
    if (!page) return;
    SetPort(page);
    const Rect tout{0, 0, kHauteurPage, kLargeurPage};
    EraseRect(&tout);
    for (int16_t y = 100; y < kHauteurPage; y += 40) {
      const Rect ligne{y, 60, static_cast<int16_t>(y + 3), static_cast<int16_t>(kLargeurPage - 60)};
      PaintRect(&ligne);
    }
    DefinitOffscreenPage(page);
    ok = true;
  }
};

Scene& TheScene() {
  static Scene scene;
  return scene;
}

void Prepare(benchmark::State& state) {
  if (!TheScene().ok) {
    state.SkipWithError("the page window can't be made (zint.rsr)");
    return;
  }
  ZoomUnitePage();
  ZoomPage(1.0f - static_cast<float>(state.range(0)));
  SetControl32BitValue(gPageFenetre.ascV, 400);
  gPageFenetre.dernierV = 400;
}

// One arrow step down, then one back up: each moves the view's pixels and
// draws the band uncovered.
void BM_PageScroll16(benchmark::State& state) {
  Prepare(state);
  int16_t partie = kControlDownButtonPart;
  for (auto _ : state) {
    ActionAscenseurPage(gPageFenetre.ascV, partie);
    partie = partie == kControlDownButtonPart ? kControlUpButtonPart : kControlDownButtonPart;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PageScroll16)->Arg(1)->Arg(3)->Unit(benchmark::kMicrosecond);

// Baseline: the whole view drawn again.
void BM_PageRedrawWhole(benchmark::State& state) {
  Prepare(state);
  for (auto _ : state) RedessineFenetrePage();
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PageRedrawWhole)->Arg(1)->Arg(3)->Unit(benchmark::kMicrosecond);

// An erase area over most of the view, the current page's.
void PrepareArea(benchmark::State& state) {
  Prepare(state);
  if (ListePages.NbPages == 0) {
    AjouteEntreePage();
    ListePages.PageCourante = 0;
    const int16_t n = AjouteAireCommande(0);
    if (AireCommande* aire = AireDeLaPage(0, n)) {
      aire->Zone = Rect{100, 100, 1500, 1100};
      aire->Genre = kAireEfface;
    }
  }
  SetPortFenetrePage();
}

// The erase area drawn over the view: the white veil blended over the music.
void BM_EraseAreaVeil(benchmark::State& state) {
  PrepareArea(state);
  for (auto _ : state) DessineAiresCommande();
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_EraseAreaVeil)->Arg(1)->Unit(benchmark::kMicrosecond);

// Baseline: the same rect painted with the stipple pattern it had, and framed.
void BM_EraseAreaPattern(benchmark::State& state) {
  PrepareArea(state);
  static constexpr Pattern kTrame = {{0x77, 0xDD, 0x77, 0xDD, 0x77, 0xDD, 0x77, 0xDD}};
  Rect r = AireDeLaPage(0, 0)->Zone;
  RectPageVersFenetre(&r);
  for (auto _ : state) {
    PenPat(&kTrame);
    PenMode(patOr);
    ForeColor(whiteColor);
    BackColor(whiteColor);
    PaintRect(&r);
    PenNormal();
    ForeColor(blueColor);
    FrameRect(&r);
    ForeColor(blackColor);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_EraseAreaPattern)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
