// Code page tables of the text converters (generated into encoding_tables.cpp).
#pragma once

#include <cstdint>

#include "toolkit/base/text_encodings.h"

namespace kivo_encoding {

// {code, unit} or {unit, code}, as each table says.
struct CodePair {
  uint16_t first;
  uint16_t second;
};

extern const uint16_t kMacRomanTable[128];
extern const uint16_t kWindows1252Table[129];
extern const uint16_t kCodePage437Table[128];
extern const CodePair kMacRomanReverse[];
extern const int32_t kMacRomanReverseCount;
extern const CodePair kWindows1252Reverse[];
extern const int32_t kWindows1252ReverseCount;
extern const CodePair kCodePage437Reverse[];
extern const int32_t kCodePage437ReverseCount;
extern const CodePair kShiftJISPairs[];
extern const int32_t kShiftJISPairCount;
extern const CodePair kShiftJISReverse[];
extern const int32_t kShiftJISReverseCount;

}  // namespace kivo_encoding
