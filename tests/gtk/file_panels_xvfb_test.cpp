// End to end under Xvfb: the standard open panel shows the image filter and answers a file chosen with xdotool; Escape cancels; the save panel puts the format's extension on the typed name; no way out of either panel makes GTK complain.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>

#include "tests/gtk/support/xvfb_server.h"
#include "tests/support/file_text.h"
// After the rest: its macros (None, Status) are names of theirs.
#include <X11/Xlib.h>

namespace fs = std::filesystem;

namespace {

constexpr const char* kImageFilter = "BMP|*.bmp|TIFF|*.tiff|TIFF|*.tif|PNG|*.png|PDF|*.pdf|JPEG|*.jpg|JPEG|*.jpeg|All|*.*";

class FilePanels : public ::testing::Test {
 protected:
  void SetUp() override {
    xdotool_ = FindProgram("xdotool");
    if (xdotool_.empty()) GTEST_SKIP() << "xdotool is missing";
    if (!server_.ok()) GTEST_SKIP() << "Xvfb is missing or cannot start";
    // A folder of each test's own: ctest runs the tests side by side.
    const char* test = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    folder_ = fs::path(ZINT_BUILD_DIR) / "panel-test" / test;
    fs::remove_all(folder_);
    fs::create_directories(folder_ / "pages");
    fs::copy_file(fs::path(ZINT_TEST_DATA) / "images/score-page.png", folder_ / "pages/score-page.png");
  }
  void TearDown() override {
    std::error_code ignored;
    fs::remove_all(folder_, ignored);
  }

  // The probe's environment: a GTK critical ends it (its status tells).
  std::vector<std::string> Env() const {
    return {"DISPLAY=" + server_.display(), "GDK_BACKEND=x11", "NO_AT_BRIDGE=1", "GTK_A11Y=none", "G_DEBUG=fatal-criticals",
            "XDG_DATA_HOME=" + (folder_ / "data").string(), "GSETTINGS_BACKEND=memory",
            // The font caches GTK's panels fill live until exit: not our leaks.
            std::string("LSAN_OPTIONS=suppressions=") + ZINT_SOURCE_DIR + "/tests/gtk/support/system_libraries.supp"};
  }
  // The id of the window titled `title` once the probe shows it (empty when
  // it does not by the test's bound, or when the probe ends first).
  std::string WaitForWindow(Child& probe, const std::string& title) {
    std::vector<std::string> ids;
    WaitUntil([&] {
      ids = ToolLines({xdotool_, "search", "--onlyvisible", "--name", "^" + title + "$"}, server_.display());
      return !ids.empty() || !probe.Running();
    }, 100);
    if (ids.empty() && !probe.Running())
      ADD_FAILURE() << "the probe ended with status " << probe.Wait() << "; its standard error:\n"
                    << ReadFileText(Errors());
    return ids.empty() ? std::string() : ids[0];
  }
  // The file that takes the probe's standard error.
  std::string Errors() const { return (folder_ / "probe-errors.txt").string(); }
  int Tool(const std::vector<std::string>& args) {
    std::vector<std::string> all{xdotool_};
    all.insert(all.end(), args.begin(), args.end());
    return RunTool(all, server_.display());
  }
  // The probe's answer: its "REPLY" or "CANCEL" line, when one comes within
  // `milliseconds` (and the test's bound).
  static std::string Answer(Child& probe, int milliseconds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    while (std::chrono::steady_clock::now() < end) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
      const std::string line = probe.ReadLine(static_cast<int>(left.count()));
      if (line.empty()) break;
      if (line.rfind("REPLY ", 0) == 0 || line == "CANCEL") return line;
    }
    return {};
  }
  // Plays `keys` in the panel until the probe answers (empty when it does
  // not by the test's bound, or ends without answering): on a loaded machine
  // keys sent before the panel has its focus are lost, so they go again when
  // no answer has come for a few seconds.
  std::string PressUntilAnswered(Child& probe, const std::string& window, const std::function<void()>& keys) {
    while (TestMillisecondsLeft() > 0) {
      const bool running = probe.Running();
      if (running) {
        Tool({"windowfocus", "--sync", window});
        keys();
      }
      // An ended probe may still have its answer to read.
      const std::string answer = Answer(probe, running ? 4000 : 200);
      if (!answer.empty() || !running) return answer;
    }
    return {};
  }
  std::string PressUntilAnswered(Child& probe, const std::string& window, const char* key) {
    return PressUntilAnswered(probe, window, [&] { Tool({"key", key}); });
  }

