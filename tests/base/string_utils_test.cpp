// String utilities: formatting, trimming, replacing, field copying, and
// comparison and search ignoring case and Mac Roman accents.
#include "toolkit/base/string_utils.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "toolkit/base/memory.h"

namespace {

// One row of the comparison table. expected is matched exactly, so the function must return -1, 0
// or 1 and not just a number of the right sign.
struct CompareCase {
  const char* name;
  const char* a;
  const char* b;
  int expected;
};

// The strings hold Mac Roman bytes, and folding covers only part of the accented letters. 0x84
// folds to 'N' and so equals "n", but 0x96 stays 150, which is above 'N' (78), so that row gives
// 1.
TEST(StringCompare, NoCaseTable) {
  const CompareCase cases[] = {
      {"accented capital E equals plain e", "\x83lan", "elan", 0},
      {"N tilde capital folds to n", "\x84", "n", 0},
      {"n tilde small is not folded, sorts above N", "\x96", "N", 1},
      {"shorter string sorts first", "abc", "abcd", -1},
      {"longer string sorts last", "abcd", "abc", 1},
      {"equal ignoring case", "Hello World", "hELLO wORLD", 0},
      {"A umlaut capital is not folded", "\x80", "A", 1},
      {"empty strings are equal", "", "", 0},
      {"unsigned comparison of high bytes", "a", "\xD8", -1},
      {"folded a-grave equals A", "\x88", "a", 0},
  };
  for (const CompareCase& c : cases) {
    EXPECT_EQ(KivoCompareNoCase(c.a, c.b), c.expected) << c.name;
  }
  // A null on either side gives -1, so swapping the arguments does not flip the sign. A caller
  // that needs an order has to deal with null first.
  EXPECT_EQ(KivoCompareNoCase(nullptr, "a"), -1);
  EXPECT_EQ(KivoCompareNoCase("a", nullptr), -1);
}

// The count limits how many characters are compared, and a string that ends earlier still decides:
// "ab" sorts before "abc" with a count of 10. A count of 0 gives -1, the same answer as null, and
// not "equal".
TEST(StringCompare, NoCaseNTable) {
  EXPECT_EQ(KivoCompareNoCaseN("abcX", "ABCy", 3), 0);
  EXPECT_EQ(KivoCompareNoCaseN("abcX", "ABCy", 4), -1);  // 'X' < 'Y'
  EXPECT_EQ(KivoCompareNoCaseN("abc", "abd", 1), 0);
  EXPECT_EQ(KivoCompareNoCaseN("ab", "abc", 10), -1);
  EXPECT_EQ(KivoCompareNoCaseN("abc", "ab", 10), 1);
  EXPECT_EQ(KivoCompareNoCaseN("abc", "abc", 0), -1);
  EXPECT_EQ(KivoCompareNoCaseN(nullptr, "abc", 3), -1);
}

// Pins the folding of single bytes that the comparison tests build on: small letters go to
// capitals, and some accented letters go to their plain capital.
TEST(StringCompare, FoldCharTable) {
  EXPECT_EQ(KivoFoldChar('a'), 'A');
  EXPECT_EQ(KivoFoldChar('z'), 'Z');
  EXPECT_EQ(KivoFoldChar('Q'), 'Q');
  EXPECT_EQ(KivoFoldChar(0x8E), 'E');  // é
  EXPECT_EQ(KivoFoldChar(0x82), 'C');  // Ç
  EXPECT_EQ(KivoFoldChar(0xF4), 'U');  // Ù
  EXPECT_EQ(KivoFoldChar(0xCB), 'A');  // À
  // These bytes must come back unchanged. 0x7B is the character right after 'z', so it guards the
  // upper end of the small-letter range, and 0x00 must stay a terminator.
  for (uint8_t b : {0x80, 0x81, 0x96, 0xCD, 0xD8, 0xD9, 0x00, 0x7B}) EXPECT_EQ(KivoFoldChar(b), b) << int(b);
}

// A hit is a pointer into the searched text, so the expected values are offsets: "un " takes 3
// bytes, and "caf\x8E " takes 5 more, which puts "noir" at 8.
TEST(StringCompare, FindNoCase) {
  const char* text = "un caf\x8E noir";
  EXPECT_EQ(KivoFindNoCase(text, "CAFE"), text + 3);
  EXPECT_EQ(KivoFindNoCase(text, "noir"), text + 8);
  // An empty search string finds nothing, unlike strstr, which would return the start of the text.
  EXPECT_EQ(KivoFindNoCase(text, ""), nullptr);
  EXPECT_EQ(KivoFindNoCase("", "a"), nullptr);
  EXPECT_EQ(KivoFindNoCase(text, "noirs"), nullptr);
  EXPECT_EQ(KivoFindNoCase("aaab", "AAB"), static_cast<const char*>("aaab") + 1);
  EXPECT_EQ(KivoFindNoCase(nullptr, "a"), nullptr);
}

// Only blanks are trimmed, and only at the two ends: tabs stay, and so do the blanks inside "ab
// c".
TEST(StringEdit, TrimSpaces) {
  struct Case {
    const char* in;
    const char* out;
  };
  const Case cases[] = {{"   ", ""}, {"  ab c  ", "ab c"}, {"\tab\t", "\tab\t"}, {"", ""}, {"x", "x"}};
  for (const Case& c : cases) {
    char s[32];
    // The function edits its argument, so each literal is first copied into writable storage.
    std::strcpy(s, c.in);
    KivoTrimSpaces(s);
    EXPECT_STREQ(s, c.out) << '[' << c.in << ']';
  }
}

TEST(StringEdit, ReplaceChars) {
  char s[32] = "a/b:c";
  // The second list is shorter than the first, and its last character serves for the rest: both
  // '/' and ':' become '_'.
  KivoReplaceChars(s, "/:", "_");
  EXPECT_STREQ(s, "a_b_c");
  // A character written by an earlier pair is replaced again by a later one.
  std::strcpy(s, "abc");
  // The pairs are applied one after the other over the whole string: a to b gives "bbc", then b to
  // x gives "xxc".
  KivoReplaceChars(s, "ab", "bx");
  EXPECT_STREQ(s, "xxc");
  std::strcpy(s, "abc");
  KivoReplaceChars(s, "abc", "");  // nothing to replace with: unchanged
  EXPECT_STREQ(s, "abc");
}

// With the delimiter found, the result points just past it (4 for "key="). Without one it points
// at the terminator (3), so a loop over fields can stop when it reads a zero there.
TEST(StringEdit, CopyUntil) {
  char out[32];
  const char* text = "key=value";
  EXPECT_EQ(KivoCopyUntil(out, text, '='), text + 4);
  EXPECT_STREQ(out, "key");
  const char* plain = "key";
  EXPECT_EQ(KivoCopyUntil(out, plain, '='), plain + 3);
  EXPECT_STREQ(out, "key");
  const char* empty = "";
  EXPECT_EQ(KivoCopyUntil(out, empty, '='), empty);
  EXPECT_STREQ(out, "");
}

// max counts the characters copied, without the terminator. After the copy one more source
// character is skipped, delimiter or not, unless it is the terminator: "abcdef" with max 3 copies
// "abc" and goes on at offset 4, so 'd' is lost.
TEST(StringEdit, CopyUntilMaxTable) {
  struct Case {
    const char* name;
    const char* source;
    uint16_t max;
    const char* copied;
    ptrdiff_t next;
  };
  const Case cases[] = {
      {"stops at the delimiter", "ab,cd", 5, "ab", 3},
      {"max 0 copies nothing, skips one", "ab,cd", 0, "", 1},
      {"leading delimiter", ",cd", 5, "", 1},
      {"empty source stays at its terminator", "", 5, "", 0},
      {"cut at max skips the next character", "abcdef", 3, "abc", 4},
      {"cut at max on the delimiter", "abc,def", 3, "abc", 4},
      {"cut at max at the end", "abc", 3, "abc", 3},
      {"end before max", "ab", 5, "ab", 2},
  };
  for (const Case& c : cases) {
    char out[16];
    // The filler makes a missing terminator show up, above all in the rows that copy nothing.
    std::memset(out, 'Z', sizeof out);
    const char* next = KivoCopyUntilMax(out, c.source, ',', c.max);
    EXPECT_STREQ(out, c.copied) << c.name;
    EXPECT_EQ(next - c.source, c.next) << c.name;
  }
}

// Here the limit is the size of the destination with its terminator, so 4 leaves room for three
// characters. KivoCopyUntilMax counts differently: its max of 3 copies three.
TEST(StringEdit, CopyStringMax) {
  char out[8];
  EXPECT_STREQ(KivoCopyStringMax(out, "abcdef", 4), "abc");
  EXPECT_STREQ(KivoCopyStringMax(out, "abcd", 4), "abc");
  EXPECT_STREQ(KivoCopyStringMax(out, "abc", 4), "abc");
  EXPECT_STREQ(KivoCopyStringMax(out, "", 4), "");
  // A zero-byte destination is not written at all.
  out[0] = 'Q';
  KivoCopyStringMax(out, "abc", 0);
  EXPECT_EQ(out[0], 'Q');
}

TEST(StringFormat, StrCatFormatAppendsAndCuts) {
  char s[8192] = "n=";
  EXPECT_EQ(KivoStrCatFormat(s, "%d/%s", 42, "x"), s);
  EXPECT_STREQ(s, "n=42/x");
  const std::string longText(5000, 'a');
  // Emptied first, so that the length below counts only the appended text.
  s[0] = 0;
  KivoStrCatFormat(s, "%s", longText.c_str());
  // One call adds at most 4095 characters. The array has room for all 5000, so the cut comes from
  // the function's own limit.
  EXPECT_EQ(std::strlen(s), 4095u);
}

TEST(StringFormat, HandleCatFormatGrowsByTheText) {
  Handle h = NewHandle(4, FourCC("test"));
  ASSERT_NE(h, nullptr);
  std::memcpy(*h, "abc", 4);
  KivoHandleCatFormat(h, "-%d", 7);
  // The size counts the terminator: 4 bytes for "abc" plus the 2 of "-7" make 6.
  EXPECT_EQ(GetHandleSize(h), 6);
  EXPECT_STREQ(*h, "abc-7");
  KivoHandleCatFormat(h, "%s", "");
  EXPECT_EQ(GetHandleSize(h), 6);
  DisposeHandle(h);

  // An empty handle gets its terminator too.
  Handle empty = NewHandle(0, FourCC("test"));
  KivoHandleCatFormat(empty, "%s", "xy");
  // There was no old terminator to reuse, so 2 characters and a new one make 3.
  EXPECT_EQ(GetHandleSize(empty), 3);
  EXPECT_STREQ(*empty, "xy");
  DisposeHandle(empty);

  const std::string longText(5000, 'b');
  Handle big = NewHandle(1, FourCC("test"));
  **big = 0;
  KivoHandleCatFormat(big, "%s", longText.c_str());
  // The 1 byte already there plus the 4095 characters that pass the limit.
  EXPECT_EQ(GetHandleSize(big), 4096);
  EXPECT_EQ(std::strlen(*big), 4095u);
  DisposeHandle(big);
}

// Seeded random strings against a simple model of the folded comparison.
TEST(StringCompare, RandomAgainstModel) {
  // A fixed seed gives the same strings on each run, so a failing round number can be reproduced.
  uint32_t seed = 12345;
  auto next = [&seed] {
    seed = seed * 1103515245 + 12345;
    // Uses the higher bits, because the low bits of such a generator repeat after a short cycle.
    return (seed >> 16) & 0x7FFF;
  };
  const char alphabet[] = "aAeE\x8E\x83\x96nN\x84zZ";
  for (int round = 0; round < 2000; ++round) {
    // At most 4 characters go into 6 zeroed bytes, so the string is terminated at any length.
    char a[6] = {};
    char b[6] = {};
    const size_t la = next() % 5;
    const size_t lb = next() % 5;
    // sizeof counts the literal's terminator. Taking 1 off keeps a zero byte from being drawn and
    // cutting the string short.
    for (size_t i = 0; i < la; ++i) a[i] = alphabet[next() % (sizeof alphabet - 1)];
    for (size_t i = 0; i < lb; ++i) b[i] = alphabet[next() % (sizeof alphabet - 1)];
    std::string fa;
    std::string fb;
    // The model folds with the toolkit's own KivoFoldChar, so this checks order and length
    // handling. The folding itself is pinned by FoldCharTable.
    for (size_t i = 0; i < la; ++i) fa += static_cast<char>(KivoFoldChar(static_cast<uint8_t>(a[i])));
    for (size_t i = 0; i < lb; ++i) fb += static_cast<char>(KivoFoldChar(static_cast<uint8_t>(b[i])));
    const int model = fa.compare(fb) < 0 ? -1 : fa.compare(fb) > 0 ? 1 : 0;  // std::string compares unsigned
    ASSERT_EQ(KivoCompareNoCase(a, b), model) << "round " << round;
  }
}

}  // namespace
