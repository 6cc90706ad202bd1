// Tests of drawn text: ink inside the promised metrics at backing scales 1 and 2, rotated text, replayed pictures, colours and every music-font glyph.
#include <fontconfig/fontconfig.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "stambrel_codes.h"
#include "tests/text/text_fixture.h"
#include "toolkit/base/memory.h"
#include "toolkit/graphics/colour.h"
#include "toolkit/pictures/pictures.h"

namespace {

using TextDrawing = TextLayer;

TEST_F(TextDrawing, InkStaysInsideTheMetricsAtScalesOneAndTwo) {
  InkBox boxes[2];
  for (int16_t scale : {1, 2}) {
    // The text calls below name no port and act on the current one, so the port has to exist
    // before the font and size are set.
    TestPort port(160, 60, 32, scale);
    TextFont(0);
    TextSize(24);
    FontInfo info;
    GetFontInfo(&info);
    const float width = TextWidthF("Hxgy", 0, 4, false);
    // Left, top, right and bottom in points relative to the pen, with y growing downwards. The
    // checks below add the pen position to them.
    float ink[4];
    ASSERT_TRUE(KivoTextInkBounds("Hxgy", 0, 4, false, ink));
    PenAt(port.port(), 10, 40);
    DrawText("Hxgy", 0, 4);
    const InkBox box = InkOf(port);
    ASSERT_FALSE(box.Empty()) << "scale " << scale;
    const float s = scale;
    EXPECT_GE(box.top / s, 40 - info.ascent - 0.5f) << "scale " << scale;
    // The box holds the last inked pixel itself, so one is added to reach its far edge before
    // scaling. At scale 2 a bottom row of 95 ends at 96 / 2 = 48 points.
    EXPECT_LE((box.bottom + 1) / s, 40 + info.descent + 0.5f) << "scale " << scale;
    EXPECT_GE(box.left / s, 10 - 1.0f);
    EXPECT_LE((box.right + 1) / s, 10 + width + 1.0f);
    // The pixels agree with the engine's own ink rectangle.
    EXPECT_NEAR(box.left / s, 10 + ink[0], 1.0f);
    EXPECT_NEAR((box.right + 1) / s, 10 + ink[2], 1.0f);
    EXPECT_NEAR(box.top / s, 40 + ink[1], 1.0f);
    EXPECT_NEAR((box.bottom + 1) / s, 40 + ink[3], 1.0f);
    EXPECT_NEAR(port.port()->penLocH, 10 + width, 1e-3) << "the pen advances by the measured width";
    boxes[scale - 1] = box;
    if (scale == 2) port.WritePng("text-plain-scale2");
  }
  // Row numbers at scale 2 are twice those at scale 1, so halving them brings both boxes to
  // points. One point is left for rounding and smoothing.
  EXPECT_NEAR(boxes[0].top, boxes[1].top / 2.0, 1.0) << "the same place in points at both scales";
  EXPECT_NEAR(boxes[0].right, boxes[1].right / 2.0, 1.0);
}

// The bounding box of the ink rectangle turned counter-clockwise about the pen.
void TurnedBox(const float ink[4], float angle, float penH, float penV, float out[4]) {
  // With y growing downwards, a counter-clockwise turn subtracts x * sin from v. At 90 degrees a
  // point 10 to the right of the pen lands 10 above it: h stays at penH and v becomes penV - 10.
  const double a = angle * M_PI / 180, c = std::cos(a), s = std::sin(a);
  // Starts with the box inside out, so the first corner sets all four sides.
  out[0] = out[1] = 1e9f;
  out[2] = out[3] = -1e9f;
  // All four corners are turned, because which of them is outermost depends on the angle.
  for (float x : {ink[0], ink[2]}) {
    for (float y : {ink[1], ink[3]}) {
      const auto h = static_cast<float>(penH + x * c + y * s), v = static_cast<float>(penV - x * s + y * c);
      out[0] = std::min(out[0], h), out[2] = std::max(out[2], h);
      out[1] = std::min(out[1], v), out[3] = std::max(out[3], v);
    }
  }
}

TEST_F(TextDrawing, RotatedTextTurnsAboutThePenByTheFullAngle) {
  for (float angle : {90.0f, 30.0f, -45.0f, 180.0f}) {
    TestPort port(200, 200, 32, 2);
    TextFont(0);
    TextSize(20);
    float ink[4];
    ASSERT_TRUE(KivoTextInkBounds("Tilt", 0, 4, false, ink));
    const float width = TextWidthF("Tilt", 0, 4, false);
    PenAt(port.port(), 100, 100);
    KivoDrawTextInPort(port.port(), "Tilt", 0, 4, false, angle);
    const InkBox box = InkOf(port);
    ASSERT_FALSE(box.Empty());
    float want[4];
    TurnedBox(ink, angle, 100, 100, want);
    // The ink lies inside the turned ink rectangle; at right angles it fills it.
    const bool right = std::fmod(std::fabs(angle), 90.0f) == 0;
    // At slanted angles the corners of the rectangle stick out beyond the letters, so the ink may
    // stop up to 4 points short of them. The first four checks still keep it from going more than
    // 1 point outside.
    const float slack = right ? 1.0f : 4.0f;
    EXPECT_GE(box.left / 2.0f, want[0] - 1) << angle;
    EXPECT_GE(box.top / 2.0f, want[1] - 1) << angle;
    EXPECT_LE((box.right + 1) / 2.0f, want[2] + 1) << angle;
    EXPECT_LE((box.bottom + 1) / 2.0f, want[3] + 1) << angle;
    EXPECT_NEAR(box.left / 2.0f, want[0], slack) << angle;
    EXPECT_NEAR(box.top / 2.0f, want[1], slack) << angle;
    EXPECT_NEAR((box.right + 1) / 2.0f, want[2], slack) << angle;
    EXPECT_NEAR((box.bottom + 1) / 2.0f, want[3], slack) << angle;
    const double a = angle * M_PI / 180;
    // The pen moves by the measured width along the text's direction. At 90 degrees that leaves
    // the horizontal position at 100 and takes the vertical one to 100 - width.
    EXPECT_NEAR(port.port()->penLocH, 100 + width * std::cos(a), 1e-3);
    EXPECT_NEAR(port.port()->penLocV, 100 - width * std::sin(a), 1e-3);
    EXPECT_FLOAT_EQ(port.port()->txAngle, 0) << "the port's angle is restored";
    if (angle == 30.0f) port.WritePng("text-rotated-30");
  }
  // A sheet of angles for the eye.
  TestPort sheet(240, 240, 32, 1);
  TextSize(16);
  for (int angle = 0; angle < 360; angle += 45) {
    PenAt(sheet.port(), 120, 120);
    // The two leading spaces keep the words apart near the pen position that all eight angles
    // share.
    KivoDrawTextInPort(sheet.port(), "  angle", 0, 7, false, static_cast<float>(angle));
  }
  sheet.WritePng("text-rotated-sheet");
}

TEST_F(TextDrawing, RecordedTextReplaysIdentically) {
  // The fixture installs only the text hooks, so a test that records or plays a picture adds the
  // picture hooks first.
  KivoInstallPictureHooks();
  const Rect frame{0, 0, 60, 160};
  const auto setUp = [](KivoPort* port) {
    TextFont(0);
    TextSize(20);
    TextFace(0);
    PenAt(port, 10, 30);
  };
  // The control character cuts the text into two records; the player puts
  // the pen of each record on the nearest point, so the second piece lands
  // where the first one's rounded end is.
  TestPort direct(160, 60, 32, 2);
  setUp(direct.port());
  KivoDrawTextRun("Hello", 0, 5, false);
  // Puts the pen on whole points by hand, as the player does between the two records. Without this
  // the second word could differ by a fraction of a point and the exact comparison would fail.
  PenAt(direct.port(), std::round(direct.port()->penLocH), std::round(direct.port()->penLocV));
  KivoDrawTextRun("World", 0, 5, false);

  PicHandle pic = nullptr;
  {
    TestPort recorder(160, 60, 32, 2);
    recorder.port()->quickDrawMode = 0;
    pic = OpenPicture(&frame);
    setUp(recorder.port());
    KivoDrawTextRun("Hello\rWorld", 0, 11, false);
    ClosePicture();
    EXPECT_TRUE(InkOf(recorder).Empty()) << "recording draws nothing";
  }
  ASSERT_NE(pic, nullptr);
  TestPort replay(160, 60, 32, 2);
  // Gives the replay port the same font, size and face as the direct one. The pen set here is
  // replaced by the one in each record.
  setUp(replay.port());
  const KivoPictureHooks hooks{nullptr, nullptr, nullptr, nullptr, KivoPictureTextHook, nullptr};
  KivoFRect dst;
  // The destination equals the frame, so the picture is played without scaling.
  KivoRectToFRect(&frame, &dst);
  KivoPlayPicture(pic, &dst, &hooks, 0);
  KillPicture(pic);
  ASSERT_FALSE(InkOf(direct).Empty());
  int32_t differing = 0;
  // The port measures 160 by 60 points at scale 2, which makes 320 by 120 pixels. The comparison
  // takes in the background too, so stray ink anywhere counts.
  for (int32_t y = 0; y < 120; ++y)
    for (int32_t x = 0; x < 320; ++x) differing += direct.Pixel(x, y) != replay.Pixel(x, y);
  EXPECT_EQ(differing, 0);
}

// Fills the shape slot of the hooks for the picture played at 90 degrees. It draws nothing and
// always returns false.
bool DeclineShapes(void*, int32_t, int32_t, const KivoShapeData*, const float*, const float*, const Pattern*, int16_t,
                   const float*) {
  return false;
}

// Turned text goes through the vector picture whole: the text record keeps
// the pen and the angle, and the player turns both with the picture.
TEST_F(TextDrawing, TurnedTextReplaysWhereItWasDrawn) {
  KivoInstallPictureHooks();
  const Rect frame{0, 0, 120, 120};
  KivoFRect dst;
  KivoRectToFRect(&frame, &dst);
  const auto setUp = [](KivoPort* port, float h, float v) {
    TextFont(0);
    TextSize(20);
    TextFace(0);
    PenAt(port, h, v);
  };
  // Counts the pixels that differ over the whole buffer, 120 points at scale 2 being 240 pixels
  // each way.
  const auto differing = [](const TestPort& a, const TestPort& b) {
    int32_t n = 0;
    for (int32_t y = 0; y < 240; ++y)
      for (int32_t x = 0; x < 240; ++x) n += a.Pixel(x, y) != b.Pixel(x, y);
    return n;
  };
  // Text recorded at an angle, played unturned.
  for (const float angle : {30.0f, 90.0f, -60.0f}) {
    TestPort direct(120, 120, 32, 2);
    setUp(direct.port(), 60, 60);
    direct.port()->txAngle = angle;
    KivoDrawTextRun("Turn", 0, 4, false);
    PicHandle pic = nullptr;
    {
      TestPort recorder(120, 120, 32, 2);
      recorder.port()->quickDrawMode = 0;
      pic = OpenPicture(&frame);
      setUp(recorder.port(), 60, 60);
      recorder.port()->txAngle = angle;
      KivoDrawTextRun("Turn", 0, 4, false);
      ClosePicture();
    }
    ASSERT_NE(pic, nullptr);
    TestPort replay(120, 120, 32, 2);
    // The pen is at the origin and the angle is left unset, so the text can match the direct
    // drawing only if both come from the picture.
    setUp(replay.port(), 0, 0);
    const KivoPictureHooks hooks{nullptr, nullptr, nullptr, nullptr, KivoPictureTextHook, nullptr};
    KivoPlayPicture(pic, &dst, &hooks, 0);
    KillPicture(pic);
    ASSERT_FALSE(InkOf(direct).Empty()) << angle;
    EXPECT_EQ(differing(direct, replay), 0) << angle;
    EXPECT_FLOAT_EQ(replay.port()->txAngle, 0) << "the port's angle is put back";
  }
  // Unturned text played at 90 degrees lands as text drawn at 90 degrees
  // from its pen turned a quarter turn about the destination's centre:
  // (60, 30) becomes (30, 60).
  PicHandle pic = nullptr;
  {
    TestPort recorder(120, 120, 32, 2);
    recorder.port()->quickDrawMode = 0;
    pic = OpenPicture(&frame);
    setUp(recorder.port(), 60, 30);
    KivoDrawTextRun("Turn", 0, 4, false);
    ClosePicture();
  }
  TestPort turned(120, 120, 32, 2);
  setUp(turned.port(), 0, 0);
  const KivoPictureHooks hooks{nullptr, nullptr, nullptr, DeclineShapes, KivoPictureTextHook, nullptr};
  KivoPlayPicture(pic, &dst, &hooks, 90.0f);
  KillPicture(pic);
  TestPort expected(120, 120, 32, 2);
  // The pen at (60, 30) is (0, -30) from the centre (60, 60). The quarter turn makes that (-30,
  // 0), which gives (30, 60).
  setUp(expected.port(), 30, 60);
  KivoDrawTextInPort(expected.port(), "Turn", 0, 4, false, 90.0f);
  // Boxes are compared to within one pixel here, not pixel by pixel as for the text recorded at an
  // angle.
  const InkBox want = InkOf(expected), got = InkOf(turned);
  ASSERT_FALSE(want.Empty());
  ASSERT_FALSE(got.Empty());
  EXPECT_NEAR(got.left, want.left, 1);
  EXPECT_NEAR(got.right, want.right, 1);
  EXPECT_NEAR(got.top, want.top, 1);
  EXPECT_NEAR(got.bottom, want.bottom, 1);
  // Guards against both drawings agreeing because neither was turned: text lying flat would be
  // wider than tall.
  EXPECT_LT(want.right - want.left, want.bottom - want.top) << "at 90 degrees the text stands upright";
}

TEST_F(TextDrawing, ColourSentinelReusesTheLastColour) {
  TestPort port(60, 30);
  TextSize(20);
  const RGBColor red{65535, 0, 0};
  RGBForeColor(&red);
  PenAt(port.port(), 5, 22);
  DrawText("I", 0, 1);
  // This colour must leave the red set before in force, so the second letter has to come out red
  // and not nearly black.
  const RGBColor sentinel{1, 2, 3};
  RGBForeColor(&sentinel);
  PenAt(port.port(), 30, 22);
  DrawText("I", 0, 1);
  int32_t reddish = 0, other = 0;
  for (int32_t y = 0; y < 30; ++y) {
    // Begins at column 30, where the second letter is drawn, so the first letter cannot satisfy
    // the check.
    for (int32_t x = 30; x < 60; ++x) {
      // Red sits in bits 16 to 23 and blue in the lowest eight. A pixel that is not white must
      // have strong red and weak blue, or it counts as other.
      const uint32_t p = port.Pixel(x, y);
      if (p == 0xFFFFFFFFu) continue;
      ((p & 0xFF) < 0x80 && ((p >> 16) & 0xFF) > 0xF0) ? ++reddish : ++other;
    }
  }
  EXPECT_GT(reddish, 10);
  EXPECT_EQ(other, 0);
}

// Draws a music-font code at the pen: one byte, or UTF-16 for the codes
// above 255 (the stacked flags).
void DrawMusicCode(int32_t code) {
  if (code < 256) {
    DrawChar(static_cast<int16_t>(code));
  } else {
    // One UTF-16 unit holds codes up to 65535. The length passed below counts units, not bytes.
    const auto unit = static_cast<uint16_t>(code);
    KivoDrawTextRun(&unit, 0, 1, true);
  }
}

TEST_F(TextDrawing, EveryMusicGlyphDrawsInk) {
  // The glyphs must come from the music font itself, not from a fallback.
  int count = 0;
  FcPattern* query = FcFreeTypeQuery(reinterpret_cast<const FcChar8*>(ZINT_APP_DIR "/Fonts/STambrel.ttf"), 0,
                                     nullptr, &count);
  ASSERT_NE(query, nullptr);
  // The character set belongs to the pattern, so it is not freed separately and the pattern must
  // outlive the loop that reads it.
  FcCharSet* charset = nullptr;
  ASSERT_EQ(FcPatternGetCharSet(query, FC_CHARSET, 0, &charset), FcResultMatch);
  TestPort sheet(640, 240, 32, 1);
  int32_t column = 0;
  for (const StambrelCode& c : kStambrelCodes) {
    EXPECT_TRUE(FcCharSetHasChar(charset, static_cast<FcChar32>(c.code))) << c.code << " " << c.meaning;
    // Each glyph gets a port of its own, so ink from another glyph cannot hide an empty one.
    TestPort port(120, 160);
    TextFont(kKivoMusicFontNumber);
    TextSize(48);
    PenAt(port.port(), 40, 100);
    DrawMusicCode(c.code);
    EXPECT_FALSE(InkOf(port).Empty()) << c.code << " " << c.meaning;
    // The new port has become the current one, so the sheet must be selected again before its font
    // and size are set.
    SetPort(sheet.port());
    TextFont(kKivoMusicFontNumber);
    TextSize(36);
    // Sixteen glyphs to a row, 40 points apart, with rows 60 apart. The glyph at index 16 starts
    // the second row at (10, 110).
    PenAt(sheet.port(), 10.0f + 40 * (column % 16), 50.0f + 60 * (column / 16));
    DrawMusicCode(c.code);
    ++column;
  }
  FcPatternDestroy(query);
  sheet.WritePng("text-music-glyphs");
}

// Ink height of one glyph in a square port of side max(256, size) with the pen
// at (side/2, 2 side/3): bottom - top of the pixels whose red byte is below 255.
int32_t GlyphHeight(int16_t code, float size) {
  const auto side = static_cast<int16_t>(std::max(256.0f, size));
  TestPort port(side, side);
  TextFont(kKivoMusicFontNumber);
  TextSize(size);
  PenAt(port.port(), side / 2, 2 * side / 3);
  DrawChar(code);
  int32_t top = -1, bottom = -1;
  for (int32_t y = 0; y < side; ++y) {
    for (int32_t x = 0; x < side; ++x) {
      if (((port.Pixel(x, y) >> 16) & 0xFF) < 255) {
        if (top < 0) top = y;
        bottom = y;
        // One inked pixel is enough to count the row, so the rest of it is skipped.
        break;
      }
    }
  }
  // The difference is one less than the number of rows: ink on rows 10 to 20 gives 10. A glyph
  // without ink gives 0, which the caller rejects.
  return top < 0 ? 0 : bottom - top;
}

TEST_F(TextDrawing, TrebleClefSizeForInterlineTwentyIsSevenInterlinesTall) {
  const float target = 7.0f * 20;
  float size = 149;
  int direction = 0;
  float found = 0;
  // The size moves one point at a time towards the target. Leaving this range ends the search with
  // found still 0, and the assertion after the loop fails.
  while (size > 10 && size < 600) {
    const int32_t h = GlyphHeight(38, size);
    ASSERT_GT(h, 0);
    // Heights are whole numbers and the target is 140, so only a height of exactly 140 passes.
    if (std::fabs(h - target) < 1) {
      found = size;
      break;
    }
    if (h > target) {
      // A change of direction means the target lies between two neighbouring sizes. Stopping at
      // the current one keeps the search from swinging between them for ever.
      if (direction == 1) {
        found = size;
        break;
      }
      direction = -1;
    } else {
      if (direction == -1) {
        found = size;
        break;
      }
      direction = 1;
    }
    size += static_cast<float>(direction);
  }
  ASSERT_GT(found, 0);
  // Seven twelfths of 240 is 140, the height of seven interlines of 20.
  EXPECT_NEAR(found, 240, 2) << "seven twelfths of an em";
  EXPECT_NEAR(GlyphHeight(38, found), 140, 1);
}

}  // namespace
