// End to end under Xvfb: ZInT starts with a home of its own, shows its splash and then the page window, makes its folders and help pages; a staff recognised by a Ctrl-click, zoomed in and out with the keys and scrolled matches its screenshot; the page list and the tool palette beside the page window; Ctrl+Q quits, and the terminal got nothing but the log file its diagnostics.
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "tests/app/support/zint_program.h"
#include "tests/documents/support/page_files.h"
#include "tests/support/file_text.h"
#include "tests/support/screenshot_diff.h"

namespace fs = std::filesystem;

namespace {

// The number of bars of a music file.
int CountBars(const fs::path& file) {
  std::ifstream in(file);
  int bars = 0;
  for (std::string word; in >> word;)
    if (word == "DebutMesure") ++bars;
  return bars;
}

// The tool palette's window (below).
std::string PaletteWindow(const std::string& xdotool, const std::string& display);

TEST_F(ZintProgram, StartsShowsThePageAndQuitsOnControlQ) {
  Xvfb server;
  if (!server.ok()) GTEST_SKIP() << "Xvfb is missing";
  if (xdotool_.empty() || import_.empty()) GTEST_SKIP() << "xdotool or ImageMagick's import is missing";
  Environment(server.display());
  const std::string page = ZINT_APP_DIR "/Demos/anna-magdalena-05.png";
  Child zint({ZINT_PROGRAM, page}, {}, true);
  ASSERT_TRUE(zint.started());

  // The splash first (a window named for the product), then the page window;
  // the splash is gone once the page window stands.
  std::set<std::string> avant;
  std::vector<std::string> pages;
  WaitUntil([&] {
    for (const std::string& id : Windows(xdotool_, server.display(), "^ZInT$")) avant.insert(id);
    pages = Windows(xdotool_, server.display(), "^ZInT - untitled - anna-magdalena-05.png");
    return !pages.empty();
  });
  ASSERT_EQ(pages.size(), 1u) << "one page window";
  // A key at once, while the program still starts: the arrangement comes
  // all the same, and stays (checked again once the scenario below is done).
  RunTool({xdotool_, "key", "shift"}, server.display());
  ASSERT_EQ(PageWindows(server.display()), pages) << "the page window beside the page list";
  const WindowBox arranged = Geometry(xdotool_, server.display(), pages[0]);
  EXPECT_TRUE(Arranged(arranged)) << "beside the page list, across the rest of the screen: " << arranged.x << ", "
                                  << arranged.w;
  const bool splashParti = WaitUntil([&] {
    const auto restants = Windows(xdotool_, server.display(), "^ZInT$");
    for (const std::string& id : avant)
      if (std::find(restants.begin(), restants.end(), id) == restants.end()) return true;
    return false;
  });
  EXPECT_TRUE(splashParti) << "a splash window was shown and has gone";

  const fs::path home = root_ / "home";
  for (const fs::path& p : {home / "config/Velmar Preferences/Temporary", home / "config/Velmar Preferences/ZintPathv2.cfg",
                            home / "Documents/Velmar Documents/ZInT/Results",
                            home / "Documents/Velmar Documents/ZInT/Documents",
                            home / "Documents/Velmar Documents/ZInT/Video",
                            home / "Documents/Velmar Documents/ZInT/Demos/anna-magdalena-05.png"})
    EXPECT_TRUE(fs::exists(p)) << p;
  // The docs copy has split each language's manual into its pages.
  const fs::path docs = home / "Documents/Velmar Documents/Docs/ZInT";
  for (const char* page : {"English/index.htm", "English/firststep.htm", "French/configdoc.htm", "French/configuration.htm"}) {
    std::ifstream built(docs / page);
    std::stringstream text;
    text << built.rdbuf();
    EXPECT_NE(text.str().find("../pictures/"), std::string::npos) << page << ": a page with its menu";
  }

  // The tool palette floats above the page window: View > Tool Palette (the
  // fourth item) closes it, so that the screenshot shows the window whole.
  EXPECT_TRUE(MenuItem(server.display(), 379, 12, 4, [&] { return PaletteWindow(xdotool_, server.display()).empty(); }));

  // The page window at zoom 1 (Ctrl+0: the start fits the page) shows the
  // top left of the page: a Ctrl-click on the first staff recognises it,
  // '+' and '-' zoom in and back out, a click at the vertical scroll bar's
  // lower end scrolls the page down. Points are the native window's, its
  // frame's title bar included.
  Keys(server.display(), pages[0], "ctrl+0");
  RunTool({xdotool_, "windowfocus", "--sync", pages[0]}, server.display());
  RunTool({xdotool_, "mousemove", "--window", pages[0], "315", "262"}, server.display());
  RunTool({xdotool_, "keydown", "ctrl"}, server.display());
  RunTool({xdotool_, "click", "1"}, server.display());
  RunTool({xdotool_, "keyup", "ctrl"}, server.display());
  for (const char* touche : {"plus", "minus"}) {
    RunTool({xdotool_, "windowfocus", "--sync", pages[0]}, server.display());
    RunTool({xdotool_, "key", touche}, server.display());
  }
  const WindowBox taille = Geometry(xdotool_, server.display(), pages[0]);
  ASSERT_GT(taille.w, 0);
  RunTool({xdotool_, "mousemove", "--window", pages[0], std::to_string(taille.w - 7), std::to_string(taille.h - 15 - 7)},
          server.display());
  RunTool({xdotool_, "click", "1"}, server.display());

  // A loaded machine may still be drawing, so the screenshot is taken again
  // until it matches.
  const std::string shot = (root_ / "zint-window.png").string();
  const std::string reference = std::string(ZINT_TEST_DATA) + "/../app/images/zint-window-ref.png";
  EXPECT_EQ(MatchesAfterAWhile(server.display(), pages[0], shot, reference, 1), 0) << "see " << shot;

  // The arrangement made at the start has stayed through all of this.
  const WindowBox later = Geometry(xdotool_, server.display(), pages[0]);
  EXPECT_EQ((std::vector<int>{later.x, later.y, later.w, later.h}),
            (std::vector<int>{arranged.x, arranged.y, arranged.w, arranged.h}));

  EXPECT_EQ(Quit(zint, server.display(), pages[0]), 0) << "Quit ends the program with status 0 and no leak report";

  // The terminal got nothing: a start, a recognition and a quit have
  // nothing a user must read; the diagnostics are in the log file.
  std::string said;
  for (std::string line = zint.ReadLine(); !line.empty(); line = zint.ReadLine()) said += line + "\n";
  EXPECT_EQ(said, "");
  std::ifstream log(home / "config/LogKivo.txt");
  std::stringstream logged;
  logged << log.rdbuf();
  for (const char* line : {"SystemDependantInitScreens : 1 screen(s) founds", "CreeRepertoire set to",
                           "Notification received"})
    EXPECT_NE(logged.str().find(line), std::string::npos) << line;
}

// The help menu item hands the built index page to the desktop's handler of
// web pages: here a script of the test's own home that records its argument.
TEST_F(ZintProgram, TheHelpItemOpensTheIndexPageInTheBrowser) {
  Xvfb server;
  if (!server.ok()) GTEST_SKIP() << "Xvfb is missing";
  if (xdotool_.empty()) GTEST_SKIP() << "xdotool is missing";
  const fs::path home = root_ / "home";
  const fs::path recorded = root_ / "opened";
  fs::create_directories(home / "data/applications");
  {
    std::ofstream(root_ / "browser.sh") << "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"" << recorded.string() << ".part\"\n"
                                        << "mv \"" << recorded.string() << ".part\" \"" << recorded.string() << "\"\n";
    fs::permissions(root_ / "browser.sh", fs::perms::owner_all);
    std::ofstream(home / "data/applications/zint-test-browser.desktop")
        << "[Desktop Entry]\nType=Application\nName=Test browser\nExec=" << (root_ / "browser.sh").string()
        << " %f\nMimeType=text/html;\nNoDisplay=true\n";
    std::ofstream(home / "config/mimeapps.list") << "[Default Applications]\ntext/html=zint-test-browser.desktop\n";
  }
  Environment(server.display());
  Child zint({ZINT_PROGRAM}, {}, true);
  ASSERT_TRUE(zint.started());
  std::vector<std::string> pages;
  WaitUntil([&] { return !(pages = Windows(xdotool_, server.display(), kPageWindowTitle)).empty(); }, 100);
  ASSERT_EQ(pages.size(), 1u);

  // The application menu is the menu bar's first title, at the screen's
  // top left; its second item is the help.
  std::string opened;
  MenuItem(server.display(), 24, 12, 2, [&] {
    std::ifstream file(recorded);
    std::getline(file, opened);
    return !opened.empty();
  });
  EXPECT_EQ(opened, (home / "Documents/Velmar Documents/Docs/ZInT/English/index.htm").string());

  EXPECT_EQ(Quit(zint, server.display(), pages[0]), 0);
}

TEST_F(ZintProgram, TheTutorialsWindowListsAndPlaysTheShippedTutorial) {
  Xvfb server;
  if (!server.ok()) GTEST_SKIP() << "Xvfb is missing";
  if (xdotool_.empty() || import_.empty()) GTEST_SKIP() << "xdotool or ImageMagick's import is missing";
  Environment(server.display());
  Child zint({ZINT_PROGRAM}, {}, true, (root_ / "stderr.txt").string());
  ASSERT_TRUE(zint.started());
  ASSERT_FALSE(PageWindows(server.display()).empty())
      << "no page window; ZInT " << (zint.Running() ? "runs on" : "has ended with status " + std::to_string(zint.Wait(0)))
      << "; its log:\n"
      << ReadFileText(root_ / "home/config/LogKivo.txt") << "\nits standard error:\n"
      << ReadFileText(root_ / "stderr.txt");
  // The tool palette floats above the tutorials window: View > Tool Palette
  // (the fourth item) closes it, so that the screenshot shows the window whole.
  EXPECT_TRUE(
      MenuItem(server.display(), 379, 12, 4, [&] { return PaletteWindow(xdotool_, server.display()).empty(); }));
  // (A move to where the pointer already is waits for a move that never comes.)
  RunTool({xdotool_, "mousemove", "400", "300"}, server.display());

  // View > Tutorials (the third item) opens the list: the shipped tutorial
  // counted in the window's title. The View menu's title stands at x 379.
  std::vector<std::string> tutorials;
  MenuItem(server.display(), 379, 12, 3, [&] {
    tutorials = Windows(xdotool_, server.display(), "^1 tutorial \\(0h01\\)$");
    return !tutorials.empty();
  });
  ASSERT_EQ(tutorials.size(), 1u) << "the tutorials window lists one tutorial";
  const std::string window = tutorials[0];
  EXPECT_TRUE(fs::exists(root_ / "home/Documents/Velmar Documents/ZInT/Video/english/firststeps.vlt"))
      << "the shipped tutorial is copied into the user's video folder";

  // Return plays it: the window takes the tutorial's title. (The key goes
  // again while the title has not come: one sent before the window had the
  // focus is lost.)
  std::vector<std::string> playing;
  while (playing.empty() && TestMillisecondsLeft() > 0) {
    RunTool({xdotool_, "windowfocus", "--sync", window}, server.display());
    RunTool({xdotool_, "key", "Return"}, server.display());
    const auto again = std::chrono::steady_clock::now() + std::chrono::seconds(4);
    WaitUntil([&] {
      playing = Windows(xdotool_, server.display(), "^First steps: from a page to a music file$");
      return !playing.empty() || std::chrono::steady_clock::now() >= again;
    }, 100);
  }
  ASSERT_EQ(playing.size(), 1u) << "the tutorial plays";

  // The first-step button stops on step 0 and its balloon: the picture holds.
  // The content (640 x 520) sits at the bottom of the X window, centred across.
  const WindowBox box = Geometry(xdotool_, server.display(), window);
  const int w = box.w, h = box.h;
  const int ox = (w - 640) / 2, oy = h - 520;
  const std::string first[] = {std::to_string(ox + 160), std::to_string(oy + 464)};
  const std::string shot = (root_ / "tutorials-balloon.png").string();
  const std::string reference = std::string(ZINT_TEST_DATA) + "/../app/images/tutorials-balloon-ref.png";
  // The button is clicked again when the picture has not come for a while
  // (a click the program was too busy to see).
  int differing = -1;
  while (differing != 0 && differing != kReferenceWritten && TestMillisecondsLeft() > 0) {
    RunTool({xdotool_, "mousemove", "--window", window, first[0], first[1], "click", "1"}, server.display());
    RunTool({xdotool_, "mousemove", "--window", window, "600", "4"}, server.display());
    const auto again = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    WaitUntil([&] {
      if (!Shot(server.display(), window, shot)) return true;
      differing = DifferingFromReference(shot, reference);
      return differing == 0 || differing == kReferenceWritten || std::chrono::steady_clock::now() >= again;
    }, 200);
  }
  EXPECT_EQ(differing, 0) << "see " << shot;

  const auto pages = Windows(xdotool_, server.display(), kPageWindowTitle);
  ASSERT_EQ(pages.size(), 1u);
  EXPECT_EQ(Quit(zint, server.display(), pages[0]), 0) << "Quit ends the program with status 0 and no leak report";
}

// A menu item is chosen once, however late what it brings shows: View >
// Tool Palette, waited on with an answer that holds only after 15 s, closes
// the palette and it stays closed (an item chosen again while the answer
// had not come would show it again).
TEST_F(ZintProgram, AMenuItemIsChosenOnceHoweverLateWhatItBringsShows) {
  Xvfb server;
  if (!server.ok()) GTEST_SKIP() << "Xvfb is missing";
  if (xdotool_.empty()) GTEST_SKIP() << "xdotool is missing";
  const std::string d = server.display();
  Environment(d);
  Child zint({ZINT_PROGRAM}, {}, true, (root_ / "stderr.txt").string());
  ASSERT_TRUE(zint.started());
  const std::string page = PageWindow(d);
  ASSERT_FALSE(page.empty()) << "the page window; ZInT said:\n" << ReadFileText(root_ / "stderr.txt");
  ASSERT_TRUE(WaitUntil([&] { return !PaletteWindow(xdotool_, d).empty(); }, 100)) << "the tool palette";
  bool closed = false, shownAgain = false;
  const auto late = std::chrono::steady_clock::now() + std::chrono::seconds(15);
  EXPECT_TRUE(MenuItem(d, 379, 12, 4, [&] {
    const bool shown = !PaletteWindow(xdotool_, d).empty();
    shownAgain = shownAgain || (closed && shown);
    closed = closed || !shown;
    return std::chrono::steady_clock::now() >= late;
  }));
  EXPECT_FALSE(shownAgain) << "the item chosen again";
  if (!shownAgain) {
    EXPECT_TRUE(WaitUntil([&] { return PaletteWindow(xdotool_, d).empty(); }, 100)) << "the palette closed";
  }
  EXPECT_EQ(Quit(zint, d, page), 0);
}

// The tool palette: the one visible window without a name of its size
// (400 x 80 and the drag bar along its left edge); empty when there is none.
std::string PaletteWindow(const std::string& xdotool, const std::string& display) {
  for (const std::string& id : ToolLines({xdotool, "search", "--onlyvisible", "--name", "^$"}, display)) {
    const WindowBox b = Geometry(xdotool, display, id);
    if (b.w >= 400 && b.w <= 420 && b.h == 80) return id;
  }
  return {};
}

// Two pages on the command line. At start the page list, the page window
// (the last page named, fitted beside the list) and the tool palette stand;
// a tool picked in the palette shows pressed and the grid keeps its glyphs;
// the View menu closes the palette; a click on the first page's icon shows
// that page.
TEST_F(ZintProgram, ThePageWindowWithThePageListAndThePalette) {
  Xvfb server;
  if (!server.ok()) GTEST_SKIP() << "Xvfb is missing";
  if (xdotool_.empty() || import_.empty()) GTEST_SKIP() << "xdotool or ImageMagick's import is missing";
  Environment(server.display());
  const std::string d = server.display();
  const std::string data = std::string(ZINT_TEST_DATA) + "/recognition/";
  // (The second page is one staff: what is checked of it is that it is the
  // one shown at start, which a small page shows as well as a full one.)
  Child zint({ZINT_PROGRAM, data + "anna-magdalena-05.png", data + "staff-banzai-beams.png"}, {}, true);
  ASSERT_TRUE(zint.started());
  const std::string window = PageWindow(d);
  ASSERT_FALSE(window.empty()) << "the page window";
  std::vector<std::string> derniere;
  WaitUntil([&] { return !(derniere = Windows(xdotool_, d, "^ZInT - untitled - staff-banzai-beams.png")).empty(); },
            100);
  EXPECT_EQ(derniere.size(), 1u) << "the last page named is shown";
  const auto listes = Windows(xdotool_, d, "^Pages$");
  ASSERT_EQ(listes.size(), 1u) << "the page list opens at start";
  std::string palette;
  WaitUntil([&] { return !(palette = PaletteWindow(xdotool_, d)).empty(); }, 100);
  ASSERT_FALSE(palette.empty()) << "without a palettes file the tool palette opens at start";

  // The move tool: the button right of the pencil.
  const WindowBox p = Geometry(xdotool_, d, palette);
  const int gauche = p.w - 400;
  const std::string images = std::string(ZINT_TEST_DATA) + "/../app/images/";
  // (Clicked again while the picture does not come: a click the program was
  // too busy to see.)
  const std::string paletteShot = (root_ / "palette.png").string();
  int paletteDiffers = -1;
  while (paletteDiffers != 0 && paletteDiffers != kReferenceWritten && TestMillisecondsLeft() > 0) {
    ClickIn(d, palette, gauche + 48, 16);
    const auto again = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    WaitUntil([&] {
      if (!Shot(d, palette, paletteShot)) return true;
      paletteDiffers = DifferingFromReference(paletteShot, images + "zint-palette-ref.png");
      return paletteDiffers == 0 || paletteDiffers == kReferenceWritten || std::chrono::steady_clock::now() >= again;
    }, 200);
  }
  EXPECT_EQ(paletteDiffers, 0) << "the move tool pressed, the grid whole";

  // View > Tool Palette (the fourth item) closes it; the View menu's title
  // stands at x 379 of the menu bar.
  const bool fermee = MenuItem(d, 379, 12, 4, [&] { return PaletteWindow(xdotool_, d).empty(); });
  EXPECT_TRUE(fermee) << "the View menu closes the palette";

  // The first page's icon, under the list's title and the band above it
  // (clicked again while the page does not come: a click the program was
  // too busy to see).
  std::vector<std::string> premiere;
  while (premiere.empty() && TestMillisecondsLeft() > 0) {
    ClickIn(d, listes[0], 52, 100);
    const auto again = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    WaitUntil([&] {
      premiere = Windows(xdotool_, d, "^ZInT - untitled - anna-magdalena-05.png");
      return !premiere.empty() || std::chrono::steady_clock::now() >= again;
    }, 100);
  }
  ASSERT_EQ(premiere.size(), 1u) << "a click on the first icon shows the first page";
  EXPECT_EQ(Quit(zint, d, window), 0);
}

// A full page beside the page list, with no tool palette over it: space
// recognises it; Ctrl+0, '+' and '-' zoom; clicks on the scroll bars'
// tracks scroll; the page with its overlay matches its screenshot.
TEST_F(ZintProgram, ThePageWindowRecognisesZoomsAndScrollsThePage) {
  Xvfb server;
  if (!server.ok()) GTEST_SKIP() << "Xvfb is missing";
  if (xdotool_.empty() || import_.empty()) GTEST_SKIP() << "xdotool or ImageMagick's import is missing";
  Environment(server.display());
  const std::string d = server.display();
  WithoutToolPalette();
  Child zint({ZINT_PROGRAM, std::string(ZINT_TEST_DATA) + "/recognition/anna-magdalena-05.png"}, {}, true);
  ASSERT_TRUE(zint.started());
  const std::string window = PageWindow(d);
  ASSERT_FALSE(window.empty()) << "the page window";
  const std::string images = std::string(ZINT_TEST_DATA) + "/../app/images/";
  // The page read and shown before the key (one sent while the program is
  // still reading it is lost).
  ASSERT_FALSE(Windows(xdotool_, d, "^ZInT - untitled - anna-magdalena-05.png").empty() &&
               !WaitUntil([&] { return !Windows(xdotool_, d, "^ZInT - untitled - anna-magdalena-05.png").empty(); },
                          100))
      << "the page shown";
  const std::vector<fs::path> written{Results() / "anna-magdalena-05.msf", Results() / "anna-magdalena-05.msb"};
  ASSERT_TRUE(KeyUntilWritten(d, window, "space", written, 10000, 120000)) << "the page's result and music files";
  // Actual size (the page with its overlay as its reference shows it: a
  // picture that merely holds still may be one the program has not yet
  // redrawn), then one step in and one out: back where it was. Ctrl+0 goes
  // again while the picture has not come (it changes nothing when taken
  // twice).
  const std::string avant = (root_ / "zoom-1.png").string(), pres = (root_ / "zoom-in.png").string(),
                    apres = (root_ / "zoom-back.png").string();
  const std::string actual = images + "zint-page-actual-size-ref.png";
  int actualDiffers = -1;
  for (int attempt = 0; actualDiffers != 0 && actualDiffers != kReferenceWritten && TestMillisecondsLeft() > 0;
       ++attempt) {
    Keys(d, window, "ctrl+0");
    const auto again = std::chrono::steady_clock::now() + std::chrono::seconds(3 + 2 * std::min(attempt, 5));
    WaitUntil([&] {
      if (!Shot(d, window, avant)) return true;
      actualDiffers = DifferingFromReference(avant, actual);
      return actualDiffers == 0 || actualDiffers == kReferenceWritten || std::chrono::steady_clock::now() >= again;
    }, 200);
  }
  ASSERT_EQ(actualDiffers, 0) << "Ctrl+0 shows the page at its actual size: see " << avant;
  Keys(d, window, "plus");
  EXPECT_TRUE(ShotUntil(d, window, pres, 20, [&](const std::string& shot) { return DifferingPixels(shot, avant) > 1000; }))
      << "'+' magnifies";
  ASSERT_TRUE(SteadyShot(d, window, pres));
  Keys(d, window, "minus");
  EXPECT_TRUE(ShotUntil(d, window, apres, 20, [&](const std::string& shot) { return DifferingPixels(shot, avant) == 0; }))
      << "'-' goes back";

  // Two page steps down on the vertical bar's track, one right on the
  // horizontal bar's (the thumbs are at the tracks' starts). The pointer
  // leaves the track between two clicks: a move to where it already stands
  // is never reported, and the synchronous move would wait for it.
  const WindowBox f = Geometry(xdotool_, d, window);
  for (int k = 0; k < 2; ++k) {
    ClickIn(d, window, f.w - 7, f.h / 2);
    RunTool({xdotool_, "mousemove", "--sync", "--window", window, std::to_string(f.w / 2), "10"}, d);
  }
  ClickIn(d, window, f.w / 2, f.h - 7);
  RunTool({xdotool_, "mousemove", "--window", window, std::to_string(f.w / 2), "10"}, d);
  EXPECT_EQ(MatchesAfterAWhile(d, window, (root_ / "page-window.png").string(), images + "zint-page-window-ref.png",
                               30),
            0)
      << "see " << (root_ / "page-window.png");

  EXPECT_EQ(Quit(zint, d, window), 0);
}

TEST_F(ZintProgram, AMissingResourceFileEndsTheStartWithStatusMinusTwo) {
  Xvfb server;
  if (!server.ok()) GTEST_SKIP() << "Xvfb is missing";
  // An application folder with everything but "zint.rsr". The program is
  // the build's own file under a second name: a symbolic link would lead
  // the program back to the build's folder.
  const fs::path app = root_ / "ZInT";
  fs::create_directories(app / "bin");
  std::error_code linked;
  fs::create_hard_link(ZINT_PROGRAM, app / "bin/ZInT", linked);
  if (linked) fs::copy_file(ZINT_PROGRAM, app / "bin/ZInT");
  for (const char* part : {"Wkivo", "Themes", "Fonts", "Docs", "Demos"})
    fs::create_directory_symlink(fs::path(ZINT_APP_DIR) / part, app / part);
  fs::create_directory_symlink(".", app / "Rsrc");
  Environment(server.display());
  Child zint({(app / "bin/ZInT").string()}, {}, true);
  ASSERT_TRUE(zint.started());
  std::string said;
  // The end of the output ends the loop.
  for (std::string line = zint.ReadLine(); !line.empty(); line = zint.ReadLine())
    if (line.find("zint.rsr") != std::string::npos) said = line;
  EXPECT_EQ(said, "Can't found " + fs::canonical(app).string() + "/zint.rsr exiting");
  EXPECT_EQ(zint.Wait(), 254) << "exit status -2";

  // A relative XDG_CONFIG_HOME (or data or cache folder) names no folder:
  // the start, which works inside the application folder, makes nothing
  // there and keeps its preferences in ~/.config.
  // (Set here: a child takes the first of two same names. The test's end
  // puts the values back.)
  setenv("XDG_CONFIG_HOME", "rel/config", 1);
  setenv("XDG_DATA_HOME", "rel/data", 1);
  setenv("XDG_CACHE_HOME", "rel/cache", 1);
  Child relative({(app / "bin/ZInT").string()}, {}, true);
  ASSERT_TRUE(relative.started());
  for (std::string line = relative.ReadLine(); !line.empty(); line = relative.ReadLine()) {
  }
  EXPECT_EQ(relative.Wait(), 254);
  EXPECT_FALSE(fs::exists(app / "rel")) << "nothing inside the installation";
  EXPECT_FALSE(fs::exists(app / "bin/rel"));
  EXPECT_TRUE(fs::exists(root_ / "home/.config/Velmar Preferences")) << "the preferences in ~/.config";
  EXPECT_TRUE(fs::exists(root_ / "home/.config/LogKivo.txt"));
}

// --help and --version print their text and end, with a display as
// without: no window shows and nothing is made in the home.
TEST_F(ZintProgram, HelpAndVersionPrintTheirTextAndEnd) {
  Xvfb server;
  if (!server.ok()) GTEST_SKIP() << "Xvfb is missing";
  if (xdotool_.empty()) GTEST_SKIP() << "xdotool is missing";
  Environment(server.display());
  const struct {
    std::vector<std::string> arguments;
    std::string first;  // the first line printed
  } cases[] = {
      {{"--help"}, "usage: ZInT [FILE...]"},
      {{"-h"}, "usage: ZInT [FILE...]"},
      {{"--version"}, "ZInT " ZINT_PRODUCT_VERSION},
      {{ZINT_APP_DIR "/Demos/anna-magdalena-05.png", "--version"}, "ZInT " ZINT_PRODUCT_VERSION},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arguments.back());
    std::vector<std::string> arguments{ZINT_PROGRAM};
    arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
    Child zint(arguments, {}, true);
    ASSERT_TRUE(zint.started());
    EXPECT_EQ(zint.ReadLine(), c.first);
    const int status = zint.Wait(20000);
    EXPECT_EQ(status, 0) << "ended by itself";
    if (status != 0) zint.Stop();
    EXPECT_TRUE(Windows(xdotool_, server.display(), "ZInT").empty()) << "no window";
    EXPECT_TRUE(fs::is_empty(root_ / "home/config")) << "no folder or log made";
    EXPECT_FALSE(fs::exists(root_ / "home/Documents/Velmar Documents"));
  }
}

