// The user's preferences folder on Linux, and the XDG folder variables a program takes.
#include "toolkit/base/user_folders.h"

#include <strings.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

// Removes relative XDG folder values from the environment, and finds or creates the preferences
// folder and the files in it. The path functions build on each other: the file lookup has the
// folder made, which first works out its path, and a failure at either step comes back as -1. The
// clean-up rewrites the process's own environment, so it has to run before anything reads those
// variables.
void KivoIgnoreRelativeXdgFolders() {
  for (const char* name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME", "XDG_RUNTIME_DIR"}) {
    const char* value = std::getenv(name);
    if (value && value[0] != '/') unsetenv(name);
  }
  // The lists keep their absolute entries, in order.
  for (const char* name : {"XDG_DATA_DIRS", "XDG_CONFIG_DIRS"}) {
    const char* value = std::getenv(name);
    if (!value) continue;
    std::string kept;
    bool dropped = false;
    for (const char* entry = value; *entry;) {
      const char* end = std::strchr(entry, ':');
      const size_t length = end ? static_cast<size_t>(end - entry) : std::strlen(entry);
      // Empty entries go the same way as relative ones: "/a::b:/c" becomes "/a:/c".
      if (length > 0 && entry[0] == '/') {
        if (!kept.empty()) kept += ':';
        kept.append(entry, length);
      } else {
        dropped = true;
      }
      entry += length + (end ? 1 : 0);
    }
    if (!dropped) continue;
    if (kept.empty()) unsetenv(name);
    else setenv(name, kept.c_str(), 1);
  }
}

OSErr KivoGetUserPreferencesPath(char* path, size_t size) {
  if (!path || size == 0) return -1;
  // A relative value counts as unset, as the XDG rule says: it would name a
  // folder inside whatever folder the program stands in.
  const char* config = std::getenv("XDG_CONFIG_HOME");
  int n;
  if (config && config[0] == '/') {
    n = std::snprintf(path, size, "%s", config);
  } else {
    const char* home = std::getenv("HOME");
    if (!home || !*home) return -1;
    n = std::snprintf(path, size, "%s/.config", home);
  }
  // snprintf returns the length it needed, so n equal to size already means a cut path, the
  // terminator having taken the last place.
  if (n < 0 || static_cast<size_t>(n) >= size) return -1;
  while (n > 1 && path[n - 1] == '/') path[--n] = 0;
  return noErr;
}

OSErr KivoMakeUserPreferencesPath(char* path, size_t size) {
  if (KivoGetUserPreferencesPath(path, size) != noErr) return -1;
  std::error_code error;
  if (!std::filesystem::is_directory(path, error)) {
    std::filesystem::create_directories(path, error);
    if (error) return -1;
    // Only a folder made here gets this mode; an existing one, and any parents just created, keep
    // theirs.
    chmod(path, 0700);
  }
  return noErr;
}

OSErr KivoGetPreferenceFilePath(const char* fileName, char* path, size_t size) {
  char folder[4096];
  if (!fileName || !path || KivoMakeUserPreferencesPath(folder, sizeof folder) != noErr) return -1;
  std::string found;
  std::error_code error;
  if (!std::filesystem::exists(std::filesystem::path(folder) / fileName, error)) {
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
      const std::string name = entry.path().filename().string();
      // Directory order is unspecified, so the smallest name wins: for "prefs", "PREFS" is taken
      // before "Prefs".
      if (strcasecmp(name.c_str(), fileName) == 0 && (found.empty() || name < found)) found = name;
    }
  }
  if (found.empty()) found = fileName;
  const std::string full = std::string(folder) + "/" + found;
  // Equality fails too, because the terminator needs one more byte.
  if (full.size() >= size) return -1;
  std::memcpy(path, full.c_str(), full.size() + 1);
  return noErr;
}
