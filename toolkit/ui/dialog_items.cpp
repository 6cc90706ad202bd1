// The dialog item list: 18-byte entries in one handle, their insertion and removal with the focus, default and cancel items kept in step, boxes, hiding and showing.
#include <cstring>

#include "toolkit/base/error_message.h"
#include "toolkit/base/memory.h"
#include "toolkit/base/resources.h"
#include "toolkit/base/clock.h"
#include "toolkit/ui/dialogs.h"

namespace {

// Keeps a dialog's items as an array of fixed-size entries in one handle, numbered from 1, with
// the count worked out from the handle's size. Controls are made, drawn, tracked and disposed
// through the table gHooks. Inserting or removing entries also shifts the numbers held in
// editField, defaultItem and cancelItem, and the focus hook is told when editField changes.
// Resizing can move the handle, so entry pointers must be fetched again after an insertion or
// removal. Hidden items stay in the list with their box moved far to the right.
constexpr OSType kItemListTag = FourCC("Aca1");
constexpr int16_t kParamErr = -50;
constexpr int16_t kMemFullErr = -108;

// A copy of the table, so a table passed to KivoSetDialogControlHooks need not outlive the call.
KivoDialogControlHooks gHooks = *KivoDialogControlManagerHooks();

// The hooks, each doing nothing when its member is null.
Handle NewControlFor(DialogPtr dialog, int16_t item, const KivoItemControlSpec* spec, const KivoDITLItem* source) {
  return gHooks.newItemControl ? gHooks.newItemControl(dialog, item, spec, source) : nullptr;
}
void DisposeControl(Handle control) {
  if (control && gHooks.disposeControl) gHooks.disposeControl(control);
}
void SetVisible(Handle control, bool visible) {
  if (control && gHooks.setVisible) gHooks.setVisible(control, visible);
}
void DrawControl(Handle control) {
  if (control && gHooks.drawControl) gHooks.drawControl(control);
}
void SetDefaultFlag(Handle control, bool on) {
  if (control && gHooks.setDefaultFlag) gHooks.setDefaultFlag(control, on);
}
// Answers -1 without a control or a hook, which matches none of the procIDs tested here.
int16_t ProcIDOf(Handle control) { return control && gHooks.procIDOf ? gHooks.procIDOf(control) : -1; }
bool IsPushButton(Handle control) {
  const int16_t procID = ProcIDOf(control);
  return procID == 368 || procID == 0;
}
bool IsEditText(const DialogItemEntry* e, bool alsoUnicode) {
  const int16_t procID = ProcIDOf(e->control);
  return procID == 272 || (alsoUnicode && procID == 274);
}
// HideDialogItem moves boxes past this limit, so the box itself is the record of whether an item
// is hidden; there is no separate flag.
bool IsShown(const DialogItemEntry* e) { return e->box.left < 8192; }

}  // namespace

void KivoSetDialogControlHooks(const KivoDialogControlHooks* hooks) {
  gHooks = hooks ? *hooks : *KivoDialogControlManagerHooks();
}

// Call it after editField has been changed, since the hook receives only the dialog.
void KivoDialogFocusChanged(DialogPtr dialog) {
  if (dialog && gHooks.focusChanged) gHooks.focusChanged(dialog);
}

int16_t KivoFindDialogItemAt(DialogPtr dialog, Point where) {
  if (!dialog) return 0;
  // FindDialogItem counts from 0 and answers -1 for none; adding 1 turns its 2 into item 3 and its
  // -1 into 0.
  if (!gHooks.findControl) return static_cast<int16_t>(FindDialogItem(dialog, where) + 1);
  Handle control = gHooks.findControl(dialog, where);
  // A control that is not in the list, such as an alert's icon, also gives 0.
  return control ? KivoFindDialogItemByHandle(dialog, control) : 0;
}

int16_t CountDITL(DialogPtr dialog) {
  if (!dialog || !dialog->items) return 0;
  // With 18-byte entries, a handle of 54 bytes holds 3 items.
  return static_cast<int16_t>(GetHandleSize(dialog->items) / static_cast<int32_t>(sizeof(DialogItemEntry)));
}

// The pointer leads into the handle's block and holds only until the list is resized. A null
// dialog counts 0 items, so every number fails the range test and gives null.
DialogItemEntry* KivoGetDialogItemEntry(DialogPtr dialog, int16_t item) {
  if (item < 1 || item > CountDITL(dialog)) return nullptr;
  return reinterpret_cast<DialogItemEntry*>(*dialog->items) + (item - 1);
}

