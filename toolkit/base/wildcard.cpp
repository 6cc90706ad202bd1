// Wildcard names of the folder listing: '*' and '?', letters compared case-blind.
#include "toolkit/base/files.h"

#include <cstring>

namespace {

bool SameLetter(char a, char b) { return (static_cast<uint8_t>(a) & 0xDF) == (static_cast<uint8_t>(b) & 0xDF); }

bool Match(const char* name, const char* pattern) {
  for (;;) {
    if (*pattern == 0) return *name == 0;
    if (*pattern == '*') {
      const char next = pattern[1];
      if (next == 0) return true;
      // The character after '*' anchors each try and is compared byte for byte.
      for (const char* s = name; *s; ++s) {
        if (*s == next && Match(s, pattern + 1)) return true;
      }
      return false;
    }
    // The end of the name matches nothing, not even a blank (whose masked
    // value is 0 like the terminator's).
    if (*name == 0) return false;
    if (*pattern != '?' && !SameLetter(*pattern, *name)) return false;
    ++pattern;
    ++name;
  }
}

}  // namespace

int16_t KivoMatchWildcard(const char* name, const char* pattern) {
  if (!name || !pattern) return 0;
  if (std::strcmp(pattern, "*.*") == 0) return name[0] != '.';
  return Match(name, pattern) ? 1 : 0;
}
