// Menu tracking: MenuSelect in the bar, pop-up menus, submenus after their delay, keyboard mode, and the contextual edit menu.
//
// Each open menu level is an overlay window at the menu's rect, drawn by the
// menu's definition procedure. One level's loop takes events until an item
// is chosen, the level closes (Escape or a move back into the parent menu),
// another bar menu takes over (the mouse over its title, the arrow keys) or
// the whole tracking is given up. Submenus run as nested levels of the same
// loop; the keyboard mode and the submenu timer carry over between levels.
#include <cstring>

#include "toolkit/base/clock.h"
#include "toolkit/base/system_services.h"
#include "toolkit/text/kivo_string.h"
#include "toolkit/themes/appearance.h"
#include "toolkit/themes/themes.h"
#include "toolkit/ui/event_handlers.h"
#include "toolkit/ui/menu_internal.h"

namespace {

// State shared by all nested levels of one tracking. MenuSelect and PopUpMenuSelect reset it, and
// OpenChild saves and restores the enclosing rects around each child.
struct Tracking {
  bool keyboardMode = false;
  // Where the mouse was at the last key press; moving away from it ends keyboard mode.
  Point keyPoint{};
  // With timerItem, names the item whose submenu delay is running. A change of either restarts the
  // delay.
  MenuHandle timerMenu = nullptr;
  int16_t timerItem = 0;
  uint32_t timerStart = 0;
  // Lets the submenu of the timed item open without waiting out the delay.
  bool timerExpired = false;
  // Rect of the parent menu, in global coordinates; empty at the top level.
  Rect enclosingMenu{};
  Rect enclosingItem{};
  // Area where a release of the button does not choose, so the click that opened the menu can
  // leave it open.
  Rect slop{};
  // Tested by the loop of every level, so setting it once closes them all.
  bool aborted = false;
};

// True for the whole of MenuSelect, whereas gInMenu covers each KivoTrackMenu call, pop-ups
// included.
bool gMenuTracking = false;
bool gInMenu = false;
Tracking gTrack;
int32_t gEnteredID = 0;
KivoMenuOpenHook gOpenHook = nullptr;
KivoMenuTurnHook gTurnHook = nullptr;
KivoDialogEditProc gDialogEdit = nullptr;

constexpr int16_t kContextualMenuID = -2867;
constexpr uint32_t kThemeChildMenuSwitchValue = 2;

Rect BarRect() {
  int16_t height = 22;
  GetThemeMenuBarHeight(&height);
  return Rect{0, 0, height, qd.screenBits.bounds.right};
}

Point CurrentMouse() {
  Point pt{};
  KivoGetGlobalMouse(&pt);
  return pt;
}

// An item's rect in global coordinates.
Rect GlobalItemRect(const KivoMenuItem* item, const Rect& menuRect) {
  Rect r = item->itemRect;
  OffsetRect(&r, menuRect.left, menuRect.top);
  return r;
}

Point Centre(const Rect& r) {
  return Point{static_cast<int16_t>((r.top + r.bottom) / 2), static_cast<int16_t>((r.left + r.right) / 2)};
}

// In ticks of a sixtieth of a second. A switch value of 100 in the theme means no delay, then the
// theme's own delay counts, and without either it is 25 ticks, about 0.4 seconds.
int16_t SubmenuDelay() {
  KivoTheme* theme = KivoGetCurrentTheme();
  int16_t value = 0;
  uint32_t size = sizeof value;
  if (KivoGetProperty(theme, kThemeValueType, kThemeChildMenuSwitchValue, &size, &value) == noErr && size >= 2 &&
      value == 100)
    return 0;
  size = sizeof value;
  if (KivoGetProperty(theme, kThemeValueType, kThemeChildMenuDelayValue, &size, &value) == noErr && size >= 2)
    return value;
  return 25;
}

// Hands the definition procedure a mouse point in the middle of the item, so keys and mouse share
// the same drawing and the same update of the hilited number.
void Hilite(MenuHandle menu, Rect* menuRect, int16_t* hilited, int16_t item) {
  KivoMenuItem* i = KivoItemAt(menu, item);
  if (!i) return;
  (*menu)->defProc(kMenuChooseMsg, menu, menuRect, Centre(GlobalItemRect(i, *menuRect)), hilited);
}

bool Selectable(MenuHandle menu, int16_t item) { return KivoIsMenuItemEnabled(menu, item); }

// The next (step 1) or previous (-1) selectable item, wrapping; 0 when none.
int16_t StepItem(MenuHandle menu, int16_t from, int16_t step) {
  const int16_t count = CountMenuItems(menu);
  if (count == 0) return 0;
  int16_t item = from;
  for (int16_t n = 0; n < count; ++n) {
    item = static_cast<int16_t>(item + step);
    if (item > count) item = 1;
    if (item < 1) item = count;
    if (Selectable(menu, item)) return item;
  }
  return 0;
}

// Chooses the hilited item when it is enabled and no separator.
void Choose(MenuHandle menu, int16_t hilited, int32_t* result) {
  const KivoMenuItem* i = KivoItemAt(menu, hilited);
  if (!i || !i->enabled || KivoIsSeparatorItem(i) || !((*menu)->enableFlags & 1u)) return;
  *result = static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint16_t>((*menu)->menuID)) << 16) | hilited;
  KivoSetRememberedMenuID((*menu)->menuID);
}

