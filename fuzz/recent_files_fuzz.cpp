// Fuzz harness of the recent-files list reader.
#include <cstdio>

#include "documents/recent_files.h"
#include "fuzz/support/fuzz_support.h"

// Reads the input as an in-memory stream through the list reader, then clears the list before the
// next input runs.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0 || size > 1 << 16) return 0;
  FILE* stream = fmemopen(const_cast<uint8_t*>(data), size, "r");
  if (!stream) return 0;
  LitFichiersRecentsFlux(stream);
  std::fclose(stream);
  OublieFichiersRecents();
  return 0;
}
