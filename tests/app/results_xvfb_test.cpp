// End to end under Xvfb, bare and under openbox, what a musician's runs leave: a saved document is reopened by the next start; Half Turn, Recognise, Undo brings the page back upright and not recognised, the page list's close box showing the document's changes; a batch stopped by a person's press of the Stop button writes the pages it read with their music and says so in the progress window, which waits for Ok; a page of the name in another folder asks before it replaces the music; the summary of a batch whose first page is gone waits in front of the page window, and a click on Ok closes it; an image that cannot be opened changes nothing; a document's page named with a folder part has its music written in the results folder and nowhere else.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/app/support/zint_session.h"
#include "tests/support/screenshot_diff.h"

namespace fs = std::filesystem;

namespace {

class ResultsXvfb : public ZintSession {
 protected:
  // The default settings (no key question), no splash, no tool palette over the page.
  bool Begin() {
    if (!BeginSession("", std::optional<std::string>("SplashScreen 0\n"))) return false;
    WithoutToolPalette();
    return true;
  }
  // A data file copied under a name of the test's own.
  fs::path Copy(const std::string& source, const std::string& name) {
    fs::create_directories(root_ / "pages");
    fs::copy_file(fs::path(ZINT_TEST_DATA) / source, root_ / "pages" / name, fs::copy_options::overwrite_existing);
    return root_ / "pages" / name;
  }
  std::string Content(const fs::path& file) const {
    std::ifstream f(file, std::ios::binary);
    std::stringstream text;
    text << f.rdbuf();
    return text.str();
  }
  // The pixels of the window's picture, from the top of its content to
  // `bottom`, that are a colour (the results drawn over a black and white
  // page); -1 without a picture.
  int Coloured(const std::string& window, int bottom) {
    const std::string shot = (root_ / "coloured.png").string();
    if (!Shot(d_, window, shot)) return -1;
    return CountPixels(shot, 0, 30, 10000, bottom,
                       [](int r, int g, int b) { return std::max({r, g, b}) - std::min({r, g, b}) > 80; });
  }
  // The progress window of a batch stopped by a press, the place of its
  // Stop button and the pages read before the stop.
  struct StoppedRun {
    std::string progress;
    int h = 0, v = 0;
    size_t read = 0;
  };
  // Recognise All Pages on `pages` copies of a page, stopped by `stop`
  // (given the progress window and its Stop button's place) once the
  // second page is under way: the pages read before the stop are written,
  // the music with them, for the press that stopped the reading does not
  // stop the writing too. An empty window when something failed.
  template <typename Stop>
  StoppedRun StoppedBatch(int pages, Stop stop) {
    std::vector<std::string> files;
    for (int i = 1; i <= pages; ++i)
      files.push_back(Copy("recognition/anna-magdalena-05.png", "a" + std::to_string(i) + ".png").string());
    const std::string window = Start(files);
    EXPECT_FALSE(window.empty()) << "the page window";
    if (window.empty()) return {};
    const std::string progress = KeyUntilTitle(d_, window, "ctrl+t", "^Recognition of a1");
    EXPECT_FALSE(progress.empty()) << "the progress window";
    if (progress.empty()) return {};
    const bool second = !WaitTitle(d_, "^ZInT - untitled - a2\\.png").empty();
    EXPECT_TRUE(second) << "the second page under way";
    if (!second) return {};
    // The Stop button, at the bottom right of the 460 x 184 dialog under its title bar.
    const WindowBox box = Geometry(xdotool_, d_, progress);
    StoppedRun run{progress, 404, box.h - 184 + 164, 0};
    stop(progress, run.h, run.v);
    const fs::path music = Results() / "a1-all.msf", result = Results() / "a1-all.msb";
    const bool written = WaitForFiles({music, result}, TestMillisecondsLeft());
    EXPECT_TRUE(written) << "the pages read before the stop written, and their music";
    if (!written) return {};
    const std::string text = Content(result);
    for (size_t at = text.find("DebutPage"); at != std::string::npos; at = text.find("DebutPage", at + 1)) ++run.read;
    return run;
  }
  // Whether the page list's close box holds the dot of a changed document.
  bool ChangedMark(const std::string& list) {
    const std::string shot = (root_ / "list.png").string();
    return Shot(d_, list, shot) && DarkPixels(shot, 12, 8, 18, 14) > 10;
  }
};

// File > Save names the document; the next start with no file named
// reopens it.
TEST_P(ResultsXvfb, ASavedDocumentIsReopenedByTheNextStart) {
  if (!Begin()) GTEST_SKIP() << "Xvfb, xdotool, import or openbox is missing";
  const std::string window = Start({Copy("recognition/staff-anna-beam.png", "song.png").string()});
  ASSERT_FALSE(window.empty()) << "the page window";
  const std::string chooser = KeyUntilTitle(d_, window, "ctrl+s", "^Save$");
  ASSERT_FALSE(chooser.empty()) << "the save chooser";
  KeysUntilClosed(d_, chooser, "^Save$", {{"key", "ctrl+a"}, {"type", "--delay", "5", "mysong.lfs"}, {"key", "Return"}});
  const fs::path documents = root_ / "home/Documents/Velmar Documents/ZInT/Documents";
  ASSERT_TRUE(WaitForFiles({documents / "mysong.lfs"}, TestMillisecondsLeft())) << "saved";
  const std::string named = "^ZInT - mysong\\.lfs - song\\.png";
  ASSERT_FALSE(WaitTitle(d_, named).empty()) << "named by its name";
  EXPECT_EQ(Quit(*zint_, d_, window), 0);

  const std::string again = Start();
  ASSERT_FALSE(again.empty()) << "the page window of the next start";
  EXPECT_FALSE(WaitTitle(d_, named).empty()) << "the last document saved, reopened";
  EXPECT_EQ(Quit(*zint_, d_, again), 0);
}

// The page recognised shows its results; Half Turn changes the document
// (the page list's dot); the page recognised upside down writes other
// music; Undo brings the page back upright, unchanged, and not recognised,
// for the music file holds the upside-down reading.
TEST_P(ResultsXvfb, HalfTurnRecogniseUndoLeavesThePageNotRecognised) {
  if (!Begin()) GTEST_SKIP() << "Xvfb, xdotool, import or openbox is missing";
  const std::string window = Start({Copy("recognition/staff-anna-beam.png", "p.png").string()});
  ASSERT_FALSE(window.empty()) << "the page window";
  const std::string list = WaitWindow("^Pages$");
  ASSERT_FALSE(list.empty()) << "the page list";
  // The page, 640 x 200, fills the view's top.
  constexpr int kBas = 200;
  const fs::path music = Results() / "p.msf";
  ASSERT_TRUE(KeyUntilWritten(d_, window, "ctrl+r", {music, Results() / "p.msb"}, 20000, 60000)) << "recognised";
  EXPECT_TRUE(Within(0, [&] { return Coloured(window, kBas) > 500; })) << "the results over the page";
  EXPECT_FALSE(ChangedMark(list));

  const std::string changed = "^ZInT - untitled - p\\.png.* \\*$";
  ASSERT_TRUE(MenuItem(d_, 240, 12, 2, [&] { return !Windows(xdotool_, d_, changed).empty(); })) << "Image > Half Turn";
  // (The title says the document changed: the list's frame is drawn with it.)
  EXPECT_TRUE(Within(5000, [&] { return ChangedMark(list); }, 200)) << "the document changed";
  const std::string upright = Content(music);
  bool other = false;
  while (!other && TestMillisecondsLeft() > 0) {
    Keys(d_, window, "ctrl+r");
    other = Within(20000, [&] {
      const std::string now = Content(music);
      return !now.empty() && now != upright;
    }, 200);
  }
  ASSERT_TRUE(other) << "the upside-down page's music";

  bool undone = false;
  while (!undone && TestMillisecondsLeft() > 0) {
    Keys(d_, window, "ctrl+z");
    undone = Within(5000, [&] { return Windows(xdotool_, d_, changed).empty(); }, 200);
  }
  ASSERT_TRUE(undone) << "Edit > Undo";
  EXPECT_TRUE(Within(0, [&] { return Coloured(window, kBas) == 0; }, 200))
      << "the page not recognised: its results are not the music file's";
  EXPECT_FALSE(ChangedMark(list)) << "the document as it was";
  EXPECT_EQ(Quit(*zint_, d_, window), 0);
}

// Stop, pressed in the progress window of Recognise All Pages as a person
// clicks once the second page is read: the pages read are written, the
// window stays with the line that says so, and Ok closes it.
TEST_P(ResultsXvfb, AStoppedBatchWritesThePagesReadAndSaysSo) {
  if (!Begin()) GTEST_SKIP() << "Xvfb, xdotool, import or openbox is missing";
  constexpr int kPages = 5;
  const StoppedRun run = StoppedBatch(kPages, [&](const std::string& window, int h, int v) { PressIn(d_, window, h, v); });
  ASSERT_FALSE(run.progress.empty());
  const std::string& progress = run.progress;
  const int h = run.h, v = run.v;
  EXPECT_GE(run.read, 1u);
  EXPECT_LT(run.read, static_cast<size_t>(kPages)) << "stopped before the last page";
  const WindowBox box = Geometry(xdotool_, d_, progress);

  // The window waits for Ok with the blue line that says what was written
  // (much longer than the "Ok" of a run).
  const std::string shot = (root_ / "stopped.png").string();
  ASSERT_TRUE(Within(0, [&] { return Shot(d_, progress, shot); })) << "the progress window stays";
  const int top = box.h - 184;
  EXPECT_GT(CountPixels(shot, 17, top + 146, 351, top + 162,
                        [](int r, int g, int b) { return b > 150 && r < 120 && g < 120; }),
            150)
      << "the line of the stop; see " << shot;
  while (!Windows(xdotool_, d_, "^Recognition of").empty() && TestMillisecondsLeft() > 0) {
    ClickIn(d_, progress, h, v);
    Within(3000, [&] { return Windows(xdotool_, d_, "^Recognition of").empty(); });
  }
  EXPECT_TRUE(Windows(xdotool_, d_, "^Recognition of").empty()) << "Ok closes it";
}

// Two sessions, each on its own piece saved as score.png in a folder of its
// own: the first recognises its page and quits; the second's Ctrl+R, a
// person's press, asks once before its music replaces the first's, and a
// person's click on Cancel keeps the first's music and result files byte
// for byte.
TEST_P(ResultsXvfb, APageOfTheNameInAnotherFolderAsksBeforeItReplacesItsMusic) {
  if (!Begin()) GTEST_SKIP() << "Xvfb, xdotool, import or openbox is missing";
  const fs::path a = Copy("recognition/staff-anna-beam.png", "A-score.png"), b = root_ / "pages/B/score.png";
  fs::create_directories(root_ / "pages/A");
  fs::create_directories(b.parent_path());
  fs::rename(a, root_ / "pages/A/score.png");
  fs::rename(Copy("recognition/staff-banzai-beams.png", "B-score.png"), b);
  const fs::path music = Results() / "score.msf", result = Results() / "score.msb";
  const std::string first = Start({(root_ / "pages/A/score.png").string()});
  ASSERT_FALSE(first.empty()) << "the page window";
  ASSERT_TRUE(KeyUntilWritten(d_, first, "ctrl+r", {music, result}, 20000, 60000)) << "the first page recognised";
  EXPECT_EQ(Quit(*zint_, d_, first), 0);
  const std::string musicA = Content(music), resultA = Content(result);

  const std::string second = Start({b.string()});
  ASSERT_FALSE(second.empty()) << "the page window of the second session";
  // The question: a window without a name (the progress window has one), an
  // alert's size.
  const auto asked = [&] {
    for (const std::string& id : ToolLines({xdotool_, "search", "--onlyvisible", "--name", "^$"}, d_)) {
      const WindowBox box = Geometry(xdotool_, d_, id);
      if (box.w >= 400 && box.w <= 900 && box.h >= 120 && box.h <= 320) return id;
    }
    return std::string();
  };
  // Pressed again while no question came (a press before the window had the
  // focus is lost), a few times: a question that never comes fails soon.
  std::string question;
  for (int fois = 0; fois < 5 && question.empty() && TestMillisecondsLeft() > 0; ++fois) {
    PressCtrlKey(d_, second, "r");
    if (Within(8000, [&] { return !asked().empty(); })) question = asked();
  }
  ASSERT_FALSE(question.empty()) << "the question before the first page's music is replaced";
  // Cancel, left of OK at the question's bottom right.
  const WindowBox box = Geometry(xdotool_, d_, question);
  PressIn(d_, question, box.w - 120, box.h - 30);
  EXPECT_TRUE(Within(10000, [&] { return Geometry(xdotool_, d_, question).w == 0; })) << "Cancel closes the question";
  EXPECT_EQ(Content(music), musicA) << "the first page's music, as it was";
  EXPECT_EQ(Content(result), resultA);
  EXPECT_FALSE(Within(3000, [&] { return !asked().empty(); })) << "asked once";
  EXPECT_EQ(Quit(*zint_, d_, second), 0);
}

// Recognise All Pages when the first page's file has gone: once its "not
// found" alert is answered, the summary that waits for Ok stands over the
// page window, which the page's load brought forward, and stays there
// after a click on the page window (a window manager raises that window);
// a click on Ok closes it.
TEST_P(ResultsXvfb, TheSummaryOfABatchWhoseFirstPageIsGoneWaitsInFront) {
  if (!Begin()) GTEST_SKIP() << "Xvfb, xdotool, import or openbox is missing";
  std::vector<std::string> files;
  for (const char* name : {"q1.png", "q2.png", "q3.png"})
    files.push_back(Copy("recognition/anna-magdalena-05.png", name).string());
  const std::string window = Start(files);
  ASSERT_FALSE(window.empty()) << "the page window";
  // The file goes once the page list has drawn its page (the list would
  // read it first, and say it is gone).
  const std::string list = WaitWindow("^Pages$");
  ASSERT_FALSE(list.empty()) << "the page list";
  const std::string icons = (root_ / "list.png").string();
  ASSERT_TRUE(Within(0, [&] { return Shot(d_, list, icons) && DarkPixels(icons, 20, 50, 85, 140) > 150; }))
      << "the first page's icon; see " << icons;
  fs::remove(files[0]);
  // Its alert may come first from the program's look at its pages' files
  // when it becomes active; the batch then meets the file gone in its turn.
  // Each alert is answered as a person does, by a click on its OK.
  std::string progress;
  while (progress.empty() && TestMillisecondsLeft() > 0) {
    Keys(d_, window, "ctrl+t");
    // (A key sent before the window had the focus is lost: it goes again.)
    const std::string alert = WaitUnnamed(420, 150, 20000);
    if (alert.empty()) continue;
    progress = WaitWindow("^Recognition of q1", 1000);
    const WindowBox a = Geometry(xdotool_, d_, alert);
    while (Geometry(xdotool_, d_, alert).w > 0 && TestMillisecondsLeft() > 0) {
      PressIn(d_, alert, a.w - 56, a.h - 27);
      Within(3000, [&] { return Geometry(xdotool_, d_, alert).w == 0; });
    }
  }
  ASSERT_FALSE(progress.empty()) << "the progress window";
  // Ok, at the bottom right of the 460 x 184 dialog under its title bar.
  const WindowBox box = Geometry(xdotool_, d_, progress);
  const int h = 404, v = box.h - 184 + 164;
  const auto open = [&] { return !Windows(xdotool_, d_, "^Recognition of").empty(); };
  // A click on the page window: the summary's blue line, which says why it
  // waits, shows on the screen over it.
  PressIn(d_, window, 40, 40);
  const std::string screen = (root_ / "screen.png").string();
  const int top = box.y + box.h - 184;
  EXPECT_TRUE(Within(10000, [&] {
    return Shot(d_, "root", screen) && CountPixels(screen, box.x + 17, top + 146, box.x + 351, top + 162, [](int r, int g, int b) {
             return b > 150 && r < 120 && g < 120;
           }) > 150;
  })) << "the summary over the page window; see " << screen;
  // Ok takes no click in its first moments (one meant for Stop): the click
  // goes again, for a minute, while the summary stays.
  Within(60000, [&] {
    PressIn(d_, progress, h, v);
    return Within(2000, [&] { return !open(); });
  }, 0);
  EXPECT_FALSE(open()) << "a click on Ok closes the summary";
  if (open()) CloseWith(progress, "Return");
  EXPECT_EQ(Quit(*zint_, d_, window), 0);
}

// An image the chooser gives that cannot be read is refused with a message;
// no image-quality dialog opens for the page shown, and the document stays
// unchanged.
TEST_P(ResultsXvfb, AnImageThatCannotBeOpenedChangesNothing) {
  if (!Begin()) GTEST_SKIP() << "Xvfb, xdotool, import or openbox is missing";
  const std::string window = Start({Copy("recognition/staff-anna-beam.png", "p.png").string()});
  ASSERT_FALSE(window.empty()) << "the page window";
  const fs::path broken = root_ / "pages" / "broken.png";
  std::ofstream(broken) << "no image at all";
  const std::string chooser = KeyUntilTitle(d_, window, "ctrl+i", "^Open$");
  ASSERT_FALSE(chooser.empty()) << "the image chooser";
  TypeInChooser(d_, chooser, "^Open$", broken.string());
  const std::string message = WaitUnnamed(420, 150);
  ASSERT_FALSE(message.empty()) << "the message that the file is no image";
  EXPECT_TRUE(CloseWith(message, "Return"));
  EXPECT_FALSE(Within(5000, [&] { return !Windows(xdotool_, d_, "^Image quality$").empty(); }))
      << "an image-quality dialog for the page shown";
  EXPECT_FALSE(WaitTitle(d_, "^ZInT - untitled - p\\.png,[^*]*$").empty()) << "the document unchanged";
  EXPECT_EQ(Quit(*zint_, d_, window), 0) << "nothing to save";
}

// A document whose page is named with a folder part ("../page.png" from an
// empty folder beside the page, or the page's full path with no folder):
// Ctrl+R writes the page's music and result files in the results folder,
// named after the page, and nothing anywhere else.
TEST_P(ResultsXvfb, APageNamedWithAFolderPartWritesItsMusicInTheResultsFolderOnly) {
  if (!Begin()) GTEST_SKIP() << "Xvfb, xdotool, import or openbox is missing";
  const fs::path page = Copy("recognition/staff-anna-beam.png", "page.png");
  fs::create_directories(root_ / "pages/sub");
  fs::create_directories(root_ / "documents");
  const std::string h31 =
      Content(fs::path(ZINT_TEST_DATA) / "crashes/H31-lfs-page-name-dotdot-writes-music-outside-output-folder.lfs_file");
  const auto replace = [](std::string text, const std::string& from, const std::string& to) {
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
      text.replace(at, from.size(), to);
    return text;
  };
  const struct {
    const char* what;
    std::string document;
  } cases[] = {
      {"'../page.png' from 'sub'", replace(h31, "DOCDIR", (root_ / "pages").string())},
      {"a full path, no folder",
       replace(replace(h31, "\"DOCDIR/sub\"", "\"\""), "\"../page.png\"", "\"" + page.string() + "\"")},
  };
  // The result and music files under the test's folder, wherever they are.
  const auto written = [&] {
    std::vector<std::string> files;
    for (const auto& e : fs::recursive_directory_iterator(root_)) {
      const std::string name = e.path().filename().string();
      if (name.find(".partial-") == std::string::npos && (name.ends_with(".msf") || name.ends_with(".msb")))
        files.push_back(fs::relative(e.path(), root_).string());
    }
    std::sort(files.begin(), files.end());
    return files;
  };
  const std::string results = fs::relative(Results(), root_).string();
  const std::vector<std::string> expected{results + "/page.msb", results + "/page.msf"};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    for (const std::string& file : written()) fs::remove(root_ / file);
    std::ofstream(root_ / "documents/h31.lfs") << c.document;
    const std::string window = Start({(root_ / "documents/h31.lfs").string()});
    ASSERT_FALSE(window.empty()) << "the page window";
    // Ctrl+R again while nothing is written (a key sent before the window had the focus is lost).
    for (int attempt = 0; written().size() < 2 && TestMillisecondsLeft() > 0; ++attempt) {
      Keys(d_, window, "ctrl+r");
      Within(attempt == 0 ? 20000 : 60000, [&] { return written().size() >= 2; }, 200);
    }
    WaitForFiles({Results() / "page.msf", Results() / "page.msb"}, 5000);
    EXPECT_EQ(written(), expected) << "the page's files, in the results folder only";
    EXPECT_EQ(Quit(*zint_, d_, window), 0);
  }
}

INSTANTIATE_TEST_SUITE_P(Sessions, ResultsXvfb, Sessions(), XvfbSessionName);

}  // namespace
