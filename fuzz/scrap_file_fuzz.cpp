// Fuzz harness of the scrap file reader: the bytes become ClpBoard.srp, then loaded, searched and purged.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "fuzz/support/fuzz_support.h"
#include "toolkit/base/error_message.h"
#include "toolkit/base/memory.h"
#include "toolkit/ui/scrap.h"

namespace {
void Quiet(const char*) {}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool ready = [] {
    // A preferences folder of the harness's own, under the build tree.
    static const std::string folder = FuzzScratchFolder("scrap_file");
    if (!folder.empty()) setenv("XDG_CONFIG_HOME", folder.c_str(), 1);
    KivoSetFatalAlertProc(Quiet);
    return !folder.empty();
  }();
  if (!ready) return 0;
  KivoResetScrap();
  char path[1024];
  if (!KivoScrapFilePath(path, sizeof path)) return 0;
  if (FILE* f = std::fopen(path, "wb")) {
    if (size) std::fwrite(data, 1, size, f);
    std::fclose(f);
  }
  // Start from the file state, as after an earlier run's UnLoadscrap.
  Putscrap(1, FourCC("TEXT"), "x");
  UnLoadscrap();
  if (FILE* f = std::fopen(path, "wb")) {
    if (size) std::fwrite(data, 1, size, f);
    std::fclose(f);
  }
  Handle h = NewHandle(0, FourCC("fuzz"));
  int32_t offset = 0;
  Getscrap(h, FourCC("TEXT"), &offset);
  Getscrap(nullptr, FourCC("utxt"), &offset);
  KivoPurgeScrap(FourCC("TEXT"));
  if (Loadscrap() == 0) {
    Getscrap(h, size >= 4 ? static_cast<OSType>(data[0] | data[1] << 8 | data[2] << 16 | data[3] << 24) : 0, &offset);
    KivoPurgeScrap(FourCC("utxt"));
  }
  DisposeHandle(h);
  KivoResetScrap();
  return 0;
}
