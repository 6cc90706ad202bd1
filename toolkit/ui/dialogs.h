// The Dialog Manager's records: dialog windows, their item lists, item boxes, hiding, the default and cancel items, and dialogs made from 'DLOG' and 'DITL' resources.
//
// A dialog is a window of kind 2 whose items are controls, listed in one
// handle of 18-byte entries (control handle, box, type), numbered from 1. The
// item controls are made and handled through a small table of hooks
// (KivoDialogControlHooks); the Control Manager's table is the one in place,
// so every item is a real control (dialog_controls.cpp).
#pragma once

#include "toolkit/text/text_edit.h"
#include "toolkit/ui/dialog_resources.h"
#include "toolkit/ui/windows.h"

struct KivoDialogRecord {
  KivoWindowRecord window;  // kind 2
  Handle items;             // DialogItemEntry array, null when empty
  int16_t txFont;
  int16_t txSize;
  uint8_t txFace;
  TEHandle textH;
  int16_t editField;        // focused edit item, 0 none
  int16_t defaultItem;      // 0 none
  int16_t cancelItem;       // 2 at creation
  uint32_t defaultTick;     // TickCount() - 3 when the default item was set
  uint8_t defaultSet;       // 1 once made
  Handle savedMenuList;
  uint16_t savedMenuCount;
  uint32_t* savedMenuFlags;
};
using DialogPtr = KivoDialogRecord*;
using DialogRef = KivoDialogRecord*;

struct __attribute__((packed)) DialogItemEntry {
  Handle control;
  Rect box;        // local; a hidden item has 16384 added to left and right
  uint16_t type;   // low byte: the item type
};
static_assert(sizeof(DialogItemEntry) == 18);

constexpr int16_t kHiddenItemOffset = 16384;

// How the item controls are made; a null member does nothing (no control,
// procID -1). A null table puts the Control Manager's back.
struct KivoDialogControlHooks {
  // The control of item `item` (invisible, in the dialog), or null.
  Handle (*newItemControl)(DialogPtr dialog, int16_t item, const KivoItemControlSpec* spec, const KivoDITLItem* source);
  void (*disposeControl)(Handle control);
  void (*setVisible)(Handle control, bool visible);
  void (*drawControl)(Handle control);
  int16_t (*procIDOf)(Handle control);
  // Marks a push button as the default one (on) or not.
  void (*setDefaultFlag)(Handle control, bool on);
  // Tracks a click at a local point in the control: the part let go in, 0
  // when the mouse was let go outside it (or the control takes no clicks).
  int16_t (*trackControl)(Handle control, Point where);
  // The control's text ('text' data): copies at most size bytes, returns
  // the whole length; and replaces it.
  int32_t (*getText)(Handle control, char* buffer, int32_t size);
  void (*setText)(Handle control, const char* text, int32_t length);
  // The control that takes a click at a local point, or null; without this
  // member the item whose box holds the point is taken.
  Handle (*findControl)(DialogPtr dialog, Point where);
  // After the focus (editField) or the default item changed: the dialog's
  // text record shows the focused edit item's text (none when editField is
  // 0) and the controls' focus and default marks follow.
  void (*focusChanged)(DialogPtr dialog);
};
void KivoSetDialogControlHooks(const KivoDialogControlHooks* hooks);
// The Control Manager's table: NewControl, 'text' and icon/picture data,
// embedding in panes, TrackControl, the 'than' text attached to the
// dialog's TextEdit record.
const KivoDialogControlHooks* KivoDialogControlManagerHooks();
// What the Control Manager asks of dialogs (the item a disposed control
// leaves, the parameter texts, the focus and the text record); InitDialogs
// and NewDialog put them in place.
void KivoInstallDialogControlHooks();

