// AddCommand: one request of the desktop for one document.
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "companions/dispatcher/velmar_manager.h"

namespace {

// The path as the command file carries it: absolute, and refused when the
// reader would cut it (a control character ends its path) or overflow.
bool RequestPath(const char* path, std::string* out) {
  if (!path || !*path) return false;
  std::string absolute = path;
  if (absolute[0] != '/') {
    char folder[4096];
    if (!getcwd(folder, sizeof folder)) return false;
    absolute = std::string(folder) + "/" + absolute;
  }
  for (unsigned char c : absolute) {
    if (c < 32) {
      std::fprintf(stderr, "VelmarManager: the path holds a control character (code %d), request refused\n", c);
      return false;
    }
  }
  if (absolute.size() > kDispatchMaxPath) {
    std::fprintf(stderr, "VelmarManager: the path is longer than %zu bytes, request refused\n", kDispatchMaxPath);
    return false;
  }
  *out = absolute;
  return true;
}

}  // namespace

int16_t AddCommand(const char* verb, const char* path) {
  std::string document;
  if (!verb || !RequestPath(path, &document)) return kDispatchRefusedPath;
  const DispatchKind& kind = DispatchKindOf(document.c_str());
  char requestFile[4096];
  if (!GetPreferenceFilePath(kind.requestFile, requestFile, sizeof requestFile)) return kDispatchNoPreferences;
  const std::string line = std::string(verb) + " " + document + "\n";
  if (!AppendLocked(requestFile, line.data(), line.size())) {
    std::fprintf(stderr, "VelmarManager: can't append to %s\n", requestFile);
    return kDispatchCantWrite;
  }
  char appPath[kDispatchMaxAppPath + 1];
  if (GetPathApp(kind.appPathFile, appPath, sizeof appPath) && LaunchApp(appPath)) return kDispatchLaunched;
  for (const char* name : kind.fallbacks)
    if (name && LaunchAppInAppFolder(name)) return kDispatchLaunched;
  std::fprintf(stderr, "VelmarManager: no application found for %s; the request waits in %s\n", document.c_str(),
               requestFile);
  return kDispatchNoApplication;
}
