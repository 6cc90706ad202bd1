// Fuzz harness of keyboard layout data ('KCHR'): every key code with each modifier state, dead keys included.
#include "fuzz/support/fuzz_support.h"
#include "toolkit/text/kivo_string.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 1 << 16) return 0;
  uint32_t state = 0;
  for (uint16_t modifiers = 0; modifiers < 0x2000; modifiers = static_cast<uint16_t>(modifiers + 0x100)) {
    for (uint16_t key = 0; key < 128; ++key)
      KivoKeyTranslateSized(data, static_cast<int32_t>(size), static_cast<uint16_t>(modifiers | key), &state);
  }
  return 0;
}
