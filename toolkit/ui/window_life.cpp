// The windows' life beside the desktop: the resize hook, miniaturising and its bookkeeping, hiding the application, hiding on deactivation and close requests.
#include <algorithm>
#include <vector>

#include "toolkit/base/error_message.h"
#include "toolkit/graphics/colour.h"
#include "toolkit/themes/themes.h"
#include "toolkit/ui/dialogs.h"
#include "toolkit/ui/events.h"
#include "toolkit/ui/window_internal.h"

namespace {

constexpr uint32_t kMiniaturisedFlag = 0x100;

KivoWindowResizeHook gResizeHook = nullptr;
// The windows Hide miniaturised, front first; the windows deactivation took
// off the screen.
std::vector<WindowPtr> gHiddenByHide;
// The windows a press on the menu bar brought back, until a View item asks
// for one of them or the bar is pressed again.
std::vector<WindowPtr> gShownForMenu;
std::vector<WindowPtr> gHiddenByDeactivation;
bool gApplicationHidden = false;

bool Modal(uint32_t c) { return c == 0 || (c >= kAlertWindowClass && c <= kMovableModalWindowClass); }

void Remove(std::vector<WindowPtr>& set, WindowPtr w) { set.erase(std::remove(set.begin(), set.end(), w), set.end()); }

void Restored(WindowPtr w) {
  w->flags &= ~kMiniaturisedFlag;
  w->visible = 1;
  SelectWindow(w);
  InvalWindowRect(w, &w->port.portRect);
  KivoDrawWindowFrame(w, 0);
}

// The first visible window behind w.
WindowPtr VisibleBehind(WindowPtr w) {
  for (WindowPtr p = w->nextWindow; p; p = p->nextWindow)
    if (p->visible) return p;
  return nullptr;
}

// Every dialog starts with item 2 as its cancel item: only a push button
// there that takes clicks is a Cancel.
bool HasCancelButton(DialogPtr d) {
  const DialogItemEntry* entry = d->cancelItem > 0 ? KivoGetDialogItemEntry(d, d->cancelItem) : nullptr;
  if (!entry || (entry->type & kItemDisableBit)) return false;
  const uint8_t type = entry->type & 0x7F;
  if (type == kButtonDialogItem) return true;
  const int16_t procID = KivoDialogItemProcID(d, d->cancelItem);
  return type == kResourceCtrlDialogItem && (procID == 0 || procID == 368);
}

}  // namespace

void KivoSetWindowResizeHook(KivoWindowResizeHook hook) { gResizeHook = hook; }
KivoWindowResizeHook KivoGetWindowResizeHook() { return gResizeHook; }

// ---------------------------------------------------------------------------
// Miniaturising.

void KivoWindowMiniaturised(WindowPtr w, bool miniaturised) {
  if (!w || !KivoIsLinked(w)) return;
  if (miniaturised) {
    w->flags |= kMiniaturisedFlag;
    if (!w->visible) return;
    // Only the front window (floating palettes aside) hands the selection
    // on: a window behind it leaves the front window as it is.
    const bool front = FrontWindow() == w || KivoFrontNonFloatingWindow() == w;
    w->visible = 0;
    if (front)
      if (WindowPtr next = VisibleBehind(w)) SelectWindow(next);
    KivoNativeWindowsReordered(nullptr);
  } else {
    Remove(gHiddenByHide, w);
    Restored(w);
  }
}

void KivoCheckCoherenceMiniaturise() {
  std::vector<WindowPtr> back;
  for (WindowPtr w = KivoGetWindowList(); w; w = w->nextWindow)
    if (!w->visible && KivoNativeOnScreen(w)) back.push_back(w);
  // Back to front, so that the front one ends selected.
  for (auto it = back.rbegin(); it != back.rend(); ++it) {
    SystemDependantLog("KivoCheckCoherenceMiniaturise : incoherence trouvee");
    Remove(gHiddenByHide, *it);
    Restored(*it);
  }
}

void KivoMiniaturiseWindow(WindowPtr w) {
  if (!w || !w->visible || (w->flags & kMiniaturisedFlag)) return;
  KivoWindowMiniaturised(w, true);
  KivoNativeWindowChanged(w, kKivoNativeMiniaturise);
}

void KivoDeminiaturiseWindow(WindowPtr w) {
  if (!w || !(w->flags & kMiniaturisedFlag) || !KivoIsLinked(w)) return;
  KivoNativeDeminiaturise(w);
  KivoWindowMiniaturised(w, false);
}

// ---------------------------------------------------------------------------
// Hiding the application.

void KivoHideApplication() {
  gShownForMenu.clear();
  std::vector<WindowPtr> shown;
  for (WindowPtr w = KivoGetWindowList(); w; w = w->nextWindow)
    if (w->visible && !(w->flags & kMiniaturisedFlag)) shown.push_back(w);
  gApplicationHidden = true;
  // Nothing stays to be selected: the records are marked first, then the
  // native windows go.
  for (WindowPtr w : shown) {
    w->flags |= kMiniaturisedFlag;
    w->visible = 0;
    gHiddenByHide.push_back(w);
  }
  for (WindowPtr w : shown) KivoNativeWindowChanged(w, kKivoNativeMiniaturise);
}

