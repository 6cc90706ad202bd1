// Control definition procedures: scroll bars (with live dragging), sliders, push buttons, check boxes and radio buttons, static and edit text, pictures, icons, user panes, tabs, progress bars and the application kind.
#include <algorithm>
#include <cstring>

#include "toolkit/base/error_message.h"
#include "toolkit/base/memory.h"
#include "toolkit/base/clock.h"
#include "toolkit/graphics/colour.h"
#include "toolkit/graphics/icons.h"
#include "toolkit/graphics/regions.h"
#include "toolkit/pictures/pictures.h"
#include "toolkit/text/text.h"
#include "toolkit/themes/button_geometry.h"
#include "toolkit/themes/theme_controls.h"
#include "toolkit/themes/themes.h"
#include "toolkit/ui/control_internal.h"
#include "toolkit/ui/events.h"
#include "toolkit/ui/windows.h"

namespace {

// While this is false, KivoDefaultAppDefProc answers 0 to every testCntl, so controls of the
// application kind are drawn but take no hits.
bool gAppControlHits = false;
constexpr uint32_t kStaticTextEffect = 127;  // 'ttxe' target of static texts
// The control whose label or tab titles the theme callbacks draw (their
// data word cannot carry a pointer).
ControlHandle gLabelled = nullptr;

// The vertical is in the low half and the horizontal in the high half, the reverse of
// UnpackOffset: 0x00140005 gives v 5, h 20. Mixing up the two helpers swaps the axes.
Point Unpack(int32_t param) {
  const auto u = static_cast<uint32_t>(param);
  return Point{static_cast<int16_t>(u & 0xFFFF), static_cast<int16_t>(u >> 16)};
}

// A thumb offset as DragGrayRgn packs it: vertical in the high half,
// horizontal in the low half.
Point UnpackOffset(int32_t param) {
  // The shift is done unsigned and the sign comes back in the 16-bit cast: 0xFFFF0003 is 1 up and
  // 3 to the right.
  const auto u = static_cast<uint32_t>(param);
  return Point{static_cast<int16_t>(u >> 16), static_cast<int16_t>(u & 0xFFFF)};
}

bool IsPushProc(int16_t procID) { return procID == pushButProc || procID == kControlPushButtonProc; }
bool IsScrollBarProc(int16_t procID) {
  return procID == scrollBarProc || procID == kControlScrollBarProc || procID == kControlScrollBarLiveProc;
}

// The result of GetControlData is ignored: the size starts at 0, which the callers treat as the
// normal size when nothing is stored.
int16_t ControlSize(ControlHandle control) {
  int16_t size = 0;
  GetControlData(control, 0, kControlSizeTag, sizeof size, &size, nullptr);
  return size;
}

// A control without an owner window leaves the port's background as it is.
void WindowBackground(ControlHandle control) {
  if (WindowPtr w = (*control)->owner) SetThemeBackground(static_cast<uint16_t>(w->themeBrush), 32, true);
}

// Passed to the theme calls as their erase callback. It relies on the background already set in
// the port, which is why the drawing code calls WindowBackground first.
void EraseWithPortBackground(const Rect* r, uint32_t, int16_t, bool) {
  if (r) EraseRect(r);
}

// The drawing state of the port saved for a scope.
class SavedDrawingState {
 public:
  // The procedures declare this after OwnerPort, so it is destroyed first and the state goes back
  // before OwnerPort ends. Early returns from a drawing branch restore it as well.
  SavedDrawingState() { GetThemeDrawingState(&state_); }
  ~SavedDrawingState() {
    if (state_) SetThemeDrawingState(state_, true);
  }
  SavedDrawingState(const SavedDrawingState&) = delete;
  SavedDrawingState& operator=(const SavedDrawingState&) = delete;

