// Classic text entry points: widths and drawing of zero-terminated strings, and whether a font of a name exists.
#include <algorithm>
#include <cstring>

#include "toolkit/text/fonts.h"
#include "toolkit/text/text.h"

namespace {

// DrawText and TextWidth take 16-bit counts.
int16_t ClassicLength(const char* text) {
  return static_cast<int16_t>(std::min<size_t>(std::strlen(text), 32767));
}

}  // namespace

int16_t CStringWidth(const char* text) { return text ? TextWidth(text, 0, ClassicLength(text)) : int16_t{0}; }

void DrawCString(const char* text) {
  if (text) DrawText(text, 0, ClassicLength(text));
}

bool KivoFontNameExists(const char* name, int16_t* number) {
  if (number) *number = 0;
  if (!name) return false;
  const int16_t found = KivoGetFontNumber(name);
  if (number) *number = found;
  if (found == 0) return false;
  const char* own = KivoGetFontName(found);
  return own && std::strcmp(own, name) == 0;
}
