// UTF-16 string objects: creation from text of the toolkit's encodings, copies out, ranges, and strings measured and drawn wrapped in a rectangle.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "toolkit/base/memory.h"
#include "toolkit/base/text_encodings.h"
#include "toolkit/text/kivo_string.h"
#include "toolkit/text/text.h"

namespace {

// Unlisted encodings, kKivoTextWindowsLatin among them, fall to Windows 1252. Callers compare the
// result with kKivoEncodingUTF16 and take that value and anything above it as UTF-16 units that
// need no conversion.
uint32_t ConverterOf(int32_t encoding) {
  switch (encoding) {
    case kKivoTextMacRoman: return kKivoEncodingMacRoman;
    case kKivoTextUnicode: return 8;  // UTF-16 in the machine's order
    case kKivoTextJapanese: return kKivoEncodingShiftJIS;
    case kKivoTextUTF8: return kKivoEncodingUTF8;
    default: return kKivoEncodingWindows1252;
  }
}

// A string owning a copy of `count` units and a 0. The units are the
// object's own block: conversion buffers are shared and reused.
KivoStringRef MakeString(const uint16_t* units, int32_t count, OSType tag) {
  auto* s = reinterpret_cast<KivoString*>(KivoNewBlockClear(sizeof(KivoString), tag));
  if (!s) return nullptr;
  // A negative count makes an empty string, which still gets its terminating unit.
  count = std::max(count, 0);
  s->characters = reinterpret_cast<uint16_t*>(KivoNewBlock((count + 1) * 2, FourCC("acf1")));
  if (!s->characters) {
    // The half-made object is freed here, so a caller gets either a complete string or null.
    KivoDisposeBlock(s);
    return nullptr;
  }
  if (count > 0 && units) std::memcpy(s->characters, units, static_cast<size_t>(count) * 2);
  s->characters[count] = 0;
  // The terminator counts: two characters give a length of 3, an empty string gives 1.
  s->length = static_cast<uint32_t>(count + 1);
  return s;
}

}  // namespace

// The allocator is ignored. Null text gives null, whereas empty text gives a string holding only
// its terminator.
KivoStringRef KivoStringCreateWithCString(void*, const char* text, int32_t encoding) {
  if (!text) return nullptr;
  int32_t count = 0;
  const uint32_t from = ConverterOf(encoding);
  // UTF-16 input is copied without conversion and must not be measured with strlen, which would
  // stop at the zero byte inside a unit such as 0x0041.
  if (from >= kKivoEncodingUTF16) {
    const auto* units = reinterpret_cast<const uint16_t*>(text);
    return MakeString(units, KivoUnicodeLength(units), FourCC("AcS1"));
  }
  const auto length = static_cast<int32_t>(std::strlen(text));
  auto* units = reinterpret_cast<uint16_t*>(KivoConvertText(text, 0, length, from, kKivoEncodingUTF16, &count));
  if (length > 0 && !units) count = 0;  // a conversion that fails gives no characters
  KivoStringRef s = MakeString(units, count, FourCC("AcS1"));
  // Released only now, after MakeString has copied the units out of the conversion buffer.
  KivoReleaseTextBuffer(units);
  return s;
}

// Null text gives an empty string rather than null, whatever the count says.
KivoStringRef KivoStringCreateWithCharacters(void*, const uint16_t* text, int32_t count) {
  return MakeString(text, text ? count : 0, FourCC("AcS2"));
}

KivoStringRef KivoStringCreateWithUTF8(const char* text) {
  return KivoStringCreateWithCString(nullptr, text, kKivoTextUTF8);
}

// Counts the terminator, so 0 means a null reference and an empty string gives 1.
uint32_t KivoStringLength(KivoStringRef string) { return string ? string->length : 0; }

void KivoStringRelease(KivoStringRef string) {
  if (!string) return;
  // The units go first, because the only pointer to them is inside the object.
  KivoDisposeBlock(string->characters);
  KivoDisposeBlock(string);
}

int16_t KivoStringGetCString(KivoStringRef string, char* buffer, int32_t size, int32_t encoding) {
  // The result is 1 here too, so it does not tell whether anything was written; on these arguments
  // the buffer is left as it was.
  if (!string || !string->characters || !buffer || size <= 0) return 1;
  const int32_t units = string->length > 0 ? static_cast<int32_t>(string->length) - 1 : 0;
  const uint32_t to = ConverterOf(encoding);
  if (to >= kKivoEncodingUTF16) {
    if (size < 2) return 1;
    // One unit of the room is kept for the terminator: a size of 7 has room for 3 whole units, so
    // at most 2 are copied and the 0 goes into bytes 4 and 5.
    const int32_t copied = std::min(units, size / 2 - 1);
    std::memcpy(buffer, string->characters, static_cast<size_t>(copied) * 2);
    buffer[copied * 2] = buffer[copied * 2 + 1] = 0;
    return 1;
  }
  int32_t length = 0;
  Ptr converted = units > 0 ? KivoConvertText(string->characters, 0, units, kKivoEncodingUTF16, to, &length) : nullptr;
  if (!converted) length = 0;
  // One byte is kept for the 0: 10 converted bytes into a size of 4 copy 3 bytes and end at
  // buffer[3].
  const int32_t copied = std::min(length, size - 1);
  if (copied > 0) std::memcpy(buffer, converted, static_cast<size_t>(copied));
  buffer[copied] = 0;
  KivoReleaseTextBuffer(converted);
  return 1;
}