 private:
  Ptr state_ = nullptr;
};

// Draws a UTF-8 text on one line in a rect: justification 1 centred, 0 at
// the left, others at the right; the baseline centres the line.
void DrawLineInRect(const char* text, const Rect& r, int16_t justification) {
  if (!text || !*text) return;
  FontInfo fi{};
  GetFontInfo(&fi);
  const auto length = static_cast<int32_t>(std::strlen(text));
  // Adding 0.5 before the cast rounds to the nearest pixel: 41.6 becomes 42.
  const auto width = static_cast<int16_t>(KivoTextWidthUtf8(text, 0, length) + 0.5f);
  int16_t h = r.left;
  if (justification == 1) h = static_cast<int16_t>((r.left + r.right - width) / 2);
  else if (justification != 0) h = static_cast<int16_t>(r.right - width);
  // Half the line height is taken off the middle, then the ascent added. For top 0, bottom 20,
  // ascent 12 and descent 4 the baseline is 10 - 8 + 12 = 14, so the line fills 2 to 18.
  const auto baseline =
      static_cast<int16_t>((r.top + r.bottom) / 2 - (fi.ascent + fi.descent) / 2 + fi.ascent);
  MoveTo(h, baseline);
  KivoDrawUtf8Text(text, 0, length);
}

// The control comes through gLabelled, which KivoButtonDefProc sets just around DrawThemeButton.
// Font and colours are those already in the port.
void DrawButtonLabel(const Rect* r, uint16_t, const ThemeButtonDrawInfo*, uint32_t, int16_t, bool) {
  if (!gLabelled || !r) return;
  const KivoControlRecord& c = **gLabelled;
  DrawLineInRect(KivoControlTitleText(c.title), *r, c.fontStyle.just);
}

// The static text that a theme effect draws in each of its passes.
KivoStringRef gEffectText = nullptr;

// KivoStaticTextDefProc sets gEffectText for the length of the effect call. The justification
// travels in the first data word, and each pass draws with the colour the effect has set.
void DrawStaticTextPass(const Rect* r, uintptr_t justification, uintptr_t, uintptr_t) {
  if (gEffectText && r)
    KivoDrawStringInRect(true, gEffectText, true, r, static_cast<int16_t>(justification), nullptr, nullptr, nullptr);
}

// --- scroll bars and sliders ------------------------------------------------

// The track info with the bounds of the track proper: for scroll bars the
// bar less its arrows.
ThemeTrackDrawInfo TrackInfoBetweenArrows(ControlHandle control, Rect* trackRect) {
  ThemeTrackDrawInfo info{};
  KivoControlTrackInfo(control, &info);
  // The track starts as the whole bounds, so a slider, which has no arrows to take off, keeps
  // them.
  Rect track = info.bounds;
  if (IsScrollBarProc((*control)->procID))
    GetThemeScrollBarTrackRect(&(*control)->bounds, info.enableState, info.pressState,
                               (info.attributes & kThemeTrackHorizontal) != 0, &track);
  info.bounds = track;
  if (trackRect) *trackRect = track;
  return info;
}

void FillDragLimits(ControlHandle control) {
  KivoIndicatorDragConstraint& d = *KivoControlDragRecord();
  // On entry the top left of limitRect holds the point where the mouse went down. It must be read
  // before limitRect is overwritten below.
  const Point start{d.limitRect.top, d.limitRect.left};
  ThemeTrackDrawInfo info = TrackInfoBetweenArrows(control, nullptr);
  Rect limit{};
  GetThemeTrackDragRect(&info, &limit);
  RgnHandle thumbRgn = NewRgn();
  GetThemeTrackThumbRgn(&info, thumbRgn);
  Rect thumb{};
  GetRegionBounds(thumbRgn, &thumb);
  DisposeRgn(thumbRgn);
  d.limitRect = limit;
  if (info.attributes & kThemeTrackHorizontal) {
    // DragGrayRgn limits the pointer, not the thumb, so the range is cut by the thumb's length and
    // shifted by where the thumb was grabbed. With a drag rect of 16..116, a thumb at 40..60 and a
    // grab at 45, the limits become 16..96, then 21..101: a pointer at 101 puts the thumb at
    // 96..116.
    d.limitRect.right = static_cast<int16_t>(d.limitRect.right - (thumb.right - thumb.left));
    OffsetRect(&d.limitRect, static_cast<int16_t>(start.h - thumb.left), 0);
    d.slopRect = d.limitRect;
    // The pointer may stray 120 pixels past the limits along the bar and 32 across it before a
    // release counts as outside.
    InsetRect(&d.slopRect, -120, -32);
    d.axis = 1;
  } else {
    // The same sum as for a horizontal bar, on the vertical axis.
    d.limitRect.bottom = static_cast<int16_t>(d.limitRect.bottom - (thumb.bottom - thumb.top));
    OffsetRect(&d.limitRect, 0, static_cast<int16_t>(start.v - thumb.top));
    d.slopRect = d.limitRect;
    InsetRect(&d.slopRect, -32, -120);
    d.axis = 2;
  }
}

// Drags the thumb's outline within the limit and slop rects on the axis:
// 0x80008000 when released outside the slop rect, else the offset.
int32_t DragThumbOutline(ControlHandle control, Point start, const KivoIndicatorDragConstraint& d) {
  ThemeTrackDrawInfo info = TrackInfoBetweenArrows(control, nullptr);
  RgnHandle thumb = NewRgn();
  GetThemeTrackThumbRgn(&info, thumb);
  // The thumb region is made afresh for the drag and belongs to this function, which disposes of
  // it once the mouse is up.
  const int32_t offset = DragGrayRgn(thumb, start, &d.limitRect, &d.slopRect, d.axis, nullptr);
  DisposeRgn(thumb);
  return offset;
}

void PositionThumb(ControlHandle control, int32_t param) {
  // No offset, no move: the pixel and value conversions are not exact
  // inverses, so a thumb put back where it was must keep its value.
  if (param == 0) {
    if ((*control)->visible) KivoCallControlDefProc(control, drawCntl, 0);
    return;
  }
  ThemeTrackDrawInfo info = TrackInfoBetweenArrows(control, nullptr);
  // The value starts as the current one, so it stands if the conversion below writes nothing.
  int32_t pixel = 0, value = info.value;
  // The conversion takes two steps: the offset gives a thumb position in pixels, and that position
  // gives a value. Both need the bounds between the arrows, not those of the whole bar.
  GetThemeTrackThumbPositionFromOffset(&info, UnpackOffset(param), &pixel);
  GetThemeTrackThumbPositionFromRegion(&info, pixel, &value);
  (*control)->value = value;
  // The value was stored straight into the record, which draws nothing by itself, so the redraw is
  // asked for here.
  if ((*control)->defProc && (*control)->visible) KivoCallControlDefProc(control, drawCntl, 0);
}

// The live drag of a vertical bar: the value follows every vertical move.
int32_t LiveDrag(ControlHandle control, Point start) {
  ThemeTrackDrawInfo info = TrackInfoBetweenArrows(control, nullptr);
  Rect bounds{}, thumb{};
  GetTrackRects(&info, &bounds, &thumb, nullptr, nullptr, nullptr, nullptr);
  // The span is the distance the thumb can travel: a 100-pixel track with a 20-pixel thumb leaves
  // 80. It is measured once, before the drag changes anything.
  const int32_t span = (info.bounds.bottom - info.bounds.top) - (thumb.bottom - thumb.top);
  const int32_t startValue = (*control)->value;
  int16_t lastV = start.v;
  if (!StillDown()) return -1;
  while (StillDown()) {
    Point pt;
    GetMouse(&pt);
    if (pt.v == lastV) {
      // With the mouse held still, the loop waits two ticks instead of spinning.
      Delay(2, nullptr);
      continue;
    }
    lastV = pt.v;
    // No span, no move; the product is taken in 64 bits.
    if (span > 0) {
      const KivoControlRecord& c = **control;
      // The move is counted from the start point and the start value, not from the last step, so
      // rounding does not build up. With a span of 80 and a range of 0 to 200, 8 pixels down add 8
      // * 200 / 80 = 20.
      const int64_t moved = static_cast<int64_t>(pt.v - start.v) * (static_cast<int64_t>(c.maximum) - c.minimum) / span;
      // The pointer may go well past the ends of the bar, so the value is held to the range before
      // it is narrowed to 32 bits.
      const int64_t value = std::clamp<int64_t>(startValue + moved, c.minimum, c.maximum);
      SetControl32BitValue(control, static_cast<int32_t>(value));
    }
    WindowPtr w = (*control)->owner;
    if (w) KivoDrawControls(w);
    Button();
  }
  return -1;
}

// Answers one message for a scroll bar or a slider. TrackProc calls it with the port set and
// hilite already adjusted for an empty range, so the tests of hilite here cover that case too.
int32_t TrackMessages(ControlHandle control, int16_t message, int32_t param, bool slider) {
  KivoControlRecord& c = **control;
  switch (message) {
    case drawCntl: {
      if (!c.visible) return 0;
      SavedDrawingState saved;
      Rect track{};
      ThemeTrackDrawInfo info{};
      KivoControlTrackInfo(control, &info);
      WindowBackground(control);
      if (slider) {
        // A slider has no separate parts to redraw: a part code below 255 draws the whole track, a
        // higher one nothing.
        if (param < 255) DrawThemeTrack(&info, nullptr, EraseWithPortBackground, 0);
        return 0;
      }
      const bool horizontal = (info.attributes & kThemeTrackHorizontal) != 0;
      // The arrows are redrawn for a full draw (0) or a change to one of them. Both branches also
      // fill in the track rect that DrawThemeTrack needs afterwards.
      if (param == 0 || param == kControlUpButtonPart || param == kControlDownButtonPart) {
        DrawThemeScrollBarArrows(&c.bounds, info.enableState, info.pressState, horizontal, &track);
        if (KivoThemeDrawsByHand()) track = c.bounds;
      } else {
        GetThemeScrollBarTrackRect(&c.bounds, info.enableState, info.pressState, horizontal, &track);
        if (param == kControlInactivePart) return 0;
      }
      info.bounds = track;
      DrawThemeTrack(&info, nullptr, EraseWithPortBackground, 0);
      return 0;
    }
    case testCntl: {
      // Hilites 254 and 255 are the disabled states. TrackProc sets 255 when minimum equals
      // maximum, so a bar with nothing to scroll takes no hits.
      if (c.hilite >= 254 || !c.visible) return 0;
      const Point pt = Unpack(param);
      ThemeTrackDrawInfo info{};
      KivoControlTrackInfo(control, &info);
      int16_t part = 0;
      // The arrows are tried first. The same call gives the track between them, so the test of the
      // thumb and page areas below works on the right bounds.
      if (!slider) {
        Rect track{};
        HitTestThemeScrollBarArrows(&c.bounds, info.enableState, info.pressState,
                                    (info.attributes & kThemeTrackHorizontal) != 0, pt, &track, &part);
        info.bounds = track;
      }
      if (!part) HitTestThemeTrack(&info, pt, &part);
      return part;
    }
    case calcCRgns:
      if (param) RectRgn(reinterpret_cast<RgnHandle>(static_cast<intptr_t>(param)), &c.bounds);
      return 0;
    case posCntl: PositionThumb(control, param); return 0;
    case thumbCntl: FillDragLimits(control); return 0;
    case dragCntl: {
      Point pt;
      GetMouse(&pt);
      // A drag starts from the thumb alone. Elsewhere the answer is 0; once a drag has begun it is
      // -1, even if it ends without a move.
      if (TestControl(control, pt) != kControlIndicatorPart) return 0;
      // Live tracking sets the value as the mouse moves, so it needs neither the drag record nor
      // the posCntl message that the outline drag uses.
      if (!slider && c.procID == kControlScrollBarLiveProc) return LiveDrag(control, pt);
      KivoIndicatorDragConstraint& d = *KivoControlDragRecord();
      // FillDragLimits expects the start point in limitRect, so it goes in as an empty rect at the
      // mouse position.
      d.limitRect = Rect{pt.v, pt.h, pt.v, pt.h};
      FillDragLimits(control);
      // The record is shared by all controls. Dragging with a copy keeps the limits fixed if
      // something refills the record meanwhile.
      const KivoIndicatorDragConstraint copy = d;
      const int32_t offset = DragThumbOutline(control, pt, copy);
      // A release outside the slop rect cancels the drag: the value and the thumb stay as they
      // were.
      if (static_cast<uint32_t>(offset) == 0x80008000u) return -1;
      uint32_t u = static_cast<uint32_t>(offset);
      // A half equal to 0x8000 is taken as no move on that axis: 0x80000005 becomes 5, which is 5
      // pixels to the right and none down.
      if ((u & 0xFFFF) == 0x8000) u &= 0xFFFF0000u;
      if ((u >> 16) == 0x8000) u &= 0xFFFFu;
      // The move goes back through the control's definition procedure, where posCntl leads to
      // PositionThumb.
      KivoCallControlDefProc(control, posCntl, static_cast<int32_t>(u));
      return -1;
    }
    case initCntl:
    case dispCntl:
    case autoTrack: return 0;
    default:
      KivoErrorMessage(slider ? "Vect Slider Code inconnu" : "Vect Scroll Bar Code inconnu");
      return 0;
  }
}

// A track with an empty range is inactive while its procedure runs.
int32_t TrackProc(ControlHandle control, int16_t message, int32_t param, bool slider) {
  if (!control || !*control) return 0;
  OwnerPort port((*control)->owner);
  const uint8_t hilite = (*control)->hilite;
  // The stored hilite is replaced just for the length of the call: a control with minimum and
  // maximum both 0 and hilite 0 is drawn and tested as 255. Controls already at 254 or 255 keep
  // their state.
  if ((*control)->minimum == (*control)->maximum && hilite < 254) (*control)->hilite = 255;
  const int32_t result = TrackMessages(control, message, param, slider);
  // The handle is tested again because handling the message may have emptied it. The saved hilite
  // goes back even if the message changed the field.
  if (*control) (*control)->hilite = hilite;
  return result;
}

// --- tabs -------------------------------------------------------------------

void ApplyTabsFont(ControlHandle control, bool withJustification, int16_t* justification) {
  KivoControlFontStyle f{};
  GetControlData(control, 0, kControlFontStyleTag, sizeof f, &f, nullptr);
  // The theme font is set first as a base, then each flagged field of the control's style replaces
  // its part of it.
  UseThemeFont(150, 0);
  if (f.flags & 1) TextFont(f.font);
  if (f.flags & 2) TextSize(f.size);
  if (f.flags & 4) TextFace(static_cast<uint8_t>(f.style));
  // Titles are centred (1) unless the style carries its own justification.
  if (withJustification && justification) *justification = (f.flags & 8) ? f.just : 1;
}

bool TabName(ControlHandle control, int16_t n, char name[kControlTabInfoSize]) {
  uint8_t record[kControlTabInfoSize] = {};
  uint32_t size = 0;
  // A failure here means there is no tab n, and it is what ends the loop in ForEachTab.
  if (GetControlData(control, n, kControlTabInfoTag, sizeof record, record, &size) != noErr) return false;
  // The name begins after the first four bytes of the record.
  std::memcpy(name, record + 4, kControlTabInfoSize - 4);
  // This is the last byte copied. Zeroing it ends the name even when the record fills its field,
  // as the strlen in ForEachTab requires.
  name[kControlTabInfoSize - 5] = 0;
  return true;
}

// Calls visit(n, rect, name) for every shown tab; stops when it answers true.
template <typename Visit>
void ForEachTab(ControlHandle control, Visit visit) {
  // The tab widths are measured in the port's current font, so ApplyTabsFont must run first. Hits
  // and drawing share this walk, which keeps the clickable areas on the drawn tabs.
  const KivoControlRecord& c = **control;
  int16_t left = c.bounds.left;
  char name[kControlTabInfoSize];
  // The bound of 32000 keeps the 16-bit counter from overflowing if names never run out.
  for (int16_t n = 1; n < 32000 && TabName(control, n, name); ++n) {
    // Tabs outside minimum..maximum are skipped before left moves on, so they leave no gap.
    if (n < c.minimum || n > c.maximum) continue;
    // The width is the title's, rounded, plus 12 pixels of margin: a title of 40.2 gives 52.
    const auto width =
        static_cast<int16_t>(KivoTextWidthUtf8(name, 0, static_cast<int32_t>(std::strlen(name))) + 0.5f + 12);
    const Rect r{c.bounds.top, left, static_cast<int16_t>(c.bounds.top + 18), static_cast<int16_t>(left + width)};
    left = r.right;
    if (visit(n, r, name)) return;
  }
}

// Points into the name buffer of ForEachTab, so it is valid just during DrawThemeTab and is
// cleared straight after.
const char* gTabTitle = nullptr;

void DrawTabTitle(const Rect* r, uint16_t, uint16_t, int16_t, bool, uint32_t) {
  if (!gLabelled || !r || !gTabTitle) return;
  int16_t just = 1;
  // The font is set again here, as the theme may have changed it before calling back.
  ApplyTabsFont(gLabelled, true, &just);
  // The colour is the control's, or a theme effect's for each of its passes.
  DrawLineInRect(gTabTitle, *r, just);
}

}  // namespace

