// End to end under Xvfb: the menu-bar window shows the toolkit's bar, clicks with xdotool choose items as menu events, Ctrl shortcuts work from another window, the bar looks as its reference, and a key let go while a menu holds the keyboard is no longer held.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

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

// The menu probe on a server of its own, once its bar and window stand.
class XvfbMenuBar : public ::testing::Test {
 protected:
  void SetUp() override {
    if (xdotool_.empty()) GTEST_SKIP() << "xdotool is missing";
    if (!server_.ok()) GTEST_SKIP() << "Xvfb is missing or cannot start";
    std::vector<std::string> args{ZINT_MENU_PROBE};
    args.insert(args.end(), probeArgs_.begin(), probeArgs_.end());
    probe_ = std::make_unique<Child>(args,
                                     std::vector<std::string>{"DISPLAY=" + server_.display(), "GDK_BACKEND=x11",
                                                              "NO_AT_BRIDGE=1", "GTK_THEME=Adwaita", "GDK_SCALE=1"},
                                     true);
    ASSERT_TRUE(probe_->started());
    const std::string ready = LineStarting(*probe_, "READY ");
    ASSERT_FALSE(ready.empty()) << "the menu bar did not come up";
    std::istringstream fields(ready.substr(6));
    fields >> barWindow_ >> window_ >> fileH_ >> fileV_;
    ASSERT_GT(fileH_, 0);
  }
  int Tool(const std::vector<std::string>& args) {
    std::vector<std::string> command{xdotool_};
    command.insert(command.end(), args.begin(), args.end());
    return RunTool(command, server_.display());
  }
  // File > Quit chosen by clicks, as its menu event tells (`between`: what
  // happens once the menu is open).
  template <typename Between>
  void ChooseQuitItem(Between between) {
    ASSERT_EQ(Tool({"mousemove", std::to_string(fileH_), std::to_string(fileV_), "click", "1"}), 0);
    const std::string quit = LineStarting(*probe_, "QUIT ");
    ASSERT_FALSE(quit.empty()) << "the File menu did not open";
    between();
    std::istringstream at(quit.substr(5));
    int quitH = 0, quitV = 0;
    at >> quitH >> quitV;
    // GTK takes a release as a choice only once the pointer has rested on the
    // item a moment after the menu opened: the pauses are that moment, which
    // a slower machine only makes longer.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    ASSERT_EQ(Tool({"mousemove", std::to_string(quitH), std::to_string(quitV)}), 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    ASSERT_EQ(Tool({"click", "1"}), 0);
    EXPECT_EQ(LineStarting(*probe_, "24 "), "24 800003") << "kind 24 with the tag of item 3";
  }
  // Ctrl+O from the window chooses item 1, which ends the probe.
  void OpenByShortcut() {
    Tool({"mousemove", "250", "300", "click", "1"});
    Tool({"windowfocus", "--sync", window_});
    ASSERT_EQ(Tool({"key", "ctrl+o"}), 0);
    EXPECT_EQ(LineStarting(*probe_, "24 "), "24 800001") << "Ctrl+O chooses item 1";
    EXPECT_EQ(probe_->Wait(), 0);
  }

  std::vector<std::string> probeArgs_;
  const std::string xdotool_ = FindProgram("xdotool");
  Xvfb server_;
  std::unique_ptr<Child> probe_;
  std::string barWindow_, window_;
  int fileH_ = 0, fileV_ = 0;
};

TEST_F(XvfbMenuBar, ClicksAndShortcutsChooseItemsAsMenuEvents) {
  const std::string import = FindProgram("import");
  if (!import.empty()) {  // the bar as shown, before anything is clicked
    const std::filesystem::path folder = std::filesystem::path(ZINT_BUILD_DIR) / "gtk_png";
    std::filesystem::create_directories(folder);
    const std::string shot = (folder / "menubar.png").string();
    const std::string reference = std::string(ZINT_TEST_DATA) + "/../gtk/images/menubar-ref.png";
    ASSERT_EQ(RunTool({import, "-window", barWindow_, "-crop", "200x24+0+0", "+repage", shot}, server_.display()), 0);
    const double share = DifferingShare(shot, reference);
    EXPECT_GE(share, 0) << "no reference " << reference << " or another size; actual in " << shot;
    EXPECT_LE(share, 0.01) << "actual in " << shot;
  }
  ChooseQuitItem([] {});
  OpenByShortcut();
}

