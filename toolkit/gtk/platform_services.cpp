// Installs the platform layer's system services into the base layer's hooks.
#include "toolkit/gtk/platform_services.h"

#include "toolkit/base/system_services.h"

void KivoInstallPlatformServices() {
  static const KivoPlatformServices services{KivoGioOpenDocument, KivoGioOpenURL, KivoGioShowInFolder,
                                             KivoGstPlaySoundFile};
  KivoSetPlatformServices(&services);
}
