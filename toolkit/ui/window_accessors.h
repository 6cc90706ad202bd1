// The accessor layer over window, dialog and port records: identity conversions, bounds, sizing, the control definition registry and the refCon forward slots.
#pragma once

#include "toolkit/ui/dialogs.h"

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
