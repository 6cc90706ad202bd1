// String utilities: formatted appending, trimming, replacing, field copying,
// and comparison and search that ignore case and Mac Roman accents.
#pragma once

#include <cstddef>

#include "toolkit/base/types.h"

// Formats (at most 4095 characters; a longer text is cut there) and appends
// the text to `destination`, whose storage must hold the result.
char* KivoStrCatFormat(char* destination, const char* format, ...) __attribute__((format(printf, 2, 3)));
// Formats the same way and appends the text to the zero-terminated string in
// the handle, growing the handle by the text's length. A handle that can't
// grow is left as it was (MemError tells).
void KivoHandleCatFormat(Handle handle, const char* format, ...) __attribute__((format(printf, 2, 3)));

// Removes leading and trailing spaces (the space character only) in place.
void KivoTrimSpaces(char* string);
// For each character of fromSet in turn, replaces its occurrences by the
// character at the same place of toSet (its last character when shorter).
void KivoReplaceChars(char* string, const char* fromSet, const char* toSet);

// Copies up to the delimiter or the end; returns the position after the
// delimiter, or the terminator's position.
const char* KivoCopyUntil(char* destination, const char* source, char delimiter);
// The same, copying at most max characters (destination holds max + 1).
const char* KivoCopyUntilMax(char* destination, const char* source, char delimiter, uint16_t max);
// Copies into a destination of n bytes, cutting to n - 1 characters.
char* KivoCopyStringMax(char* destination, const char* source, size_t n);

// Letters folded to capitals, accented Mac Roman letters to their base capital.
uint8_t KivoFoldChar(uint8_t byte);
// -1, 0 or 1 comparing folded bytes; -1 when either string is null.
int16_t KivoCompareNoCase(const char* a, const char* b);
int16_t KivoCompareNoCaseN(const char* a, const char* b, size_t n);
// First occurrence of needle in haystack comparing folded bytes; null when
// there is none or either string is empty.
const char* KivoFindNoCase(const char* haystack, const char* needle);
