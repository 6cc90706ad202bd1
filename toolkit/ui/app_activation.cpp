// The pump's work on activation and deactivation of the application.
#include "toolkit/ui/platform_hooks.h"

#include "toolkit/graphics/quickdraw.h"
#include "toolkit/ui/scrap.h"
#include "toolkit/ui/screens.h"
#include "toolkit/ui/windows.h"

void KivoPlatformActivated() {
  KivoScrapFromPasteboard();
  if (KivoScreensChanged()) {
    SystemDependantInitScreens(true);
    KivoForgetScreenBounds();
    KivoMeasureDisplayScale();
    KivoHandleDisplayChanges();
  }
  // A hidden application shows itself again, and the windows that leave
  // the screen while another program is active come back.
  KivoShowHiddenApplication();
  KivoShowWindowsOnActivate();
}

void KivoPlatformDeactivated() {
  KivoScrapToPasteboard();
  KivoHideWindowsOnDeactivate();
}
