// Well-known folders on Linux (XDG base and user folders), FindFolder, folder
// path creation and renaming.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "toolkit/base/error_message.h"
#include "toolkit/base/system_services.h"

#include "toolkit/base/files.h"

#include "toolkit/base/files.h"
#include "toolkit/base/user_folders.h"

namespace {

// Turns a folder type and domain into a Linux path, and that path into a registered directory id.
// KivoFolderTypePath takes the place from the environment, from user-dirs.dirs or from fixed
// system paths; SystemDependantFindFolder then enters it, because registration works on the
// current folder. Entering folders moves the whole process, so SavedFolder must be set up before
// the first chdir and brings the process back on leaving the scope. The path helpers write into
// the caller's buffer and return false when the text does not fit.
constexpr int32_t kPathSize = 512;

// "$VAR", else "$HOME/<fallback>"; XDG variables count only when absolute.
bool BaseFolder(const char* variable, const char* fallback, char* path, int32_t size) {
  // A relative value is treated like an unset one. With XDG_DATA_HOME unset and HOME=/home/u, the
  // fallback gives /home/u/.local/share.
  const char* value = std::getenv(variable);
  int n;
  if (value && value[0] == '/') {
    n = std::snprintf(path, static_cast<size_t>(size), "%s", value);
  } else {
    const char* home = std::getenv("HOME");
    if (!home || !*home) return false;
    n = std::snprintf(path, static_cast<size_t>(size), "%s/%s", home, fallback);
  }
  // snprintf returns the length the full text needs without its terminator, so n == size already
  // means a cut path.
  return n > 0 && n < size;
}

// The user's desktop or documents folder from "user-dirs.dirs" in the
// preferences folder (lines like XDG_DOCUMENTS_DIR="$HOME/Documents"), else
// "$HOME/<fallback>".
bool UserDirectory(const char* key, const char* fallback, char* path, int32_t size) {
  // HOME is needed both to expand "$HOME" in the file and for the fallback, so nothing can be
  // answered without it.
  const char* home = std::getenv("HOME");
  if (!home || !*home) return false;
  char config[kPathSize];
  bool found = false;
  // The 16 bytes held back are for the 15 characters of "/user-dirs.dirs" and the terminator that
  // strcat adds.
  if (KivoGetUserPreferencesPath(config, sizeof config - 16) == noErr) {
    std::strcat(config, "/user-dirs.dirs");
    if (FILE* file = KivoFOpenToRead(config, nullptr, nullptr)) {
      char line[kPathSize];
      const size_t keyLength = std::strlen(key);
      while (!found && std::fgets(line, sizeof line, file)) {
        // The tests run left to right: a matching key proves that line[keyLength] lies within the
        // string, and the '=' there proves the same of the next character.
        if (std::strncmp(line, key, keyLength) != 0 || line[keyLength] != '=' || line[keyLength + 1] != '"') continue;
        char* value = line + keyLength + 2;
        char* end = std::strchr(value, '"');
        if (!end) continue;
        *end = 0;
        int n = -1;
        // The character after "$HOME" must be '/' or the end, so a longer variable name is not
        // expanded. With HOME=/home/u, "$HOME/Docs" becomes /home/u/Docs. A relative value leaves
        // n at -1.
        if (std::strncmp(value, "$HOME", 5) == 0 && (value[5] == '/' || value[5] == 0)) {
          n = std::snprintf(path, static_cast<size_t>(size), "%s%s", home, value + 5);
        } else if (value[0] == '/') {
          n = std::snprintf(path, static_cast<size_t>(size), "%s", value);
        }
        // A value that does not fit is no match: the reading goes on, and the fallback overwrites
        // whatever was left in path.
        found = n > 0 && n < size;
      }
      std::fclose(file);
    }
  }
  if (found) return true;
  const int n = std::snprintf(path, static_cast<size_t>(size), "%s/%s", home, fallback);
  return n > 0 && n < size;
}

bool HomeFolder(const char* name, char* path, int32_t size) {
  const char* home = std::getenv("HOME");
  if (!home || !*home) return false;
  const int n = std::snprintf(path, static_cast<size_t>(size), "%s/%s", home, name);
  return n > 0 && n < size;
}

// Holds the same nine types as the switch in KivoFolderTypePath. A type added only there would
// still be refused by SystemDependantFindFolder.
bool KnownFolderType(OSType type) {
  for (OSType known : {FourCC("pref"), FourCC("docs"), FourCC("desk"), FourCC("temp"), FourCC("fntf"),
                       FourCC("aplg"), FourCC("logs"), FourCC("apps"), FourCC("macs")}) {
    if (type == known) return true;
  }
  return false;
}

// An empty text counts as a failure.
bool Copy(const char* text, char* path, int32_t size) {
  const int n = std::snprintf(path, static_cast<size_t>(size), "%s", text);
  return n > 0 && n < size;
}

// Writes over the terminator of a path that is already there, so the size left is what remains
// after its length.
bool Append(const char* tail, char* path, int32_t size) {
  const size_t length = std::strlen(path);
  const int n = std::snprintf(path + length, static_cast<size_t>(size) - length, "%s", tail);
  return n >= 0 && static_cast<size_t>(n) < static_cast<size_t>(size) - length;
}

// The shared-data folder of a domain: what the other systems call the
// library folder.
bool DataFolder(int16_t domain, char* path, int32_t size) {
  if (domain == kOnSystemDisk) return Copy("/usr/share", path, size);
  if (domain == kLocalDomain) return Copy("/usr/local/share", path, size);
  return BaseFolder("XDG_DATA_HOME", ".local/share", path, size);
}

// Keeps the current folder and goes back to it on leaving the scope.
class SavedFolder {
 public:
  // A descriptor finds the folder again even if it is renamed meanwhile; O_CLOEXEC keeps it out of
  // programs started later.
  SavedFolder() : fd_(open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {}
  ~SavedFolder() {
    if (fd_ >= 0) {
      if (fchdir(fd_) != 0) SystemDependantLog("SavedFolder: can't return to the folder (%d)", errno);
      close(fd_);
    }
  }
  // A copy would close the same descriptor twice.
  SavedFolder(const SavedFolder&) = delete;
  SavedFolder& operator=(const SavedFolder&) = delete;

 private:
  int fd_;
};

}  // namespace

OSErr KivoFolderTypePath(int16_t domain, OSType type, char* path, int32_t size) {
  if (!path || size <= 0) return -1;
  path[0] = 0;
  bool ok = false;
  switch (type) {
    case FourCC("pref"):
      // Every domain: the user's preferences, where the scrap and the
      // command files shared with the dispatcher live.
      ok = KivoGetUserPreferencesPath(path, static_cast<size_t>(size)) == noErr;
      break;
    case FourCC("docs"):
      ok = UserDirectory("XDG_DOCUMENTS_DIR", "Documents", path, size);
      break;
    case FourCC("desk"):
      ok = UserDirectory("XDG_DESKTOP_DIR", "Desktop", path, size);
      break;
    case FourCC("temp"): {
      // A relative TMPDIR is passed over, since it would depend on the current folder.
      const char* tmp = std::getenv("TMPDIR");
      ok = Copy(tmp && tmp[0] == '/' ? tmp : "/tmp", path, size);
      break;
    }
    case FourCC("fntf"):
      ok = DataFolder(domain, path, size) && Append("/fonts", path, size);
      break;
    case FourCC("aplg"):
      ok = DataFolder(domain, path, size) && Append("/Audio/Plug-ins", path, size);
      break;
    case FourCC("logs"):
      ok = domain == kOnSystemDisk || domain == kLocalDomain ? Copy("/var/log", path, size)
                                                             : BaseFolder("XDG_STATE_HOME", ".local/state", path, size);
      break;
    case FourCC("apps"):
      ok = domain == kOnSystemDisk  ? Copy("/usr/bin", path, size)
           : domain == kLocalDomain ? Copy("/usr/local/bin", path, size)
                                    : HomeFolder(".local/bin", path, size);
      break;
    case FourCC("macs"):
      ok = Copy("/usr", path, size);
      break;
    default:
      return -1;
  }
  // A failed helper may leave a partial path, so it is emptied before the error is returned.
  if (!ok) {
    path[0] = 0;
    return -1;
  }
  // "/tmp//" becomes "/tmp", while the limit of 1 keeps the root "/" whole.
  size_t n = std::strlen(path);
  while (n > 1 && path[n - 1] == '/') path[--n] = 0;
  return noErr;
}

OSErr FindFolder(int16_t domain, OSType type, Boolean create, int16_t* vRefNum, int32_t* dirID) {
  return SystemDependantFindFolder(domain, type, create, vRefNum, dirID);
}

OSErr SystemDependantFindFolder(int16_t domain, OSType type, Boolean create, int16_t* vRefNum, int32_t* dirID) {
  char path[kPathSize];
  // Only an unknown type is logged; a known one without a usable path fails silently below.
  if (!KnownFolderType(type)) {
    SystemDependantLog("SystemDependantFindFolder err on '%d' '%ld'\n", domain, static_cast<long>(type));
    return -1;
  }
  if (KivoFolderTypePath(domain, type, path, sizeof path) != noErr) return -1;
  // The outcome is not looked at here: the chdir below decides whether the folder can be used.
  if (create) SystemDependantMakeDir(path);
  SavedFolder saved;
  if (chdir(path) != 0) return -1;
  FolderRef folder{};
  if (KivoRegisterCurrentFolder(&folder) != noErr) return -1;
  const int32_t id = folder.directoryId;
  if (vRefNum) *vRefNum = static_cast<int16_t>(id);
  if (dirID) *dirID = id;
  return noErr;
}

// Walks down the path by entering one component after another, so each mkdir needs only a single
// name relative to the folder just entered.
int32_t KivoMakePathFolders(const char* path) {
  if (!path) return 0;
  SavedFolder saved;
  const char* rest = path;
  char prefix[kPathSize];
  prefix[0] = 0;
  if (path[0] && path[1] == ':') {
    // A drive root ("c:/") must exist.
    std::snprintf(prefix, sizeof prefix, "%c:/", path[0]);
    rest = path + 2;
  } else if (path[0] == '/' && path[1] == '/') {
    // "//server/": everything up to the next '/' is not created.
    const char* slash = std::strchr(path + 2, '/');
    // For "//srv/share/x" n is 6: the prefix is "//srv/" and the walk starts at "share/x".
    const size_t n = slash ? static_cast<size_t>(slash - path + 1) : std::strlen(path);
    if (n >= sizeof prefix) return 0;
    std::memcpy(prefix, path, n);
    prefix[n] = 0;
    rest = path + n;
  } else if (path[0] == '/') {
    std::strcpy(prefix, "/");
  }
  // A relative path has an empty prefix and starts from the current folder.
  if (prefix[0] && chdir(prefix) != 0) return 0;
  char component[kPathSize];
  while (*rest) {
    while (*rest == '/') ++rest;
    if (!*rest) break;
    const char* end = std::strchr(rest, '/');
    const size_t n = end ? static_cast<size_t>(end - rest) : std::strlen(rest);
    if (n >= sizeof component) return 0;
    std::memcpy(component, rest, n);
    component[n] = 0;
    rest += n;
    // Entering comes first, so mkdir runs only for a component that can't be entered. Folders made
    // before a later failure stay.
    if (chdir(component) == 0) continue;
    if (mkdir(component, 0775) != 0 || chdir(component) != 0) return 0;
  }
  return 1;
}

// Any failure gives fnfErr, whatever errno says. An existing file at newPath is replaced, as
// rename does on POSIX.
OSErr KivoRename(const char* oldPath, const void*, const char* newPath) {
  if (!oldPath || !newPath) return fnfErr;
  return std::rename(oldPath, newPath) == 0 ? noErr : fnfErr;
}
