// Window operations: finding, selecting, hiliting, showing and hiding, moving and sizing, growing, zooming and tracking the title-bar boxes.
#include <algorithm>
#include <cstring>

#include "toolkit/base/clock.h"
#include "toolkit/base/memory.h"
#include "toolkit/base/no_ui_mode.h"
#include "toolkit/base/resources.h"
#include "toolkit/graphics/colour.h"
#include "toolkit/graphics/graphics_hooks.h"
#include "toolkit/graphics/regions.h"
#include "toolkit/themes/appearance.h"
#include "toolkit/themes/theme_window_regions.h"
#include "toolkit/ui/events.h"
#include "toolkit/ui/platform_hooks.h"
#include "toolkit/ui/screens.h"
#include "toolkit/ui/window_internal.h"

namespace {

// Carries out window operations on the record and port, then tells the native side. Moves, sizes
// and zooms pass through KivoSetWindowBounds, which alters the port, recalculates the regions,
// redraws and reports the new frame. Mouse positions are judged by the window's definition
// procedure, whose hit codes 1 to 8 become part codes 3 to 10 by adding 2. Selection settles the
// hilite by window class before bringing the window forward. The tracking and dragging functions
// keep control until the mouse button is released.
constexpr uint32_t kZoomedFlag = 0x200, kMiniaturisedFlag = 0x100;

// Called after a move or size made outside ZoomWindow: the window no longer stands in its zoomed
// place, so the next zoom out saves its bounds afresh. The frame is redrawn when the flag was
// really set.
void ClearZoomed(WindowPtr w) {
  if (!(w->flags & kZoomedFlag)) return;
  w->flags &= ~kZoomedFlag;
  KivoDrawWindowFrame(w, 0);
}

// Puts v in the high word and h in the low one. The unsigned casts keep a negative h from
// spreading its sign into v: v 10 and h -1 give 0x000AFFFF.
int32_t PackPoint(Point p) { return static_cast<int32_t>((static_cast<uint32_t>(static_cast<uint16_t>(p.v)) << 16) | static_cast<uint16_t>(p.h)); }

}  // namespace

int16_t KivoGetMenuBarHeight() {
  // Without a user interface there is no bar, so callers that add this height leave their rects
  // unchanged.
  if (KivoIsNoUI()) return 0;
  int16_t height = 0;
  GetThemeMenuBarHeight(&height);
  return height;
}

void KivoGetWindowContentRect(WindowPtr w, Rect* global) {
  if (!w || !global) return;
  // The size comes from the port rect and the position from the port's global origin, so a port
  // rect that does not start at 0 still gives the right size.
  const Rect& r = w->port.portRect;
  *global = Rect{w->port.globalTop, w->port.globalLeft, static_cast<int16_t>(w->port.globalTop + r.bottom - r.top),
                 static_cast<int16_t>(w->port.globalLeft + r.right - r.left)};
}

int16_t FindWindow(Point where, WindowPtr* window) {
  if (window) *window = nullptr;
  const Rect bar{qd.screenBits.bounds.top, qd.screenBits.bounds.left,
                 static_cast<int16_t>(qd.screenBits.bounds.top + KivoGetMenuBarHeight()), qd.screenBits.bounds.right};
  // The menu bar wins over any window beneath it, and *window stays null for it.
  if (PtInRect(where, &bar)) return inMenuBar;
  WindowPtr w = FrontWindow();
  for (; w; w = w->nextWindow) {
    if (!w->visible) continue;  // a hidden window is never hit
    const int32_t h = KivoCallWindowDefProc(w, wHit, PackPoint(where));
    // Codes outside 1 to 8 count as a miss and the search goes on to the next window. A code of 4
    // is returned as part 6.
    if (h >= 1 && h <= 8) {
      if (window) *window = w;
      return static_cast<int16_t>(h + 2);
    }
  }
  return inSysWindow;
}

