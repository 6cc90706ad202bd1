// Record-then-replay against direct drawing for each shape verb on both engines, and refusal of malformed pictures.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "tests/graphics/support/test_port.h"
#include "tests/support/error_capture.h"
#include "toolkit/base/memory.h"
#include "toolkit/graphics/graphics_hooks.h"
#include "toolkit/pictures/pictures.h"

namespace {

constexpr int16_t kSize = 40;

class Replay : public ::testing::Test {
 protected:
  void SetUp() override {
    InitGraphicsForTest();
    KivoInstallPictureHooks();
  }
  void TearDown() override { KivoResetGraphicsHooks(); }
};

std::vector<uint32_t> Pixels(const TestPort& p) {
  std::vector<uint32_t> out;
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x) out.push_back(p.Pixel(x, y));
  return out;
}

int Differences(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
  int n = 0;
  for (size_t i = 0; i < a.size(); ++i) n += a[i] != b[i];
  return n;
}

// Pixels whose channels differ by more than `tolerance` levels.
int FarDifferences(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b, int tolerance) {
  int n = 0;
  for (size_t i = 0; i < a.size(); ++i)
    for (int shift = 0; shift < 32; shift += 8) {
      const int x = static_cast<int>((a[i] >> shift) & 0xFF), y = static_cast<int>((b[i] >> shift) & 0xFF);
      if (std::abs(x - y) > tolerance) {
        ++n;
        break;
      }
    }
  return n;
}

struct VerbCase {
  const char* name;
  std::function<void()> draw;
};

std::vector<VerbCase> Cases() {
  static const Rect r{6, 5, 30, 34};
  static const Pattern grey{{0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55}};
  static Handle poly = nullptr;
  if (!poly) {
    const Point pts[4] = {{4, 4}, {10, 35}, {36, 20}, {30, 6}};
    poly = KivoNewPoly(pts, 4);
  }
  return {
      {"frame rect", [] { FrameRect(&r); }},
      {"paint rect", [] { PaintRect(&r); }},
      {"erase rect", [] { EraseRect(&r); }},
      {"invert rect", [] { InvertRect(&r); }},
      {"fill rect", [] { FillRect(&r, &grey); }},
      {"frame oval", [] { FrameOval(&r); }},
      {"paint oval", [] { PaintOval(&r); }},
      {"erase oval", [] { EraseOval(&r); }},
      {"invert oval", [] { InvertOval(&r); }},
      {"fill oval", [] { FillOval(&r, &grey); }},
      {"frame round rect", [] { FrameRoundRect(&r, 12, 12); }},
      {"paint round rect", [] { PaintRoundRect(&r, 12, 12); }},
      {"erase round rect", [] { EraseRoundRect(&r, 12, 12); }},
      {"invert round rect", [] { InvertRoundRect(&r, 12, 12); }},
      {"fill round rect", [] { FillRoundRect(&r, 12, 12, &grey); }},
      {"frame arc", [] { FrameArc(&r, 30, 200); }},
      {"paint arc", [] { PaintArc(&r, 30, 200); }},
      {"erase arc", [] { EraseArc(&r, 30, 200); }},
      {"invert arc", [] { InvertArc(&r, 30, 200); }},
      {"fill arc", [] { FillArc(&r, 30, 200, &grey); }},
      {"frame poly", [] { FramePoly(poly); }},
      {"paint poly", [] { PaintPoly(poly); }},
      {"erase poly", [] { ErasePoly(poly); }},
      {"invert poly", [] { InvertPoly(poly); }},
      {"fill poly", [] { FillPoly(poly, &grey); }},
  };
}

// A background that erase and invert visibly change.
void Background(TestPort& p) {
  p.Clear(0xFFFFFFFF);
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize / 2; ++x) p.SetPixel(x, y, 0xFF3366CC);
}

TEST_F(Replay, AntiAliasedRecordThenReplayMatchesDirectDrawing) {
  const Rect frame{0, 0, kSize, kSize};
  for (const auto& c : Cases()) {
    // A rect on whole pixels fills with the pixel pattern when drawn, and
    // text pictures carry its fill as paint in the pattern's colour.
    if (std::string(c.name) == "fill rect") continue;
    TestPort direct(kSize, kSize);
    direct.port()->quickDrawMode = 0;
    Background(direct);
    c.draw();
    const auto want = Pixels(direct);
    {
      TestPort replay(kSize, kSize);
      replay.port()->quickDrawMode = 0;
      Background(replay);
      PicHandle pic = OpenPicture(&frame);
      c.draw();
      ClosePicture();
      ASSERT_FALSE(KivoIsNotFPCT(pic)) << c.name;
      EXPECT_EQ(Pixels(replay), [&] {
        Background(replay);
        return Pixels(replay);
      }()) << c.name << ": recording draws nothing";
      DrawPicture(pic, &frame);
      const auto got = Pixels(replay);
      // Coordinates travel with three decimals: curve edges may move by a level.
      EXPECT_EQ(FarDifferences(got, want, 8), 0) << c.name;
      EXPECT_NE(Differences(got, [&] {
                  TestPort blank(kSize, kSize);
                  Background(blank);
                  return Pixels(blank);
                }()),
                0)
          << c.name << " drew nothing";
      KillPicture(pic);
    }
  }
}

