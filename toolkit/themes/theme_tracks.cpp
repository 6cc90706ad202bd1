// Theme tracks: the split of scroll bars and sliders into arrows, page areas and thumb, their hit codes, the thumb and value conversions, and the built-in and hand-drawn track drawing.
//
// Geometry is written once along an axis: "along" is v for vertical tracks
// and h for horizontal ones, "across" the other coordinate.
#include <algorithm>
#include <cstdint>

#include "toolkit/base/error_message.h"
#include "toolkit/base/resources.h"
#include "toolkit/graphics/colour.h"
#include "toolkit/graphics/graphics_hooks.h"
#include "toolkit/graphics/regions.h"
#include "toolkit/pictures/pictures.h"
#include "toolkit/themes/hand_drawn_windows.h"
#include "toolkit/themes/theme_controls.h"
#include "toolkit/themes/themes.h"

namespace {

// Turns a track description into rectangles and uses them for hit tests, for conversions between
// pixels and values, and for two ways of drawing. Split chooses the scroll bar or slider geometry,
// and hit tests and drawing both take their parts from it, so what is drawn and what is hit agree.
// For a scroll bar, info.bounds is the track without its arrows. Functions that are given the
// whole bar go through ArrowTrackInfo, which cuts the arrows off before the split adds them back
// outside the track. Nothing is stored here between calls.
constexpr int16_t kDefaultThumb = 16;  // thumb side without a theme image

// Lets one formula serve both directions: the splits compute with lo, hi and the across pair, and
// only make knows which coordinate is which.
struct Axis {
  bool horizontal;
  int16_t lo(const Rect& r) const { return horizontal ? r.left : r.top; }
  int16_t hi(const Rect& r) const { return horizontal ? r.right : r.bottom; }
  int16_t acrossLo(const Rect& r) const { return horizontal ? r.top : r.left; }
  int16_t acrossHi(const Rect& r) const { return horizontal ? r.bottom : r.right; }
  // Rect is ordered top, left, bottom, right, so a horizontal track puts the across pair first:
  // make(10, 20, 0, 16) gives top 0, left 10, bottom 16, right 20, and for a vertical track top
  // 10, left 0, bottom 20, right 16.
  Rect make(int32_t along0, int32_t along1, int32_t across0, int32_t across1) const {
    const auto a0 = static_cast<int16_t>(along0), a1 = static_cast<int16_t>(along1);
    const auto c0 = static_cast<int16_t>(across0), c1 = static_cast<int16_t>(across1);
    return horizontal ? Rect{c0, a0, c1, a1} : Rect{a0, c0, a1, c1};
  }
};

bool IsScrollBar(int16_t kind) { return kind == kThemeScrollBarMedium || kind == kThemeScrollBarSmall; }
bool IsSlider(int16_t kind) { return kind == kThemeSliderMedium || kind == kThemeSliderSmall; }
bool Reversed(const ThemeTrackDrawInfo& info) { return (info.attributes & kThemeTrackRightToLeft) != 0; }
Axis AxisOf(const ThemeTrackDrawInfo& info) { return Axis{(info.attributes & kThemeTrackHorizontal) != 0}; }

// (span) x (value - min) / (max - min), truncated; 0 for an empty range.
int32_t Proportion(int32_t span, const ThemeTrackDrawInfo& info) {
  if (info.max <= info.min) return 0;
  // Computed in double because max - min can exceed 32 bits when the limits have opposite signs.
  const double range = static_cast<double>(info.max) - info.min;
  // With span 75, min 0, max 150 and value 75 this gives 37, from 37.5. The value is not clamped,
  // so it must lie within min..max for the result to stay within 0..span.
  return static_cast<int32_t>(static_cast<double>(span) * (static_cast<double>(info.value) - info.min) / range);
}

// Result of either split. before and after are the low and high side on screen, whichever way the
// values run, and bounds can differ from info.bounds: scroll bars add their arrows, horizontal
// sliders shrink to the thumb's height.
struct TrackParts {
  Rect bounds, thumb, before, after, arrowBefore, arrowAfter;
};

TrackParts SplitScrollBar(const ThemeTrackDrawInfo& info) {
  const Axis ax = AxisOf(info);
  const Rect& b = info.bounds;
  const int32_t width = b.right - b.left, height = b.bottom - b.top;
  // Arrows are squares with the shorter side of the track, or have no length when the theme draws
  // by hand, which leaves bounds equal to the track.
  const int32_t a = KivoThemeDrawsByHand() ? 0 : std::min(width, height);
  const int32_t lo = ax.lo(b), hi = ax.hi(b), c0 = ax.acrossLo(b), c1 = ax.acrossHi(b);
  TrackParts p{};
  p.bounds = ax.make(lo - a, hi + a, c0, c1);
  p.arrowBefore = ax.make(lo - a, lo, c0, c1);
  p.arrowAfter = ax.make(hi, hi + a, c0, c1);
  const int32_t thickness = c1 - c0;
  // The thumb starts out square and stays so unless the theme reports style 1 and the range is
  // usable.
  int32_t length = thickness;
  int16_t style = 0;
  GetThemeScrollBarThumbStyle(&style);
  if (style == 1 && info.max > info.min) {
    // Summed in 64 bits, since range plus view size can pass the 32-bit limit. A sum that is not
    // positive or is too large keeps the square thumb.
    const int64_t sum = static_cast<int64_t>(info.max) - info.min + info.viewSize;
    if (sum > 0 && sum <= INT32_MAX) {
      // The visible share of the content: a track of 100 with range 150 and view size 50 gives 100
      // * 50 / 200 = 25.
      const int64_t proportional = static_cast<int64_t>(hi - lo) * info.viewSize / sum;
      // Never shorter than the bar is thick: a computed length of 5 in a bar 16 thick becomes 16.
      length = static_cast<int32_t>(std::max<int64_t>(proportional, thickness));
    }
  }
  // The thumb's own length is taken off first, so that at max its far end meets the end of the
  // track.
  const int32_t travel = hi - length - lo;
  const int32_t offset = Proportion(travel, info);
  int32_t start;
  const bool active = info.enableState == kThemeTrackActive;
  // A vertical bar that is inactive or has an empty range loses its thumb: before and thumb are
  // empty at the low end and after covers the whole track. A horizontal bar keeps its thumb in
  // both cases.
  if (!ax.horizontal && (!active || info.max <= info.min)) {
    p.thumb = ax.make(lo, lo, c0, c1);
    start = lo;
    length = 0;
  } else {
    // Direction counts only while the track is active; an inactive horizontal bar is laid out from
    // the low end.
    if (!active || !Reversed(info)) start = lo + offset;
    else start = hi - offset - length;
    p.thumb = ax.make(start, start + length, c0, c1);
  }
  // before, thumb and after share their edges, so they cover the track with neither gap nor
  // overlap.
  p.before = ax.make(lo, start, c0, c1);
  p.after = ax.make(start + length, hi, c0, c1);
  return p;
}

TrackParts SplitSlider(const ThemeTrackDrawInfo& info) {
  const Axis ax = AxisOf(info);
  TrackParts p{};
  p.bounds = info.bounds;
  const int16_t thumbAlong = kDefaultThumb;
  // Only a small horizontal slider has a flatter thumb, 16 along and 12 across; a small vertical
  // one keeps the full square.
  const int16_t thumbAcross = ax.horizontal && info.kind == kThemeSliderSmall ? 12 : kDefaultThumb;
  // A horizontal slider sits at the bottom of its rectangle. This must come before the middle is
  // computed: bottom 40 with a small thumb gives top 28, middle 34 and a thumb from 28 to 40.
  if (ax.horizontal) p.bounds.top = static_cast<int16_t>(p.bounds.bottom - thumbAcross);
  const int32_t lo = ax.lo(p.bounds), hi = ax.hi(p.bounds);
  const int32_t mid = (ax.acrossLo(p.bounds) + ax.acrossHi(p.bounds)) / 2;
  const int32_t c0 = mid - thumbAcross / 2, c1 = c0 + thumbAcross;
  // Sliders have no arrows; empty rectangles at the two ends let callers treat both kinds alike.
  p.arrowBefore = ax.make(lo, lo, c0, c1);
  p.arrowAfter = ax.make(hi, hi, c0, c1);
  const int32_t offset = Proportion(hi - thumbAlong - lo, info);
  const int32_t start = Reversed(info) ? hi - offset - thumbAlong : lo + offset;
  p.thumb = ax.make(start, start + thumbAlong, c0, c1);
  p.before = ax.make(lo, start, c0, c1);
  p.after = ax.make(start + thumbAlong, hi, c0, c1);
  return p;
}

// Fills every part even when it returns false: an unknown kind gets its own bounds and otherwise
// empty rectangles, so callers may ignore the result.
bool Split(const ThemeTrackDrawInfo* info, TrackParts* p) {
  if (IsScrollBar(info->kind)) {
    *p = SplitScrollBar(*info);
    return true;
  }
  if (IsSlider(info->kind)) {
    *p = SplitSlider(*info);
    return true;
  }
  *p = TrackParts{};
  p->bounds = info->bounds;
  return false;
}

// A 'PICT' of the open resource files, or null.
PicHandle ResourcePicture(int16_t id) { return GetResource(FourCC("PICT"), id); }

bool Dark() { return KivoIsDarkMode(); }
// The dark mode value comes first at each call.
float Grey(float dark, float light) { return Dark() ? dark : light; }
uint32_t TrackBack() { return Dark() ? 0xE0E0E0u : 0xECE9D8u; }

// The picture of a missing thumb image, or a framed white thumb when the
// resource file has none either.
void FallbackThumb(const Rect& thumb, bool horizontal) {
  PicHandle picture = ResourcePicture(static_cast<int16_t>(horizontal ? -9006 : -9005));
  // These colours serve both ways of drawing, and the erase below depends on the white back
  // colour, because the caller has set the track's own. They are left changed; the caller restores
  // its saved drawing state.
  ForeColor(blackColor);
  BackColor(whiteColor);
  if (picture) {
    DrawPicture(picture, &thumb);
    return;
  }
  EraseRect(&thumb);
  FrameRect(&thumb);
}

}  // namespace

