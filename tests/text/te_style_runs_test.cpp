// Tests of TextEdit records and style runs: creation defaults, TESetStyle's mode bits, shared and removed style entries, runs after edits, and the 'styl' scrap read from outside bytes.
#include <cstdio>
#include <cstring>

#include "tests/support/error_capture.h"
#include "tests/text/te_fixture.h"
#include "toolkit/base/memory.h"
#include "toolkit/text/te_internal.h"

namespace {

using TextEditStyles = TextEditTest;

// Takes the address of a temporary so that a style can be written inside a call. The pointer holds
// only until the end of the full expression, so it must not be stored.
const TextStyle* ptr(const TextStyle& s) { return &s; }

// The arguments run font, size, face, colour, while the initialiser below takes the face before
// the size.
TextStyle Style(uint16_t font, int16_t size, uint8_t face = 0, RGBColor colour = {0, 0, 0}) {
  return TextStyle{font, face, size, colour};
}

// Sets the style over [start, end) of a styled record.
void StyleRange(TEHandle te, int32_t start, int32_t end, int16_t mode, const TextStyle& style) {
  // TESetStyle has no range argument and works on the selection, so the range is selected first.
  // The selection is left on the range, and tests that type or delete afterwards set their own.
  KivoTESetSelectRange(te, start, end);
  TESetStyle(mode, &style, false, te);
}

TEST_F(TextEditStyles, NewRecordsTakeThePortsStyleAndStyledOnesTheirHeightsFromRuns) {
  TextFont(3);
  TextSize(14);
  TextFace(kKivoFaceBold);
  const Rect r{0, 0, 50, 80};
  // Both records are made from the same port settings, which lets the plain record's line height
  // serve below as the expected height of the styled record's first run.
  TEHandle plain = Keep(TENew(&r, &r));
  EXPECT_EQ((*plain)->encoding, 4);
  EXPECT_EQ((*plain)->txFont, 3);
  EXPECT_EQ((*plain)->txSize, 14);
  EXPECT_EQ((*plain)->txFace, kKivoFaceBold);
  EXPECT_GT((*plain)->lineHeight, 14);
  EXPECT_EQ((*plain)->caretWidth, 1);
  EXPECT_EQ((*plain)->eraseLines, 1);
  EXPECT_EQ((*plain)->backColour.red, 0xFFFF);
  EXPECT_EQ((*plain)->inPort, port_->port());
  EXPECT_EQ((*plain)->teLength, 0);
  EXPECT_EQ((*plain)->nLines, 0);

  TEHandle styled = Keep(TEStyleNew(&r, &r));
  EXPECT_EQ((*styled)->lineHeight, -1) << "a styled record's own height no longer counts";
  EXPECT_EQ((*styled)->txSize, -1);
  TEStyleHandle s = TEGetStyleHandle(styled);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ((*s)->nRuns, 1);
  EXPECT_EQ((*s)->nStyles, 1);
  EXPECT_TRUE(KivoTECheckRuns(styled));
  TextStyle got{};
  int16_t height = 0, ascent = 0;
  TEGetStyle(0, &got, &height, &ascent, styled);
  EXPECT_EQ(got.tsFont, 3);
  EXPECT_EQ(got.tsSize, 14);
  EXPECT_EQ(height, (*plain)->lineHeight) << "the run's entry gives the height";
  EXPECT_GT(ascent, 0);
  TEDispose(nullptr);  // ignored
}

TEST_F(TextEditStyles, SizeHookMakesTinySizesTwelveAndTruncatesTheRest) {
  // The small sizes 0, 0.05 and 0.1111 become 12, while 0.2 is already truncated like the larger
  // ones and gives 0. Truncation drops the fraction, so 13.7 gives 13.
  const struct {
    float given, set;
  } cases[] = {{0.0f, 12.0f}, {0.1111f, 12.0f}, {0.05f, 12.0f}, {0.2f, 0.0f}, {13.7f, 13.0f}, {9.0f, 9.0f}};
  for (const auto& c : cases) {
    KivoTESizeHook(c.given);
    EXPECT_EQ(port_->port()->txSize, c.set) << c.given;
  }
}

TEST_F(TextEditStyles, ModeBitsOfPlainRecordsChangeOnlyTheirFields) {
  TEHandle te = Mono("abc");
  TESetStyle(doAll, ptr(Style(3, 10, kKivoFaceBold, {1, 2, 3})), false, te);
  // Each given style also carries values that differ from the starting style in fields its mode
  // must leave alone, so a stray change shows up. Toggling bold and italic over bold leaves
  // italic: the shared bit goes off and the new one comes on.
  const struct {
    const char* name;
    int16_t mode;
    TextStyle given;
    uint16_t font;
    int16_t size;
    uint8_t face;
    uint16_t red;
  } cases[] = {
      {"font only", doFont, Style(4, 30, kKivoFaceItalic, {9, 9, 9}), 4, 10, kKivoFaceBold, 1},
      {"size replaced", doSize, Style(4, 30), 3, 30, kKivoFaceBold, 1},
      {"size added", addSize, Style(0, 5), 3, 15, kKivoFaceBold, 1},
      {"face replaced", doFace, Style(0, 0, kKivoFaceItalic), 3, 10, kKivoFaceItalic, 1},
      {"face toggled", doToggle, Style(0, 0, kKivoFaceBold | kKivoFaceItalic), 3, 10, kKivoFaceItalic, 1},
      {"colour", doColor, Style(0, 0, 0, {7, 8, 9}), 3, 10, kKivoFaceBold, 7},
  };
  for (const auto& c : cases) {
    // Sets the starting style again for each case, since the changes would otherwise add up: the
    // added size must be 10 + 5 = 15, not 30 + 5 after the case before.
    TESetStyle(doAll, ptr(Style(3, 10, kKivoFaceBold, {1, 2, 3})), false, te);
    TESetStyle(c.mode, &c.given, false, te);
    EXPECT_EQ((*te)->txFont, c.font) << c.name;
    EXPECT_EQ((*te)->txSize, c.size) << c.name;
    EXPECT_EQ((*te)->txFace, c.face) << c.name;
    EXPECT_EQ((*te)->txColour.red, c.red) << c.name;
  }
}

TEST_F(TextEditStyles, SizesWithinATenThousandthShareOneEntry) {
  TEHandle te = Mono("abcdef", 200, true);
  TEStyleHandle s = (*te)->styleRec;
  KivoTEStyleEntry a{};
  a.font = 3;
  a.size = 12.0f;
  KivoTEStyleEntry b = a;
  // 12.00005 is 0.00005 away from 12, inside the tolerance of 0.0001, so it finds the first entry.
  // 12.001 is 0.001 away and needs an entry of its own.
  b.size = 12.00005f;
  KivoTEStyleEntry c = a;
  c.size = 12.001f;
  const int16_t ia = KivoTEFindOrAddStyle(&a, s, te);
  EXPECT_EQ(KivoTEFindOrAddStyle(&b, s, te), ia);
  EXPECT_NE(KivoTEFindOrAddStyle(&c, s, te), ia);
  KivoTEStyleEntry other = a;
  other.colour.blue = 1;
  EXPECT_NE(KivoTEFindOrAddStyle(&other, s, te), ia) << "colours differ";
}

TEST_F(TextEditStyles, ReapplyingAStyleLeavesTheRunsAsTheyWere) {
  TEHandle te = Mono("abcdefghij", 200, true);
  StyleRange(te, 2, 5, doFont, Style(4, 0));
  StyleRange(te, 5, 8, doSize, Style(0, 20));
  const auto before = Runs(te);
  // Four runs, starting at 0, 2, 5 and 8, and the closing pair at 11.
  ASSERT_EQ(before.size(), 5u);
  // The ranges cover a whole run, the inside of a run, the next whole run and the tail of a run.
  // For 3 to 4, cuts made at both ends must be joined again or the list would grow.
  for (auto range : {std::pair{2, 5}, std::pair{3, 4}, std::pair{5, 8}, std::pair{6, 8}}) {
    TextStyle current{};
    TEGetStyle(range.first, &current, nullptr, nullptr, te);
    StyleRange(te, range.first, range.second, doAll, current);
    EXPECT_EQ(Runs(te), before) << range.first << "-" << range.second;
    EXPECT_TRUE(KivoTECheckRuns(te));
  }
}

TEST_F(TextEditStyles, RunsSplitMergeAndLoseTheirEntriesWithTheirLastRun) {
  TEHandle te = Mono("abcdefghij", 200, true);
  StyleRange(te, 2, 5, doFont, Style(4, 0));
  // Each pair is a run's start and its style index. The list closes with index -1 at the text
  // length plus one, here 10 + 1 = 11.
  EXPECT_EQ(Runs(te), (std::vector<std::pair<int32_t, int16_t>>{{0, 0}, {2, 1}, {5, 0}, {11, -1}}));
  StyleRange(te, 7, 9, doFont, Style(5, 0));
  EXPECT_EQ((*(*te)->styleRec)->nStyles, 3);
  // The middle style's only run is restyled: its entry goes and the runs above are renumbered.
  StyleRange(te, 2, 5, doFont, Style(5, 0));
  // Font 4 held index 1 and font 5 held index 2. With entry 1 gone, font 5 moves down to index 1,
  // and the run at 7 must follow it.
  EXPECT_EQ((*(*te)->styleRec)->nStyles, 2);
  EXPECT_EQ(Runs(te), (std::vector<std::pair<int32_t, int16_t>>{{0, 0}, {2, 1}, {5, 0}, {7, 1}, {9, 0}, {11, -1}}));
  // The whole text in the first style again: one run.
  StyleRange(te, 0, 10, doFont, Style((*TEStyleEntries((*te)->styleRec)).font, 0));
  // The font was read from entry 0, so this check does not depend on the font that Mono chooses.
  // Equal neighbours must merge across the whole text.
  EXPECT_EQ(Runs(te), (std::vector<std::pair<int32_t, int16_t>>{{0, 0}, {11, -1}}));
  EXPECT_EQ((*(*te)->styleRec)->nStyles, 1);
  EXPECT_TRUE(KivoTECheckRuns(te));
}

TEST_F(TextEditStyles, EditsShiftRunsAndDeletedRunsDisappear) {
  TEHandle te = Mono("aaBBcc", 200, true);
  StyleRange(te, 2, 4, doFont, Style(4, 0));
  // Typing inside the second run with its insertion style keeps two runs apart.
  KivoTESetSelectRange(te, 3, 3);
  // Loads the insertion style from the text around the new caret, so that the typed character
  // takes the style of the run it lands in.
  KivoTEUpdateNullStyle(te);
  TEInsert("x", 1, te);
  EXPECT_EQ(Text(te), "aaBxBcc");
  // The second run grows from [2, 4) to [2, 5), the third run's start moves from 4 to 5, and the
  // closing pair from 7 to 8.
  EXPECT_EQ(Runs(te), (std::vector<std::pair<int32_t, int16_t>>{{0, 0}, {2, 1}, {5, 0}, {8, -1}}));
  // Deleting all of the second run leaves one run.
  KivoTESetSelectRange(te, 2, 5);
  TEDelete(te);
  EXPECT_EQ(Text(te), "aacc");
  // The runs on both sides of the deleted one share index 0, so they must merge instead of meeting
  // at offset 2.
  EXPECT_EQ(Runs(te), (std::vector<std::pair<int32_t, int16_t>>{{0, 0}, {5, -1}}));
  EXPECT_EQ((*(*te)->styleRec)->nStyles, 1);
  // Deleting everything keeps one run over the empty text.
  KivoTESetSelectRange(te, 0, 4);
  TEDelete(te);
  EXPECT_EQ(Runs(te), (std::vector<std::pair<int32_t, int16_t>>{{0, 0}, {1, -1}}));
  EXPECT_TRUE(KivoTECheckRuns(te));
}

TEST_F(TextEditStyles, InsertionStyleGoesToTypedTextAndStyleScrapsDescribeRanges) {
  TEHandle te = Mono("abcd", 200, true);
  KivoTESetSelectRange(te, 4, 4);
  TESetStyle(doFont | doSize, ptr(Style(4, 18)), false, te);
  KivoTEScrapElement null{};
  KivoTEGetNullStyle(te, &null);
  EXPECT_EQ(null.font, 4);
  EXPECT_EQ(null.size, 18);
  EXPECT_EQ(Runs(te).size(), 2u) << "an empty selection changes only the insertion style";
  TEKey('e', te);
  // The new character sits at offset 4 and takes the insertion style, which becomes a real run
  // only now. The text is 5 long, so the list closes at 6.
  EXPECT_EQ(Runs(te), (std::vector<std::pair<int32_t, int16_t>>{{0, 0}, {4, 1}, {6, -1}}));
  KivoTESetSelectRange(te, 2, 5);
  // The range 2 to 5 takes in "cd" in the first style and "e" in the second, hence a two-byte
  // count and two elements. The test disposes of the handle itself.
  Handle scrap = TEGetStyleScrapHandle(te);
  ASSERT_NE(scrap, nullptr);
  ASSERT_EQ(GetHandleSize(scrap), 2 + 2 * kTEScrapElementSize);
  KivoTEScrapElement el{};
  KivoTEReadScrapElement(*scrap, 1, &el);
  // The run starts at 4 in the text and the range at 2, which gives 4 - 2 = 2.
  EXPECT_EQ(el.start, 2) << "starts are relative to the copied range";
  EXPECT_EQ(el.font, 4);
  EXPECT_EQ(el.size, 18);
  DisposeHandle(scrap);
}

TEST_F(TextEditStyles, StyleScrapCountsAreClampedToTheirBytes) {
  TEHandle te = Mono("", 200, true);
  // A scrap claiming 1000 elements but holding two, one of them cut short.
  std::vector<uint8_t> bytes(2 + kTEScrapElementSize * 2 + 7, 0);
  const int16_t claimed = 1000;
  std::memcpy(bytes.data(), &claimed, 2);
  KivoTEScrapElement el{};
  el.font = 4;
  el.size = 10;
  KivoTEWriteScrapElement(bytes.data(), 0, &el);
  el.start = 2;
  el.font = 5;
  KivoTEWriteScrapElement(bytes.data(), 1, &el);
  EXPECT_EQ(KivoTEScrapCount(bytes.data(), static_cast<int32_t>(bytes.size())), 2);
  // The bytes 0xFF 0xFF read as -1 in either byte order. Data too short to hold a count must give
  // 0 without being read.
  const struct {
    const char* name;
    std::vector<uint8_t> data;
    int32_t count;
  } short_cases[] = {{"empty", {}, 0}, {"one byte", {5}, 0}, {"negative count", {0xFF, 0xFF, 1, 2}, 0}};
  for (const auto& c : short_cases)
    EXPECT_EQ(KivoTEScrapCount(c.data.data(), static_cast<int32_t>(c.data.size())), c.count) << c.name;

  Handle h = NewHandle(static_cast<int32_t>(bytes.size()), FourCC("test"));
  std::memcpy(*h, bytes.data(), bytes.size());
  TEStyleInsert("abcd", 4, h, te);
  EXPECT_EQ(Text(te), "abcd");
  EXPECT_TRUE(KivoTECheckRuns(te));
  // The first element covers offsets 0 and 1, the second runs from 2 to the end of the inserted
  // text, and the closing pair makes three.
  EXPECT_EQ(Runs(te).size(), 3u);
  TextStyle got{};
  TEGetStyle(3, &got, nullptr, nullptr, te);
  EXPECT_EQ(got.tsFont, 5);
  DisposeHandle(h);
}

TEST_F(TextEditStyles, AnEntryStillInUseWhenRemovedIsReportedAndNeverIndexedBelowZero) {
  TEHandle te = Mono("abcdef", 200, true);
  StyleRange(te, 3, 6, doFont, Style(4, 0));
  TEStyleHandle s = (*te)->styleRec;
  // Corrupt the counts: entry 0 claims one run while two use it.
  (*s)->runs[1].styleIndex = 0;
  TEStyleEntries(s)[0].useCount = 1;
  // Capturing starts after the setup, so the single message expected below comes from the removal.
  ErrorCapture errors;
  Extended_DelStyle(1, s);
  ASSERT_EQ(errors.messages().size(), 1u);
  // The comparison is exact and includes the space at the end of the message.
  EXPECT_EQ(errors.messages()[0], "Extended_DelStyle : count illegal ");
  EXPECT_EQ((*s)->runs[0].styleIndex, 0) << "the index stays at 0";
}

TEST_F(TextEditStyles, RunLookupFindsTheRunOrNone) {
  TEHandle te = Mono("abcdefghij", 200, true);
  StyleRange(te, 4, 7, doFont, Style(4, 0));
  TEStyleHandle s = (*te)->styleRec;
  // The runs start at 0, 4 and 7 and the list closes at 11. Offset 10, just past the last
  // character, therefore still belongs to run 2, while 11 belongs to none.
  const struct {
    int32_t offset, run;
  } cases[] = {{-1, -1}, {0, 0}, {3, 0}, {4, 1}, {6, 1}, {7, 2}, {10, 2}, {11, -1}, {500, -1}};
  for (const auto& c : cases) EXPECT_EQ(KivoFindStyleRun(c.offset, s), c.run) << c.offset;
}

}  // namespace

