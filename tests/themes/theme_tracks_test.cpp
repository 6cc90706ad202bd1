// Tests of the theme tracks: the split of scroll bars and sliders into their parts, hit codes (reversed ones swapped), hand-drawn bars without arrows, and the thumb and value conversions at their edges.
#include <gtest/gtest.h>

#include <climits>

#include "tests/themes/theme_fixture.h"
#include "toolkit/themes/theme_controls.h"

namespace {

// Lays out scroll bars and sliders from a filled-in track record and compares the rectangles, hit
// parts, pixels and values with numbers worked out by hand. Every test calls Use first, since the
// current theme decides whether a bar has arrows, and then passes a record, mostly one from Bar,
// to the track functions. The expectations build on Bar's geometry: a track 108 pixels long with a
// 16-pixel thumb leaves 92 pixels of travel. Changing those bounds changes nearly every expected
// number below.
class ThemeTracks : public ThemeLayer {
 protected:
  void Use(bool byHand) {
    KivoTheme* theme = KivoNewPropertyList();
    const uint8_t one = 1;
    // The property is set only for the hand-drawn theme; the image theme is the one that lacks it.
    if (byHand) KivoSetProperty(theme, kThemeValueType, kThemeDrawByHandValue, 1, &one);
    KivoSetCurrentTheme(theme, byHand ? "Hand" : "Images");
  }
  // A vertical scroll bar whose track (between the arrows) is v 26-134.
  static ThemeTrackDrawInfo Bar(int32_t value, uint16_t attributes = 0, uint8_t enable = kThemeTrackActive) {
    // Zeroing the record leaves viewSize at 0, which gives the plain 16-pixel thumb; a test that
    // wants a proportional one sets viewSize itself.
    ThemeTrackDrawInfo info{};
    info.kind = kThemeScrollBarMedium;
    // Rect is top, left, bottom, right, and Point likewise takes v before h.
    info.bounds = Rect{26, 300, 134, 316};
    info.min = 0;
    info.max = 10;
    info.value = value;
    info.attributes = attributes;
    info.enableState = enable;
    return info;
  }
};

TEST_F(ThemeTracks, ScrollBarPartsAndHits) {
  Use(false);
  struct Case {
    const char* name;
    ThemeTrackDrawInfo info;
    int16_t thumbTop, thumbBottom;
    int16_t hitAbove, hitBelow;  // parts at v 30 and v 130 (when not the thumb)
  };
  // The thumb's top is 26 + 92 x value / 10, so value 5 gives 72. Reversed, it is measured from
  // the other end: value 0 gives 118. The inactive vertical bar has an empty thumb at 26, so v 130
  // falls in the part after it.
  const Case cases[] = {
      {"at the minimum", Bar(0), 26, 42, kThemePartThumb, kThemePartPageAfter},
      {"in the middle", Bar(5), 72, 88, kThemePartPageBefore, kThemePartPageAfter},
      {"at the maximum", Bar(10), 118, 134, kThemePartPageBefore, kThemePartThumb},
      {"reversed at the minimum", Bar(0, kThemeTrackRightToLeft), 118, 134, kThemePartPageAfter, kThemePartThumb},
      {"reversed in the middle", Bar(5, kThemeTrackRightToLeft), 72, 88, kThemePartPageAfter, kThemePartPageBefore},
      {"inactive", Bar(5, 0, kThemeTrackDisabled), 26, 26, 0, kThemePartPageAfter},
  };
  for (const Case& c : cases) {
    Rect bounds, thumb, up, down;
    GetTrackRects(&c.info, &bounds, &thumb, nullptr, nullptr, &up, &down);
    EXPECT_EQ(thumb.top, c.thumbTop) << c.name;
    EXPECT_EQ(thumb.bottom, c.thumbBottom) << c.name;
    // The bounds returned take in the arrows, 16 pixels beyond the track: 26 - 16 = 10.
    EXPECT_EQ(bounds.top, 10) << c.name;
    EXPECT_EQ(up.bottom, 26) << c.name;
    EXPECT_EQ(down.top, 134) << c.name;
    int16_t part = -1;
    KivoHitTestThemeTrack(&c.info, Point{30, 308}, &part);
    // A 0 in the table means that the upper hit is not checked.
    if (c.hitAbove) {
      EXPECT_EQ(part, c.hitAbove) << c.name;
    }
    KivoHitTestThemeTrack(&c.info, Point{130, 308}, &part);
    EXPECT_EQ(part, c.hitBelow) << c.name;
    EXPECT_FALSE(KivoHitTestThemeTrack(&c.info, Point{200, 308}, &part));
    // A miss must also overwrite the part left by the hit before it.
    EXPECT_EQ(part, 0);
  }
}

TEST_F(ThemeTracks, HorizontalInactiveBarsKeepTheirThumbAtTheValue) {
  Use(false);
  ThemeTrackDrawInfo info = Bar(5, kThemeTrackHorizontal | kThemeTrackRightToLeft, kThemeTrackDisabled);
  info.bounds = Rect{300, 26, 316, 134};
  Rect thumb;
  GetTrackRects(&info, nullptr, &thumb, nullptr, nullptr, nullptr, nullptr);
  // 26 + 92 x 5 / 10 = 72: unlike the vertical bar, an inactive horizontal one keeps a full thumb.
  EXPECT_EQ(thumb.left, 72) << "placed as if not reversed";
  EXPECT_EQ(thumb.right - thumb.left, 16);
}

TEST_F(ThemeTracks, HandDrawnBarsHaveNoArrows) {
  Use(true);
  const ThemeTrackDrawInfo info = Bar(0);
  Rect bounds, up, down;
  GetTrackRects(&info, &bounds, nullptr, nullptr, nullptr, &up, &down);
  EXPECT_EQ(bounds.top, 26);
  EXPECT_TRUE(EmptyRect(&up));
  EXPECT_TRUE(EmptyRect(&down));
  // The track with 16 pixels added at each end, so v 12 would lie in an arrow if the theme had
  // any.
  const Rect whole{10, 300, 150, 316};
  int16_t part = -1;
  EXPECT_FALSE(KivoHitTestThemeScrollBarArrows(&whole, 0, 0, false, Point{12, 308}, nullptr, &part));
  EXPECT_EQ(part, 0);
}

TEST_F(ThemeTracks, ProportionalThumbsAreNeverShorterThanTheBarIsThick) {
  Use(false);
  ThemeTrackDrawInfo info = Bar(0);
  info.max = 1000000;
  info.viewSize = 10;
  Rect thumb;
  GetTrackRects(&info, nullptr, &thumb, nullptr, nullptr, nullptr, nullptr);
  EXPECT_EQ(thumb.bottom - thumb.top, 16);
  info.max = 10;
  info.viewSize = 10;
  GetTrackRects(&info, nullptr, &thumb, nullptr, nullptr, nullptr, nullptr);
  // 108 x 10 / (10 + 10) = 54: the view's share of range plus view.
  EXPECT_EQ(thumb.bottom - thumb.top, 54) << "half the track for a view as large as the range";
  info.viewSize = INT32_MAX;  // the sum overflows: the plain thumb
  GetTrackRects(&info, nullptr, &thumb, nullptr, nullptr, nullptr, nullptr);
  EXPECT_EQ(thumb.bottom - thumb.top, 16);
}

TEST_F(ThemeTracks, SlidersCentreTheirThumb) {
  Use(false);
  ThemeTrackDrawInfo info{};
  info.kind = kThemeSliderMedium;
  info.bounds = Rect{10, 10, 40, 110};
  info.max = 4;
  info.value = 2;
  info.attributes = kThemeTrackHorizontal;
  Rect bounds, thumb, before;
  GetTrackRects(&info, &bounds, &thumb, &before, nullptr, nullptr, nullptr);
  EXPECT_EQ(bounds.top, 24);
  // 10 + (100 - 16) x 2 / 4 = 52, and the part before the thumb ends there.
  EXPECT_EQ(thumb.left, 52);
  EXPECT_EQ(thumb.top, 24);
  EXPECT_EQ(before.right, 52);
  info.kind = 3;  // not a track this body knows
  GetTrackRects(&info, &bounds, &thumb, nullptr, nullptr, nullptr, nullptr);
  // The rectangles still hold the slider's results, so this shows that both are rewritten: the
  // bounds as given, the thumb empty.
  EXPECT_EQ(bounds.top, 10);
  EXPECT_TRUE(EmptyRect(&thumb));
}

TEST_F(ThemeTracks, ThumbPixelsStayWithinTheTravel) {
  Use(false);
  struct Case {
    int32_t value;
    int16_t offset;
    int32_t pixel;
  };
  // Travel 92 pixels over 11 values.
  const Case cases[] = {{0, 0, 0}, {10, 0, 84}, {5, 0, 42}, {0, -50, 0}, {10, 50, 91}, {5, 20, 62}};
  for (const Case& c : cases) {
    const ThemeTrackDrawInfo info = Bar(c.value);
    int32_t pixel = -1;
    KivoGetThemeTrackThumbPositionFromOffset(&info, Point{c.offset, 0}, &pixel);
    EXPECT_EQ(pixel, c.pixel) << c.value << " " << c.offset;
  }
}

TEST_F(ThemeTracks, ValuesFromPixelsAreClampedAndNeverDivideByZero) {
  Use(false);
  const ThemeTrackDrawInfo info = Bar(0);
  struct Case {
    int32_t pixel, value;
  };
  const Case cases[] = {{0, 0}, {62, 8}, {91, 10}, {500, 10}, {-40, 0}};
  for (const Case& c : cases) {
    int32_t value = -1;
    KivoGetThemeTrackThumbPositionFromRegion(&info, c.pixel, &value);
    EXPECT_EQ(value, c.value) << c.pixel;
  }
  ThemeTrackDrawInfo reversed = Bar(0, kThemeTrackRightToLeft);
  int32_t value = -1;
  KivoGetThemeTrackThumbPositionFromRegion(&reversed, 0, &value);
  EXPECT_EQ(value, 10);
  // A track one pixel longer than its thumb: the minimum.
  ThemeTrackDrawInfo tight = Bar(3);
  // Travel is 17 - 16 = 1 pixel, so a scale over travel - 1 would divide by zero. The stored value
  // 3 and the 10 left in the variable both differ from the expected 0.
  tight.bounds.bottom = static_cast<int16_t>(tight.bounds.top + 17);
  KivoGetThemeTrackThumbPositionFromRegion(&tight, 0, &value);
  EXPECT_EQ(value, 0);
  // The widest range: (max - min + 1) x pixel needs 64 bits.
  ThemeTrackDrawInfo wide = Bar(0);
  wide.min = INT32_MIN;
  wide.max = INT32_MAX;
  KivoGetThemeTrackThumbPositionFromRegion(&wide, 45, &value);
  // One pixel is worth some 47 million values here, so the tolerance is about two pixels around
  // the middle.
  EXPECT_NEAR(static_cast<double>(value), 0.0, 1e8);
  KivoGetThemeTrackThumbPositionFromRegion(&wide, 91, &value);
  // The last pixel must reach the maximum exactly; scaling by 92 instead of 91 would stop some 47
  // million short.
  EXPECT_EQ(value, INT32_MAX);
}

}  // namespace
