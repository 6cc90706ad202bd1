// VelmarManager's entry: the desktop runs it with the documents to open
// ("VelmarManager [--app NAME] FILE...") or print ("VelmarManager [--app
// NAME] --print FILE..."). With --app, every document goes to the
// application of that name (its desktop entry registers them), whatever its
// kind, and without a file that application starts. The exit status is 0
// only when every request reached an application that was started to read it.
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "companions/dispatcher/velmar_manager.h"
#include "toolkit/base/error_message.h"
#include "toolkit/base/user_folders.h"

namespace {

void Usage(FILE* stream) {
  std::fprintf(stream,
               "usage: VelmarManager [--app NAME] [--print] FILE...\n"
               "  Hands each file to the application that serves its kind: one \"open\" (or,\n"
               "  with --print, \"print\") line in the command file of that kind, in the\n"
               "  preferences folder, and the application started to read it. With --app,\n"
               "  every file goes to the application of that name, which starts without one.\n"
               "  --help shows this text, --version the program's version.\n"
               "  Exit status: 0 every file reached an application, 1 a file was not passed\n"
               "  on or waits for the application's next start, 2 a usage error.\n");
}

int UsageError(const char* format, const char* value) {
  std::fprintf(stderr, "VelmarManager: ");
  std::fprintf(stderr, format, value);
  std::fprintf(stderr, "\nTry 'VelmarManager --help' for more information.\n");
  return 2;
}

// A request for a file that is not there reaches nobody: it is said and not
// passed on.
bool FileThere(const char* path) {
  struct stat s {};
  if (path[0] != 0 && stat(path, &s) == 0) return true;
  const char* why = path[0] == 0 ? "an empty path" : errno == ENOENT || errno == ENOTDIR ? "not found" : std::strerror(errno);
  std::fprintf(stderr, "VelmarManager: %s: %s, not passed on\n", path, why);
  SystemDependantLog("VelmarManager: %s: %s, not passed on", path, why);
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  KivoIgnoreRelativeXdgFolders();
  bool print = false;
  const DispatchKind* served = nullptr;
  const char* application = "";
  int first = 1;
  for (; first < argc; ++first) {
    const char* argument = argv[first];
    if (std::strcmp(argument, "--print") == 0) {
      print = true;
    } else if (std::strcmp(argument, "--app") == 0 || std::strncmp(argument, "--app=", 6) == 0) {
      const char* name = argument[5] == '=' ? argument + 6 : (first + 1 < argc ? argv[++first] : "");
      served = DispatchKindServing(name);
      application = name;
      if (!served) {
        std::fprintf(stderr, "VelmarManager: no application named '%s' is served here\n", name);
        return 2;
      }
    } else if (std::strcmp(argument, "-h") == 0 || std::strcmp(argument, "--help") == 0) {
      Usage(stdout);
      return 0;
    } else if (std::strcmp(argument, "--version") == 0) {
      std::printf("VelmarManager (ZInT) %s\n", ZINT_VERSION);
      return 0;
    } else if (std::strcmp(argument, "--") == 0) {
      ++first;
      break;
    } else if (argument[0] == '-' && argument[1] != 0) {
      return UsageError("unknown option '%s'", argument);
    } else {
      break;
    }
  }
  if (first >= argc) {
    // The desktop runs an application's entry without files when the user
    // starts it from a menu: the application starts.
    if (!served) return UsageError("%s", "no file to open");
    if (StartServingApp(*served)) return 0;
    std::fprintf(stderr, "VelmarManager: %s was not found, so it can't be started\n", application);
    return 1;
  }
  int status = 0;
  for (int i = first, number = 1; i < argc; ++i, ++number) {
    // What the desktop asked for goes to the log, not to a terminal.
    if (print) {
      SystemDependantLog("PrintFile file %s", argv[i]);
    } else {
      SystemDependantLog("Opening file %d %s ", number, argv[i]);
    }
    if (!FileThere(argv[i]) || AddCommandFor(served, print ? "print" : "open", argv[i]) != kDispatchLaunched)
      status = 1;
  }
  return status;
}