// The submenu of an item when it is listed and has items.
MenuHandle OpenableSubmenu(MenuHandle menu, int16_t item) {
  const KivoMenuItem* i = KivoItemAt(menu, item);
  if (!i || !i->enabled || !((*menu)->enableFlags & 1u)) return nullptr;
  MenuHandle sub = GetMenuHandle(KivoItemSubmenuID(i));
  return sub && sub != menu && (*sub)->firstItem ? sub : nullptr;
}

MenuHandle NeighbourBarMenu(MenuHandle menu, int16_t step) {
  const int16_t bars = KivoCountBarMenus();
  for (int16_t i = 0; i < bars; ++i) {
    if (KivoGetListMenu(i) != menu) continue;
    // Adding the bar count keeps the index from going negative: from the first of 4 menus, step -1
    // gives (0 - 1 + 4) % 4 = 3.
    return KivoGetListMenu(static_cast<int16_t>((i + step + bars) % bars));
  }
  return nullptr;
}

bool InOtherOverlay(Point pt, WindowPtr own) {
  for (WindowPtr w = KivoGetOverlayWindowList(); w; w = w->nextWindow) {
    if (w == own || !w->visible) continue;
    Rect r;
    KivoGetWindowContentRect(w, &r);
    if (PtInRect(pt, &r)) return true;
  }
  return false;
}

MenuHandle TrackLevel(MenuHandle menu, Rect* menuRect, int32_t* result, bool popUp, bool first, bool child);

// notOpened lets the caller treat the item as a plain one, and resumed means the child closed
// without a choice. With nextMenu another bar menu takes over and this level has to close too.
enum class ChildOutcome { notOpened, resumed, chosen, nextMenu };

