// The GTK side of the interface services: clipboard text, cursors, screens from GdkMonitor, appearance, beep, hiding the application.
#pragma once

#include <cstdint>

typedef struct _GtkWidget GtkWidget;
typedef struct _GtkSettings GtkSettings;
typedef struct _GParamSpec GParamSpec;

// Installed and removed by the event backend.
void KivoGtkInstallPlatformUi();
void KivoGtkRemovePlatformUi();
// The native windows the cursor and the application hiding act on.
void KivoGtkWindowsChanged(GtkWidget* const* windows, int32_t count);

// 1 when the desktop asks for a dark appearance (GTK's dark-theme
// preference, or a theme whose name says dark), else 0. Prints
// "SystemDependantIsDarkMode [%s]" with what it read when it read something.
int16_t SystemDependantIsDarkMode();
// Forces the answer (0 light, 1 dark); -1 reads the desktop again.
void KivoForceDarkAppearance(int16_t value);

// The handler of GtkSettings' "notify::gtk-application-prefer-dark-theme"
// and "notify::gtk-theme-name": once GTK is idle, a changed answer of
// SystemDependantIsDarkMode redraws the windows as the program's own dark
// request does (KivoDarkAppearanceChanged). KivoGtkWatchAppearance takes
// the current answer as the one applied.
void KivoGtkOnAppearanceChanged(GtkSettings* settings, GParamSpec* property, void* data);
void KivoGtkWatchAppearance();
