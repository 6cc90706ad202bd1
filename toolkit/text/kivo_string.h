// UTF-16 string objects, strings drawn in rectangles, key characters ('KCHR' translation, two-byte composition) and the switches for one-byte text.
#pragma once

#include "toolkit/base/types.h"
#include "toolkit/graphics/quickdraw.h"

// A UTF-16 string: length in units including the terminating 0, and the
// units, always 0-terminated. Object tag 'AcS1' (from a zero-terminated
// string) or 'AcS2' (from UTF-16); units tag 'acf1'.
struct KivoString {
  uint32_t length;
  uint16_t* characters;
};
static_assert(sizeof(KivoString) == 16);  // 12 bytes of fields, aligned for the pointer

using KivoStringRef = KivoString*;

// Toolkit text encodings accepted by the string calls.
constexpr int32_t kKivoTextMacRoman = 0;
constexpr int32_t kKivoTextUnicode = 256;
constexpr int32_t kKivoTextWindowsLatin = 1280;
constexpr int32_t kKivoTextJapanese = 1536;
constexpr int32_t kKivoTextUTF8 = 0x8000100;

// The toolkit language (5 Japanese); the themes layer sets it at start-up.
void KivoSetLanguage(int16_t language);
int16_t KivoGetLanguage();
int32_t KivoGetLanguageEncoding();

KivoStringRef KivoStringCreateWithCString(void* allocator, const char* text, int32_t encoding);
KivoStringRef KivoStringCreateWithCharacters(void* allocator, const uint16_t* text, int32_t count);
KivoStringRef KivoStringCreateWithUTF8(const char* text);
uint32_t KivoStringLength(KivoStringRef string);
void KivoStringRelease(KivoStringRef string);
// Converts into the encoding and copies at most size bytes, the last copied
// byte (two for UTF-16) set to 0. Returns 1.
int16_t KivoStringGetCString(KivoStringRef string, char* buffer, int32_t size, int32_t encoding);
// range: start in the low 32 bits, length in the high 32 bits. The buffer
// must hold min(range length, length - 1) + 1 units.
void KivoStringGetRange(KivoStringRef string, uint64_t range, uint16_t* buffer);
// Measures and optionally draws the string in the rect, lines broken at CR
// and LF and, with wrap, at blanks. Outputs may be null.
void KivoDrawStringInRect(bool draw, KivoStringRef string, bool wrap, const Rect* rect, int16_t justification,
                          int16_t* width, int16_t* height, int16_t* baseline);

// Switches for one-byte text. The UTF-8 flag itself is KivoTextIsUTF8 /
// KivoSetTextIsUTF8 of toolkit/base/text_mode.h.
bool KivoTextInputIsUTF8();
void KivoSetTextEncodingMode(bool on);
bool KivoGetTextEncodingMode();
uint8_t KivoFontUsesTextEncoding(int16_t font);

// Key characters.
int16_t KivoByteToChar(uint8_t byte);
int16_t KivoKeyByteToChar(uint8_t byte);
// The same at a given tick (the clock's TickCount in KivoKeyByteToChar).
int16_t KivoKeyByteToCharAt(uint8_t byte, uint32_t tick);
// Forgets a pending lead byte (tests).
void KivoResetKeyComposition();
uint32_t KeyTranslate(const void* layout, uint16_t keyCode, uint32_t* state);
// Length-checked form: a layout of `size` bytes; reads past it give 0.
uint32_t KivoKeyTranslateSized(const void* layout, int32_t size, uint16_t keyCode, uint32_t* state);
