// The standard window definition procedure: kind and attributes from the procID, regions, hit test, frame, grow outline and grow icon.
#include <cstring>

#include "toolkit/base/memory.h"
#include "toolkit/base/no_ui_mode.h"
#include "toolkit/graphics/cairo_bridge.h"
#include "toolkit/graphics/regions.h"
#include "toolkit/themes/appearance.h"
#include "toolkit/themes/theme_image_windows.h"
#include "toolkit/themes/theme_window_regions.h"
#include "toolkit/ui/window_internal.h"

namespace {
// Answers a window's messages as the standard definition procedure. wNew has to come first: it
// turns the procID into the theme variant, brush and flags in the record, and the region, hit
// test, frame and grow icon handlers work from those fields instead of the procID.
// KivoCallWindowDefProc reaches the procedure through the record, and the two draw helpers make
// the window's port current around that call. Drawing a frame can re-enter the procedure, as a
// window with a grow box then asks for its grow icon. The grow outline is a single rect shared by
// all windows, set before wGrow is sent.
Rect gGrowOutline{};
}  // namespace

// Null resets the outline to an empty rect.
void KivoSetGrowOutline(const Rect* outline) { gGrowOutline = outline ? *outline : Rect{}; }
const Rect* KivoGetGrowOutline() { return &gGrowOutline; }

namespace {

constexpr OSType kZoomDataTag = FourCC("Ask1");

bool HasGrow(const KivoWindowRecord* w) { return w->flags & kThemeWindowHasGrow; }

ThemeDrawState StateOf(const KivoWindowRecord* w) { return w->hilited ? kThemeStateActive : kThemeStateInactive; }

}  // namespace

// A plain lookup that touches no window; the caller has to test known before using the other
// fields. The dialog flag changes only the brush, and only for procIDs 0, 4, 8 and 12.
KivoWindowFrameKind KivoFrameKindForProcID(int16_t procID, bool dialog) {
  const int16_t documentBrush = dialog ? 1 : 15;
  KivoWindowFrameKind f{};
  auto set = [&](int16_t brush, uint16_t kind, uint32_t attributes) {
    f.brush = brush;
    f.kind = kind;
    f.attributes = attributes;
  };
  // Odd procIDs in this range carry their attributes as bits. 1067 is 1024 + 32 + 8 + 2 + 1, so it
  // has a grow box and vertical zoom; 1075 is 1024 + 32 + 16 + 2 + 1, so it is the side variant
  // with a grow box.
  if (procID >= 1057 && procID <= 1087 && (procID & 1)) {
    uint32_t a = kThemeWindowHasTitleText;
    if (procID & 0x02) a |= kThemeWindowHasGrow;
    if (procID & 0x04) a |= kThemeWindowHasHorizontalZoom;
    if (procID & 0x08) a |= kThemeWindowHasVerticalZoom;
    set(7, (procID & 0x10) ? kThemeUtilitySideWindow : kThemeUtilityWindow, a);
    f.utility = 1;
  } else {
    switch (procID) {
      // Cases 0 and 8 differ by the attribute bits 0x18, as do 4 and 12.
      case 0: set(documentBrush, kThemeDocumentWindow, 0x81 | 0x800); break;
      case 8: set(documentBrush, kThemeDocumentWindow, 0x99 | 0x800); break;
      case 1: set(1, kThemeDialogWindow, 0x80); break;
      case 2: set(1, kThemePlainDialogWindow, 0); break;
      case 3: set(1, kThemeShadowDialogWindow, 0); break;
      case 4: set(documentBrush, kThemeDocumentWindow, 0x80); break;
      case 5: set(5, kThemeMovableDialogWindow, 0x80); break;
      case 6: set(103, kThemePopupWindow, 0); break;
      case 7: set(3, kThemeAlertWindow, 0); break;
      case 12: set(documentBrush, kThemeDocumentWindow, 0x98); break;
      case 16: set(15, kThemeDocumentWindow, 0x80); break;
      case 20: set(103, kThemeDialogWindow, 0); break;
      // NewWindowMessage then leaves the variant and brush as it found them, and the flags hold at
      // most the close box.
      default: f.known = 0; return f;
    }
  }
  f.known = 1;
  return f;
}

