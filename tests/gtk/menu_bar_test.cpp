// End to end under Xvfb: the menu-bar window shows the toolkit's bar, clicks with xdotool choose items as menu events, Ctrl shortcuts work from another window, and the bar looks as its reference.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <string>
#include <thread>

#include "tests/gtk/support/xvfb_server.h"
#include "tests/support/screenshot_diff.h"

namespace {

// The share of pixels of the PNG that differ from the reference by more than
// 24 in a channel, -1 when either image cannot be read or their sizes differ.
double DifferingShare(const std::string& actual, const std::string& reference) {
  int total = 0;
  const int bad = DifferingFromReference(actual, reference, 24, &total);
  return bad < 0 || total == 0 ? -1 : static_cast<double>(bad) / total;
}

// The next line of the probe that starts with the prefix (other lines skipped).
std::string LineStarting(Child& probe, const std::string& prefix) {
  for (std::string line = probe.ReadLine(); !line.empty(); line = probe.ReadLine())
    if (line.rfind(prefix, 0) == 0) return line;
  return {};
}

TEST(XvfbMenuBar, ClicksAndShortcutsChooseItemsAsMenuEvents) {
  const std::string xdotool = FindProgram("xdotool");
  const std::string import = FindProgram("import");
  if (xdotool.empty()) GTEST_SKIP() << "xdotool is missing";
  Xvfb server;
  if (!server.ok()) GTEST_SKIP() << "Xvfb is missing or cannot start";
  Child probe({ZINT_MENU_PROBE}, {"DISPLAY=" + server.display(), "GDK_BACKEND=x11", "NO_AT_BRIDGE=1",
                                  "GTK_THEME=Adwaita", "GDK_SCALE=1"},
              true);
  ASSERT_TRUE(probe.started());
  const std::string ready = LineStarting(probe, "READY ");
  ASSERT_FALSE(ready.empty()) << "the menu bar did not come up";
  std::istringstream fields(ready.substr(6));
  std::string barWindow, window;
  int fileH = 0, fileV = 0;
  fields >> barWindow >> window >> fileH >> fileV;
  ASSERT_GT(fileH, 0);

  if (!import.empty()) {  // the bar as shown, before anything is clicked
    const std::filesystem::path folder = std::filesystem::path(ZINT_BUILD_DIR) / "gtk_png";
    std::filesystem::create_directories(folder);
    const std::string shot = (folder / "menubar.png").string();
    const std::string reference = std::string(ZINT_TEST_DATA) + "/../gtk/images/menubar-ref.png";
    ASSERT_EQ(RunTool({import, "-window", barWindow, "-crop", "200x24+0+0", "+repage", shot}, server.display()), 0);
    const double share = DifferingShare(shot, reference);
    EXPECT_GE(share, 0) << "no reference " << reference << " or another size; actual in " << shot;
    EXPECT_LE(share, 0.01) << "actual in " << shot;
  }

  ASSERT_EQ(RunTool({xdotool, "mousemove", std::to_string(fileH), std::to_string(fileV), "click", "1"}, server.display()), 0);
  const std::string quit = LineStarting(probe, "QUIT ");
  ASSERT_FALSE(quit.empty()) << "the File menu did not open";
  std::istringstream at(quit.substr(5));
  int quitH = 0, quitV = 0;
  at >> quitH >> quitV;
  // GTK takes a release as a choice only once the pointer has rested on the
  // item a moment after the menu opened: the pauses are that moment, which
  // a slower machine only makes longer.
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  ASSERT_EQ(RunTool({xdotool, "mousemove", std::to_string(quitH), std::to_string(quitV)}, server.display()), 0);
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  ASSERT_EQ(RunTool({xdotool, "click", "1"}, server.display()), 0);
  EXPECT_EQ(LineStarting(probe, "24 "), "24 800003") << "kind 24 with the tag of item 3";

  RunTool({xdotool, "mousemove", "250", "300", "click", "1"}, server.display());
  RunTool({xdotool, "windowfocus", "--sync", window}, server.display());
  ASSERT_EQ(RunTool({xdotool, "key", "ctrl+o"}, server.display()), 0);
  EXPECT_EQ(LineStarting(probe, "24 "), "24 800001") << "Ctrl+O chooses item 1";
  EXPECT_EQ(probe.Wait(), 0);
}

// A key pressed in the window and let go while a menu opened meanwhile
// holds the keyboard is released in the menu: the window's key map no
// longer holds it when the menu's item is chosen (a stop key held for good
// would stop every later run of the program).
TEST(XvfbMenuBar, AKeyLetGoWhileAMenuHoldsTheKeyboardIsNoLongerHeld) {
  const std::string xdotool = FindProgram("xdotool");
  if (xdotool.empty()) GTEST_SKIP() << "xdotool is missing";
  Xvfb server;
  if (!server.ok()) GTEST_SKIP() << "Xvfb is missing or cannot start";
  Child probe({ZINT_MENU_PROBE}, {"DISPLAY=" + server.display(), "GDK_BACKEND=x11", "NO_AT_BRIDGE=1",
                                  "GTK_THEME=Adwaita", "GDK_SCALE=1"},
              true);
  ASSERT_TRUE(probe.started());
  const std::string ready = LineStarting(probe, "READY ");
  ASSERT_FALSE(ready.empty()) << "the menu bar did not come up";
  std::istringstream fields(ready.substr(6));
  std::string barWindow, window;
  int fileH = 0, fileV = 0;
  fields >> barWindow >> window >> fileH >> fileV;
  ASSERT_GT(fileH, 0);

  // A held, in the window; the File menu opens over it and takes the
  // keyboard; A let go.
  RunTool({xdotool, "windowfocus", "--sync", window}, server.display());
  ASSERT_EQ(RunTool({xdotool, "keydown", "a"}, server.display()), 0);
  ASSERT_EQ(RunTool({xdotool, "mousemove", std::to_string(fileH), std::to_string(fileV), "click", "1"}, server.display()), 0);
  const std::string quit = LineStarting(probe, "QUIT ");
  ASSERT_FALSE(quit.empty()) << "the File menu did not open";
  ASSERT_EQ(RunTool({xdotool, "keyup", "a"}, server.display()), 0);
  std::istringstream at(quit.substr(5));
  int quitH = 0, quitV = 0;
  at >> quitH >> quitV;
  // (GTK takes a release as a choice once the pointer has rested on the item.)
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  ASSERT_EQ(RunTool({xdotool, "mousemove", std::to_string(quitH), std::to_string(quitV)}, server.display()), 0);
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  ASSERT_EQ(RunTool({xdotool, "click", "1"}, server.display()), 0);
  EXPECT_EQ(LineStarting(probe, "24 "), "24 800003");
  EXPECT_EQ(LineStarting(probe, "KEYS "), "KEYS 0") << "A, let go in the menu, is no longer held";

  RunTool({xdotool, "mousemove", "250", "300", "click", "1"}, server.display());
  RunTool({xdotool, "windowfocus", "--sync", window}, server.display());
  ASSERT_EQ(RunTool({xdotool, "key", "ctrl+o"}, server.display()), 0);
  EXPECT_EQ(LineStarting(probe, "24 "), "24 800001");
  EXPECT_EQ(probe.Wait(), 0);
}

}  // namespace