// Each output may be null when the caller doesn't need it.
void GetTrackRects(const ThemeTrackDrawInfo* info, Rect* bounds, Rect* thumb, Rect* pageBefore, Rect* pageAfter,
                   Rect* arrowBefore, Rect* arrowAfter) {
  // Cleared before the info check, so a null info leaves every requested rectangle empty rather
  // than unset.
  for (Rect* r : {bounds, thumb, pageBefore, pageAfter, arrowBefore, arrowAfter})
    if (r) *r = Rect{0, 0, 0, 0};
  if (!info) return;
  TrackParts p;
  // An unknown kind is reported but still answered, with bounds filled and the other parts empty.
  if (!Split(info, &p)) KivoErrorMessage("GetTrackRects : type non implemente");
  if (bounds) *bounds = p.bounds;
  if (thumb) *thumb = p.thumb;
  if (pageBefore) *pageBefore = p.before;
  if (pageAfter) *pageAfter = p.after;
  if (arrowBefore) *arrowBefore = p.arrowBefore;
  if (arrowAfter) *arrowAfter = p.arrowAfter;
}

bool KivoHitTestThemeTrack(const ThemeTrackDrawInfo* info, Point point, int16_t* part) {
  int16_t found = 0;
  if (info) {
    TrackParts p;
    Split(info, &p);
    // bounds includes the arrows of a scroll bar, but no arrow is tested below: a point on one
    // yields 0 and false. KivoHitTestThemeScrollBarArrows answers for those.
    if (PtInRect(point, &p.bounds)) {
      // The parts are split by screen position while the codes follow the values, so a
      // right-to-left track swaps the two page codes.
      const bool reversed = Reversed(*info);
      if (PtInRect(point, &p.thumb)) found = kThemePartThumb;
      else if (PtInRect(point, &p.before)) found = reversed ? kThemePartPageAfter : kThemePartPageBefore;
      else if (PtInRect(point, &p.after)) found = reversed ? kThemePartPageBefore : kThemePartPageAfter;
    }
  }
  if (part) *part = found;
  return found != 0;
}

