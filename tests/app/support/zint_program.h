// Test helpers of the end-to-end tests of the program under Xvfb: a home and a results folder of the test's own in the build tree, the program's environment, the windows found by name and their places, keys (only to a window that has the keyboard), clicks, menu items, presses again while nothing comes, file choosers, screenshots and the files they make, and what the program shows when a test gives up on it.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "tests/gtk/support/xvfb_server.h"
#include "tests/support/screenshot_diff.h"

// The ids of the windows whose name matches, one a line.
inline std::vector<std::string> Windows(const std::string& xdotool, const std::string& display,
                                        const std::string& name) {
  return ToolLines({xdotool, "search", "--name", name}, display);
}

// Waits for the files to exist, not empty, their sizes the same on two looks
// in a row (the program writes each under another name and renames it when
// whole); false when they are not there within `milliseconds` or the test's
// bound.
inline bool WaitForFiles(const std::vector<std::filesystem::path>& files, int milliseconds) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
  std::vector<std::uintmax_t> sizes(files.size(), 0);
  return WaitUntil(
      [&] {
        bool all = true, steady = true;
        for (size_t i = 0; i < files.size(); ++i) {
          std::error_code error;
          const std::uintmax_t size = std::filesystem::file_size(files[i], error);
          if (error || size == 0) all = false;
          steady = steady && size == sizes[i];
          sizes[i] = error ? 0 : size;
        }
        return (all && steady) || std::chrono::steady_clock::now() >= end;
      },
      100) &&
         std::chrono::steady_clock::now() < end;
}

// The page window's title: "ZInT - " and the document's name, then the page's.
inline constexpr const char* kPageWindowTitle = "^ZInT - ";

// An end-to-end scenario's session: the bare server, or under a window
// manager; its name ends the test's.
struct XvfbSession {
  const char* name;
  bool windowManager;
};
inline std::string XvfbSessionName(const ::testing::TestParamInfo<XvfbSession>& info) { return info.param.name; }

