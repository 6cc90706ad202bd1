// Fuzz harness of the tab dialog's readers: the bytes as a 'Tong' tab table and as an 'Ongl' pane.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "app/tab_dialogs.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // An exact-size copy, so that a read past the end is caught.
  std::vector<uint8_t> bytes(data, data + size);
  const auto n = static_cast<int32_t>(size);
  std::vector<int16_t> panes;
  if (LitTableOnglets(bytes.data(), n, &panes) && 2 + 2 * panes.size() > size) __builtin_trap();
  EntreeOnglet pane;
  if (LitOnglet(bytes.data(), n, &pane) && std::strlen(pane.titre) > 63) __builtin_trap();
  return 0;
}
