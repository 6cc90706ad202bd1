// Another program's windows held in front of this program's own while this program waits for that program (the scanner program during a scan).
#pragma once

#include <sys/types.h>

// Looks at the windows of the program with that process id (at most ten
// times a second: the caller calls it on every turn of its wait). Under a
// window manager they are asked, once each, to stand above normal windows;
// and whenever a window of this program that they overlap stands over one of
// them, they are raised, their own order kept. This program's menus, pop-ups
// and menu bar are left where they are. Without an X display, or while the
// program shows no window, nothing happens.
void KivoGtkHoldProgramInFront(pid_t pid);
// Ends the hold: windows of the program still shown go back to the window
// manager's normal layer.
void KivoGtkReleaseProgram(pid_t pid);
