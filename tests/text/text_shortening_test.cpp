// A text made to fit a width: the quoted texts it finds, and the characters it gives up (of its quoted paths first), measured one pixel a character.
#include "toolkit/text/text_shortening.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// One pixel a character (UTF-8 continuation bytes add nothing).
float Characters(const std::string& utf8) {
  float n = 0;
  for (const char c : utf8)
    if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++n;
  return n;
}

TEST(QuotedText, QuotesOpenAndCloseAroundAPathNotInsideAWord) {
  const struct {
    const char* text;
    const char* quoted;  // the first quoted text, quotes included; empty for none
  } cases[] = {
      {"'/a/b.msf' holds the music", "'/a/b.msf'"},
      {"Replace '/a/b.msf', which holds it?", "'/a/b.msf'"},
      {"of a document ('/a/doc.lfs').", "'/a/doc.lfs'"},
      {"Don't replace '/a/b.msf'", "'/a/b.msf'"},
      {"toutes les pages d'un document ('/a/doc.lfs')", "'/a/doc.lfs'"},
      {"'/home/anna/Bach's scores/p.png' is cut short", "'/home/anna/Bach's scores/p.png'"},
      {"the page 'p.png, page 2'.", "'p.png, page 2'"},
      {"no quote at all", ""},
      {"an ' alone, and one at the end'", ""},
      {"'never closed", ""},
  };
  for (const auto& c : cases) {
    const std::string text = c.text;
    size_t open = 0, close = 0;
    const bool found = KivoFindQuotedText(text, 0, &open, &close);
    EXPECT_EQ(found ? text.substr(open, close + 1 - open) : "", c.quoted) << c.text;
  }
  // The second one, found from past the first.
  const std::string two = "'/a/x.msf' holds the music of the page '/b/x.png'.";
  size_t open = 0, close = 0;
  ASSERT_TRUE(KivoFindQuotedText(two, 0, &open, &close));
  ASSERT_TRUE(KivoFindQuotedText(two, close + 1, &open, &close));
  EXPECT_EQ(two.substr(open, close + 1 - open), "'/b/x.png'");
  EXPECT_FALSE(KivoFindQuotedText(two, close + 1, &open, &close));
}

TEST(ShortenedText, ThePathGivesUpItsMiddleAndWhatIsSaidOfItStays) {
  const struct {
    const char* what;
    const char* text;
    float width;
    const char* shown;
  } cases[] = {
      {"a text that fits", "'/a/b.msf' is from an earlier run.", 34, "'/a/b.msf' is from an earlier run."},
      // 11 characters of the path go for the ellipsis; of the 24 that stay, 6 come before it.
      {"a quoted path", "'/home/anna/Scores/Choir/parts/p.png' could not be read.", 46,
       "'/home/…/Choir/parts/p.png' could not be read."},
      {"a path quoted alone", "'/home/anna/Scores/Choir/parts/p.png'", 16, "'/ho…arts/p.png'"},
      {"accented characters are never split", "'/é/é/é/é/é/é/é/é/é/x.png'", 14, "'/é…é/é/x.png'"},
      {"no quote: the middle of the whole text", "Stopped after 3 of 6 pages: no music was written.", 21,
       "Stopped af…s written."},
      {"the path gone whole is not enough: the middle of the whole text", "'/home/anna/p.png' could not be read.",
       10, "'/ho…read."},
      {"nothing fits", "'/home/anna/p.png'", 0, "\xE2\x80\xA6"},
  };
  for (const auto& c : cases) {
    const std::string shown = KivoShortenText(c.text, c.width, Characters);
    EXPECT_EQ(shown, c.shown) << c.what;
    if (c.width > 0) {
      EXPECT_LE(Characters(shown), c.width) << c.what;
    }
  }
}

// The rule of the alerts that quote paths: each quoted path gives up its
// middle down to `lines` lines (ten characters a line here), the words
// around it kept whole; while the whole text does not fit, the paths give
// up more, a quarter of a line at a time; a text that quotes nothing is left
// to its caller.
TEST(ShortenedQuotedTexts, EachPathGivesUpItsMiddleAndTheWordsAroundItStay) {
  const std::string copy = "Can't copy '/home/anna/Scores/Choir/parts/p.png' to '/home/anna/Music/Winter/concert/q.msf'.";
  const auto within = [](size_t n) { return [n](const std::string& text) { return Characters(text) <= n; }; };
  const struct {
    const char* what;
    std::string text;
    float lines;
    KivoTextFits fits;
    std::string shown;
  } cases[] = {
      {"each path down to two lines", copy, 2, nullptr,
       "Can't copy '/hom…r/parts/p.png' to '/hom…concert/q.msf'."},
      {"a path shorter than its lines stays whole", "'/a/b.msf' is from an earlier run.", 2, nullptr,
       "'/a/b.msf' is from an earlier run."},
      {"paths give up more until the whole fits", copy, 2, within(40),
       "Can't copy '/h…s/p.png' to '/h…t/q.msf'."},
      {"a text that fits as it stands", copy, 2, within(56),
       "Can't copy '/hom…r/parts/p.png' to '/hom…concert/q.msf'."},
      {"no quoted path: as given, even when it does not fit", "Stopped after 3 of 6 pages: no music was written.", 2,
       within(10), "Stopped after 3 of 6 pages: no music was written."},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(KivoShortenQuotedTexts(c.text, 10, c.lines, Characters, c.fits), c.shown) << c.what;
  }
  // A text that never fits: the paths end at a quarter of a line each, the words around them whole.
  const std::string least = KivoShortenQuotedTexts(copy, 10, 2, Characters, within(0));
  EXPECT_TRUE(least.starts_with("Can't copy ")) << least;
  EXPECT_TRUE(least.ends_with(".")) << least;
  EXPECT_NE(least.find(" to "), std::string::npos) << least;
  EXPECT_LE(Characters(least), Characters("Can't copy  to .") + 2 * 2.5f) << least;
}

}  // namespace
