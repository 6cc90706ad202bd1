// The GTK 3 event backend on X11: native windows' input as toolkit native events, the clipboard, cursors, screens and the appearance.
#pragma once

#include <cstdint>

typedef struct _GtkWidget GtkWidget;

// Forces GDK_BACKEND=x11, initialises GTK and installs the backend: the
// native event source, the clipboard, the cursor platform, the screens
// (with monitor changes), the sound beep and the application hooks.
// False, with nothing installed, when no display can be opened.
bool KivoGtkStartEvents(int* argc, char*** argv);
// Removes everything KivoGtkStartEvents installed.
void KivoGtkStopEvents();
bool KivoGtkEventsRunning();
// Another start of the program left requests in the request file: the pump
// reads it (and brings the windows forward) when it takes this event.
void KivoGtkPushRequestsWaiting();

// Routes a native top-level window's input (buttons, motion, keys through
// GtkIMContextSimple, wheel, focus as activation, file drops) to the
// toolkit, its events owned by `toolkitWindow`. The window must be
// realisable; it gets the events and the drop target it needs.
void KivoGtkAttachWindow(GtkWidget* window, void* toolkitWindow);
void KivoGtkDetachWindow(GtkWidget* window);
// The window's X11 id, 0 before it is realised.
unsigned long KivoGtkWindowXid(GtkWidget* window);
// The window's place (its window manager frame's, root coordinates) and
// size in GDK's units, asked of the X server now; false when the window is
// not realised on X11.
bool KivoGtkServerGeometry(GtkWidget* window, int* x, int* y, int* width, int* height);

// The Mac virtual key code of a GDK key value (layout positions of the
// U.S. keyboard for letters, digits and punctuation), 0xFFFF when the key
// has none.
uint16_t KivoVirtualKeyFromKeyval(uint32_t keyval);
// The character a key gives: the special-key characters (arrows 0xF700...,
// F-keys from 0xF704, Home, End, Page Up and Down, forward delete),
// Return 13, Enter 3, Escape 27, Tab 9, Backspace 127; else the key
// value's Unicode character, 0 when it has none.
uint16_t KivoCharacterFromKeyval(uint32_t keyval);
// GDK modifier state to the toolkit's native modifier flags: Ctrl is
// Command, Alt is Option, Super is Control.
uint32_t KivoNativeFlagsFromGdkState(uint32_t state);
