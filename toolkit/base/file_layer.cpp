// The toolkit's fopen variants, chdir and getcwd, path splitting and folder creation.
#include "toolkit/base/files.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "toolkit/base/error_message.h"
#include "toolkit/base/file_writes.h"
#include "toolkit/base/regular_files.h"
#include "toolkit/base/text_encodings.h"
#include "toolkit/base/text_mode.h"

namespace {

int16_t gUseResourceFork = 0;
char gPathSeparator = 0;

// A stdio mode that only reads ("r", "rb", "rt"): the file is opened for its
// contents, through the one open of a regular file.
bool ReadOnlyMode(const char* mode) { return mode[0] == 'r' && !std::strchr(mode, '+'); }

// Opens `name` with the mode: a read through KivoFOpenToRead, anything
// else through KivoFOpenToWrite. *refused gets the reason of an open
// refused (noErr else).
FILE* OpenName(const char* name, const char* mode, OSErr* refused) {
  *refused = noErr;
  if (!ReadOnlyMode(mode)) return KivoFOpenToWrite(name, mode, refused);
  return KivoFOpenToRead(name, nullptr, refused);
}

// The open flags of a stdio mode that writes ("w", "ab", "r+b", "a+").
uint16_t WriteFlags(const char* mode) {
  uint16_t flags = std::strchr(mode, '+') ? kKivoWriteRead : 0;
  if (mode[0] == 'w') flags |= kKivoWriteTruncate;
  if (mode[0] == 'a') flags |= kKivoWriteAppend;
  if (mode[0] == 'r') flags |= kKivoWriteNoCreate;
  return flags;
}

// Opens the path as the toolkit's strings have it: when they are not UTF-8
// the file system's UTF-8 name is written in Mac Roman there.
FILE* OpenInToolkitEncoding(const char* path, const char* mode, OSErr* refused) {
  *refused = noErr;
  if (KivoTextIsUTF8()) return OpenName(path, mode, refused);
  const int32_t length = static_cast<int32_t>(std::strlen(path));
  if (length == 0) return nullptr;
  int32_t converted = 0;
  Ptr text = KivoUTF8ToMacRoman(path, 0, length, &converted);
  if (!text) return nullptr;
  char name[4096];
  FILE* file = nullptr;
  if (converted < static_cast<int32_t>(sizeof name)) {
    std::memcpy(name, text, static_cast<size_t>(converted));
    name[converted] = 0;
    file = OpenName(name, mode, refused);
  }
  KivoReleaseTextBuffer(text);
  return file;
}

}  // namespace

FILE* KivoFOpenToRead(const char* path, int64_t* size, OSErr* error) {
  OSErr refused = fnfErr;
  FILE* file = KivoFOpenRegularFile(path, size, &refused);
  // A missing file is the usual absence; anything else at the name is told,
  // named from the root.
  if (!file && refused != fnfErr) {
    char here[kKivoPathBufferSize] = "";
    const bool relative = path && path[0] != '/' && getcwd(here, sizeof here);
    SystemDependantLog("'%s%s%s' %s: it is read as no file", relative ? here : "", relative ? "/" : "",
                       path ? path : "", KivoRegularFileReason(refused));
  }
  if (error) *error = refused;
  return file;
}

FILE* KivoFOpenToWrite(const char* path, const char* mode, OSErr* error) {
  OSErr refused = paramErr;
  FILE* file = nullptr;
  if (path && mode && (mode[0] == 'w' || mode[0] == 'a' || mode[0] == 'r')) {
    const int fd = KivoOpenFileToWrite(path, WriteFlags(mode), 0666, &refused);
    if (fd >= 0 && !(file = fdopen(fd, mode))) {
      refused = kKivoFileUnwritableErr;
      close(fd);
    }
    // Nothing at the name of a file opened "r+" is the usual absence.
    if (!file && refused != fnfErr) KivoLogFileNotWritten(path, refused);
  }
  if (error) *error = file ? noErr : refused;
  return file;
}

FILE* KivoFOpen(const char* path, const char* mode) {
  if (!path || !mode) return nullptr;
  OSErr refused = noErr;
  FILE* file = OpenInToolkitEncoding(path, mode, &refused);
  if (file) return file;
  // Old folder-qualified names used ':' between components. Only a read is
  // retried that way (a write would create a stray file named "a:b"), and
  // only when nothing stood at the name.
  if (mode[0] != 'r' || !std::strchr(path, '/') || (refused != noErr && refused != fnfErr)) return nullptr;
  char colons[512];
  if (std::strlen(path) >= sizeof colons) return nullptr;
  std::strcpy(colons, path);
  for (char* c = colons; *c; ++c) {
    if (*c == '/') *c = ':';
  }
  return OpenInToolkitEncoding(colons, mode, &refused);
}

int16_t KivoFileExists(const char* path) {
  FILE* file = KivoFOpen(path, "r");
  if (!file) return 0;
  std::fclose(file);
  return 1;
}

FILE* KivoFOpenResFork(const char* path, const char* mode) {
  if (!path || !mode) return nullptr;
  OSErr refused = noErr;
  return OpenName(path, mode, &refused);
}

void KivoSetUseResourceFork(int16_t flag) { gUseResourceFork = flag; }
int16_t KivoGetUseResourceFork() { return gUseResourceFork; }

int16_t KivoChdir(const char* path) { return static_cast<int16_t>(path ? chdir(path) : -1); }

char* KivoGetCwd(char* buffer, size_t size) { return getcwd(buffer, size); }

void KivoSplitPath(const char* path, char* folder, char* name) {
  if (folder) folder[0] = 0;
  if (name) name[0] = 0;
  if (!path) return;
  const size_t length = std::strlen(path);
  if (length < 2) return;
  const char* slash = std::strrchr(path, '/');
  if (!slash) {
    if (name) std::memcpy(name, path, length + 1);
    return;
  }
  if (name) std::strcpy(name, slash + 1);
  if (folder && slash != path) {
    const size_t n = static_cast<size_t>(slash - path);
    std::memcpy(folder, path, n);
    folder[n] = 0;
  }
}

const char* KivoGetRootPath() {
  gPathSeparator = '/';
  return "/";
}

const char* KivoSetPosixRoot() { return KivoGetRootPath(); }

char KivoGetPathSeparator() { return gPathSeparator; }

int32_t SystemDependantMakeDir(const char* path) {
  if (!path || !*path) return -1;
  char partial[4096];
  const size_t length = std::strlen(path);
  if (length >= sizeof partial) return -1;
  std::memcpy(partial, path, length + 1);
  // Each component in turn, as "mkdir -p" does; existing folders are fine.
  for (size_t i = 1; i <= length; ++i) {
    if (partial[i] != '/' && partial[i] != 0) continue;
    const char saved = partial[i];
    partial[i] = 0;
    if (mkdir(partial, 0775) == 0) {
      chmod(partial, 0775);  // the mode as asked, whatever the umask
    } else {
      struct stat info;
      if (errno != EEXIST || stat(partial, &info) != 0 || !S_ISDIR(info.st_mode)) return -1;
    }
    partial[i] = saved;
    while (i + 1 <= length && partial[i + 1] == '/') ++i;
  }
  return 0;
}

int16_t KivoSetDrive(int16_t) { return -1; }
