// The device list built from the platform's screens, the cached screen rectangles, fitting to screens and the display scale.
#include "toolkit/ui/screens.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "toolkit/base/error_message.h"
#include "toolkit/base/memory.h"

namespace {

// Keeps a list of device handles built from the installed screen source and answers questions
// about screen bounds, work areas and heights from it. Queries build the list on demand through
// EnsureDevices, while the main and desktop rectangles are cached separately. Rebuilding the list
// does not refresh those two; KivoForgetScreenBounds must be called for that. The display scale
// takes its own path: KivoMeasureDisplayScale writes a text report from the source and parses it
// back. KivoSetScreenSource and KivoResetScreens drop all of this derived state.
const KivoScreenSource* gSource = nullptr;
Handle gDeviceList = nullptr;  // GDHandle per screen
// An empty rectangle here, as in gDesktopRect, means not computed yet.
Rect gMainRect{};
Rect gDesktopRect{};
// A snapshot of the main work area, taken by KivoUpdateMainScreenRect; it stays empty until that
// call.
Rect gScreenRect{};
float gDisplayScale = 1.0f;
KivoMenuBarHeightProc gMenuBarHeight = nullptr;

int32_t ScreenCount() { return gSource && gSource->count ? gSource->count() : 0; }

// The info is cleared first, so fields the source does not fill keep their defaults.
bool ReadScreen(int32_t i, KivoScreenInfo* info) {
  *info = KivoScreenInfo{};
  return gSource && gSource->screen && gSource->screen(i, info);
}

Rect Scaled(int32_t x, int32_t y, int32_t w, int32_t h) {
  int32_t s = static_cast<int32_t>(KivoGetGlobalScale());
  if (s <= 0) s = 1;
  Rect r;
  r.left = static_cast<int16_t>(x / s);
  r.top = static_cast<int16_t>(y / s);
  // The far edge is divided, not the width, so neighbouring screens still meet after rounding: at
  // scale 2, a screen 1367 wide ends at 683 and one starting at x 1367 begins at 683.
  r.right = static_cast<int16_t>((x + w) / s);
  r.bottom = static_cast<int16_t>((y + h) / s);
  return r;
}

// The count comes from the handle's size, so appending a device to the list is all it takes to
// raise it.
int32_t DeviceCount() { return gDeviceList ? GetHandleSize(gDeviceList) / static_cast<int32_t>(sizeof(GDHandle)) : 0; }

GDHandle DeviceAt(int32_t i) {
  if (i < 0 || i >= DeviceCount()) return nullptr;
  return reinterpret_cast<GDHandle*>(*gDeviceList)[i];
}

void DisposeDevices() {
  // The devices go before the list, because DeviceCount and DeviceAt read the list. Any GDHandle a
  // caller still holds is invalid afterwards.
  for (int32_t i = 0; i < DeviceCount(); ++i) DisposeHandle(reinterpret_cast<Handle>(DeviceAt(i)));
  if (gDeviceList) DisposeHandle(gDeviceList);
  gDeviceList = nullptr;
}

// With no screens the list stays null, so the next query asks the source again.
bool EnsureDevices() { return gDeviceList || SystemDependantInitScreens(false); }

bool RectsMeet(const Rect& a, const Rect& b) {
  Rect ignored;
  return SectRect(&a, &b, &ignored);
}

}  // namespace

void KivoSetScreenSource(const KivoScreenSource* source) {
  // The pointer is kept, not copied, so the source must stay alive while it is installed.
  gSource = source;
  KivoResetScreens();
}

int16_t SystemDependantInitScreens(bool force) {
  // Without force an existing list is kept as it is, even if the screens have changed;
  // KivoScreensChanged tells whether they have.
  if (!force && gDeviceList) return 1;
  DisposeDevices();
  const int32_t n = ScreenCount();
  if (n <= 0) return 0;
  SystemDependantLog("SystemDependantInitScreens : %d screen(s) founds", static_cast<int>(n));
  gDeviceList = NewHandle(0, FourCC("coco"));
  if (!gDeviceList) return 0;
  for (int32_t i = 0; i < n; ++i) {
    KivoScreenInfo info;
    // A screen that cannot be read is skipped, and gdIndex is taken from the devices listed so
    // far. If the second of three fails, the other two get 0 and 1, without the gap that would
    // break GetNextDevice.
    if (!ReadScreen(i, &info)) continue;
    auto device = reinterpret_cast<GDHandle>(NewHandleClear(sizeof(GDevice), FourCC("coco")));
    if (!device) break;
    (*device)->gdIndex = static_cast<int16_t>(DeviceCount());
    (*device)->gdRect = Scaled(info.x, info.y, info.width, info.height);
    (*device)->gdWorkArea = Scaled(info.workX, info.workY, info.workWidth, info.workHeight);
    (*device)->gdDepth = info.depth;
    (*device)->gdScale = info.scale;
    const Rect& b = (*device)->gdRect;
    SystemDependantLog("                    screen %d [L%d,T%d,R%d,B%d]", static_cast<int>(i + 1), b.left, b.top,
                       b.right, b.bottom);
    // Appended last, since gdIndex above relies on the count not yet including this device.
    PtrAndHand(&device, gDeviceList, sizeof device);
  }
  return DeviceCount() > 0 ? 1 : 0;
}

