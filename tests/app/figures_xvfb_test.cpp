// End to end under Xvfb, bare and under openbox, ZInT in French under a French locale (a decimal comma) and in English under C.UTF-8: a page recognised writes the same music file under both, but for its date, and so does the command-line recogniser; a document saved under one locale and opened under the other keeps its PDF scales and beam settings, with a point in every figure; a document an older run saved under the French locale, with decimal commas, reads as it meant.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "tests/app/support/zint_session.h"
#include "tests/support/test_locale.h"

namespace fs = std::filesystem;

namespace {

class FiguresXvfb : public ZintSession {
 protected:
  // The default settings, no splash, no tool palette over the page.
  bool Begin() {
    if (!BeginSession("", std::optional<std::string>("SplashScreen 0\n"))) return false;
    WithoutToolPalette();
    return true;
  }
  // The locale the program starts under, as a user of that language has it:
  // LANG and LC_ALL (the build's locales through LOCPATH), and the
  // interface in that language (French for French, else English), which
  // the program keeps in its language file.
  void Locale(const std::string& name) {
    const bool french = name.substr(0, 2) == "fr";
    const char language[] = {1, 2, 0, static_cast<char>(french ? 0 : 1)};  // the file's mark, then the language
    std::ofstream(root_ / "home/config/Velmar Preferences/ZintLangue.cfg", std::ios::binary).write(language, 4);
    for (const auto& [variable, value] : {std::pair<const char*, std::string>{"LANG", name}, {"LC_ALL", name},
                                          {"LANGUAGE", french ? "fr" : "en"},
                                          {"LOCPATH", TestLocaleFolder()}}) {
      // (The value before the test's first call is the one given back at its end.)
      const char* before = std::getenv(variable);
      if (std::none_of(saved_.begin(), saved_.end(), [&](const auto& s) { return s.first == variable; }))
        saved_.emplace_back(variable, before ? std::optional<std::string>(before) : std::nullopt);
      setenv(variable, value.c_str(), 1);
    }
  }
  fs::path Copy(const std::string& source, const std::string& name) {
    fs::create_directories(root_ / "pages");
    fs::copy_file(fs::path(ZINT_TEST_DATA) / source, root_ / "pages" / name, fs::copy_options::overwrite_existing);
    return root_ / "pages" / name;
  }
  // A document of the old documents' fixtures (DOCDIR its pages' folder).
  static std::string OldDocument(const std::string& name) {
    return Content(fs::path(ZINT_TEST_DATA) / "documents/old-documents" / name);
  }
  // The document's text as `name` beside its page, the test's copy of the
  // PDF page of the old documents.
  fs::path Document(std::string text, const std::string& name) {
    Copy("documents/old-documents/small-staves-upright.pdf", "small-staves-upright.pdf");
    text.replace(text.find("DOCDIR"), 6, (root_ / "pages").string());
    std::ofstream(root_ / "pages" / name) << text;
    return root_ / "pages" / name;
  }
  static std::string Content(const fs::path& file) {
    std::ifstream f(file, std::ios::binary);
    std::stringstream text;
    text << f.rdbuf();
    return text.str();
  }
  // A music or result file but for its date (and its computing time, on the
  // same line).
  static std::string WithoutDate(const std::string& text) {
    std::istringstream in(text);
    std::string kept;
    for (std::string line; std::getline(in, line);)
      if (line.find("DureeTraitement") == std::string::npos) kept += line + "\n";
    return kept;
  }
  static bool CommaFigure(const std::string& text) { return std::regex_search(text, std::regex("[0-9],[0-9]")); }
  // Ctrl+R on the page window once it stands, until the page's result and
  // music files are written (those of a run before removed first); the two
  // files' texts, empty when they never came.
  std::pair<std::string, std::string> Recognised(const std::string& window, const std::string& page) {
    const fs::path result = Results() / (page + ".msb"), music = Results() / (page + ".msf");
    fs::remove(result);
    fs::remove(music);
    if (!KeyUntilWritten(d_, window, "ctrl+r", {result, music}, 30000, 60000)) return {};
    return {Content(result), Content(music)};
  }
  // Ctrl+S (the document has its name: no chooser) until the file changes.
  bool Saved(const std::string& window, const fs::path& document) {
    const auto before = fs::last_write_time(document);
    const std::string text = Content(document);
    return Until(
        d_, [&] { Keys(d_, window, "ctrl+s"); },
        [&] { return fs::last_write_time(document) != before || Content(document) != text; });
  }
  // The page's size in pixels as the result file records it.
  static std::string Resolution(const std::string& result) {
    std::smatch m;
    return std::regex_search(result, m, std::regex("Resolution ([0-9]+ [0-9]+) ")) ? m[1].str() : std::string();
  }
};

// The same page recognised by ZInT under C.UTF-8 and under French, and by
// the command-line recogniser, which sets no locale: the music files are
// the same but for their dates, and no figure of the result files has a
// comma.
TEST_P(FiguresXvfb, APageRecognisedInFrenchWritesTheMusicItWritesInEnglish) {
  if (!Begin()) GTEST_SKIP() << "Xvfb, xdotool, import or openbox is missing";
  const fs::path page = Copy("recognition/staff-anna-beam.png", "anna.png");
  std::string music[2], result[2];
  const char* locales[2] = {"C.UTF-8", kCommaLocale};
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(locales[i]);
    Locale(locales[i]);
    const std::string window = Start({page.string()});
    ASSERT_FALSE(window.empty()) << "the page window";
    std::tie(result[i], music[i]) = Recognised(window, "anna");
    ASSERT_FALSE(music[i].empty()) << "the music file";
    EXPECT_EQ(Quit(*zint_, d_, window), 0);
    EXPECT_FALSE(CommaFigure(result[i])) << result[i];
    EXPECT_FALSE(CommaFigure(WithoutDate(music[i]))) << music[i];
    EXPECT_NE(music[i].find("Taille "), std::string::npos);
  }
  EXPECT_EQ(WithoutDate(music[1]), WithoutDate(music[0]));
  EXPECT_NE(music[1].find("DureeTraitement"), std::string::npos);

