// End to end under Xvfb, bare and under openbox, the files named on the command line: a saved document named there opens as the document, with its pages, not as a page image.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "tests/app/support/zint_session.h"

namespace fs = std::filesystem;

namespace {

class CommandLineXvfb : public ZintSession {};

// `ZInT song.lfs`: the page window shows the document's name and the page
// it was saved on (its second), no alert comes, and Ctrl+Q ends it with
// nothing to save.
TEST_P(CommandLineXvfb, ADocumentNamedOnTheCommandLineOpensAsTheDocument) {
  if (!BeginSession("", std::optional<std::string>("SplashScreen 0\n"))) GTEST_SKIP() << "Xvfb, xdotool, import or openbox is missing";
  WithoutToolPalette();
  const fs::path pages = root_ / "pages";
  fs::create_directories(pages);
  const std::string data = std::string(ZINT_TEST_DATA) + "/recognition/";
  fs::copy_file(data + "staff-anna-beam.png", pages / "p.png");
  fs::copy_file(data + "staff-banzai-beams.png", pages / "q.png");
  std::ofstream(pages / "song.lfs") << "ZInT Document File\nDebutDocument\n NumPage 1\n DebutListe\n"
                                    << "  DebutPage LibPath \"" << pages.string() << "\" NomFichier \"p.png\" FinPage\n"
                                    << "  DebutPage LibPath \"" << pages.string() << "\" NomFichier \"q.png\" FinPage\n"
                                    << " FinListe\nFinDocument\n";
  const std::string window = Start({(pages / "song.lfs").string()});
  ASSERT_FALSE(window.empty()) << "the page window";
  EXPECT_FALSE(WaitTitle(d_, "^ZInT - song\\.lfs - q\\.png").empty()) << "the document, on its second page";
  EXPECT_EQ(Quit(*zint_, d_, window), 0) << "nothing to save, no alert in the way";
}

INSTANTIATE_TEST_SUITE_P(Sessions, CommandLineXvfb, Sessions(), XvfbSessionName);

}  // namespace
