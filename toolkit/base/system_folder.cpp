// The search for the toolkit's system-files folder and the toolkit folder table.
#include <cstdlib>
#include <cstring>
#include <string>

#include "toolkit/base/error_message.h"
#include "toolkit/base/folders.h"
#include "toolkit/base/folders_testing.h"
#include "toolkit/base/no_ui_mode.h"
#include "toolkit/base/string_utils.h"
#include "toolkit/base/system_language.h"
#include "toolkit/base/system_services.h"

namespace {

constexpr const char* kSystemFile = "DAriz.rsr";

int32_t gToolkitFolders[3] = {-1, -1, -1};

int32_t CurrentId() {
  FolderRef folder{0, 0, nullptr};
  return KivoRegisterCurrentFolder(&folder) == noErr ? folder.directoryId : 0;
}

// The system file opens in the current folder.
bool SystemFileHere() {
  FILE* file = KivoFOpenResFork(kSystemFile, "rb");
  if (!file) return false;
  std::fclose(file);
  return true;
}

// Enters the folder and looks for the system file there; a folder that can't
// be entered is not searched (the file might otherwise be found wherever the
// program happens to stand).
bool TryFolder(const char* path) { return KivoChdir(path) == 0 && SystemFileHere(); }

// The folders looked in, one a line, for the message of a failed search.
void Tried(std::string* tried, const char* folder) {
  if (folder && *folder) *tried += std::string(folder) + "\n";
}

bool Search(const char* parent, std::string* tried) {
  char candidate[4096];
  const size_t parentLength = std::strlen(parent);
  std::snprintf(candidate, sizeof candidate, "%s%sWkivo/", parent,
                parentLength && parent[parentLength - 1] == '/' ? "" : "/");
  const bool entered = KivoChdir(candidate) == 0;
  if (KivoIsNoUI()) return true;
  if (entered && SystemFileHere()) return true;
  Tried(tried, candidate);

  const char* named = std::getenv("WKIVO");
  if (named && *named && KivoChdir(named) == 0) return true;
  if (named) Tried(tried, named);

  if (TryFolder(parent)) return true;
  Tried(tried, parent);

  // A folder named by the profile; this platform's profile names none, and
  // there is no drive "c:" to fall back on.
  char folder[1024];
  if (!KivoGetSystemFilesFolder(folder)) return false;
  size_t length = std::strlen(folder);
  if (length && folder[length - 1] == '$') {
    folder[length - 1] = 0;
    std::strncat(folder, KivoGetAppBundleName(), sizeof folder - length - 1);
    length = std::strlen(folder);
  }
  if (!length) return false;
  if (TryFolder(folder)) return true;
  std::snprintf(candidate, sizeof candidate, "%s%sWkivo/", folder, folder[length - 1] == '/' ? "" : "/");
  if (TryFolder(candidate)) return true;
  Tried(tried, folder);
  Tried(tried, candidate);
  return false;
}

}  // namespace

void KivoFindSystemFolder() {
  if (gToolkitFolders[0] >= 0) return;
  gToolkitFolders[0] = CurrentId();
  char parent[kKivoPathBufferSize];
  if (!KivoGetAppParentPath(parent) || KivoChdir(parent) != 0) {
    // No application path yet: the folder the program stands in stands for it.
    KivoGetCurrentFolderPath(parent);
  }
  gToolkitFolders[1] = CurrentId();

  int16_t volume = 0;
  int32_t documents = 0;
  if (FindFolder(kUserDomain, FourCC("docs"), 0, &volume, &documents) != noErr) documents = gToolkitFolders[1];
  KivoSetOpenPanelFolder(documents);
  KivoSetSavePanelFolder(documents);

  std::string tried;
  if (!Search(parent, &tried)) {
    // Said once, in the user's language, with the folders looked in.
    if (KivoGetSystemLanguage() == 0) {
      KivoErrorMessage(
          "Impossible de trouver le repertoire contenant les fichiers du systeme W-KIVO sur :\n%s"
          "Verifiez la presence d'un repertoire contenant les fichiers W-KIVO\n"
          "A defaut, reinstallez le logiciel",
          tried.c_str());
    } else {
      KivoErrorMessage(
          "Impossible to find the path containing the W-KIVO system files on:\n%s"
          "Ensure a subdirectory containing the W-KIVO system files exists\n"
          "If all seems correct, reinstall the software",
          tried.c_str());
    }
    std::exit(1);
  }
  gToolkitFolders[2] = CurrentId();
  KivoSetCurrentFolder(kKivoVolumeNumber, gToolkitFolders[1]);
}

OSErr KivoUseToolkitFolder(int16_t index) {
  if (index < 0 || index > 2) return paramErr;
  if (gToolkitFolders[0] < 0) KivoFindSystemFolder();
  return SetVol(nullptr, static_cast<int16_t>(gToolkitFolders[index]));
}

int32_t KivoGetToolkitFolder(int16_t index) { return index >= 0 && index <= 2 ? gToolkitFolders[index] : -1; }

void KivoResetToolkitFoldersForTesting() {
  gToolkitFolders[0] = gToolkitFolders[1] = gToolkitFolders[2] = -1;
}

// The profile reader of this platform has no "WKIVO" section.
bool KivoGetSystemFilesFolder(char* path) {
  if (path) path[0] = 0;
  return false;
}

// On this platform the application folder stands for the bundle.
const char* KivoGetAppBundleName() {
  static char name[256];
  char path[kKivoPathBufferSize];
  KivoGetAppBundlePath(path);
  const char* slash = std::strrchr(path, '/');
  KivoCopyStringMax(name, slash ? slash + 1 : path, sizeof name);
  return name;
}

void KivoGetAppBundleRoot(char* path) {
  if (!path) return;
  KivoGetAppParentPath(path);
}
