// End to end under Xvfb: ZInT starts with a home of its own, shows its splash and then the page window, makes its folders and help pages; a staff recognised by a Ctrl-click, zoomed in and out with the keys and scrolled matches its screenshot; the page list and the tool palette beside the page window; Ctrl+Q quits, and the terminal got nothing but the log file its diagnostics.
#include <gtest/gtest.h>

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
  for (int waited = 0; waited < 30000 && pages.empty(); waited += 100) {
    for (const std::string& id : Windows(xdotool_, server.display(), "^ZInT$")) avant.insert(id);
    pages = Windows(xdotool_, server.display(), "^ZInT - untitled - anna-magdalena-05.png");
  }
  ASSERT_EQ(pages.size(), 1u) << "one page window";
  // A key at once, while the program still starts: the arrangement comes all the same, and stays.
  RunTool({xdotool_, "key", "shift"}, server.display());
  ASSERT_EQ(PageWindows(server.display()), pages) << "the page window beside the page list";
  const WindowBox arranged = Geometry(xdotool_, server.display(), pages[0]);
  EXPECT_TRUE(Arranged(arranged)) << "beside the page list, across the rest of the screen: " << arranged.x << ", "
                                  << arranged.w;
  std::this_thread::sleep_for(std::chrono::milliseconds(1500));
  const WindowBox later = Geometry(xdotool_, server.display(), pages[0]);
  EXPECT_EQ((std::vector<int>{later.x, later.y, later.w, later.h}),
            (std::vector<int>{arranged.x, arranged.y, arranged.w, arranged.h}));
  bool splashParti = false;
  for (int waited = 0; waited < 5000 && !splashParti; waited += 200) {
    const auto restants = Windows(xdotool_, server.display(), "^ZInT$");
    for (const std::string& id : avant)
      if (std::find(restants.begin(), restants.end(), id) == restants.end()) splashParti = true;
    if (!splashParti) std::this_thread::sleep_for(std::chrono::milliseconds(200));
  }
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
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  for (const char* touche : {"plus", "minus"}) {
    RunTool({xdotool_, "windowfocus", "--sync", pages[0]}, server.display());
    RunTool({xdotool_, "key", touche}, server.display());
  }
  std::string geometrie;
  {
    Child g({xdotool_, "getwindowgeometry", pages[0]}, {"DISPLAY=" + server.display()}, true);
    for (std::string line = g.ReadLine(3000); !line.empty(); line = g.ReadLine(500)) geometrie += line + "\n";
    g.Wait(3000);
  }
  const size_t x = geometrie.find("Geometry: ");
  ASSERT_NE(x, std::string::npos) << geometrie;
  const int largeur = std::stoi(geometrie.substr(x + 10));
  const int hauteur = std::stoi(geometrie.substr(geometrie.find('x', x + 10) + 1));
  RunTool({xdotool_, "mousemove", "--window", pages[0], std::to_string(largeur - 7), std::to_string(hauteur - 15 - 7)},
          server.display());
  RunTool({xdotool_, "click", "1"}, server.display());

  // A loaded machine may still be drawing, so the screenshot is taken again
  // for a while.
  const std::string shot = (root_ / "zint-window.png").string();
  const std::string reference = std::string(ZINT_TEST_DATA) + "/../app/images/zint-window-ref.png";
  int differing = -1;
  for (int attempt = 0; attempt < 30 && differing != 0; ++attempt) {
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    ASSERT_EQ(RunTool({import_, "-window", pages[0], "png32:" + shot}, server.display()), 0);
    if (std::getenv("ZINT_UPDATE_REFS")) fs::copy_file(shot, reference, fs::copy_options::overwrite_existing);
    differing = DifferingPixels(shot, reference);
  }
  EXPECT_EQ(differing, 0) << "see " << shot;

  // Ctrl+Q is sent again while the program runs on: a key sent before the
  // window has the focus is lost.
  int status = -1;
  for (int attempt = 0; attempt < 4 && status == -1; ++attempt) {
    RunTool({xdotool_, "windowfocus", "--sync", pages[0]}, server.display());
    ASSERT_EQ(RunTool({xdotool_, "key", "ctrl+q"}, server.display()), 0);
    status = zint.Wait(8000);
  }
  EXPECT_EQ(status, 0) << "Quit ends the program with status 0 and no leak report";

  // The terminal got nothing: a start, a recognition and a quit have
  // nothing a user must read; the diagnostics are in the log file.
  std::string said;
  for (std::string line = zint.ReadLine(2000); !line.empty(); line = zint.ReadLine(2000)) said += line + "\n";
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
  for (int waited = 0; waited < 30000 && pages.empty(); waited += 100)
    pages = Windows(xdotool_, server.display(), kPageWindowTitle);
  ASSERT_EQ(pages.size(), 1u);

  // The application menu is the menu bar's first title, at the screen's
  // top left; its second item is the help. A menu opened before the program
  // listens is closed and opened again.
  std::string opened;
  for (int attempt = 0; attempt < 4 && opened.empty(); ++attempt) {
    RunTool({xdotool_, "key", "Escape"}, server.display());
    ASSERT_EQ(RunTool({xdotool_, "mousemove", "--sync", "24", "12", "click", "1"}, server.display()), 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(700));
    RunTool({xdotool_, "key", "--delay", "150", "Down", "Down", "Return"}, server.display());
    for (int waited = 0; waited < 5000 && opened.empty(); waited += 100) {
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      std::ifstream file(recorded);
      std::getline(file, opened);
    }
  }
  EXPECT_EQ(opened, (home / "Documents/Velmar Documents/Docs/ZInT/English/index.htm").string());

  EXPECT_EQ(Quit(zint, server.display(), pages[0]), 0);
}

