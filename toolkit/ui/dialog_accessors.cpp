// The dialog calls over item controls: replacing an item's control, setting an item, selecting an item's text, the dialog's font, and the theme's text fonts and control sizes of a dialog's items.
#include <cstring>

#include "toolkit/base/error_message.h"
#include "toolkit/base/memory.h"
#include "toolkit/base/resources.h"
#include "toolkit/text/fonts.h"
#include "toolkit/ui/control_internal.h"
#include "toolkit/ui/dialog_resources.h"
#include "toolkit/ui/window_accessors.h"

namespace {

// Null covers both an unknown item number and an entry whose control has been cleared, so callers
// test only the result.
ControlHandle ItemControl(DialogPtr dialog, int16_t item) {
  const DialogItemEntry* e = KivoGetDialogItemEntry(dialog, item);
  return e ? reinterpret_cast<ControlHandle>(e->control) : nullptr;
}

// A box's side without the offset of a hidden item.
int16_t Unhidden(int16_t side) { return side >= kHiddenItemOffset ? static_cast<int16_t>(side & 0x3FFF) : side; }

// The text record takes the port's font, size and style and their line metrics.
void FontToTextRecord(TEHandle te, int16_t font, int16_t size, uint8_t face) {
  if (!te) return;
  FontInfo info{};
  // The metrics come from the current port, so callers must set the port and its font, size and
  // face before calling.
  GetFontInfo(&info);
  (*te)->txFont = static_cast<uint16_t>(font);
  (*te)->txSize = size;
  (*te)->txFace = face;
  (*te)->lineHeight = static_cast<int32_t>(info.ascent + info.descent + info.leading);
  (*te)->fontAscent = info.ascent;
}

}  // namespace

DialogPtr KivoGetControlDialog(ControlHandle control) {
  WindowPtr owner = GetControlOwner(control);
  return owner && owner->windowKind == 2 ? reinterpret_cast<DialogPtr>(owner) : nullptr;
}

// The new item goes in after the old one, and removing the old one then moves it down to the same
// number, so the other items keep their numbers. If the removal fails, the inserted item stays in
// the list.
int16_t KivoReplaceDialogItemByControl(DialogPtr dialog, int16_t item, ControlHandle control) {
  Rect box{0, 0, 0, 0};
  KivoGetDialogItemBox(dialog, item, &box);
  int16_t err = InsertDialogItem(dialog, item, kCtrlDialogItem, reinterpret_cast<Handle>(control), &box);
  if (err != 0) {
    SystemDependantLog("InsertDialogItem err %d", err);
    return err;
  }
  err = RemoveDialogItems(dialog, item, 1, true);
  if (err != 0) {
    SystemDependantLog("RemoveDialogItems err %d", err);
    return err;
  }
  return KivoEmbedInSmallestPane(control, dialog ? &dialog->window : nullptr);
}

void SetDialogItem(DialogPtr dialog, int16_t item, int16_t type, Handle handle, const Rect* box) {
  DialogItemEntry* e = KivoGetDialogItemEntry(dialog, item);
  if (!e) return;
  // The mask drops bit 7, so an item with that bit set takes the same path as one without it.
  if ((type & 0x7F) != kUserDialogItem) {
    if (e->control != handle) {
      Handle previous = e->control;
      // The new handle is stored before the old control goes, because ForgetItem clears every
      // entry that still names the control being forgotten. The entry is then looked up again
      // rather than trusted across the disposal.
      e->control = handle;
      KivoDisposeDialogControl(previous);
      e = KivoGetDialogItemEntry(dialog, item);
    }
  } else if (ControlHandle c = reinterpret_cast<ControlHandle>(e->control); c && *c) {
    // A user item's handle is its drawing procedure, kept by its control.
    (*c)->itemDraw = reinterpret_cast<ControlItemDrawProc>(handle);
    (*c)->itemNumber = static_cast<uint32_t>(item);
  }
  e->type = static_cast<uint16_t>(type & 0xFF);
  // A null box changes only the type and handle; position and size stay as they were.
  if (!box) return;
  const Rect before = e->box;
  e->box = *box;
  ControlHandle c = reinterpret_cast<ControlHandle>(e->control);
  if (!c || !*c || EqualRect(&before, box)) return;
  // The entry keeps the offset box while the control gets the real place: left 16484 and right
  // 16564 become 100 and 180, giving a width of 80.
  MoveControl(c, Unhidden(box->left), box->top);
  SizeControl(c, static_cast<int16_t>(Unhidden(box->right) - Unhidden(box->left)),
              static_cast<int16_t>(box->bottom - box->top));
}

