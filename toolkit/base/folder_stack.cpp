// Current folder queries, the save slot, the folder stack and switching by path.
#include <cstring>

#include "toolkit/base/error_message.h"
#include "toolkit/base/folders.h"
#include "toolkit/base/memory.h"
#include "toolkit/base/system_services.h"

namespace {

// Keeps track of the current folder and changes it, naming folders by directory id, with id 0
// standing for no folder. Ids come from registering the current folder, and a switch hands an id
// or a path back to the folder layer. One global slot holds a single saved folder, while a handle
// used as a byte stack holds nested ones, so saves and restores must be paired. Switching by
// relative path enters the base folder first, builds a full path from it and then confirms that
// the folder reached can be registered.
constexpr OSType kStackTag = FourCC("Kif1");

// One saved folder of the stack: directory id, then the volume number.
struct PathStackEntry {
  int32_t directoryId;
  int16_t volumeNumber;
  int16_t unused;
};
// The stack is raw handle bytes cut into entries of this size; push, pop and depth all calculate
// with it.
static_assert(sizeof(PathStackEntry) == 8);

// 0 means that the slot is empty.
int32_t gSavedFolder = 0;
Handle PathStack = nullptr;
int32_t gOpenPanelFolder = 0;
int32_t gSavePanelFolder = 0;
int16_t gTemporaryVolume = 0;
int32_t gTemporaryFolder = 0;

void ReportRegisterError(OSErr error) {
  if (error == kKivoCwdUnreadable) {
    KivoErrorMessage(
        "The program can not access the current folder: it was removed, or its permissions do not allow it. "
        "Check the folder's permissions in your file manager or your desktop's settings.");
  } else {
    KivoErrorMessage("Error# %d Can't extract the current folder path.", error);
  }
}

// The current folder's id, or 0 after reporting why it has none.
int32_t CurrentFolderId() {
  FolderRef folder{0, 0, nullptr};
  const OSErr error = KivoRegisterCurrentFolder(&folder);
  if (error != noErr) {
    ReportRegisterError(error);
    return 0;
  }
  return folder.directoryId;
}

}  // namespace

int16_t KivoGetCurrentFolder(int16_t* volumeNumber, char* name, int32_t* directoryId) {
  // The caller's buffer travels in the reference's path field, so registering fills it directly;
  // the volume and the id are written only on success.
  FolderRef folder{0, 0, name};
  const OSErr error = KivoRegisterCurrentFolder(&folder);
  if (error != noErr) {
    ReportRegisterError(error);
    return 0;
  }
  if (volumeNumber) *volumeNumber = kKivoVolumeNumber;
  if (directoryId) *directoryId = folder.directoryId;
  return 1;
}

int16_t KivoGetCurrentFolderPath(char* name) { return KivoGetCurrentFolder(nullptr, name, nullptr); }

OSErr KivoSetCurrentFolder(int16_t volumeNumber, int32_t directoryId) {
  // Id 0 counts as a successful switch to nowhere, so a caller that holds no folder stays where it
  // is.
  if (directoryId == 0) return noErr;
  const FolderRef folder{directoryId, volumeNumber, nullptr};
  return KivoResolveFolderRef(&folder);
}

OSErr KivoChangeFolder(const char* path, int32_t directoryId) {
  // A path takes precedence over the id; with neither, nothing changes and the result is noErr.
  if (path) return KivoChdir(path);
  if (directoryId) return KivoSetCurrentFolder(kKivoVolumeNumber, directoryId);
  return noErr;
}

int16_t KivoGetFolderPath(int16_t, int32_t directoryId, char* path) {
  if (directoryId == 0) return KivoGetCurrentFolder(nullptr, path, nullptr);
  return KivoGetDirPath(directoryId, path);
}

void PreservePath() {
  // A slot that is still filled means an earlier save was not restored. That folder is reported by
  // its path and then overwritten.
  if (gSavedFolder != 0) {
    char path[kKivoPathBufferSize];
    KivoGetDirPath(gSavedFolder, path);
    KivoErrorMessage("PreservePath : Error '%s' not restored", path);
  }
  gSavedFolder = CurrentFolderId();
}

int16_t RestorePath() {
  if (gSavedFolder == 0) {
    KivoErrorMessage("RestorePath : Error");
    return 0;
  }
  const int32_t id = gSavedFolder;
  // Emptied before the switch, so that a failed switch still leaves the slot free for the next
  // PreservePath.
  gSavedFolder = 0;
  return KivoSetCurrentFolder(kKivoVolumeNumber, id) == noErr ? 1 : 0;
}

