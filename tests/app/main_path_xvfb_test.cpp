// End to end under Xvfb, ZInT's main path as a musician meets it, in two program starts: a page opened through the image chooser shows its quality and rates Good or better; Recognise All Pages writes the music file, names it and leaves the document untitled; a page deleted and undone comes back with its overlay at its place; zooming in stops where the page still shows; Quit asks to save and "Don't Save" ends it. Then a page's document at actual size saved and reopened through the choosers that start in the documents folder, named by its name, at the same place.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/app/support/zint_program.h"
#include "tests/support/screenshot_diff.h"

namespace fs = std::filesystem;

namespace {

class MainPath : public ZintProgram {
 protected:
  // The id of the one window whose name matches, once it is there; empty
  // when it did not come by the test's bound.
  std::string WaitTitle(const std::string& display, const std::string& name) {
    return TitleWithin(display, name, TestMillisecondsLeft());
  }
  // The id of the one window whose name matches if it comes within
  // `milliseconds` (or the test's bound); empty otherwise. Used only to
  // decide when to send a key again, never the test's outcome.
  std::string TitleWithin(const std::string& display, const std::string& name, int milliseconds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    std::vector<std::string> ids;
    WaitUntil([&] {
      return (ids = Windows(xdotool_, display, name)).size() == 1 || std::chrono::steady_clock::now() >= end;
    }, 100);
    return ids.size() == 1 ? ids[0] : std::string();
  }
  // Whether the window is gone within `milliseconds` (or the test's bound).
  bool GoneWithin(const std::string& display, const std::string& window, const std::string& name, int milliseconds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    const auto gone = [&] {
      const std::vector<std::string> ids = Windows(xdotool_, display, name);
      return std::find(ids.begin(), ids.end(), window) == ids.end();
    };
    WaitUntil([&] { return gone() || std::chrono::steady_clock::now() >= end; }, 100);
    return gone();
  }
  // Keys to a file chooser (`name` its title) until it closes: keys sent
  // before it listens are lost, so they go again while it stays open. They
  // go only once it is on the screen and has the focus, never elsewhere.
  void KeysUntilClosed(const std::string& display, const std::string& chooser, const std::string& name,
                       const std::vector<std::vector<std::string>>& keys) {
    for (int attempt = 0; TestMillisecondsLeft() > 0; ++attempt) {
      if (GoneWithin(display, chooser, name, 0)) return;
      const auto shown = [&] {
        const auto ids = ToolLines({xdotool_, "search", "--onlyvisible", "--name", name}, display);
        return std::find(ids.begin(), ids.end(), chooser) != ids.end();
      };
      WaitUntil([&] { return shown() || GoneWithin(display, chooser, name, 0); }, 100);
      if (!shown() || RunTool({xdotool_, "windowfocus", "--sync", chooser}, display) != 0) continue;
      for (const auto& k : keys) {
        std::vector<std::string> command{xdotool_};
        command.insert(command.end(), k.begin(), k.end());
        RunTool(command, display);
      }
      // (The first chooser of a run takes its first keys only after a
      // while: they go again soon, then less often.)
      if (GoneWithin(display, chooser, name, attempt == 0 ? 2000 : attempt == 1 ? 5000 : 10000)) return;
    }
  }
  // Types a path into a file chooser: its location field, the text, Return.
  void TypeInChooser(const std::string& display, const std::string& chooser, const std::string& name,
                     const std::string& text) {
    KeysUntilClosed(display, chooser, name,
                    {{"key", "ctrl+l"}, {"type", "--delay", "5", text}, {"key", "Return"}});
  }
  // A key to the page window until a window of that name shows (a key sent
  // while the program is busy or before the window has the focus is lost):
  // the key goes again every few seconds until the test's bound.
  std::string KeyUntilTitle(const std::string& display, const std::string& window, const std::string& key,
                            const std::string& name) {
    for (int attempt = 0; TestMillisecondsLeft() > 0; ++attempt) {
      Keys(display, window, key);
      const std::string id = TitleWithin(display, name, attempt == 0 ? 8000 : 20000);
      if (!id.empty()) return id;
    }
    return {};
  }
  // The page window's picture once it holds still (the program may still be
  // drawing what the last keys asked for), compared with the reference; then
  // screenshots again for a while until one matches: the differing pixels of
  // the last one.
  int Matches(const std::string& display, const std::string& window, const std::string& name) {
    const std::string shot = (root_ / (name + ".png")).string();
    const std::string reference = std::string(ZINT_TEST_DATA) + "/../app/images/" + name + "-ref.png";
    // A reference is taken once the program has surely done all it was asked.
    const bool update = std::getenv("ZINT_UPDATE_REFS") != nullptr;
    if (update) std::this_thread::sleep_for(std::chrono::seconds(10));
    if (!SteadyShot(display, window, shot)) return -1;
    if (update) return DifferingFromReference(shot, reference);
    if (DifferingPixels(shot, reference) == 0) return 0;
    const int differing = MatchesAfterAWhile(display, window, shot, reference, 20);
    // A picture that never matched is kept beside the others.
    if (differing != 0) fs::copy_file(shot, root_ / (name + "-differs.png"), fs::copy_options::overwrite_existing);
    return differing;
  }
  // The program's environment on the display: a notifier of the test's own,
  // first on the path, that records what the notice of the end of a batch
  // says (into notice()); a palettes file without the tool palette, so that
  // nothing stands over the page.
  void Prepare(const std::string& d) {
    const fs::path notice = this->notice();
    fs::create_directories(root_ / "bin");
    {
      std::ofstream(root_ / "bin/notify-send") << "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"" << notice.string()
                                               << ".part\"\nmv \"" << notice.string() << ".part\" \"" << notice.string()
                                               << "\"\n";
    }
    fs::permissions(root_ / "bin/notify-send", fs::perms::owner_all);
    const char* path = std::getenv("PATH");
    saved_.emplace_back("PATH", path ? std::optional<std::string>(path) : std::nullopt);
    setenv("PATH", ((root_ / "bin").string() + ":" + (path ? path : "/usr/bin:/bin")).c_str(), 1);
    Environment(d);
    WithoutToolPalette();
  }
  fs::path notice() const { return root_ / "notice.txt"; }
  // The scenario's own display with the program's environment prepared;
  // empty when Xvfb, xdotool or import is missing, the reason in `missing`.
  std::string Begin(std::string* missing) {
    if (!server_.ok()) *missing = "Xvfb is missing";
    else if (xdotool_.empty() || import_.empty()) *missing = "xdotool or ImageMagick's import is missing";
    if (!missing->empty()) return {};
    Prepare(server_.display());
    return server_.display();
  }
  // The page both scenarios open: the demonstration page.
  static fs::path Page() { return fs::path(ZINT_TEST_DATA) / "recognition/anna-magdalena-05.png"; }