// Moves the focus to the item, then selects the range. editField must be set first, since
// AttachText reads it to choose which text the record shows.
void SelectDialogItemText(DialogPtr dialog, int16_t item, int32_t start, int32_t end) {
  if (!KivoGetDialogItemEntry(dialog, item)) return;
  dialog->editField = item;
  KivoDialogFocusChanged(dialog);
  if (TEHandle te = dialog->textH) {
    OwnerPort port(&dialog->window);
    TEActivate(te);
    // This comes after the focus change because AttachText selects the whole text when it attaches
    // a new item, which would overwrite the requested range.
    TESetSelect(start, end, te);
  }
  KivoDrawDialogItemControl(KivoGetDialogItemEntry(dialog, item)->control);
}

// Unlike KivoSetDialogFont, this also records the font in the dialog's own fields. The port is set
// first so that the text record's line height is measured with the new font.
void KivoSetDialogFontCore(DialogPtr dialog, int16_t font, int16_t size, uint8_t face) {
  if (!dialog) return;
  OwnerPort port(&dialog->window);
  TextFont(font);
  TextSize(size);
  TextFace(face);
  dialog->txFont = font;
  dialog->txSize = size;
  dialog->txFace = face;
  FontToTextRecord(dialog->textH, font, size, face);
}

void KivoSetDialogFont(DialogPtr dialog, int16_t font, int16_t size, uint8_t face) {
  if (!dialog) return;
  OwnerPort port(&dialog->window);
  TextFont(font);
  TextSize(size);
  TextFace(face);
  FontToTextRecord(dialog->textH, font, size, face);
}

void CarboniseAdapteStaticText(DialogPtr dialog, int16_t ditlID, int16_t font, int16_t size) {
  if (!dialog || !KivoThemeBackgroundsOn()) return;
  // A dialog with its own font table keeps its fonts.
  Handle table = GetResource(FourCC("dftb"), ditlID);
  // The resource is only probed for; its contents are not read here.
  if (table) {
    ReleaseResource(table);
    return;
  }
  KivoControlFontStyle style{};
  style.flags = 7;
  style.font = font;
  style.size = size;
  const int16_t n = CountDITL(dialog);
  for (int16_t i = 1; i <= n; ++i) {
    const uint8_t kind = KivoGetDialogItemEntry(dialog, i)->type & 0x7F;
    ControlHandle c = ItemControl(dialog, i);
    if (!c || (kind != kStaticTextDialogItem && kind != kEditTextDialogItem)) continue;
    // A control that refuses the style is logged and the loop goes on to the next item.
    const OSErr err = SetControlFontStyle(c, &style);
    if (err != noErr) SystemDependantLog("CarboniseAdapteStaticText err %d", err);
  }
}

void KivoSetDialogControlSizes(DialogPtr dialog, int16_t ditlID, int16_t buttonSize, int16_t checkBoxSize,
                               int16_t radioSize) {
  if (!dialog || !KivoThemeBackgroundsOn()) return;
  Handle ditl = GetResource(FourCC("DITL"), ditlID);
  if (!ditl) {
    SystemDependantLog("DITL %d non trouve", ditlID);
    return;
  }
  // The count is read before the release, while the resource's bytes are still held.
  const int16_t count = KivoDITLCountWord(reinterpret_cast<const uint8_t*>(*ditl), GetHandleSize(ditl));
  ReleaseResource(ditl);
  // Only items numbered within both counts are sized: with 8 items in the dialog and 5 in the
  // resource, items 6 to 8 are left alone.
  const int16_t n = CountDITL(dialog) < count ? CountDITL(dialog) : count;
  for (int16_t i = 1; i <= n; ++i) {
    ControlHandle c = ItemControl(dialog, i);
    if (!c) continue;
    switch (KivoGetDialogItemEntry(dialog, i)->type & 0x7F) {
      case kButtonDialogItem: KivoApplyControlSizeFont(c, buttonSize); break;
      case kCheckBoxDialogItem: KivoApplyControlSizeFont(c, checkBoxSize); break;
      case kRadioButtonDialogItem: KivoApplyControlSizeFont(c, radioSize); break;
      default: break;
    }
  }
}