ChildOutcome OpenChild(MenuHandle parent, const Rect& parentRect, int16_t item, int32_t* result, bool popUp,
                       MenuHandle* next) {
  MenuHandle sub = OpenableSubmenu(parent, item);
  if (!sub) return ChildOutcome::notOpened;
  const KivoMenuItem* i = KivoItemAt(parent, item);
  const Rect itemRect = GlobalItemRect(i, parentRect);
  // An empty rect at the top right corner of the item; the size message then leaves the real width
  // and height in the submenu's record.
  Rect r{itemRect.top, itemRect.right, itemRect.top, itemRect.right};
  (*sub)->defProc(kMenuSizeMsg, sub, &r, Point{}, nullptr);
  const int16_t w = (*sub)->menuWidth, h = (*sub)->menuHeight;
  if (w < 9) return ChildOutcome::notOpened;
  r.right = static_cast<int16_t>(r.left + w);
  r.bottom = static_cast<int16_t>(r.top + h);
  const Rect screen = qd.screenBits.bounds;
  (*sub)->opensLeftwards = 0;
  // Opens to the left only when the right side is too narrow and has less room than the left. On a
  // screen 800 wide, an item from 500 to 700 with a submenu 150 wide would end at 850; with 100
  // free on the right and 500 on the left, it moves to 350 to 500.
  if (r.right >= screen.right && screen.right - r.left < itemRect.left - screen.left) {
    OffsetRect(&r, static_cast<int16_t>(itemRect.left - r.right), 0);
    (*sub)->opensLeftwards = 1;
  }
  if (r.bottom > screen.bottom) OffsetRect(&r, 0, static_cast<int16_t>(screen.bottom - r.bottom));
  // Nested levels share one record, so the parent's own enclosing rects have to be back in place
  // before its loop goes on.
  const Rect savedMenu = gTrack.enclosingMenu, savedItem = gTrack.enclosingItem;
  gTrack.enclosingMenu = parentRect;
  gTrack.enclosingItem = itemRect;
  int32_t childResult = 0;
  *next = TrackLevel(sub, &r, &childResult, popUp, true, true);
  gTrack.enclosingMenu = savedMenu;
  gTrack.enclosingItem = savedItem;
  // Forgets the timed item, so the parent starts a fresh delay instead of opening the same submenu
  // again at once.
  gTrack.timerMenu = nullptr;
  gTrack.timerItem = 0;
  if (*next) return ChildOutcome::nextMenu;
  if (childResult) {
    *result = childResult;
    return ChildOutcome::chosen;
  }
  return ChildOutcome::resumed;
}

// A point far outside the menu clears the hilite, then the item is hilited again. Events are
// processed after each step so that it reaches the screen. Nothing flashes for item 0.
void Flash(MenuHandle menu, Rect* menuRect, int16_t item) {
  for (int16_t n = KivoGetMenuFlashCount(); n > 0 && item > 0; --n) {
    int16_t none = item;
    (*menu)->defProc(kMenuChooseMsg, menu, menuRect, Point{-32000, -32000}, &none);
    CocoaProcessNextEvent();
    Delay(2, nullptr);
    int16_t again = 0;
    Hilite(menu, menuRect, &again, item);
    CocoaProcessNextEvent();
    Delay(2, nullptr);
  }
}

