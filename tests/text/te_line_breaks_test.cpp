// Tests of TextEdit line breaking: paragraph ends, word breaks, long words, narrow fields, the lines an edit reports, and incremental breaking against breaking from scratch.
#include <random>

#include "tests/text/te_fixture.h"

namespace {

using TextEditLines = TextEditTest;

TEST_F(TextEditLines, LineStartsOfParagraphsWordsAndLongWords) {
  const struct {
    const char* name;
    std::string text;
    int16_t width;
    bool keepLongWords;
    std::vector<int32_t> starts;
  } cases[] = {
      {"narrow paragraph stays whole", "ab cd ef", 200, false, {0, 8}},
      {"break keeps the blank at the line's end", "aaa bbb ccc", 75, false, {0, 8, 11}},
      {"several blanks stay with the line", "aaa bbb ccc ddd", 80, false, {0, 8, 15}},
      {"CR LF ends a paragraph once", "ab\r\ncd", 200, false, {0, 4, 6}},
      {"LF CR ends a paragraph once", "ab\n\rcd", 200, false, {0, 4, 6}},
      {"CR CR makes an empty line", "ab\r\rcd", 200, false, {0, 3, 4, 6}},
      {"LF LF makes an empty line", "ab\n\ncd", 200, false, {0, 3, 4, 6}},
      {"trailing CR", "ab\r", 200, false, {0, 3}},
      {"long word split between characters", "abcdefg", 30, false, {0, 3, 6, 7}},
      {"a long word's last piece as wide as the line stays whole", "abcd", 20, false, {0, 2, 4}},
      {"long word split between UTF-8 characters", "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9", 25, false,
       {0, 4, 8, 10}},
      {"three-byte characters", "\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC", 15, false, {0, 3, 6, 9}},
      {"long word kept whole", "abcdefg hi", 30, true, {0, 8, 10}},
      {"narrower than one character", "abc", 5, false, {0, 1, 2, 3}},
      {"no width at all", "ab c", 0, false, {0, 1, 2, 3, 4}},
      {"hyphen is a break", "aaa-bbb", 45, false, {0, 4, 7}},
  };
  for (const auto& c : cases) {
    const Rect r{0, 0, 100, c.width};
    TEHandle te = Keep(TENew(&r, &r));
    (*te)->hooks.measure = MonoMeasure;
    (*te)->hooks.fontInfo = MonoFontInfo;
    (*te)->keepLongWords = c.keepLongWords ? 1 : 0;
    TESetText(c.text.data(), static_cast<int32_t>(c.text.size()), te);
    EXPECT_EQ(Starts(te), c.starts) << c.name;
  }
}

float ZeroMeasure(TEHandle, int32_t, const char*, int32_t, int32_t) { return 0.0f; }
float WideMeasure(TEHandle, int32_t, const char*, int32_t, int32_t count) { return count > 0 ? 1000.0f : 0.0f; }

TEST_F(TextEditLines, ZeroWidthsAndNoWrapStillTerminateWithACharacterPerLine) {
  // A width of 0 both available and measured: the proportional guess has nothing to divide by.
  TEHandle te = Mono("ab cd", 0);
  (*te)->hooks.measure = ZeroMeasure;
  TECalText(te);
  EXPECT_EQ((*te)->lineStarts[(*te)->nLines], 5);
  for (int32_t i = 0; i < (*te)->nLines; ++i) EXPECT_GT((*te)->lineStarts[i + 1], (*te)->lineStarts[i]);
  // Every piece wider than the field (the quick estimate too): one character per line.
  (*te)->hooks.measure = WideMeasure;
  (*te)->hooks.fontInfo = [](float info[4]) {
    MonoFontInfo(info);
    info[2] = 1000.0f;
  };
  KivoSetLongRect(&(*te)->destRect, 0, 0, 50, 100);
  TECalText(te);
  EXPECT_EQ(Starts(te), (std::vector<int32_t>{0, 1, 2, 3, 4, 5}));
  // No wrap: lines end only at paragraph ends.
  (*te)->noWrap = 1;
  TECalText(te);
  EXPECT_EQ(Starts(te), (std::vector<int32_t>{0, 5}));
  (*te)->noWrap = 0;
  (*te)->hooks.wrapTest = [](TEHandle, int32_t, int32_t) -> int16_t { return 0; };
  TECalText(te);
  EXPECT_EQ(Starts(te), (std::vector<int32_t>{0, 5})) << "the wrap test keeps the paragraph whole";
}

TEST_F(TextEditLines, AnEditReportsItsParagraphAndTheRestOnlyWhenTheLineCountChanges) {
  TEHandle te = Mono("first\rsecond para\rthird", 200);
  ASSERT_EQ(Starts(te), (std::vector<int32_t>{0, 6, 18, 23}));
  KivoTESetSelectRange(te, 8, 8);
  TEInsert("x", 1, te);  // inside "second"
  int32_t first = -1, last = -1;
  // Same edit measured again: lines did not change count.
  const int32_t length = (*te)->teLength;
  KivoTERecalcLines(8, 9, 0, te, &first, &last);
  EXPECT_GE(first, 6) << "the first paragraph is not reported";
  EXPECT_LE(last, 18) << "only the edited paragraph";
  EXPECT_EQ(Starts(te), (std::vector<int32_t>{0, 6, 19, 24}));
  // Narrow the record so that the paragraph wraps: an insertion that adds a line reports to the end.
  KivoSetLongRect(&(*te)->destRect, 0, 0, 130, 200);
  TECalText(te);
  ASSERT_EQ(Starts(te), (std::vector<int32_t>{0, 6, 19, 24}));
  KivoTESetSelectRange(te, 10, 10);
  const char add[] = "yy ";
  (*te)->noDraw = 1;
  TEInsert(add, 3, te);
  (*te)->noDraw = 0;
  KivoTERecalcLines(10, 13, 3, te, &first, &last);
  (void)length;
  EXPECT_EQ(Text(te), "first\rsexcyy ond para\rthird");
  EXPECT_EQ(Starts(te), (std::vector<int32_t>{0, 6, 17, 22, 27}));
  EXPECT_EQ(last, (*te)->teLength - 1);
  EXPECT_LE(first, 10);
  EXPECT_GE(first, 6);
}

TEST_F(TextEditLines, IncrementalBreakingMatchesBreakingFromScratch) {
  std::mt19937 random(20);  // replay a failing case by its seed
  const std::string alphabet = "ab cd\r\n-\xC3\xA9";
  TEHandle te = Mono("", 70);
  TEHandle fresh = Mono("", 70);
  for (int step = 0; step < 400; ++step) {
    const int32_t length = (*te)->teLength;
    const int32_t at = static_cast<int32_t>(random() % static_cast<uint32_t>(length + 1));
    const int32_t a = KivoTEPrevChar(te, KivoTENextChar(te, at));
    if (random() % 3 == 0 && length > 0) {
      const int32_t b = std::min(length, a + static_cast<int32_t>(random() % 6));
      TESetSelect(a, KivoTENextChar(te, KivoTEPrevChar(te, b)), te);
      TEDelete(te);
    } else {
      std::string piece;
      const int n = 1 + static_cast<int>(random() % 5);
      for (int i = 0; i < n; ++i) {
        const size_t k = random() % 9;
        piece += k == 8 ? std::string("\xC3\xA9") : std::string(1, alphabet[k]);
      }
      TESetSelect(a, a, te);
      TEInsert(piece.data(), static_cast<int32_t>(piece.size()), te);
    }
    const std::string text = Text(te);
    TESetText(text.data(), static_cast<int32_t>(text.size()), fresh);
    ASSERT_EQ(Starts(te), Starts(fresh)) << "step " << step << " text [" << text << "]";
  }
}

// Characters handed to the measuring hook, so that a test can bound the work
// of line breaking without timing it.
int64_t gMeasured = 0;
float CountingMeasure(TEHandle te, int32_t line, const char* text, int32_t first, int32_t count) {
  gMeasured += count;
  return MonoMeasure(te, line, text, first, count);
}

// The lines a greedy breaker gives a paragraph of words of at most `width` /
// 10 - 1 characters between single blanks: each line takes the words that
// fit, its blank with it; the rest of the paragraph ends the last line.
std::vector<int32_t> GreedyStarts(const std::string& text, int32_t width) {
  std::vector<int32_t> starts{0};
  const auto n = static_cast<int32_t>(text.size());
  for (int32_t s = 0; s < n;) {
    int32_t end = n;
    if ((n - s) * 10 >= width) {
      int32_t blank = s;
      for (int32_t b = s + 1; b < n && (b - s) * 10 <= width; ++b)
        if (text[static_cast<size_t>(b)] == ' ') blank = b;
      end = blank + 1;
    }
    starts.push_back(end);
    s = end;
  }
  return starts;
}

// One long word or paragraph (16 KB) broken into narrow lines: the breaker
// measures each line's own stretch, not the whole rest of its paragraph
// again, so the characters measured grow with the text, not its square
// (a long word at 20 points took 30 s before, and measured 40 million).
TEST_F(TextEditLines, LongParagraphsBreakWithWorkLinearInTheirLength) {
  std::mt19937 random(46);
  std::string words;
  while (words.size() < 16000) {
    words.append(1 + random() % 6, static_cast<char>('a' + random() % 26));
    words += ' ';
  }
  const struct {
    const char* name;
    std::string text;
    int16_t width;
    bool keepLongWords;
    size_t lines;  // 0: the greedy model's
  } cases[] = {
      {"one long word split", std::string(16384, 'a'), 20, false, 8192},
      {"one long word kept whole", std::string(16384, 'a'), 20, true, 1},
      {"a long paragraph of short words", [] {
         std::string s;
         for (int i = 0; i < 5461; ++i) s += "ab ";
         return s;
       }(), 20, false, 5461},
      {"a long paragraph of words", words, 75, false, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Rect r{0, 0, 100, c.width};
    TEHandle te = Keep(TENew(&r, &r));
    (*te)->hooks.measure = CountingMeasure;
    (*te)->hooks.fontInfo = MonoFontInfo;
    (*te)->keepLongWords = c.keepLongWords ? 1 : 0;
    gMeasured = 0;
    TESetText(c.text.data(), static_cast<int32_t>(c.text.size()), te);
    const std::vector<int32_t> starts = Starts(te);
    if (c.lines) {
      EXPECT_EQ(starts.size(), c.lines + 1);
    } else {
      EXPECT_EQ(starts, GreedyStarts(c.text, c.width));
    }
    EXPECT_LE(gMeasured, 64 * static_cast<int64_t>(c.text.size()));
  }
}

TEST_F(TextEditLines, StyledLinesTakeTheTallestRunsHeight) {
  TEHandle te = Mono("aaa bbb ccc", 75, true);
  ASSERT_EQ(Starts(te), (std::vector<int32_t>{0, 8, 11}));
  EXPECT_FLOAT_EQ(KivoTELineHeight(te, 0), 12.0f);
  // A fixed metrics hook of its own for the big style: twice the height.
  (*te)->hooks.fontInfo = [](float info[4]) {
    const float size = qd.thePort->txSize;
    info[0] = size > 15 ? 18.0f : 9.0f;
    info[1] = size > 15 ? 6.0f : 3.0f;
    info[2] = 10.0f;
    info[3] = 0.0f;
  };
  KivoTESetSelectRange(te, 9, 10);
  const TextStyle big{0, 0, 20, {0, 0, 0}};
  TESetStyle(doSize, &big, false, te);
  EXPECT_FLOAT_EQ(KivoTELineHeight(te, 0), 12.0f);
  EXPECT_FLOAT_EQ(KivoTELineHeight(te, 1), 24.0f);
  EXPECT_FLOAT_EQ(TEGetHeight(1, 0, te), 36.0f);
  (*te)->lineSpacing = 2.0f;
  TECalText(te);
  EXPECT_FLOAT_EQ(TEGetHeight(1, 0, te), 40.0f) << "the extra spacing is added to every line";
}

}  // namespace

namespace {

TEST(TextEditCharacters, StepsOverMalformedUTF8AlwaysMoveAndStayInTheText) {
  const struct {
    const char* name;
    std::string bytes;
    std::vector<int32_t> nexts;  // KivoUTF8NextChar from each offset
  } cases[] = {
      {"ASCII", "ab", {1, 2}},
      {"two and three bytes", "\xC3\xA9\xE2\x82\xAC", {2, 2, 5, 5, 5}},
      {"sequence cut by the end", "a\xE2\x82", {1, 2, 3}},
      {"stray continuation bytes", "\x82\x82z", {1, 2, 3}},
      {"0xFE and 0xFF are single bytes", "\xFE\xFF", {1, 2}},
      {"a lead byte takes its sequence's length", "\xC3z", {2, 2}},
      {"five-byte lead", "\xF8\x80\x80\x80\x80", {5, 5, 5, 5, 5}},
  };
  for (const auto& c : cases) {
    const auto n = static_cast<int32_t>(c.bytes.size());
    for (int32_t at = 0; at < n; ++at) {
      const int32_t next = KivoUTF8NextChar(c.bytes.data(), at, n);
      EXPECT_EQ(next, c.nexts[static_cast<size_t>(at)]) << c.name << " at " << at;
      EXPECT_GT(next, at) << c.name;
      EXPECT_LE(next, n) << c.name;
    }
    EXPECT_EQ(KivoUTF8NextChar(c.bytes.data(), n, n), n);
    for (int32_t at = 1; at <= n; ++at) {
      const int32_t prev = KivoUTF8PrevChar(c.bytes.data(), at, n);
      EXPECT_LT(prev, at) << c.name << " at " << at;
      EXPECT_GE(prev, 0) << c.name;
    }
    EXPECT_EQ(KivoUTF8PrevChar(c.bytes.data(), 0, n), 0);
  }
  EXPECT_EQ(KivoUTF8PrevChar("\xE2\x82\xAC", 3, 3), 0) << "back over a whole sequence";
  EXPECT_EQ(KivoUTF8PrevChar("a\x82\x82", 3, 3), 2) << "stray continuation: one byte";
}

TEST(TextEditCharacters, RightToLeftClassesByBlock) {
  const struct {
    uint16_t c;
    int16_t cls;
  } cases[] = {{'a', 0},    {0x058F, 0}, {0x0590, 2}, {0x05D0, 2}, {0x05FF, 2}, {0x0600, 1}, {0x0627, 1},
               {0x074F, 1}, {0x0750, 0}, {0x0780, 1}, {0x07BF, 1}, {0x07C0, 0}, {0xFB4F, 0}, {0xFB50, 1},
               {0xFDFF, 1}, {0xFE00, 0}, {0xFE70, 1}, {0xFEFF, 1}, {0xFF00, 0}};
  for (const auto& c : cases) EXPECT_EQ(KivoRightToLeftClass(c.c), c.cls) << std::hex << c.c;
}

}  // namespace
