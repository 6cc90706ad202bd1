// Tests of the font table: numbering, duplicates, relations, metrics, name matching, the "Fontes" codes and font files.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include <unistd.h>

#include "tests/support/temp_folder.h"
#include "tests/text/text_fixture.h"
#include "toolkit/text/fonts.h"
#include "toolkit/text/text.h"

namespace {

// Checks how the font table numbers, finds and measures fonts, first on entries made by hand and
// then on the fonts of the system. Entry builds a record with fixed metrics, and KivoAddFont
// chooses its number unless the caller gives one. The HandMadeTable tests start from an emptied
// table, so their expected numbers depend on the order in which fonts are added. The SystemTable
// tests use the table that is built from installed fonts, and compare widths, or whole listings of
// numbers and names, between builds and processes.
KivoFontEntry Entry(const char* name, uint16_t number = kKivoNoFontNumber) {
  KivoFontEntry e{};
  std::snprintf(e.name, sizeof e.name, "%s", name);
  std::snprintf(e.fullName, sizeof e.fullName, "%s", name);
  // Metrics are in thousandths of the font size, so at size 100 an ascent of 800 becomes 80.
  e.ascent = 800;
  e.descent = 200;
  e.leading = 30;
  e.maxWidth = 1100;
  e.number = number;
  e.codePage = 1;
  return e;
}

// A table of hand-made entries; the real table is built again afterwards.
class HandMadeTable : public ::testing::Test {
 protected:
  // Dropping the table left by an earlier test makes the count start at zero, and with it the
  // numbering at 1000. The codes are set up before a font is added because numbering consults
  // them.
  void SetUp() override {
    KivoShutDownText();
    KivoInitFontCodes();
  }
  void TearDown() override { KivoShutDownText(); }
};

TEST_F(HandMadeTable, NumbersFromCodesPrefixRuleAndCount) {
  // The code must be stored before "Coded" is added, since the number is settled in KivoAddFont.
  KivoWriteFontCode("Coded", "E123");
  struct Row {
    const char* name;
    uint16_t expected;
    const char* shows;
  };
  // The order of the rows matters: "First" and "Second" get 1000 and 1001 because they are added
  // first and have no code.
  const Row rows[] = {
      {"First", 1000, "first font without a code gets 1000"},
      {"Second", 1001, "second gets 1001"},
      {"Coded", 0xE123, "a Fontes code numbers the font"},
      {"Ve Ab", 0xEA01, "Ve prefix: 0xEA00 + 26 x 0 + 1"},
      {"STambrel", 0xF5FE, "the music font's default code"},
  };
  for (const Row& r : rows) {
    KivoFontEntry e = Entry(r.name);
    ASSERT_TRUE(KivoAddFont(&e)) << r.shows;
    EXPECT_EQ(e.number, r.expected) << r.shows;
    // The lookup is given a signed 16-bit number, so 0xE123 (57635) is passed as -7901. Comparing
    // the number found is what proves the match, because an unknown number would give the default
    // font's entry and not null.
    EXPECT_EQ(KivoGetFontEntry(static_cast<int16_t>(r.expected))->number, r.expected) << r.shows;
  }
  KivoWriteFontCode("Ve Zz", "E200");
  KivoFontEntry prefixed = Entry("Ve Zz");
  ASSERT_TRUE(KivoAddFont(&prefixed));
  // Z and z both count as 25, so the number is 0xEA00 + 675 = 0xECA3, not the 0xE200 stored above.
  EXPECT_EQ(prefixed.number, 0xEA00 + 26 * 25 + 25) << "the prefix rule overrides a Fontes code";
  EXPECT_EQ(KivoGetFontEntry(kKivoMusicFontNumber)->codePage, 0) << "symbol-range fonts skip the code page";
  EXPECT_EQ(KivoGetFontEntry(1000)->codePage, 1);
  KivoFontEntry symbol = Entry("Symbolic", 0xF5FF);
  ASSERT_TRUE(KivoAddFont(&symbol));
  EXPECT_EQ(KivoGetFontEntry(static_cast<int16_t>(0xF5FF))->codePage, 0);
}

TEST_F(HandMadeTable, DuplicateIsSkippedAndTheDefaultFontStillAnswers) {
  KivoFontEntry a = Entry("Alpha");
  KivoFontEntry b = Entry("Beta");
  ASSERT_TRUE(KivoAddFont(&a));
  ASSERT_TRUE(KivoAddFont(&b));
  // Only the case differs from "Alpha", which shows that family names are compared without regard
  // to it.
  KivoFontEntry again = Entry("alpha");
  EXPECT_FALSE(KivoAddFont(&again)) << "a family already numbered is not added twice";
  EXPECT_EQ(KivoCountFonts(), 2);
  // The skipped add must leave the adding flag clear: unknown numbers fall
  // back to the default font (index 0), not to index -1.
  EXPECT_EQ(KivoFontIndex(4242), 0);
  ASSERT_NE(KivoGetFontEntry(4242), nullptr);
  EXPECT_STREQ(KivoGetFontName(4242), "Alpha");
  // An unknown name gives the number of the default font, here Alpha's 1000.
  EXPECT_EQ(KivoGetFontNumber("nothing like it"), 1000);
  // Until now 4242 fell back to Alpha, the first font added; once number 0 is related to Beta, the
  // same lookup must give Beta.
  ASSERT_TRUE(KivoAddDefaultFont(0, "Beta"));
  KivoUpdateFontRelations();
  EXPECT_STREQ(KivoGetFontName(0), "Beta") << "number 0 related to Beta";
  EXPECT_STREQ(KivoGetFontName(4242), "Beta") << "the default follows the relation of 0";
  EXPECT_TRUE(KivoAddDefaultFont(1000, "Beta")) << "a number that exists needs no relation";
}

TEST_F(HandMadeTable, GetFontNameGivesPascalNamesAndReadsOneAsThree) {
  for (const char* family : {"Alpha", "Beta", "Gamma"}) {
    KivoFontEntry e = Entry(family);
    ASSERT_TRUE(KivoAddFont(&e));
  }
  // Number 1 gets a relation of its own to Beta on purpose: if GetFontName used it, the last row
  // would read "Beta" instead of "Gamma".
  ASSERT_TRUE(KivoAddDefaultFont(1, "Beta"));
  ASSERT_TRUE(KivoAddDefaultFont(3, "Gamma"));
  KivoUpdateFontRelations();
  struct Row {
    int16_t number;
    const char* expected;
    const char* shows;
  };
  const Row rows[] = {
      {1000, "Alpha", "a numbered font"},
      {1002, "Gamma", "another one"},
      {3, "Gamma", "a related classic number"},
      {1, "Gamma", "1 is read as 3, not through its own relation"},
  };
  for (const Row& r : rows) {
    Str255 name;
    // A wrong length is put in first, so a call that leaves the name untouched cannot pass.
    name[0] = 99;
    GetFontName(r.number, name);
    // A Pascal string holds its length in byte 0 and its characters from byte 1, with no
    // terminating zero to rely on.
    EXPECT_EQ(std::string(reinterpret_cast<char*>(name + 1), name[0]), r.expected) << r.shows;
  }
  KivoShutDownText();
  Str255 none;
  none[0] = 5;
  GetFontName(1000, none);
  EXPECT_EQ(none[0], 0) << "no table: the empty name";
}

TEST_F(HandMadeTable, MetricsScaleWithSizeZeroMeaningTwelve) {
  KivoFontEntry e = Entry("Metric");
  ASSERT_TRUE(KivoAddFont(&e));
  float at0[4], at12[4], at100[4];
  KivoGetFontMetrics(1000, at0, 0);
  KivoGetFontMetrics(1000, at12, 12);
  KivoGetFontMetrics(1000, at100, 100);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(at0[i], at12[i]);
  // The array holds ascent, descent, widest advance and leading, in that order, which is not the
  // order of the fields in Entry.
  EXPECT_EQ(at100[0], 80);   // (800 x 100 + 900) / 1000, truncated
  EXPECT_EQ(at100[1], 20);
  EXPECT_EQ(at100[2], 110);
  EXPECT_EQ(at100[3], 3);
  float tiny[4];
  // At size 1 the leading of 30 would come to (30 x 1 + 900) / 1000, which truncates to 0; the
  // expected 1 is the lower limit.
  KivoGetFontMetrics(1000, tiny, 1);
  EXPECT_EQ(tiny[3], 1) << "a non-zero leading never rounds to nothing";
  // A size read from a picture past what 16-bit metrics hold is held to
  // their range (1e30 reached a cast whose result is undefined).
  const struct {
    float size;
    float ascent;
  } pinned[] = {{1e30f, 32767}, {-1e30f, -32768}, {INFINITY, 32767}, {NAN, 0}};
  for (const auto& p : pinned) {
    float m[4];
    KivoGetFontMetrics(1000, m, p.size);
    EXPECT_EQ(m[0], p.ascent) << p.size;
  }
  KivoShutDownText();
  // Filled with ones so that the zeroes must have been written by the call.
  float none[4] = {1, 1, 1, 1};
  KivoGetFontMetrics(1000, none, 12);
  EXPECT_EQ(none[0] + none[1] + none[2] + none[3], 0) << "no table: zeroes";
  EXPECT_EQ(KivoGetFontNumber("Anything"), 0);
  EXPECT_EQ(KivoGetFontName(3), nullptr);
}

// SetUp has already stored the default codes, so the second KivoInitFontCodes meets existing ones.
// The four-character "ABCD" survives it, while the two-character "12" gives way to the default
// "E101".
TEST_F(HandMadeTable, InitFontCodesKeepsLongCodesAndReplacesShortOnes) {
  KivoWriteFontCode("Arial", "ABCD");
  KivoWriteFontCode("Symbol", "12");
  KivoInitFontCodes();
  char code[80];
  KivoGetFontCode("Arial", "-1", code, sizeof code);
  EXPECT_STREQ(code, "ABCD");
  KivoGetFontCode("Symbol", "-1", code, sizeof code);
  EXPECT_STREQ(code, "E101");
  // The second argument is the answer for a font that has no code.
  KivoGetFontCode("Not a font", "-1", code, sizeof code);
  EXPECT_STREQ(code, "-1");
  // Three bytes hold two characters and the terminating zero, so "E101" is cut to "E1" and not
  // written past the end.
  char small[3];
  KivoGetFontCode("Symbol", "-1", small, sizeof small);
  EXPECT_STREQ(small, "E1");
}

TEST_F(HandMadeTable, FontFilesMissingTruncatedOrCorrupt) {
  TempFolder folder;
  KivoSetFontsFolder(folder.path().c_str());
  {
    // The inner blocks close the streams, so the bytes are on disk before the fonts are loaded.
    std::ofstream corrupt(folder.file("Corrupt.ttf"), std::ios::binary);
    corrupt << "this is not a font at all, only some words";
  }
  {
    // The real font cut after its first kilobyte.
    std::ifstream whole(ZINT_APP_DIR "/Fonts/STambrel.ttf", std::ios::binary);
    std::vector<char> bytes(1024);
    whole.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    std::ofstream cut(folder.file("Cut.ttf"), std::ios::binary);
    cut.write(bytes.data(), whole.gcount());
  }
  EXPECT_EQ(KivoLoadFontFile("", 0, kKivoFontsFolder, false), -1);
  EXPECT_EQ(KivoLoadFontFile(nullptr, 0, kKivoFontsFolder, false), -1);
  EXPECT_EQ(KivoLoadFontFile("Missing.ttf", 0, kKivoFontsFolder, false), -3);
  EXPECT_EQ(KivoLoadFontFile("Corrupt.ttf", 0, kKivoFontsFolder, false), -4);
  // Accepts any code below -3: the file was found, but the load failed at some later stage, which
  // need not be the one that rejects plain text.
  EXPECT_LT(KivoLoadFontFile("Cut.ttf", 0, kKivoFontsFolder, false), -3);
  EXPECT_EQ(KivoCountFonts(), 0) << "nothing half-made is added";
  EXPECT_EQ(KivoLoadApplicationFonts(), 0);
  KivoSetFontsFolder(ZINT_APP_DIR "/Fonts");
  EXPECT_EQ(KivoLoadApplicationFonts(), 1);
  const KivoFontEntry* music = KivoGetFontEntry(kKivoMusicFontNumber);
  ASSERT_NE(music, nullptr);
  EXPECT_STREQ(music->name, "STambrel");
  ASSERT_NE(music->graphicsFont, nullptr);
  EXPECT_STREQ(music->graphicsFont->family, "STambrel");
  EXPECT_EQ(music->codePage, 0);
  // Counts one file although several loads were tried, so the failed ones left nothing behind.
  EXPECT_EQ(KivoCountLoadedFontFiles(), 1);
}

using SystemTable = TextLayer;

// The advances of "Hello" at 1000 points, letter by letter (no kerning), to
// compare with the classic faces' own metrics.
float HelloWidth(int16_t font) {
  TestPort port(10, 10);
  TextFont(font);
  TextSize(1000);
  float sum = 0;
  for (const char* c = "Hello"; *c; ++c) sum += TextWidthF(c, 0, 1, false);
  return sum;
}

TEST_F(SystemTable, ClassicNumbersLandOnMetricCompatibleFamilies) {
  EXPECT_GT(KivoCountFonts(), 3);
  // The letters of "Hello" add up to 2278 here and to 2222 for Times; the tolerance of 2 leaves
  // room for rounding in the fonts' own units.
  EXPECT_NEAR(HelloWidth(0), 722 + 556 + 222 + 222 + 556, 2) << "font 0: Helvetica's widths";
  EXPECT_NEAR(HelloWidth(21), 722 + 556 + 222 + 222 + 556, 2);
  EXPECT_NEAR(HelloWidth(20), 722 + 444 + 278 + 278 + 500, 2) << "font 20: Times's widths";
  EXPECT_NEAR(HelloWidth(KivoGetFontNumber("Arial")), 2278, 2) << "Arial through its metric alias";
  EXPECT_NEAR(HelloWidth(KivoGetFontNumber("Courier")), 5 * 600, 2);
  EXPECT_NEAR(HelloWidth(KivoGetFontNumber("Times New Roman")), 2222, 2);
  EXPECT_EQ(KivoGetFontNumber("Lucida Grande"), KivoGetFontEntry(0)->number)
      << "a name with no metric alias gives the default font";
  char name[256];
  ASSERT_TRUE(KivoDefaultFontName(0, name));
  EXPECT_NE(KivoFindFontByName(name), nullptr);
  Str255 pascal;
  ASSERT_TRUE(KivoGetGraphicsHooks().fontName(0, pascal));
  EXPECT_EQ(std::string(reinterpret_cast<char*>(pascal + 1), pascal[0]), KivoGetFontName(0));
  EXPECT_EQ(KivoGetGraphicsHooks().fontCodePage(kKivoMusicFontNumber), 0);
  EXPECT_EQ(KivoGetGraphicsHooks().fontCodePage(0), 1);
  char family[256];
  EXPECT_FALSE(KivoMatchFontFamily("Geneva", true, family, sizeof family)) << "no strong alias for Geneva";
  EXPECT_TRUE(KivoMatchFontFamily("Geneva", false, family, sizeof family)) << "but a fallback family";
}

TEST_F(SystemTable, NumbersAreTheSameWhenTheTableIsBuiltAgain) {
  // Names are copied into strings because the table they come from is shut down before the
  // comparison.
  const auto snapshot = [] {
    std::vector<std::pair<uint16_t, std::string>> all;
    for (int32_t i = 0; i < KivoCountFonts(); ++i) all.emplace_back(KivoFontAt(i)->number, KivoFontAt(i)->name);
    return all;
  };
  const auto first = snapshot();
  KivoShutDownText();
  KivoInstallTextHooks();
  EXPECT_EQ(snapshot(), first);
  EXPECT_EQ(KivoGetFontNumber("STambrel"), kKivoMusicFontNumber);
  // Compares each font with those before it, so two fonts that share a number are reported once,
  // by name.
  for (size_t i = 1; i < first.size(); ++i)
    for (size_t j = 0; j < i; ++j) EXPECT_NE(first[i].first, first[j].first) << first[i].second;
}

// The font table as text, a line a font: number and name.
std::string FontNumbers() {
  std::string s;
  for (int32_t i = 0; i < KivoCountFonts(); ++i)
    s += std::to_string(KivoFontAt(i)->number) + " " + KivoFontAt(i)->name + "\n";
  return s;
}

TEST_F(SystemTable, NumbersAreTheSameInAnotherRun) {
  // A second run of the program: a fresh process builds its own table and
  // writes it out for this one to compare.
  const std::string path = std::string(ZINT_BUILD_DIR) + "/font-numbers-of-another-run.txt";
  // Removes a file left by an earlier run, which could otherwise stand in for the output of a
  // child that wrote nothing.
  std::remove(path.c_str());
  // The threadsafe style starts the test program afresh and runs this test again up to the
  // EXPECT_EXIT, so the child builds its table from nothing. The fast style would fork, and the
  // child would merely list the table inherited from its parent.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The stream is a temporary, destroyed at the end of its statement, so the file is complete
  // before _exit, which flushes nothing.
  EXPECT_EXIT(
      {
        std::ofstream(path) << FontNumbers();
        // Straight out: the table is this process's to the end.
        _exit(0);
      },
      ::testing::ExitedWithCode(0), "");
  std::ifstream in(path);
  const std::string other((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // A file that is missing or could not be opened also reads as empty, so this catches a child
  // that wrote nothing.
  EXPECT_FALSE(other.empty());
  EXPECT_EQ(other, FontNumbers());
  std::remove(path.c_str());
}

}  // namespace