// One record serves all controls. Its contents hold from one FillDragLimits to the next, and a
// caller must put the start point in limitRect before each thumbCntl message.
KivoIndicatorDragConstraint* KivoControlDragRecord() {
  static KivoIndicatorDragConstraint record{};
  return &record;
}

void KivoSetAppControlHitFlag(bool on) { gAppControlHits = on; }

void KivoControlTrackInfo(ControlHandle control, ThemeTrackDrawInfo* info) {
  if (!control || !*control || !info) return;
  const KivoControlRecord& c = **control;
  *info = ThemeTrackDrawInfo{};
  const int16_t size = ControlSize(control);
  const bool scrollBar = IsScrollBarProc(c.procID);
  // Sizes 1 and 3 take the small kind and other sizes below 4 the medium one. From 4 up, both
  // scroll bars and sliders get kind 1000.
  if (size >= 4) info->kind = 1000;
  else if (scrollBar) info->kind = (size == 1 || size == 3) ? kThemeScrollBarSmall : kThemeScrollBarMedium;
  else info->kind = (size == 1 || size == 3) ? kThemeSliderSmall : kThemeSliderMedium;
  info->bounds = c.bounds;
  info->min = c.minimum;
  info->max = c.maximum;
  info->value = c.value;
  // The direction follows from the shape alone: wider than high is horizontal, and a square counts
  // as vertical.
  const bool horizontal = (c.bounds.right - c.bounds.left) > (c.bounds.bottom - c.bounds.top);
  const bool slider = info->kind == kThemeSliderMedium || info->kind == kThemeSliderSmall;
  const bool reverse = (c.variant & 4) != 0;
  info->attributes = kThemeTrackShowThumb;
  if (horizontal) info->attributes |= kThemeTrackHorizontal;
  // A slider of the small or medium kind is reversed when it is vertical without variant bit 4 or
  // horizontal with it. Other tracks are reversed by the bit alone.
  if ((slider && horizontal == reverse) || (!slider && reverse)) info->attributes |= kThemeTrackRightToLeft;
  info->enableState = c.hilite == 255 ? 1 : c.hilite == 254 ? 2 : 0;
  const uint16_t a = c.adornment;
  // Used when hilite names no part of the track. The bits are tried in order, so 0x100 wins over
  // 0x200 and 0x400.
  const uint8_t fromAdornment = (a & 0x100) ? 0x88 : (a & 0x200) ? 0x81 : (a & 0x400) ? 0xC0 : 0;
  if (scrollBar) {
    info->viewSize = GetControlViewSize(control);
    switch (c.hilite) {
      case kControlUpButtonPart: info->pressState = 0x01; break;
      case kControlDownButtonPart: info->pressState = 0x40; break;
      case kControlPageUpPart: info->pressState = 0x04; break;
      case kControlPageDownPart: info->pressState = 0x10; break;
      case kControlIndicatorPart: info->pressState = 0x08; break;
      default: info->pressState = fromAdornment; break;
    }
  } else {
    switch (c.hilite) {
      case kControlIndicatorPart: info->pressState = 8; break;
      case kControlPageUpPart: info->pressState = 4; break;
      case kControlPageDownPart: info->pressState = 16; break;
      default: info->pressState = fromAdornment; break;
    }
  }
}

