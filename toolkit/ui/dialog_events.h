// The Dialog Manager's events: DialogSelect, the standard filter, ModalDialog, the edit commands on the dialog's text, and Alert.
#pragma once

#include "toolkit/ui/dialogs.h"
#include "toolkit/ui/events.h"

// A filter: true when it consumed the event, itemHit then being the answer.
using KivoModalFilterProc = bool (*)(DialogPtr dialog, EventRecord* event, int16_t* itemHit);
// What a click outside a modal dialog calls; InitDialogs' is a beep.
using KivoDialogSoundProc = void (*)();
void KivoSetDialogErrorSound(KivoDialogSoundProc sound);
void KivoInstallDialogErrorSound();

// The window an event is for: the front non-floating window for null and
// key events, the window clicked in its content when it is that one for
// mouse events, the message's window for update and activate events.
WindowPtr KivoDialogOfEvent(const EventRecord* event);
bool IsDialogEvent(const EventRecord* event);
// True when an item was hit (itemHit set); dialog is the event's dialog.
bool DialogSelect(const EventRecord* event, DialogPtr* dialog, int16_t* itemHit);
// Return and Enter answer the default item, Escape the cancel item (2 at
// creation, item or not), Command-C, -V and -X the focused edit item.
bool KivoStandardFilter(DialogPtr dialog, EventRecord* event, int16_t* itemHit);
// Escape, or Command-period: the keys that answer a dialog's cancel item.
bool KivoIsCancelKey(const EventRecord* event);
// Runs the front dialog until one event is consumed; itemHit -1 for the edit
// commands and when there is no dialog in front.
void ModalDialog(KivoModalFilterProc filter, int16_t* itemHit);

// The dialog's controls in the region, then its focused text when it is in front.
void UpdateDialog(DialogPtr dialog, RgnHandle region);

void DialogCut(DialogPtr dialog);
void DialogCopy(DialogPtr dialog);
void DialogPaste(DialogPtr dialog);
void DialogDelete(DialogPtr dialog);
void KivoDialogSelectAll(DialogPtr dialog);

// The alert of an 'ALRT' run until an item is hit: that item, 0 when its
// 'DITL' is missing, -1 when the 'ALRT' is. iconID 0 to 8 adds its icon.
int16_t Alert(int16_t alertID, KivoModalFilterProc filter, int16_t iconID);
int16_t KivoAlertNoIcon(int16_t alertID, KivoModalFilterProc filter);

// A dialog record followed by a marker and two hooks: kivo_gere_dialogue
// hands it the events of its window (from SystemClick). The event hook
// answers true when it handled the event; the item hook gets the item that
// DialogSelect reports.
constexpr uint32_t kKivoDialogMarker = 0x314516;
using KivoDialogEventHook = bool (*)(DialogPtr dialog, EventRecord* event, void* parameter);
using KivoDialogItemHook = void (*)(DialogPtr dialog, int16_t itemHit);
struct KivoMarkedDialog {
  KivoDialogRecord dialog;
  uint32_t marker;
  KivoDialogEventHook eventHook;
  KivoDialogItemHook itemHook;
};
// Marks a dialog made in a KivoMarkedDialog's storage (NewDialog with it as
// storage); DisposeDialog forgets it.
void KivoMarkDialog(KivoMarkedDialog* marked, KivoDialogEventHook eventHook, KivoDialogItemHook itemHook);
void KivoForgetMarkedDialog(DialogPtr dialog);
// 1 handled, 0 (and a log line) for a dialog that is not marked.
int16_t kivo_gere_dialogue(EventRecord* event, DialogPtr dialog, void* parameter);