// Gives the strip the control really occupies within a rectangle that may be thicker. Other kinds
// get their bounds back unchanged.
void KivoGetThemeTrackBounds(const ThemeTrackDrawInfo* info, Rect* r) {
  if (!info || !r) return;
  *r = info->bounds;
  const Axis ax = AxisOf(*info);
  if (IsScrollBar(info->kind)) {
    // The small size comes off one edge only: a horizontal bar with bottom 100 becomes 84 to 96,
    // so 12 thick instead of 16. The far edge is therefore read from info->bounds, not from the
    // already shortened r.
    const int16_t small = info->kind == kThemeScrollBarSmall ? 4 : 0;
    if (ax.horizontal) {
      r->bottom = static_cast<int16_t>(r->bottom - small);
      r->top = static_cast<int16_t>(info->bounds.bottom - kDefaultThumb);
    } else {
      r->right = static_cast<int16_t>(r->right - small);
      r->left = static_cast<int16_t>(info->bounds.right - kDefaultThumb);
    }
  } else if (IsSlider(info->kind)) {
    const int16_t small = info->kind == kThemeSliderSmall ? 4 : 0;
    if (ax.horizontal) {
      // Sliders are centred rather than pushed to one edge. Around a middle of 50 the strip runs
      // from 42 to 58, or to 54 when small; the vertical case below ignores the small size.
      const auto mid = static_cast<int16_t>((r->top + r->bottom) / 2);
      r->top = static_cast<int16_t>(mid - 8);
      r->bottom = static_cast<int16_t>(mid + 8 - small);
    } else {
      const auto mid = static_cast<int16_t>((r->left + r->right) / 2);
      r->left = static_cast<int16_t>(mid - 8);
      r->right = static_cast<int16_t>(mid + 8);
    }
  }
}

