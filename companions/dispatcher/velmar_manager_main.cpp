// VelmarManager's entry: the desktop runs it with the documents to open
// ("VelmarManager [--app NAME] FILE...") or print ("VelmarManager [--app
// NAME] --print FILE..."). With --app, every document goes to the
// application of that name (its desktop entry registers them), whatever its
// kind. The exit status is 0 only when every request reached an
// application that was started to read it.
#include <cstdio>
#include <cstring>

#include "companions/dispatcher/velmar_manager.h"

int main(int argc, char** argv) {
  bool print = false;
  const DispatchKind* served = nullptr;
  int first = 1;
  for (; first < argc; ++first) {
    const char* argument = argv[first];
    if (std::strcmp(argument, "--print") == 0) {
      print = true;
    } else if (std::strcmp(argument, "--app") == 0 || std::strncmp(argument, "--app=", 6) == 0) {
      const char* name = argument[5] == '=' ? argument + 6 : (first + 1 < argc ? argv[++first] : "");
      served = DispatchKindServing(name);
      if (!served) {
        std::fprintf(stderr, "VelmarManager: no application named '%s' is served here\n", name);
        return 2;
      }
    } else {
      if (std::strcmp(argument, "--") == 0) ++first;
      break;
    }
  }
  int status = 0;
  for (int i = first, number = 1; i < argc; ++i, ++number) {
    if (print) {
      std::printf("PrintFile file %s\n", argv[i]);
    } else {
      std::printf("Opening file %d %s \n", number, argv[i]);
    }
    std::fflush(stdout);
    if (AddCommandFor(served, print ? "print" : "open", argv[i]) != kDispatchLaunched) status = 1;
  }
  return status;
}
