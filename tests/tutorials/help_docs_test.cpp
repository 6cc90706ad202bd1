// The shipped help: pages built from Docs/ through the folder copy, compared
// with a golden copy, and every link of every built page walked.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/temp_folder.h"
#include "tests/support/text_golden.h"
#include "tests/tutorials/support/help_files.h"
#include "toolkit/base/folders.h"
#include "tutorials/help_pages.h"

namespace fs = std::filesystem;

namespace {

std::set<std::string> BuiltPages(const fs::path& folder) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    if (name != "printable.htm") names.insert(name);
  }
  return names;
}

// The docs folder copied as the application does: the template first, then
// the whole folder with page building asked for.
class ShippedHelp : public ::testing::Test {
 protected:
  void SetUp() override {
    InstalleConstruitPagesAide();
    const std::string target = (folder_.path() / "Docs/ZInT").string();
    fs::create_directories(target);
    ASSERT_EQ(KivoCopyFolder(ZINT_DOCS_SOURCE "/templates", (target + "/templates").c_str(), 0), 1);
    ASSERT_EQ(KivoCopyFolder(ZINT_DOCS_SOURCE, target.c_str(), 1), 1);
    docs_ = target;
  }
  void TearDown() override { KivoSetHelpPageFixProc(nullptr); }
  TempFolder folder_;
  fs::path docs_;
};

TEST_F(ShippedHelp, EnglishPagesEqualTheGoldenCopy) {
  const fs::path golden = fs::path(ZINT_HELP_GOLDEN) / "English";
  const std::set<std::string> built = BuiltPages(docs_ / "English");
  ASSERT_FALSE(built.empty());
  for (const std::string& name : built) {
    EXPECT_TRUE(MatchesGoldenText(ReadHelpFile(docs_ / "English" / name), golden / name));
  }
  EXPECT_EQ(built, BuiltPages(golden));
  EXPECT_TRUE(built.count("firststep.htm"));
  EXPECT_TRUE(built.count("configdoc.htm"));
  EXPECT_TRUE(built.count("configuration.htm"));
}

// The program opens pages by name whatever the interface language: every
// language has the same pages.
TEST_F(ShippedHelp, EveryLanguageHasThePagesTheProgramOpens) {
  const std::set<std::string> english = BuiltPages(docs_ / "English");
  EXPECT_EQ(BuiltPages(docs_ / "French"), english);
  EXPECT_TRUE(english.count("index.htm"));
}

// The first-steps page names the ten quality words of the program, in order,
// in each language: those of the 'STR#' lists 1030 (French) and 1031 (English).
TEST_F(ShippedHelp, TheQualityWordsAreTheProgramsTen) {
  std::ifstream source(std::string(ZINT_DOCS_SOURCE) + "/../zint_files.r");
  std::stringstream texte;
  texte << source.rdbuf();
  const struct {
    const char* liste;
    const char* langue;
  } cas[] = {{"STR# 1031 {", "English"}, {"STR# 1030 {", "French"}};
  for (const auto& c : cas) {
    SCOPED_TRACE(c.langue);
    const std::string s = texte.str();
    const size_t debut = s.find(c.liste);
    ASSERT_NE(debut, std::string::npos);
    std::vector<std::string> mots;
    const std::regex guillemets("\"([^\"]*)\"");
    const std::string ligne = s.substr(debut, s.find('}', debut) - debut);
    for (std::sregex_iterator m(ligne.begin(), ligne.end(), guillemets), fin; m != fin; ++m) mots.push_back((*m)[1]);
    ASSERT_EQ(mots.size(), 10u);
    // The page's words, bold, in the paragraph that lists them; a line
    // break inside a word reads as a blank.
    std::string page = ReadHelpFile(docs_ / c.langue / "firststep.htm");
    std::replace(page.begin(), page.end(), '\n', ' ');
    const size_t liste = page.find("<b>" + mots[0] + "</b>");
    ASSERT_NE(liste, std::string::npos) << "the worst word";
    std::vector<std::string> montres;
    const std::regex gras("<b>([^<]*)</b>");
    const std::string suite = page.substr(liste, page.find("</p>", liste) - liste);
    for (std::sregex_iterator m(suite.begin(), suite.end(), gras), fin; m != fin && montres.size() < 10; ++m)
      montres.push_back((*m)[1]);
    EXPECT_EQ(montres, mots);
  }
}

// Every screenshot shipped is shown by a page, and keeps
// to a small file with no dates or texts in it.
TEST_F(ShippedHelp, ScreenshotsAreUsedSmallAndBare) {
  const std::regex picture("src=(['\"])\\.\\./pictures/([^'\"]*\\.png)\\1");
  std::set<std::string> shown;
  for (const char* language : {"English", "French"}) {
    for (const std::string& page : BuiltPages(docs_ / language)) {
      const std::string text = ReadHelpFile(docs_ / language / page);
      for (std::sregex_iterator it(text.begin(), text.end(), picture), end; it != end; ++it) shown.insert((*it)[2].str());
    }
  }
  int screenshots = 0;
  for (const auto& entry : fs::directory_iterator(fs::path(ZINT_DOCS_SOURCE) / "pictures")) {
    const std::string name = entry.path().filename().string();
    if (entry.path().extension() != ".png") continue;
    ++screenshots;
    EXPECT_TRUE(shown.count(name)) << name << " is shown by no page";
    EXPECT_LT(fs::file_size(entry.path()), 150u * 1024) << name;
    // The chunks after the signature: length, type, data, CRC.
    const std::string bytes = ReadHelpFile(entry.path());
    ASSERT_EQ(bytes.compare(0, 8, "\x89PNG\r\n\x1a\n"), 0) << name;
    for (size_t at = 8; at + 8 <= bytes.size();) {
      const auto* p = reinterpret_cast<const unsigned char*>(bytes.data() + at);
      const size_t length = (size_t{p[0]} << 24) | (size_t{p[1]} << 16) | (size_t{p[2]} << 8) | p[3];
      const std::string type = bytes.substr(at + 4, 4);
      for (const char* metadata : {"tEXt", "zTXt", "iTXt", "tIME"}) EXPECT_NE(type, metadata) << name;
      at += 12 + length;
    }
  }
  EXPECT_GE(screenshots, 40);
}

TEST_F(ShippedHelp, EveryLinkReachesAPageOrPicture) {
  const std::regex link("(?:href|src)=(['\"])([^'\"]*)\\1");
  int walked = 0;
  for (const char* language : {"English", "French"}) {
    const fs::path folder = docs_ / language;
    const std::set<std::string> pages = BuiltPages(folder);
    ASSERT_GE(pages.size(), 10u) << language;
    for (const std::string& page : pages) {
      const std::string text = ReadHelpFile(folder / page);
      EXPECT_EQ(text.find("$$"), std::string::npos) << language << "/" << page << ": placeholder left";
      for (std::sregex_iterator it(text.begin(), text.end(), link), end; it != end; ++it) {
        std::string target = (*it)[2].str();
        EXPECT_FALSE(target.empty()) << language << "/" << page << ": empty link";
        if (target.rfind("http", 0) == 0 || target.rfind("mailto:", 0) == 0) continue;
        target = target.substr(0, target.find('#'));
        if (target.empty()) continue;  // an anchor of the page itself
        EXPECT_TRUE(fs::is_regular_file(folder / target)) << language << "/" << page << " -> " << target;
        ++walked;
      }
    }
  }
  EXPECT_GT(walked, 100);
}

}  // namespace
