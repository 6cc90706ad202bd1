// Tests of UTF-16 string objects: creation, copies out with their bounds, ranges, and strings drawn in rectangles.
#include <gtest/gtest.h>

#include <cstring>

#include "tests/text/text_fixture.h"
#include "toolkit/text/kivo_string.h"

namespace {

TEST(KivoStrings, CreationKeepsATerminatedCopy) {
  const uint16_t units[] = {'a', 'b', 'c', 'd'};
  // Only three of the four units are passed. The length of 4 therefore counts the terminator, and
  // the zero at index 3 must have been written by the creation, since the source holds 'd' there.
  KivoStringRef s = KivoStringCreateWithCharacters(nullptr, units, 3);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(KivoStringLength(s), 4u);
  EXPECT_EQ(s->characters[2], 'c');
  EXPECT_EQ(s->characters[3], 0);
  KivoStringRelease(s);
  KivoStringRelease(nullptr);

  struct Row {
    const char* text;
    int32_t encoding;
    // The unit expected at index 1. It is compared only when length, which includes the
    // terminator, is above 1; the empty row has no such unit.
    uint16_t second;
    uint32_t length;
    const char* shows;
  };
  const Row rows[] = {
      {"a\x8A", kKivoTextMacRoman, 0x00E4, 3, "Mac Roman 0x8A is a-umlaut"},
      {"a\xC3\xA4", kKivoTextUTF8, 0x00E4, 3, "UTF-8 two-byte sequence"},
      {"a\x82\xA0", kKivoTextJapanese, 0x3042, 3, "Shift-JIS hiragana a"},
      {"a\xE4", kKivoTextWindowsLatin, 0x00E4, 3, "Windows Latin"},
      {"", kKivoTextMacRoman, 0, 1, "empty: only the terminator"},
  };
  for (const Row& r : rows) {
    KivoStringRef t = KivoStringCreateWithCString(nullptr, r.text, r.encoding);
    ASSERT_NE(t, nullptr) << r.shows;
    EXPECT_EQ(KivoStringLength(t), r.length) << r.shows;
    if (r.length > 1) {
      EXPECT_EQ(t->characters[1], r.second) << r.shows;
    }
    EXPECT_EQ(t->characters[r.length - 1], 0) << r.shows;
    KivoStringRelease(t);
  }
  // Strings own their characters: many strings at once stay intact.
  KivoStringRef many[8];
  // All eight strings exist before the first is checked. If they shared one buffer, each would
  // show the digit of the last one, '7'.
  for (int i = 0; i < 8; ++i) {
    char text[16];
    std::snprintf(text, sizeof text, "s%d", i);
    many[i] = KivoStringCreateWithUTF8(text);
  }
  for (int i = 0; i < 8; ++i) {
    EXPECT_EQ(many[i]->characters[1], '0' + i);
    KivoStringRelease(many[i]);
  }
}

TEST(KivoStrings, GetCStringStaysInsideTheBuffer) {
  KivoStringRef s = KivoStringCreateWithUTF8("hello");
  char buffer[8];
  std::memset(buffer, 'x', sizeof buffer);
  // The size includes the terminator, so 4 leaves room for three characters. A cut copy still
  // answers 1, so the result does not tell the caller that text was lost.
  EXPECT_EQ(KivoStringGetCString(s, buffer, 4, kKivoTextMacRoman), 1);
  EXPECT_STREQ(buffer, "hel");
  EXPECT_EQ(buffer[4], 'x') << "nothing written past the given size";
  std::memset(buffer, 'x', sizeof buffer);
  // One byte holds just the terminator; the 'x' after it must survive.
  KivoStringGetCString(s, buffer, 1, kKivoTextMacRoman);
  EXPECT_EQ(buffer[0], 0);
  EXPECT_EQ(buffer[1], 'x');
  KivoStringGetCString(s, buffer, 8, kKivoTextUTF8);
  EXPECT_STREQ(buffer, "hello");
  uint16_t wide[4];
  std::memset(wide, 0x55, sizeof wide);
  // The size counts bytes for UTF-16 too: 6 bytes are three units, two characters and the
  // terminator. The fourth unit keeps the 0x55 fill.
  KivoStringGetCString(s, reinterpret_cast<char*>(wide), 6, kKivoTextUnicode);
  EXPECT_EQ(wide[0], 'h');
  EXPECT_EQ(wide[1], 'e');
  EXPECT_EQ(wide[2], 0) << "UTF-16 output ends with two zero bytes inside the size";
  EXPECT_EQ(wide[3], 0x5555);
  std::memset(buffer, 'x', sizeof buffer);
  // The result is 1 here as well, although nothing was written, so a caller cannot rely on the
  // buffer being terminated.
  EXPECT_EQ(KivoStringGetCString(nullptr, buffer, 8, 0), 1);
  EXPECT_EQ(buffer[0], 'x') << "a null string leaves the buffer untouched";
  KivoStringRelease(s);
}

TEST(KivoStrings, GetRangeIsBoundedByTheString) {
  KivoStringRef s = KivoStringCreateWithUTF8("abcdef");
  struct Row {
    uint32_t start, length;
    const char* expected;
    const char* shows;
  };
  const Row rows[] = {{1, 3, "bcd", "inside"},
                      {0, 100, "abcdef", "longer than the string"},
                      {4, 10, "ef", "tail past the end"},
                      {6, 2, "", "start at the end"},
                      {50, 2, "", "start far past the end"}};
  for (const Row& r : rows) {
    uint16_t out[16];
    // The fill marks untouched units. The longest result, "abcdef", takes 7 of the 16 units with
    // its terminator, so out[n + 1] is inside the array for each row.
    std::memset(out, 0x55, sizeof out);
    // The range travels as one 64-bit value with the start in the low half and the length in the
    // high half: {1, 3} becomes 0x0000000300000001. The cast must come before the shift, as
    // shifting a 32-bit value by 32 is undefined.
    KivoStringGetRange(s, (static_cast<uint64_t>(r.length) << 32) | r.start, out);
    const size_t n = std::strlen(r.expected);
    for (size_t i = 0; i < n; ++i) EXPECT_EQ(out[i], r.expected[i]) << r.shows;
    EXPECT_EQ(out[n], 0) << r.shows;
    EXPECT_EQ(out[n + 1], 0x5555) << r.shows << ": nothing past the terminator";
  }
  KivoStringRelease(s);
}

using StringInRect = TextLayer;

TEST_F(StringInRect, LinesWrapsAndOutputs) {
  TestPort port(200, 200);
  TextFont(0);
  TextSize(12);
  FontInfo info;
  GetFontInfo(&info);
  // Leading is left out: the heights expected below are whole multiples of ascent plus descent.
  const int16_t lineHeight = static_cast<int16_t>(info.ascent + info.descent);
  const Rect wide{10, 10, 190, 190};
  int16_t width = -1, height = -1, baseline = -1;

  KivoStringRef empty = KivoStringCreateWithCharacters(nullptr, nullptr, 0);
  // An empty string normally still counts its terminator. Length 0 goes below that, and the three
  // outputs must still be set: left at -1 they would add up to -3.
  empty->length = 0;
  KivoDrawStringInRect(true, empty, false, &wide, 0, &width, &height, &baseline);
  EXPECT_EQ(width + height + baseline, 0);
  KivoStringRelease(empty);

  // Three breaks make four lines: CR LF, a lone CR and a lone LF. Counting CR and LF separately
  // would give five.
  KivoStringRef lines = KivoStringCreateWithUTF8("One\r\nTwo\rThree\nFour");
  KivoDrawStringInRect(false, lines, false, &wide, 0, &width, &height, &baseline);
  EXPECT_EQ(height, 4 * lineHeight) << "CR LF is one break";
  EXPECT_EQ(baseline, info.ascent);
  const uint16_t three[] = {'T', 'h', 'r', 'e', 'e'};
  EXPECT_EQ(width, static_cast<int16_t>(TextWidthF(three, 0, 5, true) + 0.5f)) << "the widest line";
  KivoStringRelease(lines);

  // Wrap on a rect narrower than one character: one character per line.
  KivoStringRef word = KivoStringCreateWithUTF8("WWW");
  // Rect lists top, left, bottom, right, so this one is 13 - 10 = 3 pixels wide. No 'W' fits, yet
  // each line must take one character for the text to advance, and the reported width is held to
  // the rect's 3.
  const Rect narrow{10, 10, 190, 13};
  KivoDrawStringInRect(true, word, true, &narrow, 0, &width, &height, &baseline);
  EXPECT_EQ(height, 3 * lineHeight);
  EXPECT_EQ(width, 3);
  KivoStringRelease(word);

  KivoStringRef words = KivoStringCreateWithUTF8("aa bb cc");
  const uint16_t aabb[] = {'a', 'a', ' ', 'b', 'b'};
  // Adding 1 before the cast cuts the fraction lifts the width to the next whole pixel, so "aa bb"
  // fits while all three words do not. One line would mean no wrapping, three a break at each
  // blank.
  const auto fits = static_cast<int16_t>(TextWidthF(aabb, 0, 5, true) + 1);
  const Rect twoWords{10, 10, 190, static_cast<int16_t>(10 + fits)};
  KivoDrawStringInRect(false, words, true, &twoWords, 0, &width, &height, &baseline);
  EXPECT_EQ(height, 2 * lineHeight) << "breaks after the last blank that fits";
  KivoStringRelease(words);
}

}  // namespace