int16_t KivoFindDialogItemByHandle(DialogPtr dialog, Handle control) {
  const int16_t n = CountDITL(dialog);
  for (int16_t i = 1; i <= n; ++i)
    if (KivoGetDialogItemEntry(dialog, i)->control == control) return i;
  return 0;
}

int16_t KivoGetDialogItemControl(DialogPtr dialog, int16_t item, Handle* control) {
  const DialogItemEntry* e = KivoGetDialogItemEntry(dialog, item);
  if (control) *control = e ? e->control : nullptr;
  return e ? 0 : kParamErr;
}

int16_t GetDialogItemAsControl(DialogPtr dialog, int16_t item, Handle* control) {
  return KivoGetDialogItemControl(dialog, item, control);
}

void GetDialogItem(DialogPtr dialog, int16_t item, int16_t* type, Handle* control, Rect* box) {
  const DialogItemEntry* e = KivoGetDialogItemEntry(dialog, item);
  if (type) *type = e ? static_cast<int16_t>(e->type & 0xFF) : 0;
  if (control) *control = e ? e->control : nullptr;
  // A user item answers the drawing procedure its control keeps, once one was set.
  const bool realControls = gHooks.procIDOf == KivoDialogControlManagerHooks()->procIDOf;
  // The mask 0x7F lets a user item match whether or not bit 0x80 is set. The cast to ControlHandle
  // is valid only while the Control Manager's own hooks are in use; with other hooks the handle
  // may be something else.
  if (control && e && realControls && (e->type & 0x7F) == kUserDialogItem && e->control) {
    ControlHandle c = reinterpret_cast<ControlHandle>(e->control);
    if (*c && (*c)->itemDraw) *control = reinterpret_cast<Handle>((*c)->itemDraw);
  }
  if (box) *box = e ? e->box : Rect{0, 0, 0, 0};
}

// Answers 1 even for a missing item, whose box is then empty; 0 means only that the dialog is
// null.
int16_t KivoGetDialogItemBox(DialogPtr dialog, int16_t item, Rect* box) {
  if (!dialog) return 0;
  const DialogItemEntry* e = KivoGetDialogItemEntry(dialog, item);
  if (box) *box = e ? e->box : Rect{0, 0, 0, 0};
  return 1;
}

// The answer counts from 0, unlike the item numbers used elsewhere here, and -1 means none. Where
// boxes overlap, the first item in the list wins.
int16_t FindDialogItem(DialogPtr dialog, Point where) {
  if (!dialog || !PtInRect(where, &dialog->window.port.portRect)) return -1;
  const int16_t n = CountDITL(dialog);
  for (int16_t i = 1; i <= n; ++i) {
    const Rect box = KivoGetDialogItemEntry(dialog, i)->box;
    if (PtInRect(where, &box)) return static_cast<int16_t>(i - 1);
  }
  return -1;
}

namespace {

// The first shown edit item met stepping from `start` in the direction
// (+1 or -1) round the item list, made the focus; 0 when there is none.
int16_t SelectEditFieldFrom(DialogPtr dialog, int16_t start, int16_t direction) {
  const int16_t n = CountDITL(dialog);
  if (n == 0) return 0;
  for (int16_t step = 1; step <= n; ++step) {
    // Wraps in both directions; adding n makes a negative remainder positive. With 4 items, going
    // forward from 4 gives 3 + 1 = 4, remainder 0, item 1; going back from 1 gives -1, then 3,
    // item 4. The last step returns to the start, so a lone edit field keeps the focus.
    const auto i = static_cast<int16_t>(((start - 1 + direction * step) % n + n) % n + 1);
    const DialogItemEntry* e = KivoGetDialogItemEntry(dialog, i);
    if (IsShown(e) && IsEditText(e, true)) {
      dialog->editField = i;
      KivoDialogFocusChanged(dialog);
      return i;
    }
  }
  // No shown edit item is left: the focus is cleared and the hook told, so that no text stays
  // attached.
  dialog->editField = 0;
  KivoDialogFocusChanged(dialog);
  return 0;
}

}  // namespace

// With no focus the search starts from 0, so item 1 is the first one tried.
int16_t KivoSelectNextEditField(DialogPtr dialog) { return SelectEditFieldFrom(dialog, dialog->editField, 1); }

// Counts from 0, so editField 0 (no focus) becomes -1, the same answer as for a null dialog.
int16_t GetDialogKeyboardFocusItem(DialogPtr dialog) { return dialog ? static_cast<int16_t>(dialog->editField - 1) : -1; }

