// Tests of the hand-drawn window frames: whole window buffers (frame, title and content) compared with reference images, light and dark, the title's place and cut, and the hand-drawn widget places.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "tests/ui/support/reference_image.h"
#include "tests/ui/support/window_fixture.h"
#include "toolkit/base/error_message.h"
#include "toolkit/text/fonts.h"
#include "toolkit/text/text.h"
#include "toolkit/themes/hand_drawn_windows.h"
#include "toolkit/themes/theme_window_regions.h"
#include "toolkit/themes/themes.h"
#include "toolkit/ui/alert_icons.h"

namespace {

// Draws windows into their own buffers under a theme that asks for frames drawn by hand, then
// judges the result by comparing images, counting pixels or reading back rectangles. The fixture
// installs the fonts, the theme and a dark-mode hook that answers with gDark, so a case chooses
// its appearance by setting that flag before it makes its window. Two more pieces of state outlive
// a call: the icon drawer, which notes the kind asked for in gIconKind, and the toolkit's memory
// of widget glyphs, which has to be forgotten before reports can be counted.
bool gDark = false;
bool DarkHook() { return gDark; }

class WindowFramesTest : public WindowLayer {
 protected:
  // The theme holds a single property, one byte of value 1, which turns on drawing by hand. gDark
  // is cleared for each test because a failed ASSERT leaves a test early and could leave the flag
  // true for the next one.
  void SetUp() override {
    WindowLayer::SetUp();
    KivoSetFontsFolder(ZINT_APP_DIR "/Fonts");
    KivoInstallTextHooks();
    KivoTheme* theme = KivoNewPropertyList();
    const uint8_t one = 1;
    KivoSetProperty(theme, kThemeValueType, kThemeDrawByHandValue, 1, &one);
    KivoSetCurrentTheme(theme, "Hand");
    gDark = false;
    KivoGetGraphicsHooks().isDarkMode = DarkHook;
  }
  // The windows go before the theme, so that none is left that could still be drawn with a theme
  // already disposed.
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
  const char* title;
};

TEST_F(WindowFramesTest, FramesMatchTheirReferences) {
  const FrameCase cases[] = {
      {"document-active-light", 8, true, false, "Score 1"},
      {"document-inactive-light", 8, false, false, "Score 1"},
      {"palette-light", 1059, true, false, "Tools"},
      {"alert-light", 7, true, false, "Alert"},  // no title bar: the title is not drawn
      {"document-active-dark", 8, true, true, "Score 1"},
      {"document-inactive-dark", 8, false, true, "Score 1"},
      {"palette-dark", 1059, true, true, "Tools"},
      {"alert-dark", 7, true, true, "Alert"},
      // Too long for the bar: "..." and the tail of the title.
      {"document-long-title-light", 8, true, false, "Symphony in E minor for full orchestra"},
  };
  for (const FrameCase& c : cases) {
    gDark = c.dark;
    // Rect runs top, left, bottom, right: the content is 60 high and 260 wide. The reference
    // images depend on this size.
    const Rect bounds{100, 100, 160, 360};
    const bool closeBox = c.procID != 7;  // alerts have no close box
    WindowPtr w = KivoNewWindowRecord(nullptr, &bounds, c.title, true, c.procID, kInFrontOfAll, closeBox, 0, 8);
    ASSERT_NE(w, nullptr);
    if (!c.active) HiliteWindow(w, false);
    KivoDrawWindowFrame(w, 0);
    // Text goes through the system's fonts: a few edge pixels may differ.
    EXPECT_TRUE(MatchesReferencePng(&w->port, "ui", c.name, 24, 12)) << c.name;
    DisposeWindow(w);
  }
}

TEST_F(WindowFramesTest, TitlesAreCentredOrCutAtTheirHead) {
  const Rect bounds{100, 100, 160, 220};
  WindowPtr w = KivoNewWindowRecord(nullptr, &bounds, "", true, 8, kInFrontOfAll, true, 0, 8);
  ASSERT_NE(w, nullptr);
  SetPort(&w->port);
  // Widths depend on the current port's font and size, so both are set before anything is
  // measured. The expected places below hold only if the placement measures in the same font.
  TextFont(0);
  TextSize(12);
  const float dots = KivoCStringWidth("...");
  auto width = [](const char* t) { return KivoTextWidthUtf8(t, 0, static_cast<int32_t>(std::strlen(t))); };
  const float left = 0, right = 300;
  struct Case {
    const char* name;
    const char* title;
    float leftmost;
  };
  const Case cases[] = {
      {"short: centred", "Tools", 20},
      {"fits only from the leftmost x", "A title of some length here", 80},
      {"too long: the head goes", "A rather long title that will never fit in this bar at all", 60},
      {"accented tail cut on a character", "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9"
                                           "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9", 250},
      {"one character left", "WW", 290},
      {"empty", "", 8},
  };
  for (const Case& c : cases) {
    const KivoTitlePlacement p = KivoPlaceHandDrawnTitle(c.title, left, right, c.leftmost);
    const float full = width(c.title);
    // The middle of the bar less half the title: with the bar from 0 to 300, a title 60 wide would
    // start at 150 - 30 = 120. It stays there unless that is left of the case's leftmost x.
    const float centred = (left + right) / 2 - full / 2;
    if (centred >= c.leftmost) {
      EXPECT_FLOAT_EQ(p.x, centred) << c.name;
      EXPECT_FALSE(p.ellipsis) << c.name;
      continue;
    }
    EXPECT_FLOAT_EQ(p.x, c.leftmost) << c.name;
    // Room for the dots is kept even when none are drawn. If they were 12 wide and the leftmost x
    // were 80, a title up to 208 wide would stay whole, as 80 + 208 = 300 - 12.
    if (c.leftmost + full <= right - dots) {
      EXPECT_FALSE(p.ellipsis) << c.name;
      EXPECT_EQ(p.first, 0) << c.name;
      continue;
    }
    ASSERT_TRUE(p.ellipsis) << c.name;
    const std::string title(c.title);
    ASSERT_GT(p.first, 0) << c.name;
    ASSERT_LT(p.first, static_cast<int32_t>(title.size())) << c.name;
    // The cut is a byte offset into UTF-8, where bytes of the form 10xxxxxx continue a character.
    // In the accented title 0xC3 begins a character and 0xA9 continues it, so an odd offset would
    // split one.
    EXPECT_NE(static_cast<uint8_t>(title[static_cast<size_t>(p.first)]) & 0xC0, 0x80) << c.name << ": inside a character";
    const std::string tail = title.substr(static_cast<size_t>(p.first));
    // The last character is kept even when it does not fit, as with "WW" placed at 290 in a bar
    // ending at 300, so the fit is not checked then. The titles here use characters of one or two
    // bytes, the two lengths tested.
    const bool oneLeft = tail.size() == 1 || (tail.size() == 2 && (static_cast<uint8_t>(tail[1]) & 0xC0) == 0x80);
    if (!oneLeft) {
      EXPECT_LE(c.leftmost + width(tail.c_str()) + dots, right + 0.01f) << c.name << ": the tail fits";
      // One character more would not have fitted.
      int32_t before = p.first - 1;
      while (before > 0 && (static_cast<uint8_t>(title[static_cast<size_t>(before)]) & 0xC0) == 0x80) --before;
      // Proves that the tail is the longest possible: the character before the cut, found by
      // stepping back over continuation bytes, would push the text and its dots past the right
      // edge. A cut at byte 12 of the accented title steps to 11, then to 10.
      EXPECT_GT(c.leftmost + width(title.substr(static_cast<size_t>(before)).c_str()) + dots, right) << c.name;
    }
  }
  DisposeWindow(w);
}

int16_t gIconKind = -1;
// The platform's icon, as a test sees it: opaque red.
int16_t RedIcon(int16_t kind, int16_t, KivoPort* offscreen) {
  // Kept so that a test can tell which kind was asked for; a value still at -1 means that the
  // drawer was not called.
  gIconKind = kind;
  for (int32_t y = 0; y < offscreen->bufferHeight; ++y)
    for (int32_t x = 0; x < offscreen->bufferWidth; ++x) {
      const uint32_t red = 0xFFFF0000u;
      std::memcpy(offscreen->bufferBase + y * offscreen->rowStride + x * 4, &red, 4);
    }
  return 1;
}

// Pixels of the title bar's icon rows (4 to 21) that pass the test.
template <typename Test>
int CountIconPixels(const KivoPort* port, Test test) {
  int n = 0;
  // The whole width is scanned, not just the icon's place, so a matching pixel anywhere in these
  // 18 rows would raise the count.
  for (int32_t y = 4; y < 22; ++y)
    for (int32_t x = 0; x < port->bufferWidth; ++x) {
      uint32_t p;
      std::memcpy(&p, port->bufferBase + y * port->rowStride + x * 4, 4);
      n += test((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF) ? 1 : 0;
    }
  return n;
}

TEST_F(WindowFramesTest, TheTitleIconIsThePlatformsDocumentIconHalfFadedWhenInactive) {
  KivoSetAlertIconDrawer(RedIcon);
  const Rect bounds{100, 100, 160, 360};
  WindowPtr w = KivoNewWindowRecord(nullptr, &bounds, "Score 1", true, 8, kInFrontOfAll, true, 0, 8);
  ASSERT_NE(w, nullptr);
  KivoDrawWindowFrame(w, 0);
  EXPECT_EQ(gIconKind, 7);
  auto red = [](uint32_t r, uint32_t g, uint32_t b) { return r == 0xFF && g == 0 && b == 0; };
  EXPECT_EQ(CountIconPixels(&w->port, red), 18 * 18);
  // No draw call follows: the change of highlight must itself redraw the frame, or the opaque red
  // would still be counted.
  HiliteWindow(w, false);
  EXPECT_EQ(CountIconPixels(&w->port, red), 0);
  // Red at half strength over a light bar keeps its red channel high, while green and blue land
  // about halfway: over 0xF0 they become 0x78. The ranges leave room for the bar's shade and for
  // rounding.
  auto halfRed = [](uint32_t r, uint32_t g, uint32_t b) { return r > 0xF0 && g > 0x60 && g < 0x90 && b > 0x60 && b < 0x90; };
  EXPECT_EQ(CountIconPixels(&w->port, halfRed), 18 * 18);
  // A window without the title icon attribute gets none.
  gIconKind = -1;
  WindowPtr plain = KivoNewWindowRecord(nullptr, &bounds, "Score 1", true, 4, kInFrontOfAll, true, 0, 8);
  KivoDrawWindowFrame(plain, 0);
  EXPECT_EQ(CountIconPixels(&plain->port, red), 0);
  EXPECT_EQ(gIconKind, -1);
  // The drawer is shared by the whole process, so it is taken out before later tests draw their
  // icons.
  KivoSetAlertIconDrawer(nullptr);
  DisposeWindow(plain);
  DisposeWindow(w);
}

uint32_t FramePixel(const KivoPort* port, int32_t x, int32_t y) {
  uint32_t p;
  std::memcpy(&p, port->bufferBase + y * port->rowStride + x * 4, 4);
  return p & 0xFFFFFF;
}

int Occurrences(const std::string& text, const std::string& part) {
  int n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

TEST_F(WindowFramesTest, AMissingGlyphIsReportedOnceAndAModifiedCloseBoxShowsItsDot) {
  // A glyph already reported missing is not reported again, so an earlier test that drew this box
  // could otherwise make the count 0.
  KivoForgetWidgetGlyphs();
  const Rect bounds{100, 100, 160, 360};
  WindowPtr w = KivoNewWindowRecord(nullptr, &bounds, "", true, 8, kInFrontOfAll, true, 0, 8);
  ASSERT_NE(w, nullptr);
  SetPort(&w->port);
  constexpr ThemeDrawState kUnderMouse = 4;
  // The close box's circle: 13 x 13 at frame (9, 4), its centre at (15, 10).
  // The log's lines reach the terminal only when echoed, as a tool asks.
  KivoSetLogEcho("frames");
  ::testing::internal::CaptureStderr();
  for (int i = 0; i < 3; ++i)
    KivoMacDrawThemeTitleBarWidget(kThemeDocumentWindow, &w->port.portRect, kUnderMouse, nullptr, w->flags,
                                   kThemeWidgetCloseBox);
  std::fflush(stderr);
  std::string out = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(Occurrences(out, "KivoMacDrawThemeTitleBarWidget : err:"), 1) << out;
  EXPECT_EQ(FramePixel(&w->port, 15, 10), 0xFF847Du) << "the circle stays without its glyph";
  // A modified document: a black dot, whatever the mouse does, and no glyph.
  KivoForgetWidgetGlyphs();
  w->flags |= kThemeWindowIsModified;
  ::testing::internal::CaptureStderr();
  // The glyphs were forgotten just before, so looking for one would log the error again. An empty
  // count therefore shows that the dot replaces the glyph search in both states.
  for (ThemeDrawState state : {kThemeStateActive, kUnderMouse}) {
    KivoMacDrawThemeTitleBarWidget(kThemeDocumentWindow, &w->port.portRect, state, nullptr, w->flags,
                                   kThemeWidgetCloseBox);
    EXPECT_EQ(FramePixel(&w->port, 15, 10), 0x000000u) << state;
  }
  std::fflush(stderr);
  out = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(Occurrences(out, "err:"), 0) << out;
  KivoSetLogEcho(nullptr);
  KivoForgetWidgetGlyphs();
  DisposeWindow(w);
}

TEST_F(WindowFramesTest, WidgetsSitOnTheLeftAndAreHit) {
  const Rect bounds{100, 100, 160, 220};
  ASSERT_NE(KivoNewWindowRecord(nullptr, &bounds, "", true, 8, kInFrontOfAll, true, 0, 8), nullptr);
  // Close at frame (9, 4) 13 x 13: global (108 + 6, 76 + 4 + 6).
  WindowPtr found = nullptr;
  // Point takes the vertical coordinate first: 86 down, 114 across.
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
  // r still holds the rectangle of the close box, 8 wide, so equal sides afterwards show that a
  // refused widget overwrites the result with one of no width.
  EXPECT_FALSE(KivoMacThemeTitleBarWidgetRect(kThemeDocumentWindow, &frame, 0x20, kThemeWidgetCollapseBox, &r));
  EXPECT_EQ(r.right, r.left);
}

}  // namespace
