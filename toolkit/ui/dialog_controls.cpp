// Dialog items as controls of the Control Manager: their creation from item specs, data, tracking, texts, the focus and default marks, and the dialog's TextEdit record attached to the focused edit item.
//
// An edit item keeps its text in a handle of its own (the control's 'than'
// data, made from its 'text' data on first focus). The dialog's one TextEdit
// record shows the focused item's handle as its text; when no item has the
// focus it holds an empty handle of its own, so that the record never
// disposes a handle an item still owns.
#include <cstring>

#include "toolkit/base/memory.h"
#include "toolkit/base/resources.h"
#include "toolkit/graphics/regions.h"
#include "toolkit/ui/control_internal.h"
#include "toolkit/ui/dialogs.h"

namespace {

constexpr OSType kItemTextTag = FourCC("Adm1");
constexpr uint16_t kDefaultMark = 0x01, kFocusMark = 0x04;

ControlHandle AsControl(Handle h) { return reinterpret_cast<ControlHandle>(h); }
bool Live(ControlHandle c) { return c && *c; }
bool IsEditProc(int16_t procID) { return procID == kControlEditTextProc || procID == 274; }
bool IsPushProc(int16_t procID) { return procID == pushButProc || procID == kControlPushButtonProc; }
DialogPtr DialogOf(ControlHandle c) {
  WindowPtr owner = Live(c) ? (*c)->owner : nullptr;
  return owner && owner->windowKind == 2 ? reinterpret_cast<DialogPtr>(owner) : nullptr;
}

// The bytes of a resource stored as the control's data under the tag.
void StoreResourceData(ControlHandle control, ResType type, OSType tag, int16_t id) {
  Handle h = GetResource(type, id);
  if (!h || !*h) return;
  HLock(h);
  SetControlData(control, 0, tag, static_cast<uint32_t>(GetHandleSize(h)), *h);
  HUnlock(h);
  ReleaseResource(h);
}

Handle NewItemControl(DialogPtr dialog, int16_t item, const KivoItemControlSpec* spec, const KivoDITLItem* source) {
  if (!dialog || !spec) return nullptr;
  ControlHandle c = NewControl(&dialog->window, &spec->bounds, spec->title, false, spec->value, spec->minimum,
                               spec->maximum, spec->procID, static_cast<uint64_t>(static_cast<int64_t>(spec->refCon)));
  if (!c) return nullptr;
  (*c)->itemNumber = static_cast<uint32_t>(item > 0 ? item : 0);
  SetControlData(c, 0, FourCC("ditl"), sizeof item, &item);
  switch (spec->dataTag) {
    case kControlTextTag:
      if (source) SetControlData(c, 0, kControlTextTag, source->length, source->data);
      break;
    case kControlColourIconTag: StoreResourceData(c, FourCC("cicn"), kControlColourIconTag, spec->resourceID); break;
    case kControlIconTag: StoreResourceData(c, FourCC("ICON"), kControlIconTag, spec->resourceID); break;
    case kControlPictureTag: StoreResourceData(c, FourCC("PICT"), kControlPictureTag, spec->resourceID); break;
    default: break;
  }
  KivoEmbedInSmallestPane(c, &dialog->window);
  return reinterpret_cast<Handle>(c);
}

void DisposeItemControl(Handle control) { DisposeControl(AsControl(control)); }

void SetItemVisible(Handle control, bool visible) {
  ControlHandle c = AsControl(control);
  if (!Live(c)) return;
  // Controls of a hidden window only change their flag; shown ones draw or erase.
  const bool draw = (*c)->owner && (*c)->owner->visible;
  SetControlVisibility(c, visible, draw);
}

void DrawItemControl(Handle control) {
  ControlHandle c = AsControl(control);
  if (Live(c)) Draw1Control(c);
}

int16_t ItemProcID(Handle control) { return Live(AsControl(control)) ? (*AsControl(control))->procID : -1; }

void SetItemDefaultMark(Handle control, bool on) {
  ControlHandle c = AsControl(control);
  if (!Live(c)) return;
  if (on)
    (*c)->adornment |= kDefaultMark;
  else
    (*c)->adornment &= static_cast<uint16_t>(~kDefaultMark);
}

// A click in an item: by its kind, the part let go in (0: no hit).
int16_t TrackItemControl(Handle control, Point where) {
  ControlHandle c = AsControl(control);
  if (!Live(c)) return 0;
  const int16_t procID = (*c)->procID;
  KivoSetAppControlHitFlag(true);
  int16_t answer = 0;
  if (procID == 0 || procID == 1 || procID == 2 || (procID >= 368 && procID <= 370)) {
    if (TestControl(c, where)) answer = TrackControl(c, where, kControlOwnAction);
  } else if (procID == 128 || procID == 129) {
    const int16_t part = TestControl(c, where);
    if (part) {
      SetControl32BitValue(c, part);
      answer = part;
    }
  } else if (procID == kControlUserPaneProc) {
    ControlUserPaneTrackProc track = nullptr;
    answer = kControlUserPanePart;
    if ((KivoGetControlFeatures(c) & kControlHandlesTracking) &&
        GetControlData(c, 0, kControlUserPaneTrackTag, sizeof track, &track, nullptr) == noErr && track) {
      PenState pen;
      GetPenState(&pen);
      answer = track(c, where, kControlOwnAction);
      SetPenState(&pen);
    }
  } else {
    if (TestControl(c, where)) TrackControl(c, where, kControlOwnAction);
    answer = 1;
  }
  KivoSetAppControlHitFlag(false);
  return answer;
}

// The bytes of a handle or of the control's 'text' data.
int32_t CopyOut(const void* bytes, int32_t length, char* buffer, int32_t size) {
  if (buffer && size > 0 && length > 0) std::memcpy(buffer, bytes, static_cast<size_t>(length < size ? length : size));
  return length;
}

int32_t GetItemText(Handle control, char* buffer, int32_t size) {
  ControlHandle c = AsControl(control);
  if (!Live(c)) return 0;
  if (Handle text = KivoGetEditTextHandle(c)) return CopyOut(*text, GetHandleSize(text), buffer, size);
  const std::string text = KivoGetControlText(c);
  return CopyOut(text.data(), static_cast<int32_t>(text.size()), buffer, size);
}

void SetItemText(Handle control, const char* text, int32_t length) {
  ControlHandle c = AsControl(control);
  if (!Live(c)) return;
  Handle own = IsEditProc((*c)->procID) ? KivoGetEditTextHandle(c) : nullptr;
  if (!own) {
    SetControlData(c, 0, kControlTextTag, static_cast<uint32_t>(length), text);
    return;
  }
  // The text record showing this text lets go of its selection first, then
  // takes the new text with the selection kept inside it.
  DialogPtr d = DialogOf(c);
  TEHandle te = d && d->textH && (*d->textH)->hText == own ? d->textH : nullptr;
  OwnerPort port(d ? &d->window : nullptr);
  int32_t start = 0, end = 0;
  bool active = false;
  if (te) {
    start = (*te)->selStart;
    end = (*te)->selEnd;
    active = (*te)->active != 0;
    if (active) TEDeactivate(te);
  }
  SetHandleSize(own, length);
  const bool resized = MemError() == noErr;
  if (resized && length > 0) std::memcpy(*own, text, static_cast<size_t>(length));
  if (!te) return;
  (*te)->teLength = GetHandleSize(own);
  (*te)->selStart = (*te)->selEnd = (*te)->anchor = (*te)->activeEnd = 0;
  TECalText(te);
  const int32_t n = (*te)->teLength;
  TESetSelect(start < n ? start : n, end < n ? end : n, te);
  if (active) TEActivate(te);
}

Handle FindItemControl(DialogPtr dialog, Point where) {
  ControlHandle found = nullptr;
  KivoSetAppControlHitFlag(true);
  FindControl(where, &dialog->window, &found);
  KivoSetAppControlHitFlag(false);
  return reinterpret_cast<Handle>(found);
}

// True when some item's control keeps the handle as its edit text.
bool HeldByItem(DialogPtr d, Handle text) {
  const int16_t n = CountDITL(d);
  for (int16_t i = 1; i <= n; ++i) {
    ControlHandle c = AsControl(KivoGetDialogItemEntry(d, i)->control);
    if (Live(c) && KivoGetEditTextHandle(c) == text) return true;
  }
  return false;
}

// The edit text handle of a control, made from its 'text' data the first time.
Handle EditTextOf(ControlHandle c) {
  if (Handle text = KivoGetEditTextHandle(c)) return text;
  uint32_t length = 0;
  if (GetControlData(c, 0, kControlTextTag, 0, nullptr, &length) != noErr) length = 0;
  Handle text = NewHandle(static_cast<int32_t>(length), kItemTextTag);
  if (!text) return nullptr;
  if (length) GetControlData(c, 0, kControlTextTag, length, *text, nullptr);
  KivoSetEditTextHandle(c, text);
  KivoRemoveProperty((*c)->properties, kControlTextTag, 0);
  return text;
}

// The text record shows the focused edit item's text, or an empty text of its own.
void AttachText(DialogPtr d) {
  TEHandle te = d->textH;
  if (!te) return;
  const DialogItemEntry* e = KivoGetDialogItemEntry(d, d->editField);
  ControlHandle c = e ? AsControl(e->control) : nullptr;
  if (Live(c) && !IsEditProc((*c)->procID)) c = nullptr;
  Handle wanted = Live(c) ? EditTextOf(c) : nullptr;
  if (wanted && (*te)->hText == wanted) return;
  if (!wanted && (*te)->hText && !HeldByItem(d, (*te)->hText) && GetHandleSize((*te)->hText) == 0 &&
      (*te)->teLength == 0)
    return;  // already detached
  OwnerPort port(&d->window);
  TEDeactivate(te);
  Handle current = (*te)->hText;
  if (current && !HeldByItem(d, current)) DisposeHandle(current);
  (*te)->selStart = (*te)->selEnd = (*te)->anchor = (*te)->activeEnd = 0;
  if (!wanted) {
    (*te)->hText = NewHandle(0, kItemTextTag);
    (*te)->teLength = 0;
    (*te)->viewRect = Rect{0, 0, 0, 0};
    (*te)->destRect = KivoTELongRect{0, 0, 0, 0};
    TECalText(te);
    return;
  }
  const Rect box = e->box;
  (*te)->hText = wanted;
  (*te)->teLength = GetHandleSize(wanted);
  (*te)->viewRect = box;
  KivoTELongRect dest{box.left, box.right, box.top, box.bottom};
  const int32_t line = (*te)->lineHeight > 0 ? (*te)->lineHeight : 16;
  if (box.right - box.left < 2 * line) dest.right += 33;
  (*te)->destRect = dest;
  (*te)->noWrap = 0;
  TECalText(te);
  TEActivate(te);
  TESetSelect(0, 32000, te);
}

// Bit 2 marks the focused item, bit 0 the default push button; changed
// visible controls are redrawn.
void RefreshMarks(DialogPtr d) {
  const int16_t n = CountDITL(d);
  for (int16_t i = 1; i <= n; ++i) {
    ControlHandle c = AsControl(KivoGetDialogItemEntry(d, i)->control);
    if (!Live(c)) continue;
    uint16_t marks = static_cast<uint16_t>((*c)->adornment & ~(kDefaultMark | kFocusMark));
    if (i == d->editField) marks |= kFocusMark;
    if (i == d->defaultItem && IsPushProc((*c)->procID)) marks |= kDefaultMark;
    if (marks == (*c)->adornment) continue;
    (*c)->adornment = marks;
    if ((*c)->visible && d->window.visible) DrawItemControl(reinterpret_cast<Handle>(c));
  }
}

void FocusChanged(DialogPtr d) {
  AttachText(d);
  RefreshMarks(d);
}

constexpr KivoDialogControlHooks kControlManagerHooks{
    NewItemControl, DisposeItemControl, SetItemVisible, DrawItemControl, ItemProcID,  SetItemDefaultMark,
    TrackItemControl, GetItemText,      SetItemText,    FindItemControl, FocusChanged};

// What the Control Manager asks of dialogs.
void ForgetItem(WindowPtr window, ControlHandle control) {
  auto* d = reinterpret_cast<DialogPtr>(window);
  Handle text = KivoGetEditTextHandle(control);
  if (text && d->textH && (*d->textH)->hText == text) {
    d->editField = 0;
    AttachText(d);
  }
  const int16_t n = CountDITL(d);
  for (int16_t i = 1; i <= n; ++i) {
    DialogItemEntry* e = KivoGetDialogItemEntry(d, i);
    if (e->control == reinterpret_cast<Handle>(control)) e->control = nullptr;
  }
}

ControlHandle KeyboardFocus(WindowPtr window) {
  auto* d = reinterpret_cast<DialogPtr>(window);
  if (!window || window->windowKind != 2) return nullptr;
  const DialogItemEntry* e = KivoGetDialogItemEntry(d, d->editField);
  return e ? AsControl(e->control) : nullptr;
}

TEHandle DialogText(WindowPtr window) {
  return window && window->windowKind == 2 ? reinterpret_cast<DialogPtr>(window)->textH : nullptr;
}

void RefreshFocus(WindowPtr window) {
  if (window && window->windowKind == 2) RefreshMarks(reinterpret_cast<DialogPtr>(window));
}

}  // namespace

const KivoDialogControlHooks* KivoDialogControlManagerHooks() { return &kControlManagerHooks; }

void KivoInstallDialogControlHooks() {
  KivoControlHooks& hooks = KivoGetControlHooks();
  hooks.forgetDialogItem = ForgetItem;
  hooks.paramText = KivoGetParamText;
  hooks.keyboardFocus = KeyboardFocus;
  hooks.dialogText = DialogText;
  hooks.refreshDialogFocus = RefreshFocus;
}
