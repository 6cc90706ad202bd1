// Update regions (invalidation, BeginUpdate and EndUpdate) and the five merged pending redisplay rects of each port.
#include <algorithm>

#include "toolkit/graphics/graphics_hooks.h"
#include "toolkit/graphics/regions.h"
#include "toolkit/themes/hand_drawn_windows.h"
#include "toolkit/themes/theme_controls.h"
#include "toolkit/themes/theme_image_windows.h"
#include "toolkit/themes/theme_window_regions.h"
#include "toolkit/themes/themes.h"
#include "toolkit/ui/event_handlers.h"
#include "toolkit/ui/events.h"
#include "toolkit/ui/window_internal.h"

namespace {

// The visible region that BeginUpdate replaced, in local coordinates, until EndUpdate puts it
// back; null while no update is open. One slot serves every window, so an update has to be ended
// before the next one begins.
RgnHandle gSavedVisRgn = nullptr;

// Matches by address along the window list. A port that belongs to no listed window gives null,
// which the callers take as nothing to do.
WindowPtr WindowOfPort(KivoPort* port) {
  for (WindowPtr w = KivoGetWindowList(); w; w = w->nextWindow)
    if (&w->port == port) return w;
  return nullptr;
}

// The port-to-global offset.
int16_t GlobalDH(const KivoPort* p) { return static_cast<int16_t>(p->globalLeft - p->portRect.left); }
// With globalTop 100 and portRect.top 20 the offset is 80, so local row 30 is global row 110
// whatever the port's origin.
int16_t GlobalDV(const KivoPort* p) { return static_cast<int16_t>(p->globalTop - p->portRect.top); }

bool EmptyR(const Rect& r) { return r.left >= r.right || r.top >= r.bottom; }

int32_t Area(const Rect& r) { return EmptyR(r) ? 0 : (r.right - r.left) * (r.bottom - r.top); }

Rect UnionR(const Rect& a, const Rect& b) {
  if (EmptyR(a)) return b;
  if (EmptyR(b)) return a;
  return Rect{std::min(a.top, b.top), std::min(a.left, b.left), std::max(a.bottom, b.bottom),
              std::max(a.right, b.right)};
}

// The comparisons are strict because right and bottom are exclusive: rects that merely share an
// edge do not touch.
bool Touches(const Rect& a, const Rect& b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// Subtracts (local, current port) from the current window's update region.
void ValidGlobal(RgnHandle local) {
  WindowPtr w = WindowOfPort(qd.thePort);
  if (!w || !local) return;
  // The update region is global, so a copy is shifted and the caller's region keeps its local
  // coordinates.
  RgnHandle g = NewRgn();
  CopyRgn(local, g);
  OffsetRgn(g, GlobalDH(&w->port), GlobalDV(&w->port));
  DiffRgn(w->updateRgn, g, w->updateRgn);
  DisposeRgn(g);
}

// The first visible window in list order is reported again on each call until BeginUpdate or a
// Valid call empties its update region.
void* WindowNeedingUpdate() {
  for (WindowPtr w = KivoGetWindowList(); w; w = w->nextWindow)
    if (w->visible && !EmptyRgn(w->updateRgn)) return w;
  return nullptr;
}

void* ToActivate() { return KivoPeekActivation(true); }
void* ToDeactivate() { return KivoPeekActivation(false); }
void ActivationDelivered(void*, bool activate) {
  if (activate)
    KivoTakeActiveWindow();
  else
    KivoTakeDeactivatedWindow();
}

KivoPort* FirstWindowPort() {
  WindowPtr w = KivoGetWindowList();
  return w ? &w->port : nullptr;
}
KivoPort* NextWindowPort(KivoPort* port) {
  WindowPtr w = WindowOfPort(port);
  return w && w->nextWindow ? &w->nextWindow->port : nullptr;
}
void SetBoundsHook(KivoPort* port, const Rect* global) {
  if (WindowPtr w = WindowOfPort(port)) KivoSetWindowBounds(w, nullptr, global, true, false, false, true);
}
void DrawProcHook(KivoPort* port) {
  if (WindowPtr w = WindowOfPort(port)) KivoCallWindowDefProc(w, wDraw, 0);
}

void RunDeferred() { KivoRunDeferredHandlers(); }

// SetThemeWindowBackground keeps the brush in the window record.
void StoreBrush(KivoPort* port, uint16_t brush) {
  if (WindowPtr w = WindowOfPort(port)) w->themeBrush = static_cast<int16_t>(brush);
}

}  // namespace

// The rect is cut to the content region and to the visible region, so covered parts are not
// queued. Between BeginUpdate and EndUpdate the visible region is itself cut to the area being
// updated, which limits what can be added then.
void KivoAddRectToUpdateRgn(const Rect* local) {
  WindowPtr w = WindowOfPort(qd.thePort);
  if (!w || !local || EmptyR(*local)) return;
  Rect g = *local;
  OffsetRect(&g, GlobalDH(&w->port), GlobalDV(&w->port));
  RgnHandle r = NewRgn();
  RectRgn(r, &g);
  SectRgn(r, w->contRgn, r);
  // visRgn is local while contRgn is global, so a shifted copy is used and the port's own region
  // stays as it is.
  RgnHandle vis = NewRgn();
  CopyRgn(w->port.visRgn, vis);
  OffsetRgn(vis, GlobalDH(&w->port), GlobalDV(&w->port));
  SectRgn(r, vis, r);
  UnionRgn(w->updateRgn, r, w->updateRgn);
  DisposeRgn(vis);
  DisposeRgn(r);
}

void InvalWindowRect(WindowPtr w, const Rect* local) {
  if (!w) return;
  KivoPort* remembered = qd.thePort;
  // KivoAddRectToUpdateRgn finds its window through the current port, so the port is switched for
  // the call and put back afterwards.
  SetPort(&w->port);
  KivoAddRectToUpdateRgn(local);
  SetPort(remembered);
}

void InvalRect(const Rect* local) { InvalWindowRect(WindowOfPort(qd.thePort), local); }

void InvalRgn(RgnHandle local) {
  if (!local) return;
  WindowPtr w = WindowOfPort(qd.thePort);
  if (!w) return;
  RgnHandle g = NewRgn();
  CopyRgn(local, g);
  OffsetRgn(g, GlobalDH(&w->port), GlobalDV(&w->port));
  // Only the content region limits this one; unlike the rect path, covered parts are queued too.
  SectRgn(g, w->contRgn, g);
  UnionRgn(w->updateRgn, g, w->updateRgn);
  DisposeRgn(g);
}

void ValidRect(const Rect* local) {
  if (!local) return;
  RgnHandle r = NewRgn();
  RectRgn(r, local);
  ValidGlobal(r);
  DisposeRgn(r);
}

void KivoValidRgnCore(RgnHandle region) { ValidGlobal(region); }

void ValidWindowRgn(WindowPtr w, RgnHandle region) {
  if (!w) return;
  KivoPort* remembered = qd.thePort;
  SetPort(&w->port);
  KivoValidRgnCore(region);
  SetPort(remembered);
}

void ValidRgn(RgnHandle region) { KivoValidRgnCore(region); }

void BeginUpdate(WindowPtr w) {
  if (!w) return;
  if (gSavedVisRgn) DisposeRgn(gSavedVisRgn);  // an update left open: its copy is not leaked
  gSavedVisRgn = NewRgn();
  CopyRgn(w->port.visRgn, gSavedVisRgn);
  const int16_t dh = GlobalDH(&w->port), dv = GlobalDV(&w->port);
  // visRgn goes to global coordinates to be intersected with the update region, then back by the
  // same offset, so drawing is limited to what needs it.
  OffsetRgn(w->port.visRgn, dh, dv);
  SectRgn(w->port.visRgn, w->updateRgn, w->port.visRgn);
  // Emptied before the program draws: whatever is invalidated during the drawing then counts for
  // the next update.
  SetEmptyRgn(w->updateRgn);
  OffsetRgn(w->port.visRgn, static_cast<int16_t>(-dh), static_cast<int16_t>(-dv));
  KivoInvalidateClip();
}

void EndUpdate(WindowPtr w) {
  if (!w || !gSavedVisRgn) return;
  KivoPort* remembered = qd.thePort;
  SetPort(&w->port);
  // The saved copy replaces the region whole, and the slot does not record its window, so this
  // must be the window given to BeginUpdate.
  CopyRgn(gSavedVisRgn, w->port.visRgn);
  DisposeRgn(gSavedVisRgn);
  gSavedVisRgn = nullptr;
  KivoInvalidateClip();
  SetPort(remembered);
}

void KivoInvalWindowRect(KivoPort* port, int16_t l, int16_t t, int16_t r, int16_t b) {
  if (!port || (l == 0 && t == 0 && r == 0 && b == 0)) return;
  // Used below in the order top, left, bottom, right.
  const int16_t* m = port->contentInsets;
  Rect clip = port->portRect;
  OffsetRect(&clip, static_cast<int16_t>(-clip.left), static_cast<int16_t>(-clip.top));
  // The inclusive right and bottom become exclusive: 0 to 9 turns into 0 to 10.
  Rect rect{t, l, static_cast<int16_t>(b + 1), static_cast<int16_t>(r + 1)};
  // Content points move into the buffer, which includes the frame. With insets 22, 1, 1, 1, a rect
  // from 0, 0 to 9, 9 becomes top 22, left 1, bottom 32, right 11. In frame mode the points
  // already count from the frame.
  if (!port->frameMode) {
    clip.right = static_cast<int16_t>(clip.right + m[1] + m[3]);
    clip.bottom = static_cast<int16_t>(clip.bottom + m[0] + m[2]);
    OffsetRect(&rect, m[1], m[0]);
  }
  rect = Rect{std::max(rect.top, clip.top), std::max(rect.left, clip.left), std::min(rect.bottom, clip.bottom),
              std::min(rect.right, clip.right)};
  if (EmptyR(rect)) return;
  int32_t best = -1;
  int32_t bestCost = 0;
  for (int32_t i = 0; i < 5; ++i) {
    Rect& slot = port->pendingRects[i];
    // Slots fill in order, and the first empty or overlapping one ends the search. A grown slot
    // may overlap another; the two are not merged.
    if (EmptyR(slot) || Touches(slot, rect)) {
      slot = UnionR(slot, rect);
      return;
    }
    // The cost is the area redrawn needlessly after a merge. Two 10 by 10 rects side by side with
    // a gap of 5 give 250 - 200 = 50 and are merged; a gap of 10 gives 100, so the next slot is
    // tried.
    const int32_t cost = Area(UnionR(slot, rect)) - Area(slot) - Area(rect);
    if (cost < 100) {
      slot = UnionR(slot, rect);
      return;
    }
    if (best < 0 || cost < bestCost) {
      best = i;
      bestCost = cost;
    }
  }
  // Reached when all five slots are taken and each merge costs 100 or more; the cheapest is used,
  // the earlier one on a tie, so no rect is dropped.
  port->pendingRects[best] = UnionR(port->pendingRects[best], rect);
}

void KivoInvalPortRect(int16_t l, int16_t t, int16_t r, int16_t b) {
  KivoPort* port = qd.thePort;
  if (!port) return;
  // Drawing reports local points: they count from the port's origin.
  const int32_t dh = -port->portBits.bounds.left, dv = -port->portBits.bounds.top;
  // The sum is made in 32 bits and pinned before narrowing. With bounds.left -40, local -40
  // becomes 0.
  const auto move = [](int16_t v, int32_t d) { return KivoPinToInt16(static_cast<double>(v + d)); };
  KivoInvalWindowRect(port, move(l, dh), move(t, dv), move(r, dh), move(b, dv));
}

bool KivoFlushPortRects(KivoPort* port, void* view, KivoDrawBackingProc draw) {
  // Without a view the rects stay pending for a later flush.
  if (!port || !view) return false;
  bool any = false;
  for (Rect& slot : port->pendingRects) {
    if (EmptyR(slot)) continue;
    any = true;
    // The result of `draw` is ignored: the slot is emptied afterwards either way, and the return
    // value tells only that something was pending.
    if (draw) draw(port, &slot, view);
    slot = Rect{0, 0, 0, 0};
  }
  return any;
}

void KivoInstallWindowUpdateHooks() {
  KivoGraphicsHooks& g = KivoGetGraphicsHooks();
  g.invalPortRect = KivoInvalPortRect;
  g.addRectToUpdateRgn = KivoAddRectToUpdateRgn;
  g.firstWindow = FirstWindowPort;
  g.nextWindow = NextWindowPort;
  g.setWindowBounds = SetBoundsHook;
  g.callWindowDrawProc = DrawProcHook;
  KivoEventHooks& e = KivoGetEventHooks();
  e.windowNeedingUpdate = WindowNeedingUpdate;
  e.windowToActivate = ToActivate;
  e.windowToDeactivate = ToDeactivate;
  e.activationDelivered = ActivationDelivered;
  e.runDeferredHandlers = RunDeferred;
  e.flushWindows = KivoFlushAllWindows;
  e.fileDropped = KivoDeliverFileDrop;
}

// A new theme reaches every open window: its regions and frame insets are
// computed again, its frame redrawn and its content queued for an update.
static void ApplyThemeToWindows() {
  for (WindowPtr w = KivoGetWindowList(); w; w = w->nextWindow) {
    // Regions come first, since InvalWindowRect below cuts to the new content region. Hidden
    // windows get this step too, but no drawing.
    KivoCallWindowDefProc(w, wCalcRgns, 0);
    if (!w->visible) continue;
    KivoDrawWindowFrame(w, 0);
    InvalWindowRect(w, &w->port.portRect);
  }
  KivoRedrawAllBackings();
}

void KivoInitWindows() {
  KivoInstallThemeWindowRegions();
  KivoInstallImageThemeBodies();
  KivoInstallHandDrawnWindows();
  KivoInstallThemeControls();
  // Theme code reaches the window list and the brush field only through these pointers, so they
  // must be set before a theme change can affect open windows.
  KivoGetThemeManagerHooks()->applyToWindows = ApplyThemeToWindows;
  KivoSetStoreWindowBrushProc(StoreBrush);
  KivoInstallWindowUpdateHooks();
}