// A home and a staged application folder inside the build tree.
class ZintProgram : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = std::filesystem::path(ZINT_BUILD_DIR) / "app_e2e" /
            ::testing::UnitTest::GetInstance()->current_test_info()->name();
    std::filesystem::remove_all(root_);
    std::filesystem::create_directories(root_ / "home/config");
    std::filesystem::create_directories(root_ / "home/Documents");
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
        {"NO_AT_BRIDGE", "1"}, {"DISPLAY", display}, {"DBUS_SESSION_BUS_ADDRESS", "disabled:"},
        {"GIO_USE_VFS", "local"}};
    for (const auto& [nom, valeur] : valeurs) {
      const char* avant = std::getenv(nom);
      saved_.emplace_back(nom, avant ? std::optional<std::string>(avant) : std::nullopt);
      setenv(nom, valeur.c_str(), 1);
    }
  }
  // openbox on the test's server, once it has started (null when it is
  // missing or never starts).
  std::unique_ptr<Child> WindowManagerStarted() {
    const std::string openbox = FindProgram("openbox");
    if (openbox.empty()) return nullptr;
    const std::filesystem::path started = root_ / "openbox-started";
    auto wm = std::make_unique<Child>(std::vector<std::string>{openbox, "--startup", "touch " + started.string()},
                                      std::vector<std::string>{}, false);
    if (!WaitUntil([&] { return std::filesystem::exists(started); })) return nullptr;
    return wm;
  }
  // The page window once the program stands (empty when it never came
  // within the test's bound). The start moves it beside the page list, then
  // sizes it across the rest of the screen, once it has read the pages
  // given: seconds after the window shows on a loaded machine, so the wait
  // goes on until it stands there at its full size.
  std::vector<std::string> PageWindows(const std::string& display) {
    std::vector<std::string> pages;
    WaitUntil([&] { return (pages = Windows(xdotool_, display, kPageWindowTitle)).size() == 1; }, 100);
    if (pages.size() == 1) WaitUntil([&] { return Arranged(Geometry(xdotool_, display, pages[0])); }, 100);
    return pages;
  }
  // The page window's place once arranged on the 800 x 600 screen.
  static bool Arranged(const WindowBox& b) { return b.x <= 125 && b.w > 600; }
  // The one page window's id (empty when it never came or is not alone).
  std::string PageWindow(const std::string& display) {
    const auto pages = PageWindows(display);
    return pages.size() == 1 ? pages[0] : std::string();
  }
  // Keys to the window once it has the keyboard; false, with nothing sent,
  // when it does not take it (gone, or not on the screen). A key sent before
  // the window has the keyboard is lost, and one sent anyway goes to
  // whichever window has it: a Return meant for a save panel that had just
  // closed went to the page window, and answered the save question that a
  // Ctrl+Q pressed after it brought (a key the toolkit takes as a menu's
  // shortcut overtakes the keys typed before it).
  bool Keys(const std::string& display, const std::string& window, const std::string& keys) {
    if (RunTool({xdotool_, "windowfocus", "--sync", window}, display) != 0) return false;
    return RunTool({xdotool_, "key", keys}, display) == 0;
  }
  // A key to the window until the files are written whole (false when they
  // are not by the test's bound): a key sent while the program is still
  // starting is lost, and a loaded machine recognises slowly, so the key
  // goes again after `first` milliseconds, then every `later` ones.
  bool KeyUntilWritten(const std::string& display, const std::string& window, const std::string& key,
                       const std::vector<std::filesystem::path>& files, int first, int later) {
    for (int attempt = 0; TestMillisecondsLeft() > 0; ++attempt) {
      Keys(display, window, key);
      if (WaitForFiles(files, attempt == 0 ? first : later)) return true;
    }
    return false;
  }
  // Ctrl+Q until the program ends: its exit status, -1 when it ran on past
  // the test's bound. The key goes again while it runs on (one sent before
  // the window had the focus is lost).
  int Quit(Child& zint, const std::string& display, const std::string& window) {
    int status = -1;
    while (status == -1 && TestMillisecondsLeft() > 0) {
      Keys(display, window, "ctrl+q");
      status = zint.Wait(8000);
    }
    return status;
  }
  // A click at a point of the window (its frame's title bar included).
  void ClickIn(const std::string& display, const std::string& window, int h, int v) {
    MovePointerInto(xdotool_, display, window, h, v);
    RunTool({xdotool_, "click", "1"}, display);
  }
  // A click at a point of the screen. (A step aside first: told the point
  // where the pointer already stands, xdotool's wait waits 15 seconds for a
  // move that never comes.)
  void ClickAt(const std::string& display, int h, int v) {
    RunTool({xdotool_, "mousemove", std::to_string(h + 1), std::to_string(v + 1)}, display);
    RunTool({xdotool_, "mousemove", "--sync", std::to_string(h), std::to_string(v), "click", "1"}, display);
  }
  // A click as a person makes it, the button held 150 ms, at a point of the
  // window.
  void PressIn(const std::string& display, const std::string& window, int h, int v) {
    MovePointerInto(xdotool_, display, window, h, v);
    RunTool({xdotool_, "mousedown", "1"}, display);
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    RunTool({xdotool_, "mouseup", "1"}, display);
  }
  // Ctrl and a key pressed as a person presses them, to the window: Ctrl
  // down, the key held about 120 ms, both let go.
  // (Nothing, when the window does not take the keyboard.)
  void PressCtrlKey(const std::string& display, const std::string& window, const std::string& key) {
    if (RunTool({xdotool_, "windowfocus", "--sync", window}, display) != 0) return;
    RunTool({xdotool_, "keydown", "ctrl"}, display);
    RunTool({xdotool_, "keydown", key}, display);
    std::this_thread::sleep_for(std::chrono::milliseconds(120));
    RunTool({xdotool_, "keyup", key}, display);
    RunTool({xdotool_, "keyup", "ctrl"}, display);
  }
  // A visible window of the program whose size lies in the ranges (the first
  // found), or empty when there is none now.
  std::string ProgramWindowSized(const std::string& display, int wMin, int wMax, int hMin, int hMax) {
    Child search({xdotool_, "search", "--onlyvisible", "--class", "^ZInT$"}, {"DISPLAY=" + display}, true);
    std::vector<std::string> ids;
    for (std::string line = search.ReadLine(3000); !line.empty(); line = search.ReadLine(500)) ids.push_back(line);
    search.Wait(3000);
    for (const std::string& id : ids) {
      const WindowBox b = Geometry(xdotool_, display, id);
      if (b.w >= wMin && b.w <= wMax && b.h >= hMin && b.h <= hMax) return id;
    }
    return {};
  }
  // A palettes file without the tool palette, so that nothing stands over
  // the page.
  void WithoutToolPalette() {
    std::filesystem::create_directories(root_ / "home/config/Velmar Preferences");
    std::ofstream(root_ / "home/config/Velmar Preferences/ZInTPalettes.cfg") << "DebutPage\nFinPage\n";
  }
  // The ids of the windows on the screen.
  std::vector<std::string> VisibleWindows(const std::string& display) {
    return ToolLines({xdotool_, "search", "--onlyvisible", "--name", ".*"}, display);
  }
  // An item of a menu of the menu bar: a click on its title at (h, v) of
  // the screen, then, once the menu's window shows, `down` times the down
  // key and Return; then a wait for `done` to the test's bound (false when
  // it never holds). The item is chosen once: what it starts (a program, a
  // window) may show long after on a loaded machine, and choosing it again
  // starts it again (a second Scan Pages ends the scanner program the first
  // one started). The title is clicked again only while the menu has not
  // opened (a click the program was too busy to see), or while it stays
  // open, the keys not taken.
  template <typename Done>
  bool MenuItem(const std::string& display, int h, int v, int down, Done done) {
    for (int attempt = 0; TestMillisecondsLeft() > 0; ++attempt) {
      // (Escape closes the menu a try before may have left open, or that
      // opened after it gave up; never sent at the first, where it would go
      // to whatever window has the keyboard.)
      if (attempt > 0) RunTool({xdotool_, "key", "Escape"}, display);
      const std::vector<std::string> before = VisibleWindows(display);
      ClickAt(display, h, v);
      // The menu: a window shown since the click, under the menu bar and
      // below its title (no window that another step brought meanwhile).
      const auto shown = [&] {
        std::vector<std::string> now = VisibleWindows(display), added;
        for (std::string& id : now) {
          if (std::find(before.begin(), before.end(), id) != before.end()) continue;
          const WindowBox b = Geometry(xdotool_, display, id);
          if (b.y >= v && b.y <= v + 30 && b.x <= h && h < b.x + b.w) added.push_back(std::move(id));
        }
        return added;
      };
      std::vector<std::string> menu;
      const auto opening = std::chrono::steady_clock::now() + std::chrono::seconds(attempt == 0 ? 3 : 10);
      WaitUntil([&] { return !(menu = shown()).empty() || std::chrono::steady_clock::now() >= opening; });
      if (menu.empty()) {
        std::fprintf(stderr, "the menu at %d did not open after a click on its title: clicked again\n", h);
        continue;
      }
      std::vector<std::string> keys{xdotool_, "key", "--delay", "100"};
      for (int k = 0; k < down; ++k) keys.emplace_back("Down");
      keys.emplace_back("Return");
      RunTool(keys, display);
      // Chosen once the menu has gone: Return on no item leaves it open.
      // (It holds the keyboard while it shows: the keys are not lost, only
      // slow to be read on a loaded machine.)
      const auto closed = [&] {
        const std::vector<std::string> now = VisibleWindows(display);
        return std::none_of(menu.begin(), menu.end(),
                            [&](const std::string& id) { return std::find(now.begin(), now.end(), id) != now.end(); });
      };
      const auto taking = std::chrono::steady_clock::now() + std::chrono::seconds(30);
      WaitUntil([&] { return closed() || std::chrono::steady_clock::now() >= taking; }, 100);
      if (!closed()) {
        std::fprintf(stderr, "the menu at %d stayed open after its keys: closed and opened again\n", h);
        continue;
      }
      return WaitUntil(done, 100);
    }
    return false;
  }
  // The window's picture into `file` (PNG).
  bool Shot(const std::string& display, const std::string& window, const std::string& file) {
    return RunTool({import_, "-window", window, "png32:" + file}, display) == 0;
  }
  // Screenshots of the window until `done(file)` holds for one; false when
  // none did by the test's bound. (The tries go on while the bound allows,
  // for a loaded machine draws slowly; the count is no longer a limit.)
  template <typename Done>
  bool ShotUntil(const std::string& display, const std::string& window, const std::string& file, int /*attempts*/,
                 Done done) {
    return WaitUntil([&] { return Shot(display, window, file) && done(file); }, 200);
  }
  // A screenshot of the window once two shots in a row are the same: a
  // loaded machine may still be drawing after a key. A window that has not
  // held still for a minute is taken as it last was, for the comparison
  // with a reference goes on trying while the test's bound allows; false
  // only when the last screenshot could not be taken.
  bool SteadyShot(const std::string& display, const std::string& window, const std::string& file) {
    const std::string previous = file + ".previous.png";
    const auto end = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    bool taken = Shot(display, window, previous), inPrevious = taken;
    WaitUntil([&] {
      const bool late = std::chrono::steady_clock::now() >= end;
      if (!taken) {
        taken = inPrevious = Shot(display, window, previous);
        return late;
      }
      inPrevious = false;
      if (!(taken = Shot(display, window, file))) return late;
      if (DifferingPixels(file, previous) == 0) return true;
      std::filesystem::copy_file(file, previous, std::filesystem::copy_options::overwrite_existing);
      return late;
    }, 200);
    if (taken && inPrevious)
      std::filesystem::copy_file(previous, file, std::filesystem::copy_options::overwrite_existing);
    return taken;
  }
  // Screenshots of the window until one matches the reference (a loaded
  // machine may still be drawing), or the test's bound has passed; the
  // differing pixels of the last one (-1 when no screenshot could be taken).
  // ZINT_UPDATE_REFS=1 makes the screenshot the reference, compared with
  // nothing (kReferenceWritten). (The count of
  // attempts is no longer a limit: the tries go on while the bound allows.)
  int MatchesAfterAWhile(const std::string& display, const std::string& window, const std::string& shot,
                         const std::string& reference, int /*attempts*/) {
    int differing = -1;
    WaitUntil(
        [&] {
          if (!Shot(display, window, shot)) {
            differing = -1;
            return true;
          }
          differing = DifferingFromReference(shot, reference);
          return differing == 0 || differing == kReferenceWritten;
        },
        200);
    return differing;
  }
  // The id of the one window whose name matches, once it is there; empty
  // when it did not come by the test's bound.
  std::string WaitTitle(const std::string& display, const std::string& name) {
    return TitleWithin(display, name, TestMillisecondsLeft());
  }
  // The id of the one window whose name matches if it comes within
  // `milliseconds` (or the test's bound); empty otherwise. Used only to
  // decide when to send a key again, never the test's outcome.
  std::string TitleWithin(const std::string& display, const std::string& name, int milliseconds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    std::vector<std::string> ids;
    WaitUntil([&] {
      return (ids = Windows(xdotool_, display, name)).size() == 1 || std::chrono::steady_clock::now() >= end;
    }, 100);
    return ids.size() == 1 ? ids[0] : std::string();
  }
  // Whether the window is gone within `milliseconds` (or the test's bound).
  bool GoneWithin(const std::string& display, const std::string& window, const std::string& name, int milliseconds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    const auto gone = [&] {
      const std::vector<std::string> ids = Windows(xdotool_, display, name);
      return std::find(ids.begin(), ids.end(), window) == ids.end();
    };
    WaitUntil([&] { return gone() || std::chrono::steady_clock::now() >= end; }, 100);
    return gone();
  }
  // Keys to a file chooser (`name` its title) until it closes: keys sent
  // before it listens are lost, so they go again while it stays open. They
  // go only once it is on the screen, active and has the focus, never
  // elsewhere.
  void KeysUntilClosed(const std::string& display, const std::string& chooser, const std::string& name,
                       const std::vector<std::vector<std::string>>& keys) {
    for (int attempt = 0; TestMillisecondsLeft() > 0; ++attempt) {
      if (GoneWithin(display, chooser, name, 0)) return;
      const auto shown = [&] {
        const auto ids = ToolLines({xdotool_, "search", "--onlyvisible", "--name", name}, display);
        return std::find(ids.begin(), ids.end(), chooser) != ids.end();
      };
      WaitUntil([&] { return shown() || GoneWithin(display, chooser, name, 0); }, 100);
      if (!shown()) continue;
      // Made the active window through the window manager where there is
      // one (the focus alone, under openbox, may go back to the window it
      // takes for active, and the keys with it); bare, this asks nothing.
      RunTool({xdotool_, "windowactivate", chooser}, display);
      if (RunTool({xdotool_, "windowfocus", "--sync", chooser}, display) != 0) continue;
      for (const auto& k : keys) {
        std::vector<std::string> command{xdotool_};
        command.insert(command.end(), k.begin(), k.end());
        RunTool(command, display);
      }
      // (The first chooser of a run takes its first keys only after a
      // while: they go again soon, then less often.)
      if (GoneWithin(display, chooser, name, attempt == 0 ? 2000 : attempt == 1 ? 5000 : 10000)) return;
    }
  }
  // Types a path into a file chooser: its location field, the text, Return.
  void TypeInChooser(const std::string& display, const std::string& chooser, const std::string& name,
                     const std::string& text) {
    KeysUntilClosed(display, chooser, name,
                    {{"key", "ctrl+l"}, {"type", "--delay", "5", text}, {"key", "Return"}});
  }
  // A key to the page window until a window of that name shows (a key sent
  // while the program is busy or before the window has the focus is lost):
  // the key goes again every few seconds until the test's bound.
  std::string KeyUntilTitle(const std::string& display, const std::string& window, const std::string& key,
                            const std::string& name) {
    for (int attempt = 0; TestMillisecondsLeft() > 0; ++attempt) {
      Keys(display, window, key);
      const std::string id = TitleWithin(display, name, attempt == 0 ? 8000 : 20000);
      if (!id.empty()) return id;
    }
    return {};
  }
  // Does `act` (a key, a click) until `done` holds, and again while it does
  // not, as a person does: a press that came before the window had the
  // keyboard, or while the window manager was giving it to another window,
  // is lost. Again after `first` milliseconds, then every `later` ones, to
  // the test's bound; false when it never holds. (The first presses again,
  // then the 4th, the 8th, ..., are said on standard error with the window
  // that had the keyboard: few enough lines that a failure's own message,
  // after them, is still read in a shortened log.)
  template <typename Act, typename Done>
  bool Until(const std::string& display, Act act, Done done, int first = 5000, int later = 10000) {
    for (int attempt = 0; TestMillisecondsLeft() > 0; ++attempt) {
      if (attempt > 0 && (attempt & (attempt - 1)) == 0)
        std::fprintf(stderr, "nothing came after press %d: pressed again (the keyboard in %s)\n", attempt,
                     KeyboardWindow(display).c_str());
      act();
      const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(attempt == 0 ? first : later);
      bool held = false;
      WaitUntil([&] { return (held = done()) || std::chrono::steady_clock::now() >= end; }, 200);
      if (held) return true;
    }
    return false;
  }
  // The same until `find` finds the window the press brings: that window, or
  // empty.
  template <typename Act, typename Find>
  std::string UntilWindow(const std::string& display, Act act, Find find, int first = 5000, int later = 10000) {
    std::string found;
    Until(display, act, [&] { return !(found = find()).empty(); }, first, later);
    return found;
  }
  // The window that has the keyboard: its id and name; "the pointer's
  // window" when none has been given it (the server's first state), "none",
  // or "no answer" when the display could not be asked.
  std::string KeyboardWindow(const std::string& display) {
    const std::vector<std::string> id = ToolLines({xdotool_, "getwindowfocus", "-f"}, display);
    if (id.empty()) return "no answer";
    if (id[0] == "0") return "none";
    if (id[0] == "1") return "the pointer's window";
    const std::vector<std::string> name = ToolLines({xdotool_, "getwindowname", id[0]}, display);
    return id[0] + " [" + (name.empty() ? std::string() : name[0]) + "]";
  }
  // What a program that does not answer shows, for a failure's message: the
  // screen (`shot`, a file beside the test's), the windows on it by name, the
  // window that has the keyboard, the state of each thread of the program
  // and of the other processes named (the window manager, a program it
  // started), and the end of what it wrote on its standard error (`errors`).
  // Past the test's bound too: the tools get a bound of their own.
  std::string ProgramState(const std::string& display, pid_t program, const std::filesystem::path& errors,
                           const std::string& shot, const std::vector<std::pair<std::string, pid_t>>& others = {}) {
    const std::string tools = "DISPLAY=" + display + " timeout 20 ";
    const std::string file = (root_ / shot).string();
    std::string state = "\nthe screen: ";
    state += std::system((tools + import_ + " -window root '" + file + "'").c_str()) == 0 ? file : "not taken";
    // A tool's lines, each in brackets; empty ones left out.
    const auto lines = [&](const std::string& command) {
      std::string text;
      if (FILE* out = popen((tools + command + " 2>&1").c_str(), "r")) {
        char line[512];
        while (std::fgets(line, sizeof line, out)) {
          line[std::strcspn(line, "\n")] = 0;
          if (line[0]) text += std::string(" [") + line + "]";
        }
        pclose(out);
      }
      return text;
    };
    // The windows on the screen that have a name, then the program's that
    // have none (an alert, a menu) by their sizes.
    state += "\nthe windows on the screen:" + lines(xdotool_ + " search --onlyvisible --name '.*' getwindowname %@");
    state += "\nthe program's windows without a name:" +
             lines("sh -c 'for w in $(" + xdotool_ + " search --onlyvisible --class \"^ZInT$\"); do [ -z \"$(" +
                   xdotool_ + " getwindowname $w)\" ] && " + xdotool_ +
                   " getwindowgeometry $w | sed -n \"s/.*Geometry: //p\"; done'");
    state += "\nthe keyboard in:" + lines(xdotool_ + " getwindowfocus getwindowname");
    state += ThreadStates("the program", program);
    for (const auto& [who, pid] : others) state += ThreadStates(who, pid);
    std::ifstream in(errors);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    state += "\nits standard error ends with:\n" + text.substr(text.size() > 4000 ? text.size() - 4000 : 0);
    return state;
  }
  // Each thread of a process, with what it waits in.
  static std::string ThreadStates(const std::string& who, pid_t pid) {
    std::string state;
    std::error_code error;
    const std::filesystem::path tasks = std::filesystem::path("/proc") / std::to_string(pid) / "task";
    for (const auto& task : std::filesystem::directory_iterator(tasks, error)) {
      std::ifstream stat(task.path() / "stat"), wchan(task.path() / "wchan");
      std::string line, waits;
      std::getline(stat, line);
      std::getline(wchan, waits);
      const size_t name = line.find(')');
      state += "\n" + who + " thread " + task.path().filename().string() + ": " +
               (name == std::string::npos ? line : line.substr(0, name + 3)) + " in " + waits;
    }
    if (state.empty()) state = "\n" + who + ": no process " + std::to_string(pid);
    return state;
  }
  std::filesystem::path Results() const { return root_ / "home/Documents/Velmar Documents/ZInT/Results"; }

  std::filesystem::path root_;
  std::string xdotool_, import_;
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};
