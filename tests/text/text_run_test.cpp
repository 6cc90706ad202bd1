// Tests of text runs and widths: control characters, FPCT text records, pen advance along the angle, tabs, picture opcodes of DrawText.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "tests/text/text_fixture.h"
#include "toolkit/base/memory.h"
#include "toolkit/pictures/pictures.h"
#include "toolkit/text/kivo_string.h"

namespace {

// Takes the length from the handle, since the picture's bytes need not end in a zero.
std::string PictureText(PicHandle pic) { return std::string(*pic, static_cast<size_t>(GetHandleSize(pic))); }

// TEXT records of an FPCT picture: "x y" positions and the text.
struct TextRecord {
  float x, y;
  std::string text;
};
std::vector<TextRecord> TextRecords(PicHandle pic) {
  std::vector<TextRecord> out;
  const std::string all = PictureText(pic);
  size_t at = 0;
  // The line break at the front ties the match to the start of a line, so the same word inside a
  // recorded text is not taken for a record.
  while ((at = all.find("\nTEXT 4 \t", at)) != std::string::npos) {
    // Steps over the nine characters of the marker, which puts the scan on the first number and
    // lets the next search move on.
    at += 9;
    TextRecord r{};
    // Zeroed so that a record with empty quotes, where the scan stores nothing, gives an empty
    // text. The limit of 255 leaves room for the final zero.
    char text[256] = {};
    std::sscanf(all.c_str() + at, "%f %f \"%255[^\"]\"", &r.x, &r.y, text);
    r.text = text;
    out.push_back(r);
  }
  return out;
}

class TextRuns : public TextLayer {
 protected:
  void SetUp() override {
    // The base set-up starts graphics afresh, so it has to run before the picture hooks are added.
    TextLayer::SetUp();
    KivoInstallPictureHooks();
  }
};

TEST_F(TextRuns, RecordingCutsAtControlsAndAdvancesThePen) {
  TestPort port(100, 100);
  // With mode 0 the picture is written as the text records that TextRecords reads. The QuickDraw
  // test below sets mode 1 and gets opcodes.
  port.port()->quickDrawMode = 0;
  TextSize(20);
  const float ab = TextWidthF("ab", 0, 2, false);
  ASSERT_GT(ab, 5.0f);
  const Rect frame{0, 0, 100, 100};
  PicHandle pic = OpenPicture(&frame);
  PenAt(port.port(), 10, 50);
  KivoDrawTextRun("ab\rcd", 0, 5, false);
  const float afterRun = port.port()->penLocH;
  KivoDrawTextRun("\r\n\t", 0, 3, false);
  EXPECT_FLOAT_EQ(port.port()->penLocH, afterRun) << "only control characters: nothing, pen kept";
  ClosePicture();
  const auto records = TextRecords(pic);
  // Two records also show that the run made up only of control characters recorded nothing.
  ASSERT_EQ(records.size(), 2u) << PictureText(pic);
  EXPECT_EQ(records[0].text, "ab");
  EXPECT_EQ(records[1].text, "cd");
  EXPECT_FLOAT_EQ(records[0].x, 10);
  EXPECT_NEAR(records[1].x, 10 + ab, 0.01) << "second piece at the pen advanced by the first";
  EXPECT_FLOAT_EQ(records[1].y, 50);
  KillPicture(pic);

  port.port()->txAngle = 90;
  pic = OpenPicture(&frame);
  PenAt(port.port(), 10, 50);
  KivoDrawTextRun("ab", 0, 2, false);
  ClosePicture();
  EXPECT_NEAR(port.port()->penLocH, 10, 1e-3) << "at 90 degrees x is kept";
  EXPECT_NEAR(port.port()->penLocV, 50 - ab, 0.01) << "and y moves up by the width";
  KillPicture(pic);
}

TEST_F(TextRuns, UnicodeRunsRecordAsUTF8) {
  TestPort port(100, 100);
  port.port()->quickDrawMode = 0;
  const Rect frame{0, 0, 100, 100};
  PicHandle pic = OpenPicture(&frame);
  // The length of 4 counts UTF-16 units. The line feed in third place cuts the run, and the
  // characters around it take two and three bytes in UTF-8.
  const uint16_t text[] = {'x', 0x00E9, 10, 0x2669};
  KivoDrawTextRun(text, 0, 4, true);
  ClosePicture();
  const auto records = TextRecords(pic);
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0].text, "x\xC3\xA9");
  EXPECT_EQ(records[1].text, "\xE2\x99\xA9");
  KillPicture(pic);
}

