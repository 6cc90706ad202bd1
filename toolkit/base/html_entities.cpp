// HTML-style text to and from UTF-16: entity references, numeric references
// and "<br>" line breaks, other bytes through Windows-1252.
#include <cstdio>
#include <cstring>

#include "toolkit/base/encoding_codecs.h"

namespace kivo_encoding {

namespace {

// Converts between HTML-style bytes and UTF-16 in both directions, using one shared entity table.
// Decoding turns a reference, a line-break tag or a single byte into one character and passes it
// to PutCharacter; text that only looks like a reference stays literal. Encoding takes one
// character at a time and writes it plain, by entity name or by number. Both directions stop
// before an item that doesn't fit, so the output holds whole items, and both return the count
// written.
constexpr size_t kMaxEntityName = 7;

const KivoEntity* EntityNamed(const uint8_t* name, size_t length) {
  for (const KivoEntity* e = KivoEntityTable; e->character; ++e) {
    // Length and bytes must both match, so case matters and a name that is only a prefix of an
    // entry is not accepted.
    if (std::strlen(e->name) == length && std::memcmp(e->name, name, length) == 0) return e;
  }
  return nullptr;
}

const KivoEntity* EntityFor(uint32_t character) {
  for (const KivoEntity* e = KivoEntityTable; e->character; ++e) {
    if (e->character == character) return e;
  }
  return nullptr;
}

// A decimal reference "#123": an optional sign, then digits. 0 when there is
// no number. Characters beyond Unicode give U+FFFD.
uint32_t NumericReference(const uint8_t* name, size_t length) {
  // Starts past the '#', which the caller has already checked.
  size_t i = 1;
  bool negative = false;
  if (i < length && (name[i] == '-' || name[i] == '+')) negative = name[i++] == '-';
  if (i >= length || name[i] < '0' || name[i] > '9') return 0;
  int64_t value = 0;
  // DecodeHTML passes at most 7 characters including the '#', so the value has at most 6 digits
  // and can't overflow.
  for (; i < length && name[i] >= '0' && name[i] <= '9'; ++i) value = value * 10 + (name[i] - '0');
  if (value == 0) return 0;
  if (negative || value > 0x10FFFF) return kReplacement;
  return static_cast<uint32_t>(value);
}

bool IsLineBreakTag(std::span<const uint8_t> in, size_t i) {
  if (in.size() - i < 4) return false;
  // Setting bit 0x20 folds the two letters to lower case, so "<BR>" matches as well; "<br/>" does
  // not.
  return in[i] == '<' && (in[i + 1] | 0x20) == 'b' && (in[i + 2] | 0x20) == 'r' && in[i + 3] == '>';
}

bool Escaped(uint32_t character) {
  return character == '\r' || character == '"' || character == '&' || character == '<' || character == '>' ||
         character >= 127;
}

}  // namespace

size_t DecodeHTML(std::span<const uint8_t> in, std::span<UniChar> out) {
  const CodePage& page = Windows1252();
  size_t i = 0;
  size_t o = 0;
  while (i < in.size() && o < out.size()) {
    const uint8_t b = in[i];
    uint32_t character = b;
    size_t consumed = 1;
    if (b > 0x7F) {
      character = page.table[b - page.first];
    } else if (b == '&' && i + 1 < in.size()) {
      // The name runs to ';', the end, or 7 characters; the reference then
      // ends at the next character whatever it is.
      size_t j = i + 1;
      while (j < in.size() && in[j] != ';' && j - (i + 1) < kMaxEntityName) ++j;
      // With no character left to end the reference, the '&' is kept as an ordinary character.
      if (j < in.size()) {
        const uint8_t* name = in.data() + i + 1;
        const size_t length = j - (i + 1);
        uint32_t value = 0;
        if (length > 0 && name[0] == '#') {
          value = NumericReference(name, length);
        } else if (const KivoEntity* e = EntityNamed(name, length)) {
          value = e->character;
        }
        // A value of 0 means unknown or malformed: the '&' is then output alone and the text after
        // it is decoded normally.
        if (value) {
          character = value;
          // Counts the '&', the name and the ending character: "&lt;" has j at i + 3 and consumes
          // 4 bytes.
          consumed = j + 1 - i;
        }
      }
    } else if (b == '<' && IsLineBreakTag(in, i)) {
      character = '\r';
      consumed = 4;
    }
    const size_t put = PutCharacter(character, out, o);
    // Input is advanced only after the character has been stored, so one that doesn't fit is left
    // out whole.
    if (put == 0) break;
    o += put;
    i += consumed;
  }
  return o;
}

size_t HTMLEncodedCapacity(std::span<const UniChar> in) {
  size_t n = 0;
  // 9 bytes hold a 7-letter name with its '&' and ';'. The longest number for a single unit,
  // "&#65535;", takes 8, and a character made of two units is allowed 18 where "&#1114111;" takes
  // 10.
  for (UniChar u : in) n += Escaped(u) ? 9 : 1;
  return n;
}

size_t EncodeHTML(std::span<const UniChar> in, std::span<uint8_t> out) {
  size_t i = 0;
  size_t o = 0;
  char text[16];
  while (i < in.size()) {
    size_t taken;
    const uint32_t character = NextCharacter(in, i, &taken);
    int n;
    // Tested before Escaped, which is also true for '\r' and would produce a reference instead of
    // the tag.
    if (character == '\r') {
      n = std::snprintf(text, sizeof text, "<br>");
    } else if (Escaped(character)) {
      const KivoEntity* e = EntityFor(character);
      n = e ? std::snprintf(text, sizeof text, "&%s;", e->name) : std::snprintf(text, sizeof text, "&#%u;", character);
    } else {
      text[0] = static_cast<char>(character);
      n = 1;
    }
    // Checked for the item as a whole, so the output can't end inside a reference.
    if (o + static_cast<size_t>(n) > out.size()) break;
    std::memcpy(out.data() + o, text, static_cast<size_t>(n));
    o += static_cast<size_t>(n);
    i += taken;
  }
  return o;
}

}  // namespace kivo_encoding
