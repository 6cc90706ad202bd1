// The screens: the graphics-device list built from the platform's monitors, screen rectangles, fitting rectangles to screens, and the display scale.
#pragma once

#include "toolkit/base/types.h"
#include "toolkit/graphics/quickdraw.h"

// One device per screen, in the platform's order. Bounds are global
// toolkit coordinates (top-left origin, divided by the global scale).
struct GDevice {
  int16_t gdIndex;   // 0-based position in the screen list
  Rect gdRect;       // bounds
  int16_t gdDepth;   // bits per pixel
  Rect gdWorkArea;   // usable area (clear of panels and docks)
  float gdScale;     // backing scale factor
};
using GDHandle = GDevice**;

// A screen as the platform reports it: frame and work area in pixels of the
// desktop (top-left origin), backing scale, depth.
struct KivoScreenInfo {
  int32_t x, y, width, height;
  int32_t workX, workY, workWidth, workHeight;
  float scale;
  int16_t depth;
};
struct KivoScreenSource {
  int32_t (*count)();
  bool (*screen)(int32_t index, KivoScreenInfo* info);
};
// Installs the platform's screens (null: none, the headless answer).
void KivoSetScreenSource(const KivoScreenSource* source);

// 1 when a device list exists afterwards; without force an existing list
// is kept.
int16_t SystemDependantInitScreens(bool force);
// 1 when the device list no longer matches the screens (count or bounds).
int16_t KivoScreensChanged();
GDHandle GetMainDevice();
GDHandle GetMainDeviceCore();
GDHandle GetDeviceList();
GDHandle GetNextDevice(GDHandle device);
GDHandle KivoGetDeviceForRect(const Rect* r);
GDHandle KivoGetDeviceForRectCore(const Rect* r);
int16_t KivoGetScreenHeightAtPoint(int16_t h, int16_t v);
int16_t KivoGetScreenHeightForRect(const Rect* r);
// The main screen's height (no native window on this platform's callers).
int16_t KivoGetScreenHeight(void* nativeWindow);
// Clamps the rectangle's edges (without moving it) to the desktop's sides
// and to the work area's top and bottom of the screen it meets (the main
// screen when none); returns the visible bottom.
int16_t KivoFitRectToScreen(Rect* r);
// The main screen's work area; the whole 1600 x 1000 default without screens.
void KivoGetMainScreenVisibleRect(Rect* r);

// The cached rectangles: main screen (0, 0, 1000, 1600 without screens) and
// desktop (the union of every screen).
Rect KivoMainScreenBounds();
Rect KivoDesktopBounds();
void KivoForgetScreenBounds();
void KivoDeviceBoundsForPoint(int16_t v, int16_t h, Rect* r);
int16_t KivoUpdateMainScreenRect(int16_t flag);
// The toolkit's screen rectangle kept by KivoUpdateMainScreenRect.
Rect KivoGetScreenRect();

// The display scale: the largest backing scale among the screens, 1.0
// until measured.
float KivoGetDisplayScaleF();
float KivoMeasureDisplayScale();
// The scale a display report gives: for each "Resolution: W x H" the
// following "UI Looks like: W x H" gives physical / logical width; the
// largest is kept, 1.0 when none. A logical width of 0 is skipped.
float KivoDisplayScaleFromReport(const char* report);

// The menu bar's height: the installed procedure's answer, 32 when it has
// none or it fails.
using KivoMenuBarHeightProc = OSErr (*)(int16_t* height);
void KivoSetMenuBarHeightProc(KivoMenuBarHeightProc proc);
int16_t GetMBarHeight();
// The installed procedure's answer, false without one (or when it fails).
bool KivoPlatformMenuBarHeight(int16_t* height);
// Places the platform's menu bar again at the top of the main screen's work
// area, across it (after a change of the screens); null: none.
using KivoMenuBarPlaceProc = void (*)();
void KivoSetMenuBarPlaceProc(KivoMenuBarPlaceProc proc);
void KivoPlaceMenuBar();

// Drops the device list and cached rectangles (tests).
void KivoResetScreens();