uint16_t KivoControlButtonInfo(ControlHandle control, ThemeButtonDrawInfo* info) {
  if (!control || !*control) return 3;
  const KivoControlRecord& c = **control;
  if (info) {
    // Any hilite other than 0 and 255 counts as pressed.
    info->state = c.hilite == 255 ? kThemeStateInactive : c.hilite == 0 ? kThemeStateActive : kThemeStatePressed;
    // A push button passes its value on whole. The others keep the low bit, so a value of 2 shows
    // as off and 3 as on.
    info->value = static_cast<uint16_t>(IsPushProc(c.procID) ? c.value : (c.value & 1));
    info->adornment = c.adornment;
  }
  int16_t size = ControlSize(control);
  // The size indexes five-entry tables, so it is held to 0..4: a check box of size 3 gives kind
  // 19, and one of size 9 is treated as size 4.
  if (size > 4) size = 4;
  static constexpr uint16_t kPush[] = {0, 26, 1, 27, 1}, kCheck[] = {1, 13, 1, 19, 1}, kRadio[] = {2, 14, 1, 20, 1};
  if (size < 0) size = 0;
  switch (c.procID) {
    case pushButProc: case kControlPushButtonProc: return kPush[size];
    case checkBoxProc: case kControlCheckBoxProc: return kCheck[size];
    case radioButProc: case kControlRadioButtonProc: return kRadio[size];
    default: return 3;
  }
}