void HiliteWindow(WindowPtr w, bool on) {
  if (!w || (w->hilited != 0) == on) return;
  // Stored before the loop below calls this function again, so floating windows that light one
  // another end at the early return instead of recursing for ever.
  w->hilited = on;
  KivoDrawWindowFrame(w, 0);
  KivoNoteHilite(w, on);
  if (on && w->windowClass >= kFloatingWindowClass) {
    // Walks from the head of the list and stops at the first window of document class or above, so
    // floating windows are reached here only if they stand ahead of it.
    for (WindowPtr p = KivoGetWindowList(); p && p->windowClass < kDocumentWindowClass; p = p->nextWindow)
      if (KivoIsFloating(p)) HiliteWindow(p, true);
  }
}

// Sets the hilite by class, then moves the window forward. Alert to movable-modal classes take the
// hilite from all other windows; a floating window lights the floating ones and leaves documents
// as they are; a document darkens its rivals but keeps the floating windows lit.
void SelectWindow(WindowPtr w) {
  if (!w) return;
  const uint32_t c = w->windowClass;
  if (c >= kAlertWindowClass && c <= kMovableModalWindowClass) {
    for (WindowPtr p = KivoGetWindowList(); p; p = p->nextWindow)
      if (p != w) HiliteWindow(p, false);
    HiliteWindow(w, true);
  } else if (c == kFloatingWindowClass) {
    for (WindowPtr p = KivoGetWindowList(); p; p = p->nextWindow)
      if (KivoIsFloating(p)) HiliteWindow(p, true);
  } else if (c == kDocumentWindowClass) {
    // The former active window is darkened before the new one is lit. Classes below floating are
    // left out of both passes.
    for (WindowPtr p = KivoGetWindowList(); p; p = p->nextWindow)
      if (p->windowClass >= kFloatingWindowClass && p != w && !KivoIsFloating(p)) HiliteWindow(p, false);
    for (WindowPtr p = KivoGetWindowList(); p; p = p->nextWindow)
      if (p->windowClass >= kFloatingWindowClass && (p == w || KivoIsFloating(p))) HiliteWindow(p, true);
  } else {
    HiliteWindow(w, true);
  }
  BringToFront(w);
}

void KivoShowHideWindow(WindowPtr w, bool show) {
  if (!w || (w->visible != 0) == show) return;
  SystemDependantBeginWindowVisibility(w);
  if (show) {
    // Marked visible before animating, because the flush inside KivoAnimateWindow passes over
    // windows that are not.
    w->visible = 1;
    InvalWindowRect(w, &w->port.portRect);
    KivoAnimateWindow(w, true);
  } else {
    // The flag is cleared after the animation, so the window's last contents can still be flushed
    // while it closes.
    KivoAnimateWindow(w, false);
    w->visible = 0;
  }
  SystemDependantEndWindowVisibility(w);
  KivoAttachDrawers(w);
  CocoaWindowsChanged();
}

void ShowWindow(WindowPtr w) {
  if (!w) return;
  if (!w->visible) KivoShowHideWindow(w, true);
  // A window shown behind others is not selected, so the active window keeps its hilite; the front
  // window and floating ones are.
  if (FrontWindow() == w || KivoIsFloating(w)) SelectWindow(w);
}

void HideWindow(WindowPtr w) {
  if (!w || !w->visible) return;
  // The selection moves on while this window is still visible, before the hiding starts.
  if (FrontWindow() == w && w->nextWindow) SelectWindow(w->nextWindow);
  KivoShowHideWindow(w, false);
}

// Differs from ShowWindow in that a newly shown window is selected wherever it stood. A state that
// already matches changes nothing.
void ShowHide(WindowPtr w, bool show) {
  if (!w) return;
  if (w->visible && !show) {
    KivoShowHideWindow(w, false);
  } else if (!w->visible && show) {
    ShowWindow(w);
    SelectWindow(w);
  }
}

