// Benchmarks of marking a window port's changed rects into its five merged pending slots, against growing one bounding rect, of redrawing a window from its pending rects against repainting it whole, and of drawing a hand-drawn theme button in a window, whole and in an update, against its bezel alone.
#include <benchmark/benchmark.h>
#include <cairo.h>

#include <algorithm>
#include <cstring>

#include "toolkit/graphics/cairo_bridge.h"
#include "toolkit/graphics/graphics_hooks.h"
#include "toolkit/graphics/quickdraw.h"
#include "toolkit/graphics/regions.h"
#include "toolkit/themes/appearance.h"
#include "toolkit/themes/theme_controls.h"
#include "toolkit/themes/themes.h"
#include "toolkit/ui/platform_hooks.h"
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

// Window redraw: a 640 x 480 document window whose port reports the same
// scattered changes; the native side paints from the port's buffer into a
// window-sized surface, as the GTK draw handler does.
struct Screen {
  cairo_surface_t* target = nullptr;
  cairo_t* cr = nullptr;
};
Screen gScreen;

cairo_surface_t* BufferOf(KivoPort* port) {
  void* c = port->bitmap.context;
  return c && c != reinterpret_cast<void*>(uintptr_t{1}) ? cairo_get_target(static_cast<cairo_t*>(c)) : nullptr;
}

bool PaintRect(KivoPort* port, const Rect* r, void*) {
  cairo_surface_t* buffer = BufferOf(port);
  if (!buffer || !gScreen.cr) return false;
  cairo_save(gScreen.cr);
  cairo_rectangle(gScreen.cr, r->left, r->top, r->right - r->left, r->bottom - r->top);
  cairo_clip(gScreen.cr);
  cairo_set_operator(gScreen.cr, CAIRO_OPERATOR_SOURCE);
  cairo_set_source_surface(gScreen.cr, buffer, 0, 0);
  cairo_paint(gScreen.cr);
  cairo_restore(gScreen.cr);
  return true;
}

int gNative = 0;
void CreateNative(KivoWindowRecord* w) { w->cocoaWindow = &gNative; }
const KivoWindowPlatform kPainter = {CreateNative, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                     nullptr,      nullptr, PaintRect, nullptr, nullptr, nullptr, nullptr};

struct WindowScene {
  WindowPtr window = nullptr;
  WindowScene() {
    const Rect screen{0, 0, 768, 1024};
    KivoInitGraphics(&screen);
    KivoInitWindows();
    KivoSetWindowPlatform(&kPainter);
    const Rect bounds{60, 60, 540, 700};
    window = KivoNewWindowRecord(nullptr, &bounds, "", true, 0, kInFrontOfAll, true, 0, 8);
    gScreen.target = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, window->port.bufferWidth,
                                                window->port.bufferHeight);
    gScreen.cr = cairo_create(gScreen.target);
  }
};

template <typename C>
void Mark(WindowPtr w, const C& changes) {
  for (const Rect& r : changes.rects)
    KivoInvalWindowRect(&w->port, r.left, r.top, static_cast<int16_t>(r.right - 1), static_cast<int16_t>(r.bottom - 1));
}

// A line of typed text: 24 glyph-sized changes along one row.
struct LineChanges {
  Rect rects[24];
  LineChanges() {
    for (int i = 0; i < 24; ++i) {
      const auto h = static_cast<int16_t>(40 + i * 9);
      rects[i] = Rect{200, h, 214, static_cast<int16_t>(h + 9)};
    }
  }
};

// The changes marked, then only the pending rects painted.
template <typename Scene>
void BM_RedrawPending(benchmark::State& state) {
  static WindowScene scene;
  static Scene changes;
  for (auto _ : state) {
    Mark(scene.window, changes);
    KivoFlushAllWindows();
  }
  state.SetItemsProcessed(state.iterations());
}

// Baseline: the same changes, then the whole window painted.
template <typename Scene>
void BM_RedrawWhole(benchmark::State& state) {
  static WindowScene scene;
  static Scene changes;
  KivoPort* port = &scene.window->port;
  const Rect all{0, 0, port->bufferHeight, port->bufferWidth};
  for (auto _ : state) {
    Mark(scene.window, changes);
    std::memset(port->pendingRects, 0, sizeof port->pendingRects);
    PaintRect(port, &all, nullptr);
  }
  state.SetItemsProcessed(state.iterations());
}

// Scattered changes all over the window, and one typed line.
BENCHMARK_TEMPLATE(BM_RedrawPending, Changes);
BENCHMARK_TEMPLATE(BM_RedrawWhole, Changes);
BENCHMARK_TEMPLATE(BM_RedrawPending, LineChanges);
BENCHMARK_TEMPLATE(BM_RedrawWhole, LineChanges);

// A push button of the hand-drawn theme in the document window.
struct ButtonScene {
  WindowScene& windows;
  explicit ButtonScene(WindowScene& w) : windows(w) {
    KivoInstallThemeHooks();
    KivoTheme* theme = KivoNewPropertyList();
    const uint8_t one = 1;
    KivoSetProperty(theme, kThemeValueType, kThemeDrawByHandValue, 1, &one);
    KivoSetCurrentTheme(theme, "Hand");
    SetPort(&windows.window->port);
  }
};

ButtonScene& TheButtonScene() {
  static WindowScene windows;
  static ButtonScene scene(windows);
  return scene;
}

constexpr Rect kButton{100, 100, 122, 260};

void DrawButtons(benchmark::State& state) {
  const ThemeButtonDrawInfo info{kThemeStateActive, 0, 0};
  for (auto _ : state) {
    DrawThemeButton(&kButton, 0, &info, nullptr, nullptr, nullptr, 0);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations());
}

// The button drawn whole.
void BM_HandDrawnButton(benchmark::State& state) {
  SetPort(&TheButtonScene().windows.window->port);
  DrawButtons(state);
}

// The button drawn in an update that covers its left half only.
void BM_HandDrawnButtonInUpdate(benchmark::State& state) {
  KivoPort* port = &TheButtonScene().windows.window->port;
  SetPort(port);
  RgnHandle saved = NewRgn();
  CopyRgn(port->visRgn, saved);
  const Rect half{90, 90, 130, 180};
  RectRgn(port->visRgn, &half);
  KivoInvalidateClip();
  DrawButtons(state);
  CopyRgn(saved, port->visRgn);
  KivoInvalidateClip();
  DisposeRgn(saved);
}

// Baseline: the bezel alone, drawn in frame coordinates with no region set up.
void BM_HandDrawnBezelAlone(benchmark::State& state) {
  KivoPort* port = &TheButtonScene().windows.window->port;
  SetPort(port);
  Rect r = kButton;
  OffsetRect(&r, port->contentInsets[1], port->contentInsets[0]);
  for (auto _ : state) {
    const int16_t mode = KivoSetPortFrameMode(port, 1);
    KivoMacDrawBezel(kMacBezelPush, kThemeStateActive, 0, &r, -1, 3);
    KivoSetPortFrameMode(port, mode);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations());
}

BENCHMARK(BM_HandDrawnButton);
BENCHMARK(BM_HandDrawnButtonInUpdate);
BENCHMARK(BM_HandDrawnBezelAlone);

}  // namespace

BENCHMARK_MAIN();
