// Starting the application that serves a kind of document: from the path it
// left in its path file, or by name in the Applications folders. Programs
// start with an argument vector in a session of their own; no shell.
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <string>

#include "companions/dispatcher/velmar_manager.h"
#include "toolkit/base/files.h"
#include "toolkit/base/program_spawn.h"

namespace {

bool IsFolder(const std::string& path) {
  struct stat s {};
  return stat(path.c_str(), &s) == 0 && S_ISDIR(s.st_mode);
}

bool IsProgram(const std::string& path) {
  struct stat s {};
  return stat(path.c_str(), &s) == 0 && S_ISREG(s.st_mode) && access(path.c_str(), X_OK) == 0;
}

// Starts the program and does not wait for it; its standard input is
// /dev/null and it leaves this process's session, so it outlives us.
bool StartDetached(const std::string& program) {
  char* argv[] = {const_cast<char*>(program.c_str()), nullptr};
  const bool started = KivoSpawnDetached(program.c_str(), argv, nullptr);
  if (!started) std::fprintf(stderr, "VelmarManager: can't start %s\n", program.c_str());
  return started;
}

// This installation's prefix: the folder above the one holding the program.
std::string InstallationPrefix() {
  char self[PATH_MAX];
  if (!KivoResolveExecutablePath(nullptr, self, sizeof self)) return {};
  std::string path(self);
  for (int i = 0; i < 2; ++i) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return {};
    path.erase(slash);
  }
  return path;
}

}  // namespace

int LaunchApp(const char* path) {
  if (!path || !*path) return 0;
  const std::string base = path;
  const size_t slash = base.rfind('/');
  const std::string name = slash == std::string::npos ? base : base.substr(slash + 1);
  if (name.empty()) return 0;
  const std::string folder = IsFolder(base + ".app") ? base + ".app" : base;
  const std::string program = folder + "/bin/" + name;
  if (!IsProgram(program)) return 0;
  return StartDetached(program) ? 1 : 0;
}

int LaunchAppInAppFolder(const char* name) {
  if (!name || !*name) return 0;
  std::string folders[2];
  const std::string prefix = InstallationPrefix();
  if (!prefix.empty()) folders[0] = prefix + "/lib/velmar";
  const char* home = std::getenv("HOME");
  if (home && *home) folders[1] = std::string(home) + "/.local/lib/velmar";
  for (const std::string& folder : folders) {
    if (folder.empty() || !IsFolder(folder)) continue;
    if (LaunchApp((folder + "/" + name).c_str())) return 1;
  }
  return 0;
}
