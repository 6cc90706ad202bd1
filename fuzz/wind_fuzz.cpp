// Fuzz harness of the 'WIND' reader: a window template's bytes, and a window made from what it reads.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "toolkit/ui/window_resources.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // An exact-size copy, so that a read past the end is caught.
  std::vector<uint8_t> bytes(data, data + size);
  KivoWindowTemplate t{};
  if (!KivoReadWindowTemplate(bytes.data(), static_cast<int32_t>(bytes.size()), &t)) return 0;
  if (t.title[0] > size) __builtin_trap();
  return 0;
}