// One menu level; the next bar menu to track, or null.
MenuHandle TrackLevel(MenuHandle menu, Rect* menuRect, int32_t* result, bool popUp, bool first, bool child) {
  KivoPort* savedPort = nullptr;
  GetPort(&savedPort);
  // The pop-up class is tested first, so submenus of a pop-up get it too.
  const uint32_t windowClass = popUp ? 12 : child ? 11 : first ? 10 : 13;
  WindowPtr window = KivoNewOverlayWindow(menuRect, nullptr, windowClass);
  if (!window) return nullptr;
  (*menu)->menuWindow = window;
  SetPort(&window->port);
  if ((*menu)->firstItem) {
    if (gOpenHook) gOpenHook(menuRect);
    (*menu)->defProc(kMenuDrawMsg, menu, menuRect, Point{}, nullptr);
  }
  KivoShowHideWindow(window, true);

  // While this equals the menu nobody has taken over; any other value ends the loop.
  MenuHandle next = menu;
  int16_t hilited = 0;
  Point lastProbe{-32768, -32768};  // where the item under the mouse was last looked for
  bool keepGoing = true;
  const Rect titleRect = (*menu)->titleRect;
  while (keepGoing && next == menu && *result == 0 && !gTrack.aborted) {
    // A submenu entered from the keyboard starts on its first selectable item, as no mouse
    // position picks one.
    if (gTrack.keyboardMode && child && hilited == 0) {
      const int16_t firstItem = StepItem(menu, 0, 1);
      if (firstItem) Hilite(menu, menuRect, &hilited, firstItem);
    }
    SystemDependantModalIdle();
    EventRecord event{};
    // Waits at most 2 ticks, so the loop keeps turning for the submenu delay and the mouse
    // position even when no event comes.
    const bool got = WaitNextEvent(everyEvent, &event, 2, nullptr);
    bool trackMouse = false;
    if (got && event.what == mouseDown) {
      gTrack.keyboardMode = false;
      // A second click on the menu's own title closes it. The empty enclosing rect confirms that
      // this is the top level.
      if (!child && !popUp && EmptyRect(&gTrack.enclosingMenu) && PtInRect(event.where, &titleRect)) {
        gTrack.aborted = true;
        break;
      }
      // After a new press the next release counts anywhere, even near the starting point.
      gTrack.slop = Rect{};
      trackMouse = true;
    } else if (got && event.what == mouseUp) {
      gTrack.keyboardMode = false;
      const Point pt = event.where;
      const bool inSlop = PtInRect(pt, &gTrack.slop);
      const bool inEnclosing = PtInRect(pt, &gTrack.enclosingMenu);
      const bool inMenu = PtInRect(pt, menuRect);
      if (inMenu && !inSlop) {  // the item under the release, however fast the mouse came
        int16_t probe = hilited;
        (*menu)->defProc(kMenuChooseMsg, menu, menuRect, pt, &probe);
        hilited = probe;
      }
      // The menu's own area wins where it overlaps the parent. A release outside both menus also
      // comes through here and closes the level, normally without a result.
      if (!inSlop && (!inEnclosing || inMenu)) {
        if (popUp) {
          if (inMenu) Choose(menu, hilited, result);
          keepGoing = false;
        } else if (OpenableSubmenu(menu, hilited)) {
          // Skips the delay if the timer is already on this item. If the release has just hilited
          // it, the timer step below starts the delay instead.
          gTrack.timerExpired = true;
          trackMouse = true;
        } else {
          Choose(menu, hilited, result);
          keepGoing = false;
        }
      } else if (inEnclosing && !PtInRect(pt, &gTrack.enclosingItem)) {
        // The release was over the parent but not on the item this submenu belongs to, so the
        // level closes and the parent goes on.
        keepGoing = false;
      } else if (inSlop) {
        // The opening click ends here and the menu stays open, on the item under the mouse or else
        // on the first selectable one.
        int16_t probe = hilited;
        (*menu)->defProc(kMenuChooseMsg, menu, menuRect, pt, &probe);
        hilited = probe;
        if (hilited == 0) {
          const int16_t firstItem = StepItem(menu, 0, 1);
          if (firstItem) Hilite(menu, menuRect, &hilited, firstItem);
        }
        lastProbe = pt;  // the mouse has not moved: the hilited item stays
      }
    } else if (got && (event.what == keyDown || event.what == autoKey)) {
      gTrack.keyboardMode = true;
      gTrack.keyPoint = CurrentMouse();
      const auto c = static_cast<uint8_t>(event.message & 0xFF);
      // Return, line feed and Enter open the submenu of the hilited item, or choose the item when
      // it has none to open.
      if (c == 13 || c == 10 || c == 3) {
        if (Selectable(menu, hilited)) {
          MenuHandle sub = nullptr;
          const ChildOutcome o = OpenChild(menu, *menuRect, hilited, result, popUp, &sub);
          if (o == ChildOutcome::notOpened) Choose(menu, hilited, result);
          if (o == ChildOutcome::nextMenu) next = sub;
        }
        if (*result) keepGoing = false;
      } else if (c == 27) {
        // Escape closes one submenu at a time, and at the top level the whole tracking.
        if (child) keepGoing = false;
        else gTrack.aborted = true;
      } else if (c == 28) {
        // The left arrow leaves a submenu for its parent; in a top-level bar menu it moves to the
        // menu on the left.
        if (child) keepGoing = false;
        else if (!popUp) next = NeighbourBarMenu(menu, -1);
      } else if (c == 29) {
        MenuHandle sub = nullptr;
        const ChildOutcome o = OpenChild(menu, *menuRect, hilited, result, popUp, &sub);
        // An item without a submenu sends the right arrow on to the next bar menu, but not from
        // inside a submenu or a pop-up.
        if (o == ChildOutcome::notOpened && !popUp && !child) next = NeighbourBarMenu(menu, 1);
        if (o == ChildOutcome::nextMenu) next = sub;
      } else if (c == 30 || c == 31) {
        const int16_t item = StepItem(menu, hilited, c == 31 ? 1 : -1);
        if (item) Hilite(menu, menuRect, &hilited, item);
      } else {
        // Small letters are raised before the comparison with the items' typeSelect characters,
        // and the first match wins.
        const uint8_t wanted = c >= 'a' && c <= 'z' ? static_cast<uint8_t>(c - 32) : c;
        int16_t number = 0, found = 0;
        for (KivoMenuItem* i = (*menu)->firstItem; i && !found; i = i->next) {
          ++number;
          if (i->typeSelect && i->typeSelect == wanted) found = number;
        }
        if (found) {
          MenuHandle sub = nullptr;
          const ChildOutcome o =
              Selectable(menu, found) ? OpenChild(menu, *menuRect, found, result, popUp, &sub) : ChildOutcome::notOpened;
          if (o == ChildOutcome::nextMenu) next = sub;
          if (o == ChildOutcome::notOpened) {
            Hilite(menu, menuRect, &hilited, found);
            hilited = found;
            // A disabled item is refused in here, so its letter closes the menu with no result.
            Choose(menu, hilited, result);
            keepGoing = false;
          }
        }
      }
    } else if (gTrack.keyboardMode) {
      const Point pt = CurrentMouse();
      if (!EqualPt(pt, gTrack.keyPoint)) gTrack.keyboardMode = false;
    }
    trackMouse = trackMouse || !gTrack.keyboardMode;  // every turn outside keyboard mode
    if (trackMouse && keepGoing && *result == 0 && !gTrack.aborted && next == menu) {
      const Point pt = CurrentMouse();
      // A different hilited item, or a return from another level, starts the delay from zero.
      if (gTrack.timerMenu != menu || gTrack.timerItem != hilited) {
        gTrack.timerMenu = menu;
        gTrack.timerItem = hilited;
        gTrack.timerStart = TickCount();
        gTrack.timerExpired = false;
      } else if (hilited && (gTrack.timerExpired || TickCount() - gTrack.timerStart >= static_cast<uint32_t>(SubmenuDelay()))) {
        gTrack.timerExpired = false;
        MenuHandle sub = nullptr;
        const ChildOutcome o = OpenChild(menu, *menuRect, hilited, result, popUp, &sub);
        if (o == ChildOutcome::nextMenu) next = sub;
        if (o == ChildOutcome::chosen) keepGoing = false;
        if (o == ChildOutcome::resumed && !gTrack.keyboardMode) {
          int16_t probe = hilited;
          (*menu)->defProc(kMenuChooseMsg, menu, menuRect, CurrentMouse(), &probe);
          hilited = probe;
        }
        if (o != ChildOutcome::notOpened) gTrack.timerStart = TickCount();
        continue;
      }
      if (EqualPt(pt, lastProbe)) {
        // a resting mouse changes nothing
      } else if (child && !PtInRect(pt, menuRect) && !PtInRect(pt, &gTrack.enclosingItem) &&
                 InOtherOverlay(pt, window)) {
        // The mouse has left this submenu for another open menu window, so the level closes and
        // its parent follows the mouse again.
        keepGoing = false;
        gTrack.timerMenu = nullptr;
      } else {
        lastProbe = pt;
        int16_t probe = hilited;
        (*menu)->defProc(kMenuChooseMsg, menu, menuRect, pt, &probe);
        hilited = probe;
        // Moving over another title switches menus only from a top-level bar menu.
        if (!popUp && !child) {
          MenuHandle title = KivoFindMenuTitleAt(pt);
          if (title && title != menu) next = title;
        }
      }
    }
    if (gEnteredID == 0) gEnteredID = static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint16_t>((*menu)->menuID)) << 16);
    if (gTurnHook) gTurnHook();
    const KivoEventTarget target{menu, (*menu)->properties, FourCC("menu"), 6};
    KivoSendEventToTarget(&target, nullptr);
  }
  // A choice made in a submenu is also the result of its parents, so each open level flashes its
  // own hilited item, the innermost first.
  if (*result) Flash(menu, menuRect, hilited);
  // Drops clicks and keys still waiting, so that they do not reach the windows behind the menu.
  FlushEvents(everyEvent, 0);
  // The current port belongs to the overlay window, so the old one is set before that window goes
  // away.
  SetPort(savedPort);
  KivoDisposeOverlayWindow(window);
  (*menu)->menuWindow = nullptr;
  return gTrack.aborted ? nullptr : (next == menu ? nullptr : next);
}

}  // namespace

