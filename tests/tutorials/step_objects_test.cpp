// Step objects: the anti-aliased line and pixel blend, the balloon outline
// with and without a pointer, and a balloon and magnifier drawn over a frame
// compared with a reference image.
#include <cairo.h>

#include <string>
#include <vector>

#include "tests/tutorials/support/tutorials_fixture.h"
#include "toolkit/graphics/offscreen_pixels.h"
#include "tutorials/step_objects.h"

namespace {

class StepObjects : public TutorialsTest {
 protected:
  void SetUp() override {
    TutorialsTest::SetUp();
    off_ = KivoNewOffscreen(kW, kH, 32, 1);
    GetPort(&previous_);
    SetPort(off_);
    Fill(0xFFFFFFFFu);
  }
  void TearDown() override {
    SetPort(previous_);
    KivoDisposeOffscreen(off_);
    TutorialsTest::TearDown();
  }
  void Fill(uint32_t v) {
    const KivoOffscreenPixels p = KivoPixelsOfOffscreen(off_);
    for (int y = 0; y < p.height; ++y)
      for (int x = 0; x < p.width; ++x) p.row(y)[x] = v;
  }
  uint32_t At(int x, int y) const { return KivoPixelsOfOffscreen(off_).row(y)[x] & 0xFFFFFFu; }
  // Black pixels of a column or a row as a string ('#' not white).
  std::string Marks(int x0, int y0, int dx, int dy, int n) const {
    std::string s;
    for (int i = 0; i < n; ++i) s += At(x0 + i * dx, y0 + i * dy) == 0xFFFFFFu ? '.' : '#';
    return s;
  }
  static constexpr int kW = 80;
  static constexpr int kH = 60;
  KivoOffscreen* off_ = nullptr;
  KivoPort* previous_ = nullptr;
};

TEST_F(StepObjects, AntiAliasedLineAndBlend) {
  const Rect bounds{0, 0, kH, kW};
  const RGBColor black{0, 0, 0};
  // A vertical line of width 256 through pixel centres: its column full, the
  // column to its right a coverage of 1.
  DessineLigneLisse(&bounds, 10 << 8, 5 << 8, 10 << 8, 20 << 8, &black, 256);
  EXPECT_EQ(At(10, 10), 0x000000u);
  EXPECT_EQ(At(11, 10), 0xFEFEFEu);
  EXPECT_EQ(At(9, 10), 0xFFFFFFu);
  EXPECT_EQ(At(10, 4), 0xFFFFFFu);
  // A line shorter than a pixel still draws one step; equal ends draw nothing.
  DessineLigneLisse(&bounds, 30 << 8, 30 << 8, (30 << 8) + 100, 30 << 8, &black, 256);
  EXPECT_EQ(At(30, 30), 0x000000u);
  DessineLigneLisse(&bounds, 40 << 8, 40 << 8, 40 << 8, 40 << 8, &black, 256);
  EXPECT_EQ(At(40, 40), 0xFFFFFFu);
  // Half coverage blends; nothing outside the bounds.
  const RGBColor red{0xFFFF, 0, 0};
  PointLisse(&bounds, 50, 50, &red, 128);
  EXPECT_EQ(At(50, 50), 0xFF7F7Fu);
  const Rect small{0, 0, 10, 10};
  PointLisse(&small, 50, 51, &red, 255);
  EXPECT_EQ(At(50, 51), 0xFFFFFFu);
  PointLisse(&bounds, -1, 5, &red, 255);
  PointLisse(&bounds, kW, 5, &red, 255);
}

TEST_F(StepObjects, BalloonOutlineAndPointer) {
  const Rect bounds{0, 0, kH, kW};
  StyleLigne b;
  InitStyleLigne(&b);
  b.rect = Rect{20, 10, 50, 70};  // top, left, bottom, right
  // P1 and P2 both (0, 0): no pointer; nothing drawn above the rectangle.
  DessineBulle(&bounds, &b);
  EXPECT_EQ(Marks(40, 0, 0, 1, 19), std::string(19, '.'));
  EXPECT_EQ(At(40, 20), 0x000000u);       // the outline on the top edge
  EXPECT_EQ(At(40, 35), 0xFFF9C7u);       // the fill, without text
  // P2 on the top edge: the pointer's base runs from P2.h - 4 to P2.h + 4.
  Fill(0xFFFFFFFFu);
  b.point1 = Point{2, 30};  // v, h
  b.point2 = Point{20, 40};
  DessineBulle(&bounds, &b);
  EXPECT_EQ(At(30, 2), 0x000000u);        // the tip
  EXPECT_EQ(At(35, 12), 0xFFF9C7u);       // inside the pointer
  EXPECT_EQ(At(42, 12), 0xFFFFFFu);       // beside it
  // A balloon past the frame's edge is clipped there.
  Fill(0xFFFFFFFFu);
  b.rect = Rect{40, 50, 80, 120};
  b.point1 = b.point2 = Point{0, 0};
  DessineBulle(&bounds, &b);
  EXPECT_EQ(At(kW - 1, kH - 1), 0xFFF9C7u);
  // A magnifier whose part lies outside the frame, or whose view would leave
  // the coordinate range, draws nothing.
  Fill(0xFFFFFFFFu);
  StyleLigne m;
  InitStyleLigne(&m);
  m.type = kObjetLoupe;
  m.rect = Rect{1000, 1000, 31000, 31000};
  m.point1 = Point{0, 0};
  DessineObjetEtapeType(&bounds, &m);
  m.rect = Rect{0, 0, 10, 10};
  m.point1 = Point{32760, 32760};
  DessineObjetEtapeType(&bounds, &m);
  EXPECT_EQ(Marks(0, 5, 1, 0, kW), std::string(kW, '.'));
}

void WritePng(KivoOffscreen* off, const std::string& path) {
  const KivoOffscreenPixels p = KivoPixelsOfOffscreen(off);
  cairo_surface_t* s = cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(p.base), CAIRO_FORMAT_RGB24,
                                                           p.width, p.height, p.stride * 4);
  cairo_surface_write_to_png(s, path.c_str());
  cairo_surface_destroy(s);
}

