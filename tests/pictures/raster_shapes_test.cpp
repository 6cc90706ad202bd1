// Raster shape verbs against exact small images: every verb of rects, round rects, ovals and polygons, and polygons built from lines.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "tests/graphics/support/test_port.h"
#include "toolkit/base/memory.h"
#include "toolkit/graphics/graphics_hooks.h"
#include "toolkit/graphics/regions.h"
#include "toolkit/pictures/pictures.h"

namespace {

class RasterShapes : public ::testing::Test {
 protected:
  void SetUp() override {
    InitGraphicsForTest();
    KivoInstallPictureHooks();
  }
  void TearDown() override { KivoResetGraphicsHooks(); }
};

constexpr int16_t kW = 12, kH = 10;

// '#' where the pixel differs from the background the shape was drawn on.
std::string Changed(const TestPort& p, uint32_t background) {
  std::string s;
  for (int y = 0; y < kH; ++y) {
    if (y) s += '\n';
    for (int x = 0; x < kW; ++x) s += p.Pixel(x, y) == background ? '.' : '#';
  }
  return s;
}

const Rect kOvalRect{1, 1, 7, 11};     // top, left, bottom, right
const Rect kRoundRect{0, 0, 10, 12};
const Pattern kBlack{{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}};

Handle LShape() {
  const Point pts[6] = {{1, 1}, {1, 7}, {4, 7}, {4, 4}, {7, 4}, {7, 1}};
  return KivoNewPoly(pts, 6);
}

struct ShapeCase {
  const char* name;
  std::vector<std::string> frame;  // FrameX
  std::vector<std::string> solid;  // PaintX; EraseX, InvertX, FillX change the same pixels
  std::function<void(int16_t verb)> draw;
};

std::vector<ShapeCase> Cases() {
  return {
      {"rect",
       {"............", ".##########.", ".#........#.", ".#........#.", ".#........#.", ".#........#.",
        ".##########.", "............", "............", "............"},
       {"............", ".##########.", ".##########.", ".##########.", ".##########.", ".##########.",
        ".##########.", "............", "............", "............"},
       [](int16_t verb) { KivoRectVerb(verb, &kOvalRect, &kBlack); }},
      {"oval",
       // The outline lies in the rect less the pen size on the right and bottom.
       {"............", "...#####....", "..#.....#...", ".#.......#..", "..#.....#...", "...#####....",
        "............", "............", "............", "............"},
       {"............", "....####....", "..########..", ".##########.", ".##########.", "..########..",
        "....####....", "............", "............", "............"},
       [](int16_t verb) { KivoOvalVerb(verb, &kOvalRect, &kBlack); }},
      {"round rect",
       // Quarter circles of radius (8 + 8) / 4 = 4; the bottom corners are
       // traced with rows and columns exchanged.
       {"..########..", ".##......##.", ".#........#.", "#..........#", "#..........#", "#..........#",
        "#..........#", "##........##", ".##......##.", "...######..."},
       {}, [](int16_t verb) { KivoRoundRectVerb(verb, &kRoundRect, 8, 8, &kBlack); }},
      {"polygon",
       {"............", ".#######....", ".#.....#....", ".#.....#....", ".#..####....", ".#..#.......",
        ".#..#.......", ".####.......", "............", "............"},
       {"............", ".######.....", ".######.....", ".######.....", ".###........", ".###........",
        ".###........", "............", "............", "............"},
       [](int16_t verb) {
         Handle poly = LShape();
         KivoPolyVerb(verb, poly, &kBlack);
         KillPoly(poly);
       }},
  };
}

TEST_F(RasterShapes, EveryVerbOfEveryShapeGivesItsExactImage) {
  for (const auto& c : Cases()) {
    TestPort port(kW, kH);
    c.draw(kShapeFrame);
    port.WritePng(std::string("raster-frame-") + c.name);
    EXPECT_EQ(Changed(port, 0xFFFFFFFFu), AsciiOf(c.frame)) << "frame " << c.name;

    port.Clear(0xFFFFFFFFu);
    c.draw(kShapePaint);
    port.WritePng(std::string("raster-paint-") + c.name);
    const std::string solid = Changed(port, 0xFFFFFFFFu);
    if (!c.solid.empty()) {
      EXPECT_EQ(solid, AsciiOf(c.solid)) << "paint " << c.name;
    }
    EXPECT_EQ(port.Pixel(5, 3), 0xFF000000u) << "paint " << c.name;  // inside: black

    // Erase on black, invert on white and fill with black change the same pixels.
    port.Clear(0xFF000000u);
    c.draw(kShapeErase);
    EXPECT_EQ(Changed(port, 0xFF000000u), solid) << "erase " << c.name;
    EXPECT_EQ(port.Pixel(5, 3), 0xFFFFFFFFu) << "erase " << c.name;

    port.Clear(0xFFFFFFFFu);
    c.draw(kShapeInvert);
    port.WritePng(std::string("raster-invert-") + c.name);
    // Ovals and round rects invert the region recorded from their outline
    // (see below); rects and polygons the painted pixels.
    const std::string name = c.name;
    if (name == "rect" || name == "polygon") {
      EXPECT_EQ(Changed(port, 0xFFFFFFFFu), solid) << "invert " << c.name;
    }
    EXPECT_EQ(port.Pixel(5, 3), 0xFF000000u) << "invert " << c.name;

    port.Clear(0xFFFFFFFFu);
    c.draw(kShapeFill);
    EXPECT_EQ(Changed(port, 0xFFFFFFFFu), solid) << "fill " << c.name;
  }
}

TEST_F(RasterShapes, RoundRectFillIsTheRegionOfItsOutline) {
  // Filled round rects are the region recorded from the outline of the
  // recorded frame: within the rect, the middle rows full, the corners out.
  TestPort port(kW, kH);
  PaintRoundRect(&kRoundRect, 8, 8);
  port.WritePng("raster-paint-round-rect");
  EXPECT_EQ(port.Pixel(0, 5), 0xFF000000u);
  EXPECT_EQ(port.Pixel(11, 5), 0xFF000000u);
  EXPECT_EQ(port.Pixel(6, 0), 0xFF000000u);
  EXPECT_EQ(port.Pixel(0, 0), 0xFFFFFFFFu);
  EXPECT_EQ(port.Pixel(0, 9), 0xFFFFFFFFu);
  EXPECT_EQ(port.Pixel(11, 9), 0xFFFFFFFFu);
  // Erase, invert and fill cover the same region as paint.
  const std::string painted = Changed(port, 0xFFFFFFFFu);
  port.Clear(0xFFFFFFFFu);
  InvertRoundRect(&kRoundRect, 8, 8);
  EXPECT_EQ(Changed(port, 0xFFFFFFFFu), painted);
  // Invert twice gives the background back: no pixel is toggled twice.
  InvertRoundRect(&kRoundRect, 8, 8);
  EXPECT_EQ(Changed(port, 0xFFFFFFFFu), AsciiOf(std::vector<std::string>(kH, std::string(kW, '.'))));
}

TEST_F(RasterShapes, InvertOvalInvertsTheRegionOfTheOutline) {
  TestPort port(kW, kH);
  port.Clear(0xFFFFFFFFu);
  InvertOval(&kOvalRect);
  const std::string once = Changed(port, 0xFFFFFFFFu);
  // The region inverted covers the centre and lies within the rect's rows;
  // outline regions take the last pixel of each horizontal run, so they may
  // reach one column past the rect's right edge.
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x)
      if (once[static_cast<size_t>(y * (kW + 1) + x)] == '#') {
        EXPECT_TRUE(x >= 1 && x < 12 && y >= 1 && y < 7) << x << "," << y;
      }
  EXPECT_EQ(port.Pixel(5, 3), 0xFF000000u);
  EXPECT_EQ(port.Pixel(1, 1), 0xFFFFFFFFu);
  InvertOval(&kOvalRect);
  EXPECT_EQ(Changed(port, 0xFFFFFFFFu), AsciiOf(std::vector<std::string>(kH, std::string(kW, '.'))));
}