void KivoSubstituteParamText(const char* text, char* out, int32_t outSize) {
  if (!out || outSize <= 0) return;
  // At most 240 bytes are written, or fewer for a small buffer, with one place kept for the
  // closing zero.
  const int32_t limit = std::min<int32_t>(outSize - 1, 240);
  int32_t n = 0;
  for (const char* p = text ? text : ""; *p && n < limit; ++p) {
    // With parameter 0 set to "Notes", "Save ^0?" becomes "Save Notes?". A caret before anything
    // but 0 to 3 is copied as it is, and inserted text is not searched for further carets.
    if (p[0] == '^' && p[1] >= '0' && p[1] <= '3') {
      const KivoControlHooks& hooks = KivoGetControlHooks();
      // Without a hook, or when it answers null, the marker is dropped and nothing takes its
      // place.
      const char* param = hooks.paramText ? hooks.paramText(static_cast<int16_t>(p[1] - '0')) : nullptr;
      for (const char* q = param ? param : ""; *q && n < limit; ++q) out[n++] = *q;
      ++p;
      continue;
    }
    out[n++] = *p;
  }
  out[n] = 0;
}

int32_t KivoScrollBarDefProc(int16_t, ControlHandle control, int16_t message, int32_t param) {
  return TrackProc(control, message, param, false);
}

