// End to end under Xvfb: ZInT writes its path file for the file-open dispatcher at start, and a request line appended to the command file while it runs opens that file when ZInT becomes active again.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "tests/app/support/zint_program.h"

namespace fs = std::filesystem;

namespace {

std::string Contents(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST_F(ZintProgram, ARequestAppendedWhileRunningOpensOnActivation) {
  Xvfb server;
  if (!server.ok()) GTEST_SKIP() << "Xvfb is missing";
  const std::string xlogo = FindProgram("xlogo");
  if (xdotool_.empty() || xlogo.empty()) GTEST_SKIP() << "xdotool or xlogo is missing";
  Environment(server.display());
  // The page to open, in a folder whose name holds a blank.
  const fs::path page = root_ / "My Scores/page one.png";
  fs::create_directories(page.parent_path());
  fs::copy_file(ZINT_APP_DIR "/Demos/anna-magdalena-05.png", page);

  Child zint({ZINT_PROGRAM}, {}, true);
  ASSERT_TRUE(zint.started());
  const std::vector<std::string> pages = PageWindows(server.display());
  ASSERT_EQ(pages.size(), 1u) << "one page window";
  const fs::path config = root_ / "home/config";
  EXPECT_EQ(Contents(config / "VelmarManagerAppLfs.cmd"), fs::canonical(ZINT_APP_DIR).string())
      << "the path file names the application folder, without a line end";

  // ZInT active, then another program in front.
  RunTool({xdotool_, "windowfocus", "--sync", pages[0]}, server.display());
  Child other({xlogo}, {}, false);
  std::vector<std::string> others;
  WaitUntil([&] { return !(others = Windows(xdotool_, server.display(), "^xlogo$")).empty(); }, 100);
  ASSERT_FALSE(others.empty()) << "xlogo's window";
  RunTool({xdotool_, "windowfocus", "--sync", others[0]}, server.display());

  // The dispatcher's line, appended while ZInT is in the background, stays
  // there until ZInT is active again. (The pause gives a wrong reading the
  // time to happen: a slow machine may miss one, never fail a right run.)
  const fs::path requests = config / "VelmarManagerLfs.cmd";
  std::ofstream(requests, std::ios::app) << "open " << page.string() << "\n";
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  EXPECT_TRUE(fs::exists(requests)) << "not read while inactive";

  // ZInT in front again (again and again while the file stays: an
  // activation the program was too busy to see).
  const fs::path recents = config / "Velmar Preferences/ZintFilesv2.Cfg";
  int attempt = 0;
  const bool opened = WaitUntil([&] {
    if (!fs::exists(requests) && Contents(recents).find("page one.png") != std::string::npos) return true;
    if (attempt++ % 20 == 0) {
      RunTool({xdotool_, "windowfocus", "--sync", others[0]}, server.display());
      RunTool({xdotool_, "windowfocus", "--sync", pages[0]}, server.display());
    }
    return false;
  }, 100);
  EXPECT_TRUE(opened) << "the request file is read and deleted, and the page is recorded as opened";
  zint.Stop();
}

}  // namespace
