// Drawers: windows of class 20 that live directly behind a parent window and slide out of its right or left side.
//
// A drawer names its parent and its side in its second property list
// (creator 'drwr': 'fthr' the parent window, 8 bytes; 'isrt' 1 for the
// right side, 0 for the left, 1 when absent). Its content's top follows the
// parent's, and its frame touches the parent's frame on that side.
#include <vector>

#include "toolkit/base/property_lists.h"
#include "toolkit/themes/themes.h"
#include "toolkit/ui/window_internal.h"

namespace {

// Drawers of drawers are placed in turn; a chain that loops stops here.
constexpr int32_t kMaxDrawerDepth = 8;
int32_t gAttachDepth = 0;

bool OnRightSide(WindowPtr drawer) {
  uint8_t right = 1;
  uint32_t size = sizeof right;
  if (!drawer->windowProperties ||
      KivoGetProperty(drawer->windowProperties, kDrawerCreator, kDrawerSideTag, &size, &right) != noErr)
    return true;
  return right != 0;
}

// The drawer's content rect beside its parent's, at its own size.
Rect DrawerPlace(WindowPtr parent, WindowPtr drawer) {
  Rect p, d;
  KivoGetWindowContentRect(parent, &p);
  KivoGetWindowContentRect(drawer, &d);
  const int16_t width = static_cast<int16_t>(d.right - d.left), height = static_cast<int16_t>(d.bottom - d.top);
  const int16_t* pin = parent->port.contentInsets;  // top, left, bottom, right
  const int16_t* din = drawer->port.contentInsets;
  int16_t left;
  if (OnRightSide(drawer))
    left = static_cast<int16_t>(p.right + pin[3] + din[1]);
  else
    left = static_cast<int16_t>(p.left - pin[1] - din[3] - width);
  return Rect{p.top, left, static_cast<int16_t>(p.top + height), static_cast<int16_t>(left + width)};
}

// The drawers of w, in list order (collected first: closing or placing
// them may change the list).
std::vector<WindowPtr> DrawersOf(WindowPtr w) {
  std::vector<WindowPtr> drawers;
  for (WindowPtr d = KivoGetWindowList(); d; d = d->nextWindow)
    if (KivoGetDrawerParent(d) == w) drawers.push_back(d);
  return drawers;
}

// True when the drawer is in the run of its parent's drawers directly
// behind the parent.
bool BehindItsParent(WindowPtr drawer, WindowPtr parent) {
  for (WindowPtr d = parent->nextWindow; d && KivoGetDrawerParent(d) == parent; d = d->nextWindow)
    if (d == drawer) return true;
  return false;
}

}  // namespace

namespace {

// The parent the drawer names, linked or not.
WindowPtr NamedParent(WindowPtr w) {
  if (!w || !w->windowProperties) return nullptr;
  WindowPtr parent = nullptr;
  uint32_t size = sizeof parent;
  if (KivoGetProperty(w->windowProperties, kDrawerCreator, kDrawerParentTag, &size, &parent) != noErr ||
      size != sizeof parent)
    return nullptr;
  return parent;
}

}  // namespace

WindowPtr KivoGetDrawerParent(WindowPtr w) {
  WindowPtr parent = NamedParent(w);
  // A parent that was disposed is no parent.
  return parent && parent != w && KivoIsLinked(parent) ? parent : nullptr;
}

void KivoForgetDrawersOf(WindowPtr w) {
  if (!w) return;
  // A later window made at the same address must not become their parent.
  for (WindowPtr d = KivoGetWindowList(); d; d = d->nextWindow)
    if (NamedParent(d) == w) KivoRemoveProperty(d->windowProperties, kDrawerCreator, kDrawerParentTag);
}

int16_t KivoSetDrawerParent(WindowPtr drawer, WindowPtr parent, bool rightSide) {
  if (!drawer) return paramErr;
  if (!drawer->windowProperties) drawer->windowProperties = KivoNewPropertyList();
  if (!drawer->windowProperties) return -108;
  const uint8_t right = rightSide ? 1 : 0;
  OSErr err = KivoSetProperty(drawer->windowProperties, kDrawerCreator, kDrawerParentTag, sizeof parent, &parent);
  if (err == noErr) err = KivoSetProperty(drawer->windowProperties, kDrawerCreator, kDrawerSideTag, 1, &right);
  return err;
}

void KivoAttachDrawers(WindowPtr w) {
  if (!w || gAttachDepth >= kMaxDrawerDepth) return;
  ++gAttachDepth;
  WindowPtr parent = KivoGetDrawerParent(w);
  if (parent && !BehindItsParent(w, parent)) KivoLinkDirectlyBehind(w, parent);
  const std::vector<WindowPtr> drawers = DrawersOf(w);
  // Linked in reverse, so that they follow w in their list order.
  for (auto d = drawers.rbegin(); d != drawers.rend(); ++d)
    if (!BehindItsParent(*d, w)) KivoLinkDirectlyBehind(*d, w);
  for (WindowPtr d : drawers) {
    const Rect place = DrawerPlace(w, d);
    // Its own drawers follow it through the bounds call.
    KivoSetWindowBounds(d, nullptr, &place, false, false, false, true);
  }
  --gAttachDepth;
}

void KivoCloseDrawer(WindowPtr drawer) {
  if (!drawer) return;
  // The drawer slides back fast: the animation speed is 10 while it closes.
  KivoTheme* theme = KivoGetCurrentTheme();
  int16_t speed = 0;
  uint32_t size = sizeof speed;
  const bool hadSpeed =
      theme && KivoGetProperty(theme, kThemeValueType, kThemeAnimationSpeedValue, &size, &speed) == noErr;
  const int16_t closing = 10;
  if (theme) KivoSetProperty(theme, kThemeValueType, kThemeAnimationSpeedValue, sizeof closing, &closing);
  drawer->hideEffect = OnRightSide(drawer) ? 2 : 5;  // the edge at the parent stays in place
  drawer->hideDuration = 100;
  HideWindow(drawer);
  if (theme) {
    if (hadSpeed)
      KivoSetProperty(theme, kThemeValueType, kThemeAnimationSpeedValue, sizeof speed, &speed);
    else
      KivoRemoveProperty(theme, kThemeValueType, kThemeAnimationSpeedValue);
  }
}

void KivoCloseDrawersOf(WindowPtr w) {
  if (!w || gAttachDepth >= kMaxDrawerDepth) return;
  ++gAttachDepth;
  for (WindowPtr d : DrawersOf(w)) {
    KivoCloseDrawersOf(d);
    KivoCloseDrawer(d);
  }
  --gAttachDepth;
}
