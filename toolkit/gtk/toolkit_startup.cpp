// The toolkit's process entry and one-time start-up, and the fatal error alert.
#include "toolkit/gtk/toolkit_startup.h"

#include <gtk/gtk.h>

#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <vector>

#include "toolkit/base/clock.h"
#include "toolkit/base/error_message.h"
#include "toolkit/base/files.h"
#include "toolkit/base/folders.h"
#include "toolkit/base/memory.h"
#include "toolkit/base/no_ui_mode.h"
#include "toolkit/base/resources.h"
#include "toolkit/base/system_services.h"
#include "toolkit/base/timer.h"
#include "toolkit/graphics/quickdraw.h"
#include "toolkit/gtk/gtk_events.h"
#include "toolkit/gtk/native_windows.h"
#include "toolkit/pictures/pictures.h"
#include "toolkit/text/kivo_string.h"
#include "toolkit/text/text.h"
#include "toolkit/themes/themes.h"
#include "toolkit/ui/cursors.h"
#include "toolkit/ui/fatal_alert.h"
#include "toolkit/ui/key_char_table.h"
#include "toolkit/ui/platform_hooks.h"
#include "toolkit/ui/screens.h"
#include "toolkit/ui/text_edit_events.h"
#include "toolkit/ui/toolbox_utils.h"
#include "toolkit/ui/windows.h"

namespace {

int gArgc = 0;
char** gArgv = nullptr;
bool gInitialised = false;
int16_t gMode = 0;
// Owned by this file once LoadKeyboardLayout has detached it from its resource, so it is disposed
// here, on replacement or on reset.
Handle gKeyboardLayout = nullptr;
// KivoResetToolkitStartup leaves this set: atexit registrations cannot be withdrawn, and a second
// start-up would otherwise register the handlers twice.
bool gExitHandlers = false;

void ShowPendingAtExit() { KivoShowPendingMessages(); }
void ToolkitFolderAtExit() { KivoUseToolkitFolder(kKivoStartFolder); }

void LoadKeyboardLayout() {
  Handle layout = GetResource(FourCC("KCHR"), KivoKeyCharResourceId(KivoGetLanguage()));
  // Without a 'KCHR' for the language the previous layout, if there is one, stays in use.
  if (!layout) return;
  // Detached first, so that the handle is ours to keep and to dispose; the old layout goes only
  // once its replacement is at hand.
  DetachResource(layout);
  if (gKeyboardLayout) DisposeHandle(gKeyboardLayout);
  gKeyboardLayout = layout;
}

}  // namespace

void KivoFormatStartTime(uint32_t ticks, char* out, int32_t size) {
  const float seconds = static_cast<float>(ticks) / 60.0f;
  // 90 ticks give "1.500000 secs". The newline is part of the text, and KivoMain cuts it off
  // before logging the line.
  std::snprintf(out, static_cast<size_t>(size), "*** Kivo Starting time : %f secs\n", static_cast<double>(seconds));
}

int KivoGetSavedArgc() { return gArgc; }
char** KivoGetSavedArgv() { return gArgv; }

int KivoMain(int argc, char** argv, KivoApplicationMain applicationMain) {
  gArgc = argc;
  gArgv = argv;
  const uint32_t start = TickCount();
  // The start gets the addresses of the saved arguments, so any change it makes to them reaches
  // the getters and the application main; the local argc keeps the count as passed.
  if (!KivoGtkStartEvents(&gArgc, &gArgv)) {
    std::fputs("Kivo: the display cannot be opened\n", stderr);
    return 1;
  }
  // The start's diagnostics go to the log file: the terminal is the user's.
  SystemDependantLog("*** Kivo release 64 bits starting");
  // The program's own file, not the link it may have been started through:
  // its folder holds the application's files.
  char self[kKivoPathBufferSize];
  AppFileName(KivoResolveExecutablePath(argc > 0 ? argv[0] : nullptr, self, sizeof self) ? self
                                                                                          : (argc > 0 ? argv[0] : ""));
  StartTimer1000();
  char line[96];
  KivoFormatStartTime(TickCount() - start, line, sizeof line);
  // strcspn stops at the newline or, if the text was cut short, at the terminating zero, so the
  // write stays inside the string either way.
  line[std::strcspn(line, "\n")] = 0;
  SystemDependantLog("%s", line);
  SystemDependantLog("Notification received : myFinishLaunching");
  if (!applicationMain) return 1;
  return applicationMain(static_cast<int16_t>(gArgc), gArgv);
}

