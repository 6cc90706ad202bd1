// Benchmarks of image-theme drawing: tiled rows clipped once against a clip per copy and one stretched copy, a window frame from images against the built-in look, and cutting a whole atlas against one read of its pixels.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "toolkit/base/memory.h"
#include "toolkit/graphics/offscreens.h"
#include "toolkit/graphics/regions.h"
#include "toolkit/gtk/image_decoding.h"
#include "toolkit/themes/theme_atlas.h"
#include "toolkit/themes/theme_image_frames.h"
#include "toolkit/themes/themes.h"

namespace {

constexpr int16_t kWidth = 640, kHeight = 480;

std::vector<uint8_t> Flat(int16_t w, int16_t h, uint32_t c) {
  std::vector<uint8_t> b(static_cast<size_t>(KivoThemeImageSize(w, h)));
  std::memcpy(b.data(), &w, 2);
  std::memcpy(b.data() + 2, &h, 2);
  const uint32_t opaque = 0xFFFFFF;
  for (int32_t i = 0; i < w * h; ++i) {
    std::memcpy(b.data() + 4 + i * 4, &c, 4);
    std::memcpy(b.data() + 4 + (w * h + i) * 4, &opaque, 4);
  }
  return b;
}

struct Scene {
  KivoOffscreen* port = nullptr;
  KivoOffscreen* atlas = nullptr;
  std::vector<uint8_t> middle = Flat(8, 22, 0x4C84D6);
  Scene() {
    const Rect screen{0, 0, 768, 1024};
    KivoInitGraphics(&screen);
    KivoInstallThemeHooks();
    KivoInstallImageDecoding();
    port = KivoNewOffscreen(kWidth, kHeight, 32, 1);
    SetPort(port);
    if (Handle data = KivoReadFileToHandle(ZINT_APP_DIR "/Themes/Cobalt/atlas.png")) {
      atlas = KivoImageToOffscreen(data);
      DisposeHandle(data);
    }
  }
  // A theme holding the cut atlas (images) or nothing (built-in look).
  void UseTheme(bool images) {
    KivoTheme* theme = KivoNewPropertyList();
    if (images && atlas) KivoCutThemeAtlas(theme, atlas);
    KivoSetCurrentTheme(theme, images ? "Images" : "Plain");
    SetPort(port);
  }
};

Scene& TheScene() {
  static Scene scene;
  return scene;
}

const Rect kRow{0, 0, 22, kWidth};

// Ours: the tiled middle under one clip of the row.
void BM_TiledRowOneClip(benchmark::State& state) {
  Scene& s = TheScene();
  SetPort(s.port);
  for (auto _ : state) {
    KivoDrawThemeImageRow(nullptr, s.middle.data(), nullptr, &kRow, nullptr, false, false);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kWidth * 22);
}

// Baseline: the same copies, each under a clip of its own.
void BM_TiledRowClipPerCopy(benchmark::State& state) {
  Scene& s = TheScene();
  SetPort(s.port);
  RgnHandle saved = NewRgn(), clip = NewRgn();
  for (auto _ : state) {
    GetClip(saved);
    for (int16_t x = 0; x < kWidth; x = static_cast<int16_t>(x + 8)) {
      const Rect copy{0, x, 22, static_cast<int16_t>(x + 8)};
      RectRgn(clip, &copy);
      SetClip(clip);
      KivoDrawThemeImage(s.middle.data(), &copy, false);
    }
    SetClip(saved);
    benchmark::ClobberMemory();
  }
  DisposeRgn(clip);
  DisposeRgn(saved);
  state.SetItemsProcessed(state.iterations() * kWidth * 22);
}

// Baseline: one copy stretched over the row.
void BM_StretchedRow(benchmark::State& state) {
  Scene& s = TheScene();
  SetPort(s.port);
  for (auto _ : state) {
    KivoDrawThemeImageRow(nullptr, s.middle.data(), nullptr, &kRow, nullptr, true, false);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kWidth * 22);
}

void Frame(benchmark::State& state, bool images) {
  Scene& s = TheScene();
  s.UseTheme(images);
  const Rect content{22, 3, kHeight - 3, kWidth - 3};
  for (auto _ : state) {
    KivoDrawThemeFramedRect(false, false, &content, false, 0, kThemeStateActive, 0);
    benchmark::ClobberMemory();
  }
  KivoDisposeCurrentTheme();
}

// A 640 x 480 document window frame from the generated theme's pieces.
void BM_WindowFrameFromImages(benchmark::State& state) { Frame(state, true); }
// Baseline: the built-in look of the same frame.
void BM_WindowFrameBuiltIn(benchmark::State& state) { Frame(state, false); }

// Cutting the whole generated atlas into a theme record.
void BM_CutWholeAtlas(benchmark::State& state) {
  Scene& s = TheScene();
  if (!s.atlas) {
    state.SkipWithError("no atlas");
    return;
  }
  for (auto _ : state) {
    KivoTheme* theme = KivoNewPropertyList();
    KivoCutThemeAtlas(theme, s.atlas);
    KivoReleasePropertyList(theme);
  }
}

// Baseline: one read of every atlas pixel.
void BM_ReadAtlasPixels(benchmark::State& state) {
  Scene& s = TheScene();
  KivoThemeAtlas a{};
  if (!KivoThemeAtlasOf(s.atlas, &a)) {
    state.SkipWithError("no atlas");
    return;
  }
  for (auto _ : state) {
    uint32_t sum = 0;
    for (int32_t y = 0; y < a.height; ++y)
      for (int32_t x = 0; x < a.width; ++x) sum += KivoThemeAtlasPixel(&a, x, y);
    benchmark::DoNotOptimize(sum);
  }
}

BENCHMARK(BM_TiledRowOneClip);
BENCHMARK(BM_TiledRowClipPerCopy);
BENCHMARK(BM_StretchedRow);
BENCHMARK(BM_WindowFrameFromImages);
BENCHMARK(BM_WindowFrameBuiltIn);
BENCHMARK(BM_CutWholeAtlas);
BENCHMARK(BM_ReadAtlasPixels);

}  // namespace

BENCHMARK_MAIN();
