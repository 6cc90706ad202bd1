// The one open of a file of the program's own for writing, and the whole-file write beside the name renamed over it: a regular file or nothing at the very name, never a folder, a device, a pipe or a link.
#include "toolkit/base/file_writes.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>

#include "toolkit/base/error_message.h"

namespace {

// The reason of what lstat found (a link is not followed).
OSErr KindToWrite(mode_t mode) {
  if (S_ISREG(mode)) return noErr;
  if (S_ISLNK(mode)) return kKivoLinkNotFileErr;
  if (S_ISDIR(mode)) return kKivoFolderNotFileErr;
  if (S_ISCHR(mode) || S_ISBLK(mode)) return kKivoDeviceNotFileErr;
  return kKivoPipeNotFileErr;  // a FIFO or a socket
}

// Why a look at the name, or a call on it, failed (errno is kept).
OSErr Failed(int error) {
  if (error == ENAMETOOLONG) return kKivoNameTooLongErr;
  errno = error;
  return kKivoFileUnwritableErr;
}

// Why an open without waiting nor following failed, from its errno.
OSErr OpenFailed(const char* path, int error) {
  // ELOOP: the final name is a link (O_NOFOLLOW); EISDIR: a folder; ENXIO:
  // a FIFO without a reader, or a socket. Whatever stands there now says
  // which, when it can still be seen.
  if (error == ELOOP || error == EISDIR || error == ENXIO) {
    struct stat named {};
    if (lstat(path, &named) == 0 && KindToWrite(named.st_mode) != noErr) return KindToWrite(named.st_mode);
    if (error == ELOOP) return kKivoLinkNotFileErr;
    if (error == EISDIR) return kKivoFolderNotFileErr;
    return kKivoPipeNotFileErr;
  }
  return Failed(error);
}

void Say(OSErr* error, OSErr reason) {
  if (error) *error = reason;
}

// Closes a descriptor without losing the errno that says why it goes.
void CloseKeepingErrno(int fd) {
  const int saved = errno;
  close(fd);
  errno = saved;
}

// Makes "PATH.partial-XXXXXX" (six letters or digits drawn at random), new
// (O_EXCL) and locked from its first moment: a start's purge that took it
// before the lock leaves it without a name, and another one is made. The
// mode is that of a new file, less the umask. Its descriptor, or -1.
int NewPartialFile(const char* path, char* temporary, size_t size) {
  static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  for (int attempt = 0; attempt < 100; ++attempt) {
    unsigned char draw[6] = {};
    if (getrandom(draw, sizeof draw, 0) != static_cast<ssize_t>(sizeof draw)) {
      for (size_t i = 0; i < sizeof draw; ++i) draw[i] = static_cast<unsigned char>(attempt * 7 + i * 13 + getpid());
    }
    char letters[7];
    for (size_t i = 0; i < sizeof draw; ++i) letters[i] = kLetters[draw[i] % (sizeof kLetters - 1)];
    letters[6] = 0;
    const int n = std::snprintf(temporary, size, "%s.partial-%s", path, letters);
    if (n < 0 || static_cast<size_t>(n) >= size) {
      errno = ENAMETOOLONG;
      return -1;
    }
    const int fd = open(temporary, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, 0666);
    if (fd < 0) {
      if (errno == EEXIST) continue;
      return -1;
    }
    while (flock(fd, LOCK_EX) != 0 && errno == EINTR) {
    }
    struct stat status {};
    if (fstat(fd, &status) == 0 && status.st_nlink > 0) return fd;
    close(fd);
  }
  errno = EEXIST;
  return -1;
}

const KivoPartialFileProcs* gPartialFileProcs = nullptr;


// The new file of a write, made by the procs given or here.
int MakePartialFile(const char* path, char* temporary, size_t size) {
  if (gPartialFileProcs && gPartialFileProcs->create) return gPartialFileProcs->create(path, temporary, size);
  return NewPartialFile(path, temporary, size);
}

// The new file renamed over the name (`keep`) or removed, its descriptor
// closed (its lock goes once the file has its name, or is gone). True when
// renamed; errno says why not.
bool FinishPartialFile(int fd, const char* temporary, const char* path, bool keep) {
  if (gPartialFileProcs && gPartialFileProcs->finish) return gPartialFileProcs->finish(fd, temporary, path, keep);
  const bool renamed = keep && std::rename(temporary, path) == 0;
  const int kept = errno;
  if (!renamed) unlink(temporary);
  close(fd);
  errno = kept;
  return renamed;
}

void Clear(KivoFileWrite* write) {
  write->stream = nullptr;
  write->fd = -1;
  write->temporary[0] = 0;
}

// The path from the root, for the log.
void FullPath(const char* path, char* full, size_t size) {
  char here[PATH_MAX] = "";
  const bool relative = path && path[0] != '/' && getcwd(here, sizeof here);
  std::snprintf(full, size, "%s%s%s", relative ? here : "", relative ? "/" : "", path ? path : "");
}

}  // namespace

