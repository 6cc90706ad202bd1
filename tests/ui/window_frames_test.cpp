// Tests of the hand-drawn window frames: whole window buffers (frame and content) compared with reference images, light and dark, and the hand-drawn widget places.
#include <gtest/gtest.h>

#include <cairo.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "tests/ui/support/reference_image.h"
#include "tests/ui/support/window_fixture.h"
#include "toolkit/themes/hand_drawn_windows.h"
#include "toolkit/themes/theme_window_regions.h"
#include "toolkit/themes/themes.h"

namespace {

bool gDark = false;
bool DarkHook() { return gDark; }

class WindowFramesTest : public WindowLayer {
 protected:
  void SetUp() override {
    WindowLayer::SetUp();
    KivoTheme* theme = KivoNewPropertyList();
    const uint8_t one = 1;
    KivoSetProperty(theme, kThemeValueType, kThemeDrawByHandValue, 1, &one);
    KivoSetCurrentTheme(theme, "Hand");
    gDark = false;
    KivoGetGraphicsHooks().isDarkMode = DarkHook;
  }
  void TearDown() override {
    KivoResetWindows();
    KivoDisposeCurrentTheme();
    WindowLayer::TearDown();
  }
};

struct FrameCase {
  const char* name;
  int16_t procID;
  bool active;
  bool dark;
};

TEST_F(WindowFramesTest, FramesMatchTheirReferences) {
  const FrameCase cases[] = {
      {"document-active-light", 8, true, false},   {"document-inactive-light", 8, false, false},
      {"palette-light", 1059, true, false},       {"alert-light", 7, true, false},
      {"document-active-dark", 8, true, true},     {"document-inactive-dark", 8, false, true},
      {"palette-dark", 1059, true, true},         {"alert-dark", 7, true, true},
  };
  for (const FrameCase& c : cases) {
    gDark = c.dark;
    const Rect bounds{100, 100, 160, 220};
    const bool closeBox = c.procID != 7;  // alerts have no close box
    WindowPtr w = KivoNewWindowRecord(nullptr, &bounds, "", true, c.procID, kInFrontOfAll, closeBox, 0, 8);
    ASSERT_NE(w, nullptr);
    if (!c.active) HiliteWindow(w, false);
    KivoDrawWindowFrame(w, 0);
    EXPECT_TRUE(MatchesReference(&w->port, c.name)) << c.name;
    DisposeWindow(w);
  }
}

TEST_F(WindowFramesTest, WidgetsSitOnTheLeftAndAreHit) {
  const Rect bounds{100, 100, 160, 220};
  ASSERT_NE(KivoNewWindowRecord(nullptr, &bounds, "", true, 8, kInFrontOfAll, true, 0, 8), nullptr);
  // Close at frame (9, 4) 13 x 13: global (108 + 6, 76 + 4 + 6).
  WindowPtr found = nullptr;
  EXPECT_EQ(FindWindow(Point{86, 114}, &found), inGoAway);
  // Zoom in the third slot, 40 further right.
  EXPECT_EQ(FindWindow(Point{86, 154}, &found), inZoomOut);
  EXPECT_EQ(FindWindow(Point{86, 190}, &found), inDrag);
  Rect frame{0, 0, 85, 122};
  Rect r;
  EXPECT_TRUE(KivoMacThemeTitleBarWidgetRect(kThemeUtilityWindow, &frame, 0x20, kThemeWidgetCloseBox, &r));
  EXPECT_EQ(r.left, 4);
  EXPECT_EQ(r.top, 1);
  EXPECT_EQ(r.right - r.left, 8);
  EXPECT_FALSE(KivoMacThemeTitleBarWidgetRect(kThemeDocumentWindow, &frame, 0x20, kThemeWidgetCollapseBox, &r));
  EXPECT_EQ(r.right, r.left);
}

}  // namespace