namespace {

int32_t NewWindowMessage(KivoWindowRecord* w, int16_t procID) {
  // Cleared first, because the close box and the procID's attributes are both or-ed in.
  w->flags = 0;
  if (KivoIsNoUI()) {
    // Returns before the zoom data is made, so dataHandle is not set in this mode.
    w->themeVariant = kThemeNoUIWindow;
    return 0;
  }
  if (w->goAwayFlag) w->flags |= kThemeWindowHasCloseBox;
  const KivoWindowFrameKind f = KivoFrameKindForProcID(procID, w->windowKind == 2);
  if (f.known) {
    w->themeBrush = f.brush;
    w->themeVariant = f.kind;
    w->flags |= f.attributes;
    if (f.utility) w->utilityWindow = 1;
  }
  // Sixteen cleared bytes hold two rects of eight. Only the second is filled below, the first
  // stays zero. When the allocation fails the message still answers 0, with variant and flags
  // already set.
  Handle data = NewHandleClear(16, kZoomDataTag);
  if (!data) return 0;
  w->dataHandle = data;
  Rect m;
  // Has to follow the assignments above, since the margins depend on the variant and the grow
  // flag.
  KivoGetThemeWindowMargins(static_cast<int16_t>(w->themeVariant), HasGrow(w), &m);
  Rect standard = qd.screenBits.bounds;
  // Shrinks the screen to a content rect whose frame still fits around it: with a screen top of 0,
  // a menu bar of 22 and a top margin of 20, the content starts at 42.
  standard.top = static_cast<int16_t>(standard.top + KivoGetMenuBarHeight() + m.top);
  standard.left = static_cast<int16_t>(standard.left + m.left);
  standard.bottom = static_cast<int16_t>(standard.bottom - m.bottom);
  standard.right = static_cast<int16_t>(standard.right - m.right);
  std::memcpy(*data + 8, &standard, sizeof standard);
  return 0;
}

void CalcRegions(KivoWindowRecord* w) {
  KivoPort* remembered = qd.thePort;
  SetPort(&w->port);
  const auto kind = static_cast<int16_t>(w->themeVariant);
  const Rect local = w->port.portRect;
  Rect global = local;
  // Subtracting the local origin keeps a shifted port right: with globalLeft 100 and portRect.left
  // 20 the offset is 80, which puts the global left edge at 100.
  OffsetRect(&global, static_cast<int16_t>(w->port.globalLeft - local.left),
             static_cast<int16_t>(w->port.globalTop - local.top));
  GetThemeWindowRegion(kind, &global, StateOf(w), nullptr, w->flags, kWindowContentRgn, w->contRgn);
  GetThemeWindowRegion(kind, &global, StateOf(w), nullptr, w->flags, kWindowStructureRgn, w->strucRgn);
  // The port's buffer holds the frame around the content.
  KivoUpdateWindowContentInsets(w);
  SetPort(remembered);
}

int32_t HitTest(KivoWindowRecord* w, int32_t param) {
  if (!w->visible) return wNoHit;
  // The high word is the vertical coordinate, the low word the horizontal: 0x00640032 means v 100,
  // h 50. The casts keep the sign, so a low word of 0xFFFF is -1.
  Point p{static_cast<int16_t>(param >> 16), static_cast<int16_t>(param & 0xFFFF)};
  // To window-local coordinates.
  p.h = static_cast<int16_t>(p.h - w->port.globalLeft + w->port.portRect.left);
  p.v = static_cast<int16_t>(p.v - w->port.globalTop + w->port.portRect.top);
  const auto kind = static_cast<int16_t>(w->themeVariant);
  RgnHandle structure = NewRgn();
  // A first test against the whole frame, in the same local coordinates as the point; a point
  // outside it never reaches the test by parts.
  KivoThemeStructureRgn(kind, HasGrow(w), &w->port.portRect, structure);
  const bool inside = PtInRgn(p, structure);
  DisposeRgn(structure);
  if (!inside) return wNoHit;
  int16_t code = -1;
  if (!GetThemeWindowRegionHit(kind, &w->port.portRect, StateOf(w), nullptr, w->flags, p, &code)) return wNoHit;
  switch (code) {
    case kWindowTitleBarRgn:
    case kWindowTitleTextRgn:
    case kWindowDragRgn: return wInDrag;
    case kWindowCloseBoxRgn: return wInGoAway;
    // The zoom box has one region for both directions, so the window's zoomed flag decides which
    // one is reported.
    case kWindowZoomBoxRgn: return (w->flags & kThemeWindowIsZoomed) ? wInZoomIn : wInZoomOut;
    case kWindowGrowRgn: return wInGrow;
    case kWindowCollapseBoxRgn: return wInCollapseBox;
    case kWindowTitleProxyIconRgn: return wInProxyIcon;
    case kWindowContentRgn: return wInContent;
    default: return wNoHit;
  }
}

void DrawFrame(KivoWindowRecord* w, int32_t param) {
  if (KivoIsNoUI()) return;
  const auto kind = static_cast<int16_t>(w->themeVariant);
  const int16_t part = static_cast<int16_t>(param & 0xFFFF);
  // These parts redraw a single title bar widget and leave the rest of the frame alone; part 4
  // picks the first table entry, part 8 the last.
  if (part >= 4 && part <= 8) {
    static constexpr uint16_t kWidgetOfPart[5] = {kThemeWidgetCloseBox, kThemeWidgetZoomedBox, kThemeWidgetZoomBox,
                                                  kThemeWidgetTitleIcon, kThemeWidgetCollapseBox};
    // The pressed bit counts only in a highlighted window; any other window shows its widgets
    // inactive.
    ThemeDrawState state = w->hilited ? ((w->frameState & 0x02) ? kThemeStatePressed : kThemeStateActive)
                                      : kThemeStateInactive;
    DrawThemeTitleBarWidget(kind, &w->port.portRect, state, nullptr, w->flags, kWidgetOfPart[part - 4]);
    return;
  }
  if (part != 0) return;
  char title[1024] = {};
  // Five bytes are held back for the mark below: a space, three bytes of UTF-8 and the terminator.
  // The copy takes at most 1019 bytes, and the zeroed array ends it even when the title is longer.
  std::strncpy(title, w->title, sizeof title - 5);
  if (!KivoThemeDrawsByHand() && (w->flags & kThemeWindowIsModified)) std::strcat(title, " \xE2\x80\xA2");
  // The title travels through the theme layer's buffer: the callback's data
  // word is too narrow for a pointer.
  KivoSetWindowTitleForDrawing(title);
  DrawThemeWindowFrame(kind, &w->port.portRect, StateOf(w), nullptr, w->flags, KivoDrawWindowTitleText, 0);
  // Drawn last, so that it lies on top of the frame.
  if (HasGrow(w)) DrawGrowIcon(w);
}

void DrawGrowIconMessage(KivoWindowRecord* w) {
  Ptr state = nullptr;
  // Kept because the background set next changes the port; with no state obtained, the restore at
  // the end is skipped.
  if (GetThemeDrawingState(&state) != 0) state = nullptr;
  SetThemeWindowBackground(&w->port, static_cast<uint16_t>(w->themeBrush), false);
  const auto kind = static_cast<int16_t>(w->themeVariant);
  const bool small = kind == kThemeUtilityWindow || kind == kThemeUtilitySideWindow;
  // Distance of the box from the bottom right corner: with portRect bottom 400 and right 600 the
  // origin is v 385, h 585, or v 388, h 588 for a utility window.
  const int16_t in = small ? 12 : 15;
  const Point origin{static_cast<int16_t>(w->port.portRect.bottom - in), static_cast<int16_t>(w->port.portRect.right - in)};
  RgnHandle savedClip = NewRgn();
  // A copy is needed, since ClipRect changes the port's own clip region.
  CopyRgn(w->port.clipRgn, savedClip);
  const Rect box{origin.v, origin.h, static_cast<int16_t>(origin.v + 15), static_cast<int16_t>(origin.h + 15)};
  ClipRect(&box);
  if (HasGrow(w))
    DrawThemeStandaloneGrowBox(origin, 10, small, StateOf(w));
  else
    DrawThemeStandaloneNoGrowBox(origin, 10, small, StateOf(w));
  SetClip(savedClip);
  DisposeRgn(savedClip);
  if (state) SetThemeDrawingState(state, true);
}

}  // namespace