int16_t InsertDialogItem(DialogPtr dialog, int16_t after, uint16_t type, Handle control, const Rect* box) {
  if (!dialog) return kParamErr;
  const int16_t n = CountDITL(dialog);
  // Item numbers are int16_t, and 32767 is the highest that fits.
  if (n >= 32767) return kMemFullErr;
  const auto size = static_cast<int32_t>(sizeof(DialogItemEntry)) * (n + 1);
  if (!dialog->items || n == 0) {
    if (dialog->items) DisposeHandle(dialog->items);
    dialog->items = NewHandleClear(size, kItemListTag);
    if (!dialog->items) return kMemFullErr;
  } else {
    SetHandleSize(dialog->items, size);
    // Nothing has been changed at this point, so on failure the old entries and the stored numbers
    // still agree.
    if (MemError() != noErr) return kMemFullErr;
  }
  const int16_t at = after < 0 ? 0 : (after > n ? n : after);  // entries before the new one
  auto* entries = reinterpret_cast<DialogItemEntry*>(*dialog->items);
  // The ranges overlap, hence memmove. With 3 entries and at = 1, the last two move up and the new
  // one becomes item 2.
  std::memmove(entries + at + 1, entries + at, sizeof(DialogItemEntry) * static_cast<size_t>(n - at));
  DialogItemEntry e{};
  e.control = control;
  e.box = box ? *box : Rect{0, 0, 0, 0};
  e.type = type & 0xFF;
  entries[at] = e;
  // Numbers above `at` now name the entry one place further on: after inserting at 2, the old item
  // 3 is item 4. With no focus at all, the first shown edit item takes it, which may be the new
  // one.
  if (dialog->editField > at) {
    ++dialog->editField;
    KivoDialogFocusChanged(dialog);
  } else if (dialog->editField == 0) {
    KivoSelectNextEditField(dialog);
  }
  if (dialog->defaultItem > at) ++dialog->defaultItem;
  if (dialog->cancelItem > at) ++dialog->cancelItem;
  return 0;
}

// A first item past the end or a count of 0 is not an error and changes nothing; first below 1 is.
// With dispose false the controls are left to the caller.
int16_t RemoveDialogItems(DialogPtr dialog, int16_t first, int16_t count, bool dispose) {
  if (!dialog || !dialog->items) return 0;
  if (first < 1) return kParamErr;
  const int16_t n = CountDITL(dialog);
  if (first > n || count <= 0) return 0;
  // With 5 items, first 4 and count 9, the count becomes 2.
  if (count > n - first + 1) count = static_cast<int16_t>(n - first + 1);
  const int16_t last = static_cast<int16_t>(first + count - 1);
  const bool focusRemoved = dialog->editField >= first && dialog->editField <= last;
  if (focusRemoved) {
    // The text record lets go of the item's text before its control goes.
    dialog->editField = 0;
    KivoDialogFocusChanged(dialog);
  }
  auto* entries = reinterpret_cast<DialogItemEntry*>(*dialog->items);
  for (int16_t i = first; i <= last; ++i) {
    Handle control = entries[i - 1].control;
    if (dispose) DisposeControl(control);
  }
  // `last` counts from 1, so as an array index it names the first entry after the gap. Removing
  // items 2 and 3 of 6 moves entries 3 to 5 down to 1 to 3.
  std::memmove(entries + first - 1, entries + last, sizeof(DialogItemEntry) * static_cast<size_t>(n - last));
  if (n - count == 0) {
    // An empty list is kept as a null handle, which CountDITL counts as 0.
    DisposeHandle(dialog->items);
    dialog->items = nullptr;
  } else {
    SetHandleSize(dialog->items, static_cast<int32_t>(sizeof(DialogItemEntry)) * (n - count));
  }
  // After removing items 2 and 3, a stored 5 becomes 3, a 3 becomes 0 (none), and a 1 stays.
  const auto follow = [&](int16_t* item) {
    if (*item > last) {
      *item = static_cast<int16_t>(*item - count);
    } else if (*item >= first) {
      *item = 0;
    }
  };
  follow(&dialog->defaultItem);
  follow(&dialog->cancelItem);
  if (focusRemoved) {
    // The search tries start + 1 first, so starting at first - 1 begins with the item that moved
    // into the gap.
    dialog->editField = static_cast<int16_t>(first - 1);
    KivoSelectNextEditField(dialog);
  } else if (dialog->editField > last) {
    dialog->editField = static_cast<int16_t>(dialog->editField - count);
    KivoDialogFocusChanged(dialog);
  }
  return 0;
}

