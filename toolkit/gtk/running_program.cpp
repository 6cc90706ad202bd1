// The running program's place: a local socket in the abstract namespace that the first start binds and later starts knock on.
//
// The socket's name holds the user id, the command-file suffix and a hash of
// the preferences folder, so that each user and each preferences folder (a
// test's own home among them) has one program of its own. The kernel frees
// the name when the process ends, however it ends; the socket is not handed
// to the programs ZInT starts (close-on-exec). A knock carries nothing: the
// documents travel through the request file, as the dispatcher's do, so a
// knock that comes while the program still starts loses nothing.
#include "toolkit/gtk/running_program.h"

#include <glib-unix.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "toolkit/base/error_message.h"
#include "toolkit/base/file_writes.h"
#include "toolkit/base/locked_append.h"
#include "toolkit/base/user_folders.h"
#include "toolkit/gtk/gtk_events.h"

namespace {

int gListener = -1;
guint gWatch = 0;

// The socket's address; false when there is no preferences folder.
bool Address(const char* suffix, sockaddr_un* address, socklen_t* length) {
  char folder[4096];
  if (KivoGetUserPreferencesPath(folder, sizeof folder) != noErr) return false;
  uint64_t hash = 14695981039346656037ull;  // FNV-1a
  for (const char* c = folder; *c; ++c) hash = (hash ^ static_cast<unsigned char>(*c)) * 1099511628211ull;
  std::string lower;
  for (const char* c = suffix; *c && lower.size() < 16; ++c)
    lower += static_cast<char>(std::tolower(static_cast<unsigned char>(*c)));
  char name[96];
  const int n = std::snprintf(name, sizeof name, "velmar-%s-%u-%016llx", lower.c_str(), static_cast<unsigned>(getuid()),
                              static_cast<unsigned long long>(hash));
  *address = sockaddr_un{};
  address->sun_family = AF_UNIX;
  address->sun_path[0] = 0;  // the abstract namespace: no file
  std::memcpy(address->sun_path + 1, name, static_cast<size_t>(n));
  *length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + static_cast<size_t>(n));
  return true;
}

// The user on the other end of a connected socket is this one.
bool SameUser(int fd) {
  ucred credentials{};
  socklen_t size = sizeof credentials;
  return getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &size) == 0 && credentials.uid == getuid();
}

gboolean OnKnock(gint fd, GIOCondition, gpointer) {
  bool knocked = false;
  for (;;) {
    const int visitor = accept4(fd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
    if (visitor < 0) {
      if (errno == EINTR) continue;
      break;
    }
    knocked = knocked || SameUser(visitor);
    close(visitor);
  }
  if (knocked) KivoGtkPushRequestsWaiting();
  return G_SOURCE_CONTINUE;
}

// The documents of this start, as the dispatcher would have written them.
void AppendRequests(const char* suffix, const char* const* paths, int32_t count) {
  char name[300];
  std::snprintf(name, sizeof name, "VelmarManager%s.cmd", suffix);
  char file[4096];
  if (count <= 0 || KivoGetPreferenceFilePath(name, file, sizeof file) != noErr) return;
  for (int32_t i = 0; i < count; ++i) {
    if (!paths[i] || !paths[i][0]) continue;
    const std::string line = std::string("open ") + paths[i] + "\n";
    OSErr refused = noErr;
    if (!KivoAppendLocked(file, line.data(), line.size(), &refused)) {
      char why[1200];
      KivoDescribeFileNotWritten(file, refused, why, sizeof why);
      SystemDependantLog("KivoJoinRunningProgram: %s", why);
    }
  }
}

// Knocks on the running program's socket: kKivoHandedOver, kKivoFirstStart
// when the socket is another user's, -1 to try again (nobody listens yet,
// or any more), kKivoHandOverFailed.
int16_t Knock(const sockaddr_un& address, socklen_t length) {
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return kKivoHandOverFailed;
  if (connect(fd, reinterpret_cast<const sockaddr*>(&address), length) == 0) {
    const bool same = SameUser(fd);
    close(fd);
    return same ? kKivoHandedOver : kKivoFirstStart;
  }
  const int error = errno;
  close(fd);
  return error == ECONNREFUSED || error == EAGAIN || error == EINTR ? -1 : kKivoHandOverFailed;
}

}  // namespace

int16_t KivoJoinRunningProgram(const char* suffix, const char* const* paths, int32_t count) {
  if (gListener >= 0) return kKivoFirstStart;
  sockaddr_un address;
  socklen_t length = 0;
  if (!suffix || !Address(suffix, &address, &length)) return kKivoFirstStart;
  // The running program may be between its bind and its listen, or ending:
  // about five seconds of attempts.
  bool appended = false;
  for (int attempt = 0; attempt < 250; ++attempt) {
    if (attempt > 0) g_usleep(20000);
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) break;
    if (bind(fd, reinterpret_cast<const sockaddr*>(&address), length) == 0) {
      if (listen(fd, 16) != 0) {
        close(fd);
        continue;
      }
      gListener = fd;
      gWatch = g_unix_fd_add(fd, G_IO_IN, OnKnock, nullptr);
      // Documents appended before the place came free are read with the
      // request file at the end of the start.
      return kKivoFirstStart;
    }
    const int error = errno;
    close(fd);
    if (error != EADDRINUSE) {
      SystemDependantLog("KivoJoinRunningProgram: no single program (%s)", std::strerror(error));
      return kKivoFirstStart;
    }
    // Taken: another start runs. Its requests first, then the knock.
    if (!appended) AppendRequests(suffix, paths, count);
    appended = true;
    const int16_t knocked = Knock(address, length);
    if (knocked == kKivoFirstStart) {
      SystemDependantLog("KivoJoinRunningProgram: the program's place is held by another user; running alone");
      return kKivoFirstStart;
    }
    if (knocked != -1) return knocked;
  }
  return kKivoHandOverFailed;
}

void KivoLeaveRunningProgram() {
  if (gWatch) g_source_remove(gWatch);
  gWatch = 0;
  if (gListener >= 0) close(gListener);
  gListener = -1;
}
