// Events of dialogs: which dialog an event belongs to, DialogSelect, the standard filter's keys, the modal loop, the edit commands on the dialog's text, and Alert from 'ALRT'.
#include "toolkit/ui/dialog_events.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "toolkit/base/error_message.h"
#include "toolkit/base/memory.h"
#include "toolkit/base/resources.h"
#include "toolkit/base/system_services.h"
#include "toolkit/graphics/regions.h"
#include "toolkit/ui/controls.h"
#include "toolkit/ui/menus.h"
#include "toolkit/ui/scrap.h"
#include "toolkit/ui/sound.h"

namespace {

// Routes events to the dialog they belong to and turns them into item hits. DialogSelect finds the
// dialog, sets its port, then hands clicks to SelectMouseDown and keys to SelectKey; ModalDialog
// repeats this until an event is consumed, letting a filter look first. Alert builds a dialog from
// resources and calls ModalDialog until a real item answers. Items are numbered from 1, and the
// edit commands act on the dialog's one text record, which counts as focused only while editField
// is above 0. Marked dialogs go through kivo_gere_dialogue, which puts two hooks around
// DialogSelect.
constexpr uint8_t kReturnKeyCode = 0x24, kEnterKeyCode = 0x4C;
// Key code 0x35 in the high byte and character 0x1B (27) in the low one, the way KeyCodeOf and
// CharOf split a message.
constexpr uint64_t kEscapeMessage = 0x351B;

// While this is null, clicks outside a modal dialog are ignored in silence.
KivoDialogSoundProc gErrorSound = nullptr;

void BeepSound() { SysBeep(10); }

uint8_t CharOf(const EventRecord* e) { return static_cast<uint8_t>(e->message & 0xFF); }
uint8_t KeyCodeOf(const EventRecord* e) { return static_cast<uint8_t>((e->message >> 8) & 0xFF); }

// Both tests are needed: a text record can exist while no item has the focus (editField 0), and an
// item can be named while there is no record. Callers rely on this before they use textH.
bool HasFocusedText(DialogPtr d) { return d && d->editField > 0 && d->textH; }


// The casts from WindowPtr to DialogPtr depend on this test, and on the window record lying at the
// start of the dialog record.
bool IsDialog(WindowPtr w) { return w && w->windowKind == 2; }

// The edit command of a letter (with bit 0x20 cleared) on the focused text;
// false for letters that are none.
bool EditCommand(DialogPtr d, uint8_t letter) {
  switch (letter) {
    case 'A': KivoDialogSelectAll(d); return true;
    case 'C': DialogCopy(d); return true;
    case 'V': DialogPaste(d); return true;
    case 'X': DialogCut(d); return true;
    default: return false;
  }
}

// Keeps the caller's port across a call.
class SavedPort {
 public:
  SavedPort() { GetPort(&port_); }
  // Runs on every way out, so the early returns in DialogSelect and ModalDialog need no cleanup of
  // their own.
  ~SavedPort() { SetPort(port_); }
  SavedPort(const SavedPort&) = delete;
  SavedPort& operator=(const SavedPort&) = delete;

