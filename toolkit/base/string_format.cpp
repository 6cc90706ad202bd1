// Formatted appending to strings and to string handles.
#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "toolkit/base/memory.h"
#include "toolkit/base/string_utils.h"

namespace {

constexpr size_t kFormatSize = 4096;  // 4095 characters and the terminator

size_t FormatInto(char (&text)[kFormatSize], const char* format, va_list args) {
  const int n = std::vsnprintf(text, sizeof text, format, args);
  if (n < 0) {
    text[0] = 0;
    return 0;
  }
  return std::strlen(text);
}

}  // namespace

char* KivoStrCatFormat(char* destination, const char* format, ...) {
  char text[kFormatSize];
  va_list args;
  va_start(args, format);
  const size_t length = FormatInto(text, format, args);
  va_end(args);
  std::memcpy(destination + std::strlen(destination), text, length + 1);
  return destination;
}

void KivoHandleCatFormat(Handle handle, const char* format, ...) {
  if (!handle) return;
  char text[kFormatSize];
  va_list args;
  va_start(args, format);
  const size_t length = FormatInto(text, format, args);
  va_end(args);

  // The handle grows by the text's length; a handle whose string is not
  // terminated within its size (or an empty one) gets room for the terminator.
  const int32_t oldSize = GetHandleSize(handle);
  const size_t end = oldSize > 0 ? strnlen(*handle, static_cast<size_t>(oldSize)) : 0;
  const int32_t newSize =
      std::max(static_cast<int32_t>(end + length + 1), oldSize + static_cast<int32_t>(length));
  SetHandleSize(handle, newSize);
  if (MemError() != noErr || GetHandleSize(handle) != newSize) return;
  std::memcpy(*handle + end, text, length + 1);
}