// Compares the number of screens and their scaled bounds, and rebuilds nothing. A change of work
// area or depth alone goes unnoticed, while a new global scale can count as a change. Without a
// list there is nothing to compare, so the answer is 0.
int16_t KivoScreensChanged() {
  if (!gDeviceList) return 0;
  const int32_t n = ScreenCount();
  if (n != DeviceCount()) return 1;
  for (int32_t i = 0; i < n; ++i) {
    KivoScreenInfo info;
    if (!ReadScreen(i, &info)) return 1;
    const Rect now = Scaled(info.x, info.y, info.width, info.height);
    if (!EqualRect(&now, &(*DeviceAt(i))->gdRect)) return 1;
  }
  return 0;
}

GDHandle GetMainDeviceCore() { return EnsureDevices() ? DeviceAt(0) : nullptr; }
GDHandle GetMainDevice() { return GetMainDeviceCore(); }
GDHandle GetDeviceList() { return GetMainDeviceCore(); }

GDHandle GetNextDevice(GDHandle device) {
  if (!device || !gDeviceList) return nullptr;
  // DeviceAt answers null past the last index, which ends a walk begun with GetDeviceList.
  return DeviceAt((*device)->gdIndex + 1);
}

GDHandle KivoGetDeviceForRectCore(const Rect* r) {
  if (!r || !EnsureDevices()) return nullptr;
  // The first device in list order wins, not the one with the largest overlap: a rectangle mostly
  // on the second screen but reaching into the first gets the first.
  for (int32_t i = 0; i < DeviceCount(); ++i)
    if (RectsMeet((*DeviceAt(i))->gdRect, *r)) return DeviceAt(i);
  return nullptr;
}

GDHandle KivoGetDeviceForRect(const Rect* r) { return KivoGetDeviceForRectCore(r); }

int16_t KivoGetScreenHeightAtPoint(int16_t h, int16_t v) {
  if (!EnsureDevices()) return 0;
  for (int32_t i = 0; i < DeviceCount(); ++i) {
    const Rect& b = (*DeviceAt(i))->gdRect;
    // Right and bottom edges are exclusive: with screens at 0 to 1600 and 1600 to 2880, h 1600
    // belongs to the second. A point on no screen yields 0.
    if (b.left <= h && h < b.right && b.top <= v && v < b.bottom) return static_cast<int16_t>(b.bottom - b.top);
  }
  return 0;
}

int16_t KivoGetScreenHeightForRect(const Rect* r) {
  GDHandle d = KivoGetDeviceForRectCore(r);
  return d ? static_cast<int16_t>((*d)->gdRect.bottom - (*d)->gdRect.top) : 0;
}

int16_t KivoGetScreenHeight(void*) {
  GDHandle d = GetMainDeviceCore();
  return d ? static_cast<int16_t>((*d)->gdRect.bottom - (*d)->gdRect.top) : 0;
}

void KivoGetMainScreenVisibleRect(Rect* r) {
  GDHandle d = GetMainDeviceCore();
  if (d)
    *r = (*d)->gdWorkArea;
  else
    *r = KivoMainScreenBounds();
}

// Clips the edges instead of moving the rectangle, so it can shrink: with a work area from 32 to
// 968, a rectangle from 10 to 500 becomes 32 to 500. Left and right are held to the whole desktop,
// top and bottom to the work area of the screen found, or of the main one. The rectangle must not
// be null; the result is the bottom limit used.
int16_t KivoFitRectToScreen(Rect* r) {
  GDHandle d = KivoGetDeviceForRectCore(r);
  if (!d) d = GetMainDeviceCore();
  const Rect desktop = KivoDesktopBounds();
  Rect work;
  if (d)
    work = (*d)->gdWorkArea;
  else
    work = KivoMainScreenBounds();
  if (r->right > desktop.right) r->right = desktop.right;
  if (r->left < desktop.left) r->left = desktop.left;
  if (r->top < work.top) r->top = work.top;
  if (r->bottom > work.bottom) r->bottom = work.bottom;
  return work.bottom;
}

Rect KivoMainScreenBounds() {
  // The 1600 by 1000 fallback is cached like a real screen's bounds and stays until
  // KivoForgetScreenBounds.
  if (EmptyRect(&gMainRect)) {
    GDHandle d = GetMainDeviceCore();
    if (d)
      gMainRect = (*d)->gdRect;
    else
      SetRect(&gMainRect, 0, 0, 1600, 1000);
  }
  return gMainRect;
}

