// End to end under Xvfb: ZInT starts with a home of its own, shows its splash and then the page window, makes its folders, matches its screenshot and quits on Ctrl+Q.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <sstream>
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

// Waits until the window list of that name is as `done` wants it.
template <typename Done>
std::vector<std::string> WaitForWindows(const std::string& xdotool, const std::string& display, const std::string& name,
                                        Done done, int milliseconds) {
  std::vector<std::string> ids;
  for (int waited = 0; waited < milliseconds; waited += 200) {
    ids = Windows(xdotool, display, name);
    if (done(ids)) return ids;
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
  }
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
  std::vector<std::string> Environment() const {
    const std::string home = (root_ / "home").string();
    return {"HOME=" + home, "XDG_CONFIG_HOME=" + home + "/config", "XDG_DATA_HOME=" + home + "/data",
            "XDG_CACHE_HOME=" + home + "/cache", "LSAN_OPTIONS=suppressions=" ZINT_LEAK_SUPPRESSIONS,
            "NO_AT_BRIDGE=1"};
  }

  fs::path root_;
  std::string xdotool_, import_;
};

TEST_F(ZintProgram, StartsShowsThePageAndQuitsOnControlQ) {
  Xvfb server;
  if (!server.ok()) GTEST_SKIP() << "Xvfb is missing";
  if (xdotool_.empty() || import_.empty()) GTEST_SKIP() << "xdotool or ImageMagick's import is missing";
  std::vector<std::string> env = Environment();
  env.push_back("DISPLAY=" + server.display());
  const std::string page = ZINT_APP_DIR "/Demos/anna-magdalena-05.png";
  Child zint({ZINT_PROGRAM, page}, env, true);
  ASSERT_TRUE(zint.started());

  // The splash first (its title is the product's name), then the page window.
  const auto splash = WaitForWindows(xdotool_, server.display(), "^ZInT$",
                                     [](const std::vector<std::string>& ids) { return !ids.empty(); }, 20000);
  ASSERT_FALSE(splash.empty()) << "no splash";
  const auto pages = WaitForWindows(xdotool_, server.display(), "^ZInT - 64 bit$",
                                    [](const std::vector<std::string>& ids) { return !ids.empty(); }, 20000);
  ASSERT_EQ(pages.size(), 1u) << "one page window";
  const auto after = WaitForWindows(xdotool_, server.display(), "^ZInT$",
                                    [](const std::vector<std::string>& ids) { return ids.empty(); }, 5000);
  EXPECT_TRUE(after.empty()) << "the splash has gone";

  const fs::path home = root_ / "home";
  for (const fs::path& p : {home / "config/Velmar Preferences/Temporary", home / "config/Velmar Preferences/ZintPathv2.cfg",
                            home / "Documents/Velmar Documents/ZInT/Results",
                            home / "Documents/Velmar Documents/ZInT/Documents",
                            home / "Documents/Velmar Documents/ZInT/Video",
                            home / "Documents/Velmar Documents/ZInT/Demos/anna-magdalena-05.png"})
    EXPECT_TRUE(fs::exists(p)) << p;

  // The page window: the demonstration page scaled into it.
  std::this_thread::sleep_for(std::chrono::milliseconds(1000));
  const std::string shot = (root_ / "zint-window.png").string();
  ASSERT_EQ(RunTool({import_, "-window", pages[0], "png32:" + shot}, server.display()), 0);
  const std::string reference = std::string(ZINT_TEST_DATA) + "/../app/images/zint-window-ref.png";
  if (std::getenv("ZINT_UPDATE_REFS")) fs::copy_file(shot, reference, fs::copy_options::overwrite_existing);
  EXPECT_EQ(DifferingPixels(shot, reference), 0) << "see " << shot;

  RunTool({xdotool_, "windowfocus", "--sync", pages[0]}, server.display());
  ASSERT_EQ(RunTool({xdotool_, "key", "ctrl+q"}, server.display()), 0);
  EXPECT_EQ(zint.Wait(20000), 0) << "Quit ends the program with status 0 and no leak report";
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
  std::vector<std::string> env = Environment();
  env.push_back("DISPLAY=" + server.display());
  Child zint({(app / "bin/ZInT").string()}, env, true);
  ASSERT_TRUE(zint.started());
  std::string said;
  for (std::string line = zint.ReadLine(20000); !line.empty(); line = zint.ReadLine(5000))
    if (line.find("zint.rsr") != std::string::npos) said = line;
  EXPECT_EQ(said, "Can't found " + fs::canonical(app).string() + "/zint.rsr exiting");
  EXPECT_EQ(zint.Wait(20000), 254) << "exit status -2";
}

}  // namespace