void KivoShowHiddenApplication() {
  gApplicationHidden = false;
  const std::vector<WindowPtr> hidden = gHiddenByHide;
  gHiddenByHide.clear();
  for (auto it = hidden.rbegin(); it != hidden.rend(); ++it)
    if (KivoIsLinked(*it)) KivoDeminiaturiseWindow(*it);
}

bool KivoIsApplicationHidden() { return gApplicationHidden; }

void KivoShowHiddenApplicationFromMenuBar() {
  gShownForMenu.clear();
  if (!gApplicationHidden) return;
  gShownForMenu = gHiddenByHide;
  KivoShowHiddenApplication();
}

bool KivoShowHiddenWindow(WindowPtr w) {
  if (!w || !KivoIsLinked(w)) return false;
  if (w->visible) {
    // Brought back by the press that opened the menu the item is chosen
    // from: the window is what the item asked for.
    if (std::find(gShownForMenu.begin(), gShownForMenu.end(), w) == gShownForMenu.end()) return false;
    gShownForMenu.clear();
    SelectWindow(w);
    return true;
  }
  const bool hidden = (w->flags & kMiniaturisedFlag) ||
                      std::find(gHiddenByHide.begin(), gHiddenByHide.end(), w) != gHiddenByHide.end();
  if (!hidden) return false;
  if (gApplicationHidden) KivoShowHiddenApplication();
  if (!w->visible) KivoDeminiaturiseWindow(w);
  if (w->visible) SelectWindow(w);
  return true;
}

// ---------------------------------------------------------------------------
// Deactivation.

bool KivoClassHidesOnDeactivate(uint32_t c) {
  return c == 0 || c == kAlertWindowClass || c == kModalWindowClass || c == kMovableModalWindowClass ||
         c == kFloatingWindowClass;
}

void KivoHideWindowsOnDeactivate() {
  for (WindowPtr w = KivoGetWindowList(); w; w = w->nextWindow) {
    if (!w->visible || !KivoClassHidesOnDeactivate(w->windowClass) || !w->cocoaWindow) continue;
    if (std::find(gHiddenByDeactivation.begin(), gHiddenByDeactivation.end(), w) != gHiddenByDeactivation.end())
      continue;
    gHiddenByDeactivation.push_back(w);
    KivoNativeWindowChanged(w, kKivoNativeHide);
  }
}

void KivoShowWindowsOnActivate() {
  const std::vector<WindowPtr> hidden = gHiddenByDeactivation;
  gHiddenByDeactivation.clear();
  // A window the application hid meanwhile stays hidden.
  for (WindowPtr w : hidden)
    if (KivoIsLinked(w) && w->visible) KivoNativeWindowChanged(w, kKivoNativeShow);
  if (!hidden.empty()) KivoNativeWindowsReordered(nullptr);
}

void KivoForgetHiddenWindow(WindowPtr w) {
  Remove(gHiddenByHide, w);
  Remove(gShownForMenu, w);
  Remove(gHiddenByDeactivation, w);
}

// ---------------------------------------------------------------------------
// Close requests.

KivoCloseAnswer KivoWindowCloseRequested(WindowPtr w) {
  if (!w || !KivoIsLinked(w) || !w->visible) return kCloseIgnored;
  const uint32_t c = w->windowClass;
  if (c >= 10 && c <= 13) return kCloseIgnored;
  if (Modal(c)) {
    // Only the dialog that holds the user answers: through its Cancel item,
    // else through the close event its owner's loop reads.
    if (w->windowKind != 2 || KivoFrontNonFloatingWindow() != w) return kCloseIgnored;
    if (HasCancelButton(reinterpret_cast<DialogPtr>(w))) {
      PostEvent(keyDown, (uint64_t{27} << 16) | (uint64_t{0x35} << 8) | 27);  // Escape
      return kCloseAsCancel;
    }
  } else {
    // A modal window in front holds the user: the windows behind it wait.
    for (WindowPtr p = KivoGetWindowList(); p && p != w; p = p->nextWindow)
      if (p->visible && Modal(p->windowClass)) return kCloseIgnored;
  }
  PostEvent(kKivoWindowCloseEvent, reinterpret_cast<uintptr_t>(w));
  return kCloseAsCloseBox;
}

WindowPtr KivoCloseEventWindow(const EventRecord* e) {
  if (!e || e->what != kKivoWindowCloseEvent) return nullptr;
  auto* w = reinterpret_cast<WindowPtr>(static_cast<uintptr_t>(e->message));
  return KivoIsLinked(w) ? w : nullptr;
}

// ---------------------------------------------------------------------------
// The appearance.

void KivoDarkAppearanceChanged(bool dark) {
  KivoSetDarkModeRequest(dark ? 1 : 0);
  for (WindowPtr w = KivoGetWindowList(); w; w = w->nextWindow) w->contentColor = dark ? 33 : 30;
  KivoApplyTheme();
}