mode_t KivoNewFileMode() {
  const mode_t mask = umask(0);
  umask(mask);
  return 0666 & ~mask;
}

void KivoSetPartialFileProcs(const KivoPartialFileProcs* procs) { gPartialFileProcs = procs; }

OSErr KivoJudgeNameToWrite(const char* path) {
  if (!path || !*path) return fnfErr;
  struct stat named {};
  if (lstat(path, &named) != 0) return errno == ENOENT ? fnfErr : Failed(errno);
  return KindToWrite(named.st_mode);
}

int KivoOpenFileToWrite(const char* path, uint16_t flags, mode_t mode, OSErr* error) {
  Say(error, noErr);
  if (!path || !*path) {
    Say(error, fnfErr);
    return -1;
  }
  // Refused from what stands there before any open: opening a device can
  // act on it (a tape rewinds when closed).
  const OSErr named = KivoJudgeNameToWrite(path);
  const bool create = (flags & kKivoWriteNoCreate) == 0;
  if (named != noErr && !(named == fnfErr && create)) {
    Say(error, named);
    return -1;
  }
  // O_NONBLOCK: a FIFO put there meanwhile opens at once (with a reader) or
  // fails (without one), never waits; O_NOFOLLOW: a link put there is not
  // followed. Emptied only once judged by the descriptor.
  const int access = (flags & kKivoWriteRead) ? O_RDWR : O_WRONLY;
  const int fd = open(path,
                      access | (create ? O_CREAT : 0) | ((flags & kKivoWriteAppend) ? O_APPEND : 0) | O_NONBLOCK |
                          O_NOFOLLOW | O_CLOEXEC | O_NOCTTY,
                      mode);
  if (fd < 0) {
    Say(error, errno == ENOENT && !create ? fnfErr : OpenFailed(path, errno));
    return -1;
  }
  struct stat status {};
  OSErr reason = fstat(fd, &status) == 0 ? KindToWrite(status.st_mode) : Failed(errno);
  if (reason == noErr) {
    const int now = fcntl(fd, F_GETFL);
    if (now < 0 || fcntl(fd, F_SETFL, now & ~O_NONBLOCK) != 0) reason = Failed(errno);
  }
  if (reason == noErr && (flags & kKivoWriteTruncate) && ftruncate(fd, 0) != 0) reason = Failed(errno);
  if (reason != noErr) {
    CloseKeepingErrno(fd);
    Say(error, reason);
    return -1;
  }
  return fd;
}

FILE* KivoBeginFileWrite(const char* path, KivoFileWrite* write, OSErr* error) {
  Say(error, noErr);
  if (!write) {
    Say(error, paramErr);
    return nullptr;
  }
  Clear(write);
  write->path[0] = 0;
  const auto refuse = [&](OSErr reason) -> FILE* {
    KivoLogFileNotWritten(path, reason);
    Say(error, reason);
    return nullptr;
  };
  if (!path || !*path) return refuse(fnfErr);
  if (std::snprintf(write->path, sizeof write->path, "%s", path) >= static_cast<int>(sizeof write->path))
    return refuse(kKivoNameTooLongErr);
  struct stat named {};
  OSErr reason = noErr;
  if (lstat(path, &named) != 0) {
    if (errno != ENOENT) return refuse(Failed(errno));
  } else if ((reason = KindToWrite(named.st_mode)) != noErr) {
    return refuse(reason);
  }
  const bool replaces = reason == noErr && S_ISREG(named.st_mode);
  const int fd = MakePartialFile(path, write->temporary, sizeof write->temporary);
  if (fd < 0) {
    write->temporary[0] = 0;
    return refuse(Failed(errno));
  }
  // The file replaced keeps its permissions; a new one has those of a new
  // file, whatever mode its maker gave it.
  fchmod(fd, replaces ? named.st_mode & 07777 : KivoNewFileMode());
  const int streamFd = fcntl(fd, F_DUPFD_CLOEXEC, 0);
  FILE* stream = streamFd >= 0 ? fdopen(streamFd, "wb") : nullptr;
  if (!stream) {
    const int saved = errno;
    if (streamFd >= 0) close(streamFd);
    FinishPartialFile(fd, write->temporary, path, false);
    write->temporary[0] = 0;
    return refuse(Failed(saved ? saved : EIO));
  }
  write->fd = fd;
  write->stream = stream;
  return stream;
}

