// The platform hooks of the system services: the table the platform layer
// fills at start-up, its headless answers, and the hooks left empty here.
#include "toolkit/base/system_services.h"

namespace {

// Answers the toolkit's platform calls through one table of procedures that starts out null, so a
// call with an absent procedure gives a fixed result instead of jumping through null. The
// sound-buffer, idle and event hooks don't consult the table at all.
KivoPlatformServices gServices{};

}  // namespace

void KivoSetPlatformServices(const KivoPlatformServices* services) {
  // The table is copied, so the caller's may go away afterwards; null puts the headless answers
  // back.
  gServices = services ? *services : KivoPlatformServices{};
}

int32_t SystemDependantOpenDocument(const char* path) {
  // Failure is -1 here, but 0 in the URL, folder and sound hooks.
  if (!path || !*path || !gServices.openDocument) return -1;
  return gServices.openDocument(path);
}

int32_t SystemDependantOpenURL(const char* url) {
  if (!url || !*url || !gServices.openURL) return 0;
  return gServices.openURL(url);
}

int32_t SystemDependantShowInFolder(const char* path) {
  if (!path || !*path || !gServices.showInFolder) return 0;
  return gServices.showInFolder(path);
}

int32_t KivoShowInFolder(const char* path) {
  SystemDependantShowInFolder(path);
  // Answers 1 even when no folder was shown.
  return 1;
}

int32_t SystemDependantPlaySoundFile(const char* path, int32_t) {
  if (!path || !*path || !gServices.playSoundFile) return 0;
  return gServices.playSoundFile(path);
}

int32_t SystemDependantPlaySoundBuffer(const void*, int32_t, int32_t) { return 0; }
int32_t SystemDependantStopSound() { return 0; }

void SystemDependantModalIdle() {}
void SystemDependantSystemMenu(int32_t) {}
void SystemDependantPreEvent() {}
int32_t SystemDependantSetIdleCallback(KivoIdleCallback) { return -1; }
int16_t SystemDependantEventFilter(const EventRecord*) { return 0; }
int16_t KivoIsUnixDesktop() { return 0; }
