// A change of the screen size: the desktop and screen ports, the screen bit map and the desktop background follow the new size.
#include <algorithm>

#include "toolkit/graphics/offscreens.h"
#include "toolkit/graphics/regions.h"
#include "toolkit/themes/themes.h"
#include "toolkit/ui/screens.h"
#include "toolkit/ui/window_internal.h"

namespace {

int32_t gDesktopWidth = -1, gDesktopHeight = -1;  // the size last seen; -1 before the first call

void SizePort(KivoPort* port, const Rect& r) {
  port->portRect = r;
  port->portBits.bounds = r;
  if (port->visRgn) RectRgn(port->visRgn, &r);
  if (port->clipRgn) SetRectRgn(port->clipRgn, -32000, -32000, 32000, 32000);
}

}  // namespace

void KivoScreenChanged(int32_t width, int32_t height) {
  if (width < 0 || height < 0) {
    // Ask the screens again: the desktop is their union.
    SystemDependantInitScreens(true);
    KivoForgetScreenBounds();  // the cached rects are those of the old screens
    const Rect d = KivoDesktopBounds();
    width = d.right - d.left;
    height = d.bottom - d.top;
  }
  width = std::clamp<int32_t>(width, 0, 32000);
  height = std::clamp<int32_t>(height, 0, 32000);
  const bool changed = width != gDesktopWidth || height != gDesktopHeight;
  gDesktopWidth = width;
  gDesktopHeight = height;
  const Rect r{0, 0, static_cast<int16_t>(height), static_cast<int16_t>(width)};
  KivoPort* desktop = KivoGetDesktopPort();
  desktop->portRect = r;
  desktop->portBits.bounds = r;
  desktop->fgColor = blackColor;
  desktop->bkColor = whiteColor;
  desktop->rgbFgColor = RGBColor{0, 0, 0};
  desktop->rgbBkColor = RGBColor{65535, 65535, 65535};
  qd.screenBits.bounds = r;
  SizePort(KivoGetScreenPort(), r);
  // A desktop that has a backing is made again at the new size and redrawn.
  if (changed && KivoGetPortPixels(desktop, nullptr, nullptr, nullptr) && width > 0 && height > 0) {
    KivoSetPortBufferSize(desktop, static_cast<int16_t>(width), static_cast<int16_t>(height), 0, 0, true);
    SizePort(desktop, r);
    KivoDrawDesktopBackground();
  }
  // The platform's menu bar takes the new width at the top of the main
  // screen, and the windows' stacking is checked again.
  KivoPlaceMenuBar();
  KivoInvalidateClip();
  KivoNativeWindowsReordered(nullptr);
}

void KivoForgetScreenSize() { gDesktopWidth = gDesktopHeight = -1; }
