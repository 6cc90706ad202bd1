// VelmarManager's entry: the desktop runs it with the documents to open
// ("VelmarManager FILE...") or print ("VelmarManager --print FILE...").
#include <cstdio>
#include <cstring>

#include "companions/dispatcher/velmar_manager.h"

int main(int argc, char** argv) {
  bool print = false;
  int first = 1;
  if (first < argc && std::strcmp(argv[first], "--print") == 0) {
    print = true;
    ++first;
  }
  if (first < argc && std::strcmp(argv[first], "--") == 0) ++first;
  int status = 0;
  for (int i = first, number = 1; i < argc; ++i, ++number) {
    if (print) {
      std::printf("PrintFile file %s\n", argv[i]);
    } else {
      std::printf("Opening file %d %s \n", number, argv[i]);
    }
    std::fflush(stdout);
    if (AddCommand(print ? "print" : "open", argv[i]) < 0) status = 1;
  }
  return status;
}