void PushPath() {
  // The handle is made on the first push and kept when the stack empties again.
  if (!PathStack) PathStack = NewHandle(0, kStackTag);
  if (!PathStack) return;
  // A folder that can't be registered is pushed as id 0 so that the
  // matching pop stays paired and switches nowhere.
  const PathStackEntry entry{CurrentFolderId(), kKivoVolumeNumber, 0};
  PtrAndHand(&entry, PathStack, sizeof entry);
}

void PopPath() {
  const int32_t size = PathStack ? GetHandleSize(PathStack) : 0;
  if (size < static_cast<int32_t>(sizeof(PathStackEntry))) {
    KivoErrorMessage("PopPath : Empty stack");
    return;
  }
  PathStackEntry entry;
  // The top entry is copied out before the handle shrinks, because shrinking may move or free the
  // bytes. With 24 bytes held, bytes 16 to 23 are read and 16 bytes stay.
  std::memcpy(&entry, *PathStack + size - sizeof entry, sizeof entry);
  SetHandleSize(PathStack, size - static_cast<int32_t>(sizeof entry));
  if (entry.directoryId != 0) KivoSetCurrentFolder(entry.volumeNumber, entry.directoryId);
}

int32_t KivoPathStackDepth() {
  return PathStack ? GetHandleSize(PathStack) / static_cast<int32_t>(sizeof(PathStackEntry)) : 0;
}

OSErr FFixeChemin(int32_t directoryId, const char* path) {
  if (!path) return paramErr;
  // 778 characters and the terminator take 779 bytes, which fits the copy below.
  if (std::strlen(path) > 778) return memFullErr;
  char copy[780];
  std::strcpy(copy, path);
  const FolderRef folder{directoryId, 0, copy};
  const OSErr result = KivoResolveFolderRef(&folder);
  if (result != noErr) return result;
  // Reading the folder back after the switch confirms it is usable; one that was entered but can't
  // be registered gives kKivoRegisterFailed.
  FolderRef current{0, 0, nullptr};
  const OSErr error = KivoRegisterCurrentFolder(&current);
  if (error != noErr) {
    ReportRegisterError(error);
    return kKivoRegisterFailed;
  }
  return noErr;
}

OSErr KivoSetFolderFromPath(int16_t volumeNumber, int32_t directoryId, const char* path) {
  if (!path || !*path) return KivoSetCurrentFolder(volumeNumber, directoryId);
  // The base folder has to be current before the path is joined, since the joined path starts from
  // the current folder's path.
  if (directoryId != 0) {
    const OSErr error = KivoSetCurrentFolder(volumeNumber, directoryId);
    if (error != noErr) return error;
  }
  char joined[2 * kKivoPathBufferSize];
  if (!KivoGetCurrentFolder(nullptr, joined, nullptr)) return kKivoRegisterFailed;
  const size_t base = std::strlen(joined);
  // Equality is refused too, because the terminator needs the last byte.
  if (base + std::strlen(path) >= sizeof joined) return memFullErr;
  std::strcpy(joined + base, path);
  // Only the appended part is converted, so a ':' inside the base folder's own name survives:
  // "/home/a:b/" with "sub:doc" gives "/home/a:b/sub/doc".
  for (char* c = joined + base; *c; ++c) {
    if (*c == ':') *c = '/';
  }
  return FFixeChemin(0, joined);
}

void KivoSetOpenPanelFolder(int32_t directoryId) { gOpenPanelFolder = directoryId; }
void KivoSetSavePanelFolder(int32_t directoryId) { gSavePanelFolder = directoryId; }
int32_t KivoGetOpenPanelFolder() { return gOpenPanelFolder; }
int32_t KivoGetSavePanelFolder() { return gSavePanelFolder; }

OSErr KivoUseTemporaryFolder() {
  // The folder is looked up until a search yields an id; after that the stored volume and id are
  // reused.
  if (gTemporaryFolder == 0) {
    const OSErr error = FindFolder(kOnSystemDisk, FourCC("temp"), 1, &gTemporaryVolume, &gTemporaryFolder);
    if (error != noErr) return error;
  }
  return KivoSetCurrentFolder(gTemporaryVolume, gTemporaryFolder);
}
