// Fuzz harness of the AIFF reader: a sound file's bytes to a WAVE image.
#include <cstddef>
#include <cstdint>

#include "toolkit/base/memory.h"
#include "toolkit/ui/sound.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 20)) return 0;
  Handle wave = nullptr;
  if (KivoConvertAiffToWave(data, static_cast<int32_t>(size), &wave) == 0 && wave) DisposeHandle(wave);
  return 0;
}
