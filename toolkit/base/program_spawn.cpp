// Starting another program by an argument vector in a session of its own.
#include "toolkit/base/program_spawn.h"

#include <fcntl.h>
#include <spawn.h>
#include <unistd.h>

#include "toolkit/base/file_writes.h"

extern char** environ;

namespace {

// `output`, when given, is opened here first so that a file that cannot be
// made fails the start instead of the child; it is opened as every file of
// the program's own is (a pipe, a device, a folder or a link at its name is
// refused at once and logged, never waited on nor written through).
bool Spawn(const char* program, char* const argv[], const char* output, pid_t* pid) {
  if (!program || !*program || !argv) return false;
  int fd = -1;
  if (output) {
    OSErr refused = noErr;
    fd = KivoOpenFileToWrite(output, kKivoWriteTruncate, 0600, &refused);
    if (fd < 0) {
      KivoLogFileNotWritten(output, refused);
      return false;
    }
  }
  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attributes;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  if (fd >= 0) {
    posix_spawn_file_actions_adddup2(&actions, fd, 1);
    posix_spawn_file_actions_adddup2(&actions, fd, 2);
  }
  posix_spawnattr_init(&attributes);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
  pid_t started = 0;
  const int failed = posix_spawn(&started, program, &actions, &attributes, argv, environ);
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  if (fd >= 0) close(fd);
  if (failed) return false;
  if (pid) *pid = started;
  return true;
}

}  // namespace

bool KivoSpawnDetached(const char* program, char* const argv[], pid_t* pid) {
  return Spawn(program, argv, nullptr, pid);
}

bool KivoSpawnDetachedTo(const char* program, char* const argv[], const char* output, pid_t* pid) {
  return output && Spawn(program, argv, output, pid);
}