// An option it does not know is refused before anything starts, with its
// usage line and status 2, where it used to start as if the option were not
// there: no window shows and nothing is made in the home.
TEST_F(ZintProgram, AnUnknownOptionIsRefusedWithTheUsageLine) {
  Xvfb server;
  if (!server.ok()) GTEST_SKIP() << "Xvfb is missing";
  if (xdotool_.empty()) GTEST_SKIP() << "xdotool is missing";
  Environment(server.display());
  const std::string page = std::string(ZINT_TEST_DATA) + "/recognition/staff-banzai-beams.png";
  const struct {
    std::vector<std::string> arguments;
    std::string said;
  } cases[] = {
      {{"--bogus"}, "ZInT: unknown option '--bogus'"},
      {{"-o", "/proc", page}, "ZInT: unknown option '-o'"},
      {{page, "-x"}, "ZInT: unknown option '-x'"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.said);
    std::vector<std::string> arguments{ZINT_PROGRAM};
    arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
    const std::string errors = (root_ / "stderr.txt").string();
    Child zint(arguments, {}, true, errors);
    ASSERT_TRUE(zint.started());
    const int status = zint.Wait(20000);
    EXPECT_EQ(status, 2) << "ended by itself, refusing";
    if (status != 2) zint.Stop();
    const std::string said = ReadFileText(errors);
    EXPECT_NE(said.find(c.said + "\nusage: ZInT [FILE...]\n"), std::string::npos) << said;
    EXPECT_TRUE(Windows(xdotool_, server.display(), "ZInT").empty()) << "no window";
    EXPECT_TRUE(fs::is_empty(root_ / "home/config")) << "no folder or log made";
  }
}

