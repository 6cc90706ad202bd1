// End to end under Xvfb: keys and clicks sent with xdotool to a native window arrive as the toolkit events the headless script gives.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "tests/gtk/support/xvfb_server.h"
#include "toolkit/base/memory.h"
#include "toolkit/ui/events.h"
#include "toolkit/ui/headless_events.h"

namespace {

// Drives a separate probe process with xdotool on a private X server, feeds the same gestures to
// the headless session in this process, and compares the two as lists of text lines. The probe's
// lines must have the fields Format writes: kind, message in hex, horizontal and vertical
// position, modifiers in hex. The test reads the probe's output in two phases, first up to the
// READY line that carries the window id, then the events up to the quit request, so input is sent
// only once that window has been announced.
std::string Format(const EventRecord& e, uint64_t message) {
  char line[96];
  std::snprintf(line, sizeof line, "%u %llx %d %d %x", e.what, static_cast<unsigned long long>(message), e.where.h,
                e.where.v, e.modifiers);
  return line;
}

// What the headless backend gives for the same input.
std::vector<std::string> HeadlessLines() {
  KivoHeadlessSession session;
  void* window = reinterpret_cast<void*>(uintptr_t{0x1234});
  session.play({KivoStep::Move(150, 150), KivoStep::Down(150, 150, 0, window), KivoStep::Up(150, 150, 0, window)});
  session.play(KivoStep::Key(kVKLeft, kKeyCharLeft));
  session.play(KivoStep::Key(kVKA, 'a'));
  session.play({KivoStep::Modifiers(KivoModCommand), KivoStep::KeyDown(kVKQ, 'q', KivoModCommand)});
  std::vector<std::string> lines;
  // A poll that yields nothing is passed over rather than ending the loop, so events after an idle
  // poll are still collected; the bound of 40 ends it.
  for (int i = 0; i < 40; ++i) {
    EventRecord e;
    if (!GetNextEvent(everyEvent, &e) || e.what == osEvt) continue;
    uint64_t message = e.message;
    if (e.what == kHighLevelEvent) {
      // A high-level event's message is a handle, an address that means nothing in another
      // process, so the line carries the 32-bit code at the start of its block. The code is copied
      // out before the handle is disposed.
      Handle h = reinterpret_cast<Handle>(static_cast<uintptr_t>(e.message));
      uint32_t code = 0;
      std::memcpy(&code, *h, 4);
      DisposeHandle(h);
      message = code;
    }
    lines.push_back(Format(e, message));
  }
  return lines;
}

TEST(XvfbEvents, XdotoolInputArrivesAsTheHeadlessScriptsEvents) {
  const std::string xdotool = FindProgram("xdotool");
  if (xdotool.empty()) GTEST_SKIP() << "xdotool is missing";
  Xvfb server;
  if (!server.ok()) GTEST_SKIP() << "Xvfb is missing or cannot start";
  Child probe({ZINT_EVENT_PROBE}, {"DISPLAY=" + server.display(), "GDK_BACKEND=x11", "NO_AT_BRIDGE=1"}, true);
  ASSERT_TRUE(probe.started());
  std::string ready;  // the toolkit's own messages come first
  // An empty line ends the loop too, so a probe that never announces its window fails at the
  // assertion below.
  for (ready = probe.ReadLine(); !ready.empty() && ready.rfind("READY ", 0) != 0; ready = probe.ReadLine()) {
  }
  ASSERT_EQ(ready.rfind("READY ", 0), 0u) << "the probe window did not come up";
  const std::string window = ready.substr(6);

  ASSERT_EQ(RunTool({xdotool, "mousemove", "150", "150"}, server.display()), 0);
  // Keys sent without a window id go to the focused window, so the focus has to be set before
  // them.
  RunTool({xdotool, "windowfocus", "--sync", window}, server.display());
  ASSERT_EQ(RunTool({xdotool, "click", "1"}, server.display()), 0);
  ASSERT_EQ(RunTool({xdotool, "key", "Left"}, server.display()), 0);
  ASSERT_EQ(RunTool({xdotool, "key", "a"}, server.display()), 0);
  ASSERT_EQ(RunTool({xdotool, "key", "ctrl+q"}, server.display()), 0);

  std::vector<std::string> lines;
  for (std::string line = probe.ReadLine(); !line.empty(); line = probe.ReadLine()) {
    if (line[0] < '0' || line[0] > '9') continue;  // not an event
    lines.push_back(line);
    // The trailing space makes 23 match as the whole kind, not as the start of a longer number.
    if (line.rfind("23 ", 0) == 0) break;
  }
  EXPECT_EQ(probe.Wait(), 0) << "the quit request ends the probe";
  const std::vector<std::string> expected = HeadlessLines();
  ASSERT_EQ(expected.size(), 7u) << "down, up, Left down and up, a down and up, the quit request";
  EXPECT_EQ(lines, expected);
}

}  // namespace