TEST_F(TextRuns, TabMovesByTheRemainderOfTheIntegerPen) {
  TestPort port(100, 40);
  PenAt(port.port(), 37, 20);
  KivoDrawTextRun("\t", 0, 1, false);
  // The tab adds a remainder to the pen and does not go to the next stop: 37 is 32 + 5, and 37 + 5
  // = 42.
  EXPECT_EQ(port.port()->pnLoc.h, 42);
  EXPECT_FLOAT_EQ(port.port()->penLocH, 42);
}

TEST_F(TextRuns, WidthsSkipControlsAndClamp) {
  TestPort port(10, 10);
  TextSize(14);
  EXPECT_FLOAT_EQ(TextWidthF("a\tb", 0, 3, false), TextWidthF("a", 0, 1, false) + TextWidthF("b", 0, 1, false));
  EXPECT_EQ(TextWidthF("ab", 0, 0, false), 0.0f);
  EXPECT_EQ(TextWidthF("ab", 0, -3, false), 0.0f);
  TextSize(2000);
  std::string many(200, 'W');
  // At this size 200 letters are far wider than a 16-bit result can hold, so both functions must
  // stop at 32767 and not wrap round to a negative width.
  EXPECT_EQ(KivoTextWidthRounded(many.data(), 0, 200, false), 32767);
  EXPECT_EQ(TextWidth(many.data(), 0, 200), 32767);
  TextSize(0);
  const float at0 = TextWidthF("Hello", 0, 5, false);
  TextSize(12);
  EXPECT_FLOAT_EQ(at0, TextWidthF("Hello", 0, 5, false)) << "size 0 is 12";
  EXPECT_FLOAT_EQ(KivoCStringWidth("a\tb"), KivoCStringWidth("a b")) << "UTF-8 widths blank the controls";
  EXPECT_GT(CharWidth('m'), CharWidth('i'));
}

struct Appended {
  uint16_t opcode;
  std::vector<uint8_t> data;
};
// The hook is a plain function without a context argument, so it reaches the test's own list
// through this pointer. It must be set before anything is recorded.
std::vector<Appended>* gAppended = nullptr;
void CaptureAppend(KivoPort*, uint16_t opcode, const void* data, int32_t length) {
  const auto* b = static_cast<const uint8_t*>(data);
  // Copies the bytes, so the records can be read after the drawing call has returned.
  gAppended->push_back({opcode, std::vector<uint8_t>(b, b + length)});
}

TEST_F(TextRuns, DrawTextInAQuickDrawPictureRecordsLongAndOffsetText) {
  TestPort port(100, 40);
  std::vector<Appended> appended;
  gAppended = &appended;
  KivoGetGraphicsHooks().pictureAppend = CaptureAppend;
  Handle dummy = NewHandle(0, FourCC("test"));
  // An empty handle is enough to make the port count as recording. What would be written to it
  // goes to the capturing hook instead.
  port.port()->picRecording.picture = dummy;
  port.port()->quickDrawMode = 1;
  PenAt(port.port(), 5, 20);
  std::string text(600, 'a');
  DrawText(text.data(), 0, 600);
  // Detached before the handle is disposed of, so the port is not left pointing at freed memory.
  port.port()->picRecording.picture = nullptr;
  DisposeHandle(dummy);
  std::vector<std::pair<uint16_t, int>> texts;
  for (const Appended& a : appended) {
    // Opcode 0x28 begins with a four-byte point, so its length is at byte 4. Opcode 0x29 begins
    // with a one-byte offset, so its length is at byte 1.
    if (a.opcode == 0x28) texts.emplace_back(0x28, a.data[4]);
    if (a.opcode == 0x29) texts.emplace_back(0x29, a.data[1]);
  }
  // The length field is one byte, so 600 characters are split as 255 + 255 + 90. Only the first
  // piece carries a full position.
  const std::vector<std::pair<uint16_t, int>> expected = {{0x28, 255}, {0x29, 255}, {0x29, 90}};
  EXPECT_EQ(texts, expected);
  EXPECT_EQ(port.port()->pnLoc.h, 5 + TextWidth(text.data(), 0, 600)) << "the pen moves by the whole width";
  EXPECT_EQ(InkOf(port).Empty(), true) << "recorded text is not drawn";
}

}  // namespace
