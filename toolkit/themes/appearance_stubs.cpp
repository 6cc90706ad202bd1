// The stub bodies that the Appearance entries reach until the window, control, menu and image-theme code puts its own in.
#include "toolkit/graphics/regions.h"
#include "toolkit/themes/appearance.h"

namespace {

// Fits the four slots that take only a rectangle and a state: edit text frame, list box frame,
// menu bar background and tab pane.
void NoFrame(const Rect*, ThemeDrawState) {}
void NoMenuTitle(const Rect*, const Rect*, ThemeDrawState, ThemeTitleProc, uint32_t) {}
// The height of the toolkit's menu bar rect.
int16_t StubMenuBarHeight() { return 22; }
void NoMenuBackground(const Rect*) {}
void NoMenuItem(const Rect*, const Rect*, int16_t, int16_t, ThemeDrawState, uint16_t, ThemeMenuItemProc, uint32_t) {}
void NoSeparator(const Rect*) {}
void NoTab(const Rect*, uint16_t, uint16_t, ThemeTabTitleProc, uint32_t) {}
void NoTrack(const ThemeTrackDrawInfo*, RgnHandle, ThemeEraseProc, uint32_t) {}
// Clears part as well as returning false, so a caller that looks only at part also sees a miss.
bool NoTrackHit(const ThemeTrackDrawInfo*, Point, int16_t* part) {
  if (part) *part = 0;
  return false;
}
// Leaves the output untouched if either pointer is null, so a caller that might pass null info
// needs a value in its rectangle beforehand.
void TrackBoundsAsGiven(const ThemeTrackDrawInfo* info, Rect* r) {
  if (info && r) *r = info->bounds;
}
// Empties the region instead of leaving it alone, because it may still hold the thumb of an
// earlier call.
void EmptyThumb(const ThemeTrackDrawInfo*, RgnHandle region) {
  if (region) SetEmptyRgn(region);
}
void ValueAsIs(const ThemeTrackDrawInfo* info, Point, int32_t* value) {
  if (info && value) *value = info->value;
}
void RegionValueAsIs(const ThemeTrackDrawInfo* info, int32_t, int32_t* value) {
  if (info && value) *value = info->value;
}
// No arrows are drawn and so none take up room: the whole of bounds is left to the track.
void NoArrows(const Rect* bounds, uint8_t, uint8_t, bool, Rect* track) {
  if (bounds && track) *track = *bounds;
}
bool NoArrowHit(const Rect* bounds, uint8_t, uint8_t, bool, Point, Rect* track, int16_t* part) {
  if (bounds && track) *track = *bounds;
  if (part) *part = 0;
  return false;
}
// RectRgn replaces whatever the region held. Since the code is ignored, a window has no title bar
// or edges beyond its content here.
void ContentRegion(int16_t, const Rect* content, ThemeDrawState, const ThemeWindowMetrics*, uint32_t, int16_t,
                   RgnHandle region) {
  if (content && region) RectRgn(region, content);
}
void NoWindowFrame(int16_t, const Rect*, ThemeDrawState, const ThemeWindowMetrics*, uint32_t, ThemeTitleProc,
                   uint32_t) {}
void NoWidget(int16_t, const Rect*, ThemeDrawState, const ThemeWindowMetrics*, uint32_t, uint16_t) {}
bool NoWindowHit(int16_t, const Rect*, ThemeDrawState, const ThemeWindowMetrics*, uint32_t, Point, int16_t* code) {
  if (code) *code = 0;
  return false;
}
void NoButton(const Rect*, uint16_t, const ThemeButtonDrawInfo*, const ThemeButtonDrawInfo*, ThemeEraseProc,
              ThemeButtonLabelProc, uint32_t) {}
void BoundsAsGiven(const Rect* bounds, uint16_t, const ThemeButtonDrawInfo*, Rect* out) {
  if (bounds && out) *out = *bounds;
}
void NoArrow(const Rect*, uint16_t, uint16_t, ThemeDrawState, ThemeEraseProc, uint32_t) {}
void NoGrowBox(Point, int16_t, bool, ThemeDrawState) {}
// A grow box of 15 points (11 small) whose top-left corner is the origin.
void GrowBoxAtOrigin(Point origin, int16_t, bool small, Rect* r) {
  if (!r) return;
  // The direction is ignored and the box extends right and down. An origin of v 100, h 200 gives
  // 100, 200, 115, 215, or 100, 200, 111, 211 when small.
  const int16_t side = small ? 11 : 15;
  *r = Rect{origin.v, origin.h, static_cast<int16_t>(origin.v + side), static_cast<int16_t>(origin.h + side)};
}

}  // namespace

// Builds a full table and returns it by value, so replacing a slot in one copy leaves other copies
// alone. It is not declared in appearance.h, so a caller needs a declaration of its own.
KivoAppearanceBodies KivoStubAppearanceBodies() {
  // The braces set every slot to null first. A slot added to the struct but not assigned below
  // would stay null, and calling through it would crash, so extend both together.
  KivoAppearanceBodies b{};
  b.drawEditTextFrame = NoFrame;
  b.drawListBoxFrame = NoFrame;
  b.drawMenuBarBackground = NoFrame;
  b.drawMenuTitle = NoMenuTitle;
  b.menuBarHeight = StubMenuBarHeight;
  b.drawMenuBackground = NoMenuBackground;
  b.drawMenuItem = NoMenuItem;
  b.drawMenuSeparator = NoSeparator;
  b.drawTabPane = NoFrame;
  b.drawTab = NoTab;
  b.drawTrack = NoTrack;
  b.hitTestTrack = NoTrackHit;
  b.trackBounds = TrackBoundsAsGiven;
  b.trackThumbRgn = EmptyThumb;
  b.trackDragRect = TrackBoundsAsGiven;
  b.thumbPositionFromOffset = ValueAsIs;
  b.thumbPositionFromRegion = RegionValueAsIs;
  b.drawScrollBarArrows = NoArrows;
  b.scrollBarTrackRect = NoArrows;
  b.hitTestScrollBarArrows = NoArrowHit;
  b.windowRegion = ContentRegion;
  b.drawWindowFrame = NoWindowFrame;
  b.drawTitleBarWidget = NoWidget;
  b.windowRegionHit = NoWindowHit;
  b.drawButton = NoButton;
  b.buttonContentBounds = BoundsAsGiven;
  b.buttonBackgroundBounds = BoundsAsGiven;
  b.drawPopupArrow = NoArrow;
  b.drawGrowBox = NoGrowBox;
  b.drawNoGrowBox = NoGrowBox;
  b.growBoxBounds = GrowBoxAtOrigin;
  return b;
}
