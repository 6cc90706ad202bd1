// zint_rez: compiles resource sources into one resource file.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "toolkit/base/no_ui_mode.h"
#include "toolkit/base/resources.h"
#include "tools/resource_source.h"

namespace {

int Usage() {
  std::fprintf(stderr, "usage: zint_rez -o output.rsr source.r...\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  KivoSetNoUI(1);
  const char* output = nullptr;
  int first = 1;
  if (argc >= 3 && std::strcmp(argv[1], "-o") == 0) {
    output = argv[2];
    first = 3;
  }
  if (!output || first >= argc) return Usage();
  // A fresh file each time: the sources say everything it holds.
  std::remove(output);
  CreateResFile(output);
  if (ResError() != noErr) {
    std::fprintf(stderr, "zint_rez: can't create %s (error %d)\n", output, ResError());
    return 1;
  }
  const int16_t file = OpenResFile(output);
  if (file < 0) {
    std::fprintf(stderr, "zint_rez: can't open %s (error %d)\n", output, ResError());
    std::remove(output);
    return 1;
  }
  int total = 0;
  for (int i = first; i < argc; ++i) {
    std::ifstream in(argv[i], std::ios::binary);
    if (!in) {
      std::fprintf(stderr, "zint_rez: can't read %s\n", argv[i]);
      total = -1;
      break;
    }
    std::stringstream text;
    text << in.rdbuf();
    std::string error;
    const int count = CompileResourceSource(text.str(), argv[i], &error);
    if (count < 0) {
      std::fprintf(stderr, "%s\n", error.c_str());
      total = -1;
      break;
    }
    total += count;
  }
  if (total < 0) {
    CloseResFile(file);
    std::remove(output);
    return 1;
  }
  UpdateResFile(file);
  const OSErr written = ResError();
  CloseResFile(file);
  if (written != noErr) {
    std::fprintf(stderr, "zint_rez: can't write %s (error %d)\n", output, written);
    std::remove(output);
    return 1;
  }
  return 0;
}