TEST_F(RasterShapes, ThickPensAndDegenerateOvals) {
  TestPort port(kW, kH);
  PenSize(2, 2);
  const Rect small{0, 0, 3, 3};
  FrameOval(&small);  // reduced to 1 x 1: nothing
  EXPECT_EQ(Changed(port, 0xFFFFFFFFu), AsciiOf(std::vector<std::string>(kH, std::string(kW, '.'))));
  FrameRect(&kOvalRect);
  EXPECT_EQ(Changed(port, 0xFFFFFFFFu),
            AsciiOf({"............", ".##########.", ".##########.", ".##......##.", ".##......##.", ".##########.",
                     ".##########.", "............", "............", "............"}));
  port.Clear(0xFFFFFFFFu);
  // A 2 x 2 pen frames the oval of the rect less 2 on the right and bottom,
  // each dot 2 x 2: the outline stays inside the rect.
  FrameOval(&kOvalRect);
  port.WritePng("raster-frame-oval-thick");
  const std::string thick = Changed(port, 0xFFFFFFFFu);
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x)
      if (thick[static_cast<size_t>(y * (kW + 1) + x)] == '#') {
        EXPECT_TRUE(x >= 1 && x < 11 && y >= 1 && y < 7);
      }
  EXPECT_EQ(port.Pixel(5, 3), 0xFFFFFFFFu);  // still hollow
  PenSize(1, 1);
  port.Clear(0xFFFFFFFFu);
  // Oval sizes (8, 16) give corners of radius 6.
  const Rect big{0, 0, 10, 12};
  FrameRoundRect(&big, 8, 16);
  EXPECT_EQ(port.Pixel(6, 0), 0xFF000000u);  // top edge starts at the corner's end
  EXPECT_EQ(port.Pixel(1, 0), 0xFFFFFFFFu);
}

