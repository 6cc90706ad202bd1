// Where a dialog or alert goes: the one-shot placement in a parent window, and the position codes on the screen.
#include <cstdlib>

#include "toolkit/themes/theme_window_regions.h"
#include "toolkit/ui/dialog_resources.h"
#include "toolkit/ui/screens.h"
#include "toolkit/ui/window_internal.h"

namespace {

// Works out where a new dialog or alert goes, changing the rectangle's position but not its size.
// A placement stored by KivoSetDialogPlacement takes precedence: the next KivoPlaceWindowRect
// aligns the rectangle in that parent and clears the request. Otherwise the position code picks a
// base area, the screen or the front window, and a place within it. Both paths end by fitting the
// result to the desktop.
struct PlacementRequest {
  WindowPtr parent;
  int16_t horizontal;
  int16_t vertical;
};
PlacementRequest gRequest{};

// The start of a span of `size` inside [low, high): 0 at low, 1 against
// high, 2 centred. Divisions round toward zero.
int32_t Align(int16_t code, int32_t low, int32_t high, int32_t size) {
  switch (code) {
    case 1: return high - size;
    // A span of 200 in 0 to 500 starts at 150.
    case 2: return low + (high - low - size) / 2;
    default: return low;
  }
}

void PlaceInParent(int16_t procID, Rect* rect) {
  const WindowPtr parent = gRequest.parent;
  const KivoWindowFrameKind frame = KivoFrameKindForProcID(procID, true);
  Rect m{};
  // For an unknown frame the margins stay 0.
  if (frame.known) KivoGetThemeWindowMargins(static_cast<int16_t>(frame.kind), frame.attributes & kThemeWindowHasGrow, &m);
  const Rect& port = parent->port.portRect;
  const int32_t width = rect->right - rect->left, height = rect->bottom - rect->top;
  int32_t h = Align(gRequest.horizontal, port.left + m.left, port.right - m.right, width);
  int32_t v = Align(gRequest.vertical, port.top + m.top, port.bottom - m.bottom, height);
  // Changes the parent's local coordinates into global ones before comparing with the desktop.
  h += parent->port.globalLeft - port.left;
  v += parent->port.globalTop - port.top;
  const Rect desk = KivoDesktopBounds();
  // Left and top are corrected last, so a window too large for the desktop keeps its top left
  // corner in view.
  if (h + width > desk.right) h = desk.right - width;
  if (v + height > desk.bottom) v = desk.bottom - height;
  if (h < desk.left) h = desk.left;
  if (v < desk.top + KivoGetMenuBarHeight()) v = desk.top + KivoGetMenuBarHeight();
  SetRect(rect, static_cast<int16_t>(h), static_cast<int16_t>(v), static_cast<int16_t>(h + width),
          static_cast<int16_t>(v + height));
}

// The content of the first visible window from the front non-floating one.
bool FrontContent(Rect* content) {
  for (WindowPtr w = KivoFrontNonFloatingWindow(); w; w = w->nextWindow) {
    if (!w->visible) continue;
    KivoGetWindowContentRect(w, content);
    return true;
  }
  return false;
}

}  // namespace

// The parent is kept as a pointer until the request is used, so it must still exist by then.
void KivoSetDialogPlacement(KivoWindowRecord* parent, int16_t horizontalCode, int16_t verticalCode) {
  gRequest = PlacementRequest{parent, horizontalCode, verticalCode};
}

void KivoPlaceWindowRect(int16_t procID, Rect* rect, uint16_t positionCode) {
  if (!rect) return;
  if (gRequest.parent) {
    PlaceInParent(procID, rect);
    gRequest = PlacementRequest{};
    return;
  }
  const int16_t menuBar = KivoGetMenuBarHeight();
  Rect base = KivoMainScreenBounds();
  base.top = static_cast<int16_t>(base.top + menuBar);
  Rect content;
  // The top two bits must be exactly 10 to choose the front window; with no visible one, the
  // screen stays the base.
  if ((positionCode & 0xC000) == 0x8000 && FrontContent(&content)) base = content;
  const int32_t width = rect->right - rect->left, height = rect->bottom - rect->top;
  const int32_t baseWidth = base.right - base.left, baseHeight = base.bottom - base.top;
  int32_t h = 0, v = 0;
  switch ((positionCode >> 11) & 3) {
    case 2:
      h = (baseWidth - width) / 2;
      // Centres the window on a line a third of the way down: in a base 600 high, a height of 120
      // gives 200 - 60 = 140.
      v = baseHeight / 3 - height / 2;
      break;
    case 3:
      break;
    default:
      h = (baseWidth - width) / 2;
      v = (baseHeight - height) / 2;
      break;
  }
  h += base.left;
  v += base.top;
  const Rect desk = KivoDesktopBounds();
  // Here right and bottom are corrected last, the reverse of PlaceInParent.
  if (h < desk.left) h = desk.left;
  if (v < menuBar) v = menuBar;
  if (h + width > desk.right) h = desk.right - width;
  if (v + height > desk.bottom) v = desk.bottom - height;
  SetRect(rect, static_cast<int16_t>(h), static_cast<int16_t>(v), static_cast<int16_t>(h + width),
          static_cast<int16_t>(v + height));
}
