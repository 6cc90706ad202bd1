// Tests of the Appearance entries: the body each reaches, the drawing state snapshot and its normal form, themed text boxes and text dimensions.
#include <gtest/gtest.h>

#include "tests/themes/theme_fixture.h"
#include "toolkit/graphics/colour.h"
#include "toolkit/graphics/regions.h"
#include "toolkit/text/kivo_string.h"

namespace {

using Appearance = ThemeLayer;

// An ASSERT in a helper returns from the helper only: if the text does not parse, the calling test
// runs on with the theme that was current before.
void UseTheme(const std::string& text) {
  ParsedTheme t(text);
  ASSERT_TRUE(t.ok);
  t.MakeCurrent();
}

// Each family's count is read as digits: the frame adds 1, the grow box 10 and the track 100, so
// 111 means one call of each. A track that gets the wrong arguments adds 1000 instead.
struct Calls {
  int hand = 0;
  int images = 0;
};
Calls gCalls;

// Every split entry reaches the body of the theme's family.
TEST_F(Appearance, SplitEntriesFollowTheThemeAtEachCall) {
  KivoAppearanceBodies& hand = KivoGetAppearanceBodies(true);
  KivoAppearanceBodies& images = KivoGetAppearanceBodies(false);
  hand.drawWindowFrame = [](int16_t, const Rect*, ThemeDrawState, const ThemeWindowMetrics*, uint32_t, ThemeTitleProc,
                            uint32_t) { ++gCalls.hand; };
  images.drawWindowFrame = [](int16_t, const Rect*, ThemeDrawState, const ThemeWindowMetrics*, uint32_t,
                              ThemeTitleProc, uint32_t) { ++gCalls.images; };
  hand.drawGrowBox = [](Point, int16_t, bool, ThemeDrawState) { gCalls.hand += 10; };
  images.drawGrowBox = [](Point, int16_t, bool, ThemeDrawState) { gCalls.images += 10; };
  // The test passes a ghost region and data 7, but this body is expected to see null and 0; the
  // image body must get the 7.
  hand.drawTrack = [](const ThemeTrackDrawInfo*, RgnHandle ghost, ThemeEraseProc, uint32_t data) {
    gCalls.hand += (ghost == nullptr && data == 0) ? 100 : 1000;
  };
  images.drawTrack = [](const ThemeTrackDrawInfo*, RgnHandle, ThemeEraseProc, uint32_t data) {
    gCalls.images += data == 7 ? 100 : 1000;
  };
  gCalls = Calls{};
  const Rect content{20, 10, 120, 210};
  const ThemeWindowMetrics metrics{sizeof(ThemeWindowMetrics), 0, 0, 0, 0, 0};
  ThemeTrackDrawInfo track{};
  RgnHandle ghost = NewRgn();
  UseTheme("# images\n");
  DrawThemeWindowFrame(0, &content, kThemeStateActive, &metrics, 0, nullptr, 0);
  DrawThemeStandaloneGrowBox(Point{5, 5}, 0, false, kThemeStateActive);
  DrawThemeTrack(&track, ghost, nullptr, 7);
  EXPECT_EQ(gCalls.images, 111);
  EXPECT_EQ(gCalls.hand, 0);
  // No body is installed again here. Switching the current theme is enough to send the same three
  // entries to the other family, and the image count must stay at 111.
  UseTheme("DRAWBYHAND 1\n");
  DrawThemeWindowFrame(0, &content, kThemeStateActive, &metrics, 0, nullptr, 0);
  DrawThemeStandaloneGrowBox(Point{5, 5}, 0, false, kThemeStateActive);
  DrawThemeTrack(&track, ghost, nullptr, 7);  // the hand-drawn track gets the draw info only
  EXPECT_EQ(gCalls.hand, 111);
  EXPECT_EQ(gCalls.images, 111);
  DisposeRgn(ghost);
}

TEST_F(Appearance, TheStubsGivePlainGeometry) {
  UseTheme("# images\n");
  const Rect bounds{10, 20, 30, 120};
  Rect out{};
  const ThemeButtonDrawInfo info{kThemeStateActive, 0, 0};
  EXPECT_EQ(GetThemeButtonContentBounds(&bounds, 0, &info, &out), noErr);
  EXPECT_EQ(out.left, 20);
  EXPECT_EQ(out.bottom, 30);
  // A Point is vertical first, so the box has its top at 50, and a right side of 55 lies 15 past
  // the horizontal 40.
  EXPECT_EQ(GetThemeStandaloneGrowBoxBounds(Point{50, 40}, 0, false, &out), noErr);
  EXPECT_EQ(out.top, 50);
  EXPECT_EQ(out.right, 55);
  RgnHandle region = NewRgn();
  EXPECT_EQ(GetThemeWindowRegion(0, &bounds, kThemeStateActive, nullptr, 0, 0, region), noErr);
  Rect box;
  GetRegionBounds(region, &box);
  EXPECT_EQ(box.right, 120);
  DisposeRgn(region);
  int16_t value = -1;
  EXPECT_EQ(GetThemeMenuSeparatorHeight(&value), noErr);
  EXPECT_EQ(value, 2);
  EXPECT_EQ(GetThemeMenuTitleExtra(&value, true), noErr);
  EXPECT_EQ(value, 14);
  EXPECT_EQ(GetThemeScrollBarArrowStyle(&value), noErr);
  EXPECT_EQ(value, 0);
}

TEST_F(Appearance, HandDrawnScrollBarsHaveNoArrowsAndLeaveTheTrackRectAlone) {
  const Rect bounds{0, 0, 100, 16};
  // Recognisable values: the 1 and the 4 must survive the hand-drawn call, whereas the image call
  // changes the bottom from 3 to 100.
  Rect track{1, 2, 3, 4};
  UseTheme("DRAWBYHAND 1\n");
  EXPECT_EQ(DrawThemeScrollBarArrows(&bounds, 1, 0, false, &track), noErr);
  EXPECT_EQ(track.top, 1);
  EXPECT_EQ(track.right, 4);
  UseTheme("# images\n");
  DrawThemeScrollBarArrows(&bounds, 1, 0, false, &track);
  EXPECT_EQ(track.bottom, 100);  // the image stub writes it
}

TEST_F(Appearance, DrawingStateSnapshotsRestoreEveryField) {
  TestPort port(10, 10);
  const RGBColor red{0xFFFF, 0, 0}, blue{0, 0, 0xFFFF};
  // Apart from the text size, the values set here differ from the normal form, which is black on
  // white, a pen of 1 in patCopy and text in srcOr; otherwise a restore that did nothing would
  // pass.
  RGBForeColor(&red);
  RGBBackColor(&blue);
  PenSize(3, 2);
  PenMode(patXor);
  TextMode(srcBic);
  TextSize(17);
  Ptr snapshot = nullptr;
  ASSERT_EQ(GetThemeDrawingState(&snapshot), noErr);
  ASSERT_NE(snapshot, nullptr);
  EXPECT_EQ(NormalizeThemeDrawingState(), noErr);
  RGBColor c;
  GetForeColor(&c);
  EXPECT_EQ(c.red, 0);
  EXPECT_EQ(c.blue, 0);
  GetBackColor(&c);
  EXPECT_EQ(c.green, 0xFFFF);
  EXPECT_EQ(port.port()->pnSize.h, 1);
  EXPECT_EQ(port.port()->pnMode, patCopy);
  EXPECT_EQ(KivoGetTextMode(), srcOr);
  EXPECT_FLOAT_EQ(KivoGetTextSizeFloat(), 17.0f);  // the text font and size are left alone
  // In the Appearance API a true second argument disposes of the snapshot, so the pointer must not
  // be used after this call.
  EXPECT_EQ(SetThemeDrawingState(snapshot, true), noErr);
  GetForeColor(&c);
  EXPECT_EQ(c.red, 0xFFFF);
  GetBackColor(&c);
  EXPECT_EQ(c.blue, 0xFFFF);
  EXPECT_EQ(port.port()->pnSize.h, 3);
  EXPECT_EQ(port.port()->pnMode, patXor);
  EXPECT_EQ(KivoGetTextMode(), srcBic);
}

TEST_F(Appearance, TextBoxesDrawInTheThemeFontAndLeaveThePortAsItWas) {
  // Kind 105 is drawn with the 12 pixel font and kind 5 with the 24 pixel one. The ink comparison
  // below rests on these two sizes.
  UseTheme("FONT PUSHBUTTON DejaVu Sans,12px\nFONT SYSTEM DejaVu Sans,24px\n");
  TestPort port(160, 40);
  // Neither 12 nor 24, so a size left behind by the text box would show in the check.
  TextSize(9);
  const int16_t font = KivoGetTextFont();
  KivoStringRef text = KivoStringCreateWithUTF8("Moderato");
  const Rect box{4, 4, 36, 156};
  EXPECT_EQ(DrawThemeTextBox(text, 105, kThemeStateActive, false, &box, 0), noErr);
  const InkBox small = InkOf(port);
  ASSERT_FALSE(small.Empty());
  EXPECT_EQ(KivoGetTextFont(), font);
  EXPECT_FLOAT_EQ(KivoGetTextSizeFloat(), 9.0f);
  port.Clear(0xFFFFFFFFu);
  DrawThemeTextBox(text, 5, kThemeStateActive, false, &box, 0);
  const InkBox large = InkOf(port);
  ASSERT_FALSE(large.Empty());
  // From 12 to 24 pixels the width should about double; asking for one and a half times leaves
  // room for the rounding of the glyphs.
  EXPECT_GT(large.right - large.left, (small.right - small.left) * 3 / 2);
  EXPECT_GT(large.Height(), small.Height());
  KivoStringRelease(text);
}

TEST_F(Appearance, TextDimensionsMeasureWithoutDrawing) {
  UseTheme("FONT SYSTEM DejaVu Sans,13px\n");
  TestPort port(20, 20);
  KivoStringRef text = KivoStringCreateWithUTF8("Allegro ma non troppo");
  Point size{0, 0};
  int16_t baseline = 0;
  EXPECT_EQ(GetThemeTextDimensions(text, 5, kThemeStateActive, false, &size, &baseline), noErr);
  EXPECT_GT(size.h, 80);
  EXPECT_GT(size.v, 10);
  EXPECT_GT(baseline, 5);
  const int16_t oneLine = size.v;
  // With wrapping on, h goes in as the width to wrap at and v comes out as the height. The text is
  // over 80 wide on one line, so at 60 it needs at least two.
  Point narrow{0, 60};
  EXPECT_EQ(GetThemeTextDimensions(text, 5, kThemeStateActive, true, &narrow, nullptr), noErr);
  EXPECT_EQ(narrow.h, 60);  // the caller's width is kept
  EXPECT_GE(narrow.v, 2 * oneLine);
  EXPECT_EQ(qd.thePort, port.port());
  EXPECT_EQ(InkOf(port).Empty(), true);
  KivoStringRelease(text);
}

}  // namespace