void KivoGetThemeTrackThumbRgn(const ThemeTrackDrawInfo* info, RgnHandle region) {
  if (!region) return;
  // Stays empty for a null info, so the region is then set to empty instead of keeping its old
  // shape.
  Rect thumb{};
  if (info) GetTrackRects(info, nullptr, &thumb, nullptr, nullptr, nullptr, nullptr);
  RectRgn(region, &thumb);
}

void KivoGetThemeTrackDragRect(const ThemeTrackDrawInfo* info, Rect* r) {
  if (!info || !r) return;
  TrackParts p;
  Split(info, &p);
  // Joins the two page areas and the thumb between them, which leaves out the arrows.
  const Axis ax = AxisOf(*info);
  *r = ax.make(ax.lo(p.before), ax.hi(p.after), ax.acrossLo(p.bounds), ax.acrossHi(p.bounds));
}

int32_t KivoThemeTrackTravel(const ThemeTrackDrawInfo* info) {
  if (!info) return 0;
  TrackParts p;
  Split(info, &p);
  const Axis ax = AxisOf(*info);
  // Pixels left over beside the thumb. Where the split gives no thumb, as in an inactive vertical
  // bar, this is the full track length.
  return (ax.hi(info->bounds) - ax.lo(info->bounds)) - (ax.hi(p.thumb) - ax.lo(p.thumb));
}

void KivoGetThemeTrackThumbPositionFromOffset(const ThemeTrackDrawInfo* info, Point offset, int32_t* pixel) {
  if (!info || !pixel) return;
  const int32_t travel = KivoThemeTrackTravel(info);
  // Counts the values, both ends included, hence the + 1; 0 to 99 makes 100.
  const double range = static_cast<double>(info->max) - info->min + 1;
  const double along = Reversed(*info) ? static_cast<double>(info->max) - info->value
                                       : static_cast<double>(info->value) - info->min;
  const double shift = (info->attributes & kThemeTrackHorizontal) ? offset.h : offset.v;
  // Adding range before dividing by twice the range rounds to the nearest pixel. Values 0 to 99,
  // value 50 and travel 60 give 6100 / 200 = 30.5, truncated to 30; a drag of 5 pixels makes it
  // 35.
  const double exact = range > 0 ? (2 * along * travel + range) / (2 * range) + shift : shift;
  int64_t result = static_cast<int64_t>(exact);
  // The upper limit goes first, so a travel of 0 gives -1 here and is then lifted to 0.
  if (result >= travel) result = travel - 1;
  if (result < 0) result = 0;
  *pixel = static_cast<int32_t>(result);
}

