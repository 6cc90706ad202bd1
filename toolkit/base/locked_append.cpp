// The writer's locked append to a request file (see locked_append.h).
#include "toolkit/base/locked_append.h"

#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "toolkit/base/file_writes.h"

bool KivoAppendLocked(const char* path, const char* bytes, size_t length, OSErr* error) {
  OSErr reason = noErr;
  for (int attempt = 0; attempt < 16; ++attempt) {
    const int fd = KivoOpenFileToWrite(path, kKivoWriteAppend, 0600, &reason);
    if (fd < 0) break;
    while (flock(fd, LOCK_EX) != 0) {
      if (errno != EINTR) {
        reason = kKivoFileUnwritableErr;
        close(fd);
        if (error) *error = reason;
        return false;
      }
    }
    // The name itself, not what a link put there meanwhile would lead to.
    struct stat opened {}, named {};
    const bool current = fstat(fd, &opened) == 0 && lstat(path, &named) == 0 && opened.st_dev == named.st_dev &&
                         opened.st_ino == named.st_ino;
    if (!current) {  // taken by the reader meanwhile: append to a fresh file
      close(fd);
      continue;
    }
    size_t done = 0;
    while (done < length) {
      const ssize_t n = write(fd, bytes + done, length - done);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      done += static_cast<size_t>(n);
    }
    const int why = done == length ? 0 : errno ? errno : EIO;
    const bool closed = close(fd) == 0;
    const bool appended = done == length && closed;
    if (!appended) errno = why ? why : errno;
    if (error) *error = appended ? noErr : kKivoFileUnwritableErr;
    return appended;
  }
  if (error) *error = reason == noErr ? kKivoFileUnwritableErr : reason;
  return false;
}
