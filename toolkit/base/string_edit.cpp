// Trimming, character replacement and bounded field copying of C strings.
#include <cstring>

#include "toolkit/base/string_utils.h"

void KivoTrimSpaces(char* string) {
  if (!string) return;
  size_t start = 0;
  while (string[start] == ' ') ++start;
  size_t end = std::strlen(string + start) + start;
  while (end > start && string[end - 1] == ' ') --end;
  std::memmove(string, string + start, end - start);
  string[end - start] = 0;
}

void KivoReplaceChars(char* string, const char* fromSet, const char* toSet) {
  if (!string || !fromSet || !toSet || !*toSet) return;
  const size_t toLength = std::strlen(toSet);
  for (size_t i = 0; fromSet[i]; ++i) {
    const char from = fromSet[i];
    const char to = toSet[i < toLength ? i : toLength - 1];
    for (char* p = string; *p; ++p) {
      if (*p == from) *p = to;
    }
  }
}

const char* KivoCopyUntil(char* destination, const char* source, char delimiter) {
  while (*source && *source != delimiter) *destination++ = *source++;
  *destination = 0;
  return *source ? source + 1 : source;
}

const char* KivoCopyUntilMax(char* destination, const char* source, char delimiter, uint16_t max) {
  if (max == 0 || *source == delimiter || *source == 0) {
    *destination = 0;
    return *source ? source + 1 : source;
  }
  uint16_t copied = 0;
  while (copied < max && *source && *source != delimiter) {
    *destination++ = *source++;
    ++copied;
  }
  *destination = 0;
  // The character that stopped the copy is passed over: the delimiter, or the
  // one after the max-th copied character.
  return *source ? source + 1 : source;
}

char* KivoCopyStringMax(char* destination, const char* source, size_t n) {
  // A destination of 0 bytes has no room even for the terminator.
  if (n == 0) return destination;
  const size_t length = strnlen(source, n - 1);
  std::memcpy(destination, source, length);
  destination[length] = 0;
  return destination;
}
