// Bytes of an input file quoted in a tool's message: a control byte shows as
// "\xNN", so that a file can neither recolour the terminal nor retitle it.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

// The text as a terminal may show it: printable ASCII and whole UTF-8
// sequences of printable characters kept, every other byte (control
// characters, C1 controls, bytes of no whole sequence) escaped.
inline std::string ShownBytes(std::string_view text) {
  std::string shown;
  const auto escape = [&shown](unsigned char c) {
    char hex[8];
    std::snprintf(hex, sizeof hex, "\\x%02x", c);
    shown += hex;
  };
  for (size_t i = 0; i < text.size();) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c >= 0x20 && c < 0x7f) {
      shown += static_cast<char>(c);
      ++i;
      continue;
    }
    // A whole UTF-8 sequence of a character from U+00A0 on.
    const size_t length = c >= 0xc2 && c <= 0xdf ? 2 : c >= 0xe0 && c <= 0xef ? 3 : c >= 0xf0 && c <= 0xf4 ? 4 : 0;
    bool whole = length > 0 && i + length <= text.size();
    for (size_t k = 1; whole && k < length; ++k) whole = (static_cast<unsigned char>(text[i + k]) & 0xc0) == 0x80;
    // Overlong forms and the C1 controls (U+0080 to U+009F) are not kept.
    if (whole && length == 2) whole = c > 0xc2 || static_cast<unsigned char>(text[i + 1]) >= 0xa0;
    if (whole && length == 3 && c == 0xe0) whole = static_cast<unsigned char>(text[i + 1]) >= 0xa0;
    if (whole && length == 4 && c == 0xf0) whole = static_cast<unsigned char>(text[i + 1]) >= 0x90;
    if (whole) {
      shown.append(text.substr(i, length));
      i += length;
    } else {
      escape(c);
      ++i;
    }
  }
  return shown;
}
