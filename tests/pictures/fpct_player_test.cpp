// Tests of the FPCT player's mapping from the picture box to the destination, as the hooks receive it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/graphics/support/test_port.h"
#include "tests/support/test_locale.h"
#include "toolkit/base/memory.h"
#include "toolkit/graphics/graphics_hooks.h"
#include "toolkit/pictures/pictures.h"

namespace {

struct Seen {
  float line[4] = {};
  float pen[2] = {};
  int32_t shapes = 0, verb = -1;
  float colour[3] = {};
};

bool Line(void* ctx, const float l[4], const float*, const Pattern*, int16_t, const float pen[2]) {
  auto* s = static_cast<Seen*>(ctx);
  std::memcpy(s->line, l, sizeof s->line);
  std::memcpy(s->pen, pen, sizeof s->pen);
  return true;
}

bool Shape(void* ctx, int32_t, int32_t verb, const KivoShapeData*, const float fore[3], const float*, const Pattern*,
           int16_t, const float*) {
  auto* s = static_cast<Seen*>(ctx);
  ++s->shapes;
  s->verb = verb;
  std::memcpy(s->colour, fore, sizeof s->colour);
  return true;
}

Handle TextHandle(const std::string& t) {
  Handle h = NewHandle(static_cast<int32_t>(t.size()), FourCC("test"));
  std::memcpy(*h, t.data(), t.size());
  return h;
}

TEST(FPCTPlayer, MapsLinesPenAndEraseIntoTheDestination) {
  InitGraphicsForTest();
  TestPort port(10, 10);
  Seen seen;
  const KivoPictureHooks hooks{&seen, Line, nullptr, Shape, nullptr, nullptr};
  Handle pic = TextHandle(
      "FPCTA\nBBOX 4 \t0 0 100 100 \r\nPNSIZE 2 \t1 1 \r\nLINE 4 \t0 0 100 100 \r\n"
      "BACKBRUSH 5 \t65535 0 0 255 \"\" \r\nRECT 5 \tERASE 1 1 5 5 \r\nUNKNOWN 1 \t\"FFFF\" \r\nNOPE 2 \t1 2 \r\nEND 0 \t\r\n");
  const KivoFRect dst{10, 10, 210, 110};
  KivoPlayPicture(pic, &dst, &hooks, 0);
  EXPECT_FLOAT_EQ(seen.line[0], 10);
  EXPECT_FLOAT_EQ(seen.line[1], 10);
  EXPECT_FLOAT_EQ(seen.line[2], 210);
  EXPECT_FLOAT_EQ(seen.line[3], 110);
  EXPECT_FLOAT_EQ(seen.pen[0], 2.0f);
  EXPECT_FLOAT_EQ(seen.pen[1], 1.0f);
  EXPECT_EQ(seen.shapes, 1);
  EXPECT_EQ(seen.verb, kFVerbPaint);  // erase arrives as paint in the background colour
  EXPECT_FLOAT_EQ(seen.colour[0], 1.0f);
  EXPECT_FLOAT_EQ(seen.colour[1], 0.0f);
  // The player puts the port's pen back.
  EXPECT_FLOAT_EQ(port.port()->penWidthF, 1.0f);
  DisposeHandle(pic);

  Handle other = TextHandle("FPCTB\nRECT 5 \tPAINT 1 1 5 5 \r\n");
  seen.shapes = 0;
  KivoPlayPicture(other, &dst, &hooks, 0);
  EXPECT_EQ(seen.shapes, 0);  // another format letter: nothing played
  DisposeHandle(other);
}

// A stroke width or pen size read from a picture reaches the drawing held to
// the widest stroke a port's 16-bit plane can show (a width of 1.78e12 once
// cost the drawing library seconds and hundreds of megabytes); ordinary
// widths arrive as they are.
TEST(FPCTPlayer, StrokeWidthsAndPenSizesAreHeldToThePlane) {
  InitGraphicsForTest();
  TestPort port(10, 10);
  struct Widths {
    std::vector<float> strokes, pens;
  } seen;
  const auto shape = [](void* ctx, int32_t kind, int32_t, const KivoShapeData* data, const float*, const float*,
                        const Pattern*, int16_t, const float pen[2]) {
    auto* w = static_cast<Widths*>(ctx);
    if (kind == 6 && data->path) w->strokes.push_back(data->path->width);
    w->pens.push_back(std::max(pen[0], pen[1]));
    return true;
  };
  const KivoPictureHooks hooks{&seen, nullptr, nullptr, shape, nullptr, nullptr};
  const KivoFRect dst{0, 0, 40, 40};
  std::ifstream in(std::string(ZINT_TEST_DATA) + "/crashes/H7-fpct-stroke-width-unbounded.fpct", std::ios::binary);
  ASSERT_TRUE(in);
  Handle crash = TextHandle(std::string{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()});
  KivoPlayPicture(crash, &dst, &hooks, 0);
  DisposeHandle(crash);
  ASSERT_EQ(seen.strokes.size(), 2u);
  for (const float w : seen.strokes) EXPECT_FLOAT_EQ(w, kMaxPenSizeF);
  // A pen of that height, stroked through a shape of width 0, and an ordinary one.
  seen = {};
  Handle pen = TextHandle(
      "FPCTA\nBBOX 4 \t0 0 40 40 \r\nPNSIZE 2 \t1e12 2e12 \r\nRECT 5 \tFRAME 1 1 5 5 \r\n"
      "PNSIZE 2 \t3 2 \r\nSHAPE 9 \tFRAME 2.5 JOIN_0 1 1 1 1 1 1 1 9 9 9 9 9 9 \r\nEND 0 \t\r\n");
  KivoPlayPicture(pen, &dst, &hooks, 0);
  DisposeHandle(pen);
  ASSERT_EQ(seen.pens.size(), 2u);
  EXPECT_FLOAT_EQ(seen.pens[0], kMaxPenSizeF);
  EXPECT_FLOAT_EQ(seen.pens[1], 3.0f);
  ASSERT_EQ(seen.strokes.size(), 1u);
  EXPECT_FLOAT_EQ(seen.strokes[0], 2.5f);
}

}  // namespace

