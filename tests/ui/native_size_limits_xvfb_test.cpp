// End to end under Xvfb: what native windows tell the window manager of their sizes (a window with a grow box down to the smallest grow, a dialog not at all), and a window sized to the limits of its native frame.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "tests/gtk/support/xvfb_server.h"
// Last: its macros clash with names of the headers above.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

std::vector<long> Words(const std::string& line) {
  std::istringstream in(line);
  std::string word;
  std::vector<long> out;
  in >> word;  // the line's name
  while (in >> word) out.push_back(std::stol(word));
  return out;
}

std::string LineStarting(Child& probe, const std::string& prefix) {
  for (std::string line = probe.ReadLine(); !line.empty(); line = probe.ReadLine())
    if (line.rfind(prefix, 0) == 0) return line;
  return {};
}

TEST(NativeSizeLimits, TheWindowManagerMaySizeAGrowingWindowAndTheLimitsSizeIt) {
  Xvfb server;
  if (!server.ok()) GTEST_SKIP() << "Xvfb is missing or cannot start";
  Child probe({ZINT_SIZE_LIMITS_PROBE},
              {"DISPLAY=" + server.display(), "GDK_BACKEND=x11", "NO_AT_BRIDGE=1",
               "WKIVO=" + std::string(ZINT_APP_DIR) + "/Wkivo"},
              true);
  ASSERT_TRUE(probe.started());
  const std::vector<long> ready = Words(LineStarting(probe, "READY "));
  ASSERT_EQ(ready.size(), 6u) << "the probe's windows did not come up";
  const long left = ready[2], top = ready[3], right = ready[4], bottom = ready[5];

  Display* x = XOpenDisplay(server.display().c_str());
  ASSERT_NE(x, nullptr);
  const auto hints = [x](long window) {
    XSizeHints h{};
    long supplied = 0;
    XGetWMNormalHints(x, static_cast<Window>(window), &h, &supplied);
    return h;
  };
  const XSizeHints grows = hints(ready[0]);
  EXPECT_TRUE(grows.flags & PMinSize);
  EXPECT_EQ(grows.min_width, 64 + left + right) << "the smallest grow's content and the frame";
  EXPECT_EQ(grows.min_height, 32 + top + bottom);
  const XSizeHints fixed = hints(ready[1]);
  EXPECT_TRUE((fixed.flags & PMinSize) && (fixed.flags & PMaxSize));
  EXPECT_EQ(fixed.min_width, fixed.max_width) << "a window without a grow box keeps its size";
  EXPECT_EQ(fixed.min_height, fixed.max_height);
  XCloseDisplay(x);

  EXPECT_EQ(LineStarting(probe, "SIZE "), "SIZE 200 150") << "the minimum limit";
  EXPECT_EQ(LineStarting(probe, "SIZE "), "SIZE 500 320") << "the maximum limit";
  EXPECT_EQ(LineStarting(probe, "SIZE "), "SIZE 500 320") << "a disabled window keeps its size";
  EXPECT_EQ(probe.Wait(), 0);
}

}  // namespace