// Takes the content rect in global coordinates and is the common path for moves, sizes and zooms.
// Unchanged bounds return early unless force is set. The current port is switched for the drawing
// and restored before the platform is told.
void KivoSetWindowBounds(WindowPtr w, WindowPtr, const Rect* content, bool, bool, bool force, bool attachDrawers) {
  if (!w || !content) return;
  Rect old;
  KivoGetWindowContentRect(w, &old);
  const auto width = static_cast<int16_t>(content->right - content->left);
  const auto height = static_cast<int16_t>(content->bottom - content->top);
  const auto oldWidth = static_cast<int16_t>(old.right - old.left);
  const auto oldHeight = static_cast<int16_t>(old.bottom - old.top);
  const bool sized = width != oldWidth || height != oldHeight;
  const bool moved = content->left != old.left || content->top != old.top;
  if (!sized && !moved && !force) return;
  KivoPort* remembered = qd.thePort;
  SetPort(&w->port);
  if (sized) {
    // The buffer gets its new size before the port rect, bounds and visible region follow, so
    // drawing below has backing for the whole new area.
    KivoSetPortBufferSize(&w->port, width, height, 0, 0, true);
    w->port.portRect = Rect{0, 0, height, width};
    w->port.portBits.bounds = w->port.portRect;
    RectRgn(w->port.visRgn, &w->port.portRect);
    // The visible region has just been replaced, so a clip worked out from the old one must not be
    // reused.
    KivoInvalidateClip();
  }
  w->port.globalLeft = content->left;
  w->port.globalTop = content->top;
  // Needs the new origin and size, since the regions are derived from them.
  KivoCallWindowDefProc(w, wCalcRgns, 0);
  if (sized) {
    SetThemeBackground(static_cast<uint16_t>(w->themeBrush), 32, true);
    // Newly exposed parts are filled with the theme background before the frame is drawn. Growing
    // from 300 by 200 to 400 by 250 clears a strip from x 300 to 400 and another from y 200 to
    // 250.
    if (width > oldWidth) {
      const Rect strip{0, oldWidth, height, width};
      EraseRect(&strip);
    }
    if (height > oldHeight) {
      const Rect strip{oldHeight, 0, height, width};
      EraseRect(&strip);
      KivoAddRectToUpdateRgn(&strip);
    }
    KivoCallWindowDefProc(w, wDraw, 0);
  }
  KivoInvalWindowRect(&w->port, 0, 0, static_cast<int16_t>(width - 1), static_cast<int16_t>(height - 1));
  SetPort(remembered);
  // Sent last, because the native frame is computed from the port's new origin and size.
  KivoNativeWindowChanged(w, kKivoNativeFrame);
  if (attachDrawers) KivoAttachDrawers(w);
}

void MoveWindow(WindowPtr w, int16_t h, int16_t v, bool front) {
  if (!w) return;
  if (front) SelectWindow(w);
  Rect r;
  KivoGetWindowContentRect(w, &r);
  // h and v are the wanted global position of the content's top left, turned into an offset: from
  // left 40 to h 100 shifts by 60 and keeps the size.
  OffsetRect(&r, static_cast<int16_t>(h - r.left), static_cast<int16_t>(v - r.top));
  KivoSetWindowBounds(w, nullptr, &r, true, true, false, true);
  ClearZoomed(w);
}

void SizeWindowImpl(WindowPtr w, int16_t width, int16_t height, bool update) {
  if (!w) return;
  Rect r;
  KivoGetWindowContentRect(w, &r);
  r.right = static_cast<int16_t>(r.left + width);
  r.bottom = static_cast<int16_t>(r.top + height);
  // The update argument becomes force, so a call with the present size still goes through the
  // whole path.
  KivoSetWindowBounds(w, nullptr, &r, true, true, update, true);
  ClearZoomed(w);
}

void KivoMoveSizeWindow(WindowPtr w, int16_t h, int16_t v, int16_t width, int16_t height) {
  if (!w) return;
  const Rect r{v, h, static_cast<int16_t>(v + height), static_cast<int16_t>(h + width)};
  KivoSetWindowBounds(w, nullptr, &r, true, true, false, true);
  ClearZoomed(w);
}

