// Native windows on GTK 3: one undecorated GtkWindow per toolkit window, painted from the port's buffer, with the drag outline and file drops.
#pragma once

#include <cstdint>

#include "toolkit/graphics/quickdraw.h"

typedef struct _GtkWidget GtkWidget;
typedef struct _GdkScreen GdkScreen;
struct KivoWindowRecord;

// Installs the native window table into the window manager (the event
// backend must be running); KivoGtkStopWindows removes it again.
bool KivoGtkStartWindows();
void KivoGtkStopWindows();

// Called with every native window the layer creates (for example to attach
// the menu bar's accelerator group); at most 8 hooks. Windows created before
// a hook is added are handed to it at once.
using KivoGtkWindowCreatedHook = void (*)(GtkWidget* window);
void KivoGtkAddWindowCreatedHook(KivoGtkWindowCreatedHook hook);
void KivoGtkRemoveWindowCreatedHook(KivoGtkWindowCreatedHook hook);

// The handler of the default screen's "size-changed" and "monitors-changed"
// signals: one change may raise both, so the window layer hears of it once
// (KivoScreenChanged with the size asked of the screens) when GTK is idle.
void KivoGtkOnScreenChanged(GdkScreen* screen, void* data);

// The native side of a toolkit window (its `cocoaWindow`): the GtkWindow.
GtkWidget* KivoGtkNativeWidget(void* nativeWindow);

// Places a native window: a disabled window keeps its frame. `out` (when
// given) gets (left, top, left + width, top + height).
void CocoaSetWindowFrame(void* nativeWindow, int16_t left, int16_t top, int16_t width, int16_t height,
                         const Point* screenPoint, bool move, bool resize, bool ignored, Rect* out);
// The native frame in toolkit global coordinates, as the X server has it
// now; all zero without a window.
void CocoaGetWindowRect(void* nativeWindow, Rect* rect);
// Queues the rect (port buffer points) of the port's buffer for painting:
// clipped to the buffer, widened by one pixel left and right below scale 2.
// 1; nothing without a buffer.
int16_t CocoaDrawWindowBacking(void* nativeWindow, KivoPort* port, const Rect* rect);
// The transition overlay: on first use a snapshot of the window's buffer in
// an RGBA window kept above all, with the window's opacity; each call shows
// the part of the snapshot under `rect` (global) there. Closing drops both.
void CocoaShowWindowOverlay(void* nativeWindow, const Rect* rect);
void CocoaCloseWindowOverlay();
void CocoaSetWindowEnabled(void* nativeWindow, bool enabled);
bool CocoaIsMiniaturized(void* nativeWindow);
void CocoaDeminiaturize(void* nativeWindow);
// The rect that CocoaDrawWindowBacking paints for a pending rect (tests).
Rect KivoBackingPaintRect(const Rect* rect, int16_t bufferWidth, int16_t bufferHeight, int16_t scale,
                          float displayScale);

// A native window moved or sized by someone else (the window manager, the
// user through it) brings its window record along, but the program's own
// placement is not taken back by a configure event that still carries an
// older frame: such events keep coming until the server and the window
// manager have handled every request. So after the program places a window
// the layer waits kKivoPlacementSettleMs and for the event queue to be
// empty, then compares the frame on the screen with the record's.
inline constexpr int kKivoPlacementSettleMs = 1000;
enum KivoSettleAction : int16_t { kSettleWait, kSettleKeep, kSettleAdopt };
// `sincePlacedMs`: time since the program last placed the window;
// `eventsPending`: events still queued; the frames in global coordinates
// (an empty screen frame: it could not be read).
KivoSettleAction KivoSettleNativeFrame(int64_t sincePlacedMs, bool eventsPending, const Rect* screenFrame,
                                       const Rect* recordFrame);

// What a window class asks of its native window.
enum KivoNativeBehaviour : int16_t { kNativeModal, kNativePopupMenu, kNativeNormal, kNativeAlert, kNativeFloating };
struct KivoNativeClassInfo {
  KivoNativeBehaviour behaviour;
  bool keepAbove;
  bool hidesOnDeactivate;
  bool acceptsDrops;
};
// An unknown class is logged and taken as a normal window.
KivoNativeClassInfo KivoNativeInfoForClass(uint32_t windowClass);

// The window layer's native calls by their classic names. CocoaNewWindow
// makes (once) the owner's native window and places it at the frame rect
// (toolkit points); KivoCreateCocoaWindow makes it for the port rect with
// the frame around it, applies the class and sets the bounds again so that
// frame and buffer agree. The others act on the native window of a toolkit
// window.
void* CocoaNewWindow(int16_t left, int16_t top, int16_t right, int16_t bottom, KivoWindowRecord* owner);
void KivoCreateCocoaWindow(KivoWindowRecord* window, const Rect* portRect);
void CocoaCloseWindow(void* nativeWindow);
void CocoaShowWindow(void* nativeWindow);
void CocoaOrderFront(void* nativeWindow);
void CocoaOrderOut(void* nativeWindow);
void CocoaFlushWindow(void* nativeWindow);
void SystemDependantSetWindowClass(KivoWindowRecord* window);
void SystemDependantSetWindowTitle(KivoWindowRecord* window, const char* title);
// Transparency in thousandths: the native opacity is (1000 - t) / 1000.
void SystemDependantSetWindowTransparency(KivoWindowRecord* window, int32_t thousandths);
// The window's shadow as KivoWindowWantsShadow says, told to compositors
// through the _COMPTON_SHADOW property (also once the window is realised).
void SystemDependantSetWindowShadow(KivoWindowRecord* window);
// The record takes the frame the window has on the screen once the
// program's own placement has settled (see kKivoPlacementSettleMs).
void SystemDependantGetWindowPosition(KivoWindowRecord* window);
