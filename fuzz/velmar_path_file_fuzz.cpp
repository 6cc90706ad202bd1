// Fuzzes the dispatcher's reading of an application path file and its
// choice of command file for a document path.
#include <cstddef>
#include <cstdint>
#include <string>

#include "companions/dispatcher/velmar_manager.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  char path[kDispatchMaxAppPath + 1];
  ExtractAppPath(data, size, path, sizeof path);
  char small[8];
  ExtractAppPath(data, size, small, sizeof small);
  const std::string document(reinterpret_cast<const char*>(data), size);
  DispatchKindOf(document.c_str());
  cmp_extension(document.c_str(), path);
  return 0;
}