 private:
  KivoPort* port_ = nullptr;
};

// The dialog's port must already be current, since GlobalToLocal converts with the current port.
// On false, itemHit keeps the -1 that DialogSelect stored.
bool SelectMouseDown(DialogPtr d, const EventRecord* e, int16_t* itemHit) {
  Point where = e->where;
  GlobalToLocal(&where);
  if (!PtInRect(where, &d->window.port.portRect)) return false;
  const int16_t item = KivoFindDialogItemAt(d, where);
  const DialogItemEntry* entry = KivoGetDialogItemEntry(d, item);
  if (!entry || (entry->type & kItemDisableBit)) return false;
  const int16_t procID = KivoDialogItemProcID(d, item);
  // An edit item takes the focus instead of being tracked. editField is set before the focus hook
  // runs, because the hook is given only the dialog and must find the new item there.
  if (procID == 272 || procID == 274) {
    d->editField = item;
    KivoDialogFocusChanged(d);
    // textH is tested again since the hook has just run. With Shift held the click extends the
    // selection instead of starting a new one.
    if (d->textH) TEClick(where, (e->modifiers & shiftKey) != 0, d->textH);
    *itemHit = item;
    return true;
  }
  if (KivoTrackDialogItem(d, item, where) == 0) return false;
  *itemHit = item;
  return true;
}

// The order of the tests matters: Tab and the cancel key must be caught before the text sees them,
// or they would be typed into it.
bool SelectKey(DialogPtr d, const EventRecord* e, int16_t* itemHit) {
  const uint8_t c = CharOf(e);
  // Without a focused text, Space answers editField as it stands: 3 gives a hit on item 3, while 0
  // stores 0 and reports no hit.
  if (c == ' ' && !HasFocusedText(d)) {
    *itemHit = d->editField;
    return d->editField > 0;
  }
  if (c == '\t') {
    if (e->modifiers & shiftKey)
      KivoSelectPreviousEditField(d);
    else
      KivoSelectNextEditField(d);
    // The field just entered has its whole text selected, 32767 standing for the end, so that
    // typing replaces it.
    if (HasFocusedText(d)) {
      TEActivate(d->textH);
      TESetSelect(0, 32767, d->textH);
      Handle control = nullptr;
      KivoGetDialogItemControl(d, d->editField, &control);
      KivoDrawDialogItemControl(control);
    }
    // Moving the focus is not a hit, so ModalDialog keeps running after a Tab.
    return false;
  }
  // With no cancel item (0), Escape goes on to the code below like other characters.
  if (KivoIsCancelKey(e) && d->cancelItem != 0) {
    *itemHit = d->cancelItem;
    return true;
  }
  if (!HasFocusedText(d)) return false;
  // A Command key is never typed. The result of EditCommand is not used, so the edit item is
  // reported for other letters too. Clearing bit 0x20 makes 'v' (0x76) into 'V' (0x56).
  if (e->modifiers & cmdKey) {
    EditCommand(d, static_cast<uint8_t>(c & ~0x20));
  } else {
    TEKey(c, d->textH);
  }
  *itemHit = d->editField;
  return true;
}

// The edit menu: a bar menu whose items 3, 4 and 5 are Command-X, -C and -V.
MenuHandle EditMenu() {
  static constexpr uint8_t kKeys[3] = {'X', 'C', 'V'};
  for (int16_t i = 0; i < KivoCountBarMenus(); ++i) {
    MenuHandle m = KivoGetListMenu(i);
    bool matches = m != nullptr;
    for (int16_t k = 0; matches && k < 3; ++k) {
      const KivoMenuItem* item = KivoGetMenuItem(m, static_cast<int16_t>(3 + k));
      // The menu is recognised by its command keys and not by its title, so a translated menu is
      // still found; lower-case key equivalents match as well.
      matches = item && (item->keyEquivalent & ~0x20) == kKeys[k] && item->modifiers == 0;
    }
    if (matches) return m;
  }
  return nullptr;
}

// While a modal dialog runs the menus are disabled (their flags kept in the
// dialog until it is disposed); with a focused text the edit menu stays
// available for its cut, copy and paste.
void DisableMenusFor(DialogPtr d) {
  HiliteMenu(0);
  // The dialog's earlier save is passed in, not an empty one, because this runs at each
  // ModalDialog call and Alert may call that several times for one dialog.
  KivoMenuBarSave save{d->savedMenuList, static_cast<int16_t>(d->savedMenuCount), d->savedMenuFlags};
  KivoDisableMenuBar(&save);
  d->savedMenuList = save.menuList;
  d->savedMenuCount = static_cast<uint16_t>(save.barCount);
  d->savedMenuFlags = save.flags;
  // The items keep their own enable state (the application's): only the
  // menu is turned back on, so that disposal gives back exactly what was.
  if (HasFocusedText(d))
    if (MenuHandle edit = EditMenu()) EnableMenuItem(edit, 0);
  DrawMenuBar();
}

// A click in the menu bar during a modal dialog: items 3, 4 and 5 of any
// menu cut, copy and paste the focused text.
void MenuBarCommand(DialogPtr d, Point where) {
  const int32_t choice = MenuSelect(where);
  // MenuSelect answers the menu ID in the high word and the item in the low one; only the item is
  // looked at. A release outside the menus gives 0 and does nothing.
  switch (choice & 0xFFFF) {
    case 3: DialogCut(d); break;
    case 4: DialogCopy(d); break;
    case 5: DialogPaste(d); break;
    default: break;
  }
  HiliteMenu(0);
}

}  // namespace

