// Fuzz harness of folders standing for resource files: type folders and resource file names made from the input.
//
// Input: lines "TYPE/FILE-NAME" (at most 16), each made a file holding the
// line's own bytes; then the folder is opened as a resource file.
#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "fuzz/support/fuzz_support.h"
#include "toolkit/base/memory.h"
#include "toolkit/base/resources.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 1 << 12) return 0;
  const std::string root = FuzzScratchFolder("resource_folder");
  const std::string folder = root + "/fuzz.rsr";
  mkdir(folder.c_str(), 0755);
  const std::string text(reinterpret_cast<const char*>(data), size);
  size_t at = 0;
  for (int n = 0; n < 16 && at < text.size(); ++n) {
    size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    const std::string line = text.substr(at, end - at);
    at = end + 1;
    const size_t slash = line.find('/');
    if (slash == std::string::npos || slash == 0 || slash + 1 >= line.size()) continue;
    const std::string type = line.substr(0, slash), name = line.substr(slash + 1);
    if (type.find('\0') != std::string::npos || name.find('\0') != std::string::npos || name.find('/') != std::string::npos ||
        type == "." || type == ".." || name == "." || name == ".." || type.size() > 64 || name.size() > 200)
      continue;
    mkdir((folder + "/" + type).c_str(), 0755);
    if (FILE* f = std::fopen((folder + "/" + type + "/" + name).c_str(), "wb")) {
      std::fwrite(line.data(), 1, line.size(), f);
      std::fclose(f);
    }
  }
  const int16_t file = OpenResFile(folder.c_str());
  if (file >= 0) {
    UseResFile(file);
    const int16_t types = Count1Types();
    for (int16_t t = 1; t <= types; ++t) {
      const ResType type = Get1IndType(t);
      const int16_t count = Count1Resources(type);
      for (int16_t i = 1; i <= count && i <= 32; ++i)
        if (Handle h = Get1IndResource(type, i)) ReleaseResource(h);
    }
    CloseResFile(file);
  }
  std::error_code ignored;
  std::filesystem::remove_all(folder, ignored);
  return 0;
}
