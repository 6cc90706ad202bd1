// The desktop menu bar on GTK: a menu-bar window mirroring the toolkit's menu list, and the accelerator group every native window shares.
#pragma once

typedef struct _GtkWidget GtkWidget;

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