  const fs::path out = root_ / "recognise";
  fs::create_directories(out);
  Child recognise({ZINT_RECOGNISE, "-j", "1", "-o", out.string(), page.string()}, {}, false);
  ASSERT_EQ(recognise.Wait(TestMillisecondsLeft()), 0) << "recognise";
  // (The command line names the document after its page; ZInT's untitled document has no name.)
  std::string line = WithoutDate(Content(out / "anna.msf"));
  const std::string named = "NomDocument \"anna.png\" ";
  ASSERT_NE(line.find(named), std::string::npos) << line;
  line.replace(line.find(named), named.size(), "NomDocument \"\" ");
  EXPECT_EQ(line, WithoutDate(music[1])) << "the command line's music";
}

// A document an older run saved under the French locale (its scale measured
// 1,4227049, its beam settings 2,000 and 0,500), opened in French: its page
// reads at 2088 x 2953 pixels, the measured scale's, and saved it has a
// point in every figure; opened under C.UTF-8 it reads the same page and
// the same music. The tester's two documents of that page, one with its
// scale only written with a comma, read at the same size under both.
TEST_P(FiguresXvfb, ADocumentSavedInFrenchKeepsItsScaleAndBeamSettingsInEnglish) {
  if (!Begin()) GTEST_SKIP() << "Xvfb, xdotool, import or openbox is missing";
  const fs::path document = Document(OldDocument("saved-under-a-decimal-comma-locale.lfs"), "commas.lfs");
  Locale(kCommaLocale);
  std::string window = Start({document.string()});
  ASSERT_FALSE(window.empty()) << "the page window";
  const auto [frenchResult, frenchMusic] = Recognised(window, "small-staves-upright");
  ASSERT_FALSE(frenchMusic.empty()) << "the music file";
  EXPECT_EQ(Resolution(frenchResult), "2088 2953") << "read at the scale measured";
  ASSERT_TRUE(Saved(window, document)) << "Ctrl+S";
  EXPECT_EQ(Quit(*zint_, d_, window), 0);
  const std::string saved = Content(document);
  for (const char* line : {"ForceEchellePdf 0.000 ", "EchellePdfMesuree 1.4227049 ", "EpaisseurAccroche 2.000 ",
                           "PenteAccroche 0.500 "})
    EXPECT_NE(saved.find(line), std::string::npos) << line << " in\n" << saved;
  EXPECT_FALSE(CommaFigure(saved)) << saved;

  Locale("C.UTF-8");
  window = Start({document.string()});
  ASSERT_FALSE(window.empty()) << "the page window";
  const auto [result, music] = Recognised(window, "small-staves-upright");
  EXPECT_EQ(Resolution(result), "2088 2953");
  EXPECT_EQ(WithoutDate(music), WithoutDate(frenchMusic));
  EXPECT_EQ(Quit(*zint_, d_, window), 0);

  for (const char* tester : {"measured-pdf-scale.lfs", "measured-pdf-scale-decimal-comma.lfs"}) {
    for (const char* locale : {kCommaLocale, "C.UTF-8"}) {
      SCOPED_TRACE(std::string(tester) + " under " + locale);
      Locale(locale);
      window = Start({Document(OldDocument(tester), tester).string()});
      ASSERT_FALSE(window.empty()) << "the page window";
      EXPECT_EQ(Resolution(Recognised(window, "small-staves-upright").first), "2088 2953");
      EXPECT_EQ(Quit(*zint_, d_, window), 0);
    }
  }
}

