// Recursive folder copy and the depth-first search of a file in a folder tree.
#include <sys/stat.h>

#include <cstdio>
#include <cstring>

#include "toolkit/base/error_message.h"
#include "toolkit/base/file_writes.h"
#include "toolkit/base/folders.h"

namespace {

void NoHelpPageFix(const char*) {}
// Never null: KivoSetHelpPageFixProc puts NoHelpPageFix back when given null, so CopyOneFile calls
// it without a check.
KivoHelpPageFixProc gHelpPageFix = NoHelpPageFix;

bool IsFolderPath(const char* path) {
  struct stat info;
  return stat(path, &info) == 0 && S_ISDIR(info.st_mode);
}

}  // namespace

// The bytes go through a KivoFileWrite, so the target keeps its old contents until
// KivoEndFileWrite renames the new file over it, and a failed copy leaves it as it stood. The
// source is opened first: one that can't be opened makes nothing beside the target.
bool KivoCopyFileReplacing(const char* source, const char* target) {
  FILE* in = KivoFOpenResFork(source, "rb");
  if (!in) return false;
  KivoFileWrite write;
  FILE* out = KivoBeginFileWrite(target, &write, nullptr);
  if (!out) {
    std::fclose(in);
    return false;
  }
  char buffer[65536];
  bool ok = true;
  for (;;) {
    const size_t got = std::fread(buffer, 1, sizeof buffer, in);
    if (got > 0 && std::fwrite(buffer, 1, got, out) != got) ok = false;
    // A short read is the end or an error, which ferror tells apart after the loop. A source of
    // exactly 65536 bytes fills the buffer once and ends on a second read of 0.
    if (got < sizeof buffer || !ok) break;
  }
  if (std::ferror(in)) ok = false;
  std::fclose(in);
  if (ok) {
    ok = KivoEndFileWrite(&write) == noErr;
  } else {
    KivoAbandonFileWrite(&write);
  }
  if (!ok) SystemDependantLog("KivoCopyFolder : can't copy '%s' to '%s'", source, target);
  return ok;
}

namespace {

// The name is relative to the source folder, which CopyTree has made current; the target folder is
// absolute, so that move doesn't affect it.
void CopyOneFile(const char* targetFolder, const char* name, int16_t flag) {
  char target[4096];
  const int n = std::snprintf(target, sizeof target, "%s%c%s", targetFolder, '/', name);
  if (n < 0 || static_cast<size_t>(n) >= sizeof target) return;
  // Made only once a file is to go into it: a source folder without listed files gets no
  // counterpart unless a folder below it needs one.
  if (!IsFolderPath(targetFolder) && SystemDependantMakeDir(targetFolder) != 0) return;
  struct stat sourceInfo, targetInfo;
  if (stat(name, &sourceInfo) != 0) return;  // the source folder is current
  // Only a regular file at the target's very name counts as a copy made: a
  // link, a pipe or a folder there is tried, and the copy says why it is
  // left as it stands.
  if (lstat(target, &targetInfo) == 0 && S_ISREG(targetInfo.st_mode) && sourceInfo.st_mtime <= targetInfo.st_mtime)
    return;
  if (KivoCopyFileReplacing(name, target) && flag && std::strcmp(name, "printable.htm") == 0) gHelpPageFix(target);
}

// Relative paths are taken from the current folder before the copy moves.
bool MakeAbsolute(const char* path, char* absolute, size_t size) {
  if (path[0] == '/') return std::snprintf(absolute, size, "%s", path) < static_cast<int>(size);
  char cwd[4096];
  if (!KivoGetCwd(cwd, sizeof cwd)) return false;
  const int n = std::snprintf(absolute, size, "%s/%s", cwd, path);
  return n > 0 && static_cast<size_t>(n) < size;
}

int16_t CopyTree(const char* source, const char* target, int16_t flag);

}  // namespace

void KivoSetHelpPageFixProc(KivoHelpPageFixProc proc) { gHelpPageFix = proc ? proc : NoHelpPageFix; }

// 1 means that the source folder could be entered, not that each file was copied: a copy that
// fails is logged and the listing goes on.
int16_t KivoCopyFolder(const char* source, const char* target, int16_t flag) {
  if (!source || !target) return 0;
  char absoluteSource[4096], absoluteTarget[4096];
  if (!MakeAbsolute(source, absoluteSource, sizeof absoluteSource) ||
      !MakeAbsolute(target, absoluteTarget, sizeof absoluteTarget))
    return 0;
  return CopyTree(absoluteSource, absoluteTarget, flag);
}

namespace {

// PushPath and PopPath bracket the change of folder, so that after a subfolder this level's folder
// is current again, which the bare names given to CopyOneFile rely on.
int16_t CopyTree(const char* source, const char* target, int16_t flag) {
  PushPath();
  if (KivoChdir(source) != 0) {
    PopPath();
    return 0;
  }
  DirectoryListing listing;
  bool more = KivoOpenDirectory("*.*", 15, &listing) != 0;
  while (more) {
    if (listing.kind == kKivoEntryFolder) {
      char subSource[4096], subTarget[4096];
      const int a = std::snprintf(subSource, sizeof subSource, "%s%c%s", source, '/', listing.name);
      const int b = std::snprintf(subTarget, sizeof subTarget, "%s%c%s", target, '/', listing.name);
      if (a < 0 || b < 0 || static_cast<size_t>(a) >= sizeof subSource || static_cast<size_t>(b) >= sizeof subTarget)
        break;
      if (!CopyTree(subSource, subTarget, flag)) break;
    } else {
      CopyOneFile(target, listing.name, flag);
    }
    more = KivoReadDirectory(&listing) != 0;
  }
  KivoCloseDirectory(&listing);
  PopPath();
  return 1;
}

}  // namespace

// Looks in the folder itself, then depth-first in its subfolders. The current folder moves only on
// a hit, so a relative folder stays valid during the search; after 1, the folder that holds the
// file is current.
int16_t KivoFindFileInTree(const char* folder, const char* name) {
  if (!folder || !name) return 0;
  char path[1024];
  int n = std::snprintf(path, sizeof path, "%s/%s", folder, name);
  if (n < 0 || n > 1022) return 0;
  if (FILE* file = KivoFOpen(path, "rb")) {
    std::fclose(file);
    return KivoChdir(folder) == 0 ? 1 : 0;
  }
  char pattern[1024];
  n = std::snprintf(pattern, sizeof pattern, "%s/*.*", folder);
  if (n < 0 || static_cast<size_t>(n) >= sizeof pattern) return 0;
  DirectoryListing listing;
  bool more = KivoOpenDirectory(pattern, 15, &listing) != 0;
  int16_t found = 0;
  while (more && !found) {
    if (listing.kind == kKivoEntryFolder) {
      char sub[1024];
      n = std::snprintf(sub, sizeof sub, "%s/%s", folder, listing.name);
      if (n < 0 || n > 510) break;  // deeper than any folder worth searching (and any link loop)
      found = KivoFindFileInTree(sub, name);
    }
    if (!found) more = KivoReadDirectory(&listing) != 0;
  }
  KivoCloseDirectory(&listing);
  return found;
}
