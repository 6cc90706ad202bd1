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

inline DialogPtr GetDialogFromWindowCore(WindowPtr window) { return GetDialogFromWindow(window); }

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
// The theme's region of the code (32 structure, 33 content, or a part's
// code) for the window as it stands, in global coordinates.
OSStatus GetWindowRegion(WindowPtr window, int16_t regionCode, RgnHandle region);
// A new region holding a copy of the port's visible region (the caller
// disposes it).
RgnHandle KivoGetWindowVisibleRgn(WindowPtr window);
// The bounds of the port's clip region; returns `bounds`.
Rect* KivoGetWindowClipBounds(WindowPtr window, Rect* bounds);
// The top frame inset: the height of the title bar and its edge.
int16_t KivoGetWindowTitleBarHeight(WindowPtr window);
// The usable rect of the screen holding `at`'s centre, else of the first
// screen it meets (`at` null: the window's structure; no window either: the
// main screen): the screen below the menu bar.
void KivoGetWindowScreenRect(WindowPtr window, const Rect* at, Rect* usable);
// Places the window by its frame (structure) or its content, both global:
// the frame is kept up and down inside the usable rect of the screen it goes
// to, the window comes to the front, and with update its new port rect is
// erased and invalidated as SizeWindow does.
void KivoSetWindowStructureBounds(WindowPtr window, const Rect* structure, bool update);
void KivoSetWindowContentBounds(WindowPtr window, const Rect* content, bool update);
// The keyboard focus frame around a rect of the current port: without theme
// backgrounds a black frame 2 points outside it (drawn in the back colour
// when `focused` is off), else the theme's focus ring.
void KivoDrawFocusFrame(const Rect* rect, bool focused);
// The default theme's name into a buffer of at least 8 bytes.
void KivoGetDefaultThemeName(char* name);
int32_t KivoGetCaretBlinkMs();
// Whether the current port's font gives every private-use character
// U+F000-U+F0FF the same width at size 100: checked once per record, and
// only while the text-input flag holds; the text size is kept.
struct KivoFontMonospaceCheck {
  uint8_t checked;
  uint8_t proportional;
};
void KivoCheckFontMonospaced(KivoFontMonospaceCheck* record);

// Forwards of the classic entries.
inline void MoveWindowRef(WindowPtr window, int16_t h, int16_t v, bool front) { MoveWindow(window, h, v, front); }
inline void ShowWindowRef(WindowPtr window) { ShowWindow(window); }
inline void SelectWindowRef(WindowPtr window) { SelectWindow(window); }
inline int32_t DragWindowRef(WindowPtr window, Point start, const Rect* bounds) {
  return DragWindow(window, start, bounds);
}
inline void SetWRefConRef(WindowPtr window, uint64_t refCon) { SetWRefCon(window, refCon); }
inline void CarboniseSelectWindow(WindowPtr window) { SelectWindow(window); }
inline void CarboniseMoveWindow(WindowPtr window, int16_t h, int16_t v, bool front) { MoveWindow(window, h, v, front); }
inline void CarboniseSizeWindow(WindowPtr window, int16_t width, int16_t height, bool update) {
  SizeWindow(window, width, height, update);
}
inline void CarboniseGetPortBounds(KivoPort* port, Rect* bounds) { GetPortBoundsCore(port, bounds); }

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
PropertyList* GetControlProperties(ControlHandle control);
// The arguments in the order of this entry: draw, then visible.
void SetControlVisibilityCore(ControlHandle control, bool draw, bool visible);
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