int32_t KivoSliderDefProc(int16_t, ControlHandle control, int16_t message, int32_t param) {
  return TrackProc(control, message, param, true);
}

int32_t KivoButtonDefProc(int16_t, ControlHandle control, int16_t message, int32_t param) {
  if (!control || !*control) return 0;
  OwnerPort port((*control)->owner);
  ThemeButtonDrawInfo info{};
  // The kind and state are worked out before either message, since the hit area depends on them as
  // much as the drawing does.
  const uint16_t kind = KivoControlButtonInfo(control, &info);
  if (message == testCntl) {
    if ((*control)->hilite >= 254) return 0;
    Rect r{};
    GetThemeButtonBackgroundBounds(&(*control)->bounds, kind, &info, &r);
    if (!PtInRect(Unpack(param), &r)) return 0;
    return (kind == 0 || kind == 26 || kind == 27) ? kControlButtonPart : kControlCheckBoxPart;
  }
  if (message == drawCntl && (*control)->visible) {
    SavedDrawingState saved;
    WindowBackground(control);
    KivoApplyControlFont(control);
    // The previous control is put back afterwards, so a button drawn while another label is in
    // progress does not lose the outer one.
    ControlHandle previous = gLabelled;
    gLabelled = control;
    const Rect bounds = (*control)->bounds;
    DrawThemeButton(&bounds, kind, &info, nullptr, EraseWithPortBackground, DrawButtonLabel, 0);
    gLabelled = previous;
  }
  return 0;
}

int32_t KivoStaticTextDefProc(int16_t, ControlHandle control, int16_t message, int32_t) {
  if (message != drawCntl || !control || !*control || !(*control)->visible) return 0;
  uint32_t size = 0;
  // Asking with no buffer fetches just the size. It serves to find out whether the control has any
  // text data; without it nothing is erased or drawn.
  if (GetControlData(control, 0, kControlStaticTextTag, 0, nullptr, &size) != noErr) return 0;
  OwnerPort port((*control)->owner);
  char shown[256];
  KivoSubstituteParamText(KivoGetControlText(control).c_str(), shown, sizeof shown);
  SavedDrawingState saved;
  WindowBackground(control);
  const Rect bounds = (*control)->bounds;
  EraseRect(&bounds);
  KivoApplyControlFont(control);
  // Paired with KivoEndThemeText below, which is reached even when the string could not be made.
  KivoBeginThemeText();
  if (KivoStringRef s = KivoStringCreateWithUTF8(shown)) {
    const int16_t just = (*control)->fontStyle.just;
    // The theme's static-text effect of the state draws the text in its
    // passes; without one the text takes the control's colour.
    KivoThemeTextEffect effect;
    // The effect's number is the target times 256 plus the state: 32512 for an inactive control,
    // 32513 otherwise.
    if (KivoGetThemeTextEffect(kStaticTextEffect * 256 + ((*control)->hilite == 255 ? 0 : 1), &effect)) {
      gEffectText = s;
      KivoDrawEffectText(&effect, kEffectVectorJustified, DrawStaticTextPass, &bounds, int{just}, uintptr_t{0});
      gEffectText = nullptr;
    } else {
      KivoSetControlForeColor(control);
      KivoDrawStringInRect(true, s, true, &bounds, just, nullptr, nullptr, nullptr);
    }
    KivoStringRelease(s);
  }
  KivoEndThemeText();
  return 0;
}

