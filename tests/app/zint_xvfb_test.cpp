// End to end under Xvfb: ZInT starts with a home of its own, shows its splash and then the page window, makes its folders, matches its screenshot and quits on Ctrl+Q.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <sstream>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "tests/gtk/support/xvfb_server.h"
#include "tests/support/screenshot_diff.h"

namespace fs = std::filesystem;

namespace {

// The ids of the windows whose name matches, one a line.
std::vector<std::string> Windows(const std::string& xdotool, const std::string& display, const std::string& name) {
  Child search({xdotool, "search", "--name", name}, {"DISPLAY=" + display}, true);
  std::vector<std::string> ids;
  for (std::string line = search.ReadLine(3000); !line.empty(); line = search.ReadLine(500)) ids.push_back(line);
  search.Wait(3000);
  return ids;
}

// A home and a staged application folder inside the build tree.
class ZintProgram : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = fs::path(ZINT_BUILD_DIR) / "app_e2e" / ::testing::UnitTest::GetInstance()->current_test_info()->name();
    fs::remove_all(root_);
    fs::create_directories(root_ / "home/config");
    fs::create_directories(root_ / "home/Documents");
    xdotool_ = FindProgram("xdotool");
    import_ = FindProgram("import");
  }
  void TearDown() override {
    for (const auto& [nom, valeur] : saved_) {
      if (valeur) setenv(nom.c_str(), valeur->c_str(), 1);
      else unsetenv(nom.c_str());
    }
  }
  // The program's environment, set in this process so that it replaces the
  // values inherited (a child takes the first of two same names).
  void Environment(const std::string& display) {
    const std::string home = (root_ / "home").string();
    const std::pair<const char*, std::string> valeurs[] = {
        {"HOME", home}, {"XDG_CONFIG_HOME", home + "/config"}, {"XDG_DATA_HOME", home + "/data"},
        {"XDG_CACHE_HOME", home + "/cache"}, {"LSAN_OPTIONS", "suppressions=" ZINT_LEAK_SUPPRESSIONS},
        {"NO_AT_BRIDGE", "1"}, {"DISPLAY", display}};
    for (const auto& [nom, valeur] : valeurs) {
      const char* avant = std::getenv(nom);
      saved_.emplace_back(nom, avant ? std::optional<std::string>(avant) : std::nullopt);
      setenv(nom, valeur.c_str(), 1);
    }
  }

  fs::path root_;
  std::string xdotool_, import_;
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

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
    pages = Windows(xdotool_, server.display(), "^ZInT - 64 bit$");
  }
  ASSERT_EQ(pages.size(), 1u) << "one page window";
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

  // The page window: the demonstration page scaled into it. A loaded machine
  // may still be drawing it, so the screenshot is taken again for a while.
  const std::string shot = (root_ / "zint-window.png").string();
  const std::string reference = std::string(ZINT_TEST_DATA) + "/../app/images/zint-window-ref.png";
  int differing = -1;
  for (int attempt = 0; attempt < 20 && differing != 0; ++attempt) {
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
}

// The window's size in the X server, from xdotool's geometry.
std::pair<int, int> WindowSize(const std::string& xdotool, const std::string& display, const std::string& id) {
  Child geometry({xdotool, "getwindowgeometry", id}, {"DISPLAY=" + display}, true);
  int w = 0, h = 0;
  for (std::string line = geometry.ReadLine(3000); !line.empty(); line = geometry.ReadLine(500))
    if (line.find("Geometry:") != std::string::npos) std::sscanf(line.c_str(), " Geometry: %dx%d", &w, &h);
  geometry.Wait(3000);
  return {w, h};
}

TEST_F(ZintProgram, TheTutorialsWindowListsAndPlaysTheShippedTutorial) {
  Xvfb server;
  if (!server.ok()) GTEST_SKIP() << "Xvfb is missing";
  if (xdotool_.empty() || import_.empty()) GTEST_SKIP() << "xdotool or ImageMagick's import is missing";
  Environment(server.display());
  saved_.emplace_back("ZINT_OPEN_TUTORIALS", std::nullopt);
  setenv("ZINT_OPEN_TUTORIALS", "1", 1);
  Child zint({ZINT_PROGRAM}, {}, true);
  ASSERT_TRUE(zint.started());

  // The list: the shipped tutorial counted in the window's title.
  std::vector<std::string> tutorials;
  for (int waited = 0; waited < 30000 && tutorials.empty(); waited += 100)
    tutorials = Windows(xdotool_, server.display(), "^1 tutorials \\(0h01\\)$");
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
  const auto [w, h] = WindowSize(xdotool_, server.display(), window);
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

  const auto pages = Windows(xdotool_, server.display(), "^ZInT - 64 bit$");
  ASSERT_EQ(pages.size(), 1u);
  int status = -1;
  for (int attempt = 0; attempt < 4 && status == -1; ++attempt) {
    RunTool({xdotool_, "windowfocus", "--sync", pages[0]}, server.display());
    ASSERT_EQ(RunTool({xdotool_, "key", "ctrl+q"}, server.display()), 0);
    status = zint.Wait(8000);
  }
  EXPECT_EQ(status, 0) << "Quit ends the program with status 0 and no leak report";
}

TEST_F(ZintProgram, AMissingResourceFileEndsTheStartWithStatusMinusTwo) {
  Xvfb server;
  if (!server.ok()) GTEST_SKIP() << "Xvfb is missing";
  // An application folder with everything but "zint.rsr".
  const fs::path app = root_ / "ZInT";
  fs::create_directories(app / "bin");
  fs::create_symlink(ZINT_PROGRAM, app / "bin/ZInT");
  for (const char* part : {"Wkivo", "Themes", "Fonts", "Docs", "Demos"})
    fs::create_directory_symlink(fs::path(ZINT_APP_DIR) / part, app / part);
  fs::create_directory_symlink(".", app / "Rsrc");
  Environment(server.display());
  Child zint({(app / "bin/ZInT").string()}, {}, true);
  ASSERT_TRUE(zint.started());
  std::string said;
  for (std::string line = zint.ReadLine(20000); !line.empty(); line = zint.ReadLine(5000))
    if (line.find("zint.rsr") != std::string::npos) said = line;
  EXPECT_EQ(said, "Can't found " + fs::canonical(app).string() + "/zint.rsr exiting");
  EXPECT_EQ(zint.Wait(20000), 254) << "exit status -2";
}

}  // namespace
