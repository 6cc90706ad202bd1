// The application's own path and the names derived from it.
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <cstring>

#include "toolkit/base/error_message.h"
#include "toolkit/base/files.h"

// On this platform the application folder stands for the bundle: the
// program is "<folder>/bin/<name>", so the path without its last two
// components is the application folder, which holds "zint.rsr" and the
// system-files folder "Wkivo".
namespace {

char gAppPath[4096];

// Cuts the path after the slash that ends its last `count` components
// (a final '/' does not count as a component).
void DropComponents(char* path, int count) {
  size_t length = std::strlen(path);
  while (count-- > 0) {
    while (length > 0 && path[length - 1] == '/') --length;
    while (length > 0 && path[length - 1] != '/') --length;
  }
  path[length] = 0;
}

}  // namespace

void AppFileName(const char* executablePath) {
  if (!executablePath) return;
  std::snprintf(gAppPath, sizeof gAppPath, "%s", executablePath);
  SystemDependantLog("AppFileName:[%s]\n", gAppPath);
  char folder[sizeof gAppPath];
  std::strcpy(folder, gAppPath);
  DropComponents(folder, 1);
  if (!folder[0]) return;  // a bare name: the program runs from the current folder
  if (KivoChdir(folder) != 0) SystemDependantLog("Can't set path to [%s]\n", folder);
}

bool KivoResolveExecutablePath(const char* argv0, char* path, size_t size) {
  if (!path || size == 0) return false;
  char resolved[PATH_MAX];
  const ssize_t n = readlink("/proc/self/exe", resolved, sizeof resolved - 1);
  if (n > 0) {
    resolved[n] = 0;
  } else if (!argv0 || !*argv0 || !realpath(argv0, resolved)) {
    return false;
  }
  if (std::strlen(resolved) >= size) return false;
  std::strcpy(path, resolved);
  return true;
}

int16_t KivoGetAppParentPath(char* path) {
  if (!path) return 0;
  if (!gAppPath[0]) {
    path[0] = 0;
    return 0;
  }
  char parent[sizeof gAppPath];
  std::strcpy(parent, gAppPath);
  DropComponents(parent, 2);
  if (!parent[0]) std::strcpy(parent, "./");
  const size_t length = std::strlen(parent);
  if (length >= static_cast<size_t>(kKivoPathBufferSize)) {
    path[0] = 0;
    return 0;
  }
  std::memcpy(path, parent, length + 1);
  return 1;
}

void KivoGetAppBundlePath(char* path) {
  if (!path) return;
  KivoGetAppParentPath(path);
  size_t length = std::strlen(path);
  if (length > 1 && path[length - 1] == '/') path[--length] = 0;
}

void KivoGetAppBundleBase(char* path) {
  if (!path) return;
  KivoGetAppBundlePath(path);
  char* dot = std::strrchr(path, '.');
  const char* slash = std::strrchr(path, '/');
  if (dot && (!slash || dot > slash)) *dot = 0;
}

void KivoGetAppName(char* name) {
  if (!name) return;
  char base[kKivoPathBufferSize];
  KivoGetAppBundleBase(base);
  const char* slash = std::strrchr(base, '/');
  std::strcpy(name, slash ? slash + 1 : base);
}
