// The user's language from the locale variables, the first that is set.
#include "toolkit/base/system_language.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

int16_t KivoLanguageFromCode(const char* code) {
  if (!code) return 1;
  // "de_DE.UTF-8@euro": the encoding and modifier say nothing of the language.
  char entry[64];
  std::snprintf(entry, sizeof entry, "%s", code);
  entry[std::strcspn(entry, ".@:")] = 0;
  if (std::strlen(entry) > 8 || std::strlen(entry) < 2) return 1;
  const char prefix[3] = {static_cast<char>(std::tolower(static_cast<unsigned char>(entry[0]))),
                          static_cast<char>(std::tolower(static_cast<unsigned char>(entry[1]))), 0};
  static constexpr struct {
    const char* prefix;
    int16_t language;
  } kLanguages[] = {{"fr", 0}, {"it", 2}, {"de", 3}, {"es", 4}, {"ja", 5}, {"pt", 6}, {"nl", 7}};
  for (const auto& l : kLanguages)
    if (std::strcmp(prefix, l.prefix) == 0) return l.language;
  return 1;
}

int16_t KivoGetSystemLanguage() {
  // The user's preferred languages, first entry first.
  for (const char* variable : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(variable);
    if (value && *value) return KivoLanguageFromCode(value);
  }
  return 1;
}