// A document saved under C.UTF-8 with the user's PDF scale 0.75 and beam
// settings of the user's own, opened in French: its page reads at 0.75
// times its size at scale 1 (1468 x 2075), and saved in French the document
// keeps every figure as it was, with a point.
TEST_P(FiguresXvfb, ADocumentSavedInEnglishKeepsItsScaleAndBeamSettingsInFrench) {
  if (!Begin()) GTEST_SKIP() << "Xvfb, xdotool, import or openbox is missing";
  // The older document's page as this program writes it, the scale the user's.
  std::string text = OldDocument("saved-under-a-decimal-comma-locale.lfs");
  for (const auto& [from, to] : {std::pair<std::string, std::string>{"ForceEchellePdf 0,000", "ForceEchellePdf 0.750"},
                                 {"EchellePdfMesuree 1,4227049", "EchellePdfMesuree 0.000"},
                                 {"EpaisseurAccroche 2,000", "EpaisseurAccroche 2.500"},
                                 {"PenteAccroche 0,500", "PenteAccroche 0.750"}})
    text.replace(text.find(from), from.size(), to);
  const fs::path document = Document(text, "users.lfs");
  const std::vector<std::string> figures{"ForceEchellePdf 0.750 ", "EchellePdfMesuree 0.000 ",
                                         "EpaisseurAccroche 2.500 ", "PenteAccroche 0.750 "};

  Locale("C.UTF-8");
  std::string window = Start({document.string()});
  ASSERT_FALSE(window.empty()) << "the page window";
  ASSERT_TRUE(Saved(window, document)) << "Ctrl+S";
  EXPECT_EQ(Quit(*zint_, d_, window), 0);
  std::string saved = Content(document);
  for (const std::string& line : figures) EXPECT_NE(saved.find(line), std::string::npos) << line << " in\n" << saved;

  Locale(kCommaLocale);
  window = Start({document.string()});
  ASSERT_FALSE(window.empty()) << "the page window";
  const std::string resolution = Resolution(Recognised(window, "small-staves-upright").first);
  int width = 0, height = 0;
  ASSERT_EQ(std::sscanf(resolution.c_str(), "%d %d", &width, &height), 2) << resolution;
  EXPECT_NEAR(width, 1468 * 0.75, 1) << "the user's scale";
  EXPECT_NEAR(height, 2075 * 0.75, 1) << "the user's scale";
  ASSERT_TRUE(Saved(window, document)) << "Ctrl+S";
  EXPECT_EQ(Quit(*zint_, d_, window), 0);
  saved = Content(document);
  for (const std::string& line : figures) EXPECT_NE(saved.find(line), std::string::npos) << line << " in\n" << saved;
  EXPECT_FALSE(CommaFigure(saved)) << saved;
}

INSTANTIATE_TEST_SUITE_P(Sessions, FiguresXvfb, Sessions(), XvfbSessionName);

}  // namespace
