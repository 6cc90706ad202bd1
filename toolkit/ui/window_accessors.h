// The accessor layer over window, dialog and port records: identity conversions, bounds, sizing, the control definition registry and the refCon forward slots.
#pragma once

#include "toolkit/ui/controls.h"
#include "toolkit/ui/dialogs.h"
#include "toolkit/ui/menus.h"

// A window, its dialog and its port are one address.
inline KivoPort* GetWindowPort(WindowPtr window) { return window ? &window->port : nullptr; }
inline DialogPtr GetDialogFromWindow(WindowPtr window) { return reinterpret_cast<DialogPtr>(window); }
inline WindowPtr GetDialogWindow(DialogPtr dialog) { return dialog ? &dialog->window : nullptr; }
inline KivoPort* GetDialogPort(DialogPtr dialog) { return dialog ? &dialog->window.port : nullptr; }
inline WindowPtr GetWindowFromPort(KivoPort* port) { return reinterpret_cast<WindowPtr>(port); }

// Region codes of the window bounds.
enum : int16_t { kWindowStructureBounds = 32, kWindowContentBounds = 33 };

BitMap* KivoGetWindowPortBitMap(WindowPtr window);
void GetWindowPortBounds(WindowPtr window, Rect* bounds);
// Global bounds of the content (33) or structure (32) region.
void GetWindowBounds(WindowPtr window, int16_t regionCode, Rect* bounds);
void CarboniseGetWindowStructureBounds(WindowPtr window, Rect* bounds);
// Left, top, right and bottom: how far the frame reaches past the content.
void KivoGetWindowFrameInsets(WindowPtr window, Rect* insets);
WindowPtr GetNextWindow(WindowPtr window);
bool IsWindowVisible(WindowPtr window);
bool IsWindowHilited(WindowPtr window);
TEHandle GetDialogTextEditHandle(DialogPtr dialog);
int16_t GetDialogKeyboardFocusItemCore(DialogPtr dialog);
// Sizes the window; with update, its new port rectangle is erased with the
// window's background and invalidated.
void SizeWindow(WindowPtr window, int16_t width, int16_t height, bool update);

// The control definition registry: a 12-byte record per definition kind
// (procID / 16), registered by the application and read when controls are
// made. 0, or -50 (nothing registered, a null record).
constexpr int32_t kControlDefinitionSize = 12;
int16_t KivoRegisterControlDefinition(int16_t kind, const void* record);
int16_t KivoGetControlDefinition(int16_t procID, void* record);
void KivoClearControlDefinitions();

// Forward slots: a window whose refCon holds the address of a registered
// slot gets values stored there by CarboniseSetMagicWindow. Any other refCon
// (0, or an address the registry does not know) is logged and refused,
// instead of being written through.
void KivoRegisterMagicSlot(uint64_t* slot);
void KivoUnregisterMagicSlot(uint64_t* slot);
// 0 when stored, -50 when refused.
int16_t CarboniseSetMagicWindow(WindowPtr window, uint64_t value);

// Control entries (control_accessors.cpp). FindControlRef answers 0 for a
// null window without touching the control.
int16_t FindControlRef(Point point, WindowPtr window, ControlHandle* control);
int16_t TrackControlRef(ControlHandle control, Point point, ControlActionProcPtr action);
int16_t KivoFindControlCore(Point point, WindowPtr window, ControlHandle* control);
int16_t KivoTrackControlCore(ControlHandle control, Point point, ControlActionProcPtr action);
void HiliteControlRef(ControlHandle control, int16_t state);
// Feature bit 0x4 set or cleared.
void KivoSetControlFocusable(ControlHandle control, bool on);
// Invalidates the control's rectangle grown by 1, then copies the fields its
// flags name (1 font, 2 size, 4 style, 8 colours) into the control's style.
OSErr SetControlFontStyle(ControlHandle control, const KivoControlFontStyle* style);

// Dialog entries (dialog_accessors.cpp).
DialogPtr KivoGetControlDialog(ControlHandle control);
// The control takes the item's number and box (inserted as a control item,
// the item removed with its control), then its pane; logs and answers an
// error of either step.
int16_t KivoReplaceDialogItemByControl(DialogPtr dialog, int16_t item, ControlHandle control);
// Another control (its previous one disposed) or, for a user item (type 0),
// the drawing procedure its control keeps; the type and the box, the control
// moved and sized to a changed box.
void SetDialogItem(DialogPtr dialog, int16_t item, int16_t type, Handle handle, const Rect* box);
// The item gets the focus, its text record activated with [start, end) selected.
void SelectDialogItemText(DialogPtr dialog, int16_t item, int32_t start, int32_t end);
// The dialog's port and text record take the font (the Core form also keeps
// it in the dialog's fields).
void KivoSetDialogFontCore(DialogPtr dialog, int16_t font, int16_t size, uint8_t face);
void KivoSetDialogFont(DialogPtr dialog, int16_t font, int16_t size, uint8_t face);
// With theme backgrounds on: static and edit texts take the font and size,
// unless a 'dftb' of the id gives the dialog's own fonts.
void CarboniseAdapteStaticText(DialogPtr dialog, int16_t ditlID, int16_t font, int16_t size);
// With theme backgrounds on: buttons, check boxes and radio buttons of the
// first items (as many as the 'DITL' of the id lists) take their sizes.
void KivoSetDialogControlSizes(DialogPtr dialog, int16_t ditlID, int16_t buttonSize, int16_t checkBoxSize,
                               int16_t radioSize);

// Menu entries (menu_accessors.cpp). The submenu id of an item (its mark
// when its key is 27), -50 when the item is missing.
int16_t GetMenuItemHierarchicalID(MenuHandle menu, int16_t item, int16_t* id);
void KivoDisableMenuItem(MenuHandle menu, int16_t item);
void KivoSetMenuSize(MenuHandle menu, int16_t width, int16_t height);
int16_t GetMenuID(MenuHandle menu);
// The title from the string (255 bytes of UTF-8); -1 without a string.
int16_t SetMenuTitleWithString(MenuHandle menu, KivoStringRef string);
int16_t KivoMenuStub();