void KivoGetThemeTrackThumbPositionFromRegion(const ThemeTrackDrawInfo* info, int32_t pixel, int32_t* value) {
  if (!info || !value) return;
  const int32_t travel = KivoThemeTrackTravel(info);
  // A travel of one pixel or less has nothing to divide by: the minimum.
  if (travel <= 1 || info->max <= info->min) {
    *value = info->min;
    return;
  }
  const int64_t range = static_cast<int64_t>(info->max) - info->min + 1;
  // Dividing by travel - 1 lets the last pixel reach the last value, and travel / 2 rounds. With
  // values 0 to 99 and travel 61, pixel 30 gives 3030 / 60 = 50, or value 49 when reversed.
  const int64_t quotient = (travel / 2 + range * pixel) / (travel - 1);
  int64_t v = Reversed(*info) ? info->max - quotient : info->min + quotient;
  // Needed at the ends: in the same example pixel 60 gives 100, which is brought back to 99, or to
  // 0 from -1 when reversed.
  v = std::clamp<int64_t>(v, info->min, info->max);
  *value = static_cast<int32_t>(v);
}

namespace {

// The scroll-bar track info of a whole bar: the bar less its arrows.
ThemeTrackDrawInfo ArrowTrackInfo(const Rect* bounds, uint8_t enable, uint8_t press, bool horizontal) {
  // Value, range and view size stay zero, so the split sees an empty range. That is enough for the
  // arrows and the track, but not for a thumb position.
  ThemeTrackDrawInfo info{};
  info.kind = kThemeScrollBarMedium;
  info.bounds = *bounds;
  // Must follow the same rule as SplitScrollBar, which adds the arrows back: a bar 16 by 100 loses
  // 16 at each end and leaves a track of 68.
  const int16_t a = KivoThemeDrawsByHand()
                        ? 0
                        : static_cast<int16_t>(std::min(bounds->right - bounds->left, bounds->bottom - bounds->top));
  if (horizontal) {
    info.bounds.left = static_cast<int16_t>(info.bounds.left + a);
    info.bounds.right = static_cast<int16_t>(info.bounds.right - a);
  } else {
    info.bounds.top = static_cast<int16_t>(info.bounds.top + a);
    info.bounds.bottom = static_cast<int16_t>(info.bounds.bottom - a);
  }
  info.attributes = horizontal ? kThemeTrackHorizontal : 0;
  info.enableState = enable;
  info.pressState = press;
  return info;
}

}  // namespace

void KivoGetThemeScrollBarTrackRect(const Rect* bounds, uint8_t enable, uint8_t press, bool horizontal, Rect* track) {
  if (!bounds || !track) return;
  const ThemeTrackDrawInfo info = ArrowTrackInfo(bounds, enable, press, horizontal);
  KivoGetThemeTrackDragRect(&info, track);
}

bool KivoHitTestThemeScrollBarArrows(const Rect* bounds, uint8_t enable, uint8_t press, bool horizontal, Point point,
                                     Rect* track, int16_t* part) {
  int16_t found = 0;
  if (bounds) {
    const ThemeTrackDrawInfo info = ArrowTrackInfo(bounds, enable, press, horizontal);
    Rect before{}, after{};
    GetTrackRects(&info, nullptr, nullptr, nullptr, nullptr, &before, &after);
    if (PtInRect(point, &before)) found = kThemePartArrowBefore;
    else if (PtInRect(point, &after)) found = kThemePartArrowAfter;
    // Filled whether or not an arrow was hit, but left untouched when bounds is null.
    if (track) KivoGetThemeTrackDragRect(&info, track);
  }
  if (part) *part = found;
  return found != 0;
}

