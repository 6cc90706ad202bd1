// End to end under Xvfb: the standard open panel shows the image filter and answers a file chosen with xdotool; Escape cancels; the save panel puts the format's extension on the typed name.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>

#include "tests/gtk/support/xvfb_server.h"
#include "tests/support/file_text.h"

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

  std::vector<std::string> Env() const {
    return {"DISPLAY=" + server_.display(), "GDK_BACKEND=x11", "NO_AT_BRIDGE=1", "GTK_A11Y=none",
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
  // not by the test's bound): on a loaded machine keys sent before the panel
  // has its focus are lost, so they go again when no answer has come for a
  // few seconds.
  std::string PressUntilAnswered(Child& probe, const std::string& window, const std::function<void()>& keys) {
    while (TestMillisecondsLeft() > 0) {
      Tool({"windowfocus", "--sync", window});
      keys();
      const std::string answer = Answer(probe, 4000);
      if (!answer.empty()) return answer;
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

}  // namespace
