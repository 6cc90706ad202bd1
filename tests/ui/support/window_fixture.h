// Test helpers of the window manager: graphics started on a 1024 x 768 screen, the window layer installed, every window disposed afterwards.
#pragma once

#include <gtest/gtest.h>

#include "toolkit/graphics/graphics_hooks.h"
#include "toolkit/graphics/regions.h"
#include "toolkit/themes/appearance.h"
#include "toolkit/ui/events.h"
#include "toolkit/ui/windows.h"

class WindowLayer : public ::testing::Test {
 protected:
  void SetUp() override {
    KivoResetGraphicsHooks();
    KivoResetEventHooks();
    KivoResetAppearanceBodies();
    const Rect screen{0, 0, 768, 1024};
    KivoInitGraphics(&screen);
    KivoInitWindows();
  }
  void TearDown() override {
    KivoResetWindows();
    KivoResetAppearanceBodies();
    KivoResetEventHooks();
    KivoResetGraphicsHooks();
  }
  // A window of the procID at a fixed place, in front of all, with a close box.
  static WindowPtr Make(int16_t procID, bool visible, Rect bounds = Rect{100, 100, 300, 400}) {
    return KivoNewWindowRecord(nullptr, &bounds, "Window", visible, procID, kInFrontOfAll, true, 0, 8);
  }
};
