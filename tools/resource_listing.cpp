// zint_rezlist: prints the types, ids, sizes and names of a resource file.
#include <cstdio>

#include "toolkit/base/memory.h"
#include "toolkit/base/no_ui_mode.h"
#include "toolkit/base/resources.h"

int main(int argc, char** argv) {
  KivoSetNoUI(1);
  if (argc != 2) {
    std::fprintf(stderr, "usage: zint_rezlist file.rsr\n");
    return 2;
  }
  const int16_t file = OpenResFile(argv[1]);
  if (file < 0) {
    std::fprintf(stderr, "zint_rezlist: can't open %s (error %d)\n", argv[1], ResError());
    return 1;
  }
  int status = 0;
  for (int16_t t = 1; t <= Count1Types(); ++t) {
    const ResType type = Get1IndType(t);
    for (int16_t r = 1; r <= Count1Resources(type); ++r) {
      Handle data = Get1IndResource(type, r);
      if (!data) {
        std::fprintf(stderr, "zint_rezlist: resource %d of type %08X unreadable\n", r, static_cast<unsigned>(type));
        status = 1;
        continue;
      }
      int16_t id = 0;
      ResType got = 0;
      char name[256];
      GetResInfo(data, &id, &got, name);
      std::printf("'%c%c%c%c' %6d %8d", static_cast<char>(type >> 24), static_cast<char>(type >> 16),
                  static_cast<char>(type >> 8), static_cast<char>(type), id, GetHandleSize(data));
      if (name[0]) std::printf(" \"%s\"", name);
      std::printf("\n");
      ReleaseResource(data);
    }
  }
  CloseResFile(file);
  return status;
}
