// The user's preferences folder on Linux.
#include "toolkit/base/user_folders.h"

#include <strings.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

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

OSErr KivoMakeUserPreferencesPath(char* path, size_t size) {
  if (KivoGetUserPreferencesPath(path, size) != noErr) return -1;
  std::error_code error;
  if (!std::filesystem::is_directory(path, error)) {
    std::filesystem::create_directories(path, error);
    if (error) return -1;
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
      if (strcasecmp(name.c_str(), fileName) == 0 && (found.empty() || name < found)) found = name;
    }
  }
  if (found.empty()) found = fileName;
  const std::string full = std::string(folder) + "/" + found;
  if (full.size() >= size) return -1;
  std::memcpy(path, full.c_str(), full.size() + 1);
  return noErr;
}