TEST_F(Replay, RasterRecordThenReplayOfRectsMatchesDirectDrawing) {
  const Rect frame{0, 0, kSize, kSize};
  for (const auto& c : Cases()) {
    const std::string name = c.name;
    if (name.find("rect") == std::string::npos || name.find("round") != std::string::npos) continue;
    TestPort direct(kSize, kSize);
    Background(direct);
    c.draw();
    const auto want = Pixels(direct);
    TestPort replay(kSize, kSize);
    Background(replay);
    PicHandle pic = OpenPicture(&frame);
    c.draw();
    ClosePicture();
    ASSERT_TRUE(KivoIsNotFPCT(pic));
    Background(replay);
    DrawPicture(pic, &frame);
    EXPECT_EQ(Differences(Pixels(replay), want), 0) << c.name;
    KillPicture(pic);
  }
}

TEST_F(Replay, RasterShapesReplayExactlyAsDirectDrawing) {
  // Ovals and round rects replay through the raster verbs of the port, arcs
  // through the float engine that draws them directly too: pixel for pixel.
  const Rect frame{0, 0, kSize, kSize};
  for (const auto& c : Cases()) {
    if (std::string(c.name).find("poly") != std::string::npos) continue;
    TestPort direct(kSize, kSize);
    Background(direct);
    c.draw();
    const auto want = Pixels(direct);
    TestPort replay(kSize, kSize);
    Background(replay);
    PicHandle pic = OpenPicture(&frame);
    c.draw();
    ClosePicture();
    Background(replay);
    DrawPicture(pic, &frame);
    EXPECT_EQ(Differences(Pixels(replay), want), 0) << c.name;
    KillPicture(pic);
  }
}

TEST_F(Replay, RasterShapesReplayCloseToDirectDrawing) {
  // Polygons of a binary picture replay as float paths when the port records
  // no picture: the edges are anti-aliased, the interiors the same.
  const Rect frame{0, 0, kSize, kSize};
  for (const auto& c : Cases()) {
    TestPort direct(kSize, kSize);
    Background(direct);
    c.draw();
    const auto want = Pixels(direct);
    TestPort replay(kSize, kSize);
    Background(replay);
    PicHandle pic = OpenPicture(&frame);
    c.draw();
    ClosePicture();
    Background(replay);
    DrawPicture(pic, &frame);
    EXPECT_LT(Differences(Pixels(replay), want), 200) << c.name;
    KillPicture(pic);
  }
}

std::vector<uint8_t> Bytes(Handle h) {
  const auto* p = reinterpret_cast<const uint8_t*>(*h);
  return std::vector<uint8_t>(p, p + GetHandleSize(h));
}

Handle HandleOf(const std::vector<uint8_t>& b) {
  Handle h = NewHandle(static_cast<int32_t>(b.size()), FourCC("test"));
  if (!b.empty()) std::memcpy(*h, b.data(), b.size());
  return h;
}

