// The text converters' pure codecs: spans in, spans out, every write bounded
// by the output span. Each returns the number of output elements written.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "toolkit/base/encoding_tables.h"

namespace kivo_encoding {

constexpr UniChar kReplacement = 0xFFFD;

// An 8-bit code page: its high-half table from `first` up and the same by unit.
struct CodePage {
  const uint16_t* table;
  uint8_t first;
  const CodePair* reverse;
  int32_t reverseCount;
  bool privateUseLowByte;  // U+F000-U+F0FF encode as their low byte
};
const CodePage& MacRoman();
const CodePage& Windows1252();
const CodePage& CodePage437();

size_t DecodeCodePage(const CodePage& page, std::span<const uint8_t> in, std::span<UniChar> out);
size_t EncodeCodePage(const CodePage& page, std::span<const UniChar> in, std::span<uint8_t> out);
uint8_t EncodeCodePageChar(const CodePage& page, uint32_t character);

size_t DecodeUTF8(std::span<const uint8_t> in, std::span<UniChar> out);
size_t EncodeUTF8(std::span<const UniChar> in, std::span<uint8_t> out);

size_t DecodeShiftJIS(std::span<const uint8_t> in, std::span<UniChar> out);
size_t EncodeShiftJIS(std::span<const UniChar> in, std::span<uint8_t> out);

size_t DecodeHTML(std::span<const uint8_t> in, std::span<UniChar> out);
size_t EncodeHTML(std::span<const UniChar> in, std::span<uint8_t> out);
// Bytes EncodeHTML needs at most: 1 per unit and 8 more per escaped unit.
size_t HTMLEncodedCapacity(std::span<const UniChar> in);

// Reads one character at in[i]: a surrogate pair counts as one. Sets the
// number of units taken.
inline uint32_t NextCharacter(std::span<const UniChar> in, size_t i, size_t* taken) {
  const uint32_t u = in[i];
  if (u >= 0xD800 && u <= 0xDBFF && i + 1 < in.size() && in[i + 1] >= 0xDC00 && in[i + 1] <= 0xDFFF) {
    *taken = 2;
    return 0x10000 + ((u - 0xD800) << 10) + (in[i + 1] - 0xDC00);
  }
  *taken = 1;
  return u;
}

// Writes a character as one unit or a surrogate pair; 0 when it doesn't fit.
inline size_t PutCharacter(uint32_t character, std::span<UniChar> out, size_t o) {
  if (character < 0x10000) {
    if (o >= out.size()) return 0;
    out[o] = static_cast<UniChar>(character);
    return 1;
  }
  if (o + 2 > out.size()) return 0;
  character -= 0x10000;
  out[o] = static_cast<UniChar>(0xD800 + (character >> 10));
  out[o + 1] = static_cast<UniChar>(0xDC00 + (character & 0x3FF));
  return 2;
}

}  // namespace kivo_encoding