int32_t KivoEditTextDefProc(int16_t, ControlHandle control, int16_t message, int32_t param) {
  if (!control || !*control) return 0;
  KivoControlRecord& c = **control;
  if (message == testCntl) return c.visible && PtInRect(Unpack(param), &c.bounds) ? kControlEditTextPart : 0;
  if (message != drawCntl || !c.visible) return 0;
  OwnerPort port(c.owner);
  SavedDrawingState saved;
  KivoApplyControlFont(control);
  KivoSetControlTextColor(control);
  const Rect bounds = c.bounds;
  DrawThemeEditTextFrame(&bounds, c.hilite == 255 ? kThemeStateInactive : kThemeStateActive);
  EraseRect(&bounds);
  // The text comes from the first of three sources that applies: the dialog's live edit record if
  // this control has the focus, the control's own text handle, or its text data.
  const KivoControlHooks& hooks = KivoGetControlHooks();
  TEHandle te = hooks.dialogText ? hooks.dialogText(c.owner) : nullptr;
  if (te && hooks.keyboardFocus && hooks.keyboardFocus(c.owner) == control) {
    TEUpdate(&bounds, te);
  } else if (Handle text = KivoGetEditTextHandle(control)) {
    // The text box call is given a plain pointer into the block, so the handle stays locked until
    // it returns.
    HLock(text);
    KivoTETextBoxUTF8(*text, GetHandleSize(text), &bounds, 0);
    HUnlock(text);
  } else {
    // Never focused yet: the text is still the control's 'text' data.
    const std::string data = KivoGetControlText(control);
    if (!data.empty()) KivoTETextBoxUTF8(data.data(), static_cast<int32_t>(data.size()), &bounds, 0);
  }
  return 0;
}

int32_t KivoPictureDefProc(int16_t, ControlHandle control, int16_t message, int32_t param) {
  if (!control || !*control) return 0;
  KivoControlRecord& c = **control;
  if (message == testCntl) return PtInRect(Unpack(param), &c.bounds) ? 1 : 0;
  if (message != drawCntl || !c.visible) return 0;
  uint32_t size = 0;
  // The first call asks for the size and the second fills a block of that size. No picture, or an
  // empty one, draws nothing.
  if (GetControlData(control, 0, kControlPictureTag, 0, nullptr, &size) != noErr || !size) return 0;
  Handle copy = NewHandle(static_cast<int32_t>(size), FourCC("Act1"));
  if (!copy) return 0;
  GetControlData(control, 0, kControlPictureTag, size, *copy, nullptr);
  OwnerPort port(c.owner);
  WindowBackground(control);
  const Rect bounds = c.bounds;
  EraseRect(&bounds);
  // Set after the erase, so the area behind takes the window's background while the picture is
  // drawn in black on white.
  BackColor(whiteColor);
  ForeColor(blackColor);
  DrawPicture(copy, &bounds);
  DisposeHandle(copy);
  return 0;
}

int32_t KivoIconDefProc(int16_t, ControlHandle control, int16_t message, int32_t param) {
  if (!control || !*control) return 0;
  KivoControlRecord& c = **control;
  if (message == testCntl) return PtInRect(Unpack(param), &c.bounds) ? 1 : 0;
  if (message != drawCntl || !c.visible) return 0;
  OwnerPort port(c.owner);
  WindowBackground(control);
  const Rect bounds = c.bounds;
  EraseRect(&bounds);
  uint32_t size = 0;
  // A colour icon goes before a plain one. If its data is there but cannot be decoded, the area
  // stays erased and the plain icon is not tried.
  if (GetControlData(control, 0, kControlColourIconTag, 0, nullptr, &size) == noErr && size) {
    Handle bytes = NewHandle(static_cast<int32_t>(size), FourCC("Act2"));
    if (!bytes) return 0;
    GetControlData(control, 0, kControlColourIconTag, size, *bytes, nullptr);
    KivoColorIcon icon = KivoColorIconFromData(reinterpret_cast<const uint8_t*>(*bytes), static_cast<int32_t>(size));
    DisposeHandle(bytes);
    if (icon) {
      KivoPlotCIconBW(&bounds, icon);
      DisposeCIcon(icon);
    }
  } else if (GetControlData(control, 0, kControlIconTag, 0, nullptr, &size) == noErr && size) {
    Handle icon = NewHandle(static_cast<int32_t>(size), FourCC("Act3"));
    if (!icon) return 0;
    GetControlData(control, 0, kControlIconTag, size, *icon, nullptr);
    ForeColor(blackColor);
    BackColor(whiteColor);
    PlotIcon(&bounds, icon);
    DisposeHandle(icon);
  }
  return 0;
}

