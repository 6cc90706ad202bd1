// Redisplay of windows: the pending rects of every window copied to the native windows back to front, whole backings copied after a theme change, and the window ports' backing bitmaps.
#include <vector>

#include "toolkit/graphics/quickdraw.h"
#include "toolkit/ui/platform_hooks.h"
#include "toolkit/ui/window_internal.h"

namespace {

// A flush hook may mark more; the passes stop once one finds nothing.
constexpr int32_t kMaxFlushPasses = 4;

bool FirstSlotPending(WindowPtr w) {
  const Rect& r = w->port.pendingRects[0];
  return r.left < r.right && r.top < r.bottom;
}

KivoDrawBackingProc DrawProc() {
  const KivoWindowPlatform* platform = KivoGetWindowPlatform();
  return platform ? platform->drawBacking : nullptr;
}

// Copies a window's pending rects to its native window; a window without
// one only forgets its first rect.
void FlushWindow(WindowPtr w, KivoDrawBackingProc draw) {
  SystemDependantFlushWindow(w);
  if (w->cocoaWindow && draw)
    KivoFlushPortRects(&w->port, w->cocoaWindow, draw);
  else
    w->port.pendingRects[0] = Rect{0, 0, 0, 0};
}

// The buffer's whole rect in points.
Rect WholeBuffer(const KivoPort* port) {
  const int16_t s = port->portBits.backingScale > 0 ? port->portBits.backingScale : 1;
  return Rect{0, 0, static_cast<int16_t>(port->bufferHeight / s), static_cast<int16_t>(port->bufferWidth / s)};
}

}  // namespace

void* KivoGetDesktopView() {
  return nullptr;  // the desktop belongs to the desktop environment: the toolkit has no view of it
}

void KivoFlushPendingRedisplay() {
  const KivoDrawBackingProc draw = DrawProc();
  for (int32_t pass = 0; pass < kMaxFlushPasses; ++pass) {
    bool pending = false;
    // The menu bar and the desktop are native on this platform: no port of
    // theirs waits here. Then the overlay windows (the menus).
    for (WindowPtr w = KivoGetOverlayWindowList(); w; w = w->nextWindow) {
      if (!w->cocoaWindow || !FirstSlotPending(w)) continue;
      pending = true;
      FlushWindow(w, draw);
    }
    // Then the visible windows from the back to the front.
    for (;;) {
      WindowPtr last = nullptr;
      for (WindowPtr w = KivoGetWindowList(); w; w = w->nextWindow)
        if (w->visible && FirstSlotPending(w)) last = w;
      if (!last) break;
      pending = true;
      FlushWindow(last, draw);
    }
    if (!pending) break;
  }
}

void KivoRedrawAllBackings() {
  const KivoDrawBackingProc draw = DrawProc();
  if (!draw) return;
  std::vector<WindowPtr> windows;
  for (WindowPtr w = KivoGetWindowList(); w; w = w->nextWindow) windows.push_back(w);
  for (WindowPtr w : windows) {
    if (!w->cocoaWindow || !w->port.hasBuffer) continue;
    const Rect whole = WholeBuffer(&w->port);
    draw(&w->port, &whole, w->cocoaWindow);
  }
}

// ---------------------------------------------------------------------------
// Window-port backings.

void SystemDependantInitPortBitmap(KivoPort* port) {
  if (!port) return;
  KivoReleasePortBuffer(port);  // a buffer it had is freed, not lost
  port->depth = 32;
  const Rect& r = port->portRect;
  KivoSetPortBufferSize(port, static_cast<int16_t>(r.right - r.left), static_cast<int16_t>(r.bottom - r.top), 0, 0,
                        true);
}

void SystemDependantDisposePortBitmap(KivoPort* port) { KivoReleasePortBuffer(port); }

void KivoInitWindowPortBitmap(KivoPort* port) {
  if (!port) return;
  port->portBits.baseAddr = reinterpret_cast<Ptr>(1);  // one backing bitmap: the port's own
  port->portBits.bounds = qd.screenBits.bounds;
  port->globalTop = port->globalLeft = 0;
  for (int16_t& inset : port->contentInsets) inset = 0;
  for (Rect& slot : port->pendingRects) slot = Rect{0, 0, 0, 0};
  port->portBits.backingScale = static_cast<int16_t>(KivoGetGlobalScale() * KivoGetScreenBackingScale());
  if (port->portBits.backingScale < 1) port->portBits.backingScale = 1;
  SystemDependantInitPortBitmap(port);
}

void KivoDisposeWindowPortBitmap(KivoPort* port) {
  if (port) SystemDependantDisposePortBitmap(port);
}

void KivoCloseWindowPort(KivoPort* port) {
  if (!port) return;
  ClosePort(port);  // the visible and clip regions, the pixel patterns and the backing
  port->portBits.baseAddr = nullptr;
}

// ---------------------------------------------------------------------------
// The fixed points the window code tells the platform of: nothing to do on
// this platform.

void SystemDependantRefreshDesktop() {}
void SystemDependantBeginWindowVisibility(KivoWindowRecord*) {}
void SystemDependantEndWindowVisibility(KivoWindowRecord*) {}
void SystemDependantWindowChanged(KivoWindowRecord*) {}
void CocoaWindowsChanged() {}
void SystemDependantPortBufferDropped(KivoPort*) {}
void SystemDependantInvalScreenRect(const Rect*) {}
void SystemDependantFlushWindow(KivoWindowRecord*) {}