void KivoSetDialogErrorSound(KivoDialogSoundProc sound) { gErrorSound = sound; }
void KivoInstallDialogErrorSound() { gErrorSound = BeepSound; }

WindowPtr KivoDialogOfEvent(const EventRecord* event) {
  if (!event) return nullptr;
  switch (event->what) {
    case nullEvent:
    case keyDown:
    case keyUp:
    case autoKey:
      return KivoFrontNonFloatingWindow();
    case mouseDown:
    case mouseUp: {
      WindowPtr w = nullptr;
      // A click in the front window's title bar or in a window behind it belongs to no dialog,
      // which is how ModalDialog comes to treat it as a click outside.
      if (FindWindow(event->where, &w) != inContent || w != KivoFrontNonFloatingWindow()) return nullptr;
      return w;
    }
    case updateEvt:
    case activateEvt:
      // For these two kinds the message field carries the window pointer itself.
      return reinterpret_cast<WindowPtr>(static_cast<uintptr_t>(event->message));
    default:
      return nullptr;
  }
}

bool IsDialogEvent(const EventRecord* event) { return IsDialog(KivoDialogOfEvent(event)); }

// Both outputs are written even when the result is false: dialog becomes null if the event is for
// no dialog, and itemHit becomes -1 once there is one. Either pointer may be null.
bool DialogSelect(const EventRecord* event, DialogPtr* dialog, int16_t* itemHit) {
  WindowPtr w = KivoDialogOfEvent(event);
  if (dialog) *dialog = IsDialog(w) ? reinterpret_cast<DialogPtr>(w) : nullptr;
  if (!IsDialog(w)) return false;
  auto* d = reinterpret_cast<DialogPtr>(w);
  int16_t ignored = 0;
  if (!itemHit) itemHit = &ignored;
  *itemHit = -1;
  SavedPort saved;
  SetPort(&d->window.port);
  // Done for every event that reaches a dialog, so the caret goes on blinking between keys and
  // clicks.
  if (HasFocusedText(d)) TEIdle(d->textH);
  switch (event->what) {
    case mouseDown: return SelectMouseDown(d, event, itemHit);
    case keyDown:
    case autoKey: return SelectKey(d, event, itemHit);
    case updateEvt:
      // BeginUpdate limits drawing to the part that needs it and clears the update region; without
      // the pair the same update event would keep coming back.
      BeginUpdate(w);
      EraseRect(&w->port.portRect);
      DrawDialog(d);
      EndUpdate(w);
      return false;
    case activateEvt:
      if (HasFocusedText(d)) {
        if (event->modifiers & activeFlag)
          TEActivate(d->textH);
        else
          TEDeactivate(d->textH);
      }
      return false;
    default:
      return false;
  }
}

bool KivoIsCancelKey(const EventRecord* e) {
  if (!e || (e->what != keyDown && e->what != autoKey)) return false;
  if ((e->message & 0xFFFF) == kEscapeMessage || CharOf(e) == 27) return true;
  return (e->modifiers & cmdKey) && CharOf(e) == '.';
}

// Handles keyDown only, so a repeating key (autoKey) passes on to DialogSelect. itemHit must not
// be null here; ModalDialog sees to that with a local variable.
bool KivoStandardFilter(DialogPtr dialog, EventRecord* event, int16_t* itemHit) {
  if (!dialog || !event || event->what != keyDown) return false;
  const uint8_t code = KeyCodeOf(event);
  // The key is consumed even when defaultItem is 0; ModalDialog then returns item 0, and Alert
  // starts it again.
  if (code == kReturnKeyCode || code == kEnterKeyCode) {
    *itemHit = dialog->defaultItem;
    return true;
  }
  if (KivoIsCancelKey(event)) {
    *itemHit = dialog->cancelItem;
    return true;
  }
  if (!(event->modifiers & cmdKey)) return false;
  const auto letter = static_cast<uint8_t>(CharOf(event) & ~0x20);
  // Command-A is not taken here; ModalDialog handles it after the filter.
  if (letter != 'C' && letter != 'V' && letter != 'X') return false;
  // With no focused text the key is still consumed, and itemHit keeps the -1 set by ModalDialog.
  if (HasFocusedText(dialog)) {
    *itemHit = dialog->editField;
    EditCommand(dialog, letter);
  }
  return true;
}

