// Benchmark of anti-aliased ovals and polygons drawn directly and replayed from a recorded picture, against raster ovals; and a page icon's picture replayed into a port with pixel patterns, against the same port without them.
#include <benchmark/benchmark.h>

#include <cstring>

#include "toolkit/base/memory.h"
#include "toolkit/graphics/graphics_hooks.h"
#include "toolkit/graphics/offscreens.h"
#include "toolkit/graphics/regions.h"
#include "toolkit/pictures/pictures.h"

namespace {

constexpr int kShapes = 10000;
constexpr int16_t kPortSize = 512;

// One port and one polygon shared by all the benchmarks here. Whatever a benchmark changes in the
// port is seen by the next, which is why each sets the port and quickDrawMode before it draws.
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
    // One vertex has a negative coordinate, so a polygon placed at the port's edge, as the first
    // one is (x = y = 0), reaches outside and is clipped.
    const Point pts[4] = {{0, 0}, {3, 9}, {11, 5}, {7, -2}};
    poly = KivoNewPoly(pts, 4);
  }
  // Draws ovals for odd i and polygons for even i, 5000 of each, at positions that depend only on
  // i, so each call draws the same scene.
  void Draw() {
    for (int i = 0; i < kShapes; ++i) {
      // The remainder lies in 0 to 495, which keeps an oval inside the port: its right edge is at
      // most 495 + 13 = 508. For i = 14, x is 518 % 496 = 22 and y is 1274 % 496 = 282.
      const auto x = static_cast<int16_t>((i * 37) % (kPortSize - 16));
      const auto y = static_cast<int16_t>((i * 91) % (kPortSize - 16));
      if (i & 1) {
        const Rect r{y, x, static_cast<int16_t>(y + 11), static_cast<int16_t>(x + 13)};
        PaintOval(&r);
      } else {
        // The points are moved in place, so each polygon starts from a fresh copy and the original
        // stays at the origin. This copying is part of the time of direct drawing, but not of a
        // replay.
        Handle p = KivoDuplicateHandle(poly);
        // The points start 10 bytes into the record, after a 2-byte size and an 8-byte bounding
        // rectangle.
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
  // Set again each time because BM_RasterDirect leaves the shared port at 1.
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
  // Drawing up to ClosePicture goes into the picture. Recording happens before the loop, so only
  // the replay is timed.
  PicHandle pic = OpenPicture(&frame);
  s.Draw();
  ClosePicture();
  state.counters["picture_bytes"] = GetHandleSize(pic);
  // Drawn into the frame it was recorded with, so nothing is scaled.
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

// A page icon as the page list draws it: a white sheet, staves of thin
// rects, note heads and a frame, recorded once and replayed into a port
// whose pen and back are pixel patterns (a themed window's), against the
// same port with plain patterns.
constexpr int kIconShapes = 2000;

// A theme's brush image: 64 x 64 pixels of 32 bits.
constexpr int16_t kBrushSide = 64;

// Assembles a pixel pattern by hand from a pattern record, a pixel map, its colour table and its
// pixels. The caller receives only the pattern's handle and disposes it with KivoDisposePattern.
PixPatHandle MakeBrush() {
  PixPatHandle pattern = NewHandleClear(sizeof(PixPat), FourCC("bchP"));
  Handle map = NewHandleClear(sizeof(PixMap), FourCC("bchM"));
  // Not cleared, since the loop below writes every pixel.
  Handle data = NewHandle(kBrushSide * kBrushSide * 4, FourCC("bchD"));
  auto* pm = reinterpret_cast<PixMap*>(*map);
  pm->bits.bounds = Rect{0, 0, kBrushSide, kBrushSide};
  // The high bit marks a pixel map rather than a one-bit bitmap; with 64 * 4 = 256 bytes a row the
  // field holds 0x8100.
  pm->bits.rowBytes = 0x8000 | (kBrushSide * 4);
  pm->pixelSize = 32;
  pm->cmpCount = 3;
  pm->cmpSize = 8;
  pm->pmTable = NewHandleClear(16, FourCC("bchT"));
  // The unsigned product wraps at 32 bits and the shift leaves 24 bits of colour under an opaque
  // top byte: i = 1 gives 0xFF9E3779. Neighbouring pixels thus differ, and the brush is not one
  // flat colour.
  for (int i = 0; i < kBrushSide * kBrushSide; ++i) reinterpret_cast<uint32_t*>(*data)[i] = 0xFF000000u | (i * 2654435761u >> 8);
  auto* record = reinterpret_cast<PixPat*>(*pattern);
  // Type 1 is a full-colour pixel pattern, drawn from patMap and patData.
  record->patType = 1;
  record->patMap = map;
  record->patData = data;
  return pattern;
}

PicHandle IconPicture() {
  static PicHandle pic = [] {
    Scene& s = TheScene();
    SetPort(&s.port);
    s.port.quickDrawMode = 0;
    const Rect frame{0, 0, kPortSize, kPortSize};
    PicHandle p = OpenPicture(&frame);
    EraseRect(&frame);
    for (int i = 0; i < kIconShapes; ++i) {
      const auto x = static_cast<int16_t>((i * 37) % (kPortSize - 16));
      const auto y = static_cast<int16_t>((i * 91) % (kPortSize - 16));
      // Heights run from 1 to 7; as 7 and 4 share no factor, each of the four kinds of shape below
      // meets every height.
      const Rect r{y, x, static_cast<int16_t>(y + 1 + i % 7), static_cast<int16_t>(x + 12)};
      switch (i % 4) {
        case 0: PaintRect(&r); break;
        case 1: FrameRect(&r); break;
        case 2: PaintOval(&r); break;
        default: EraseRect(&r); break;
      }
    }
    ClosePicture();
    return p;
  }();
  return pic;
}

void ReplayIcon(benchmark::State& state, bool patterns) {
  // Fetched before the brush is installed, so that the picture is recorded with the port's plain
  // patterns in both benchmarks.
  PicHandle pic = IconPicture();
  Scene& s = TheScene();
  // IconPicture sets the port only on the call that records, so it is set here for the later ones;
  // PenPixPat and BackPixPat act on the current port.
  SetPort(&s.port);
  s.port.quickDrawMode = 0;
  PixPatHandle brush = patterns ? MakeBrush() : nullptr;
  if (brush) {
    PenPixPat(brush);
    BackPixPat(brush);
  }
  const Rect frame{0, 0, kPortSize, kPortSize};
  for (auto _ : state) DrawPicture(pic, &frame);
  if (brush) {
    // The plain patterns go back before the brush is disposed: the port is shared, and must not
    // keep a pattern that is gone.
    PenPat(&qd.black);
    BackPat(&qd.white);
    KivoDisposePattern(brush);
  }
  state.SetItemsProcessed(state.iterations() * kIconShapes);
}

void BM_IconReplayIntoPatternedPort(benchmark::State& state) { ReplayIcon(state, true); }
BENCHMARK(BM_IconReplayIntoPatternedPort)->Unit(benchmark::kMillisecond);

void BM_IconReplayIntoPlainPort(benchmark::State& state) { ReplayIcon(state, false); }
BENCHMARK(BM_IconReplayIntoPlainPort)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
