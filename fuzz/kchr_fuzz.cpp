// Fuzz harness of the 'KCHR' reader behind the key-character table.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "toolkit/ui/key_char_table.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<uint8_t> layout(data, data + size);
  uint8_t table[255];
  KivoKeyCharTableFromLayout(layout.data(), static_cast<int32_t>(layout.size()), table);
  return 0;
}
