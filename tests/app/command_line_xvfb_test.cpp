// End to end under Xvfb, bare and under openbox, the files named on the command line: a saved document named there opens as the document, with its pages, not as a page image; one whose pages name no files to read says what they are and stays usable; a page whose path is too long to keep says so.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "tests/app/support/zint_session.h"
#include "tests/support/long_paths.h"
#include "tests/support/screenshot_diff.h"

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

// `ZInT PAGE` where PAGE names a page that is there by a path too long for
// the program to keep: 1218 characters (longer than a page's folder), or
// past the length a path may name (over 4096 characters). The alert says
// at once that its path is too long to keep, the path shortened in its
// middle so that the alert's text ends inside its box, where the longer
// one wrapped over the box's five lines and was cut through at its bottom
// ("Can't find the file"); OK closes it, and Ctrl+Q ends the program,
// nothing added and nothing to save. The screenshots stay in the test's
// folder to be looked at.
TEST_P(CommandLineXvfb, APageWhosePathIsTooLongToKeepSaysSoInItsAlert) {
  if (!BeginSession("", std::optional<std::string>("SplashScreen 0\n"))) GTEST_SKIP() << "Xvfb, xdotool, import or openbox is missing";
  WithoutToolPalette();
  const std::string image = std::string(ZINT_TEST_DATA) + "/recognition/staff-anna-beam.png";
  const fs::path page = LongPath(root_ / "pages", 1218, "page.png");
  ASSERT_EQ(page.string().size(), 1218u);
  fs::copy_file(image, page);
  fs::create_directories(root_ / "deep");
  const DeepFile profond((root_ / "deep").string(), 21, "deep.png", image);
  ASSERT_TRUE(profond.ok());
  ASSERT_GT(profond.path().size(), 4096u);
  for (const std::string& chemin : {page.string(), profond.path()}) {
    SCOPED_TRACE(std::to_string(chemin.size()) + " characters");
    const std::string window = Start({chemin});
    ASSERT_FALSE(window.empty()) << "the page window";
    const std::string alert = WaitUnnamed(420, 150);
    ASSERT_FALSE(alert.empty()) << "the alert";
    const std::string shot = (root_ / ("alert-" + std::to_string(chemin.size()) + ".png")).string();
    ASSERT_TRUE(SteadyShot(d_, alert, shot));
    // The message's box, 16 to 100 down and 20 to 404 across the alert's
    // content, below its 22-pixel title bar: its first line drawn, and no
    // line cut through at its bottom.
    EXPECT_GT(DarkPixels(shot, 20, 22 + 16, 404, 22 + 32), 0) << "see " << shot;
    EXPECT_EQ(DarkPixels(shot, 20, 22 + 94, 404, 22 + 100), 0) << "see " << shot;
    const WindowBox a = Geometry(xdotool_, d_, alert);
    while (Geometry(xdotool_, d_, alert).w > 0 && TestMillisecondsLeft() > 0) {
      PressIn(d_, alert, a.w - 56, a.h - 27);
      Within(3000, [&] { return Geometry(xdotool_, d_, alert).w == 0; });
    }
    EXPECT_EQ(Quit(*zint_, d_, window), 0) << "nothing to save, no alert in the way";
  }
}

INSTANTIATE_TEST_SUITE_P(Sessions, CommandLineXvfb, Sessions(), XvfbSessionName);

}  // namespace
