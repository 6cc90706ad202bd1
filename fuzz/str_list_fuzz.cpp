// Fuzz harness of the 'STR#' reader: every index of a string list's bytes.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "toolkit/ui/toolbox_utils.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // An exact-size copy, so that a read past the end is caught.
  std::vector<uint8_t> list(data, data + size);
  char buffer[256];
  const int32_t n = static_cast<int32_t>(size);
  for (int16_t index = -1; index < 300; ++index) {
    if (KivoIndexedString(list.data(), n, index, buffer) && std::strlen(buffer) > 255) __builtin_trap();
  }
  return 0;
}