bool KivoIsMenuTracking() { return gMenuTracking; }

// Takes effect at the next turn of the loops and does nothing when no menu is being tracked.
void KivoAbortMenuTracking() {
  if (gInMenu) gTrack.aborted = true;
}

void KivoSetMenuTrackingHooks(KivoMenuOpenHook open, KivoMenuTurnHook turn) {
  gOpenHook = open;
  gTurnHook = turn;
}

void KivoSetDialogEditProc(KivoDialogEditProc proc) { gDialogEdit = proc; }

// Runs one top-level menu with its submenus and returns the bar menu that should follow, or null.
// The rest of the tracking record is left as it is, so callers reset it before the first menu.
MenuHandle KivoTrackMenu(MenuHandle menu, Rect* menuRect, int32_t* result, bool popUp, bool first) {
  if (!menu || !menuRect || !result) return nullptr;
  *result = 0;
  KivoSetRememberedMenuID(0);
  gInMenu = true;
  gTrack.enclosingMenu = Rect{};
  gTrack.enclosingItem = Rect{};
  const Point start = CurrentMouse();
  gTrack.aborted = false;
  // For a pop-up the slop is a small square round the mouse: from v 100, h 200 it runs from 98 to
  // 102 and from 198 to 202. For a bar menu it is the whole bar, so a click on a title leaves the
  // menu open.
  if (popUp)
    gTrack.slop = Rect{static_cast<int16_t>(start.v - 2), static_cast<int16_t>(start.h - 2),
                       static_cast<int16_t>(start.v + 2), static_cast<int16_t>(start.h + 2)};
  else
    gTrack.slop = BarRect();
  MenuHandle next = TrackLevel(menu, menuRect, result, popUp, first, false);
  gInMenu = false;
  return gTrack.aborted ? nullptr : next;
}

