// Test helpers of the Control and List Managers: a hand-drawn theme (light or dark), a visible window whose content starts at global (100, 100), and a definition procedure that records its messages.
#pragma once

#include <cstring>
#include <vector>

#include "tests/ui/support/window_fixture.h"
#include "toolkit/graphics/colour.h"
#include "toolkit/themes/themes.h"
#include "toolkit/ui/controls.h"

struct ControlMessage {
  int16_t message;
  int32_t param;
};

class ControlsLayer : public WindowLayer {
 protected:
  static inline bool dark = false;
  static inline std::vector<ControlMessage> messages;
  static bool DarkHook() { return dark; }
  // The platform's appearance and the toolkit's request follow `on`.
  static void SetDark(bool on) {
    dark = on;
    KivoSetDarkModeRequest(on ? 1 : 0);
    KivoUpdateDarkMode();
    KivoDisposeThemeBrushes();  // brushes are cached per appearance
  }
  // Records every message; answers part 10 for points inside the bounds.
  static int32_t RecordingProc(int16_t, ControlHandle control, int16_t message, int32_t param) {
    messages.push_back({message, param});
    if (message != testCntl) return 0;
    const auto u = static_cast<uint32_t>(param);
    const Point pt{static_cast<int16_t>(u & 0xFFFF), static_cast<int16_t>(u >> 16)};
    return PtInRect(pt, &(*control)->bounds) ? kControlButtonPart : 0;
  }
  static ControlDefProc RecordingForApplication(int16_t procID) { return procID == 500 ? RecordingProc : nullptr; }

  void SetUp() override {
    WindowLayer::SetUp();
    KivoInstallThemeHooks();
    KivoTheme* theme = KivoNewPropertyList();
    const uint8_t one = 1;
    KivoSetProperty(theme, kThemeValueType, kThemeDrawByHandValue, 1, &one);
    KivoSetCurrentTheme(theme, "Hand");
    dark = false;
    messages.clear();
    KivoGetGraphicsHooks().isDarkMode = DarkHook;
    KivoResetControlHooks();
    KivoGetControlHooks().applicationDefinition = RecordingForApplication;
    window = Make(8, true, Rect{100, 100, 300, 400});
    SetPort(&window->port);
  }
  void TearDown() override {
    KillControls(window);
    KivoResetControlHooks();
    SetDark(false);
    KivoResetWindows();
    KivoDisposeCurrentTheme();
    WindowLayer::TearDown();
  }
  // A local point of the window in global coordinates.
  static int16_t GH(int16_t h) { return static_cast<int16_t>(h + 100); }
  static int16_t GV(int16_t v) { return static_cast<int16_t>(v + 100); }
  ControlHandle Recording(Rect bounds = Rect{10, 10, 30, 90}, int16_t value = 0, int16_t max = 10) {
    ControlHandle c = NewControl(window, &bounds, "", true, value, 0, max, 500, 0);
    messages.clear();
    return c;
  }
  // The 0xRRGGBB colour of a local pixel of the window.
  uint32_t Pixel(int16_t h, int16_t v) const {
    const KivoPort& p = window->port;
    const int x = h + p.contentInsets[1], y = v + p.contentInsets[0];
    uint32_t word;
    std::memcpy(&word, p.bufferBase + y * p.rowStride + x * 4, 4);
    return word & 0xFFFFFF;
  }

  WindowPtr window = nullptr;
};