TEST_F(RasterShapes, FrameRoundRectAndFrameRectLeaveThePenWhereItWas) {
  TestPort port(kW, kH);
  MoveTo(3, 4);
  FrameRoundRect(&kRoundRect, 8, 8);
  FrameRect(&kOvalRect);
  EXPECT_EQ(port.port()->pnLoc.h, 3);
  EXPECT_EQ(port.port()->pnLoc.v, 4);
}

std::vector<Point> PointsOf(Handle poly) {
  std::vector<Point> out(static_cast<size_t>(KivoPolyPointCount(poly)));
  if (!out.empty()) std::memcpy(out.data(), *poly + 10, out.size() * 4);
  return out;
}

Rect BoxOf(Handle poly) {
  Rect r;
  std::memcpy(&r, *poly + 2, 8);
  return r;
}

TEST_F(RasterShapes, PolygonsRecordedFromLinesOnBothEngines) {
  for (const uint8_t mode : {uint8_t{1}, uint8_t{0}}) {
    TestPort port(kW, kH);
    port.port()->quickDrawMode = mode;
    Handle poly = OpenPoly();
    ASSERT_NE(poly, nullptr);
    EXPECT_EQ(KivoPolyBeingBuilt(), poly);
    MoveTo(1, 1);
    LineTo(7, 1);
    LineTo(7, 4);
    LineTo(4, 4);
    LineTo(4, 7);
    LineTo(1, 7);
    LineTo(1, 1);
    ClosePoly();
    EXPECT_EQ(KivoPolyBeingBuilt(), nullptr);
    EXPECT_EQ(port.port()->picRecording.picture, nullptr);
    // Nothing was drawn while the polygon was open.
    EXPECT_EQ(Changed(port, 0xFFFFFFFFu), AsciiOf(std::vector<std::string>(kH, std::string(kW, '.')))) << int(mode);
    const std::vector<Point> want = {{1, 1}, {1, 7}, {4, 7}, {4, 4}, {7, 4}, {7, 1}, {1, 1}};
    const auto got = PointsOf(poly);
    ASSERT_EQ(got.size(), want.size()) << int(mode);
    for (size_t i = 0; i < want.size(); ++i) {
      EXPECT_EQ(got[i].h, want[i].h) << int(mode) << " point " << i;
      EXPECT_EQ(got[i].v, want[i].v) << int(mode) << " point " << i;
    }
    int16_t size;
    std::memcpy(&size, *poly, 2);
    EXPECT_EQ(size, 10 + 4 * 7);
    const Rect box = BoxOf(poly);
    EXPECT_EQ(box.top, 1);
    EXPECT_EQ(box.left, 1);
    EXPECT_EQ(box.bottom, 8);
    EXPECT_EQ(box.right, 8);
    // Painting the recorded polygon in a raster port gives the L shape.
    port.port()->quickDrawMode = 1;
    PaintPoly(poly);
    EXPECT_EQ(Changed(port, 0xFFFFFFFFu),
              AsciiOf({"............", ".######.....", ".######.....", ".######.....", ".###........", ".###........",
                       ".###........", "............", "............", "............"}))
        << int(mode);
    OffsetPoly(poly, 2, -1);
    const Rect moved = BoxOf(poly);
    EXPECT_EQ(moved.left, 3);
    EXPECT_EQ(moved.top, 0);
    EXPECT_EQ(PointsOf(poly)[1].h, 9);
    EXPECT_EQ(PointsOf(poly)[1].v, 0);
    KillPoly(poly);
  }
}

