// The pump's work on activation and deactivation of the application.
#include "toolkit/ui/platform_hooks.h"

void KivoPlatformActivated() {}
void KivoPlatformDeactivated() {}
