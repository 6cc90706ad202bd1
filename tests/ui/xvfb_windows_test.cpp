// End to end under Xvfb: a document and a floating window on native windows; xdotool drags the document by its title bar and clicks its close box, and a screenshot of it matches the frame reference.
#include <gtest/gtest.h>

#include <cairo.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/gtk/support/xvfb_server.h"
#include "tests/support/screenshot_diff.h"

namespace {

std::vector<int> Numbers(const std::string& line, size_t skip) {
  std::istringstream in(line);
  std::string word;
  std::vector<int> out;
  for (size_t i = 0; in >> word; ++i)
    if (i >= skip) out.push_back(std::atoi(word.c_str()));
  return out;
}

// The first line of the probe that starts with the prefix, skipping others.
std::string LineStarting(Child& probe, const std::string& prefix, int milliseconds) {
  for (std::string line = probe.ReadLine(milliseconds); !line.empty(); line = probe.ReadLine(milliseconds))
    if (line.rfind(prefix, 0) == 0) return line;
  return {};
}

TEST(XvfbWindows, DragMovesTheWindowCloseBoxHitsAndTheFrameMatchesItsReference) {
  const std::string xdotool = FindProgram("xdotool");
  const std::string import = FindProgram("import");
  if (xdotool.empty() || import.empty()) GTEST_SKIP() << "xdotool or ImageMagick's import is missing";
  Xvfb server;
  if (!server.ok()) GTEST_SKIP() << "Xvfb is missing or cannot start";
  const std::string wkivo = std::string(ZINT_APP_DIR) + "/Wkivo";
  Child probe({ZINT_WINDOW_PROBE},
              {"DISPLAY=" + server.display(), "GDK_BACKEND=x11", "NO_AT_BRIDGE=1", "WKIVO=" + wkivo}, true);
  ASSERT_TRUE(probe.started());
  const std::string ready = LineStarting(probe, "READY ", 20000);
  ASSERT_FALSE(ready.empty()) << "the probe's windows did not come up";
  const std::vector<std::string> ids = [&] {
    std::istringstream in(ready);
    std::string word;
    std::vector<std::string> out;
    while (in >> word) out.push_back(word);
    return out;
  }();
  ASSERT_EQ(ids.size(), 7u);
  const std::string docWindow = ids[1];
  const std::vector<int> at = Numbers(ready, 3);  // frame left, top, content left, top
  const int frameLeft = at[0], frameTop = at[1], contentLeft = at[2], contentTop = at[3];

  // The native window shows the port's buffer: the same pixels as the
  // headless reference of an active document frame.
  const std::filesystem::path outFolder = std::filesystem::path(ZINT_BUILD_DIR) / "ui_png";
  std::filesystem::create_directories(outFolder);
  const std::string shot = (outFolder / "xvfb-document.png").string();
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  ASSERT_EQ(RunTool({import, "-window", docWindow, "png32:" + shot}, server.display()), 0);
  const std::string reference = std::string(ZINT_TEST_DATA) + "/../ui/images/document-active-light-ref.png";
  // The two anti-aliased bottom corners depend on how often the frame was
  // stroked over itself; every other pixel is the reference's.
  const int differing = DifferingPixels(shot, reference);
  EXPECT_GE(differing, 0) << "screenshot in " << shot;
  EXPECT_LE(differing, 2) << "screenshot in " << shot;

  // Drag by the title bar, right of the widgets.
  const int grabH = contentLeft + 90, grabV = (frameTop + contentTop) / 2;
  ASSERT_EQ(RunTool({xdotool, "mousemove", std::to_string(grabH), std::to_string(grabV)}, server.display()), 0);
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  ASSERT_EQ(RunTool({xdotool, "mousedown", "1"}, server.display()), 0);
  EXPECT_EQ(LineStarting(probe, "HIT ", 10000), "HIT 4 doc");
  for (int step = 1; step <= 5; ++step) {
    RunTool({xdotool, "mousemove", std::to_string(grabH + 10 * step), std::to_string(grabV + 6 * step)},
            server.display());
    std::this_thread::sleep_for(std::chrono::milliseconds(60));
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  ASSERT_EQ(RunTool({xdotool, "mouseup", "1"}, server.display()), 0);
  const std::string moved = LineStarting(probe, "MOVED ", 10000);
  ASSERT_FALSE(moved.empty());
  const std::vector<int> m = Numbers(moved, 1);
  EXPECT_EQ(m[0], contentLeft + 50);
  EXPECT_EQ(m[1], contentTop + 30);
  // The native window moved by the same amount.
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_EQ(m[2], frameLeft + 50);
  EXPECT_EQ(m[3], frameTop + 30);

  // The close box: the first widget, 6 points into the circle.
  const int closeH = frameLeft + 50 + 9 + 6, closeV = frameTop + 30 + 4 + 6;
  ASSERT_EQ(RunTool({xdotool, "mousemove", std::to_string(closeH), std::to_string(closeV)}, server.display()), 0);
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  // Pressed for a moment, as a hand does: the box tracks the press.
  ASSERT_EQ(RunTool({xdotool, "mousedown", "1"}, server.display()), 0);
  EXPECT_EQ(LineStarting(probe, "HIT ", 10000), "HIT 6 doc");
  std::this_thread::sleep_for(std::chrono::milliseconds(150));
  ASSERT_EQ(RunTool({xdotool, "mouseup", "1"}, server.display()), 0);
  EXPECT_EQ(LineStarting(probe, "CLOSE ", 10000), "CLOSE 1");

  RunTool({xdotool, "windowfocus", docWindow}, server.display());
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  RunTool({xdotool, "key", "ctrl+q"}, server.display());
  EXPECT_EQ(probe.Wait(10000), 0) << "the quit request ends the probe";
}

}  // namespace