int32_t DragWindow(WindowPtr w, Point start, const Rect* bounds) { return KivoDragWindowLive(w, start, bounds); }

int32_t KivoDragWindowLive(WindowPtr w, Point start, const Rect* bounds) {
  if (!w) return 0;
  Rect limit = bounds ? *bounds : qd.screenBits.bounds;
  // A limit starting at 0 would let the title bar slide under the menu bar, so it is lowered by
  // the bar's height and the frame's top margin. With 20 and 22 the content stops at 42.
  if (limit.top == 0) {
    Rect m;
    KivoGetThemeWindowMargins(static_cast<int16_t>(w->themeVariant), w->flags & 1, &m);
    limit.top = static_cast<int16_t>(KivoGetMenuBarHeight() + m.top);
  }
  Point last = start;
  while (Button()) {
    Point p;
    KivoGetGlobalMouse(&p);
    if (p.h != last.h || p.v != last.v) {
      Rect r;
      KivoGetWindowContentRect(w, &r);
      OffsetRect(&r, static_cast<int16_t>(p.h - last.h), static_cast<int16_t>(p.v - last.v));
      if (r.top < limit.top) OffsetRect(&r, 0, static_cast<int16_t>(limit.top - r.top));
      // Force is set, so the bounds are applied again even if the top limit has cancelled the
      // step.
      KivoSetWindowBounds(w, nullptr, &r, false, false, true, true);
      last = p;
    }
    Delay(1, nullptr);  // one tick a turn (the scripted clock in tests)
  }
  // The window manager may have had the last word on where it stands.
  KivoGetGraphicsHooks().readWindowPosition(&w->port);
  // A drag that ends on its starting point counts as no move: the result is 0 and the zoomed flag
  // stays.
  if (last.h == start.h && last.v == start.v) return 0;
  ClearZoomed(w);
  return 1;
}

// Tracks an outline and returns the chosen size, height in the high word and width in the low,
// without resizing the window; 0 means no change in size. In limits, left and top hold the
// smallest width and height, right and bottom the largest.
int32_t GrowWindow(WindowPtr w, Point start, const Rect* limits) {
  if (!w || !limits) return 0;
  KivoPort* remembered = qd.thePort;
  SetPort(&w->port);  // the window's port: never a null one
  Rect content;
  KivoGetWindowContentRect(w, &content);
  uint16_t edges = KivoHitTestThemeWindowEdges(start, static_cast<int16_t>(w->themeVariant), w->flags, &content);
  // The edge bits are 1 left, 2 top, 4 right and 8 bottom. A start on no edge uses 12, the bottom
  // right corner.
  if (edges == 0) edges = 12;
  Rect outline = content;
  while (StillDown()) {
    Point p;
    KivoGetGlobalMouse(&p);
    const auto dh = static_cast<int16_t>(p.h - start.h);
    const auto dv = static_cast<int16_t>(p.v - start.v);
    // Each turn starts again from the original content rect, since dh and dv are measured from the
    // start point and would otherwise add up.
    outline = content;
    if (edges & 1) outline.left = static_cast<int16_t>(content.left + dh);
    if (edges & 2) outline.top = static_cast<int16_t>(content.top + dv);
    if (edges & 4) outline.right = static_cast<int16_t>(content.right + dh);
    if (edges & 8) outline.bottom = static_cast<int16_t>(content.bottom + dv);
    const int32_t width = outline.right - outline.left;
    const int32_t height = outline.bottom - outline.top;
    if (width < limits->left) outline.right = static_cast<int16_t>(outline.left + limits->left);
    if (width > limits->right) outline.right = static_cast<int16_t>(outline.left + limits->right);
    if (height < limits->top) outline.bottom = static_cast<int16_t>(outline.top + limits->top);
    if (height > limits->bottom) outline.bottom = static_cast<int16_t>(outline.top + limits->bottom);
    KivoSetGrowOutline(&outline);
    KivoCallWindowDefProc(w, wGrow, 0);
  }
  KivoHideDragOutline();
  SetPort(remembered);
  const int32_t width = outline.right - outline.left;
  const int32_t height = outline.bottom - outline.top;
  if (width == content.right - content.left && height == content.bottom - content.top) return 0;
  if (outline.left != content.left || outline.top != content.top) {
    // The result carries a size alone, so a moved left or top edge is stored in the port here,
    // where the caller's sizing call will pick it up as the origin.
    w->port.globalLeft = outline.left;
    w->port.globalTop = outline.top;
  }
  // Height 200 and width 300 give 13107500, which is 200 * 65536 + 300.
  return (height << 16) + width;
}