// Lets a definition procedure's caller open a submenu directly. A takeover by another bar menu
// also sets `chosen`, though the result then stays unchanged and the menu itself is not reported.
void KivoTrackChildMenu(MenuHandle parent, const Rect* parentRect, int16_t* item, bool* chosen, int32_t* result,
                        bool popUp) {
  if (!parent || !parentRect || !item || !result) return;
  MenuHandle next = nullptr;
  const ChildOutcome o = OpenChild(parent, *parentRect, *item, result, popUp, &next);
  if (chosen) *chosen = o == ChildOutcome::chosen || o == ChildOutcome::nextMenu;
}

int32_t MenuSelect(Point start) {
  KivoSetUnderMouseWidget(kUnderMouseNone, nullptr, nullptr, 0);
  gMenuTracking = true;
  DrawMenuBar();
  MenuHandle menu = KivoFindMenuTitleAt(start);
  int32_t result = 0;
  // Reset once here and not for each menu, so keyboard mode lasts while the arrow keys move along
  // the bar.
  gTrack = Tracking{};
  gEnteredID = 0;
  const Rect screen = qd.screenBits.bounds;
  // Each turn tracks one bar menu and goes on with the one that took over, until a choice or a
  // cancel gives null. A start point off the titles skips the loop and returns 0.
  for (bool first = true; menu; first = false) {
    const Rect title = (*menu)->titleRect;
    Rect r{static_cast<int16_t>(title.bottom + 1), title.left, 0, 0};
    (*menu)->defProc(kMenuSizeMsg, menu, &r, Point{}, nullptr);
    r = Rect{static_cast<int16_t>(title.bottom + 1), title.left, static_cast<int16_t>(title.bottom + (*menu)->menuHeight),
             static_cast<int16_t>(title.left + (*menu)->menuWidth)};
    // Keeps the menu 8 pixels clear of the right screen edge by moving it left, not by narrowing
    // it.
    if (r.right > screen.right - 8) OffsetRect(&r, static_cast<int16_t>(screen.right - 8 - r.right), 0);
    CocoaPerformMenuItem((*menu)->nativeMenu);
    MenuHandle next = KivoTrackMenu(menu, &r, &result, false, first);
    // Left out after a choice; HiliteMenu(0) then makes the same call through the remembered ID.
    if (next || !result) CocoaPerformMenuItem((*menu)->nativeMenu);
    menu = next;
  }
  gMenuTracking = false;
  // Menus with negative IDs belong to the toolkit, so their choices are carried out here and the
  // program sees 0.
  if (result && static_cast<int16_t>(result >> 16) < 0) {
    SystemDependantSystemMenu(result);
    return 0;
  }
  return result;
}

