// Fuzz harness of resource files: the map checked alone, then the file opened and every resource loaded.
#include <algorithm>
#include <cstdio>
#include <span>
#include <string>

#include "fuzz/support/fuzz_support.h"
#include "toolkit/base/memory.h"
#include "toolkit/base/resource_map.h"
#include "toolkit/base/resources.h"

namespace {

// Opens the file and loads each resource of each type (a few hundred at most).
void ReadEverything(const char* path) {
  const int16_t file = OpenResFile(path);
  if (file < 0) return;
  UseResFile(file);
  int32_t loaded = 0;
  const int16_t types = Count1Types();
  for (int16_t t = 1; t <= types && loaded < 300; ++t) {
    const ResType type = Get1IndType(t);
    const int16_t count = Count1Resources(type);
    for (int16_t i = 1; i <= count && loaded < 300; ++i, ++loaded) {
      if (Handle h = Get1IndResource(type, i)) {
        int16_t id;
        ResType kind;
        char name[256];
        GetResInfo(h, &id, &kind, name);
        ReleaseResource(h);
      }
    }
  }
  CloseResFile(file);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 1 << 20) return 0;
  const std::span<const uint8_t> bytes(data, size);
  if (size >= 16) {
    const ResourceHeader header = ReadResourceHeader(bytes);
    if (header.mapOffset <= size) {
      const auto map = bytes.subspan(header.mapOffset, std::min<size_t>(header.mapLength, size - header.mapOffset));
      CheckResourceMap(header, map, size);
    }
  }
  static const std::string folder = FuzzScratchFolder("resource_file");
  const std::string path = folder + "/fuzz.rsr";
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return 0;
  std::fwrite(data, 1, size, f);
  std::fclose(f);
  ReadEverything(path.c_str());
  return 0;
}