OSErr KivoEndFileWrite(KivoFileWrite* write) {
  if (!write || !write->stream) return paramErr;
  // The first failure says why: a write the stream kept back, the flush,
  // the sync onto the disk, the close.
  int why = std::ferror(write->stream) ? EIO : 0;
  if (std::fflush(write->stream) != 0 && !why) why = errno ? errno : EIO;
  if (fsync(write->fd) != 0 && !why) why = errno;
  if (std::fclose(write->stream) != 0 && !why) why = errno ? errno : EIO;
  write->stream = nullptr;
  OSErr reason = why ? Failed(why) : noErr;
  // What stands at the name now: a pipe, a folder or a link put there while
  // the file was written stays, and the file is not written.
  if (reason == noErr) {
    const OSErr named = KivoJudgeNameToWrite(write->path);
    if (named != noErr && named != fnfErr) reason = named;
  }
  if (!FinishPartialFile(write->fd, write->temporary, write->path, reason == noErr) && reason == noErr)
    reason = OpenFailed(write->path, errno);
  if (reason != noErr) KivoLogFileNotWritten(write->path, reason);
  Clear(write);
  return reason;
}

void KivoAbandonFileWrite(KivoFileWrite* write) {
  if (!write) return;
  if (write->stream) std::fclose(write->stream);
  if (write->fd >= 0) FinishPartialFile(write->fd, write->temporary, write->path, false);
  Clear(write);
}

OSErr KivoWriteWholeFile(const char* path, const void* bytes, size_t length) {
  KivoFileWrite write;
  OSErr reason = noErr;
  FILE* stream = KivoBeginFileWrite(path, &write, &reason);
  if (!stream) return reason;
  if (length > 0 && std::fwrite(bytes, 1, length, stream) != length) {
    const int why = errno ? errno : EIO;
    KivoAbandonFileWrite(&write);
    errno = why;
    KivoLogFileNotWritten(path, kKivoFileUnwritableErr);
    return kKivoFileUnwritableErr;
  }
  return KivoEndFileWrite(&write);
}

const char* KivoFileWriteReason(OSErr error) {
  switch (error) {
    case noErr: return "is a file";
    case fnfErr: return "is not found";
    case kKivoLinkNotFileErr: return "is a link, not a file";
    case kKivoFolderNotFileErr: return "is a folder, not a file";
    case kKivoDeviceNotFileErr: return "is a device, not a file";
    case kKivoPipeNotFileErr: return "is a pipe or a socket, not a file";
    case kKivoNameTooLongErr: return "has a path too long to keep";
    default: return "can't be written";
  }
}

void KivoDescribeFileNotWritten(const char* path, OSErr error, char* text, size_t size) {
  if (!text || size == 0) return;
  const int why = errno;
  char full[PATH_MAX + 256];
  FullPath(path, full, sizeof full);
  if (error == kKivoLinkNotFileErr) {
    char target[PATH_MAX] = "";
    const ssize_t n = path ? readlink(path, target, sizeof target - 1) : -1;
    target[n > 0 ? n : 0] = 0;
    std::snprintf(text, size, "'%s' is a link to '%s', not a file: left as it is, not written", full, target);
  } else if (error == kKivoFileUnwritableErr) {
    std::snprintf(text, size, "'%s' can't be written (%s)", full, std::strerror(why ? why : EIO));
  } else if (error == fnfErr || error == kKivoNameTooLongErr || error == paramErr) {
    std::snprintf(text, size, "'%s' %s: not written", full, KivoFileWriteReason(error));
  } else {
    std::snprintf(text, size, "'%s' %s: left as it is, not written", full, KivoFileWriteReason(error));
  }
  errno = why;
}

void KivoLogFileNotWritten(const char* path, OSErr error) {
  char text[1024];
  KivoDescribeFileNotWritten(path, error, text, sizeof text);
  SystemDependantLog("%s", text);
}
