// Starting another program by an argument vector in a session of its own.
#include "toolkit/base/program_spawn.h"

#include <fcntl.h>
#include <spawn.h>

extern char** environ;

bool KivoSpawnDetached(const char* program, char* const argv[], pid_t* pid) {
  if (!program || !*program || !argv) return false;
  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attributes;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawnattr_init(&attributes);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
  pid_t started = 0;
  const int failed = posix_spawn(&started, program, &actions, &attributes, argv, environ);
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  if (failed) return false;
  if (pid) *pid = started;
  return true;
}