void KivoDrawThemeScrollBarArrows(const Rect* bounds, uint8_t enable, uint8_t press, bool horizontal, Rect* track) {
  if (!bounds || !qd.thePort) return;
  ThemeTrackDrawInfo info = ArrowTrackInfo(bounds, enable, press, horizontal);
  bool hoverBefore = false, hoverAfter = false;
  // Bit 0x80 changes the meaning of the arrow bits from pressed to hovered. press is then cleared
  // so that the tests further down don't draw the same arrow as pressed.
  if (press & 0x80) {
    hoverBefore = (press & 0x01) != 0;
    hoverAfter = (press & 0x40) != 0;
    press = 0;
  }
  Rect before{}, after{};
  GetTrackRects(&info, nullptr, nullptr, nullptr, nullptr, &before, &after);
  Ptr state = nullptr;
  GetThemeDrawingState(&state);
  NormalizeThemeDrawingState();
  // The arrows' pictures; the leading one points up or left.
  const auto drawArrow = [&](const Rect& r, bool leading, bool pressed, bool hover) {
    // Taken for both arrows when the theme draws by hand, as they then have no length.
    if (EmptyRect(&r)) return;
    const int16_t base = leading ? (horizontal ? -9011 : -9007) : (horizontal ? -9013 : -9009);
    // The pressed picture has the number below the normal one, such as -9012 for a pressed left
    // arrow. Hovering shows only in the plain drawing used without a picture.
    PicHandle picture = ResourcePicture(static_cast<int16_t>(pressed ? base - 1 : base));
    ForeColor(blackColor);
    BackColor(whiteColor);
    if (picture) {
      DrawPicture(picture, &r);
      return;
    }
    KivoBackColorRGB24(pressed ? 0xA0A0A0u : hover ? 0xD8D8D8u : TrackBack());
    EraseRect(&r);
    FrameRect(&r);
  };
  drawArrow(before, true, (press & 0x01) != 0, hoverBefore);
  drawArrow(after, false, (press & 0x40) != 0, hoverAfter);
  if (state) SetThemeDrawingState(state, true);
  if (track) KivoGetThemeTrackDragRect(&info, track);
}

void KivoDrawThemeTrack(const ThemeTrackDrawInfo* info, RgnHandle, ThemeEraseProc erase, uint32_t data) {
  if (!info || !qd.thePort) return;
  if (!IsScrollBar(info->kind) && !IsSlider(info->kind)) {
    KivoErrorMessage("KivoDrawThemeTrack: seuls les scroll bars sont implementes");
    return;
  }
  Ptr state = nullptr;
  GetThemeDrawingState(&state);
  NormalizeThemeDrawingState();
  // Runs before any part is drawn, because it may paint over the whole track.
  if (erase) erase(&info->bounds, data, 24, true);
  TrackParts p;
  Split(info, &p);
  const Axis ax = AxisOf(*info);
  PenMode(patCopy);
  ForeColor(blackColor);
  KivoBackColorRGB24(TrackBack());
  if (IsScrollBar(info->kind)) {
    EraseRect(&p.before);
    EraseRect(&p.after);
    // The frame surrounds pages and thumb together and leaves the arrows outside. It is drawn
    // before the thumb, which then covers it where they meet.
    Rect all = p.before;
    UnionRect(&all, &p.after, &all);
    UnionRect(&all, &p.thumb, &all);
    FrameRect(&all);
    if (!EmptyRect(&p.thumb) && info->enableState != kThemeTrackNothingToScroll) FallbackThumb(p.thumb, ax.horizontal);
  } else {
    // A black bar four pixels thick along the middle.
    const int32_t mid = (ax.acrossLo(p.bounds) + ax.acrossHi(p.bounds)) / 2;
    const Rect bar = ax.make(ax.lo(p.bounds), ax.hi(p.bounds), mid - 2, mid + 2);
    PaintRect(&bar);
    FallbackThumb(p.thumb, ax.horizontal);
  }
  if (state) SetThemeDrawingState(state, true);
}

