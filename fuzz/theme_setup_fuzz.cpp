// Fuzz harness of the theme description readers: Setup.txt parsed into a theme record, and the theme name of a settings.txt.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "toolkit/themes/themes.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  char name[255];
  KivoThemeNameFromSettings(reinterpret_cast<const char*>(data), size, name);
  if (size == 0) return 0;
  std::vector<char> copy(data, data + size);
  FILE* file = fmemopen(copy.data(), copy.size(), "r");
  if (!file) return 0;
  KivoTheme* theme = KivoNewPropertyList();
  KivoParseThemeSetupStream("Fuzz", file, theme);
  std::fclose(file);
  KivoReleasePropertyList(theme);
  return 0;
}