int16_t ShortenDITL(DialogPtr dialog, int16_t count) {
  const int16_t n = CountDITL(dialog);
  if (count <= 0 || n == 0) return 0;
  if (count > n) count = n;
  // Takes items from the end: with 5 items and a count of 2, removal starts at item 4.
  return RemoveDialogItems(dialog, static_cast<int16_t>(n - count + 1), count, true);
}

void HideDialogItem(DialogPtr dialog, int16_t item) {
  DialogItemEntry* e = KivoGetDialogItemEntry(dialog, item);
  if (!e || e->box.left >= 8192) return;
  SetVisible(e->control, false);
  // Left and right move together, so the width is kept and ShowDialogItem can restore the box
  // exactly.
  e->box.left = static_cast<int16_t>(e->box.left + kHiddenItemOffset);
  e->box.right = static_cast<int16_t>(e->box.right + kHiddenItemOffset);
  // Must follow the move of the box: the search skips hidden items, and would otherwise be able to
  // come back to this one.
  if (dialog->editField == item) KivoSelectNextEditField(dialog);
}

void ShowDialogItem(DialogPtr dialog, int16_t item) {
  DialogItemEntry* e = KivoGetDialogItemEntry(dialog, item);
  if (!e || e->box.left < 8193) return;
  e->box.left = static_cast<int16_t>(e->box.left - kHiddenItemOffset);
  e->box.right = static_cast<int16_t>(e->box.right - kHiddenItemOffset);
  SetVisible(e->control, true);
  // A field shown again takes the focus only when no other item has it.
  if (dialog->editField == 0) KivoSelectNextEditField(dialog);
}

int16_t SetDialogDefaultItem(DialogPtr dialog, int16_t item) {
  if (!dialog) return 0;
  DialogItemEntry* previous = KivoGetDialogItemEntry(dialog, dialog->defaultItem);
  const DialogItemEntry* e = KivoGetDialogItemEntry(dialog, item);
  // The old default loses its flag even when the new number turns out to be unusable; choosing the
  // same item again leaves its flag on.
  if (previous && previous != e) SetDefaultFlag(previous->control, false);
  // A missing item, or one that is not a push button, leaves the dialog without a default, and the
  // result is still 0.
  if (!e || !IsPushButton(e->control)) {
    dialog->defaultItem = 0;
    return 0;
  }
  dialog->defaultItem = item;
  // Set 3 ticks back, so a delay measured from here has already run for 3 ticks.
  dialog->defaultTick = TickCount() - 3;
  SetDefaultFlag(e->control, true);
  KivoDialogFocusChanged(dialog);
  if (dialog->window.visible && IsShown(e)) DrawControl(e->control);
  return 0;
}

int16_t SetDialogCancelItem(DialogPtr dialog, int16_t item) {
  // Stored without checking that such an item exists; 0 means none.
  if (dialog) dialog->cancelItem = item;
  return 0;
}

int16_t AppendDialogItemList(DialogPtr dialog, Handle ditl, int16_t method) {
  if (method != 2) {
    SystemDependantLog("AppendDialogItemList : methode inconnue");
    return kParamErr;
  }
  if (!dialog || !ditl || !*ditl) return kParamErr;
  const auto items = KivoParseDITL(reinterpret_cast<const uint8_t*>(*ditl), GetHandleSize(ditl));
  for (const KivoDITLItem& item : items) {
    KivoItemControlSpec spec;
    KivoItemControlFor(&item, KivoFindItemResource, &spec);
    // The control is made before its entry exists, so it is told the number that the insertion at
    // the end will give it.
    const auto number = static_cast<int16_t>(CountDITL(dialog) + 1);
    Handle control = NewControlFor(dialog, number, &spec, &item);
    SetVisible(control, true);
    const int16_t err = InsertDialogItem(dialog, CountDITL(dialog), spec.type, control, &spec.bounds);
    if (err != 0) {
      // Only the control that found no place is disposed; items appended before it stay in the
      // dialog.
      DisposeControl(control);
      return err;
    }
    if (dialog->window.visible) DrawControl(control);
  }
  return 0;
}

