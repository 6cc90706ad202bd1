// Under-mouse highlighting: the menu title, window widget or control under the mouse drawn in its hovered state, and the option-key mnemonics of the menu bar.
#include "toolkit/graphics/offscreens.h"
#include "toolkit/themes/appearance.h"
#include "toolkit/themes/themes.h"
#include "toolkit/ui/menu_internal.h"

namespace {

// Keeps one record of what the mouse is over and redraws only when that record changes. Given an
// event, KivoTrackUnderMouse searches the menu bar, then the window's parts, then its controls,
// and hands the first match to KivoSetUnderMouseWidget. That stores the new target, draws the old
// one plain and then the new one hovered. Controls are searched and redrawn through an installed
// hook table; without it they are passed over.
KivoUnderMouse gUnder{};
bool gOptionFlag = false;
bool gDrawing = false;
KivoUnderMouseControlHooks gControls{};

bool AllowedByTheme() {
  uint8_t value = 1;
  uint32_t size = sizeof value;
  // A theme that fails to give the value counts as allowing the highlight; only a value read as 0
  // turns it off.
  if (KivoGetProperty(KivoGetCurrentTheme(), kThemeValueType, kThemeUnderMouseValue, &size, &value) != noErr) return true;
  return value != 0;
}

void RedrawTitle(int16_t menuID, bool under) {
  MenuHandle menu = GetMenuHandle(menuID);
  KivoPort* desktop = KivoGetDesktopPort();
  if (!menu || (*menu)->hierarchical || !desktop || !KivoGetPortPixels(desktop, nullptr, nullptr, nullptr)) return;
  const uint32_t state = under ? kThemeMenuUnderMouse : ((*menu)->enableFlags & 1u) ? kThemeMenuActive : kThemeMenuDisabled;
  int16_t height = 22;
  GetThemeMenuBarHeight(&height);
  const Rect bar{0, 0, height, desktop->portRect.right};
  DrawThemeMenuTitle(&bar, &(*menu)->titleRect, state, 0, KivoDrawMenuTitleText,
                     static_cast<uint32_t>(static_cast<uint16_t>(menuID)));
}

void Redraw(const KivoUnderMouse& u, bool under) {
  // True only while a hovered target is being drawn, for drawing code that asks
  // KivoUnderMouseDrawing; restoring an old target, or a part of 0, 22 or 23, leaves it false.
  gDrawing = under && u.part != 0 && u.part != 22 && u.part != 23;
  switch (u.kind) {
    case kUnderMouseMenuTitle:
      if (u.part >= 0) RedrawTitle(u.part, under);
      break;
    case kUnderMouseWidget:
      if (u.window) KivoDrawWindowFrame(u.window, 0);
      break;
    case kUnderMouseControl:
      if (u.control && gControls.redrawControl) gControls.redrawControl(u.control, u.part, under);
      break;
    default:
      break;
  }
  gDrawing = false;
}

}  // namespace

const KivoUnderMouse& KivoGetUnderMouse() { return gUnder; }
bool KivoGetOptionKeyFlag() { return gOptionFlag; }
bool KivoUnderMouseDrawing() { return gDrawing; }
void KivoSetUnderMouseControlHooks(const KivoUnderMouseControlHooks* hooks) {
  gControls = hooks ? *hooks : KivoUnderMouseControlHooks{};
}

void KivoSetUnderMouseWidget(int16_t kind, WindowPtr window, void* control, int16_t part) {
  if (KivoIsMenuTracking() || !AllowedByTheme()) return;
  if (gUnder.kind == kind && gUnder.window == window && gUnder.control == control && gUnder.part == part) return;
  const KivoUnderMouse old = gUnder;
  // Stored before either redraw, so code that calls KivoGetUnderMouse while the old target is
  // restored already sees the new one.
  gUnder = KivoUnderMouse{kind, window, control, part};
  Redraw(old, false);
  Redraw(gUnder, true);
}

void KivoTrackUnderMouse(const EventRecord* event) {
  if (!event) return;
  if (KivoGetButtonState() != 0 || KivoIsMenuTracking()) {  // read without taking a native event
    KivoSetUnderMouseWidget(kUnderMouseNone, nullptr, nullptr, -1);
    return;
  }
  // 0x0400 lies outside the mask and is ignored: modifiers of 0x0800 and 0x0C00 both set the flag,
  // 0x0900 does not.
  const bool option = (event->modifiers & 0x3B00) == 0x0800;
  if (option != gOptionFlag) {
    gOptionFlag = option;
    DrawMenuBar();
    // Forgetting the target makes the search below count as a change; otherwise a title still
    // under the mouse would equal gUnder and not be drawn again after the bar.
    KivoSetUnderMouseWidget(kUnderMouseNone, nullptr, nullptr, -1);
  }
  const Point pt = event->where;
  KivoPort* desktop = KivoGetDesktopPort();
  int16_t height = 22;
  GetThemeMenuBarHeight(&height);
  const Rect bar{0, 0, height, qd.screenBits.bounds.right};
  if (desktop && KivoGetPortPixels(desktop, nullptr, nullptr, nullptr) && PtInRect(pt, &bar)) {
    MenuHandle menu = KivoFindMenuTitleAt(pt);
    // No title, or a disabled menu, gives -1: the old title is restored and nothing is
    // highlighted, as Redraw skips negative ids.
    const int16_t id = menu && ((*menu)->enableFlags & 1u) ? (*menu)->menuID : int16_t{-1};
    KivoSetUnderMouseWidget(kUnderMouseMenuTitle, nullptr, nullptr, id);
    return;
  }
  WindowPtr window = nullptr;
  const int16_t part = FindWindow(pt, &window);
  if (window && window->hilited && part >= inGoAway && part <= 10) {
    KivoSetUnderMouseWidget(kUnderMouseWidget, window, nullptr, part);
    return;
  }
  if (window && part == inContent && gControls.findControl) {
    Point local = pt;
    Rect content;
    KivoGetWindowContentRect(window, &content);
    local.h = static_cast<int16_t>(local.h - content.left);
    local.v = static_cast<int16_t>(local.v - content.top);
    int16_t controlPart = 0;
    void* control = gControls.findControl(local, window, &controlPart);
    if (control && controlPart) {
      KivoSetUnderMouseWidget(kUnderMouseControl, window, control, controlPart);
      return;
    }
  }
  KivoSetUnderMouseWidget(kUnderMouseNone, nullptr, nullptr, window ? part : int16_t{-1});
}
