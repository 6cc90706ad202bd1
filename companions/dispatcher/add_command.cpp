// AddCommand: one request of the desktop for one document.
#include <unistd.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

#include "companions/dispatcher/velmar_manager.h"
#include "toolkit/base/error_message.h"
#include "toolkit/base/file_writes.h"
#include "toolkit/base/locked_append.h"

namespace {

// A request that goes nowhere is said on standard error and in the log: the
// desktop runs the dispatcher without a terminal.
void Say(const char* format, ...) {
  char text[1400];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  std::fprintf(stderr, "VelmarManager: %s\n", text);
  SystemDependantLog("VelmarManager: %s", text);
}

// The path as the command file carries it: absolute, and refused when the
// reader would cut it (a control character ends its path) or overflow.
bool RequestPath(const char* path, std::string* out) {
  if (!path || !*path) {
    Say("an empty path was given, request refused");
    return false;
  }
  std::string absolute = path;
  if (absolute[0] != '/') {
    char folder[4096];
    if (!getcwd(folder, sizeof folder)) {
      Say("the current folder can't be read: %s was not passed on", path);
      return false;
    }
    absolute = std::string(folder) + "/" + absolute;
  }
  for (unsigned char c : absolute) {
    if (c < 32) {
      Say("the path holds a control character (code %d), request refused", c);
      return false;
    }
  }
  if (absolute.size() > kDispatchMaxPath) {
    Say("the path is longer than %zu bytes, request refused", kDispatchMaxPath);
    return false;
  }
  *out = absolute;
  return true;
}

}  // namespace

int16_t AddCommand(const char* verb, const char* path) {
  return AddCommandFor(nullptr, verb, path);
}

int16_t AddCommandFor(const DispatchKind* served, const char* verb, const char* path) {
  std::string document;
  if (!verb || !RequestPath(path, &document)) return kDispatchRefusedPath;
  const DispatchKind& kind = served ? *served : DispatchKindOf(document.c_str());
  char requestFile[4096];
  if (!GetPreferenceFilePath(kind.requestFile, requestFile, sizeof requestFile)) {
    Say("no preferences folder (HOME and XDG_CONFIG_HOME are unset): %s was not passed on", document.c_str());
    return kDispatchNoPreferences;
  }
  const std::string line = std::string(verb) + " " + document + "\n";
  OSErr refused = noErr;
  if (!KivoAppendLocked(requestFile, line.data(), line.size(), &refused)) {
    char why[1200];
    KivoDescribeFileNotWritten(requestFile, refused, why, sizeof why);
    Say("%s; %s was not passed on", why, document.c_str());
    return kDispatchCantWrite;
  }
  if (StartServingApp(kind)) return kDispatchLaunched;
  Say("no application found for %s; the request waits in %s for the next start", document.c_str(), requestFile);
  return kDispatchNoApplication;
}

int StartServingApp(const DispatchKind& kind) {
  char appPath[kDispatchMaxAppPath + 1];
  if (GetPathApp(kind.appPathFile, appPath, sizeof appPath) && LaunchApp(appPath)) return 1;
  for (const char* name : kind.fallbacks)
    if (name && LaunchAppInAppFolder(name)) return 1;
  return 0;
}
