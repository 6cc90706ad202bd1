// End to end under Xvfb: the standard open panel shows the image filter and answers a file chosen with xdotool; Escape cancels; the save panel puts the format's extension on the typed name.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "tests/gtk/support/xvfb_server.h"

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
  // The id of the window titled `title` once it is there (15 s at most).
  std::string WaitForWindow(const std::string& title) {
    for (int i = 0; i < 75; ++i) {
      Child search({xdotool_, "search", "--onlyvisible", "--name", "^" + title + "$"}, {"DISPLAY=" + server_.display()},
                   true);
      const std::string id = search.ReadLine(3000);
      search.Wait(3000);
      if (!id.empty()) return id;
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    return {};
  }
  int Tool(const std::vector<std::string>& args) {
    std::vector<std::string> all{xdotool_};
    all.insert(all.end(), args.begin(), args.end());
    return RunTool(all, server_.display());
  }
  // The probe's answer: its "REPLY" or "CANCEL" line (within the time).
  static std::string Answer(Child& probe, int milliseconds = 30000) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    while (std::chrono::steady_clock::now() < end) {
      const std::string line = probe.ReadLine(milliseconds);
      if (line.empty()) break;
      if (line.rfind("REPLY ", 0) == 0 || line == "CANCEL") return line;
    }
    return {};
  }
  // Presses the key in the panel until the probe answers (30 s at most): on
  // a loaded machine a key sent before the panel has its focus is lost.
  std::string PressUntilAnswered(Child& probe, const std::string& window, const char* key) {
    for (int i = 0; i < 10; ++i) {
      Tool({"windowfocus", "--sync", window});
      Tool({"key", key});
      const std::string answer = Answer(probe, 3000);
      if (!answer.empty()) return answer;
    }
    return {};
  }

  std::string xdotool_;
  Xvfb server_;
  fs::path folder_;
};

TEST_F(FilePanels, TheOpenPanelAnswersTheChosenImage) {
  Child probe({ZINT_PANEL_PROBE, "open", (folder_ / "pages").string(), kImageFilter}, Env(), true);
  ASSERT_TRUE(probe.started());
  const std::string window = WaitForWindow("Open");
  ASSERT_FALSE(window.empty()) << "the open panel did not come up";
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  Tool({"windowfocus", "--sync", window});
  Tool({"key", "ctrl+l"});
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  const std::string path = (folder_ / "pages/score-page.png").string();
  Tool({"type", "--delay", "5", path});
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  Tool({"key", "Return"});
  EXPECT_EQ(Answer(probe), "REPLY 1 0 score-page.png " + (folder_ / "pages").string());
  EXPECT_EQ(probe.Wait(10000), 0);
}

TEST_F(FilePanels, EscapeCancelsTheOpenPanel) {
  Child probe({ZINT_PANEL_PROBE, "open", (folder_ / "pages").string(), kImageFilter}, Env(), true);
  ASSERT_TRUE(probe.started());
  const std::string window = WaitForWindow("Open");
  ASSERT_FALSE(window.empty()) << "the open panel did not come up";
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  EXPECT_EQ(PressUntilAnswered(probe, window, "Escape"), "CANCEL");
  EXPECT_EQ(probe.Wait(10000), 0);
}

TEST_F(FilePanels, TheSavePanelPutsTheFormatsExtensionOnTheName) {
  Child probe({ZINT_PANEL_PROBE, "save", folder_.string(), "Music (*.xml)|*.xml", "score.old.msf"},
              Env(), true);
  ASSERT_TRUE(probe.started());
  const std::string window = WaitForWindow("Save as");
  ASSERT_FALSE(window.empty()) << "the save panel did not come up";
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  // The one format is chosen: its extension replaces the last one only.
  EXPECT_EQ(PressUntilAnswered(probe, window, "Return"), "REPLY 1 1 score.old.xml " + folder_.string());
  EXPECT_EQ(probe.Wait(10000), 0);
}

}  // namespace
