// Fuzzes Rexton's command line: the input is the argument list, arguments
// separated by NUL bytes.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "companions/scanner/rexton_options.h"

// Splits the input into an argument list, parses it, and only on success passes the settings to
// the title, extension and kind functions.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<std::string> arguments(1, "Rexton");
  arguments.emplace_back();
  for (size_t i = 0; i < size; ++i) {
    if (data[i] == 0) {
      // Each NUL opens a new argument, so "a", NUL, NUL gives "a" and two empty ones.
      arguments.emplace_back();
    } else {
      arguments.back() += static_cast<char>(data[i]);
    }
  }
  // Pointers are taken once the list is complete, since growing it could move the strings.
  std::vector<const char*> argv;
  for (const std::string& a : arguments) argv.push_back(a.c_str());
  RextonSettings settings;
  std::string missing;
  if (ParseRextonOptions(static_cast<int>(argv.size()), argv.data(), &settings, &missing) == kRextonOptionsOK) {
    RextonScanTitle(settings);
    RextonExtensionOf(settings.fileType);
    RextonEffectiveKind(settings);
    int32_t kind = settings.kind;
    std::string message;
    RextonKindAfterRefusal(&kind, &message);
  }
  return 0;
}