void KivoMacDrawThemeTrack(const ThemeTrackDrawInfo* info, RgnHandle, ThemeEraseProc, uint32_t) {
  if (!info || !qd.thePort) return;
  if (!IsScrollBar(info->kind) && !IsSlider(info->kind)) {
    SystemDependantLog("KivoMacDrawThemeTrack : theme inconnu : %d\n", info->kind);
    return;
  }
  TrackParts p;
  Split(info, &p);
  const Axis ax = AxisOf(*info);
  const int16_t* in = qd.thePort->contentInsets;
  // The insets are stored vertical first, while OffsetRect takes the horizontal distance first.
  const auto toFrame = [in](Rect r) {
    OffsetRect(&r, in[1], in[0]);
    return r;
  };
  Rect touched = toFrame(info->bounds);
  // Lives until the function returns, so it spans the drawing of both the scroll bar and the
  // slider.
  KivoMacFrameScope scope(touched);
  if (IsScrollBar(info->kind)) {
    Rect b = toFrame(info->bounds);
    InsetRect(&b, 1, 1);
    if (ax.horizontal) b.bottom = static_cast<int16_t>(b.bottom - 1);
    else b.right = static_cast<int16_t>(b.right - 1);
    KivoFillRectGradientF(ax.horizontal ? 0 : 1, &b, Grey(0.16f, 0.95f), Grey(0.16f, 0.97f));
    // The edge lines lie half a pixel outside the filled area on either side.
    const float lo = static_cast<float>(ax.acrossLo(b)) - 0.5f, hi = static_cast<float>(ax.acrossHi(b)) + 0.5f;
    const auto a0 = static_cast<float>(ax.lo(b)), a1 = static_cast<float>(ax.hi(b));
    if (ax.horizontal) {
      KivoDrawLineGreyF(a0, lo, a1, lo, 1, Grey(0.23f, 0.89f));
      KivoDrawLineGreyF(a0, hi, a1, hi, 1, Grey(0.16f, 0.94f));
    } else {
      KivoDrawLineGreyF(lo, a0, lo, a1, 1, Grey(0.23f, 0.89f));
      KivoDrawLineGreyF(hi, a0, hi, a1, 1, Grey(0.16f, 0.94f));
    }
    if (!EmptyRect(&p.thumb)) {
      const Rect t = toFrame(p.thumb);
      const int32_t mid = (ax.acrossLo(t) + ax.acrossHi(t)) / 2;
      // A slim bar 8 thick in the middle of the thumb, 2 shorter at each end: 16 by 16 becomes 12
      // by 8. A thumb of 4 or less along the track leaves nothing and is skipped below.
      const Rect thumb = ax.make(ax.lo(t) + 2, ax.hi(t) - 2, mid - 4, mid + 4);
      float grey = Grey(0.41f, 0.80f);
      // Pressing wins over the active state. It makes the thumb lighter in dark mode and darker in
      // light mode; active and inactive differ only in light mode.
      if ((info->pressState & 0x88) != 0) grey = Grey(0.57f, 0.48f);
      else if (info->enableState == kThemeTrackActive) grey = Grey(0.41f, 0.76f);
      if (!EmptyRect(&thumb)) KivoFillRoundRectGreyF(&thumb, 3, grey);
    }
    return;
  }
  // Slider: a rounded groove through the thumb's centre, then a round thumb.
  const Rect t = toFrame(p.thumb);
  const Rect whole = toFrame(info->bounds);
  // Taken from the thumb, not from the bounds: a horizontal slider's thumb sits at the bottom, and
  // the middle of a taller rectangle would miss it.
  const int32_t mid = (ax.acrossLo(t) + ax.acrossHi(t)) / 2;
  const Rect groove = ax.make(ax.lo(whole), ax.hi(whole), mid - 2, mid + 3);
  KivoFillRoundRectGradientF(ax.horizontal ? 0 : 1, &groove, 3, 0.45f, 0.50f, 0.55f, 0.6f);
  // The shorter side keeps the knob round when the thumb is not square: 16 by 12 gives 11.
  const int16_t side = static_cast<int16_t>(std::min(t.right - t.left, t.bottom - t.top) - 1);
  const Rect knob{static_cast<int16_t>(t.top + 1), static_cast<int16_t>(t.left + 2),
                  static_cast<int16_t>(t.top + 1 + side), static_cast<int16_t>(t.left + 2 + side)};
  // Half the side as corner radius turns the square into a circle.
  const float r = static_cast<float>(side) / 2;
  const float g0 = Grey(0.8f, 1.0f), g1 = Grey(0.7f, 0.96f);
  // Four evenly spaced greys from g0 to g1.
  KivoFillRoundRectGradientF(0, &knob, r, g0, g0 + (g1 - g0) / 3, g0 + 2 * (g1 - g0) / 3, g1);
  KivoFrameRoundRectGreyF(&knob, 0.5f, r, Grey(0.1f, 0.35f));
}
