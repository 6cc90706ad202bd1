// What the platform does for the toolkit: the pump's work on activation and deactivation (the scrap and the pasteboard, screen changes), and the native windows' table.
#pragma once

#include "toolkit/graphics/quickdraw.h"

// Activation: the pasteboard's text into the scrap, and the screens checked
// for a change. Deactivation: the scrap's text onto the pasteboard.
void KivoPlatformActivated();
void KivoPlatformDeactivated();

// ---------------------------------------------------------------------------
// Native windows. The window manager calls these at fixed points; with no
// table installed (headless, tests) every call does nothing and windows
// live on their backing bitmaps alone. The GTK layer fills the table.
struct KivoWindowRecord;
struct KivoWindowPlatform {
  // A native window for a new toolkit window (its class, frame and title
  // set); stored in the record's `cocoaWindow`.
  void (*create)(KivoWindowRecord* window);
  // Closes the native window (the record's `cocoaWindow` is cleared after).
  void (*dispose)(KivoWindowRecord* window);
  // The window's frame, class or title changed.
  void (*frameChanged)(KivoWindowRecord* window);
  void (*classChanged)(KivoWindowRecord* window);
  void (*titleChanged)(KivoWindowRecord* window);
  // Shown (and ordered front) or hidden.
  void (*show)(KivoWindowRecord* window);
  void (*hide)(KivoWindowRecord* window);
  void (*orderFront)(KivoWindowRecord* window);
  // Opacity 0..1 of the whole native window.
  void (*setOpacity)(KivoWindowRecord* window, double opacity);
  // Copies a rect of the port's buffer (buffer points) to the screen.
  bool (*drawBacking)(KivoPort* port, const Rect* r, void* nativeWindow);
  // The drag outline: a frame on the screen in global coordinates, and
  // its end.
  void (*showDragOutline)(const Rect* global);
  void (*hideDragOutline)();
  // Miniaturises the native window.
  void (*miniaturise)(KivoWindowRecord* window);
  // One frame of a show or hide animation: the native frame (global), the
  // buffer drawn moved by (dh, dv) inside it, the opacity; returns once the
  // frame is on the screen.
  void (*animationFrame)(KivoWindowRecord* window, const Rect* frame, int16_t dh, int16_t dv, double opacity);
};
// Installs the table (null: none).
void KivoSetWindowPlatform(const KivoWindowPlatform* platform);
const KivoWindowPlatform* KivoGetWindowPlatform();

// ---------------------------------------------------------------------------
// Fixed points where the window code tells the platform what happens; GTK
// needs none of them, so they stay empty here.
void SystemDependantRefreshDesktop();                          // after a screen or theme change
void SystemDependantBeginWindowVisibility(KivoWindowRecord* window);  // around show, hide and dispose
void SystemDependantEndWindowVisibility(KivoWindowRecord* window);
void SystemDependantWindowChanged(KivoWindowRecord* window);   // after show, hide, move, resize; before dispose
void CocoaWindowsChanged();                                    // after visibility, bounds or screen changes
void SystemDependantPortBufferDropped(KivoPort* port);
void SystemDependantInvalScreenRect(const Rect* global);      // a screen rectangle to refresh
void SystemDependantFlushWindow(KivoWindowRecord* window);    // before a window's pending rects are copied

// A window port's backing: the reference cleared and a 32-bit buffer made
// for the port rect; and the buffer freed, both fields cleared.
void SystemDependantInitPortBitmap(KivoPort* port);
void SystemDependantDisposePortBitmap(KivoPort* port);
