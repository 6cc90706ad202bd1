// 8-bit code pages and Shift-JIS to and from UTF-16.
#include <algorithm>

#include "toolkit/base/encoding_codecs.h"

namespace kivo_encoding {

namespace {

// The entry of a table sorted by `first` whose first equals key, or null.
const CodePair* Find(const CodePair* table, int32_t count, uint32_t key) {
  const CodePair* end = table + count;
  const CodePair* p =
      std::lower_bound(table, end, key, [](const CodePair& pair, uint32_t k) { return pair.first < k; });
  return p != end && p->first == key ? p : nullptr;
}

}  // namespace

const CodePage& MacRoman() {
  // Built on the first call and then kept, so the page has one address for the whole run.
  // LatinBytesOf tells pages apart by that address, so callers must pass on this reference and not
  // a copy.
  static const CodePage page{kMacRomanTable, 0x80, kMacRomanReverse, kMacRomanReverseCount, true};
  return page;
}

const CodePage& Windows1252() {
  static const CodePage page{kWindows1252Table, 0x7F, kWindows1252Reverse, kWindows1252ReverseCount, true};
  return page;
}

const CodePage& CodePage437() {
  static const CodePage page{kCodePage437Table, 0x80, kCodePage437Reverse, kCodePage437ReverseCount, false};
  return page;
}

// Each byte gives one unit, so the shorter span sets the count, and input beyond the room in `out`
// is left undecoded.
size_t DecodeCodePage(const CodePage& page, std::span<const uint8_t> in, std::span<UniChar> out) {
  const size_t n = std::min(in.size(), out.size());
  for (size_t i = 0; i < n; ++i) {
    const uint8_t b = in[i];
    // The table starts at page.first, not at 0x80: for Windows-1252, which starts at 0x7F, byte
    // 0x80 reads entry 1. Byte 0x7F itself passes through as it is and never reaches the table.
    out[i] = b < 0x80 ? b : page.table[b - page.first];
  }
  return n;
}

namespace {

// Bytes of the units U+0080-U+017F (0 for none), the common accented letters,
// so that they need no search.
struct LatinBytes {
  uint8_t bytes[0x100];
};

LatinBytes MakeLatinBytes(const CodePage& page) {
  LatinBytes latin{};
  for (int32_t i = 0; i < page.reverseCount; ++i) {
    const uint16_t unit = page.reverse[i].first;
    // The bounds keep the index within the 0x100 entries: U+00E9 goes to entry 0x69, and U+017F to
    // the last one, 0xFF.
    if (unit >= 0x80 && unit < 0x180) latin.bytes[unit - 0x80] = static_cast<uint8_t>(page.reverse[i].second);
  }
  return latin;
}

// Chooses by address, and a page that is neither of the first two gets the code page 437 bytes. A
// new page therefore needs its own table and test here, or its letters would be encoded with the
// wrong bytes.
const LatinBytes& LatinBytesOf(const CodePage& page) {
  static const LatinBytes macRoman = MakeLatinBytes(MacRoman());
  static const LatinBytes windows = MakeLatinBytes(Windows1252());
  static const LatinBytes ibm = MakeLatinBytes(CodePage437());
  return &page == &MacRoman() ? macRoman : &page == &Windows1252() ? windows : ibm;
}

}  // namespace

// Tries the cheap answers first: ASCII as it is, then the direct table, then the binary search. A
// 0 in the direct table means no byte is known there, so the search still runs before '?' is
// given.
uint8_t EncodeCodePageChar(const CodePage& page, uint32_t character) {
  if (character < 0x80) return static_cast<uint8_t>(character);
  if (character < 0x180) {
    if (const uint8_t b = LatinBytesOf(page).bytes[character - 0x80]) return b;
  }
  // The reverse table keeps, for a unit listed twice, the first byte of the
  // table: so U+FFFD gives Windows-1252's 0x7F.
  if (character <= 0xFFFF) {
    if (const CodePair* p = Find(page.reverse, page.reverseCount, character)) return static_cast<uint8_t>(p->second);
  }
  // Comes after the search, so a private-use unit that the page does list keeps its listed byte.
  // Otherwise U+F041 gives 0x41.
  if (page.privateUseLowByte && character >= 0xF000 && character <= 0xF0FF) return static_cast<uint8_t>(character);
  return '?';
}

size_t EncodeCodePage(const CodePage& page, std::span<const UniChar> in, std::span<uint8_t> out) {
  size_t i = 0;
  size_t o = 0;
  while (i < in.size() && o < out.size()) {
    const UniChar u = in[i];
    if (u < 0x80) {
      out[o++] = static_cast<uint8_t>(u);
      ++i;
      continue;
    }
    size_t taken;
    out[o++] = EncodeCodePageChar(page, NextCharacter(in, i, &taken));
    // Advances by the units the character took, so a character made of two units gives one byte
    // and its second half is not encoded again.
    i += taken;
  }
  return o;
}

size_t DecodeShiftJIS(std::span<const uint8_t> in, std::span<UniChar> out) {
  size_t i = 0;
  size_t o = 0;
  while (i < in.size() && o < out.size()) {
    const uint8_t b = in[i];
    // Control characters skip the search and pass through unchanged.
    if (b < 0x20) {
      out[o++] = b;
      ++i;
      continue;
    }
    uint32_t code = b;
    const bool lead = (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
    // A lead byte takes the next byte with it, so 0x82 0xA0 is looked up as 0x82A0. As the last
    // byte of the input it has no partner and is looked up alone, which keeps the read inside the
    // span.
    if (lead && in.size() - i >= 2) {
      code = (code << 8) | in[i + 1];
      i += 2;
    } else {
      ++i;
    }
    const CodePair* p = Find(kShiftJISPairs, kShiftJISPairCount, code);
    // An unknown pair has already used up both its bytes and gives one replacement unit, not two.
    out[o++] = p ? p->second : kReplacement;
  }
  return o;
}

size_t EncodeShiftJIS(std::span<const UniChar> in, std::span<uint8_t> out) {
  size_t i = 0;
  size_t o = 0;
  // Tests only the input here, because the room needed, one byte or two, is known only after the
  // lookup.
  while (i < in.size()) {
    size_t taken;
    const uint32_t character = NextCharacter(in, i, &taken);
    uint32_t code;
    if (character < 0x20) {
      code = character;
    } else if (const CodePair* p = character <= 0xFFFF ? Find(kShiftJISReverse, kShiftJISReverseCount, character)
                                                        : nullptr) {
      code = p->second;
    } else if (character >= 0xF000 && character <= 0xF07F) {
      code = character & 0x7F;
    } else {
      code = '?';
    }
    if (code >= 0x100) {
      // Stops before a two-byte character that does not fit, so the output never ends in half a
      // character. With one byte left, 0x82A0 is not written at all.
      if (o + 2 > out.size()) break;
      out[o++] = static_cast<uint8_t>(code >> 8);
      out[o++] = static_cast<uint8_t>(code);
    } else {
      if (o >= out.size()) break;
      out[o++] = static_cast<uint8_t>(code);
    }
    i += taken;
  }
  return o;
}

}  // namespace kivo_encoding
