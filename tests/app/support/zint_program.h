// Test helpers of the end-to-end tests of the program under Xvfb: a home and a results folder of the test's own in the build tree, the program's environment, the windows found by name and their places, keys, clicks, menu items, screenshots and the files they make.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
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
  Child search({xdotool, "search", "--name", name}, {"DISPLAY=" + display}, true);
  std::vector<std::string> ids;
  for (std::string line = search.ReadLine(3000); !line.empty(); line = search.ReadLine(500)) ids.push_back(line);
  search.Wait(3000);
  return ids;
}

// Waits for the files to exist and to keep their sizes for a moment (written whole).
inline bool WaitForFiles(const std::vector<std::filesystem::path>& files, int milliseconds) {
  std::vector<std::uintmax_t> sizes(files.size(), 0);
  int steady = 0;
  for (int waited = 0; waited < milliseconds; waited += 250) {
    bool all = true;
    for (size_t i = 0; i < files.size(); ++i) {
      std::error_code error;
      const std::uintmax_t size = std::filesystem::file_size(files[i], error);
      if (error || size == 0) {
        all = false;
        continue;
      }
      if (size != sizes[i]) steady = 0;
      sizes[i] = size;
    }
    if (all && ++steady >= 4) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(250));
  }
  return false;
}

// The page window's title: "ZInT - " and the document's name, then the page's.
inline constexpr const char* kPageWindowTitle = "^ZInT - ";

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
  // The page window once the program stands (empty when it never came),
  // waiting at most `milliseconds` by the clock. The start moves it beside
  // the page list, then sizes it across the rest of the screen, once it has
  // read the pages given: seconds after the window shows on a loaded
  // machine, so the wait goes on until it stands there at its full size.
  std::vector<std::string> PageWindows(const std::string& display, int milliseconds = 60000) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    std::vector<std::string> pages = Windows(xdotool_, display, kPageWindowTitle);
    while (pages.size() != 1 && std::chrono::steady_clock::now() < end) {
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      pages = Windows(xdotool_, display, kPageWindowTitle);
    }
    if (pages.size() == 1)
      for (int waited = 0; waited < 10000 && !Arranged(Geometry(xdotool_, display, pages[0])); waited += 200)
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    return pages;
  }
  // The page window's place once arranged on the 800 x 600 screen.
  static bool Arranged(const WindowBox& b) { return b.x <= 125 && b.w > 600; }
  // The one page window's id (empty when it never came or is not alone).
  std::string PageWindow(const std::string& display) {
    const auto pages = PageWindows(display);
    return pages.size() == 1 ? pages[0] : std::string();
  }
  // Keys to the window; a key sent before the window has the focus is lost.
  void Keys(const std::string& display, const std::string& window, const std::string& keys) {
    RunTool({xdotool_, "windowfocus", "--sync", window}, display);
    RunTool({xdotool_, "key", keys}, display);
  }
  // A key to the window until the files are written whole: a key sent while
  // the program is still starting is lost, and a loaded machine recognises
  // slowly, so the first wait is short and the later ones long.
  bool KeyUntilWritten(const std::string& display, const std::string& window, const std::string& key,
                       const std::vector<std::filesystem::path>& files, int first, int later) {
    for (int attempt = 0; attempt < 3; ++attempt) {
      Keys(display, window, key);
      if (WaitForFiles(files, attempt == 0 ? first : later)) return true;
    }
    return false;
  }
  // Ctrl+Q until the program ends: its exit status, -1 when it ran on.
  int Quit(Child& zint, const std::string& display, const std::string& window) {
    int status = -1;
    for (int attempt = 0; attempt < 4 && status == -1; ++attempt) {
      Keys(display, window, "ctrl+q");
      status = zint.Wait(8000);
    }
    return status;
  }
  // A click at a point of the window (its frame's title bar included).
  void ClickIn(const std::string& display, const std::string& window, int h, int v) {
    RunTool({xdotool_, "mousemove", "--sync", "--window", window, std::to_string(h), std::to_string(v)}, display);
    RunTool({xdotool_, "click", "1"}, display);
  }
  // An item of a menu of the menu bar: a click on its title at (h, v) of
  // the screen, then `down` times the down key and return. A menu opened
  // before the program listens is closed and opened again until `done`.
  template <typename Done>
  bool MenuItem(const std::string& display, int h, int v, int down, Done done) {
    for (int attempt = 0; attempt < 4; ++attempt) {
      RunTool({xdotool_, "key", "Escape"}, display);
      RunTool({xdotool_, "mousemove", "--sync", std::to_string(h), std::to_string(v), "click", "1"}, display);
      std::this_thread::sleep_for(std::chrono::milliseconds(700));
      std::vector<std::string> keys{xdotool_, "key", "--delay", "150"};
      for (int k = 0; k < down; ++k) keys.emplace_back("Down");
      keys.emplace_back("Return");
      RunTool(keys, display);
      for (int waited = 0; waited < 5000; waited += 200) {
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
      }
    }
    return false;
  }
  // The window's picture into `file` (PNG).
  bool Shot(const std::string& display, const std::string& window, const std::string& file) {
    return RunTool({import_, "-window", window, "png32:" + file}, display) == 0;
  }
  // Screenshots of the window, one every half second, until `done(file)`
  // holds for one; false when none did in `attempts`.
  template <typename Done>
  bool ShotUntil(const std::string& display, const std::string& window, const std::string& file, int attempts,
                 Done done) {
    for (int attempt = 0; attempt < attempts; ++attempt) {
      std::this_thread::sleep_for(std::chrono::milliseconds(500));
      if (Shot(display, window, file) && done(file)) return true;
    }
    return false;
  }
  // A screenshot of the window once it stays the same for half a second:
  // a loaded machine may still be drawing after a key.
  bool SteadyShot(const std::string& display, const std::string& window, const std::string& file) {
    const std::string previous = file + ".previous.png";
    if (!Shot(display, window, previous)) return false;
    return ShotUntil(display, window, file, 20, [&](const std::string& now) {
      if (DifferingPixels(now, previous) == 0) return true;
      std::filesystem::copy_file(now, previous, std::filesystem::copy_options::overwrite_existing);
      return false;
    });
  }
  // Screenshots of the window until one matches the reference (a loaded
  // machine may still be drawing); the differing pixels of the last one.
  // ZINT_UPDATE_REFS=1 makes each screenshot the reference.
  int MatchesAfterAWhile(const std::string& display, const std::string& window, const std::string& shot,
                         const std::string& reference, int attempts) {
    int differing = -1;
    for (int attempt = 0; attempt < attempts && differing != 0; ++attempt) {
      std::this_thread::sleep_for(std::chrono::milliseconds(500));
      if (!Shot(display, window, shot)) return -1;
      if (std::getenv("ZINT_UPDATE_REFS"))
        std::filesystem::copy_file(shot, reference, std::filesystem::copy_options::overwrite_existing);
      differing = DifferingPixels(shot, reference);
    }
    return differing;
  }
  std::filesystem::path Results() const { return root_ / "home/Documents/Velmar Documents/ZInT/Results"; }

  std::filesystem::path root_;
  std::string xdotool_, import_;
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};
