// Benchmark of anti-aliased ovals and polygons drawn directly and replayed from a recorded picture, against raster ovals.
#include <benchmark/benchmark.h>

#include <cstring>

#include "toolkit/base/memory.h"
#include "toolkit/graphics/graphics_hooks.h"
#include "toolkit/graphics/regions.h"
#include "toolkit/pictures/pictures.h"

namespace {

constexpr int kShapes = 10000;
constexpr int16_t kPortSize = 512;

struct Scene {
  KivoPort port{};
  Handle poly = nullptr;
  Scene() {
    const Rect screen{0, 0, 768, 1024};
    KivoInitGraphics(&screen);
    KivoInstallPictureHooks();
    OpenPort(&port);
    KivoSetPortBufferSize(&port, kPortSize, kPortSize, 0, 0, true);
    PortSize(kPortSize, kPortSize);
    const Rect all{0, 0, kPortSize, kPortSize};
    ClipRect(&all);
    const Point pts[4] = {{0, 0}, {3, 9}, {11, 5}, {7, -2}};
    poly = KivoNewPoly(pts, 4);
  }
  void Draw() {
    for (int i = 0; i < kShapes; ++i) {
      const auto x = static_cast<int16_t>((i * 37) % (kPortSize - 16));
      const auto y = static_cast<int16_t>((i * 91) % (kPortSize - 16));
      if (i & 1) {
        const Rect r{y, x, static_cast<int16_t>(y + 11), static_cast<int16_t>(x + 13)};
        PaintOval(&r);
      } else {
        Handle p = KivoDuplicateHandle(poly);
        auto* pts = reinterpret_cast<Point*>(*p + 10);
        for (int k = 0; k < 4; ++k) {
          pts[k].h = static_cast<int16_t>(pts[k].h + x);
          pts[k].v = static_cast<int16_t>(pts[k].v + y);
        }
        PaintPoly(p);
        DisposeHandle(p);
      }
    }
  }
};

Scene& TheScene() {
  static Scene scene;
  return scene;
}

void BM_AntiAliasedDirect(benchmark::State& state) {
  Scene& s = TheScene();
  SetPort(&s.port);
  s.port.quickDrawMode = 0;
  for (auto _ : state) s.Draw();
  state.SetItemsProcessed(state.iterations() * kShapes);
}
BENCHMARK(BM_AntiAliasedDirect)->Unit(benchmark::kMillisecond);

void BM_AntiAliasedReplay(benchmark::State& state) {
  Scene& s = TheScene();
  SetPort(&s.port);
  s.port.quickDrawMode = 0;
  const Rect frame{0, 0, kPortSize, kPortSize};
  PicHandle pic = OpenPicture(&frame);
  s.Draw();
  ClosePicture();
  state.counters["picture_bytes"] = GetHandleSize(pic);
  for (auto _ : state) DrawPicture(pic, &frame);
  KillPicture(pic);
  state.SetItemsProcessed(state.iterations() * kShapes);
}
BENCHMARK(BM_AntiAliasedReplay)->Unit(benchmark::kMillisecond);

// Baseline: the same shapes on the raster engine (integer spans).
void BM_RasterDirect(benchmark::State& state) {
  Scene& s = TheScene();
  SetPort(&s.port);
  s.port.quickDrawMode = 1;
  for (auto _ : state) s.Draw();
  state.SetItemsProcessed(state.iterations() * kShapes);
}
BENCHMARK(BM_RasterDirect)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
