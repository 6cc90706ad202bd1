// Configuration-file strings: reads answer the default, writes are dropped.
#include "toolkit/base/profile_strings.h"

#include <algorithm>
#include <cstring>

// Answers reads from the caller's default alone, cut to fit the buffer: with size 4, "abcdef" is
// stored as "abc" and gives 3; size 1 stores just the terminator.
int32_t KivoGetProfileString(const char*, const char*, const char* fallback, char* buffer, int32_t size) {
  if (!buffer || size < 1) return 0;
  const char* text = fallback ? fallback : "";
  const size_t length = std::min(std::strlen(text), static_cast<size_t>(size - 1));
  std::memcpy(buffer, text, length);
  buffer[length] = 0;
  return static_cast<int32_t>(length);
}

int32_t KivoWriteProfileString(const char*, const char*, const char*) { return 0; }
