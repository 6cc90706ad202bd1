// TextEdit and the scrap: cut, copy and paste with the 'TEXT' (Mac Roman or one-byte), 'utxt' (UTF-16) and 'styl' flavours.
#include <cstring>

#include "toolkit/base/text_encodings.h"
#include "toolkit/text/te_internal.h"

namespace {

constexpr OSType kTextType = FourCC("TEXT");
constexpr OSType kUnicodeType = FourCC("utxt");
constexpr OSType kStyleType = FourCC("styl");

// Counts the UTF-8 characters of [from, to) of the record's text.
int32_t CharactersBetween(TEHandle te, int32_t from, int32_t to) {
  int32_t count = 0;
  for (int32_t at = from; at < to; at = KivoTENextChar(te, at)) ++count;
  return count;
}

// The longest prefix of UTF-8 or one-byte text that fits in `room` bytes, cut at a character boundary.
int32_t CutAtBoundary(const char* bytes, int32_t length, int32_t room, bool utf8) {
  if (room >= length) return length;
  if (room <= 0) return 0;
  if (!utf8) return room;
  int32_t at = 0;
  while (at < length) {
    const int32_t next = KivoUTF8NextChar(bytes, at, length);
    if (next > room) break;
    at = next;
  }
  return at;
}

}  // namespace

void TECopy(TEHandle te) {
  if (!te) return;
  KivoTEClampSelection(te);
  const int32_t start = (*te)->selStart, end = (*te)->selEnd;
  if (start == end) return;
  KivoTEEventHooks& hooks = KivoGetTEEventHooks();
  hooks.zeroScrap();
  Handle style = (*te)->styleRec ? KivoTEMakeStyleScrap((*te)->styleRec, start, end, nullptr) : nullptr;
  const char* text = TEText(te);
  if (TEIsUTF8(te)) {
    // 'TEXT' is Mac Roman, as every reader of it takes it.
    int32_t romanLength = 0;
    Ptr roman = KivoUTF8ToMacRoman(text, start, end - start, &romanLength);
    if (roman) hooks.putScrap(romanLength, kTextType, roman);
    KivoReleaseTextBuffer(roman);
    int32_t units = 0;
    UniChar* unicode = KivoUTF8ToUnicode(TEText(te), start, end - start, &units);
    if (unicode) hooks.putScrap(units * 2, kUnicodeType, unicode);
    KivoReleaseTextBuffer(unicode);
  } else {
    hooks.putScrap(end - start, kTextType, text + start);
  }
  if (style) {
    if (TEIsUTF8(te)) {
      const int32_t count = KivoTEScrapCount(*style, GetHandleSize(style));
      for (int32_t i = 0; i < count; ++i) {
        KivoTEScrapElement el;
        KivoTEReadScrapElement(*style, i, &el);
        el.start = CharactersBetween(te, start, start + el.start);
        KivoTEWriteScrapElement(*style, i, &el);
      }
    }
    hooks.putScrap(GetHandleSize(style), kStyleType, *style);
    DisposeHandle(style);
  }
}

void TECut(TEHandle te) {
  if (!te) return;
  TECopy(te);
  TEDelete(te);
}

void TEPaste(TEHandle te) {
  if (!te) return;
  KivoTEEventHooks& hooks = KivoGetTEEventHooks();
  Handle scratch = NewHandle(0, kTERecordTag);
  if (!scratch) return;
  Ptr converted = nullptr;
  const char* bytes = nullptr;
  int32_t length = 0;
  const bool utf8 = TEIsUTF8(te);
  int32_t offset = 0;
  if (utf8 && hooks.getScrap(scratch, kUnicodeType, &offset) > 0) {
    const int32_t units = GetHandleSize(scratch) / 2;
    converted = KivoUnicodeToUTF8(reinterpret_cast<const UniChar*>(*scratch), 0, units, &length);
    bytes = converted;
  } else if (hooks.getScrap(scratch, kTextType, &offset) > 0) {
    if (utf8) {
      converted = KivoMacRomanToUTF8(*scratch, 0, GetHandleSize(scratch), &length);
      bytes = converted;
    } else {
      bytes = *scratch;
      length = GetHandleSize(scratch);
    }
  }
  KivoTEClampSelection(te);
  if (bytes && length > 0 && (*te)->maxLength > 0) {
    // What is pasted stops at the maximum length, on a character boundary.
    const int32_t kept = (*te)->teLength - ((*te)->selEnd - (*te)->selStart);
    length = CutAtBoundary(bytes, length, (*te)->maxLength - kept, utf8);
  }
  // An empty scrap (or no room) leaves the selection as it was.
  if (bytes && length > 0) {
    TEDelete(te);
    TEInsert(bytes, length, te);
    TESelView(te);
  }
  KivoReleaseTextBuffer(converted);
  DisposeHandle(scratch);
}
