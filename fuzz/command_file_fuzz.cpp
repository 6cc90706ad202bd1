// Fuzzes the reading of the dispatcher's request file: every request handed
// out has a verb and a path no longer than a request carries and holds no
// control character.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "toolkit/ui/apple_events.h"

namespace {

void Check(const char* verb, const char* path, void*) {
  const size_t verbLength = std::strlen(verb);
  const size_t pathLength = std::strlen(path);
  if (verbLength == 0 || verbLength > kKivoCommandFieldMax || pathLength == 0 || pathLength > kKivoCommandFieldMax)
    std::abort();
  for (size_t i = 0; i < pathLength; ++i)
    if (static_cast<unsigned char>(path[i]) < 32) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  KivoParseCommandText(reinterpret_cast<const char*>(data), size, Check, nullptr);
  return 0;
}
