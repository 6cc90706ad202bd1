// Comparison and search of Mac Roman strings ignoring case and accents.
#include <array>

#include "toolkit/base/string_utils.h"

namespace {

constexpr std::array<uint8_t, 256> MakeFoldTable() {
  std::array<uint8_t, 256> table{};
  for (int i = 0; i < 256; ++i) table[i] = static_cast<uint8_t>(i);
  for (int c = 'a'; c <= 'z'; ++c) table[c] = static_cast<uint8_t>(c - 'a' + 'A');
  struct Group {
    uint8_t base;
    uint8_t bytes[10];
  };
  // Accented Mac Roman letters and the capital they fold to; Ä, Å, ñ, Õ, ÿ
  // and Ÿ are left alone on purpose (they sort as themselves).
  constexpr Group groups[] = {
      {'A', {0x87, 0x88, 0x89, 0x8A, 0x8B, 0x8C, 0xCB, 0xCC, 0xE5, 0xE7}},
      {'C', {0x82, 0x8D}},
      {'E', {0x83, 0x8E, 0x8F, 0x90, 0x91, 0xE6, 0xE8, 0xE9}},
      {'I', {0x92, 0x93, 0x94, 0x95, 0xEA, 0xEB, 0xEC, 0xED}},
      {'N', {0x84}},
      {'O', {0x85, 0x97, 0x98, 0x99, 0x9A, 0x9B, 0xEE, 0xEF, 0xF1}},
      {'U', {0x86, 0x9C, 0x9D, 0x9E, 0x9F, 0xF2, 0xF3, 0xF4}},
  };
  for (const Group& g : groups) {
    for (uint8_t b : g.bytes) {
      if (b) table[b] = g.base;
    }
  }
  return table;
}

constexpr std::array<uint8_t, 256> kFold = MakeFoldTable();

uint8_t Folded(const char* s, size_t i) { return kFold[static_cast<uint8_t>(s[i])]; }

int16_t Order(uint8_t a, uint8_t b) { return a == b ? 0 : (a < b ? -1 : 1); }

}  // namespace

uint8_t KivoFoldChar(uint8_t byte) { return kFold[byte]; }

int16_t KivoCompareNoCase(const char* a, const char* b) {
  if (!a || !b) return -1;
  size_t i = 0;
  // Only the terminator folds to 0, so equal folded bytes end together.
  while (a[i] && Folded(a, i) == Folded(b, i)) ++i;
  return Order(Folded(a, i), Folded(b, i));
}

int16_t KivoCompareNoCaseN(const char* a, const char* b, size_t n) {
  if (!a || !b || n == 0) return -1;
  size_t i = 0;
  while (i < n - 1 && a[i] && Folded(a, i) == Folded(b, i)) ++i;
  return Order(Folded(a, i), Folded(b, i));
}

const char* KivoFindNoCase(const char* haystack, const char* needle) {
  if (!haystack || !needle || !*haystack || !*needle) return nullptr;
  for (const char* start = haystack; *start; ++start) {
    size_t i = 0;
    while (needle[i] && start[i] && Folded(start, i) == Folded(needle, i)) ++i;
    if (!needle[i]) return start;
    if (!start[i]) return nullptr;  // the rest of the haystack is too short
  }
  return nullptr;
}
