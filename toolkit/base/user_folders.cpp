// The user's preferences folder on Linux.
#include "toolkit/base/user_folders.h"

#include <cstdio>
#include <cstdlib>

OSErr KivoGetUserPreferencesPath(char* path, size_t size) {
  if (!path || size == 0) return -1;
  const char* config = std::getenv("XDG_CONFIG_HOME");
  int n;
  if (config && *config) {
    n = std::snprintf(path, size, "%s", config);
  } else {
    const char* home = std::getenv("HOME");
    if (!home || !*home) return -1;
    n = std::snprintf(path, size, "%s/.config", home);
  }
  if (n < 0 || static_cast<size_t>(n) >= size) return -1;
  while (n > 1 && path[n - 1] == '/') path[--n] = 0;
  return noErr;
}