TEST_F(ZintProgram, TheTutorialsWindowListsAndPlaysTheShippedTutorial) {
  Xvfb server;
  if (!server.ok()) GTEST_SKIP() << "Xvfb is missing";
  if (xdotool_.empty() || import_.empty()) GTEST_SKIP() << "xdotool or ImageMagick's import is missing";
  Environment(server.display());
  Child zint({ZINT_PROGRAM}, {}, true);
  ASSERT_TRUE(zint.started());
  ASSERT_FALSE(PageWindows(server.display()).empty());

  // View > Tutorials (the third item) opens the list: the shipped tutorial
  // counted in the window's title. The View menu's title stands at x 379.
  std::vector<std::string> tutorials;
  MenuItem(server.display(), 379, 12, 3, [&] {
    tutorials = Windows(xdotool_, server.display(), "^1 tutorials \\(0h01\\)$");
    return !tutorials.empty();
  });
  ASSERT_EQ(tutorials.size(), 1u) << "the tutorials window lists one tutorial";
  const std::string window = tutorials[0];
  EXPECT_TRUE(fs::exists(root_ / "home/Documents/Velmar Documents/ZInT/Video/english/firststeps.vlt"))
      << "the shipped tutorial is copied into the user's video folder";

  // Return plays it: the window takes the tutorial's title.
  std::vector<std::string> playing;
  for (int attempt = 0; attempt < 5 && playing.empty(); ++attempt) {
    RunTool({xdotool_, "windowfocus", "--sync", window}, server.display());
    RunTool({xdotool_, "key", "Return"}, server.display());
    for (int waited = 0; waited < 4000 && playing.empty(); waited += 200)
      playing = Windows(xdotool_, server.display(), "^First steps: from a page to a music file$");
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
  int differing = -1;
  for (int attempt = 0; attempt < 10 && differing != 0; ++attempt) {
    RunTool({xdotool_, "mousemove", "--window", window, first[0], first[1], "click", "1"}, server.display());
    RunTool({xdotool_, "mousemove", "--window", window, "600", "4"}, server.display());
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    ASSERT_EQ(RunTool({import_, "-window", window, "png32:" + shot}, server.display()), 0);
    if (std::getenv("ZINT_UPDATE_REFS")) fs::copy_file(shot, reference, fs::copy_options::overwrite_existing);
    differing = DifferingPixels(shot, reference);
  }
  EXPECT_EQ(differing, 0) << "see " << shot;

  const auto pages = Windows(xdotool_, server.display(), kPageWindowTitle);
  ASSERT_EQ(pages.size(), 1u);
  int status = -1;
  for (int attempt = 0; attempt < 4 && status == -1; ++attempt) {
    RunTool({xdotool_, "windowfocus", "--sync", pages[0]}, server.display());
    ASSERT_EQ(RunTool({xdotool_, "key", "ctrl+q"}, server.display()), 0);
    status = zint.Wait(8000);
  }
  EXPECT_EQ(status, 0) << "Quit ends the program with status 0 and no leak report";
}

// The tool palette: the one visible window without a name of its size
// (400 x 80 and the drag bar along its left edge); empty when there is none.
std::string PaletteWindow(const std::string& xdotool, const std::string& display) {
  Child search({xdotool, "search", "--onlyvisible", "--name", "^$"}, {"DISPLAY=" + display}, true);
  std::vector<std::string> ids;
  for (std::string line = search.ReadLine(3000); !line.empty(); line = search.ReadLine(500)) ids.push_back(line);
  search.Wait(3000);
  for (const std::string& id : ids) {
    const WindowBox b = Geometry(xdotool, display, id);
    if (b.w >= 400 && b.w <= 420 && b.h == 80) return id;
  }
  return {};
}

// Two pages on the command line. At start the page list, the page window
// (the last page named, fitted beside the list) and the tool palette stand;
// a tool picked in the palette shows pressed and the grid keeps its glyphs;
// the View menu closes the palette; a click on the first page's icon shows
// that page; space recognises it; Ctrl+0, '+' and '-' zoom; clicks on the
// scroll bars' tracks scroll; the page with its overlay matches its
// screenshot.
TEST_F(ZintProgram, ThePageWindowWithThePageListAndThePalette) {
  Xvfb server;
  if (!server.ok()) GTEST_SKIP() << "Xvfb is missing";
  if (xdotool_.empty() || import_.empty()) GTEST_SKIP() << "xdotool or ImageMagick's import is missing";
  Environment(server.display());
  const std::string d = server.display();
  const std::string data = std::string(ZINT_TEST_DATA) + "/recognition/";
  Child zint({ZINT_PROGRAM, data + "anna-magdalena-05.png", data + "J95000-Banzai-Bushi.png"}, {}, true);
  ASSERT_TRUE(zint.started());
  const std::string window = PageWindow(d);
  ASSERT_FALSE(window.empty()) << "the page window";
  std::vector<std::string> derniere;
  for (int waited = 0; waited < 10000 && derniere.empty(); waited += 200) {
    derniere = Windows(xdotool_, d, "^ZInT - untitled - J95000-Banzai-Bushi.png");
    if (derniere.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(200));
  }
  EXPECT_EQ(derniere.size(), 1u) << "the last page named is shown";
  const auto listes = Windows(xdotool_, d, "^Pages$");
  ASSERT_EQ(listes.size(), 1u) << "the page list opens at start";
  std::string palette;
  for (int waited = 0; waited < 10000 && palette.empty(); waited += 200) {
    palette = PaletteWindow(xdotool_, d);
    if (palette.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(200));
  }
  ASSERT_FALSE(palette.empty()) << "without a palettes file the tool palette opens at start";

  // The move tool: the button right of the pencil.
  const WindowBox p = Geometry(xdotool_, d, palette);
  const int gauche = p.w - 400;
  const std::string images = std::string(ZINT_TEST_DATA) + "/../app/images/";
  ClickIn(d, palette, gauche + 48, 16);
  EXPECT_EQ(MatchesAfterAWhile(d, palette, (root_ / "palette.png").string(), images + "zint-palette-ref.png", 10), 0)
      << "the move tool pressed, the grid whole";

  // View > Tool Palette (the fourth item) closes it; the View menu's title
  // stands at x 379 of the menu bar.
  const bool fermee = MenuItem(d, 379, 12, 4, [&] { return PaletteWindow(xdotool_, d).empty(); });
  EXPECT_TRUE(fermee) << "the View menu closes the palette";

  // The first page's icon, under the list's title and the band above it.
  std::vector<std::string> premiere;
  for (int attempt = 0; attempt < 5 && premiere.empty(); ++attempt) {
    ClickIn(d, listes[0], 52, 100);
    for (int waited = 0; waited < 3000 && premiere.empty(); waited += 200) {
      premiere = Windows(xdotool_, d, "^ZInT - untitled - anna-magdalena-05.png");
      if (premiere.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
  }
  ASSERT_EQ(premiere.size(), 1u) << "a click on the first icon shows the first page";

  const std::vector<fs::path> written{Results() / "anna-magdalena-05.msf", Results() / "anna-magdalena-05.msb"};
  ASSERT_TRUE(KeyUntilWritten(d, window, "space", written, 20000, 120000)) << "the page's result and music files";

  // Actual size, then one step in and one out: back where it was.
  Keys(d, window, "ctrl+0");
  const std::string avant = (root_ / "zoom-1.png").string(), pres = (root_ / "zoom-in.png").string(),
                    apres = (root_ / "zoom-back.png").string();
  ASSERT_TRUE(SteadyShot(d, window, avant));
  Keys(d, window, "plus");
  EXPECT_TRUE(ShotUntil(d, window, pres, 20, [&](const std::string& shot) { return DifferingPixels(shot, avant) > 1000; }))
      << "'+' magnifies";
  ASSERT_TRUE(SteadyShot(d, window, pres));
  Keys(d, window, "minus");
  EXPECT_TRUE(ShotUntil(d, window, apres, 20, [&](const std::string& shot) { return DifferingPixels(shot, avant) == 0; }))
      << "'-' goes back";

  // Two page steps down on the vertical bar's track, one right on the
  // horizontal bar's (the thumbs are at the tracks' starts).
  const WindowBox f = Geometry(xdotool_, d, window);
  for (int k = 0; k < 2; ++k) ClickIn(d, window, f.w - 7, f.h / 2);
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
  // A loaded machine can be slow between two lines; the end of the output ends the loop.
  for (std::string line = zint.ReadLine(60000); !line.empty(); line = zint.ReadLine(30000))
    if (line.find("zint.rsr") != std::string::npos) said = line;
  EXPECT_EQ(said, "Can't found " + fs::canonical(app).string() + "/zint.rsr exiting");
  EXPECT_EQ(zint.Wait(20000), 254) << "exit status -2";
}

// The page given on the command line is the document's: the space key
// recognises it into the results folder, and Ctrl+Q still quits.
TEST_F(ZintProgram, SpaceRecognisesThePageGivenOnTheCommandLine) {
  Xvfb server;
  if (!server.ok()) GTEST_SKIP() << "Xvfb is missing";
  if (xdotool_.empty()) GTEST_SKIP() << "xdotool is missing";
  Environment(server.display());
  Child zint({ZINT_PROGRAM, std::string(ZINT_TEST_DATA) + "/recognition/J95000-Banzai-Bushi.png"}, {}, true);
  ASSERT_TRUE(zint.started());
  const std::string window = PageWindow(server.display());
  ASSERT_FALSE(window.empty()) << "the page window";
  const std::vector<fs::path> written{Results() / "J95000-Banzai-Bushi.msf", Results() / "J95000-Banzai-Bushi.msb"};
  EXPECT_TRUE(KeyUntilWritten(server.display(), window, "space", written, 20000, 120000))
      << "the page's result and music files";
  EXPECT_GT(CountBars(written[0]), 0);
  EXPECT_EQ(Quit(zint, server.display(), window), 0);
}

// A two-page PDF: the command key of the Processing menu's second item
// recognises every page into one music file named after the first page.
TEST_F(ZintProgram, TheBatchCommandRecognisesBothPagesOfAPdf) {
  Xvfb server;
  if (!server.ok()) GTEST_SKIP() << "Xvfb is missing";
  if (xdotool_.empty()) GTEST_SKIP() << "xdotool is missing";
  Environment(server.display());
  Child zint({ZINT_PROGRAM, std::string(ZINT_TEST_DATA) + "/recognition/GiulianiOp100No12.pdf"}, {}, true);
  ASSERT_TRUE(zint.started());
  const std::string window = PageWindow(server.display());
  ASSERT_FALSE(window.empty()) << "the page window";
  const fs::path music = Results() / "GiulianiOp100No12.msf";
  ASSERT_TRUE(KeyUntilWritten(server.display(), window, "ctrl+t", {music, Results() / "GiulianiOp100No12.msb"}, 30000,
                              240000))
      << "the batch's result and music files";
  // Page 1 alone holds 27 bars.
  EXPECT_GE(CountBars(music), 40) << "the bars of both pages";
  EXPECT_EQ(Quit(zint, server.display(), window), 0);
}

}  // namespace
