// End to end under Xvfb: a document and a floating window on native windows; xdotool drags the document by its title bar and clicks its close box, and a screenshot of it matches the frame reference; the program's placement outlasts stale configure events while outside moves and sizes reach the window record.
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
// Last: its macros clash with names of the headers above.
#include <X11/Xlib.h>

namespace {

std::vector<int> Numbers(const std::string& line, size_t skip) {
  std::istringstream in(line);
  std::string word;
  std::vector<int> out;
  for (size_t i = 0; in >> word; ++i)
    if (i >= skip) out.push_back(std::atoi(word.c_str()));
  return out;
}

// The first line of the probe that starts with the prefix, skipping others
// (empty when none comes by the test's bound).
std::string LineStarting(Child& probe, const std::string& prefix) {
  for (std::string line = probe.ReadLine(); !line.empty(); line = probe.ReadLine())
    if (line.rfind(prefix, 0) == 0) return line;
  return {};
}

// A configure notice for the window with the frame (left, top, right,
// bottom), sent as a window manager sends one.
void SendConfigureNotice(const std::string& display, const std::string& window, const std::vector<int>& frame) {
  Display* x = XOpenDisplay(display.c_str());
  ASSERT_NE(x, nullptr);
  XEvent e{};
  e.xconfigure.type = ConfigureNotify;
  e.xconfigure.event = e.xconfigure.window = std::stoul(window);
  e.xconfigure.x = frame[0];
  e.xconfigure.y = frame[1];
  e.xconfigure.width = frame[2] - frame[0];
  e.xconfigure.height = frame[3] - frame[1];
  XSendEvent(x, e.xconfigure.window, False, StructureNotifyMask, &e);
  XCloseDisplay(x);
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
  const std::string ready = LineStarting(probe, "READY ");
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
  const std::string reference = std::string(ZINT_TEST_DATA) + "/../ui/images/document-active-light-ref.png";
  // The two anti-aliased bottom corners depend on how often the frame was
  // stroked over itself; every other pixel is the reference's. Taken again
  // while the window may still be drawing.
  int differing = -1;
  WaitUntil([&] {
    if (RunTool({import, "-window", docWindow, "png32:" + shot}, server.display()) != 0) return true;
    differing = DifferingPixels(shot, reference);
    return differing >= 0 && differing <= 2;
  }, 100);
  EXPECT_GE(differing, 0) << "screenshot in " << shot;
  EXPECT_LE(differing, 2) << "screenshot in " << shot;

  // Drag by the title bar, right of the widgets.
  const int grabH = contentLeft + 90, grabV = (frameTop + contentTop) / 2;
  ASSERT_EQ(RunTool({xdotool, "mousemove", std::to_string(grabH), std::to_string(grabV)}, server.display()), 0);
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  ASSERT_EQ(RunTool({xdotool, "mousedown", "1"}, server.display()), 0);
  EXPECT_EQ(LineStarting(probe, "HIT "), "HIT 4 doc");
  for (int step = 1; step <= 5; ++step) {
    RunTool({xdotool, "mousemove", std::to_string(grabH + 10 * step), std::to_string(grabV + 6 * step)},
            server.display());
    std::this_thread::sleep_for(std::chrono::milliseconds(60));
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  ASSERT_EQ(RunTool({xdotool, "mouseup", "1"}, server.display()), 0);
  const std::string moved = LineStarting(probe, "MOVED ");
  ASSERT_FALSE(moved.empty());
  const std::vector<int> m = Numbers(moved, 1);
  EXPECT_EQ(m[0], contentLeft + 50);
  EXPECT_EQ(m[1], contentTop + 30);
  // The native window moved by the same amount.
  EXPECT_EQ(m[2], frameLeft + 50);
  EXPECT_EQ(m[3], frameTop + 30);

  // The close box: the first widget, 6 points into the circle.
  const int closeH = frameLeft + 50 + 9 + 6, closeV = frameTop + 30 + 4 + 6;
  ASSERT_EQ(RunTool({xdotool, "mousemove", std::to_string(closeH), std::to_string(closeV)}, server.display()), 0);
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  // Pressed for a moment, as a hand does: the box tracks the press.
  ASSERT_EQ(RunTool({xdotool, "mousedown", "1"}, server.display()), 0);
  EXPECT_EQ(LineStarting(probe, "HIT "), "HIT 6 doc");
  std::this_thread::sleep_for(std::chrono::milliseconds(150));
  ASSERT_EQ(RunTool({xdotool, "mouseup", "1"}, server.display()), 0);
  EXPECT_EQ(LineStarting(probe, "CLOSE "), "CLOSE 1");

  RunTool({xdotool, "windowfocus", "--sync", docWindow}, server.display());
  RunTool({xdotool, "key", "ctrl+q"}, server.display());
  EXPECT_EQ(probe.Wait(), 0) << "the quit request ends the probe";
}

TEST(XvfbWindows, ThePlacementOutlastsStaleConfigureEventsAndOutsideMovesReachTheRecord) {
  const std::string xdotool = FindProgram("xdotool");
  if (xdotool.empty()) GTEST_SKIP() << "xdotool is missing";
  Xvfb server;
  if (!server.ok()) GTEST_SKIP() << "Xvfb is missing or cannot start";
  const std::string& display = server.display();
  const std::string wkivo = std::string(ZINT_APP_DIR) + "/Wkivo";
  // The probe places its window 1.5 s after showing it, reading no event meanwhile.
  Child probe({ZINT_PLACEMENT_PROBE, "1500"},
              {"DISPLAY=" + display, "GDK_BACKEND=x11", "NO_AT_BRIDGE=1", "WKIVO=" + wkivo}, true);
  ASSERT_TRUE(probe.started());
  const std::string shown = LineStarting(probe, "SHOWN ");
  ASSERT_FALSE(shown.empty()) << "the probe's window did not come up";
  const std::string window = shown.substr(6, shown.find(' ', 6) - 6);
  const std::vector<int> first = Numbers(shown, 2);
  ASSERT_EQ(first.size(), 4u);

  // A click, a key and the window manager's notice of the first frame wait
  // in the queue while the program places the window; another notice of
  // the first frame comes just after.
  RunTool({xdotool, "mousemove", std::to_string(first[0] + 60), std::to_string(first[1] + 60), "click", "1"}, display);
  RunTool({xdotool, "key", "a"}, display);
  SendConfigureNotice(display, window, first);
  const std::string placedLine = LineStarting(probe, "PLACED ");
  ASSERT_FALSE(placedLine.empty());
  SendConfigureNotice(display, window, first);
  const std::vector<int> placed = Numbers(placedLine, 1);
  ASSERT_EQ(placed.size(), 4u);
  ASSERT_NE(placed, first);

  // The record's frame and the frame on the screen, from the probe.
  const auto frames = [&] {
    RunTool({xdotool, "windowfocus", "--sync", window}, display);
    RunTool({xdotool, "key", "r"}, display);
    return Numbers(LineStarting(probe, "FRAME "), 1);
  };
  const auto both = [](const std::vector<int>& f) { return std::vector<int>{f[0], f[1], f[2], f[3], f[0], f[1], f[2], f[3]}; };
  // The record's frame and the screen's once they agree with `expected`
  // (the last ones read when they never do by the test's bound).
  const auto settled = [&](const std::vector<int>& expected) {
    std::vector<int> now;
    WaitUntil([&] { return (now = frames()) == both(expected); }, 300);
    return now;
  };
  // Once the placement has settled, it stands, in the record and on the
  // screen. (The pause gives the stale notices the time to undo it: a slow
  // machine may miss a fault, never fail a right run.)
  std::this_thread::sleep_for(std::chrono::milliseconds(1500));
  EXPECT_EQ(settled(placed), both(placed)) << "record, then screen";
  WindowBox box = Geometry(xdotool, display, window);
  EXPECT_EQ((std::vector<int>{box.x, box.y, box.x + box.w, box.y + box.h}), placed) << "xdotool's geometry";

  // Changes from outside reach the record once they have settled.
  const int width = placed[2] - placed[0], height = placed[3] - placed[1];
  RunTool({xdotool, "windowmove", window, "200", "150"}, display);
  EXPECT_EQ(settled({200, 150, 200 + width, 150 + height}), both({200, 150, 200 + width, 150 + height})) << "moved";
  RunTool({xdotool, "windowsize", window, "400", "300"}, display);
  EXPECT_EQ(settled({200, 150, 600, 450}), both({200, 150, 600, 450})) << "sized";
  // The program's next sizing keeps the place the window was moved to.
  RunTool({xdotool, "key", "s"}, display);
  EXPECT_EQ(settled({200, 150, 620, 460}), both({200, 150, 620, 460})) << "sized by the program";
  box = Geometry(xdotool, display, window);
  EXPECT_EQ((std::vector<int>{box.x, box.y, box.w, box.h}), (std::vector<int>{200, 150, 420, 310}));

  RunTool({xdotool, "key", "ctrl+q"}, display);
  EXPECT_EQ(probe.Wait(), 0) << "the quit request ends the probe";
}

}  // namespace