namespace {

// Scraps that once broke the reader, kept as they were found (first byte: where the text goes).
TEST_F(TextEditTest, StyleScrapsThatOnceFailedApplyCleanly) {
  for (const char* name : {"crash-7a9575ce.styl"}) {
    const std::string path = std::string(ZINT_SOURCE_DIR) + "/tests/text/inputs/" + name;
    FILE* f = std::fopen(path.c_str(), "rb");
    ASSERT_NE(f, nullptr) << path;
    std::string bytes;
    char buffer[256];
    // Appends only the n bytes that were read, so a short last block brings in nothing left over
    // from the one before.
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;) bytes.append(buffer, n);
    std::fclose(f);
    ASSERT_GT(bytes.size(), 1u);
    TEHandle te = Mono("styled text here", 120, true);
    // The text has 16 characters, so the remainder by 17 reaches each insertion point from 0 to
    // 16. The unsigned cast keeps bytes above 127 from giving a negative offset.
    const int32_t at = static_cast<uint8_t>(bytes[0]) % 17;
    Handle scrap = NewHandle(static_cast<int32_t>(bytes.size() - 1), FourCC("test"));
    std::memcpy(*scrap, bytes.data() + 1, bytes.size() - 1);
    TESetSelect(at, at, te);
    TEStyleInsert("inserted\rwords", 14, scrap, te);
    EXPECT_TRUE(KivoTECheckRuns(te)) << name;
    // The 16 characters of the text plus the 14 inserted ones, whatever the scrap says about
    // styles.
    EXPECT_EQ((*te)->teLength, 30) << name;
    DisposeHandle(scrap);
  }
}

}  // namespace