TEST_F(RasterShapes, EmptyPolygonsAndTheSavedRecording) {
  TestPort port(kW, kH);
  const Rect frame{0, 0, kH, kW};
  PicHandle outer = OpenPicture(&frame);
  Handle poly = OpenPoly();
  ClosePoly();
  const Rect box = BoxOf(poly);
  EXPECT_EQ(box.top, 32000);
  EXPECT_EQ(box.left, 32000);
  EXPECT_EQ(box.bottom, -32000);
  EXPECT_EQ(box.right, -32000);
  EXPECT_TRUE(EmptyRect(&box));
  EXPECT_EQ(KivoPolyPointCount(poly), 0);
  // The outer picture records again after the polygon.
  EXPECT_EQ(port.port()->picRecording.picture, outer);
  FramePoly(poly);  // fewer than 2 points: nothing drawn, still recorded
  ClosePicture();
  EXPECT_EQ(Changed(port, 0xFFFFFFFFu), AsciiOf(std::vector<std::string>(kH, std::string(kW, '.'))));
  KillPoly(poly);
  KillPicture(outer);
  // A segment callback rounds halves away from zero and starts with the first point.
  Handle p = NewHandleClear(10, FourCC("Aqd1"));
  const int16_t ten = 10;
  std::memcpy(*p, &ten, 2);
  KivoPolyAddSegment(p, 1.5f, -2.5f, 3.4f, 4.6f);
  KivoPolyAddSegment(p, 3.4f, 4.6f, -0.5f, 0.49f);
  const auto pts = PointsOf(p);
  ASSERT_EQ(pts.size(), 3u);
  EXPECT_EQ(pts[0].h, 2);
  EXPECT_EQ(pts[0].v, -3);
  EXPECT_EQ(pts[1].h, 3);
  EXPECT_EQ(pts[1].v, 5);
  EXPECT_EQ(pts[2].h, -1);
  EXPECT_EQ(pts[2].v, 0);
  DisposeHandle(p);
}

TEST_F(RasterShapes, RasterRecordThenReplayOfExactVerbs) {
  // Rects replay exactly through binary pictures; the raster polygon fill
  // replays through the same path filler, so exactly too.
  const Rect frame{0, 0, kH, kW};
  for (const int16_t verb : {kShapeFrame, kShapePaint, kShapeErase, kShapeInvert, kShapeFill}) {
    for (const auto& c : Cases()) {
      const std::string name = c.name;
      if (name != "rect" && name != "polygon") continue;
      if (name == "polygon" && verb == kShapeFrame) continue;  // replayed as an anti-aliased outline
      TestPort direct(kW, kH);
      direct.Clear(0xFF808080u);
      c.draw(verb);
      const std::string want = Changed(direct, 0xFF808080u);
      TestPort replay(kW, kH);
      replay.Clear(0xFF808080u);
      PicHandle pic = OpenPicture(&frame);
      c.draw(verb);
      ClosePicture();
      EXPECT_EQ(Changed(replay, 0xFF808080u), AsciiOf(std::vector<std::string>(kH, std::string(kW, '.'))));
      DrawPicture(pic, &frame);
      EXPECT_EQ(Changed(replay, 0xFF808080u), want) << name << " verb " << verb;
      for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) EXPECT_EQ(replay.Pixel(x, y), direct.Pixel(x, y)) << name << " verb " << verb;
      KillPicture(pic);
    }
  }
}

}  // namespace
