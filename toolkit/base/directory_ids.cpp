// The directory-id table: every folder the program stands in gets a small id.
#include <sys/stat.h>

#include <cctype>
#include <cstring>

#include "toolkit/base/files.h"
#include "toolkit/base/memory.h"
#include "toolkit/base/string_utils.h"

// The table keeps every registered path back to back in one pool, an offset
// per id, and 256 buckets of zero-based ids keyed by a case-blind hash of the
// path. Ids run from 1 to count and are never removed or reused.
namespace {

constexpr OSType kPoolTag = FourCC("Adk1");
constexpr OSType kOffsetTag = FourCC("Adk3");
constexpr OSType kBucketTag = FourCC("Adk1");

struct DirectoryIdTable {
  int32_t count = 0;
  Handle pool = nullptr;
  Handle offsets = nullptr;
  Handle buckets[256] = {};
};

// Read and changed only while a FolderTableLock is held. The helpers below do not take the lock
// themselves but rely on their caller for it.
DirectoryIdTable gTable;

class FolderTableLock {
 public:
  FolderTableLock() { KivoLockFolderTable(); }
  ~FolderTableLock() { KivoUnlockFolderTable(); }
  FolderTableLock(const FolderTableLock&) = delete;
  FolderTableLock& operator=(const FolderTableLock&) = delete;
};

// Rotates the hash left by one bit and mixes in each byte with bit 0x20 cleared, so 'a' and 'A'
// count the same: "/a" and "/A" both give 0x5F. FindIndex needs this, since it looks for
// case-blind matches in one bucket only. Unrelated paths may share a bucket too, as the paths
// themselves are compared there.
uint8_t PathHash(const char* path) {
  uint8_t h = 0;
  for (const char* c = path; *c; ++c) {
    h = static_cast<uint8_t>(((h << 1) | (h >> 7)) ^ (static_cast<uint8_t>(*c) & 0xDF));
  }
  return h;
}

// The registered path of a zero-based id; the table lock is held.
const char* PathOfIndex(int32_t index) {
  if (index < 0 || index >= gTable.count || !gTable.offsets || !gTable.pool) return nullptr;
  int32_t offset;
  std::memcpy(&offset, *gTable.offsets + index * 4, 4);
  // Points into the pool, which may move when it grows, so callers copy the path before they
  // release the lock.
  return *gTable.pool + offset;
}

bool SameFolderOnDisk(const char* a, const char* b) {
  struct stat first, second;
  // A folder that is gone from the disk matches nothing here, so its stored path can then be found
  // only by its exact spelling.
  if (stat(a, &first) != 0 || stat(b, &second) != 0) return false;
  return first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

// Finds the path's zero-based id, or -1. The exact path wins; a case- and
// accent-blind match is taken only when it is the same folder on disk (a
// case-blind file system), so "Docs" and "docs" side by side keep two ids.
int32_t FindIndex(const char* path, uint8_t hash) {
  Handle bucket = gTable.buckets[hash];
  if (!bucket) return -1;
  const int32_t n = GetHandleSize(bucket) / 4;
  for (int32_t i = 0; i < n; ++i) {
    int32_t index;
    std::memcpy(&index, *bucket + i * 4, 4);
    const char* stored = PathOfIndex(index);
    if (stored && std::strcmp(stored, path) == 0) return index;
  }
  // A second pass, because an exact match later in the bucket must win over a looser one before
  // it.
  for (int32_t i = 0; i < n; ++i) {
    int32_t index;
    std::memcpy(&index, *bucket + i * 4, 4);
    const char* stored = PathOfIndex(index);
    if (stored && KivoCompareNoCase(stored, path) == 0 && SameFolderOnDisk(stored, path)) return index;
  }
  return -1;
}

// Registers the path (absolute, ending with '/'); the zero-based id or -1
// when the table cannot grow.
int32_t InternPath(const char* path) {
  const uint8_t hash = PathHash(path);
  // Held from the search to the last append, so two threads cannot register the same path twice.
  FolderTableLock lock;
  const int32_t found = FindIndex(path, hash);
  if (found >= 0) return found;
  if (!gTable.pool) gTable.pool = NewHandle(0, kPoolTag);
  if (!gTable.offsets) gTable.offsets = NewHandle(0, kOffsetTag);
  if (!gTable.buckets[hash]) gTable.buckets[hash] = NewHandle(0, kBucketTag);
  if (!gTable.pool || !gTable.offsets || !gTable.buckets[hash]) return -1;
  const int32_t index = gTable.count;
  const int32_t offset = GetHandleSize(gTable.pool);
  const int32_t length = static_cast<int32_t>(std::strlen(path)) + 1;
  // The three appends are undone in turn if a later one fails, which keeps the offsets, the pool
  // and the buckets in step. With index 2, the offsets shrink back to 8 bytes and the next path
  // can take id 3 as if nothing had happened.
  if (PtrAndHand(&offset, gTable.offsets, 4) != noErr) return -1;
  if (PtrAndHand(path, gTable.pool, length) != noErr) {
    SetHandleSize(gTable.offsets, index * 4);
    return -1;
  }
  if (PtrAndHand(&index, gTable.buckets[hash], 4) != noErr) {
    SetHandleSize(gTable.offsets, index * 4);
    SetHandleSize(gTable.pool, offset);
    return -1;
  }
  // Raised last: PathOfIndex refuses an index at or beyond the count, so an entry becomes visible
  // only when complete.
  gTable.count = index + 1;
  return index;
}

bool IsDriveLetterPath(const char* path) {
  return std::isalpha(static_cast<unsigned char>(path[0])) && path[1] == ':';
}

}  // namespace

OSErr KivoRegisterCurrentFolder(FolderRef* folder) {
  char cwd[kKivoPathBufferSize];
  if (!KivoGetCwd(cwd, sizeof cwd)) return kKivoCwdUnreadable;
  char path[kKivoPathBufferSize + 4];
  if (IsDriveLetterPath(cwd)) {
    // Skips the letter, the colon and the separator, then puts in a forward slash and an
    // upper-case letter: "c:\docs" becomes "C:/docs". A bare "c:" has no third character to skip,
    // so the rest is empty.
    const char* rest = cwd + 3 <= cwd + std::strlen(cwd) ? cwd + 3 : "";
    const bool slash = *rest && *rest != '/';
    std::snprintf(path, sizeof path, "%c:%s%s", std::toupper(static_cast<unsigned char>(cwd[0])), slash ? "/" : "",
                  rest);
  } else {
    std::strcpy(path, cwd);
  }
  const size_t length = std::strlen(path);
  // The closing slash gives a folder one spelling in the table and lets names be appended
  // directly. The root "/" already has it.
  if (length == 0 || path[length - 1] != '/') std::strcat(path, "/");
  if (std::strlen(path) > static_cast<size_t>(kKivoMaxPath)) return kKivoCwdUnreadable;
  const int32_t index = InternPath(path);
  if (index < 0) return MemError() ? MemError() : memFullErr;
  if (folder) {
    // Ids start at 1, so 0 can stand for no folder. The volume number is the same id cut to 16
    // bits.
    folder->directoryId = index + 1;
    folder->volumeNumber = static_cast<int16_t>(index + 1);
    if (folder->name) std::strcpy(folder->name, path);
  }
  return noErr;
}

OSErr KivoGetVolAndDir(int16_t* volumeNumber, int32_t* directoryId) {
  // Starts from zeros, so both results are 0 when the folder cannot be registered.
  FolderRef folder{0, 0, nullptr};
  const OSErr result = KivoRegisterCurrentFolder(&folder);
  if (volumeNumber) *volumeNumber = folder.volumeNumber;
  if (directoryId) *directoryId = folder.directoryId;
  return result;
}

OSErr GetVol(char* name, int16_t* volumeNumber) {
  FolderRef folder{0, 0, name};
  KivoRegisterCurrentFolder(&folder);
  if (volumeNumber) *volumeNumber = folder.volumeNumber;
  return noErr;
}

OSErr SetVol(const char* name, int16_t volumeNumber) {
  // The cast is harmless because KivoResolveFolderRef only reads the name. With directory id 0 a
  // non-empty name is used as it stands, and the volume number counts only without one.
  FolderRef folder{0, volumeNumber, const_cast<char*>(name)};
  return KivoResolveFolderRef(&folder);
}

// Makes the folder current. A name with a directory id is joined to that folder's path, a name
// alone is used as given, and without a name the id's own path is taken. Returns 1 for a path that
// is too long and nsvErr for an unknown id.
OSErr KivoResolveFolderRef(const FolderRef* folder) {
  if (!folder) return nsvErr;
  char path[kKivoPathBufferSize + 1];
  const char* name = folder->name;
  // A name with a drive letter or a leading double backslash is already complete, so it is not
  // joined to the folder even when an id is given.
  if (name && *name && folder->directoryId >= 1 && name[1] != ':' && !(name[0] == '\\' && name[1] == '\\')) {
    FolderTableLock lock;
    const char* base = PathOfIndex(folder->directoryId - 1);
    if (!base) return nsvErr;
    const size_t baseLength = std::strlen(base);
    const bool slash = baseLength > 0 && base[baseLength - 1] == '/';
    if (baseLength + (slash ? 0 : 1) + std::strlen(name) >= static_cast<size_t>(kKivoPathBufferSize)) return 1;
    std::snprintf(path, sizeof path, "%s%s%s", base, slash ? "" : "/", name);
  } else if (name && *name) {
    if (std::strlen(name) >= static_cast<size_t>(kKivoPathBufferSize)) return 1;
    std::strcpy(path, name);
  } else {
    // The directory id goes first; the volume number serves only when that is 0.
    const int32_t id = folder->directoryId != 0 ? folder->directoryId : folder->volumeNumber;
    FolderTableLock lock;
    const char* base = id >= 1 ? PathOfIndex(id - 1) : nullptr;
    if (!base) return nsvErr;
    std::strcpy(path, base);
  }
  size_t length = std::strlen(path);
  if (IsDriveLetterPath(path)) {
    KivoSetDrive(static_cast<int16_t>(std::toupper(static_cast<unsigned char>(path[0])) - 'A' + 1));
    // The length test keeps the slash of "C:/", which would otherwise no longer mean the drive's
    // root.
    if (length >= 4 && path[length - 1] == '/') path[--length] = 0;
    // "C:" alone only selects the drive and leaves the folder as it is.
    if (length < 3) return noErr;
    return KivoChdir(path + 2);
  }
  // Leaves the root "/" whole, since cutting its slash would give an empty path.
  if (length >= 2 && path[length - 1] == '/') path[--length] = 0;
  return KivoChdir(path);
}

// The path may be null when only the id's existence matters. Id 0 becomes index -1 and is refused
// like any unknown id.
int16_t KivoGetDirPath(int32_t directoryId, char* path) {
  FolderTableLock lock;
  const char* stored = PathOfIndex(directoryId - 1);
  if (!stored) {
    if (path) path[0] = 0;
    return 0;
  }
  if (path) std::strcpy(path, stored);
  return 1;
}

int32_t KivoDirectoryCount() {
  FolderTableLock lock;
  return gTable.count;
}

// Walks down from the directory by making each component the current folder, creating those that
// are missing: "a/b" leaves both "a" and "a/b" on disk. The last component is treated as a folder
// too. The current folder belongs to the whole process, so other threads' relative paths are
// affected during the walk.
OSErr KivoGetFullPath(int16_t, int32_t directoryId, const char* relativePath) {
  char base[kKivoPathBufferSize];
  if (!KivoGetDirPath(directoryId, base)) return nsvErr;
  char previous[4096];
  const bool havePrevious = KivoGetCwd(previous, sizeof previous) != nullptr;
  OSErr result = KivoChdir(base) == 0 ? noErr : nsvErr;
  const char* c = relativePath ? relativePath : "";
  char component[256];
  while (result == noErr && *c) {
    size_t n = 0;
    while (*c && *c != '/') {
      // Keeps one byte for the terminator, so a component of 256 characters or more ends the walk
      // with nsvErr.
      if (n + 1 >= sizeof component) {
        result = nsvErr;
        break;
      }
      component[n++] = *c++;
    }
    component[n] = 0;
    if (*c == '/') ++c;
    // An empty component, from a leading or doubled slash, is skipped, so "a//b" works like "a/b".
    if (result != noErr || n == 0) continue;
    // Entering is tried first, so a folder is made only when that fails, and then has to be
    // entered in turn.
    if (KivoChdir(component) != 0 && (SystemDependantMakeDir(component) != 0 || KivoChdir(component) != 0)) {
      result = nsvErr;
    }
  }
  // Runs after a failure as well, so the caller's folder comes back; folders already made stay.
  if (havePrevious) KivoChdir(previous);
  return result;
}