int32_t KivoStandardWindowDefProc(int16_t, KivoWindowRecord* w, int16_t message, int32_t param) {
  if (!w) return 0;
  switch (message) {
    case wDraw: DrawFrame(w, param); return 0;
    case wHit: return HitTest(w, param);
    case wCalcRgns: CalcRegions(w); return 0;
    case wNew: return NewWindowMessage(w, static_cast<int16_t>(param));
    case wDispose:
      // Clearing the pointer afterwards keeps a second wDispose from releasing the handle again.
      if (w->dataHandle) DisposeHandle(w->dataHandle);
      w->dataHandle = nullptr;
      return 0;
    // Uses neither the window nor the parameter: the outline comes from the last
    // KivoSetGrowOutline.
    case wGrow: KivoShowDragOutline(KivoGetGrowOutline()); return 0;  // the native layer shows it
    case wDrawGIcon: DrawGrowIconMessage(w); return 0;
    default: return 0;
  }
}

// Answers 0 for a window without a procedure, the same value as a message that was handled and has
// nothing to report.
int32_t KivoCallWindowDefProc(WindowPtr w, int16_t message, int32_t param) {
  if (!w || !w->windowDefProc) return 0;
  return w->windowDefProc(0, w, message, param);
}

void KivoDrawWindowFrame(WindowPtr w, int16_t part) {
  if (!w) return;
  KivoPort* remembered = qd.thePort;
  // DrawFrame does not set the port itself, so a wDraw sent without this step would draw with
  // another port current.
  SetPort(&w->port);
  KivoCallWindowDefProc(w, wDraw, part);
  SetPort(remembered);
}

// Draws the grow icon with the window's own port current (never a null
// port), the previous port restored.
void DrawGrowIcon(WindowPtr w) {
  if (!w) return;
  KivoPort* remembered = qd.thePort;
  SetPort(&w->port);
  KivoCallWindowDefProc(w, wDrawGIcon, 0);
  SetPort(remembered);
}
