// Test helpers of the end-to-end scenarios that run twice, on the bare server and under openbox: the server, the window manager and the program's home, the program started on a page, and waits for its windows by name and size.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "tests/app/support/zint_program.h"
#include "tests/support/file_text.h"

class ZintSession : public ZintProgram, public ::testing::WithParamInterface<XvfbSession> {
 protected:
  // The server, the window manager when the session asks for one (its start
  // announced by a file), and the program's home with the lines of its
  // standard settings and of its preferences (none: the defaults); false
  // when a tool is missing.
  bool BeginSession(const std::string& reglages, const std::optional<std::string>& preferences) {
    server_ = std::make_unique<Xvfb>();
    if (!server_->ok() || xdotool_.empty() || import_.empty()) return false;
    d_ = server_->display();
    const std::filesystem::path prefs = root_ / "home/config/Velmar Preferences";
    std::filesystem::create_directories(prefs);
    std::ofstream(prefs / "ZintStd.cfg") << "DebutConfig\n" << reglages << "FinConfig\n";
    if (preferences) std::ofstream(prefs / "ZintPref.cfg") << "DebutConfig\n" << *preferences << "FinConfig\n";
    Environment(d_);
    return !GetParam().windowManager || (wm_ = WindowManagerStarted()) != nullptr;
  }
  void TearDown() override {
    zint_.reset();
    wm_.reset();
    server_.reset();
    ZintProgram::TearDown();
  }
  // Calls `done` until it answers true (true), or until `milliseconds` have
  // passed; 0 waits to the test's bound. A wait given milliseconds only paces
  // an action that is done again (a click or a key the program may not have
  // seen); the test's outcome waits to the bound.
  template <typename Done>
  static bool Within(int milliseconds, Done done, int pause = 100) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    bool ok = false;
    WaitUntil([&] { return (ok = done()) || (milliseconds > 0 && std::chrono::steady_clock::now() >= end); }, pause);
    return ok;
  }
  // The one window whose name matches, once it is there (empty after the wait).
  std::string WaitWindow(const std::string& name, int milliseconds = 0) {
    std::vector<std::string> ids;
    return Within(milliseconds, [&] { return (ids = Windows(xdotool_, d_, name)).size() == 1; }) ? ids[0]
                                                                                                   : std::string();
  }
  // Whether no window has that name now: two looks a moment apart find none.
  // (A search that the display did not answer gives no line: one look alone
  // could find none while the window stands.)
  bool GoneNow(const std::string& name) {
    if (!Windows(xdotool_, d_, name).empty()) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    return Windows(xdotool_, d_, name).empty();
  }
  // True once no window has that name (two looks in a row, see GoneNow).
  bool WaitGone(const std::string& name) {
    return Within(0, [&] { return GoneNow(name); });
  }
  // A visible window of the program with that name and about that size (its
  // frame on top); empty after the wait. The program's own windows, not a
  // window manager's frames around them.
  std::string WaitSized(const std::string& name, int w, int h, int milliseconds = 0) {
    std::string found;
    Within(milliseconds, [&] { return !(found = SizedNow(name, w, h)).empty(); }, 200);
    return found;
  }
  // The visible window of the program with that name and about that size, if
  // there is one now.
  std::string SizedNow(const std::string& name, int w, int h) {
    Child search({xdotool_, "search", "--onlyvisible", "--classname", "ZInT"}, {"DISPLAY=" + d_}, true);
    std::vector<std::string> ids;
    for (std::string id = search.ReadLine(3000); !id.empty(); id = search.ReadLine(500)) ids.push_back(id);
    search.Wait(3000);
    for (const std::string& id : ids) {
      Child named({xdotool_, "getwindowname", id}, {"DISPLAY=" + d_}, true);
      const std::string title = named.ReadLine(3000);
      named.Wait(3000);
      if (title != name) continue;
      const WindowBox b = Geometry(xdotool_, d_, id);
      if (b.w >= w && b.w <= w + 20 && b.h >= h && b.h <= h + 30) return id;
    }
    return {};
  }
  std::string WaitUnnamed(int w, int h, int milliseconds = 0) { return WaitSized("", w, h, milliseconds); }
  // The keys to the window until it is gone (destroyed); false when it stays
  // to the test's bound. (The keys go again every few seconds: keys sent
  // before the window had the focus are lost.)
  bool CloseWith(const std::string& window, const std::string& keys) {
    while (TestMillisecondsLeft() > 0) {
      Keys(d_, window, keys);
      if (Within(3000, [&] { return Geometry(xdotool_, d_, window).w == 0; })) return true;
    }
    return false;
  }
  // The program started with the arguments: its page window once it shows
  // (empty when it never came, or when the program ended first: its
  // standard error then goes to the test's output).
  std::string Start(const std::vector<std::string>& arguments = {}) {
    std::vector<std::string> command{ZINT_PROGRAM};
    command.insert(command.end(), arguments.begin(), arguments.end());
    zint_ = std::make_unique<Child>(command, std::vector<std::string>{}, true, Errors());
    if (!zint_->started()) return {};
    std::vector<std::string> ids;
    WaitUntil([&] { return (ids = Windows(xdotool_, d_, kPageWindowTitle)).size() == 1 || !zint_->Running(); }, 100);
    if (ids.size() == 1) return ids[0];
    if (!zint_->Running())
      ADD_FAILURE() << "ZInT ended with status " << zint_->Wait() << "; its standard error:\n" << ReadFileText(Errors());
    return {};
  }
  // The file that takes the program's standard error.
  std::string Errors() const { return (root_ / "stderr.txt").string(); }
  // The program started on the test page: its page window and its page
  // list's place; false when either never came.
  bool StartOnPage(std::string* window, std::string* list, WindowBox* listBox) {
    if (Start({std::string(ZINT_TEST_DATA) + "/recognition/anna-magdalena-05.png"}).empty()) return false;
    *window = PageWindow(d_);
    *list = WaitWindow("^Pages$");
    if (window->empty() || list->empty()) return false;
    *listBox = Geometry(xdotool_, d_, *list);
    return true;
  }
  // An item of a menu (its title at `h` of the menu bar, `down` keys from its
  // top) until `find` finds the window it opens; that window, or empty.
  template <typename Find>
  std::string FromMenu(int h, int down, Find find) {
    std::string found;
    MenuItem(d_, h, 12, down, [&] {
      found = find();
      return !found.empty();
    });
    return found;
  }
  // A click at a point of the window until `find` finds the window it opens.
  template <typename Find>
  std::string ClickUntil(const std::string& window, int h, int v, Find find) {
    std::string found;
    while (found.empty() && TestMillisecondsLeft() > 0) {
      ClickIn(d_, window, h, v);
      found = find();
    }
    return found;
  }
  // What the program shows and does, for a test that gives up on it.
  std::string State() {
    std::vector<std::pair<std::string, pid_t>> others;
    if (wm_) others.emplace_back("openbox", wm_->pid());
    return ProgramState(d_, zint_ ? zint_->pid() : -1, Errors(), "state.png", others);
  }
  std::unique_ptr<Xvfb> server_;
  std::unique_ptr<Child> wm_;
  std::unique_ptr<Child> zint_;
  std::string d_;
};

// The two sessions: the bare server and openbox (XvfbSessionName names the tests).
inline auto Sessions() { return ::testing::Values(XvfbSession{"bare", false}, XvfbSession{"openbox", true}); }