// The page given on the command line is the document's: the space key
// recognises it into the results folder, and Ctrl+Q still quits. (A page of
// one staff: what it reads is the recognition tests' concern.)
TEST_F(ZintProgram, SpaceRecognisesThePageGivenOnTheCommandLine) {
  Xvfb server;
  if (!server.ok()) GTEST_SKIP() << "Xvfb is missing";
  if (xdotool_.empty()) GTEST_SKIP() << "xdotool is missing";
  Environment(server.display());
  Child zint({ZINT_PROGRAM, std::string(ZINT_TEST_DATA) + "/recognition/staff-banzai-beams.png"}, {}, true);
  ASSERT_TRUE(zint.started());
  const std::string window = PageWindow(server.display());
  ASSERT_FALSE(window.empty()) << "the page window";
  const std::vector<fs::path> written{Results() / "staff-banzai-beams.msf", Results() / "staff-banzai-beams.msb"};
  EXPECT_TRUE(KeyUntilWritten(server.display(), window, "space", written, 20000, 120000))
      << "the page's result and music files";
  EXPECT_GT(CountBars(written[0]), 0);
  EXPECT_EQ(Quit(zint, server.display(), window), 0);
}

// A two-page PDF: the command key of the Processing menu's second item
// recognises every page into one music file named after the first page
// (whose own music file, named after the PDF, is another).
// Each page holds one staff (what is checked is that both pages are read
// into one file, which two short pages show as well as two full ones).
TEST_F(ZintProgram, TheBatchCommandRecognisesBothPagesOfAPdf) {
  Xvfb server;
  if (!server.ok()) GTEST_SKIP() << "Xvfb is missing";
  if (xdotool_.empty()) GTEST_SKIP() << "xdotool is missing";
  const fs::path pdf = root_ / "two-staves.pdf";
  const std::string data = std::string(ZINT_TEST_DATA) + "/recognition/";
  ASSERT_TRUE(MakeImagesPdf(pdf.string(), {data + "staff-anna-beam.png", data + "staff-banzai-beams.png"}));
  Environment(server.display());
  Child zint({ZINT_PROGRAM, pdf.string()}, {}, true);
  ASSERT_TRUE(zint.started());
  const std::string window = PageWindow(server.display());
  ASSERT_FALSE(window.empty()) << "the page window";
  const fs::path music = Results() / "two-staves-all.msf";
  ASSERT_TRUE(KeyUntilWritten(server.display(), window, "ctrl+t", {music, Results() / "two-staves-all.msb"}, 30000,
                              240000))
      << "the batch's result and music files";
  // The first page alone holds 3 bars, the second 2 more.
  WaitUntil([&] { return CountBars(music) >= 5; }, 200);
  EXPECT_GE(CountBars(music), 5) << "the bars of both pages";
  EXPECT_EQ(Quit(zint, server.display(), window), 0);
}