namespace {

TEST(FPCTPlayerFill, FillRecordsReplayInTheirPatternsColour) {
  // The recorder writes a fill's pattern under "UNKNOWN"; the player takes it
  // back, so a 50% pattern replays as mid grey, not as the start black.
  InitGraphicsForTest();
  KivoInstallPictureHooks();
  {
    TestPort port(20, 20);
    port.port()->quickDrawMode = 0;
    const Rect frame{0, 0, 20, 20};
    PicHandle pic = OpenPicture(&frame);
    const Pattern grey{{0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55}};
    const Rect r{2, 2, 18, 18};
    FillOval(&r, &grey);
    ClosePicture();
    const std::string text(*pic, static_cast<size_t>(GetHandleSize(pic)));
    EXPECT_NE(text.find("UNKNOWN 1 \t\"AA55AA55AA55AA55\""), std::string::npos) << text;
    port.Clear(0xFFFFFFFFu);
    DrawPicture(pic, &frame);
    const uint32_t centre = port.Pixel(10, 10);
    EXPECT_GT(centre & 0xFF, 0x60u) << std::hex << centre;
    EXPECT_LT(centre & 0xFF, 0xA0u) << std::hex << centre;
    KillPicture(pic);
    // A record that is not a pattern leaves the play's start pattern (black).
    Handle odd = TextHandle("FPCTA\nBBOX 4 \t0 0 20 20 \r\nUNKNOWN 1 \t99 #Unknown Opcode# \r\nEND 0 \t\r\n");
    port.port()->fillPat = grey;
    const KivoFRect dst{0, 0, 20, 20};
    KivoPlayPicture(odd, &dst, nullptr, 0);
    EXPECT_EQ(std::memcmp(port.port()->fillPat.pat, qd.black.pat, 8), 0);
    DisposeHandle(odd);
  }
  KivoResetGraphicsHooks();
}

}  // namespace