void KivoStringGetRange(KivoStringRef string, uint64_t range, uint16_t* buffer) {
  if (!string || !string->characters || !buffer) return;
  const uint32_t start = static_cast<uint32_t>(range & 0xFFFFFFFFu);
  const uint32_t wanted = static_cast<uint32_t>(range >> 32);
  const uint32_t units = string->length > 0 ? string->length - 1 : 0;
  // Start is compared before subtracting, since the unsigned difference would wrap for a start
  // past the end. With 4 characters, start 2 and length 5, 2 units remain, so 2 are copied and
  // buffer[2] is set to 0.
  const uint32_t available = start < units ? units - start : 0;
  const uint32_t count = std::min(wanted, available);
  if (count > 0) std::memcpy(buffer, string->characters + start, static_cast<size_t>(count) * 2);
  buffer[count] = 0;
}

void KivoDrawStringInRect(bool draw, KivoStringRef string, bool wrap, const Rect* rect, int16_t justification,
                          int16_t* width, int16_t* height, int16_t* baseline) {
  // Skips outputs the caller did not ask for and caps the value, so that narrowing to 16 bits
  // cannot wrap a large size.
  const auto set = [](int16_t* out, int32_t value) {
    if (out) *out = static_cast<int16_t>(std::min<int32_t>(value, 32767));
  };
  if (!string || string->length == 0 || !string->characters || !rect) {
    set(width, 0), set(height, 0), set(baseline, 0);
    return;
  }
  const int32_t units = static_cast<int32_t>(string->length) - 1;
  uint16_t* text = reinterpret_cast<uint16_t*>(KivoNewBlock((units + 1) * 2, FourCC("AcS3")));
  if (!text) return;
  std::memcpy(text, string->characters, static_cast<size_t>(units + 1) * 2);
  FontInfo info{};
  GetFontInfo(&info);
  const float ascent = info.ascent, descent = info.descent;
  const float rectWidth = static_cast<float>(rect->right - rect->left);
  KivoPort* port = qd.thePort;
  float y = rect->top;
  float widest = 0.0f;
  // Draws one finished line and moves y down. The move happens even for an empty line or when only
  // measuring, so blank lines count in the height.
  const auto place = [&](int32_t first, int32_t count, float w) {
    if (draw && port && count > 0) {
      float x = rect->left;
      // -1 sets the line flush right, 1 centres it and other values start at the left. A 40 wide
      // line centred in a rect 100 wide starts 30 in.
      if (justification == -1) x = rect->right - w;
      else if (justification == 1) x = rect->left + (rectWidth - w) / 2;
      port->penLocH = x;
      port->penLocV = y + ascent;
      port->pnLoc.h = static_cast<int16_t>(std::lround(x));
      port->pnLoc.v = static_cast<int16_t>(std::lround(y + ascent));
      KivoDrawTextInPort(port, text, first, count, true, 0.0f);
    }
    y += ascent + descent;
  };
  int32_t start = 0;
  // The test includes units itself, so an empty string takes one line and a break at the very end
  // adds an empty last line.
  while (start <= units) {
    int32_t end = start;
    while (end < units && text[end] != 13 && text[end] != 10) ++end;
    const int32_t count = end - start;
    const float w = TextWidthF(text, start, count, true);
    if (!wrap || w <= rectWidth) {
      place(start, count, w);
      widest = std::max(widest, w);
    } else {
      int32_t s = start;
      while (s < end) {
        // The longest part that fits, at least one character.
        int32_t k = s + 1;
        while (k < end && TextWidthF(text, s, k + 1 - s, true) <= rectWidth) ++k;
        int32_t cut = k;
        if (k < end) {
          // Looks back for the last blank in the part that fits and cuts just after it. If "ab c"
          // of "ab cd" fits, k is 4, the blank is at 2 and the cut is 3, leaving "cd" for the next
          // line. Without a blank the cut stays at k, inside the word.
          for (int32_t j = k - 1; j > s; --j) {
            if (text[j] <= 32) {
              cut = j + 1;
              break;
            }
          }
        }
        place(s, cut - s, TextWidthF(text, s, cut - s, true));
        s = cut;
        while (s < end && text[s] <= 32) ++s;
      }
    }
    if (end >= units) break;
    start = end + 1;
    if (text[end] == 13 && start < units && text[start] == 10) ++start;  // CR LF is one break
  }
  KivoDisposeBlock(text);
  // A wrapped string reports the rect's width, since the parts of a split line never enter widest;
  // an unwrapped one reports its widest line, rounded.
  if (wrap) set(width, rectWidth > 32766 ? 32767 : static_cast<int32_t>(rectWidth + 0.5f));
  else set(width, widest >= 32767 ? 32767 : static_cast<int32_t>(widest + 0.5f));
  set(height, static_cast<int32_t>(y - rect->top));
  set(baseline, static_cast<int32_t>(ascent));
}
