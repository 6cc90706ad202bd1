// The pump's work on activation and deactivation of the application.
#include "toolkit/ui/platform_hooks.h"

#include "toolkit/graphics/quickdraw.h"
#include "toolkit/ui/scrap.h"
#include "toolkit/ui/screens.h"

void KivoPlatformActivated() {
  KivoScrapFromPasteboard();
  if (KivoScreensChanged()) {
    SystemDependantInitScreens(true);
    KivoForgetScreenBounds();
    KivoMeasureDisplayScale();
    KivoHandleDisplayChanges();
  }
}

void KivoPlatformDeactivated() { KivoScrapToPasteboard(); }