namespace {

TEST(FPCTPlayerClip, ClipsAtAnAngleBecomeARotatedRegion) {
  InitGraphicsForTest();
  KivoInstallPictureHooks();
  {
    TestPort port(40, 40);
    // A clip of 20 x 10 at the top left, turned a quarter about the centre,
    // stands 10 wide and 20 high at the bottom left.
    Handle pic = TextHandle(
        "FPCTA\nBBOX 4 \t0 0 40 40 \r\nCLIP 9 \t90 0 0 20 10 \r\n             0 0 20 10 \r\n"
        "RECT 5 \tPAINT 0 0 40 40 \r\nEND 0 \t\r\n");
    const Rect dst{0, 0, 40, 40};
    DrawPicture(pic, &dst);
    port.WritePng("rotated-clip");
    EXPECT_EQ(port.Pixel(5, 30), 0xFF000000u);
    EXPECT_EQ(port.Pixel(5, 5), 0xFFFFFFFFu);
    EXPECT_EQ(port.Pixel(15, 5), 0xFFFFFFFFu);
    EXPECT_EQ(port.Pixel(20, 30), 0xFFFFFFFFu);
    DisposeHandle(pic);
    // The quads themselves.
    Handle rects = NewHandle(16, FourCC("test"));
    const KivoFRect r{0, 0, 20, 10};
    std::memcpy(*rects, &r, 16);
    Handle quads = KivoRotateRectsToQuads(rects, 20, 20, 90);
    const auto* q = reinterpret_cast<const float*>(*quads);
    EXPECT_NEAR(q[0], 0, 1e-4);
    EXPECT_NEAR(q[1], 40, 1e-4);
    EXPECT_NEAR(q[4], 10, 1e-4);
    EXPECT_NEAR(q[5], 20, 1e-4);
    DisposeHandle(quads);
    DisposeHandle(rects);
  }
  KivoResetGraphicsHooks();
}

}  // namespace

namespace {

// Pixels of a 40 x 40 port after playing the text picture into it.
std::string Played(const std::string& records) {
  TestPort port(40, 40);
  Handle pic = TextHandle("FPCTA\nBBOX 4 \t0 0 40 40 \r\n" + records + "END 0 \t\r\n");
  const Rect dst{0, 0, 40, 40};
  DrawPicture(pic, &dst);
  DisposeHandle(pic);
  return port.Ascii();
}

// A picture's figures played back under the C locale and under one with a
// decimal comma: each is read as the figure printed (the box and the
// destination alike, so that the hooks get the figure itself), and a figure
// with a decimal comma, as a picture recorded under such a locale once held
// ("1,500"), as the figure it meant; its frame too.
TEST(FPCTPlayer, FiguresArePlayedAsPrintedUnderEveryLocale) {
  InitGraphicsForTest();
  TestPort port(10, 10);
  const struct {
    const char* text;
    const char* printed;  // the figure the text means, with a point
  } cases[] = {{"1.423", "1.423"}, {"0.75", "0.75"}, {"-0", "-0"}, {"340282346638528859811704183484516925440", "340282346638528859811704183484516925440"},
               {"1,500", "1.5"}, {"-0,250", "-0.25"}, {"0,75", "0.75"}, {"1,", "1"}, {"2,5,5", "2.5"}};
  for (const char* locale : {"C", kCommaLocale}) {
    ScopedLocale scoped(locale);
    ASSERT_TRUE(scoped.ok());
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(locale) + ": " + c.text);
      Seen seen;
      const KivoPictureHooks hooks{&seen, Line, nullptr, Shape, nullptr, nullptr};
      const std::string t = std::string(c.text) + " ";
      Handle pic = TextHandle("FPCTA\nBBOX 4 \t0,000 0,000 1,000 1,000 \r\nPNSIZE 2 \t1 1 \r\nLINE 4 \t" + t + t + t + t +
                              "\r\nEND 0 \t\r\n");
      const KivoFRect dst{0, 0, 1, 1};
      KivoPlayPicture(pic, &dst, &hooks, 0);
      for (const float v : seen.line) EXPECT_EQ(v, ReadInC(c.printed)) << v;
      DisposeHandle(pic);
    }
    Rect frames[2] = {};
    const char* boxes[2] = {"0,000 0,000 20,250 10,500", "0.000 0.000 20.250 10.500"};
    for (int i = 0; i < 2; ++i) {
      Handle framed = TextHandle(std::string("FPCTA\nBBOX 4 \t") + boxes[i] + " \r\nEND 0 \t\r\n");
      KivoGetPictureFrame(framed, &frames[i]);
      DisposeHandle(framed);
    }
    EXPECT_EQ(frames[0].right, frames[1].right) << locale;
    EXPECT_EQ(frames[0].bottom, frames[1].bottom) << locale;
    EXPECT_GT(frames[1].right, 20) << locale;
  }
}