void ModalDialog(KivoModalFilterProc filter, int16_t* itemHit) {
  int16_t ignored = 0;
  if (!itemHit) itemHit = &ignored;
  *itemHit = -1;
  // The dialog is chosen once, on entry. The filter, in contrast, is given whichever window is in
  // front at each event.
  WindowPtr front = KivoFrontNonFloatingWindow();
  if (!front) {
    KivoErrorMessage("Modal Dialog : pas de fenetre");
    return;
  }
  if (!IsDialog(front)) {
    KivoErrorMessage("Modal Dialog :ce n'est pas un dialog");
    return;
  }
  auto* d = reinterpret_cast<DialogPtr>(front);
  SavedPort saved;
  SetPort(&d->window.port);
  if (!filter) filter = KivoStandardFilter;
  DisableMenusFor(d);
  for (;;) {
    SystemDependantModalIdle();
    if (HasFocusedText(d)) TEIdle(d->textH);
    EventRecord e;
    // High-level events are masked out and not taken here. When nothing arrives within 4 ticks the
    // loop comes round again, so idling and the caret go on but the filter is not called.
    if (!WaitNextEvent(static_cast<uint16_t>(everyEvent & ~highLevelEventMask), &e, 4, nullptr)) continue;
    if (filter(reinterpret_cast<DialogPtr>(KivoFrontNonFloatingWindow()), &e, itemHit)) return;
    // Reached when the filter let the key pass, as the standard one does for Command-A. The call
    // ends here even if no text has the focus.
    if (e.what == keyDown && (e.modifiers & cmdKey)) {
      const auto letter = static_cast<uint8_t>(CharOf(&e) & ~0x20);
      if (letter == 'A' || letter == 'C' || letter == 'V' || letter == 'X') {
        if (HasFocusedText(d)) EditCommand(d, letter);
        return;  // itemHit stays -1
      }
    }
    if (KivoDialogOfEvent(&e) == front) {
      DialogPtr which = nullptr;
      // A false answer, as for Tab or an update, keeps the loop running.
      if (DialogSelect(&e, &which, itemHit)) return;
    } else if (e.what == mouseDown) {
      WindowPtr w = nullptr;
      if (FindWindow(e.where, &w) == inMenuBar) {
        MenuBarCommand(d, e.where);
      } else if (gErrorSound) {
        gErrorSound();
      }
    }
  }
}

void DialogCut(DialogPtr dialog) {
  // Tested before ZeroScrap, so that a cut without a focused text leaves the scrap as it was.
  if (!HasFocusedText(dialog)) return;
  ZeroScrap();
  TECut(dialog->textH);
}

void DialogCopy(DialogPtr dialog) {
  if (!HasFocusedText(dialog)) return;
  ZeroScrap();
  TECopy(dialog->textH);
}

void DialogPaste(DialogPtr dialog) {
  if (HasFocusedText(dialog)) TEPaste(dialog->textH);
}

void DialogDelete(DialogPtr dialog) {
  if (HasFocusedText(dialog)) TEDelete(dialog->textH);
}

void KivoDialogSelectAll(DialogPtr dialog) {
  if (HasFocusedText(dialog)) TESetSelect(0, (*dialog->textH)->teLength, dialog->textH);
}