Rect KivoDesktopBounds() {
  if (EmptyRect(&gDesktopRect)) {
    // This fallback is not stored in gDesktopRect, so a later call can still pick up real screens.
    if (!EnsureDevices()) return KivoMainScreenBounds();
    gDesktopRect = (*DeviceAt(0))->gdRect;
    // Screens at 0 to 1600 and 1600 to 2880 across give a desktop from 0 to 2880.
    for (int32_t i = 1; i < DeviceCount(); ++i) UnionRect(&gDesktopRect, &(*DeviceAt(i))->gdRect, &gDesktopRect);
  }
  return gDesktopRect;
}

void KivoForgetScreenBounds() { gMainRect = gDesktopRect = Rect{}; }

// Takes v before h, unlike KivoGetScreenHeightAtPoint; a point on no screen gets the whole
// desktop.
void KivoDeviceBoundsForPoint(int16_t v, int16_t h, Rect* r) {
  if (EnsureDevices()) {
    for (int32_t i = 0; i < DeviceCount(); ++i) {
      const Rect& b = (*DeviceAt(i))->gdRect;
      if (b.left <= h && h < b.right && b.top <= v && v < b.bottom) {
        *r = b;
        return;
      }
    }
  }
  *r = KivoDesktopBounds();
}

int16_t KivoUpdateMainScreenRect(int16_t) {
  KivoGetMainScreenVisibleRect(&gScreenRect);
  return 1;
}

Rect KivoGetScreenRect() { return gScreenRect; }

float KivoGetDisplayScaleF() { return gDisplayScale; }

// Returns the largest physical to logical width ratio among the report's screens, or 1 when none
// can be read. A null report also gives 1.
float KivoDisplayScaleFromReport(const char* report) {
  float best = 1.0f;
  bool found = false;
  const char* p = report ? std::strstr(report, "Resolution:") : nullptr;
  while (p) {
    p += std::strlen("Resolution:");
    int physicalWidth = 0, physicalHeight = 0;
    const char* next = std::strstr(p, "Resolution:");
    if (std::sscanf(p, " %d x %d", &physicalWidth, &physicalHeight) == 2) {
      const char* looks = std::strstr(p, "UI Looks like:");
      // A "UI Looks like:" found beyond the next "Resolution:" belongs to another screen and must
      // not be paired with this one.
      if (looks && (!next || looks < next)) {
        int logicalWidth = 0, logicalHeight = 0;
        // A logical width of 0 (or a damaged line) says nothing of the scale.
        if (std::sscanf(looks + std::strlen("UI Looks like:"), " %d x %d", &logicalWidth, &logicalHeight) == 2 &&
            logicalWidth > 0 && physicalWidth > 0) {
          const float scale = static_cast<float>(physicalWidth) / static_cast<float>(logicalWidth);
          // The first ratio replaces the initial 1 even if smaller, so a lone 0.5 is kept. After
          // that the largest wins: 2880 over 1440 gives 2, and a later 1920 over 1920 leaves it at
          // 2.
          if (!found || scale > best) best = scale;
          found = true;
        }
      }
    }
    p = next;
  }
  return found && best > 0.0f ? best : 1.0f;
}

float KivoMeasureDisplayScale() {
  gDisplayScale = 1.0f;
  // The platform's screens, written as the display report the scale is read
  // from; the report goes to the log, never to a file of its own.
  std::string report;
  for (int32_t i = 0; i < ScreenCount(); ++i) {
    KivoScreenInfo info;
    if (!ReadScreen(i, &info)) continue;
    const float scale = info.scale > 0 ? info.scale : 1.0f;
    char line[160];
    // The source's size serves as the logical one and is multiplied up for the physical one.
    // Dropping the fraction can shift the result slightly: 1367 at 1.25 is written as 1708 and
    // reads back as about 1.249.
    std::snprintf(line, sizeof line, "Resolution: %d x %d\nUI Looks like: %d x %d\n",
                  static_cast<int>(static_cast<float>(info.width) * scale),
                  static_cast<int>(static_cast<float>(info.height) * scale), static_cast<int>(info.width),
                  static_cast<int>(info.height));
    report += line;
  }
  if (!report.empty()) SystemDependantLog("Display report:\n%s", report.c_str());
  gDisplayScale = KivoDisplayScaleFromReport(report.c_str());
  return gDisplayScale;
}

void KivoSetMenuBarHeightProc(KivoMenuBarHeightProc proc) { gMenuBarHeight = proc; }

int16_t GetMBarHeight() {
  int16_t height = 0;
  // The installed procedure's height counts only when it reports noErr; otherwise 32 is used.
  if (gMenuBarHeight && gMenuBarHeight(&height) == noErr) return height;
  return 32;
}

// The screen source and the menu bar procedure stay installed, so the next query rebuilds the list
// from the same source.
void KivoResetScreens() {
  DisposeDevices();
  KivoForgetScreenBounds();
  gScreenRect = Rect{};
  gDisplayScale = 1.0f;
}
