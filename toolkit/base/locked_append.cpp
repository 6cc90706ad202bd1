// The writer's locked append to a request file (see locked_append.h).
#include "toolkit/base/locked_append.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

bool KivoAppendLocked(const char* path, const char* bytes, size_t length) {
  for (int attempt = 0; attempt < 16; ++attempt) {
    const int fd = open(path, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    while (flock(fd, LOCK_EX) != 0) {
      if (errno != EINTR) {
        close(fd);
        return false;
      }
    }
    struct stat opened {}, named {};
    const bool current = fstat(fd, &opened) == 0 && stat(path, &named) == 0 && opened.st_dev == named.st_dev &&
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
    const bool closed = close(fd) == 0;
    return done == length && closed;
  }
  return false;
}