// The names of the partial files (written under a temporary name, renamed
// once whole) in the folder.
std::vector<std::string> PartialFiles(const fs::path& folder) {
  std::vector<std::string> names;
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(folder, error))
    if (entry.path().filename().string().find(".partial-") != std::string::npos)
      names.push_back(entry.path().filename().string());
  return names;
}

// Stopped while it recognises, ZInT leaves no partial result in the results
// folder: what a SIGKILL leaves, the next start removes (its record names
// it; a file of that kind of name that no record names, an earlier
// version's or the user's, stays), and SIGTERM takes it along.
TEST_F(ZintProgram, AStopDuringRecognitionLeavesNoPartialResult) {
  Xvfb server;
  if (!server.ok()) GTEST_SKIP() << "Xvfb is missing";
  if (xdotool_.empty()) GTEST_SKIP() << "xdotool is missing";
  const fs::path pdf = root_ / "two-staves.pdf";
  const std::string data = std::string(ZINT_TEST_DATA) + "/recognition/";
  ASSERT_TRUE(MakeImagesPdf(pdf.string(), {data + "staff-anna-beam.png", data + "staff-banzai-beams.png"}));
  Environment(server.display());
  for (int signal : {SIGKILL, SIGTERM}) {
    SCOPED_TRACE(signal);
    const std::vector<std::string> noRecord{"two-staves.msf.partial-K1ll3d"};
    if (signal == SIGTERM) {
      // One more as an earlier version's kill left it, with no record.
      std::ofstream(Results() / noRecord[0]) << "DebutDocument";
    }
    Child zint({ZINT_PROGRAM, pdf.string()}, {}, true);
    ASSERT_TRUE(zint.started());
    const std::string window = PageWindow(server.display());
    ASSERT_FALSE(window.empty()) << "the page window";
    if (signal == SIGTERM) {
      EXPECT_EQ(PartialFiles(Results()), noRecord) << "the killed run's removed at the start, and only that";
    }
    // The batch command, again while no partial result shows (a key sent
    // before the window has the focus is lost).
    const size_t before = PartialFiles(Results()).size();
    bool seen = false;
    for (int attempt = 0; !seen && TestMillisecondsLeft() > 0 && attempt < 20; ++attempt) {
      Keys(server.display(), window, "ctrl+t");
      const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
      seen = WaitUntil([&] { return PartialFiles(Results()).size() > before || std::chrono::steady_clock::now() >= end; },
                       5) &&
             PartialFiles(Results()).size() > before;
    }
    ASSERT_TRUE(seen) << "the recognition's partial result file";
    ASSERT_EQ(kill(zint.pid(), signal), 0);
    EXPECT_EQ(zint.Wait(), -1) << "ended by the signal";
    if (signal == SIGTERM) {
      EXPECT_EQ(PartialFiles(Results()), noRecord) << "taken along";
    }
  }
}

}  // namespace