void KivoSetWindowBackColour(WindowPtr w, const RGBColor* colour) {
  if (!w || !colour) return;
  KivoPort* remembered = qd.thePort;
  SetPort(&w->port);
  BackPat(&qd.white);  // the colour, not the theme's brush
  // The colour stays in the window's port after the return, so later erasing there uses it too.
  RGBBackColor(colour);
  EraseRect(&w->port.portRect);
  SetPort(remembered);
}

void SetWinColor(WindowPtr w, Handle table) {
  // The first entry's red, green and blue words, big-endian at bytes 10-15.
  if (!w || !table || !*table || GetHandleSize(table) < 16) return;
  const auto* b = reinterpret_cast<const uint8_t*>(*table);
  // Joins two bytes by hand, so the result does not depend on the machine's byte order: 0x12 and
  // 0x34 give 0x1234. The size check of 16 covers the last read, at bytes 14 and 15.
  const auto word = [b](int32_t at) { return static_cast<uint16_t>(b[at] << 8 | b[at + 1]); };
  const RGBColor colour{word(10), word(12), word(14)};
  KivoSetWindowBackColour(w, &colour);
}

int16_t OpenDeskAcc(const char* name) {
  // Looked up in the newest file; nothing is opened.
  const int16_t current = CurResFile();
  if (KivoGetNewestResFile() >= 0) UseResFile(KivoGetNewestResFile());
  // Remains -1 for a null name or a driver that is not found. The caller's resource file is made
  // current again in either case.
  int16_t id = -1;
  if (Handle driver = name ? GetNamedResource(FourCC("DRVR"), name) : nullptr) {
    ResType type = 0;
    char found[256] = {};
    GetResInfo(driver, &id, &type, found);
    ReleaseResource(driver);
  }
  UseResFile(current);
  return id;
}

Rect KivoStandardStateRect(WindowPtr w) {
  // The work area of the screen the window is on (the main one when it is on
  // none), or the toolkit's screen rectangle without screens.
  Rect area = qd.screenBits.bounds;
  // Stays empty for a null window or one without a structure region.
  Rect structure{};
  if (w && w->strucRgn && *w->strucRgn) structure = (**w->strucRgn).rgnBBox;
  GDHandle device = KivoGetDeviceForRectCore(&structure);
  if (!device) device = GetMainDeviceCore();
  if (device) area = (*device)->gdWorkArea;
  Rect m;
  KivoGetThemeWindowMargins(kThemeDocumentWindow, w && (w->flags & kThemeWindowHasGrow), &m);
  // The margins are taken off so that the frame around the content fits the area as well.
  return Rect{static_cast<int16_t>(area.top + KivoGetMenuBarHeight() + m.top), static_cast<int16_t>(area.left + m.left),
              static_cast<int16_t>(area.bottom - m.bottom), static_cast<int16_t>(area.right - m.right)};
}