void KivoInitToolkit(int32_t, int16_t mode) {
  gMode = mode;
  if (gInitialised) return;
  // Set before the steps below, so a call made from within one of them returns at once instead of
  // starting over.
  gInitialised = true;
  if (!gExitHandlers) {
    std::atexit(ShowPendingAtExit);
    // Exit handlers run in reverse order of registration: the folder is switched back first, then
    // the pending messages are shown.
    if (mode == 1) std::atexit(ToolkitFolderAtExit);
    gExitHandlers = true;
  }
  KivoResetSlotTable();
  KivoFindSystemFolder();
  KivoSetModeGlobals(1, 1);
  SystemDependantInitScreens(true);
  const Rect screen = KivoDesktopBounds();
  KivoInitGraphics(&screen);
  KivoInstallPictureHooks();
  KivoInstallTextHooks();
  if (!KivoIsNoUI()) {
    KivoCheckInitResFile();
    KivoInstallThemeHooks();
    // Comes before LoadKeyboardLayout and KivoGetKeyCharTable, which both choose by the current
    // language.
    KivoSetLanguage(KivoGetSystemLanguage());
  }
  if (mode == 1) {
    KivoInstallThemes();
    KivoLoadThemeSetting();
  }
  LoadKeyboardLayout();
  CocoaSetStandardCursor(0);
  KivoGetKeyCharTable(KivoGetLanguage(), 0);
  SystemDependantInitScreens(true);
  KivoMeasureDisplayScale();
  KivoInitWindows();
  KivoInstallTextEditEvents();
  // Without a display the native windows are not started and the fatal alert procedure stays as it
  // was.
  if (KivoGtkEventsRunning()) {
    KivoGtkStartWindows();
    KivoSetFatalAlertProc(CocoaFatalErrorAlert);
  }
}

bool KivoToolkitInitialised() { return gInitialised; }
int16_t KivoGetStartMode() { return gMode; }
void* KivoGetKeyboardLayout() { return gKeyboardLayout; }

void KivoResetToolkitStartup() {
  gInitialised = false;
  gMode = 0;
  if (gKeyboardLayout) DisposeHandle(gKeyboardLayout);
  gKeyboardLayout = nullptr;
  KivoGtkStopWindows();
}

void CocoaFatalErrorAlert(const char* message) {
  // An error raised before both the events and a window platform are there goes to the console, as
  // no alert window could be shown.
  if (!KivoGtkEventsRunning() || !KivoGetWindowPlatform()) {
    KivoConsoleFatalAlert(message);
    return;
  }
  SystemDependantLog("%s", message ? message : "");
  // Any other answer returns to the caller, which then carries on. std::exit runs the atexit
  // handlers, so pending messages still appear.
  if (KivoRunFatalAlert(message, 0) == kKivoAlertQuit) std::exit(-1);
}

void CocoaActivateApplication() {
  SystemDependantLog("CocoaActivateApplication");
  // Back to front, so that each window comes above those behind it and the
  // front one (a modal dialog, say) ends in front.
  std::vector<WindowPtr> windows;
  for (WindowPtr w = KivoGetWindowList(); w; w = w->nextWindow)
    if (w->visible && w->cocoaWindow) windows.push_back(w);
  // Windows A, B, C listed from the front are presented as C, B, A, which leaves A on top.
  for (auto w = windows.rbegin(); w != windows.rend(); ++w)
    gtk_window_present(GTK_WINDOW(KivoGtkNativeWidget((*w)->cocoaWindow)));
}