TEST_F(Replay, MalformedPicturesAreRefusedWithoutOverRead) {
  // A valid binary picture with shapes, a polygon and a clip, to cut and corrupt.
  TestPort port(kSize, kSize);
  const Rect frame{0, 0, kSize, kSize};
  PicHandle pic = OpenPicture(&frame);
  const Rect r{4, 4, 20, 30};
  PaintOval(&r);
  FrameRoundRect(&r, 6, 6);
  const Point pts[3] = {{2, 2}, {30, 5}, {20, 30}};
  Handle poly = KivoNewPoly(pts, 3);
  PaintPoly(poly);
  KillPoly(poly);
  MoveTo(1, 1);
  LineTo(30, 12);
  ClosePicture();
  const auto good = Bytes(pic);
  KillPicture(pic);

  // An FPCT picture with every kind of record.
  TestPort aa(kSize, kSize);
  aa.port()->quickDrawMode = 0;
  PicHandle fpct = OpenPicture(&frame);
  PaintOval(&r);
  FrameRect(&r);
  KivoMoveToF(1.5f, 1.5f);
  KivoLineToF(20.25f, 30.75f);
  ClosePicture();
  const auto goodText = Bytes(fpct);
  KillPicture(fpct);

  struct Case {
    std::string name;
    std::vector<uint8_t> bytes;
    bool expectError;
  };
  std::vector<Case> cases;
  for (size_t cut : {size_t{13}, size_t{30}, size_t{41}, size_t{45}, good.size() / 2, good.size() - 3})
    cases.push_back({"binary cut at " + std::to_string(cut), std::vector<uint8_t>(good.begin(), good.begin() + cut),
                     cut >= 12});
  {
    auto b = good;
    b[13] = 0xEE;  // bad version word
    cases.push_back({"bad version", b, true});
  }
  {
    auto b = good;
    b[10] = 0x77;
    cases.push_back({"unknown picture type", b, true});
  }
  {
    auto b = good;
    b[53] = 0x7F;  // clip region size beyond the data
    b[52] = 0x7F;
    cases.push_back({"clip size past the end", b, true});
  }
  {
    auto b = good;
    b[good.size() - 1] = 0x9B;  // an opcode this reader refuses in place of the end
    cases.push_back({"unknown opcode at the end", b, true});
  }
  for (size_t cut : {size_t{5}, size_t{20}, goodText.size() / 2, goodText.size() - 4})
    cases.push_back({"FPCT cut at " + std::to_string(cut),
                     std::vector<uint8_t>(goodText.begin(), goodText.begin() + cut), false});
  {
    std::string t = "FPCTA\nBBOX 4 \t0 0 0 0 \r\nPNSIZE 2 \t1 1 \r\nSHAPE 2000000000 \tPAINT 1 JOIN_ROUND 1 "
                    "1 2 3 4 5 6 \r\nCLIP 999999 \t0 1 2 \r\nOFFSCREEN 8 \t100000 100000 0 0 1 1 0 \"AAAA\" "
                    "\r\nOFFSCREEN 8 \t2 2 0 0 1 1 0 \"#@!\" \r\nRECT 5 \t\"unterminated";
    cases.push_back({"FPCT with lying counts, empty box and bad data", std::vector<uint8_t>(t.begin(), t.end()), false});
  }
  for (const auto& c : cases) {
    ErrorCapture errors;
    Handle h = HandleOf(c.bytes);
    TestPort target(kSize, kSize);
    target.port()->quickDrawMode = 0;
    const Rect dst{0, 0, kSize, kSize};
    DrawPicture(h, &dst);  // must neither crash nor read past the handle
    EXPECT_EQ(!errors.messages().empty(), c.expectError) << c.name;
    DisposeHandle(h);
  }
}

TEST_F(Replay, ShapeVerbsGolden) {
  // The raster shapes on a tiny port, as characters.
  TestPort port(12, 8);
  const Rect oval{1, 1, 7, 11};
  PaintOval(&oval);
  EXPECT_EQ(port.Ascii(), AsciiOf({
                              "............",
                              "....####....",
                              "..########..",
                              ".##########.",
                              ".##########.",
                              "..########..",
                              "....####....",
                              "............",
                          }));
  port.Clear(0xFFFFFFFF);
  FrameOval(&oval);
  port.WritePng("frame-oval");
  const Rect one{0, 0, 1, 1};
  port.Clear(0xFFFFFFFF);
  PaintOval(&one);
  EXPECT_EQ(port.Pixel(0, 0), 0xFF000000u);
  const Rect thin{0, 0, 5, 1};
  port.Clear(0xFFFFFFFF);
  PaintOval(&thin);
  EXPECT_EQ(port.Pixel(0, 0), 0xFFFFFFFFu);
}

}  // namespace

namespace {

TEST_F(Replay, AntiAliasedShapesPicture) {
  // One port of every anti-aliased shape, written as PNG for looking at, and
  // spot checks: inside painted, outside untouched, edges partly covered.
  TestPort port(80, 40);
  port.port()->quickDrawMode = 0;
  const Rect a{4, 4, 36, 36}, b{4, 44, 36, 76};
  PaintOval(&a);
  const Point pts[3] = {{6, 46}, {34, 60}, {10, 74}};
  Handle poly = KivoNewPoly(pts, 3);
  FramePoly(poly);
  KillPoly(poly);
  FrameArc(&b, 0, 270);
  port.WritePng("aa-shapes");
  EXPECT_EQ(port.Pixel(20, 20), 0xFF000000u);
  EXPECT_EQ(port.Pixel(1, 1), 0xFFFFFFFFu);
  const uint32_t edge = port.Pixel(20, 4);  // top of the oval: anti-aliased, neither white nor black
  EXPECT_NE(edge, 0xFF000000u);
  EXPECT_NE(edge, 0xFFFFFFFFu);
}

}  // namespace
