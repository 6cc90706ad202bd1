// End to end under Xvfb, bare and under openbox, the files named on the command line: a saved document named there opens as the document, with its pages, not as a page image; one whose pages name no files to read says what they are and stays usable.
#include <gtest/gtest.h>

#include <sys/stat.h>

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

// `ZInT song.lfs` whose current page is /dev/zero (once read whole: 2.1 GB
// and no page) and whose other page is a FIFO without a writer (its load,
// for the page's icon, waited for ever): the alert says what /dev/zero is,
// at once; OK closes it, the document is open on that page, the idle step
// makes the page icons without waiting on the FIFO, and Ctrl+Q ends the
// program, nothing to save.
TEST_P(CommandLineXvfb, ADocumentWhosePagesAreNoFilesSaysWhatTheyAreAndStaysUsable) {
  if (!BeginSession("", std::optional<std::string>("SplashScreen 0\n"))) GTEST_SKIP() << "Xvfb, xdotool, import or openbox is missing";
  WithoutToolPalette();
  const fs::path pages = root_ / "pages";
  fs::create_directories(pages);
  ASSERT_EQ(mkfifo((pages / "pipe.png").c_str(), 0600), 0);
  std::ofstream(pages / "song.lfs") << "ZInT Document File\nDebutDocument\n NumPage 0\n DebutListe\n"
                                    << "  DebutPage LibPath \"/dev\" NomFichier \"zero\" FinPage\n"
                                    << "  DebutPage LibPath \"" << pages.string() << "\" NomFichier \"pipe.png\" FinPage\n"
                                    << " FinListe\nFinDocument\n";
  const std::string window = Start({(pages / "song.lfs").string()});
  ASSERT_FALSE(window.empty()) << "the page window";
  const std::string alert = WaitUnnamed(420, 150);
  ASSERT_FALSE(alert.empty()) << "the alert";
  const std::string shot = (root_ / "alert.png").string();
  const std::string reference = std::string(ZINT_TEST_DATA) + "/../app/images/document-page-dev-zero-alert-ref.png";
  EXPECT_EQ(MatchesAfterAWhile(d_, alert, shot, reference, 0), 0) << "see " << shot;
  // OK, at the alert's bottom right.
  const WindowBox a = Geometry(xdotool_, d_, alert);
  while (Geometry(xdotool_, d_, alert).w > 0 && TestMillisecondsLeft() > 0) {
    PressIn(d_, alert, a.w - 56, a.h - 27);
    Within(3000, [&] { return Geometry(xdotool_, d_, alert).w == 0; });
  }
  EXPECT_FALSE(WaitTitle(d_, "^ZInT - song\\.lfs - zero").empty()) << "the document, on its first page";
  EXPECT_EQ(Quit(*zint_, d_, window), 0) << "nothing to save, no alert in the way";
}

INSTANTIATE_TEST_SUITE_P(Sessions, CommandLineXvfb, Sessions(), XvfbSessionName);

}  // namespace
