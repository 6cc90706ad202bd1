// Starting another program by an argument vector, never through a shell, without waiting for it.
#pragma once

#include <sys/types.h>

// Starts `program` with the null-ended argument vector (argv[0] first) in a
// session of its own, standard input from /dev/null, this process's
// environment; does not wait. True, and its process id in *pid when asked,
// when the program started.
bool KivoSpawnDetached(const char* program, char* const argv[], pid_t* pid);
// The same with the program's standard output and error written to `output`
// (created or emptied); false when that file cannot be made.
bool KivoSpawnDetachedTo(const char* program, char* const argv[], const char* output, pid_t* pid);