int16_t Alert(int16_t alertID, KivoModalFilterProc filter, int16_t iconID) {
  Handle resource = GetResource(FourCC("ALRT"), alertID);
  KivoAlertTemplate alert;
  const bool read =
      resource && KivoParseALRT(reinterpret_cast<const uint8_t*>(*resource), GetHandleSize(resource), &alert);
  // The parsed template is used on its own from here, so the resource can go at once, on success
  // and on failure alike.
  if (resource) ReleaseResource(resource);
  if (!read) {
    KivoErrorMessage("Kdialmgr: Ressource 'ALRT' id %d non trouv\xC3\xA9" "e", alertID);
    return -1;
  }
  if (alert.hasPosition) KivoPlaceWindowRect(3, &alert.bounds, alert.positionCode);
  Handle ditl = GetResource(FourCC("DITL"), alert.itemsID);
  if (!ditl) {
    SystemDependantLog("ALRT: DITL inconnu");
    return 0;
  }
  // The dialog gets its own copy of the item list because the resource is released just below.
  Handle items = NewHandle(GetHandleSize(ditl), FourCC("DITL"));
  if (items) std::memcpy(*items, *ditl, static_cast<size_t>(GetHandleSize(ditl)));
  ReleaseResource(ditl);
  if (!items) return -1;
  // Created invisible, so the default item and the icon are in place before ShowWindow.
  DialogPtr d = NewDialog(nullptr, &alert.bounds, "", false, 7, kInFrontOfAll, false, 0, items);
  if (!d) return -1;
  SetDialogDefaultItem(d, KivoAlertDefaultItem(&alert));
  Handle icon = nullptr;
  // The icon is a control outside the item list, so its number is never answered and it must be
  // disposed separately below. Its box is 32 by 32.
  if (iconID >= 0 && iconID <= 8) icon = KivoNewDialogIconControl(d, iconID, Rect{10, 20, 42, 52});
  ShowWindow(&d->window);
  SelectWindow(&d->window);
  DrawDialog(d);
  int16_t item = 0;
  // Only a real item ends the alert: the loop's edit keys answer -1.
  do {
    // The front window is checked as well because ModalDialog always runs the front one: once
    // another window is there, the alert ends with 0 or -1.
    ModalDialog(filter, &item);
  } while (item < 1 && KivoFrontNonFloatingWindow() == &d->window);
  KivoDisposeDialogControl(icon);
  DisposeDialog(d);
  return item;
}

int16_t KivoAlertNoIcon(int16_t alertID, KivoModalFilterProc filter) { return Alert(alertID, filter, -1); }

namespace {

// The marked dialogs: kivo_gere_dialogue reads the marker only of records
// registered here, so that a plain dialog is never read past its end.
std::vector<const KivoMarkedDialog*> gMarked;

// Compares addresses only and reads nothing through the pointer, so it can be asked about a plain
// dialog.
bool IsMarked(const void* dialog) {
  return std::find(gMarked.begin(), gMarked.end(), dialog) != gMarked.end();
}

}  // namespace

void KivoMarkDialog(KivoMarkedDialog* marked, KivoDialogEventHook eventHook, KivoDialogItemHook itemHook) {
  if (!marked) return;
  marked->marker = kKivoDialogMarker;
  marked->eventHook = eventHook;
  marked->itemHook = itemHook;
  // Marking a dialog again replaces its hooks without adding a second entry.
  if (!IsMarked(marked)) gMarked.push_back(marked);
}

// Must run before the record's storage is freed or reused, or kivo_gere_dialogue would still read
// a marker there.
void KivoForgetMarkedDialog(DialogPtr dialog) {
  gMarked.erase(std::remove(gMarked.begin(), gMarked.end(), reinterpret_cast<const KivoMarkedDialog*>(dialog)),
                gMarked.end());
}

int16_t kivo_gere_dialogue(EventRecord* event, DialogPtr dialog, void* parameter) {
  // The order counts: the marker is read only after the address has been found in the list.
  if (!dialog || !IsMarked(dialog) || reinterpret_cast<KivoMarkedDialog*>(dialog)->marker != kKivoDialogMarker) {
    SystemDependantLog("kivo_gere_dialogue:Ce n'est pas une fenetre dialoGUE.");
    return 0;
  }
  auto* marked = reinterpret_cast<KivoMarkedDialog*>(dialog);
  // An event hook that answers true keeps the event from DialogSelect and from the item hook.
  if (marked->eventHook && marked->eventHook(dialog, event, parameter)) return 1;
  DialogPtr which = nullptr;
  int16_t item = 0;
  if (DialogSelect(event, &which, &item) && marked->itemHook) marked->itemHook(dialog, item);
  return 1;
}

void UpdateDialog(DialogPtr dialog, RgnHandle region) {
  if (!dialog) return;
  SavedPort saved;
  SetPort(&dialog->window.port);
  KivoUpdateControls(&dialog->window, region);
  // The text is drawn after the controls, so that they do not cover it.
  if (&dialog->window == KivoFrontNonFloatingWindow() && HasFocusedText(dialog))
    TEUpdate(&dialog->window.port.portRect, dialog->textH);
}