  std::string xdotool_;
  Xvfb server_;
  fs::path folder_;
};

TEST_F(FilePanels, TheOpenPanelAnswersTheChosenImage) {
  Child probe({ZINT_PANEL_PROBE, "open", (folder_ / "pages").string(), kImageFilter}, Env(), true, Errors());
  ASSERT_TRUE(probe.started());
  const std::string window = WaitForWindow(probe, "Open");
  ASSERT_FALSE(window.empty()) << "the open panel did not come up";
  // The location entry (Ctrl+L), its text replaced by the path, and Return.
  const std::string path = (folder_ / "pages/score-page.png").string();
  const std::string answer = PressUntilAnswered(probe, window, [&] {
    Tool({"key", "ctrl+l"});
    Tool({"key", "ctrl+a"});
    Tool({"type", "--delay", "5", path});
    Tool({"key", "Return"});
  });
  EXPECT_EQ(answer, "REPLY 1 0 score-page.png " + (folder_ / "pages").string());
  EXPECT_EQ(probe.Wait(), 0);
}

TEST_F(FilePanels, EscapeCancelsTheOpenPanel) {
  Child probe({ZINT_PANEL_PROBE, "open", (folder_ / "pages").string(), kImageFilter}, Env(), true, Errors());
  ASSERT_TRUE(probe.started());
  const std::string window = WaitForWindow(probe, "Open");
  ASSERT_FALSE(window.empty()) << "the open panel did not come up";
  EXPECT_EQ(PressUntilAnswered(probe, window, "Escape"), "CANCEL");
  EXPECT_EQ(probe.Wait(), 0);
}

TEST_F(FilePanels, TheSavePanelPutsTheFormatsExtensionOnTheName) {
  Child probe({ZINT_PANEL_PROBE, "save", folder_.string(), "Music (*.xml)|*.xml", "score.old.msf"},
              Env(), true, Errors());
  ASSERT_TRUE(probe.started());
  const std::string window = WaitForWindow(probe, "Save as");
  ASSERT_FALSE(window.empty()) << "the save panel did not come up";
  // The one format is chosen: its extension replaces the last one only.
  EXPECT_EQ(PressUntilAnswered(probe, window, "Return"), "REPLY 1 1 score.old.xml " + folder_.string());
  EXPECT_EQ(probe.Wait(), 0);
}

// The close request a window manager sends (a title bar's close button),
// to a window of the server.
void CloseRequest(const std::string& display, const std::string& window) {
  Display* x = XOpenDisplay(display.c_str());
  if (!x) return;
  XEvent e{};
  e.xclient.type = ClientMessage;
  e.xclient.window = std::stoul(window);
  e.xclient.message_type = XInternAtom(x, "WM_PROTOCOLS", False);
  e.xclient.format = 32;
  e.xclient.data.l[0] = static_cast<long>(XInternAtom(x, "WM_DELETE_WINDOW", False));
  e.xclient.data.l[1] = CurrentTime;
  XSendEvent(x, e.xclient.window, False, NoEventMask, &e);
  XCloseDisplay(x);
}

