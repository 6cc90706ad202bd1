// Fuzz harness of the 'CNTL' reader: a control template's fields and title from the resource's bytes.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "toolkit/ui/controls.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // An exact-size copy, so that a read past the end is caught.
  std::vector<uint8_t> bytes(data, data + size);
  KivoControlTemplate t{};
  if (KivoParseControlTemplate(bytes.data(), static_cast<int32_t>(bytes.size()), &t)) {
    if (std::strlen(t.title) > 255 || 23 + std::strlen(t.title) > size) __builtin_trap();
  }
  return 0;
}