// A number that is not finite makes its record malformed: the record is not
// drawn (nor kept, for state records) and the records after it play as usual.
TEST(FPCTPlayerMalformed, RecordsWithANonFiniteNumberAreSkipped) {
  InitGraphicsForTest();
  KivoInstallPictureHooks();
  const std::string good = "RECT 5 \tPAINT 20 20 30 30 \r\n";
  const std::string alone = Played(good);
  struct Case {
    const char* name;
    std::string before;
  };
  const Case cases[] = {
      {"a rect with a NaN", "RECT 5 \tPAINT nan 0 10 10 \r\n"},
      {"a rect with an infinity", "RECT 5 \tPAINT 0 0 inf 10 \r\n"},
      {"a rect past the floats", "RECT 5 \tPAINT 0 0 1e39 10 \r\n"},
      {"a line with a NaN", "LINE 4 \t0 0 nan 40 \r\n"},
      {"a shape with a NaN point", "SHAPE 15 \tPAINT 1 JOIN_0 1 0 0 0 0 0 0 nan 9 9 9 9 9 \r\n"},
      {"a frame with a NaN", "BBOX 4 \t0 nan 40 40 \r\n"},
      {"a pen size with a NaN", "PNSIZE 2 \tnan 1 \r\n"},
      {"a clip with a NaN", "CLIP 5 \t0 nan 0 5 5 \r\n"},
      {"a turned clip with a NaN", "CLIP 5 \t30 0 0 nan 5 \r\n"},
      {"a text with a NaN", "TEXT 4 \tnan 10 \"abc\" 0 \r\n"},
      {"a font with a NaN size", "TXFONT 4 \t\"Geneva\" nan 0 0 \r\nTEXT 4 \t100 100 \"abc\" 0 \r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Played(c.before + good), alone);
  }
  KivoResetGraphicsHooks();
}

// A turned clip reaching far past the port is cut to the port before its
// off-screen is made: the same pixels as a clip that just covers the port.
TEST(FPCTPlayerClip, AHugeTurnedClipIsBoundByThePort) {
  InitGraphicsForTest();
  KivoInstallPictureHooks();
  const std::string paint = "RECT 5 \tPAINT 0 0 40 40 \r\n";
  const std::string huge = Played("CLIP 9 \t10 -20000 -20000 20000 20 \r\n -20000 -20000 20000 20 \r\n" + paint);
  const std::string small = Played("CLIP 9 \t10 -200 -200 200 20 \r\n -200 -200 200 20 \r\n" + paint);
  EXPECT_EQ(huge, small);
  EXPECT_NE(huge.find('#'), std::string::npos);
  EXPECT_NE(huge.find('.'), std::string::npos);
  KivoResetGraphicsHooks();
}

// Float coordinates become 16-bit ones rounded, held to the range, NaN as 0.
TEST(FloatCoordinates, PinToSixteenBits) {
  struct Case {
    double v;
    int16_t want;
  };
  const Case cases[] = {{0.4, 0},        {0.5, 1},         {-0.5, -1},        {-2.6, -3},
                        {32767.4, 32767}, {40000, 32767},   {-40000, -32768},  {1e300, 32767},
                        {-1e300, -32768}, {HUGE_VAL, 32767}, {-HUGE_VAL, -32768}, {NAN, 0}};
  for (const Case& c : cases) EXPECT_EQ(KivoPinToInt16(c.v), c.want) << c.v;
  const KivoFRect nan{NAN, 1, NAN, 3};
  Rect r;
  KivoFRectToRect(&nan, &r);
  EXPECT_EQ(r.left, 0);
  EXPECT_EQ(r.right, 0);
  EXPECT_EQ(r.top, 1);
  EXPECT_EQ(r.bottom, 3);
}

}  // namespace