int32_t PopUpMenuSelect(MenuHandle menu, int16_t top, int16_t left, int16_t popUpItem) {
  if (!menu) return 0;
  // KivoTrackMenu clears the remembered ID and a choice replaces it, so the bar's value is kept
  // across the pop-up.
  const int16_t remembered = KivoGetRememberedMenuID();
  Rect r{top, left, top, left};
  (*menu)->defProc(kMenuSizeMsg, menu, &r, Point{top, left}, nullptr);
  int16_t item = popUpItem;
  (*menu)->defProc(kMenuPopUpMsg, menu, &r, Point{top, left}, &item);
  gTrack = Tracking{};
  int32_t result = 0;
  KivoTrackMenu(menu, &r, &result, true, true);
  KivoSetRememberedMenuID(remembered);
  return result;
}

int16_t KivoMenuContextualEditMenu(void* dialog, Point global) {
  MenuHandle menu = GetMenu(kContextualMenuID);
  if (!menu) {
    const bool french = KivoGetLanguage() == 0;
    menu = NewMenu(kContextualMenuID, french ? "Edition contextuelle" : "Contextual Edit");
    if (!menu) return 0;
    AppendMenu(menu, french ? "Couper;Copier;Coller;Effacer;Tout selectionner" : "Cut;Copy;Paste;Clear;Select All");
  }
  // Listed as a hierarchical menu, it can be found by its ID without showing up in the bar.
  InsertMenu(menu, -1);
  const int32_t result = PopUpMenuSelect(menu, global.v, global.h, 1);
  // Has to come before the disposal, or the list would keep an entry for a freed menu.
  DeleteMenu(kContextualMenuID);
  DisposeMenu(menu);
  const auto item = static_cast<int16_t>(result & 0xFFFF);
  // A cancelled pop-up returns 0, whose menu ID of 0 fails this test.
  if (static_cast<int16_t>(result >> 16) != kContextualMenuID || item < 1 || item > 5) return 0;
  // Without a dialog the caller gets the item number, 1 for cut to 5 for select all, and does the
  // editing itself. With a dialog the number goes to the installed procedure and the return value
  // is just 1.
  if (!dialog) return item;
  if (gDialogEdit) gDialogEdit(dialog, item);
  return 1;
}
