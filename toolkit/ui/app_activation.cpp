// The pump's work on activation and deactivation of the application.
#include "toolkit/ui/platform_hooks.h"

#include "toolkit/ui/scrap.h"

void KivoPlatformActivated() { KivoScrapFromPasteboard(); }
void KivoPlatformDeactivated() { KivoScrapToPasteboard(); }