void ZoomWindow(WindowPtr w, int16_t part, bool) {
  if (!w) return;
  if (part == inZoomOut && !(w->flags & kZoomedFlag)) {
    // A miniaturised window keeps the user state it already has, since its present bounds are not
    // the ones to return to.
    if (!(w->flags & kMiniaturisedFlag)) KivoGetWindowContentRect(w, &w->userState);
    w->flags = (w->flags | kZoomedFlag) & ~kMiniaturisedFlag;
    // Taken now, not at creation: the screens may have changed since.
    const Rect standard = KivoStandardStateRect(w);
    // The standard rect goes in bytes 8 to 15 of the window's data, after room for one other Rect.
    if (w->dataHandle) std::memcpy(*w->dataHandle + 8, &standard, sizeof standard);
    // Calls the bounds function directly: MoveWindow and SizeWindowImpl would clear the zoomed
    // flag that was just set.
    KivoSetWindowBounds(w, nullptr, &standard, true, true, false, true);
  } else if (part == inZoomIn && (w->flags & kZoomedFlag)) {
    w->flags &= ~(kZoomedFlag | kMiniaturisedFlag);
    KivoSetWindowBounds(w, nullptr, &w->userState, true, true, false, true);
  }
  KivoCallWindowDefProc(w, wCalcRgns, 0);
}

bool TrackBox(WindowPtr w, Point, int16_t part) {
  if (!w) return false;
  // A set 0x10 bit stands for a click already decided: it is used up once and answered with true,
  // without tracking the mouse.
  if (w->frameState & 0x10) {
    w->frameState &= ~0x10;
    return true;
  }
  // Undoes the 2 added by FindWindow to get the code for drawing the pressed box, so part 6
  // becomes 4. Parts outside 6 to 10 draw with 0.
  const int16_t pressedCode = (part >= 6 && part <= 10) ? static_cast<int16_t>(part - 2) : 0;
  if (!Button()) {
    w->frameState &= ~0x02;
    return false;
  }
  bool inside = false;
  bool first = true;
  while (Button()) {
    Point p;
    KivoGetGlobalMouse(&p);
    const int32_t h = KivoCallWindowDefProc(w, wHit, PackPoint(p));
    const bool now = h >= 1 && h <= 8 && h + 2 == part;
    // The frame is redrawn when the mouse crosses the edge of the box, not on each turn. The first
    // turn is compared with the pressed bit, which may already be set.
    if (first || now != inside) {
      if (now != ((w->frameState & 0x02) != 0)) {
        w->frameState ^= 0x02;
        KivoDrawWindowFrame(w, (w->frameState & 0x02) ? pressedCode : 0);
      }
      first = false;
    }
    inside = now;
  }
  // Read again after the release, so the answer depends on where the button came up. The box is
  // drawn unpressed before returning.
  Point p;
  KivoGetGlobalMouse(&p);
  const int32_t h = KivoCallWindowDefProc(w, wHit, PackPoint(p));
  inside = h >= 1 && h <= 8 && h + 2 == part;
  if (w->frameState & 0x02) {
    w->frameState &= ~0x02;
    KivoDrawWindowFrame(w, 0);
  }
  return inside;
}

bool TrackGoAway(WindowPtr w, Point start) { return TrackBox(w, start, inGoAway); }

// ---------------------------------------------------------------------------
// Dragging an outline.

namespace {

// The working point of a drag: the mouse, held to the axis and, when pinned,
// kept inside the limit (both ends included).
Point DragPoint(Point mouse, Point start, const Rect& limit, int16_t axis) {
  // Axis 1 holds the vertical value and so allows sideways movement; axis 2 does the reverse. The
  // held value is still clamped to the limit.
  Point p = mouse;
  if (axis == 1) p.v = start.v;
  if (axis == 2) p.h = start.h;
  // The smaller edge is chosen as the lower bound because std::clamp requires its bounds in order,
  // which a reversed limit rect would break.
  p.h = std::clamp(p.h, std::min(limit.left, limit.right), std::max(limit.left, limit.right));
  p.v = std::clamp(p.v, std::min(limit.top, limit.bottom), std::max(limit.top, limit.bottom));
  return p;
}

}  // namespace

