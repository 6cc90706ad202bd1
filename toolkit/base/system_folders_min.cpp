// FindFolder for the folder types the file layer asks for, on Linux folders.
#include <unistd.h>

#include <cstdlib>
#include <cstring>

#include "toolkit/base/error_message.h"
#include "toolkit/base/files.h"
#include "toolkit/base/system_folders.h"
#include "toolkit/base/user_folders.h"

namespace {

// Gives the folders of the types temp, docs, desk and pref a directory id by entering them.
// FolderOfType writes the path, leaving it empty when there is none, and SystemDependantFindFolder
// enters it, registers the current folder and returns to the previous one.
bool HomeFolder(char* path, size_t size, const char* child) {
  const char* home = std::getenv("HOME");
  if (!home || !*home) return false;
  const int n = std::snprintf(path, size, "%s/%s", home, child);
  return n > 0 && static_cast<size_t>(n) < size;
}

void FolderOfType(OSType type, char* path, size_t size) {
  path[0] = 0;
  switch (type) {
    case FourCC("temp"): {
      const char* temp = std::getenv("TMPDIR");
      // An empty TMPDIR counts as unset.
      std::snprintf(path, size, "%s", temp && *temp ? temp : "/tmp");
      break;
    }
    case FourCC("docs"):
      // A path cut to the buffer's size could name another folder, so it is emptied rather than
      // used.
      if (!HomeFolder(path, size, "Documents")) path[0] = 0;
      break;
    case FourCC("desk"):
      if (!HomeFolder(path, size, "Desktop")) path[0] = 0;
      break;
    case FourCC("pref"):
      if (KivoGetUserPreferencesPath(path, size) != noErr) path[0] = 0;
      break;
    default:
      break;
  }
}

}  // namespace

OSErr FindFolder(int16_t domain, OSType type, Boolean create, int16_t* volumeNumber, int32_t* directoryId) {
  return SystemDependantFindFolder(domain, type, create, volumeNumber, directoryId);
}

OSErr SystemDependantFindFolder(int16_t domain, OSType type, Boolean, int16_t* volumeNumber,
                                int32_t* directoryId) {
  char path[512];
  FolderOfType(type, path, sizeof path);
  if (!path[0]) {
    // An empty path has two causes: an unknown type, which is logged, and a known type without a
    // usable path, which is not.
    const bool known = type == FourCC("temp") || type == FourCC("docs") || type == FourCC("desk") ||
                       type == FourCC("pref");
    if (!known) SystemDependantLog("SystemDependantFindFolder err on '%d' '%ld'\n", domain, static_cast<long>(type));
    return -1;
  }
  char previous[4096];
  if (!KivoGetCwd(previous, sizeof previous)) previous[0] = 0;
  OSErr result = -1;
  if (KivoChdir(path) == 0) {
    FolderRef folder{0, 0, nullptr};
    result = KivoRegisterCurrentFolder(&folder);
    if (result == noErr) {
      // The results are written only after a successful registration; on failure the caller's
      // values stay as they were.
      if (volumeNumber) *volumeNumber = folder.volumeNumber;
      if (directoryId) *directoryId = folder.directoryId;
    }
    if (previous[0]) KivoChdir(previous);
  }
  return result;
}
