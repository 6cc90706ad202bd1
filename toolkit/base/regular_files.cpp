// The one way a file is opened to be read for its contents: a regular file only, judged by its name before any open and by the descriptor opened, with its size.
#include "toolkit/base/regular_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace {

OSErr KindOf(mode_t mode) {
  if (S_ISREG(mode)) return noErr;
  if (S_ISDIR(mode)) return kKivoFolderNotFileErr;
  if (S_ISCHR(mode) || S_ISBLK(mode)) return kKivoDeviceNotFileErr;
  return kKivoPipeNotFileErr;  // a FIFO or a socket (a link is followed)
}

// Why a look at the name or its open failed.
OSErr Missing(int error) {
  if (error == ENAMETOOLONG) return kKivoNameTooLongErr;
  if (error == ENOENT || error == ENOTDIR || error == ELOOP) return fnfErr;
  return kKivoFileUnreadableErr;
}

}  // namespace

OSErr KivoOpenRegularFile(const char* path, int* descriptor, int64_t* size) {
  *descriptor = -1;
  if (size) *size = 0;
  if (!path || !*path) return fnfErr;
  // A name that is no regular file is refused from what it stands for,
  // unopened: opening a device can act on it (a tape rewinds when closed, a
  // serial line's control lines change).
  struct stat named;
  if (stat(path, &named) != 0) return Missing(errno);
  if (const OSErr kind = KindOf(named.st_mode); kind != noErr) return kind;
  // The file read is judged again by its descriptor, in case the name was
  // given another file meanwhile; O_NONBLOCK: a FIFO put there opens at
  // once, without a writer.
  const int fd = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return Missing(errno);
  struct stat status;
  OSErr kind = fstat(fd, &status) == 0 ? KindOf(status.st_mode) : kKivoFileUnreadableErr;
  // Reads wait for their bytes again, as on any file.
  if (kind == noErr) {
    const int flags = fcntl(fd, F_GETFL);
    if (flags < 0 || fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) kind = kKivoFileUnreadableErr;
  }
  if (kind != noErr) {
    close(fd);
    return kind;
  }
  *descriptor = fd;
  if (size) *size = static_cast<int64_t>(status.st_size);
  return noErr;
}

FILE* KivoFOpenRegularFile(const char* path, int64_t* size, OSErr* error) {
  int fd = -1;
  OSErr result = KivoOpenRegularFile(path, &fd, size);
  FILE* file = nullptr;
  if (result == noErr) {
    file = fdopen(fd, "rb");
    if (!file) {
      close(fd);
      if (size) *size = 0;
      result = kKivoFileUnreadableErr;
    }
  }
  if (error) *error = result;
  return file;
}

const char* KivoRegularFileReason(OSErr error) {
  switch (error) {
    case noErr: return "is a file";
    case fnfErr: return "is not found";
    case kKivoFolderNotFileErr: return "is a folder, not a file";
    case kKivoDeviceNotFileErr: return "is a device, not a file";
    case kKivoPipeNotFileErr: return "is a pipe or a socket, not a file";
    case kKivoNameTooLongErr: return "has a path too long to keep";
    default: return "can't be opened for reading";
  }
}
