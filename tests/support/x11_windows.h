// Test helper: windows on a test's X server as the server itself sees them (their places on the screen and their stacking), where xdotool reports a window manager's client at an offset.
#pragma once

#include <string>

// A window's box in root coordinates; all 0 when the window is gone.
struct ScreenBox {
  int x = 0, y = 0, w = 0, h = 0;
};
// The window's own box.
ScreenBox WindowOnScreen(const std::string& display, unsigned long window);
// The box of its top-level window: itself, or the frame a window manager put it in.
ScreenBox FrameOnScreen(const std::string& display, unsigned long window);
// True when a's top-level window stands above b's.
bool StandsAbove(const std::string& display, unsigned long a, unsigned long b);
