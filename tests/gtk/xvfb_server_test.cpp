// The test's own Xvfb: it leaves no socket file in /tmp/.X11-unix that a server ending beside it on the same number could unlink, and clients connect to it one after another, each the only one.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/gtk/support/xvfb_server.h"

namespace {

TEST(XvfbServer, HasNoSocketFileAndServesClientsOneAfterAnother) {
  const std::string xdotool = FindProgram("xdotool");
  if (xdotool.empty()) GTEST_SKIP() << "xdotool is missing";
  Xvfb server;
  if (!server.ok()) GTEST_SKIP() << "Xvfb is missing or cannot start";
  // The path a server ending with this number unlinks, whoever's file it
  // has become by then: the test's server makes none.
  EXPECT_FALSE(std::filesystem::exists("/tmp/.X11-unix/X" + server.display().substr(1)));
  // Each client is the only one: the server is left without clients after
  // each, which is when a server would reset and rebuild its listeners.
  for (int client = 0; client < 3; ++client)
    EXPECT_EQ(RunTool({xdotool, "getmouselocation"}, server.display()), 0) << "client " << client;
}

}  // namespace
