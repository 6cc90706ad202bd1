// Tests of window frames drawn from theme images: reference images of the generated theme's windows, the title drawing, grow boxes, and switching themes with windows open.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "tests/support/reference_png.h"
#include "tests/support/staged_themes.h"
#include "tests/ui/support/window_fixture.h"
#include "toolkit/text/fonts.h"
#include "toolkit/text/text.h"
#include "toolkit/themes/theme_image_windows.h"
#include "toolkit/themes/theme_images.h"
#include "toolkit/themes/theme_window_regions.h"

namespace {

// Draws window frames from the current theme's images and checks pixels, title calls, title
// strings, grow box sizes and content insets. SetUp installs the text and theme hooks and a set of
// staged themes, then selects Cobalt, so each test begins with the same current theme. The frame
// tests create windows, draw into each window's port, then compare the port with a reference
// picture or read single pixels from its buffer. TearDown works in a fixed order: windows are
// reset before the theme is disposed of, and the staged themes go after both.
class ImageWindows : public WindowLayer {
 protected:
  void SetUp() override {
    WindowLayer::SetUp();
    KivoSetFontsFolder(ZINT_APP_DIR "/Fonts");
    KivoInstallTextHooks();
    KivoInstallThemeHooks();
    themes_ = new StagedThemes;
    ASSERT_TRUE(KivoSelectTheme("Cobalt"));
  }
  void TearDown() override {
    KivoResetWindows();
    KivoDisposeCurrentTheme();
    delete themes_;
    WindowLayer::TearDown();
  }
  StagedThemes* themes_ = nullptr;
};

// Coordinates count from the start of the port's buffer, not from the screen, and are not
// range-checked, so callers must stay inside it. The mask drops the top byte, leaving red in bits
// 16 to 23 and blue in the low eight.
uint32_t BufferPixel(const KivoPort* port, int32_t x, int32_t y) {
  uint32_t p;
  std::memcpy(&p, port->bufferBase + y * port->rowStride + x * 4, 4);
  return p & 0xFFFFFF;
}

struct FrameCase {
  const char* name;
  int16_t procID;
  bool active;
  const char* title;
};

TEST_F(ImageWindows, FramesOfTheGeneratedThemeMatchTheirReferences) {
  const FrameCase cases[] = {
      {"cobalt-document-active", 8, true, "Score page 1"},
      {"cobalt-document-inactive", 8, false, "Score page 1"},
      {"cobalt-palette", 1059, true, "Tools"},
      {"cobalt-side-palette", 1073, true, "Tools"},  // title bar down the left side
      {"cobalt-alert", 7, true, ""},
  };
  for (const FrameCase& c : cases) {
    const Rect bounds{100, 100, 180, 260};
    WindowPtr w = KivoNewWindowRecord(nullptr, &bounds, c.title, true, c.procID, kInFrontOfAll, c.procID != 7, 0, 8);
    ASSERT_NE(w, nullptr);
    if (!c.active) HiliteWindow(w, false);
    KivoDrawWindowFrame(w, 0);
    EXPECT_TRUE(MatchesReferencePng(&w->port, "themes", c.name)) << c.name;
    DisposeWindow(w);
  }
}

// Records each call of the title procedure: its box and the fore colour.
struct TitleCall {
  Rect box;
  RGBColor fore;
};
// RecordTitle is a free function with no object to write to, so its records go here. Clear it
// before each draw, or the call counts add up across draws.
std::vector<TitleCall> gCalls;
void RecordTitle(const Rect* box, ThemeDrawState, int16_t, bool, uint32_t) {
  gCalls.push_back(TitleCall{*box, qd.thePort->rgbFgColor});
}

TEST_F(ImageWindows, AnActiveTitleIsWhiteOverABlackShadowAndAnInactiveOneGrey) {
  const Rect bounds{100, 100, 180, 260};
  WindowPtr w = KivoNewWindowRecord(nullptr, &bounds, "Title", true, 0, kInFrontOfAll, true, 0, 8);
  ASSERT_NE(w, nullptr);
  SetPort(&w->port);
  gCalls.clear();
  KivoDrawThemeWindowFrame(kThemeDocumentWindow, &w->port.portRect, kThemeStateActive, nullptr, 0xA0, RecordTitle, 0);
  ASSERT_EQ(gCalls.size(), 2u);
  // The shadow comes first, one pixel right and down, so that the white title drawn second lies
  // over it.
  EXPECT_EQ(gCalls[0].box.left, gCalls[1].box.left + 1);
  EXPECT_EQ(gCalls[0].box.top, gCalls[1].box.top + 1);
  EXPECT_EQ(gCalls[0].fore.red, 0);
  EXPECT_EQ(gCalls[1].fore.red, 0xFFFF);
  gCalls.clear();
  KivoDrawThemeWindowFrame(kThemeDocumentWindow, &w->port.portRect, kThemeStateInactive, nullptr, 0xA0, RecordTitle,
                           0);
  ASSERT_EQ(gCalls.size(), 1u);
  EXPECT_EQ(gCalls[0].fore.red >> 8, 0x60);
  EXPECT_EQ(gCalls[0].fore.blue >> 8, 0x20);
}

TEST_F(ImageWindows, IconTitlesShowTheTextAfterTheComma) {
  EXPECT_STREQ(KivoShownWindowTitle("ICON:5,Text"), "Text");
  EXPECT_STREQ(KivoShownWindowTitle("ICON:12"), "");
  // Without a number after the colon the title counts as plain text and comes back whole.
  EXPECT_STREQ(KivoShownWindowTitle("ICON:"), "ICON:");
  EXPECT_STREQ(KivoShownWindowTitle("Plain, title"), "Plain, title");
}

TEST_F(ImageWindows, ASmallGrowBoxIsTwelveSquareWhateverTheImage) {
  // A 20 x 20 grow box image in the current theme.
  std::vector<uint8_t> image(static_cast<size_t>(KivoThemeImageSize(20, 20)), 0xFF);
  const int16_t side = 20;
  std::memcpy(image.data(), &side, 2);
  std::memcpy(image.data() + 2, &side, 2);
  KivoSetProperty(KivoGetCurrentTheme(), kThemeImageType, 6657, static_cast<uint32_t>(image.size()), image.data());
  Rect r;
  // Point holds the vertical coordinate first, so the box starts at top 10 and left 20.
  KivoGetThemeStandaloneGrowBoxBounds(Point{10, 20}, 10, true, &r);
  EXPECT_EQ(r.right - r.left, 12);
  EXPECT_EQ(r.bottom - r.top, 12);
  KivoGetThemeStandaloneGrowBoxBounds(Point{10, 20}, 10, false, &r);
  EXPECT_EQ(r.right - r.left, 20);
  EXPECT_EQ(r.top, 10);
  EXPECT_EQ(r.left, 20);
}

TEST_F(ImageWindows, SwitchingThemesRedrawsEveryOpenWindow) {
  ASSERT_TRUE(KivoSelectTheme("Dura107"));
  KivoApplyTheme();
  const Rect first{100, 100, 180, 260}, second{300, 400, 380, 560};
  WindowPtr a = KivoNewWindowRecord(nullptr, &first, "One", true, 8, kInFrontOfAll, true, 0, 8);
  WindowPtr b = KivoNewWindowRecord(nullptr, &second, "Two", true, 8, kInFrontOfAll, true, 0, 8);
  ASSERT_TRUE(a && b);
  // Both windows are made active by hand, since the pixel check below expects the active title
  // colour in each.
  HiliteWindow(a, true);
  HiliteWindow(b, true);
  KivoDrawWindowFrame(a, 0);
  KivoDrawWindowFrame(b, 0);
  EXPECT_EQ(a->port.contentInsets[0], 24);
  ASSERT_TRUE(KivoSelectTheme("Cobalt"));
  // Nothing redraws the frames by hand from here on, so the new insets and pixels must come from
  // KivoApplyTheme.
  KivoApplyTheme();
  for (WindowPtr w : {a, b}) {
    EXPECT_EQ(w->port.contentInsets[0], 22);
    EXPECT_EQ(w->port.contentInsets[1], 3);
    // Left of the title, in the bar's upper half: the active title blue.
    const uint32_t p = BufferPixel(&w->port, 12, 5);
    EXPECT_GT(p & 0xFF, (p >> 16 & 0xFF) + 60) << std::hex << p;
  }
  ASSERT_TRUE(KivoSelectTheme("Dura107"));
  KivoApplyTheme();
  for (WindowPtr w : {a, b}) {
    EXPECT_EQ(w->port.contentInsets[0], 24);
    // Twelve pixels in from the right edge the bar is near grey: red and blue differ by less than
    // 20. The casts to int keep the subtraction from wrapping when red is the larger.
    const uint32_t p = BufferPixel(&w->port, w->port.bufferWidth - 12, 5);
    EXPECT_LT(std::abs(static_cast<int>(p & 0xFF) - static_cast<int>(p >> 16 & 0xFF)), 20) << std::hex << p;
  }
}

}  // namespace