int32_t KivoUserPaneDefProc(int16_t, ControlHandle control, int16_t message, int32_t param) {
  if (!control || !*control) return 0;
  KivoControlRecord& c = **control;
  if (message == testCntl) return PtInRect(Unpack(param), &c.bounds) ? kControlUserPanePart : 0;
  if (message != drawCntl || !c.visible) return 0;
  ControlUserPaneDrawProc draw = nullptr;
  // The stored data is the procedure's address itself. A pane without one draws nothing, not even
  // its background.
  if (GetControlData(control, 0, kControlUserPaneDrawTag, sizeof draw, &draw, nullptr) != noErr || !draw) return 0;
  OwnerPort port(c.owner);
  SavedDrawingState saved;
  KivoApplyControlFont(control);
  draw(control, static_cast<int16_t>(param));
  return 0;
}

int32_t KivoTabsDefProc(int16_t, ControlHandle control, int16_t message, int32_t param) {
  if (!control || !*control) return 0;
  if (message != testCntl && message != drawCntl) return 0;
  OwnerPort port((*control)->owner);
  SavedDrawingState saved;
  // Must come before either use of ForEachTab, which measures in this font. The saved state puts
  // the port's own font back at the end.
  ApplyTabsFont(control, false, nullptr);
  if (message == testCntl) {
    const Point pt = Unpack(param);
    int16_t hit = 0;
    ForEachTab(control, [&](int16_t n, const Rect& r, const char*) {
      if (!PtInRect(pt, &r)) return false;
      hit = n;
      return true;
    });
    return hit;
  }
  if (!(*control)->visible) return 0;
  Rect pane = (*control)->bounds;
  // The top 18 pixels are the tab strip, the height ForEachTab gives its tabs. The pane takes the
  // rest.
  pane.top = static_cast<int16_t>(pane.top + 18);
  DrawThemeTabPane(&pane, (*control)->hilite ? kThemeStateActive : kThemeStateInactive);
  KivoSetControlForeColor(control);
  WindowBackground(control);
  const Rect strip{(*control)->bounds.top, (*control)->bounds.left, static_cast<int16_t>((*control)->bounds.top + 18),
                   (*control)->bounds.right};
  EraseRect(&strip);
  ControlHandle previous = gLabelled;
  gLabelled = control;
  ForEachTab(control, [&](int16_t n, const Rect& r, const char* name) {
    // The title is handed over in a global because the theme's callback has no room for a pointer.
    gTabTitle = name;
    // The tab whose number equals the control's value is drawn in state 3, the others in state 0.
    DrawThemeTab(&r, n == (*control)->value ? 3 : 0, 0, DrawTabTitle, 0);
    gTabTitle = nullptr;
    return false;
  });
  gLabelled = previous;
  return 0;
}

int32_t KivoProgressDefProc(int16_t, ControlHandle control, int16_t message, int32_t) {
  if (message != drawCntl || !control || !*control || !(*control)->visible) return 0;
  const KivoControlRecord& c = **control;
  OwnerPort port(c.owner);
  SavedDrawingState saved;
  // Without theme images: a framed white track and a blue filled part.
  NormalizeThemeDrawingState();
  const Rect bounds = c.bounds;
  EraseRect(&bounds);
  FrameRect(&bounds);
  // An empty range shows just the frame; the test also keeps the division below from dividing by
  // zero.
  if (c.maximum > c.minimum) {
    Rect filled = bounds;
    // Worked out in double, so a wide range cannot overflow. For bounds 200 wide from 0, a range
    // of 0 to 50 and a value of 10, the fraction 0.2 fills 0..40, and the inset leaves 1..39
    // inside the frame.
    const double fraction = (static_cast<double>(c.value) - c.minimum) / (static_cast<double>(c.maximum) - c.minimum);
    filled.right = static_cast<int16_t>(bounds.left + static_cast<int32_t>((bounds.right - bounds.left) * fraction));
    InsetRect(&filled, 1, 1);
    BackColor(blueColor);
    // At or near the minimum the inset leaves nothing to fill, and the erase is skipped.
    if (!EmptyRect(&filled)) EraseRect(&filled);
  }
  return 0;
}

int32_t KivoDefaultAppDefProc(int16_t, ControlHandle control, int16_t message, int32_t param) {
  if (!control || !*control) return 0;
  KivoControlRecord& c = **control;
  if (message == testCntl)
    return gAppControlHits && c.visible && PtInRect(Unpack(param), &c.bounds) ? kControlButtonPart : 0;
  // The drawing is left to the item's own procedure, so a control without an item number or a
  // procedure draws nothing.
  if (message != drawCntl || !c.visible || c.itemNumber == 0 || !c.itemDraw) return 0;
  OwnerPort port(c.owner);
  SavedDrawingState saved;
  WindowBackground(control);
  KivoApplyControlFont(control);
  c.itemDraw(c.owner, static_cast<int16_t>(c.itemNumber));
  return 0;
}
