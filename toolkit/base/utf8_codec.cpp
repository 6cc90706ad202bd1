// UTF-8 to and from UTF-16, surrogate pairs included.
#include "toolkit/base/encoding_codecs.h"

// Converts between UTF-8 and UTF-16, one character at a time or over whole spans. The span loops
// handle ASCII, and when decoding also two-byte sequences, inline, and pass the rest to the
// single-character functions. Both loops stop early when the next character has no room and return
// the count written, not how much input was used.
int32_t KivoDecodeUTF8Char(const uint8_t* bytes, uint32_t* character, int32_t available) {
  if (available <= 0) {
    *character = 0;
    return 0;
  }
  const uint8_t lead = bytes[0];
  // Stray continuation bytes pass through as U+0080-U+00BF.
  if (lead < 0xC0) {
    *character = lead;
    return 1;
  }
  const int32_t length = lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : lead < 0xF8 ? 4 : lead < 0xFC ? 5 : lead < 0xFE ? 6 : 0;
  // A sequence cut off by the end of input uses up one byte, so the bytes after it are decoded on
  // their own.
  if (length == 0 || length > available) {
    *character = kivo_encoding::kReplacement;
    return 1;
  }
  // The mask keeps the lead's payload bits. For E2 82 AC the value goes 0x2, 0x82, 0x20AC.
  uint32_t value = lead & (0x7Fu >> length);
  for (int32_t i = 1; i < length; ++i) {
    // Only the lead is consumed, so the byte that broke the sequence survives: E2 41 42 gives the
    // replacement, then A and B.
    if ((bytes[i] & 0xC0) != 0x80) {
      *character = kivo_encoding::kReplacement;
      return 1;
    }
    value = (value << 6) | (bytes[i] & 0x3Fu);
  }
  // Overlong forms are accepted; values beyond Unicode are not characters.
  *character = value <= 0x10FFFF ? value : kivo_encoding::kReplacement;
  return length;
}

// Writes no terminator; `bytes` needs room for 4 unless the caller knows the range.
int32_t KivoEncodeUTF8Char(uint32_t character, uint8_t* bytes) {
  if (character < 0x80) {
    bytes[0] = static_cast<uint8_t>(character);
    return 1;
  }
  if (character < 0x800) {
    bytes[0] = static_cast<uint8_t>(0xC0 | (character >> 6));
    bytes[1] = static_cast<uint8_t>(0x80 | (character & 0x3F));
    return 2;
  }
  // Must precede the three-byte case, which would otherwise encode surrogates.
  if ((character >= 0xD800 && character <= 0xDFFF) || character > 0x10FFFF) {
    bytes[0] = '?';
    return 1;
  }
  if (character < 0x10000) {
    bytes[0] = static_cast<uint8_t>(0xE0 | (character >> 12));
    bytes[1] = static_cast<uint8_t>(0x80 | ((character >> 6) & 0x3F));
    bytes[2] = static_cast<uint8_t>(0x80 | (character & 0x3F));
    return 3;
  }
  // U+1F600 becomes F0 9F 98 80.
  bytes[0] = static_cast<uint8_t>(0xF0 | (character >> 18));
  bytes[1] = static_cast<uint8_t>(0x80 | ((character >> 12) & 0x3F));
  bytes[2] = static_cast<uint8_t>(0x80 | ((character >> 6) & 0x3F));
  bytes[3] = static_cast<uint8_t>(0x80 | (character & 0x3F));
  return 4;
}

namespace kivo_encoding {

size_t DecodeUTF8(std::span<const uint8_t> in, std::span<UniChar> out) {
  size_t i = 0;
  size_t o = 0;
  while (i < in.size()) {
    const uint8_t b = in[i];
    if (b < 0x80) {
      if (o >= out.size()) break;
      out[o++] = b;
      ++i;
      continue;
    }
    // Two-byte sequences (accented Latin letters) are the common case.
    if (b >= 0xC0 && b < 0xE0 && i + 1 < in.size() && (in[i + 1] & 0xC0) == 0x80) {
      if (o >= out.size()) break;
      // C3 A9 gives (3 << 6) | 0x29 = 0xE9.
      out[o++] = static_cast<UniChar>(((b & 0x1F) << 6) | (in[i + 1] & 0x3F));
      i += 2;
      continue;
    }
    uint32_t character;
    // At least one byte remains here, so the decoder returns 1 or more and the loop always
    // advances.
    i += static_cast<size_t>(KivoDecodeUTF8Char(in.data() + i, &character, static_cast<int32_t>(in.size() - i)));
    const size_t put = PutCharacter(character, out, o);
    if (put == 0) break;
    o += put;
  }
  return o;
}

size_t EncodeUTF8(std::span<const UniChar> in, std::span<uint8_t> out) {
  size_t i = 0;
  size_t o = 0;
  uint8_t bytes[4];
  while (i < in.size()) {
    const UniChar u = in[i];
    if (u < 0x80) {
      if (o >= out.size()) break;
      out[o++] = static_cast<uint8_t>(u);
      ++i;
      continue;
    }
    size_t taken;
    const uint32_t character = NextCharacter(in, i, &taken);
    const auto n = static_cast<size_t>(KivoEncodeUTF8Char(character, bytes));
    // Checked before any byte is written, so a character is never split at the end of the output.
    if (o + n > out.size()) break;
    for (size_t k = 0; k < n; ++k) out[o++] = bytes[k];
    i += taken;
  }
  return o;
}

}  // namespace kivo_encoding
