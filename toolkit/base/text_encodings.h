// Text encodings: conversion between Mac OS Roman, Windows-1252, code page 437,
// HTML-style text, UTF-8, Shift-JIS and UTF-16, and the conversion buffers.
#pragma once

#include "toolkit/base/types.h"

using UniChar = uint16_t;

// Encoding ids: bits 0-4 the encoding, bits 5-7 the line-end mode.
enum : uint32_t {
  kKivoEncodingCodePage437 = 0,
  kKivoEncodingWindows1252 = 1,
  kKivoEncodingMacRoman = 2,
  kKivoEncodingHTML = 3,
  kKivoEncodingUTF8 = 4,
  kKivoEncodingShiftJIS = 5,
  kKivoEncodingUTF16 = 6,         // machine byte order (8 and above too)
  kKivoEncodingUTF16Swapped = 7,  // the opposite byte order

  kKivoLineEndCR = 0x00,
  kKivoLineEndLF = 0x20,
  kKivoLineEndCRLF = 0x40,
  kKivoLineEndNone = 0x60,        // 0x80, 0xA0 and 0xC0 too
  kKivoLineEndAuto = 0xE0,        // source: detected; target: as the source
};

// Conversion buffers. Results up to 1024 bytes come from four static buffers,
// larger ones (or a fifth at once) from a fresh tagged block. Size 0 gives null.
constexpr int32_t kKivoTextBufferSize = 1024;
Ptr KivoGetTextBuffer(int32_t size, OSType tag);
void KivoReleaseTextBuffer(void* buffer);

// Every converter takes (source, offset, count) in units of the source
// encoding (bytes, or 16-bit units for UTF-16), returns a conversion buffer
// that the caller gives back with KivoReleaseTextBuffer, and reports the
// output length (bytes, or units for UTF-16) through outLength when given.
// Null (and a length of 0) when the count is 0 or no buffer can be had.
// Characters above U+FFFF travel as UTF-16 surrogate pairs.
Ptr KivoConvertText(const void* source, int32_t offset, int32_t count, uint32_t fromId, uint32_t toId,
                    int32_t* outLength);

UniChar* KivoMacRomanToUnicode(const void* source, int32_t offset, int32_t count, int32_t* outLength);
UniChar* KivoUTF8ToUnicode(const void* source, int32_t offset, int32_t count, int32_t* outLength);
UniChar* KivoShiftJISToUTF16(const void* source, int32_t offset, int32_t count, int32_t* outLength);
UniChar* KivoHTMLToUnicode(const void* source, int32_t offset, int32_t count, int32_t* outLength);
Ptr KivoUnicodeToMacRoman(const UniChar* source, int32_t offset, int32_t count, int32_t* outLength);
Ptr KivoUnicodeToUTF8(const UniChar* source, int32_t offset, int32_t count, int32_t* outLength);
Ptr KivoUnicodeToShiftJIS(const UniChar* source, int32_t offset, int32_t count, int32_t* outLength);
Ptr KivoUnicodeToHTML(const UniChar* source, int32_t offset, int32_t count, int32_t* outLength);

// Two-stage converters through UTF-16.
Ptr KivoMacRomanToUTF8(const void* source, int32_t offset, int32_t count, int32_t* outLength);
Ptr KivoUTF8ToMacRoman(const void* source, int32_t offset, int32_t count, int32_t* outLength);
Ptr KivoShiftJISToUnicode(const void* source, int32_t offset, int32_t count, int32_t* outLength);  // to UTF-8
Ptr KivoUTF8ToShiftJIS(const void* source, int32_t offset, int32_t count, int32_t* outLength);
Ptr KivoLatin1ToUTF8(const void* source, int32_t offset, int32_t count, int32_t* outLength);

// Each byte OR base as one unit; each byte + base as one character in UTF-8.
UniChar* KivoByteRangeToUnicode(const void* source, int32_t offset, int32_t count, int32_t* outLength,
                                uint16_t base);
Ptr KivoByteRangeToUTF8(const void* source, int32_t offset, int32_t count, int32_t* outLength, uint16_t base);

// Windows-1252 with CR LF line ends to Mac Roman with CR.
Ptr KivoWindows1252ToMacRoman(const void* source, int32_t offset, int32_t count, int32_t* outLength);

// Zero-terminated strings converted in place within storage of `size` bytes.
// When the result (terminator included) does not fit, or no buffer can be
// had, the string is left unchanged: -50 or -108; else 0.
OSErr KivoConvertStringInPlace(void* string, int32_t size, uint32_t fromId, uint32_t toId);
char* KivoMacRomanToUTF8InPlace(char* string, int32_t size);
char* KivoUTF8ToMacRomanInPlace(char* string, int32_t size);

// Single characters.
int32_t KivoUnicodeLength(const UniChar* units);
uint8_t KivoUnicodeCharToMacRoman(UniChar unit);
// Decodes one UTF-8 sequence of at most `available` bytes into a character
// (up to U+10FFFF; U+FFFD for a malformed one). Returns the bytes consumed.
int32_t KivoDecodeUTF8Char(const uint8_t* bytes, uint32_t* character, int32_t available);
// Encodes a character in 1 to 4 bytes (surrogate code points as '?').
int32_t KivoEncodeUTF8Char(uint32_t character, uint8_t* bytes);

// The HTML entity names the converters know, ended by a row with character 0.
struct KivoEntity {
  UniChar character;
  char name[8];
};
extern const KivoEntity KivoEntityTable[148];