// A key pressed in the window and let go while a menu opened meanwhile
// holds the keyboard is released in the menu: the window's key map no
// longer holds it when the menu's item is chosen (a stop key held for good
// would stop every later run of the program).
TEST_F(XvfbMenuBar, AKeyLetGoWhileAMenuHoldsTheKeyboardIsNoLongerHeld) {
  // A held, in the window; the File menu opens over it and takes the
  // keyboard; A let go.
  Tool({"windowfocus", "--sync", window_});
  ASSERT_EQ(Tool({"keydown", "a"}), 0);
  ChooseQuitItem([&] { Tool({"keyup", "a"}); });
  EXPECT_EQ(LineStarting(*probe_, "KEYS "), "KEYS 0") << "A, let go in the menu, is no longer held";
  OpenByShortcut();
}

// Keys typed while the program is busy reach it in the order they were
// typed: a Return typed before Ctrl+O comes before the shortcut's menu event
// (the shortcut's item was chosen at once, ahead of the Return, which then
// answered whatever the item brought up: the save question of a Quit).
class XvfbBusyMenuBar : public XvfbMenuBar {
 protected:
  XvfbBusyMenuBar() : idle_(std::filesystem::path(ZINT_BUILD_DIR) / ("menu-probe-idle-" + std::to_string(getpid()))) {
    std::filesystem::remove(idle_);
    probeArgs_ = {"--busy", idle_.string()};
  }
  ~XvfbBusyMenuBar() override { std::filesystem::remove(idle_); }
  const std::filesystem::path idle_;
};

TEST_F(XvfbBusyMenuBar, AShortcutTypedAfterAKeyComesAfterIt) {
  Tool({"windowfocus", "--sync", window_});
  ASSERT_EQ(Tool({"key", "Return"}), 0);
  ASSERT_EQ(Tool({"key", "ctrl+o"}), 0);
  // The busy probe has handled both keys as GTK gave them (it handles GTK's
  // events every 10 ms) before it is let go.
  std::this_thread::sleep_for(std::chrono::milliseconds(1000));
  std::ofstream(idle_) << "idle\n";
  ASSERT_EQ(LineStarting(*probe_, "IDLE"), "IDLE");
  std::vector<std::string> seen;
  for (std::string line = probe_->ReadLine(); !line.empty(); line = probe_->ReadLine()) {
    if (line.rfind("KEY ", 0) == 0 || line.rfind("24 ", 0) == 0) seen.push_back(line);
    if (line.rfind("24 ", 0) == 0) break;
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"KEY 13", "24 800001"})) << "the Return, then Ctrl+O's item 1";
  EXPECT_EQ(probe_->Wait(), 0);
}

// A shortcut that no item takes waits its turn as any other; in its turn it
// is the key it is, and a key without a character (Ctrl+Insert) is no key
// at all, as when it is typed with nothing waiting: only the Return and
// Ctrl+O's item come, and Ctrl+B's letter between them.
TEST_F(XvfbBusyMenuBar, AShortcutNoItemTakesIsItsKeyOnlyWithACharacter) {
  Tool({"windowfocus", "--sync", window_});
  ASSERT_EQ(Tool({"key", "Return"}), 0);
  ASSERT_EQ(Tool({"key", "ctrl+Insert"}), 0);
  ASSERT_EQ(Tool({"key", "ctrl+b"}), 0);
  ASSERT_EQ(Tool({"key", "ctrl+o"}), 0);
  std::this_thread::sleep_for(std::chrono::milliseconds(1000));
  std::ofstream(idle_) << "idle\n";
  ASSERT_EQ(LineStarting(*probe_, "IDLE"), "IDLE");
  std::vector<std::string> seen;
  for (std::string line = probe_->ReadLine(); !line.empty(); line = probe_->ReadLine()) {
    if (line.rfind("KEY ", 0) == 0 || line.rfind("24 ", 0) == 0) seen.push_back(line);
    if (line.rfind("24 ", 0) == 0) break;
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"KEY 13", "KEY 98", "24 800001"}))
      << "the Return, Ctrl+B's b, then Ctrl+O's item 1; nothing of Ctrl+Insert";
  EXPECT_EQ(probe_->Wait(), 0);
}

}  // namespace