int16_t KivoAppendDITLByID(DialogPtr dialog, int16_t id, int16_t method) {
  Handle ditl = GetResource(FourCC("DITL"), id);
  if (!ditl) return kParamErr;
  const int16_t err = AppendDialogItemList(dialog, ditl, method);
  ReleaseResource(ditl);
  return err;
}

// Leaves editField, defaultItem and cancelItem as they were, so it suits a dialog being torn down
// and not one that goes on; RemoveDialogItems keeps them in step.
void KivoDisposeDialogItems(DialogPtr dialog) {
  const int16_t n = CountDITL(dialog);
  for (int16_t i = 1; i <= n; ++i)
    DisposeControl(KivoGetDialogItemEntry(dialog, i)->control);
  if (dialog->items) DisposeHandle(dialog->items);
  dialog->items = nullptr;
}

void DrawDialog(DialogPtr dialog) {
  const int16_t n = CountDITL(dialog);
  for (int16_t i = 1; i <= n; ++i) {
    const DialogItemEntry* e = KivoGetDialogItemEntry(dialog, i);
    if (IsShown(e)) DrawControl(e->control);
  }
}

int16_t KivoDialogItemProcID(DialogPtr dialog, int16_t item) {
  const DialogItemEntry* e = KivoGetDialogItemEntry(dialog, item);
  return e ? ProcIDOf(e->control) : -1;
}

int16_t KivoTrackDialogItem(DialogPtr dialog, int16_t item, Point where) {
  const DialogItemEntry* e = KivoGetDialogItemEntry(dialog, item);
  if (!e || !e->control) return 0;
  return gHooks.trackControl ? gHooks.trackControl(e->control, where) : 0;
}

int16_t KivoSelectPreviousEditField(DialogPtr dialog) {
  const int16_t n = CountDITL(dialog);
  // With no focus the search starts just past the end, so the last item is tried first.
  return SelectEditFieldFrom(dialog, dialog->editField > 0 ? dialog->editField : static_cast<int16_t>(n + 1), -1);
}

Handle KivoNewDialogIconControl(DialogPtr dialog, int16_t iconID, Rect box) {
  KivoDITLItem item{};
  item.box = box;
  item.type = kIconDialogItem;
  item.length = 2;
  item.resourceID = iconID;
  // The ID is stored as two bytes, high byte first: 5 becomes 0, 5.
  item.data[0] = static_cast<uint8_t>(static_cast<uint16_t>(iconID) >> 8);
  item.data[1] = static_cast<uint8_t>(iconID);
  KivoItemControlSpec spec;
  KivoItemControlFor(&item, KivoFindItemResource, &spec);
  spec.title[0] = 0;
  // Number 0 keeps the control outside the item list, so KivoDisposeDialogItems does not reach it
  // and the caller must dispose it.
  return KivoNewDialogItemControl(dialog, 0, &spec, nullptr);
}

void KivoDisposeDialogControl(Handle control) { DisposeControl(control); }

void KivoDrawDialogItemControl(Handle control) { DrawControl(control); }

Handle KivoNewDialogItemControl(DialogPtr dialog, int16_t item, const KivoItemControlSpec* spec,
                                const KivoDITLItem* source) {
  Handle control = NewControlFor(dialog, item, spec, source);
  SetVisible(control, true);
  return control;
}

// The buffer needs room for 255 bytes: up to 254 of text and the closing zero. It is set to an
// empty string first, which is what a null item leaves.
void GetDialogItemText(Handle item, char* buffer) {
  if (!buffer) return;
  buffer[0] = 0;
  if (!item || !gHooks.getText) return;
  constexpr int32_t kMost = 254;
  // One byte more than the limit is requested, so that the byte after the cut can be examined.
  char text[kMost + 1];
  const int32_t length = gHooks.getText(item, text, kMost + 1);
  // If a two-byte UTF-8 character lies at 253 and 254, text[254] is a continuation byte, so n
  // drops to 253; the byte there is a lead byte, the loop stops, and the whole character is left
  // out.
  int32_t n = length < kMost ? length : kMost;
  // Cut before a character the limit would split.
  if (length > kMost)
    while (n > 0 && (static_cast<uint8_t>(text[n]) & 0xC0) == 0x80) --n;
  std::memcpy(buffer, text, static_cast<size_t>(n));
  buffer[n] = 0;
}

void SetDialogItemText(Handle item, const char* text) {
  if (!item || !gHooks.setText) return;
  // A null text is set as an empty one.
  gHooks.setText(item, text ? text : "", text ? static_cast<int32_t>(std::strlen(text)) : 0);
  DrawControl(item);
}
