// Fuzz harness of the import of a document file's recognition settings.
#include <cstdio>

#include "app/settings/settings_dialogs.h"
#include "fuzz/support/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0 || size > 1 << 16) return 0;
  FILE* stream = fmemopen(const_cast<uint8_t*>(data), size, "r");
  if (!stream) return 0;
  ConfigReconnaissance config;
  InitConfigReconnaissance(&config);
  ImporteConfigFlux(stream, &config);
  std::fclose(stream);
  return 0;
}
