// The Rexton program: a missing option value stops it before anything else;
// --help and --version print their text and an unknown option is refused,
// and nothing else reaches the terminal; under a private X server in quit
// mode, one press of Return scans one grey PNG of the size asked for and
// ends the program with status 0; its window stands clear of the top of the
// screen and can be closed with or without a window manager; SIGTERM closes
// it as its close button does.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "companions/scanner/rexton_placement.h"
#include "tests/scanner/support/background_program.h"
#include "tests/scanner/support/image_files.h"
#include "tests/scanner/support/sane_test_device.h"
#include "tests/support/file_text.h"
#include "tests/support/temp_folder.h"
#include "tests/support/test_deadline.h"
#include "tests/support/x11_windows.h"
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

// What the command line asks for besides a scan is answered on the
// terminal alone, the display never opened; a failure says why on standard
// error; standard output carries nothing else (no echo of the arguments).
TEST(RextonProgram, TheTerminalGetsOnlyWhatTheUserMustRead) {
  struct Case {
    std::vector<std::string> arguments;
    int status;
    std::string out, err;
  };
  const std::string version = std::string("Rexton (ZInT) ") + ZINT_VERSION + "\n";
  const std::string more = "Try 'Rexton --help' for more information.\n";
  const Case cases[] = {
      {{"--version"}, 0, version, ""},
      {{"-kind", "1", "--version"}, 0, version, ""},
      {{"-x"}, 2, "", "Rexton: unknown option '-x'\n" + more},
      {{"-kind", "1", "--verbose", "-filetype", "png"}, 2, "", "Rexton: unknown option '--verbose'\n" + more},
      {{"-kind", "1", "scan.tiff"}, 2, "", "Rexton: unexpected argument 'scan.tiff'\n" + more},
      {{"-kind", "1", "-modequit", "1"}, 1, "", "Rexton: no display\n"},
      {{"-resolution", "abc", "-modequit", "1"}, 2, "",
       "Rexton: -resolution takes a whole number of dots per inch from 1 to 65535, not 'abc'\n" + more},
      {{"-kind", "7", "-modequit", "1"}, 2, "", "Rexton: -kind takes 0, 1 or 2, not '7'\n" + more},
      {{"-filetype", "gif", "-modequit", "1"}, 2, "",
       "Rexton: -filetype takes bmp, png, tiff, tif, jpg or jpeg, not 'gif'\n" + more},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.arguments));
    std::vector<std::string> command{REXTON};
    command.insert(command.end(), c.arguments.begin(), c.arguments.end());
    const ProgramRun run = RunProgramApart(command, {"DISPLAY=", "LSAN_OPTIONS=suppressions=" LSAN_SUPPRESSIONS});
    EXPECT_EQ(run.status, c.status);
    EXPECT_EQ(run.out, c.out);
    EXPECT_EQ(run.err, c.err);
  }
}

// The seconds left of the test's bound.
double SecondsLeft() { return TestMillisecondsLeft() / 1000.0; }

