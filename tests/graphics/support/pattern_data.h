// Test helper: 'ppat' resource data written big-endian.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

inline void Put16(std::vector<uint8_t>& d, size_t at, uint16_t v) {
  d[at] = static_cast<uint8_t>(v >> 8);
  d[at + 1] = static_cast<uint8_t>(v);
}
inline void Put32(std::vector<uint8_t>& d, size_t at, uint32_t v) {
  Put16(d, at, static_cast<uint16_t>(v >> 16));
  Put16(d, at + 2, static_cast<uint16_t>(v));
}

// 'ppat' data: a 4 x 2 pattern of 8-bit indexes into a three-colour table
// (white, red, blue): row 0 = 1 0 0 2, row 1 = 0 1 2 0.
inline std::vector<uint8_t> PatternData(int16_t type = 1) {
  constexpr size_t kMap = 28, kData = kMap + 50, kTable = kData + 8;
  std::vector<uint8_t> d(kTable + 8 + 3 * 8, 0);
  Put16(d, 0, static_cast<uint16_t>(type));
  Put32(d, 2, kMap);
  Put32(d, 6, kData);
  Put16(d, kMap + 4, 0x8004);  // row bytes 4, pixel-map flag
  Put16(d, kMap + 10, 2);      // bounds bottom
  Put16(d, kMap + 12, 4);      // bounds right
  Put16(d, kMap + 32, 8);      // pixel size
  Put16(d, kMap + 34, 1);
  Put16(d, kMap + 36, 8);
  Put32(d, kMap + 42, kTable);
  const uint8_t pixels[8] = {1, 0, 0, 2, 0, 1, 2, 0};
  std::memcpy(d.data() + kData, pixels, 8);
  Put16(d, kTable + 6, 2);  // three entries
  const uint16_t rgb[3][3] = {{65535, 65535, 65535}, {65535, 0, 0}, {0, 0, 65535}};
  for (int i = 0; i < 3; ++i) {
    Put16(d, kTable + 8 + 8 * i, static_cast<uint16_t>(i));
    for (int k = 0; k < 3; ++k) Put16(d, kTable + 8 + 8 * i + 2 + 2 * k, rgb[i][k]);
  }
  return d;
}