void InitDialogs(void* resumeProc);
// The four parameter texts that static texts show for ^0 to ^3 (null leaves
// one as it is; at most 255 bytes each).
void ParamText(const char* text0, const char* text1, const char* text2, const char* text3);
const char* KivoGetParamText(int16_t index);
// `items` is a 'DITL' handle (appended and disposed), or null.
DialogPtr NewDialog(void* storage, const Rect* bounds, const char* title, bool visible, int16_t procID,
                    WindowPtr behind, bool goAway, uint64_t refCon, Handle items);
DialogPtr GetNewDialog(int16_t dialogID, void* storage, WindowPtr behind);
void DisposeDialog(DialogPtr dialog);
void DrawDialog(DialogPtr dialog);

int16_t CountDITL(DialogPtr dialog);
DialogItemEntry* KivoGetDialogItemEntry(DialogPtr dialog, int16_t item);
int16_t KivoFindDialogItemByHandle(DialogPtr dialog, Handle control);
int16_t KivoGetDialogItemControl(DialogPtr dialog, int16_t item, Handle* control);
int16_t GetDialogItemAsControl(DialogPtr dialog, int16_t item, Handle* control);
void GetDialogItem(DialogPtr dialog, int16_t item, int16_t* type, Handle* control, Rect* box);
int16_t KivoGetDialogItemBox(DialogPtr dialog, int16_t item, Rect* box);
// 0-based number of the item whose box holds the local point; -1 outside the
// port rectangle or over no item.
int16_t FindDialogItem(DialogPtr dialog, Point where);

// method 2 only: -50 and a log line otherwise.
int16_t AppendDialogItemList(DialogPtr dialog, Handle ditl, int16_t method);
int16_t KivoAppendDITLByID(DialogPtr dialog, int16_t id, int16_t method);
int16_t InsertDialogItem(DialogPtr dialog, int16_t after, uint16_t type, Handle control, const Rect* box);
int16_t RemoveDialogItems(DialogPtr dialog, int16_t first, int16_t count, bool dispose);
int16_t ShortenDITL(DialogPtr dialog, int16_t count);

void HideDialogItem(DialogPtr dialog, int16_t item);
void ShowDialogItem(DialogPtr dialog, int16_t item);
// 0; the item becomes the default only when it is a push button (procID
// 368 or 0), else there is none.
int16_t SetDialogDefaultItem(DialogPtr dialog, int16_t item);
int16_t SetDialogCancelItem(DialogPtr dialog, int16_t item);
// An item's text: at most 254 bytes (never half a UTF-8 character),
// zero-terminated; empty for a null item. Setting redraws a visible item.
void GetDialogItemText(Handle item, char* buffer);
void SetDialogItemText(Handle item, const char* text);

// The next visible edit item (procID 272 or 274) after the focused one,
// wrapping; 0 when there is none. The focus goes to it.
int16_t KivoSelectNextEditField(DialogPtr dialog);
int16_t GetDialogKeyboardFocusItem(DialogPtr dialog);

// Between the dialog files: disposes every item's control and the list;
// an item's procID (-1 without a control); tracking a click in an item; the
// previous edit item taking the focus; an icon control outside the list
// (a 'cicn', else an 'ICON') and its disposal.
void KivoDisposeDialogItems(DialogPtr dialog);
int16_t KivoDialogItemProcID(DialogPtr dialog, int16_t item);
int16_t KivoTrackDialogItem(DialogPtr dialog, int16_t item, Point where);
int16_t KivoSelectPreviousEditField(DialogPtr dialog);
// The item of the control under a local point (FindControl through the
// hooks), 0 none.
int16_t KivoFindDialogItemAt(DialogPtr dialog, Point where);
// Tells the hooks that the focus or the default item changed.
void KivoDialogFocusChanged(DialogPtr dialog);
Handle KivoNewDialogIconControl(DialogPtr dialog, int16_t iconID, Rect box);
Handle KivoNewDialogItemControl(DialogPtr dialog, int16_t item, const KivoItemControlSpec* spec,
                                const KivoDITLItem* source);
void KivoDisposeDialogControl(Handle control);
void KivoDrawDialogItemControl(Handle control);