// The window's id once its title names the open scanner, or empty when it
// does not by the test's bound.
std::string WaitForScannerWindow() {
  std::string id;
  WaitUntil([&] {
    std::istringstream lines(RunBriefly({"xdotool", "search", "--name", "^Rexton: "}, SecondsLeft()));
    return std::getline(lines, id) && !id.empty() && std::isdigit(static_cast<unsigned char>(id[0]));
  }, 100);
  return id;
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
  // Its notices go to the log file of the configuration folder.
  const std::string configuration = std::getenv("XDG_CONFIG_HOME") ? std::getenv("XDG_CONFIG_HOME") : "";
  fs::create_directories(folder.path() / "config");
  setenv("XDG_CONFIG_HOME", folder.file("config").c_str(), 1);
  const std::string log = folder.file("rexton.log");
  // The program keeps SANE's test backend loaded to its end, so that its
  // leak checker can tell the backend's allocations from the program's.
  const std::string preload = SaneTestBackendPreload();
  if (!preload.empty()) setenv("LD_PRELOAD", preload.c_str(), 1);
  BackgroundProgram rexton({REXTON, "-path", folder.file("scans"), "-name", "VelmarScanFile", "-nbbits", "8",
                            "-resolution", "100", "-kind", "1", "-filetype", "png", "-modequit", "1"},
                           log);
  unsetenv("LD_PRELOAD");
  ASSERT_TRUE(rexton.started());
  // A first start may build the font caches of the test home: the wait
  // allows for it.
  const std::string window = WaitForScannerWindow();
  if (window.empty()) {
    FAIL() << "no scanner window; the program said:\n" << ReadFileText(log);
  }
  RunBriefly({"xdotool", "windowfocus", "--sync", window}, SecondsLeft());
  RunBriefly({"xdotool", "key", "Return"}, SecondsLeft());
  const int status = rexton.Wait(SecondsLeft());
  unsetenv("LSAN_OPTIONS");
  const std::string said = ReadFileText(log);
  const std::string notices = ReadFileText(folder.file("config/LogKivo.txt"));
  setenv("XDG_CONFIG_HOME", configuration.c_str(), 1);
  ASSERT_EQ(status, 0) << said;
  EXPECT_NE(notices.find("scannerDevice:didScanToURL:data: scanner: test:0 url: " + folder.file("scans/VelmarScanFile.png")),
            std::string::npos)
      << notices;
  EXPECT_EQ(said.find("scannerDevice"), std::string::npos) << "notices are no terminal output: " << said;
  EXPECT_EQ(said.find("[-kind]"), std::string::npos) << "the arguments are not echoed: " << said;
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

// Rexton on a screen of its own, bare or under openbox, without a scanner:
// its window, found once it shows, and the program's end.
class RextonWindow : public ::testing::Test {
 protected:
  // False (the test skipped) when a tool is missing.
  bool Begin(bool windowManager) {
    if (server_.display().empty() || access("/usr/bin/xdotool", X_OK) != 0) return false;
    setenv("DISPLAY", server_.display().c_str(), 1);
    setenv("NO_AT_BRIDGE", "1", 1);
    setenv("GDK_BACKEND", "x11", 1);
    setenv("LSAN_OPTIONS", "suppressions=" LSAN_SUPPRESSIONS, 1);
    if (windowManager) {
      if (access("/usr/bin/openbox", X_OK) != 0) return false;
      const std::string started = folder_.file("openbox-started");
      openbox_ = std::make_unique<BackgroundProgram>(
          std::vector<std::string>{"/usr/bin/openbox", "--startup", "touch " + started});
      if (!WaitUntil([&] { return fs::exists(started); })) return false;
    }
    rexton_ = std::make_unique<BackgroundProgram>(
        std::vector<std::string>{REXTON, "-path", folder_.file("scans"), "-modequit", "0"}, log_);
    return rexton_->started();
  }
  void TearDown() override {
    rexton_.reset();
    openbox_.reset();
    unsetenv("LSAN_OPTIONS");
  }
  // The window, once it shows and has said there is no scanner (the
  // listing done, its size final).
  std::string Window() {
    std::string id;
    WaitUntil([&] {
      std::istringstream lines(
          RunBriefly({"xdotool", "search", "--onlyvisible", "--name", "^Rexton$"}, SecondsLeft()));
      return std::getline(lines, id) && !id.empty() && std::isdigit(static_cast<unsigned char>(id[0]));
    }, 100);
    return id;
  }
  // Its place and size as the server has them (xdotool's place of a
  // window manager's client is off by its place in the frame).
  ScreenBox Box(const std::string& window) { return WindowOnScreen(server_.display(), std::stoul(window)); }
  ScreenBox Frame(const std::string& window) { return FrameOnScreen(server_.display(), std::stoul(window)); }
  void Xdotool(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), "xdotool");
    RunBriefly(arguments, SecondsLeft());
  }

  PrivateXServer server_;  // 1024 x 768
  SaneTestDevice device_{"", false};
  TempFolder folder_;
  std::string log_ = folder_.file("rexton.log");
  std::unique_ptr<BackgroundProgram> openbox_;
  std::unique_ptr<BackgroundProgram> rexton_;
};

// Without a window manager the window draws its own title bar: it stands
// centred at the bottom of the screen, clear of the menu bar that the
// application puts at the top, and its close button ends the program, with
// or without a scanner.
TEST_F(RextonWindow, BareItStandsAtTheBottomAndItsOwnCloseButtonEndsIt) {
  if (!Begin(false)) GTEST_SKIP() << "Xvfb or xdotool is missing";
  const std::string window = Window();
  ASSERT_FALSE(window.empty()) << ReadFileText(log_);
  const ScreenBox b = Box(window);
  EXPECT_EQ(b.y + b.h, 768) << "its bottom on the screen's";
  EXPECT_EQ(b.x, (1024 - b.w) / 2) << "centred";
  EXPECT_GE(b.y, kRextonTopClearance) << "clear of the menu bar";
  // The close button at the title bar's right end.
  Xdotool({"mousemove", "--sync", std::to_string(b.x + b.w - 27), std::to_string(b.y + 27)});
  Xdotool({"click", "1"});
  EXPECT_EQ(rexton_->Wait(SecondsLeft()), 0) << ReadFileText(log_);
}

// Under a window manager its own frame is the manager's: the program asks
// for the bottom of the screen, the title bar above it, and the manager's
// close (Alt+F4) ends it.
TEST_F(RextonWindow, UnderOpenboxItStandsAtTheBottomAndTheManagersCloseEndsIt) {
  if (!Begin(true)) GTEST_SKIP() << "Xvfb, xdotool or openbox is missing";
  const std::string window = Window();
  ASSERT_FALSE(window.empty()) << ReadFileText(log_);
  const ScreenBox f = Frame(window);
  EXPECT_EQ(f.y + f.h, 768) << "its frame's bottom on the screen's";
  EXPECT_GE(f.y, kRextonTopClearance) << "clear of the menu bar, its title bar included";
  EXPECT_NEAR(f.x + f.w / 2, 512, 2) << "centred";
  EXPECT_LT(Box(window).h, f.h) << "in the manager's frame";
  Xdotool({"windowactivate", "--sync", window});
  Xdotool({"key", "alt+F4"});
  EXPECT_EQ(rexton_->Wait(SecondsLeft()), 0) << ReadFileText(log_);
}

// The application ends a scanner program it no longer waits for with
// SIGTERM: it closes as its close button does, with status 0.
TEST_F(RextonWindow, SigtermClosesItAsItsCloseButtonDoes) {
  if (!Begin(false)) GTEST_SKIP() << "Xvfb or xdotool is missing";
  ASSERT_FALSE(Window().empty()) << ReadFileText(log_);
  rexton_->Terminate();
  EXPECT_EQ(rexton_->Wait(SecondsLeft()), 0) << ReadFileText(log_);
}

}  // namespace
