// Key characters: one-byte characters to UTF-16, two-byte Japanese composition, the 'KCHR' key translation and the switches for one-byte text.
#include <cstring>

#include "toolkit/base/clock.h"
#include "toolkit/base/text_encodings.h"
#include "toolkit/base/text_mode.h"
#include "toolkit/pictures/pictures.h"
#include "toolkit/text/fonts.h"
#include "toolkit/text/kivo_string.h"

namespace {

bool gCodePageSwitch = true;
int16_t gLanguage = 0;
uint8_t gLeadByte = 0;
uint32_t gLeadTick = 0;

constexpr uint32_t kLeadByteTicks = 60;

bool IsLeadByte(uint8_t b) { return (b >= 129 && b <= 159) || (b >= 224 && b <= 252); }

int16_t ConvertMacRoman(uint8_t b) {
  int32_t length = 0;
  UniChar* u = KivoMacRomanToUnicode(&b, 0, 1, &length);
  const int16_t c = (u && length > 0) ? static_cast<int16_t>(u[0]) : int16_t{0};
  KivoReleaseTextBuffer(u);
  return c;
}

uint16_t ReadBE16(const uint8_t* p) { return static_cast<uint16_t>((p[0] << 8) | p[1]); }

}  // namespace

void KivoSetLanguage(int16_t language) { gLanguage = language; }
int16_t KivoGetLanguage() { return gLanguage; }
int32_t KivoGetLanguageEncoding() { return KivoGetLanguage() == 5 ? kKivoTextJapanese : kKivoTextMacRoman; }

// The text-input flag follows the toolkit's UTF-8 flag, which the base layer
// keeps because file opening reads it too.
bool KivoTextInputIsUTF8() { return KivoTextIsUTF8() != 0; }

void KivoSetTextEncodingMode(bool on) {
  gCodePageSwitch = on;
  PicComment(on ? 5477 : 5476, 0, nullptr);
}
bool KivoGetTextEncodingMode() { return gCodePageSwitch; }

uint8_t KivoFontUsesTextEncoding(int16_t font) {
  if (!gCodePageSwitch) return 0;
  const KivoFontEntry* e = KivoGetFontEntry(font == 0 ? int16_t{3} : font);
  return e ? e->codePage : uint8_t{1};
}

int16_t KivoByteToChar(uint8_t byte) { return ConvertMacRoman(byte); }

void KivoResetKeyComposition() { gLeadByte = 0; }

int16_t KivoKeyByteToCharAt(uint8_t byte, uint32_t tick) {
  if (gLeadByte) {
    const uint8_t lead = gLeadByte;
    gLeadByte = 0;
    if (tick - gLeadTick <= kLeadByteTicks) {
      const uint8_t pair[2] = {lead, byte};
      int32_t length = 0;
      UniChar* u = KivoShiftJISToUTF16(pair, 0, 2, &length);
      const int16_t c = (u && length > 0) ? static_cast<int16_t>(u[0]) : int16_t{0};
      KivoReleaseTextBuffer(u);
      return c;
    }
  }
  if (IsLeadByte(byte)) {
    gLeadByte = byte;
    gLeadTick = tick;
    return 0;
  }
  return ConvertMacRoman(byte);
}

int16_t KivoKeyByteToChar(uint8_t byte) { return KivoKeyByteToCharAt(byte, TickCount()); }

// 'KCHR' layout: version word; 256-byte modifier-to-table index; table count
// (big-endian) at 258; 128-byte tables from 260; then the dead-key record
// count and the records {table, key code, completion count, completion pairs,
// no-match pair}. The state is the offset of a pending dead key's completion
// count within the layout.
uint32_t KivoKeyTranslateSized(const void* layout, int32_t size, uint16_t keyCode, uint32_t* state) {
  if (!layout || size < 260 || !state) return 0;
  const auto* k = static_cast<const uint8_t*>(layout);
  const uint8_t table = k[2 + (keyCode >> 8)];
  const uint16_t tables = ReadBE16(k + 258);
  if (table >= tables) return 0;
  const int32_t at = 260 + table * 128 + (keyCode & 0x7F);
  if (at >= size) return 0;
  const uint8_t ch = k[at];
  // A pending dead key's completions and no-match pair.
  const auto noMatchOf = [&](uint32_t position, uint8_t* out) {
    if (position + 2 > static_cast<uint32_t>(size)) return false;
    const uint32_t pairs = ReadBE16(k + position);
    const uint32_t noMatch = position + 2 + 2 * pairs;
    if (noMatch + 2 > static_cast<uint32_t>(size)) return false;
    *out = k[noMatch + 1];
    return true;
  };
  if (ch != 0) {
    if (*state == 0) return ch;
    const uint32_t position = *state;
    *state = 0;
    if (position + 2 > static_cast<uint32_t>(size)) return ch;
    const uint32_t pairs = ReadBE16(k + position);
    for (uint32_t i = 0; i < pairs; ++i) {
      const uint32_t p = position + 2 + 2 * i;
      if (p + 2 > static_cast<uint32_t>(size)) break;
      if (k[p] == ch) return k[p + 1];
    }
    uint8_t noMatch = 0;
    if (!noMatchOf(position, &noMatch)) return ch;
    return (static_cast<uint32_t>(noMatch) << 16) | ch;
  }
  // A character of 0: a dead key when the records name this table and key.
  int32_t p = 260 + tables * 128;
  if (p + 2 > size) return 0;
  const uint16_t records = ReadBE16(k + p);
  p += 2;
  for (uint16_t r = 0; r < records && p + 4 <= size; ++r) {
    const uint16_t pairs = ReadBE16(k + p + 2);
    if (k[p] == table && k[p + 1] == (keyCode & 0x7F)) {
      uint32_t result = 0;
      uint8_t previous = 0;
      if (*state != 0 && noMatchOf(*state, &previous)) result = previous;
      *state = static_cast<uint32_t>(p + 2);
      return result;
    }
    p += 4 + 2 * pairs + 2;
  }
  return 0;
}

uint32_t KeyTranslate(const void* layout, uint16_t keyCode, uint32_t* state) {
  // The classic call has no size: a layout is at most its tables and records.
  return KivoKeyTranslateSized(layout, 0x7FFFFFFF, keyCode, state);
}