// Drags an outline of the region's bounding box and returns the offset from start, vertical in the
// high word and horizontal in the low. Missing arguments or a release outside the slop rect give
// kDragOutsideSlop. Coordinates are local to the current port, as GetMouse reports them.
int32_t DragGrayRgn(RgnHandle region, Point start, const Rect* limit, const Rect* slop, int16_t axis,
                    KivoDragActionProc action) {
  if (!region || !*region || !limit || !slop) return kDragOutsideSlop;
  PenState saved;
  GetPenState(&saved);
  // In this mode a second drawing of the same frame restores the pixels, so each FrameRect that
  // shows the outline needs a matching one to remove it.
  PenMode(patXor);
  PenPat(&qd.gray);
  ForeColor(blackColor);
  const Rect box = (**region).rgnBBox;
  uint32_t lastAction = TickCount();
  Point mouse;
  GetMouse(&mouse);
  bool down = true;
  while (down) {
    // Fixed for the turn, so the drawing and erasing of the outline agree even if the mouse has
    // since left the slop rect.
    const bool shown = PtInRect(mouse, slop);
    Rect outline = box;
    if (shown) {
      const Point p = DragPoint(mouse, start, *limit, axis);
      OffsetRect(&outline, static_cast<int16_t>(p.h - start.h), static_cast<int16_t>(p.v - start.v));
      FrameRect(&outline);
    }
    // Wait for the mouse to move or the button to come up.
    Point now = mouse;
    for (;;) {
      down = Button() != 0;
      GetMouse(&now);
      if (!down || now.h != mouse.h || now.v != mouse.v) break;
      // Runs the action once more than 5 ticks have passed while the mouse is still. The outline
      // is taken away around the call, so whatever the action draws does not upset the XOR
      // pairing.
      if (action && TickCount() - lastAction > 5) {
        if (shown) FrameRect(&outline);
        action();
        if (shown) FrameRect(&outline);
        lastAction = TickCount();
      }
    }
    if (shown) FrameRect(&outline);  // erased again
    mouse = now;
  }
  SetPenState(&saved);
  if (!PtInRect(mouse, slop)) return kDragOutsideSlop;
  const Point p = DragPoint(mouse, start, *limit, axis);
  const auto dh = static_cast<int16_t>(p.h - start.h);
  const auto dv = static_cast<int16_t>(p.v - start.v);
  // An offset of 2 up and 3 right, dv -2 and dh 3, is returned as 0xFFFE0003.
  return static_cast<int32_t>((static_cast<uint32_t>(static_cast<uint16_t>(dv)) << 16) | static_cast<uint16_t>(dh));
}

// ---------------------------------------------------------------------------
// Clicks in system windows.

namespace {

// While this is null, a click in the content can select the window but goes no further.
KivoSystemDialogClickProc gDialogClick = nullptr;
int32_t gSystemClickDepth = 0;
int16_t gSystemClickResFile = -1;

}  // namespace

void KivoSetSystemDialogClickProc(KivoSystemDialogClickProc proc) { gDialogClick = proc; }

// Handles a click in a system window with the newest resource file current. The depth count lets
// nested clicks share that setting: the outermost call saves the file and restores it, so each
// entry must reach the decrement at the end.
void SystemClick(const EventRecord* event, WindowPtr w) {
  if (gSystemClickDepth++ == 0) {
    gSystemClickResFile = CurResFile();
    if (KivoNewestResFile() >= 0) UseResFile(KivoNewestResFile());
  }
  if (event && w) {
    // The raw hit codes are used here, without the shift by 2 that FindWindow applies.
    switch (KivoCallWindowDefProc(w, wHit, PackPoint(event->where))) {
      case wInGoAway: TrackGoAway(w, event->where); break;
      case wInDrag: {
        const Rect desktop = qd.screenBits.bounds;
        DragWindow(w, event->where, &desktop);
        break;
      }
      case wInContent:
        // The window is selected before the dialog procedure sees the click, so it runs with the
        // window already brought forward.
        if (FrontWindow() != w) SelectWindow(w);
        if (gDialogClick) gDialogClick(event, w);
        break;
      default: break;
    }
  }
  if (--gSystemClickDepth == 0) {
    // The file is switched back if one was saved and another is current now.
    if (gSystemClickResFile >= 0 && gSystemClickResFile != CurResFile()) UseResFile(gSystemClickResFile);
    gSystemClickResFile = -1;
  }
}
