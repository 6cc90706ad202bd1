// Tests of the FPCT text format: exact bytes of records, float printing, strings, tokens and recording failures.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "tests/graphics/support/test_port.h"
#include "tests/support/error_capture.h"
#include "tests/support/test_locale.h"
#include "toolkit/base/memory.h"
#include "toolkit/graphics/graphics_hooks.h"
#include "toolkit/pictures/pictures.h"
#include "toolkit/pictures/pictures_testing.h"

namespace {

// Records small pictures or writes single tokens, then compares the bytes with literal text or
// with values at fixed offsets. Text takes the length from the handle's size, not from a
// terminator, so stray bytes at the end show up too. The recording tests share a fixture that sets
// up graphics and the picture hooks; with quickDrawMode set to 0 they get the text format, and the
// test that leaves the mode alone gets the binary one. The float and token tests need no picture
// and work directly on a handle or a character buffer.
std::string Text(Handle h) { return std::string(*h, static_cast<size_t>(GetHandleSize(h))); }

class FPCT : public ::testing::Test {
 protected:
  void SetUp() override {
    InitGraphicsForTest();
    KivoInstallPictureHooks();
  }
  void TearDown() override { KivoResetGraphicsHooks(); }
};

TEST_F(FPCT, EmptyPictureHoldsVersBboxAndEnd) {
  TestPort port(20, 20);
  port.port()->quickDrawMode = 0;
  const Rect frame{0, 0, 10, 20};
  PicHandle pic = OpenPicture(&frame);
  ASSERT_NE(pic, nullptr);
  ClosePicture();
  // Each record here is a name, the count of its values, a tab, the values each followed by a
  // space, and CR LF, while the first line ends in a bare LF. The Rect is given as top, left,
  // bottom, right, but BBOX is written as left, top, right, bottom: {0, 0, 10, 20} becomes 0 0 20
  // 10.
  EXPECT_EQ(Text(pic),
            "FPCTA\nVERS 1 \t\"1.0.0\" \r\nBBOX 4 \t0 0 20 10 \r\nEND 0 \t\r\n");
  EXPECT_FALSE(KivoIsNotFPCT(pic));
  Rect got;
  KivoGetPictureFrame(pic, &got);
  EXPECT_EQ(got.right, 20);
  EXPECT_EQ(got.bottom, 10);
  KillPicture(pic);
}

TEST(FPCTFloat, Printing) {
  struct Case {
    double value;
    const char* text;
  };
  // Figures are rounded to three decimals, then lose trailing zeros and a bare point. So 0.0004
  // becomes 0.000 and prints as 0, while -0.0001 keeps its sign and prints as -0.
  const Case cases[] = {{2.5, "2.5"}, {3, "3"}, {0.0004, "0"}, {-1.25, "-1.25"}, {100, "100"},
                        {1.5, "1.5"}, {-0.0001, "-0"}, {12.125, "12.125"}};
  for (const auto& c : cases) {
    char buf[kFPCTFigureSize];
    KivoFPCTFormatFloat(c.value, buf);
    EXPECT_STREQ(buf, c.text) << c.value;
  }
}

// A picture's figures and a path's text have a point under every locale: a
// picture recorded under a locale with a decimal comma plays back as one
// recorded under the C locale, and every float is written whole (a float
// past 10^27 was once cut to its first 31 characters).
TEST(FPCTFloat, WrittenWithAPointUnderEveryLocale) {
  // The value is narrowed to a float before it is printed, which is why -1e30 appears with the
  // digits of the nearest float, 1000000015047466219876688855040.
  const struct {
    double value;
    const char* text;
  } cases[] = {{1.4227049, "1.423"}, {0.75, "0.75"}, {1.3, "1.3"}, {0.5, "0.5"}, {-0.0, "-0"}, {1e-45, "0"},
               {3.4028234663852886e38, "340282346638528859811704183484516925440"}, {-1e30, "-1000000015047466219876688855040"}};
  for (const char* locale : {"C", kCommaLocale}) {
    ScopedLocale scoped(locale);
    ASSERT_TRUE(scoped.ok());
    for (const auto& c : cases) {
      Handle h = NewHandle(0, FourCC("test"));
      KivoFPCTWriteFloat(h, c.value);
      EXPECT_EQ(Text(h), std::string(c.text) + " ") << locale << ": " << c.value;
      DisposeHandle(h);
    }
    const KivoPathSegment segments[1] = {};
    // A path's text keeps a fourth decimal: 1.4227049 is written as 1.4227 here, but as 1.423 by
    // the picture's float writer above.
    Handle path = KivoSerialisePath(segments, 1, 0, 0, 0, 1.4227049f);
    ASSERT_NE(path, nullptr);
    EXPECT_EQ(Text(path), "START 256 1 1 0 0 1.4227 1 0 0 0 0 0 0 ") << locale;
    DisposeHandle(path);
  }
}

TEST(FPCTTokens, StringsCommentsAndNames) {
  Handle h = NewHandle(0, FourCC("test"));
  KivoFPCTWriteString(h, "a\"b\\c#d", 7);
  KivoFPCTWriteEnum(h, kFPCTFaces, 5);
  KivoFPCTWriteEnum(h, kFPCTFaces, 1);
  const std::string t = Text(h);
  // Quotes and backslashes inside a string are escaped with a backslash; # needs no escape, since
  // it opens a comment only outside quotes. The faces table gives no name for 5, so it is written
  // as a figure, while 1 becomes BOLD and reads back as 1.
  EXPECT_EQ(t, "\"a\\\"b\\\\c#d\" 5  BOLD ");
  char buf[64];
  // Each read returns the position to pass to the next one, and leading spaces are skipped, so the
  // double space before BOLD does no harm.
  int32_t pos = KivoFPCTReadToken(*h, 0, GetHandleSize(h), buf, sizeof buf);
  EXPECT_STREQ(buf, "a\"b\\c#d");
  int32_t v = 0;
  pos = KivoFPCTReadValue(*h, pos, GetHandleSize(h), &v);
  EXPECT_EQ(v, 5);
  pos = KivoFPCTReadValue(*h, pos, GetHandleSize(h), &v);
  EXPECT_EQ(v, 1);
  DisposeHandle(h);

  // The first comment is closed by a second #, the other only by the end of its line, so the token
  // on the next line is still found.
  const char text[] = "  #a comment# CLOSED_frame #to the end\r\n  toolongtoken";
  const auto end = static_cast<int32_t>(std::strlen(text));
  pos = KivoFPCTReadValue(text, 0, end, &v);
  EXPECT_EQ(v, 5);  // names are found without regard to case
  // Five bytes hold four characters and the terminator.
  char small[5];
  pos = KivoFPCTReadToken(text, pos, end, small, sizeof small);
  EXPECT_STREQ(small, "tool");  // cut to the buffer, the rest consumed
  EXPECT_EQ(pos, end);
}

TEST_F(FPCT, StateRecordsOnlyWhenChanged) {
  TestPort port(20, 20);
  port.port()->quickDrawMode = 0;
  const Rect frame{0, 0, 20, 20};
  PicHandle pic = OpenPicture(&frame);
  KivoMoveToF(1, 1);
  KivoLineToF(5, 5);
  KivoLineToF(9, 2);
  ClosePicture();
  const std::string t = Text(pic);
  EXPECT_NE(t.find("CLIP 5 \t0 "), std::string::npos) << t;
  // One unbroken stretch of text is searched for, which proves that no brush or pen size is
  // repeated between the two lines. The move leaves no record of its own here: it shows as the
  // first line's start, 1 1, and the second line starts where the first ended, 5 5.
  EXPECT_NE(t.find("BRUSH 5 \t0 0 0 255 \"\" \r\nPNSIZE 2 \t1 1 \r\nLINE 4 \t1 1 5 5 \r\nLINE 4 \t5 5 9 2 \r\n"),
            std::string::npos)
      << t;
  EXPECT_EQ(port.Pixel(3, 3), 0xFFFFFFFFu);  // recording draws nothing
  KillPicture(pic);
}

TEST_F(FPCT, FailedAppendKeepsWholeRecordsAndIsReported) {
  TestPort port(20, 20);
  port.port()->quickDrawMode = 0;
  const Rect frame{0, 0, 20, 20};
  ErrorCapture errors;
  PicHandle pic = OpenPicture(&frame);
  KivoMoveToF(1, 1);
  KivoLineToF(5, 5);
  const int32_t before = GetHandleSize(pic);
  static KivoPathSegment big[2000];
  for (int i = 0; i < 2000; ++i) big[i] = KivoPathSegment{{9, 9, 9, 9, 9, 9}};
  // The limit leaves room for 1000 more bytes, but 2000 segments of six figures, each at least "9
  // ", need 24000, so the path's record cannot fit.
  KivoSetFPCTAppendLimitForTest(before + 1000);
  KivoDrawFloatPath(big, 2000, kFVerbPaint, kPathCapButt, kJoinRound, 0.0f, 1.0f);
  // The limit is reset before the next line is drawn, so that line's absence from the text shows a
  // stopped recording, not another refused append.
  KivoSetFPCTAppendLimitForTest(0);
  EXPECT_EQ(GetHandleSize(pic), before);  // the partial record is gone
  KivoLineToF(12, 12);                    // recording has stopped
  ClosePicture();
  const std::string t = Text(pic);
  EXPECT_EQ(t.find("9 9"), std::string::npos);
  EXPECT_EQ(t.find("12 12"), std::string::npos);
  // The last nine bytes are the END record: closing still writes it after the failure, so the
  // picture is properly ended.
  EXPECT_EQ(t.substr(t.size() - 9), "END 0 \t\r\n");
  // One message in all: the line drawn after the failure reports nothing further.
  ASSERT_EQ(errors.messages().size(), 1u);
  EXPECT_NE(errors.messages()[0].find("Depassement"), std::string::npos);
  KillPicture(pic);
}

TEST_F(FPCT, BinaryEmptyPictureLayout) {
  TestPort port(20, 20);
  const Rect frame{0, 0, 10, 10};
  PicHandle pic = OpenPicture(&frame);
  ClosePicture();
  ASSERT_TRUE(KivoIsNotFPCT(pic));
  const auto* b = reinterpret_cast<const uint8_t*>(*pic);
  const int32_t size = GetHandleSize(pic);
  EXPECT_EQ(b[10], 0x00);
  EXPECT_EQ(b[11], 0x11);
  EXPECT_EQ(b[12], 0xCA);
  EXPECT_EQ(b[13], 0xFE);
  EXPECT_EQ(b[14], 0x0C);
  EXPECT_EQ(b[41], 0x1E);
  EXPECT_EQ(b[43], 0x1B);  // back colour
  EXPECT_EQ(b[51], 0x01);  // clip
  EXPECT_EQ(b[size - 2], 0x00);
  EXPECT_EQ(b[size - 1], 0xFF);
  // The first two bytes hold the size of the whole handle, low byte first.
  EXPECT_EQ(b[0] | b[1] << 8, size);
  Rect got;
  KivoGetPictureFrame(pic, &got);
  EXPECT_EQ(got.bottom, 10);
  KillPicture(pic);
}

}  // namespace
