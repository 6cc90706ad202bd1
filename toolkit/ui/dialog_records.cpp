// Dialog records: creation from code or from 'DLOG' and 'DITL' resources, the dialog's font and text record, the background colour of a 'dctb', and disposal.
#include <cstring>

#include "toolkit/base/error_message.h"
#include "toolkit/base/memory.h"
#include "toolkit/base/resources.h"
#include "toolkit/graphics/colour.h"
#include "toolkit/text/fonts.h"
#include "toolkit/themes/appearance.h"
#include "toolkit/ui/dialog_events.h"
#include "toolkit/ui/dialogs.h"
#include "toolkit/ui/menus.h"

namespace {

// The four parameter texts (^0 to ^3) and the error sound.
char gParamText[4][256];

void UseThemeDialogFont(DialogPtr dialog) {
  char name[256] = "";
  uint16_t size = 0;
  uint8_t style = 0;
  // On an error or an empty font name the record keeps the zeros NewDialog cleared it to, and the
  // port's font is left alone.
  if (GetThemeFont(5, 0, name, &size, &style) != noErr || !name[0]) return;
  int16_t number = 0;
  GetFNum(name, &number);
  dialog->txFont = number;
  dialog->txSize = static_cast<int16_t>(size);
  dialog->txFace = style;
  // The font goes into the current port as well as the record, so the dialog's port has to be
  // current when this is called.
  TextFont(number);
  TextSize(size);
  TextFace(style);
}

}  // namespace

void InitDialogs(void*) {
  KivoInstallDialogErrorSound();
  KivoInstallDialogControlHooks();
  std::memset(gParamText, 0, sizeof gParamText);
}

void ParamText(const char* text0, const char* text1, const char* text2, const char* text3) {
  const char* texts[4] = {text0, text1, text2, text3};
  for (int i = 0; i < 4; ++i) {
    if (!texts[i]) continue;
    // The copy pads with zeros, so a short text leaves nothing of a longer earlier one. A text of
    // 255 bytes or more fills the copied range without a terminator, hence the zero stored next.
    std::strncpy(gParamText[i], texts[i], sizeof gParamText[i] - 1);
    gParamText[i][sizeof gParamText[i] - 1] = 0;
  }
}

// The pointer leads into the shared buffer, so a later ParamText changes what the caller sees. An
// index outside 0 to 3 gives null.
const char* KivoGetParamText(int16_t index) { return index >= 0 && index < 4 ? gParamText[index] : nullptr; }

DialogPtr NewDialog(void* storage, const Rect* bounds, const char* title, bool visible, int16_t procID,
                    WindowPtr behind, bool goAway, uint64_t refCon, Handle items) {
  if (!bounds) return nullptr;
  // Remembers who allocated the record: storage passed in by the caller is not freed here on
  // failure, nor marked for DisposeWindow to free.
  const bool owned = storage == nullptr;
  if (owned) storage = NewPtr(sizeof(KivoDialogRecord));
  if (!storage) return nullptr;
  std::memset(storage, 0, sizeof(KivoDialogRecord));
  auto* dialog = static_cast<DialogPtr>(storage);
  // The window is made invisible whatever the caller asked for, so that its items are in place
  // before it is shown.
  if (!KivoNewWindowRecord(&dialog->window, bounds, title, false, procID, behind, goAway, refCon, 2)) {
    SystemDependantLog("NEWDIALOG : fenetre non cree");
    if (owned) DisposePtr(static_cast<Ptr>(storage));
    return nullptr;
  }
  dialog->window.ownsStorage = owned;  // DisposeWindow frees what was allocated here
  KivoInstallDialogControlHooks();
  // The font calls and TENew work on the current port, so the dialog's port is made current for
  // them and the caller's is put back afterwards.
  KivoPort* remembered = nullptr;
  GetPort(&remembered);
  SetPort(&dialog->window.port);
  dialog->editField = 0;
  UseThemeDialogFont(dialog);
  const Rect none{0, 0, 0, 0};
  // Made after the font is set in the port. Its rectangles are empty because no edit item has the
  // focus yet.
  dialog->textH = TENew(&none, &none);
  SetPort(remembered);
  if (items) {
    AppendDialogItemList(dialog, items, 2);
    DisposeHandle(items);
  }
  if (visible) {
    DrawDialog(dialog);
    ShowWindow(&dialog->window);
  }
  // Has to follow the appending of the items, because item 1 becomes the default only if it is a
  // push button.
  SetDialogDefaultItem(dialog, 1);
  dialog->cancelItem = 2;
  dialog->defaultSet = 1;
  dialog->savedMenuList = nullptr;
  dialog->savedMenuCount = 0;
  dialog->savedMenuFlags = nullptr;
  return dialog;
}