// Pixels of a reference PNG (RGB), empty when it can't be read.
std::vector<uint32_t> ReadPng(const std::string& path, int* w, int* h) {
  cairo_surface_t* s = cairo_image_surface_create_from_png(path.c_str());
  std::vector<uint32_t> out;
  if (cairo_surface_status(s) == CAIRO_STATUS_SUCCESS) {
    *w = cairo_image_surface_get_width(s);
    *h = cairo_image_surface_get_height(s);
    const int stride = cairo_image_surface_get_stride(s);
    const unsigned char* d = cairo_image_surface_get_data(s);
    for (int y = 0; y < *h; ++y)
      for (int x = 0; x < *w; ++x) out.push_back(reinterpret_cast<const uint32_t*>(d + y * stride)[x] & 0xFFFFFFu);
  }
  cairo_surface_destroy(s);
  return out;
}

TEST_F(StepObjects, BalloonAndMagnifierOverAFrame) {
  // A frame of stripes to magnify.
  const KivoOffscreenPixels p = KivoPixelsOfOffscreen(off_);
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) p.row(y)[x] = ((x / 2 + y / 3) % 2) ? 0xFF3060C0u : 0xFFE0E0E0u;
  const Rect bounds{0, 0, kH, kW};
  StyleLigne balloon;
  InitStyleLigne(&balloon);
  balloon.rect = Rect{4, 4, 30, 46};
  balloon.point1 = Point{44, 20};  // v, h: below the balloon
  balloon.point2 = Point{30, 25};  // on its bottom edge
  DessineObjetEtapeType(&bounds, &balloon);
  StyleLigne magnifier;
  InitStyleLigne(&magnifier);
  magnifier.type = kObjetLoupe;
  magnifier.rect = Rect{40, 8, 48, 16};  // a part of the frame, below the balloon
  magnifier.point1 = Point{24, 44};      // the enlarged view's top-left (v, h)
  DessineObjetEtapeType(&bounds, &magnifier);
  const std::string out = Path("balloon-magnifier.png");
  WritePng(off_, out);
  int w = 0, h = 0;
  const std::vector<uint32_t> ref =
      ReadPng(std::string(ZINT_SOURCE_DIR) + "/tests/tutorials/images/balloon-magnifier-ref.png", &w, &h);
  ASSERT_EQ(w, kW) << "reference missing; this run wrote " << out;
  ASSERT_EQ(h, kH);
  int differences = 0;
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) differences += ref[static_cast<size_t>(y * kW + x)] != At(x, y);
  EXPECT_EQ(differences, 0) << "see " << out;
}

}  // namespace