// Every way out of a panel but a file chosen (above), in a program that goes
// on after each panel as a program's loop does: Escape as a person presses
// it, eight times over in the save panel, Cancel and the desktop's close
// leave no GTK critical, which would end the probe.
TEST_F(FilePanels, EveryWayOutOfAPanelLeavesNoGtkCritical) {
  const auto escape = [this](const std::string&) {
    Tool({"keydown", "Escape"});
    std::this_thread::sleep_for(std::chrono::milliseconds(120));
    Tool({"keyup", "Escape"});
  };
  const auto cancel = [this](const std::string&) { Tool({"key", "alt+c"}); };
  const auto close = [this](const std::string& window) { CloseRequest(server_.display(), window); };
  const struct {
    const char* what;
    const char* mode;
    const char* title;
    int times;
    std::function<void(const std::string&)> out;
  } cases[] = {
      {"Escape in the save panel", "save", "Save as", 8, escape},
      {"Cancel in the save panel", "save", "Save as", 1, cancel},
      {"the save panel closed", "save", "Save as", 1, close},
      {"Cancel in the open panel", "open", "Open", 1, cancel},
      {"the open panel closed", "open", "Open", 1, close},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Child probe({ZINT_PANEL_PROBE, c.mode, (folder_ / "pages").string(), kImageFilter, "score.lfs", std::to_string(c.times)},
                Env(), true, Errors());
    ASSERT_TRUE(probe.started());
    for (int i = 0; i < c.times; ++i) {
      const std::string window = WaitForWindow(probe, c.title);
      ASSERT_FALSE(window.empty()) << "panel " << i + 1;
      EXPECT_EQ(PressUntilAnswered(probe, window, [&] { c.out(window); }), "CANCEL") << "panel " << i + 1;
    }
    EXPECT_EQ(probe.Wait(), 0) << ReadFileText(Errors());
    EXPECT_EQ(ReadFileText(Errors()).find("CRITICAL"), std::string::npos) << ReadFileText(Errors());
  }
}

// Leaving the open panel at once after typing into its location field a
// path in another folder than the panel's, while GTK may still be listing
// that folder and completing the name through the panel's type filter: as
// Open Image and File > Open do it, Return on the path typed whole or
// completed, Escape or Cancel right after typing. The panel answers as
// chosen, and nothing GTK runs as it closes reads what the panel has let go
// (a sanitizer report or a GTK critical ends the probe).
TEST_F(FilePanels, LeavingAtOnceAfterTypingAPathElsewhereAnswersAsChosen) {
  const fs::path other = folder_ / "other";
  fs::create_directories(other);
  fs::copy_file(folder_ / "pages/score-page.png", other / "score-page.png");
  std::ofstream(other / "song.lfs") << "DebutDocument\nFinDocument\n";
  // A folder of some size: its listing takes GTK a few turns.
  for (int i = 1; i <= 300; ++i) std::ofstream(other / ("page-" + std::to_string(i) + ".png"));
  const auto escape = [this] {
    // The first Escape leaves the location field, the second the panel.
    Tool({"key", "Escape"});
    Tool({"key", "Escape"});
  };
  const auto cancel = [this] { Tool({"key", "alt+c"}); };
  const auto ret = [this] { Tool({"key", "Return"}); };
  // The four ways out, each a panel of one probe that goes on after it as
  // the program does.
  const struct {
    const char* what;
    const char* typed;
    std::function<void()> leave;
    bool chosen;
  } ways[] = {
      {"Escape right after typing", "", escape, false},
      {"Cancel right after typing", "", cancel, false},
      {"Return on a completed path", "", ret, true},
      {"Return on a typed path", nullptr, ret, true},
  };
  const struct {
    const char* command;
    const char* filter;
    std::string file, start;
  } commands[] = {
      {"Open Image", kImageFilter, "score-page.png", "score-pa"},
      {"File > Open", "LFS file|*.lfs", "song.lfs", "so"},
  };
  for (const auto& command : commands) {
    Child probe({ZINT_PANEL_PROBE, "open", (folder_ / "pages").string(), command.filter, "-", "4"}, Env(), true,
                Errors());
    ASSERT_TRUE(probe.started());
    for (const auto& way : ways) {
      SCOPED_TRACE(std::string(command.command) + ", " + way.what);
      const std::string window = WaitForWindow(probe, "Open");
      ASSERT_FALSE(window.empty()) << "the open panel did not come up";
      const std::string typed = (other / (way.typed ? command.start : command.file)).string();
      const std::string answer = PressUntilAnswered(probe, window, [&] {
        Tool({"key", "ctrl+l"});
        Tool({"key", "ctrl+a"});
        Tool({"type", "--delay", "5", typed});
        way.leave();
      });
      EXPECT_EQ(answer, way.chosen ? "REPLY 1 0 " + command.file + " " + other.string() : "CANCEL");
    }
    EXPECT_EQ(probe.Wait(), 0) << ReadFileText(Errors());
    const std::string errors = ReadFileText(Errors());
    EXPECT_EQ(errors.find("CRITICAL"), std::string::npos) << errors;
    EXPECT_EQ(errors.find("Sanitizer"), std::string::npos) << errors;
  }
}

}  // namespace