DialogPtr GetNewDialog(int16_t dialogID, void* storage, WindowPtr behind) {
  Handle dlog = GetResource(FourCC("DLOG"), dialogID);
  if (!dlog) return nullptr;
  KivoDialogTemplate t;
  const bool read = KivoParseDLOG(reinterpret_cast<const uint8_t*>(*dlog), GetHandleSize(dlog), &t);
  // The template now holds its own values, so the resource can go before they are used.
  ReleaseResource(dlog);
  if (!read) return nullptr;
  if (t.hasPosition) KivoPlaceWindowRect(1, &t.bounds, t.positionCode);
  Handle ditl = GetResource(FourCC("DITL"), t.itemsID);
  if (!ditl) {
    SystemDependantLog("ALRT: DITL inconnu");
    return nullptr;
  }
  // A copy of its own: the list is disposed once appended.
  Handle items = NewHandle(GetHandleSize(ditl), FourCC("DITL"));
  // NewDialog disposes the handle it is given, which must not happen to one owned by the resource
  // chain.
  if (items) std::memcpy(*items, *ditl, static_cast<size_t>(GetHandleSize(ditl)));
  ReleaseResource(ditl);
  if (!items) return nullptr;
  // The window record converts the template's Mac Roman title once.
  DialogPtr dialog =
      NewDialog(storage, &t.bounds, t.title, false, t.procID, behind, t.goAway != 0, static_cast<uint32_t>(t.refCon), items);
  if (!dialog) return nullptr;
  // The colour table is optional. It is applied while the window is still hidden, which is why
  // NewDialog was told false and the template's visible flag is honoured only afterwards.
  if (Handle dctb = GetResource(FourCC("dctb"), t.itemsID)) {
    RGBColor colour;
    if (KivoParseDctbColour(reinterpret_cast<const uint8_t*>(*dctb), GetHandleSize(dctb), &colour))
      KivoSetWindowBackColour(&dialog->window, &colour);
    ReleaseResource(dctb);
  }
  if (t.visible) {
    DrawDialog(dialog);
    ShowWindow(&dialog->window);
  }
  return dialog;
}

void DisposeDialog(DialogPtr dialog) {
  if (!dialog) return;
  KivoForgetMarkedDialog(dialog);
  // The text record lets go of the focused item's text before the items go.
  dialog->editField = 0;
  KivoDialogFocusChanged(dialog);
  KivoDisposeDialogItems(dialog);
  if (dialog->textH) TEDispose(dialog->textH);
  dialog->textH = nullptr;
  // NewDialog starts these fields at null and 0, so a dialog that never saved a menu bar passes an
  // empty save.
  KivoMenuBarSave save{dialog->savedMenuList, static_cast<int16_t>(dialog->savedMenuCount), dialog->savedMenuFlags};
  KivoRestoreMenuBar(&save);
  dialog->savedMenuList = nullptr;
  dialog->savedMenuCount = 0;
  dialog->savedMenuFlags = nullptr;
  // Comes last because it may free the record itself; the dialog pointer must not be used after
  // it.
  DisposeWindow(&dialog->window);
}