  Xvfb server_;
};

TEST_F(MainPath, FromAPageToItsMusicFile) {
  std::string missing;
  const std::string d = Begin(&missing);
  if (d.empty()) GTEST_SKIP() << missing;
  const fs::path page = Page();

  Child zint({ZINT_PROGRAM}, {}, true);
  ASSERT_TRUE(zint.started());
  const std::string window = PageWindow(d);
  ASSERT_FALSE(window.empty()) << "the page window";

  // Acquisition > Open Image… (Ctrl+I): the page's path typed in the chooser.
  // A clean engraved page rates Good or better in the title.
  const std::string ouvrir = KeyUntilTitle(d, window, "ctrl+i", "^Open$");
  ASSERT_FALSE(ouvrir.empty()) << "the image chooser";
  TypeInChooser(d, ouvrir, "^Open$", page.string());
  // The new page's quality shows first (the preferences ask for it); OK closes it.
  const std::string qualite = WaitTitle(d, "^Image quality$");
  ASSERT_FALSE(qualite.empty()) << "the new page's quality";
  WaitUntil([&] {
    if (Windows(xdotool_, d, "^Image quality$").empty()) return true;
    Keys(d, qualite, "Return");
    return false;
  }, 500);
  const std::string bonne = "^ZInT - untitled - anna-magdalena-05\\.png,(Good|Very good|Excellent) \\*$";
  EXPECT_FALSE(WaitTitle(d, bonne).empty()) << "the page shown, rated Good or better";

  // Processing > Recognise All Pages (Ctrl+T): the music file is written
  // into the results folder, the notice names it, and the document is still
  // untitled.
  const fs::path musique = Results() / "anna-magdalena-05.msf";
  ASSERT_TRUE(KeyUntilWritten(d, window, "ctrl+t", {musique, Results() / "anna-magdalena-05.msb"}, 30000, 120000))
      << "the music file";
  std::string dit;
  WaitUntil([&] {
    std::ifstream lu(notice());
    std::stringstream texte;
    texte << lu.rdbuf();
    dit = texte.str();
    return !dit.empty();
  }, 100);
  EXPECT_NE(dit.find(musique.string()), std::string::npos) << "the notice names the music file: " << dit;
  EXPECT_FALSE(WaitTitle(d, bonne).empty()) << "still untitled";
  EXPECT_EQ(Matches(d, window, "main-path-recognised"), 0) << "the page with its overlay";

  // Delete the page, then Edit > Undo (Ctrl+Z): it comes back with its
  // results, where the view was.
  ASSERT_FALSE(KeyUntilTitle(d, window, "BackSpace", "^ZInT - untitled - no page,\\.\\.\\. \\*$").empty());
  ASSERT_FALSE(KeyUntilTitle(d, window, "ctrl+z", bonne).empty()) << "the page is back";
  // (The page read from its file again is grey where the recognised one
  // was thresholded.)
  EXPECT_EQ(Matches(d, window, "main-path-undone"), 0) << "with its overlay, at the same zoom and place";

  // Actual size (Ctrl+0), then twelve steps in: the last ones stop where
  // the view can still draw the whole page, and keys still reach the page
  // window after the menu keys.
  Keys(d, window, "ctrl+0");
  RunTool({xdotool_, "key", "plus", "plus", "plus", "plus", "plus", "plus", "plus", "plus", "plus", "plus", "plus", "plus"},
          d);
  // Three page steps down and right on the scroll bars' tracks, off the
  // page's white margin: the first clef, magnified.
  const WindowBox f = Geometry(xdotool_, d, window);
  for (int k = 0; k < 3; ++k) {
    ClickIn(d, window, f.w - 7, f.h / 2);
    ClickIn(d, window, f.w / 2, f.h - 7);
  }
  EXPECT_EQ(Matches(d, window, "main-path-zoomed"), 0) << "the page magnified";

  // Quit without saving: Ctrl+Q asks whether to save the untitled document
  // (the key again while no question stands), and "Don't Save", left of
  // Cancel, ends the program (the click again while it runs on).
  std::string question;
  while (question.empty() && zint.Running() && TestMillisecondsLeft() > 0) {
    Keys(d, window, "ctrl+q");
    const auto again = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    WaitUntil([&] {
      question = ProgramWindowSized(d, 400, 700, 100, 200);
      return !question.empty() || std::chrono::steady_clock::now() >= again;
    }, 200);
  }
  ASSERT_FALSE(question.empty()) << "the save question";
  while (zint.Running() && TestMillisecondsLeft() > 0) {
    ClickIn(d, question, 310, 90);
    const auto again = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    WaitUntil([&] { return !zint.Running() || std::chrono::steady_clock::now() >= again; }, 100);
  }
  EXPECT_EQ(zint.Wait(), 0) << "ZInT quits with status 0";
}

TEST_F(MainPath, ADocumentSavedAndReopenedComesBackByItsName) {
  std::string missing;
  const std::string d = Begin(&missing);
  if (d.empty()) GTEST_SKIP() << missing;
  const fs::path page = Page();
  const fs::path documents = root_ / "home/Documents/Velmar Documents/ZInT/Documents";
  Child zint({ZINT_PROGRAM, page.string()}, {}, true);
  ASSERT_TRUE(zint.started());
  const std::string window = PageWindow(d);
  ASSERT_FALSE(window.empty()) << "the page window";

  // Actual size (Ctrl+0), the view the document keeps: the key goes again
  // while the picture stays the page fitted to the window.
  const std::string fitted = (root_ / "fitted.png").string(), actual = (root_ / "actual.png").string();
  ASSERT_TRUE(SteadyShot(d, window, fitted));
  bool zoomed = false;
  while (!zoomed && TestMillisecondsLeft() > 0) {
    Keys(d, window, "ctrl+0");
    const auto again = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    WaitUntil([&] {
      zoomed = Shot(d, window, actual) && DifferingPixels(actual, fitted) > 1000;
      return zoomed || std::chrono::steady_clock::now() >= again;
    }, 200);
  }
  ASSERT_TRUE(zoomed) << "the page at actual size";

  // File > Save (Ctrl+S): the chooser starts in the documents folder, where
  // the name typed lands; the title names the document by its name.
  const std::string sauver = KeyUntilTitle(d, window, "ctrl+s", "^Save$");
  ASSERT_FALSE(sauver.empty()) << "the save chooser";
  // The name field has the focus: its text replaced by the name.
  KeysUntilClosed(d, sauver, "^Save$", {{"key", "ctrl+a"}, {"type", "--delay", "5", "mysong.lfs"}, {"key", "Return"}});
  EXPECT_TRUE(WaitForFiles({documents / "mysong.lfs"}, TestMillisecondsLeft())) << "saved in the documents folder";
  const std::string nommee = "^ZInT - mysong\\.lfs - anna-magdalena-05\\.png,(Good|Very good|Excellent)$";
  EXPECT_FALSE(WaitTitle(d, nommee).empty()) << "named by its name";

  // File > New, then File > Open (Ctrl+O) in the documents folder: the
  // document comes back by its name.
  ASSERT_FALSE(KeyUntilTitle(d, window, "ctrl+n", "^ZInT - untitled - no page,\\.\\.\\.$").empty());
  const std::string rouvrir = KeyUntilTitle(d, window, "ctrl+o", "^Open$");
  ASSERT_FALSE(rouvrir.empty()) << "the document chooser";
  TypeInChooser(d, rouvrir, "^Open$", "mysong.lfs");
  EXPECT_FALSE(WaitTitle(d, nommee).empty()) << "reopened, named by its name";
  EXPECT_EQ(Matches(d, window, "main-path-reopened"), 0) << "the page of the document";

  EXPECT_EQ(Quit(zint, d, window), 0);
}

}  // namespace
