// The test's own Xvfb: clients connect to it one after another even when its socket file in /tmp/.X11-unix has been taken away, as a server ending on the same number beside it does.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <system_error>

#include "tests/gtk/support/xvfb_server.h"

namespace {

TEST(XvfbServer, ClientsComeAndGoAfterTheSocketFileIsTakenAway) {
  const std::string xdotool = FindProgram("xdotool");
  if (xdotool.empty()) GTEST_SKIP() << "xdotool is missing";
  Xvfb server;
  if (!server.ok()) GTEST_SKIP() << "Xvfb is missing or cannot start";
  // The path an ending server with this number unlinks: the server's own
  // file, when it makes one.
  std::error_code ignored;
  std::filesystem::remove("/tmp/.X11-unix/X" + server.display().substr(1), ignored);
  // Each client is the only one: the server is left without clients after
  // each, which is when a server resets.
  for (int client = 0; client < 3; ++client)
    EXPECT_EQ(RunTool({xdotool, "getmouselocation"}, server.display()), 0) << "client " << client;
}

}  // namespace
