// The Rexton program: a missing option value stops it before anything else;
// --help prints the usage;
// under a private X server in quit mode, one press of Return scans one grey
// PNG of the size asked for and ends the program with status 0.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "tests/scanner/support/background_program.h"
#include "tests/scanner/support/image_files.h"
#include "tests/scanner/support/sane_test_device.h"
#include "tests/support/file_text.h"
#include "tests/support/temp_folder.h"
#include "tests/tools/support/run_program.h"

namespace fs = std::filesystem;

namespace {

TEST(RextonProgram, OptionWithoutValueExitsNonZero) {
  for (const char* option : {"-path", "-modequit", "-str_scan"}) {
    SCOPED_TRACE(option);
    int status = 0;
    const std::string said = RunProgram({REXTON, "-kind", "1", option}, &status);
    EXPECT_EQ(status, 2);
    EXPECT_NE(said.find(std::string("the option ") + option + " needs a value"), std::string::npos) << said;
  }
}

TEST(RextonProgram, HelpPrintsTheUsageAndNeedsNoDisplay) {
  for (const char* help : {"--help", "-h"}) {
    SCOPED_TRACE(help);
    int status = -1;
    const std::string said = RunProgram({REXTON, "-kind", "1", help}, &status);
    EXPECT_EQ(status, 0) << said;
    EXPECT_EQ(said.rfind("usage: Rexton ", 0), 0u) << said;
    EXPECT_NE(said.find("-modequit"), std::string::npos) << said;
    EXPECT_EQ(said.find("[--help]"), std::string::npos) << "the arguments are not echoed: " << said;
  }
}

// The window's id once its title names the open scanner, or empty.
std::string WaitForScannerWindow(double seconds) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (std::chrono::steady_clock::now() < deadline) {
    std::string found = RunBriefly({"xdotool", "search", "--name", "^Rexton: "}, 5);
    std::istringstream lines(found);
    std::string id;
    if (std::getline(lines, id) && !id.empty() && std::isdigit(static_cast<unsigned char>(id[0]))) return id;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return {};
}

TEST(RextonProgram, QuitModeWritesOneGreyPNGAndExits) {
  PrivateXServer server;
  if (server.display().empty()) GTEST_SKIP() << "Xvfb is missing or does not start";
  if (access("/usr/bin/xdotool", X_OK) != 0) GTEST_SKIP() << "xdotool is missing";
  SaneTestDevice device;
  TempFolder folder;
  setenv("DISPLAY", server.display().c_str(), 1);
  setenv("NO_AT_BRIDGE", "1", 1);
  setenv("GDK_BACKEND", "x11", 1);
  setenv("LSAN_OPTIONS", "suppressions=" LSAN_SUPPRESSIONS, 1);
  const std::string log = folder.file("rexton.log");
  BackgroundProgram rexton({REXTON, "-path", folder.file("scans"), "-name", "VelmarScanFile", "-nbbits", "8",
                            "-resolution", "100", "-kind", "1", "-filetype", "png", "-modequit", "1"},
                           log);
  ASSERT_TRUE(rexton.started());
  // A first start may build the font caches of the test home: allow for it.
  const std::string window = WaitForScannerWindow(90);
  if (window.empty()) {
    FAIL() << "no scanner window; the program said:\n" << ReadFileText(log);
  }
  RunBriefly({"xdotool", "windowfocus", window}, 5);
  RunBriefly({"xdotool", "key", "Return"}, 5);
  const int status = rexton.Wait(30);
  unsetenv("LSAN_OPTIONS");
  const std::string said = ReadFileText(log);
  ASSERT_EQ(status, 0) << said;
  EXPECT_NE(said.find("scannerDevice:didScanToURL:data:"), std::string::npos) << said;
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder.path() / "scans"))
    names.push_back(entry.path().filename().string());
  EXPECT_EQ(names, std::vector<std::string>{"VelmarScanFile.png"});
  const DecodedImage image = ReadPNG(folder.file("scans/VelmarScanFile.png"));
  EXPECT_TRUE(image.ok);
  EXPECT_EQ(image.width, 200);
  EXPECT_EQ(image.height, 200);
  EXPECT_EQ(image.channels, 1);
}

}  // namespace
