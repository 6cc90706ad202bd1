// The desktop menu bar on GTK: a menu-bar window mirroring the toolkit's menu list, and the accelerator group every native window shares.
#pragma once

#include <cstdint>

typedef struct _GtkWidget GtkWidget;
struct KivoPort;

// Creates the menu-bar window (an undecorated window holding a GtkMenuBar, at
// the top of the primary monitor's work area, across its width, above normal
// windows) and installs the native menu operations. False without a display.
bool KivoGtkStartMenuBar();
// Removes the operations and destroys the window.
void KivoGtkStopMenuBar();
// The menu-bar window, null before KivoGtkStartMenuBar.
GtkWidget* KivoGtkMenuBarWindow();
// Attaches the menus' accelerator group to a native window, so that the
// Ctrl shortcuts work from it. The native window layer calls it for every
// window it creates; the menu-bar window has it from the start.
void KivoAttachMenuAccelerators(void* gtkWindow);

// The menu operations by their classic names (the mirror calls them through
// its table): a new submenu titled `title` in `parent` (the menu bar when
// null), and an item ("-" a separator) with its key (Ctrl, plus Shift bit 0,
// Alt bit 1, Super bit 2 of `modifiers`), state, check mark, image and tag.
void* CocoaAddMenuToMenu(void* parent, const char* title, KivoPort* icon);
void CocoaAddMenuItem(void* menu, const char* title, uint8_t key, uint8_t modifiers, bool enabled, bool checked,
                      KivoPort* icon, int32_t tag);
