// Test helpers of the atlas cutter: small atlases built in memory, in the marker and in the grid-line layout.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "toolkit/themes/theme_atlas.h"

constexpr uint32_t kTestKey = 0xFF00FF, kTestM = 0x00FF01, kTestN = 0x0100FE, kTestBlank = 0x404040;

struct TestAtlas {
  int32_t width = 0, height = 0;
  std::vector<uint32_t> px;
  TestAtlas(int32_t w, int32_t h, uint32_t fill) : width(w), height(h), px(static_cast<size_t>(w) * h, fill) {}
  void Set(int32_t x, int32_t y, uint32_t c) { px[static_cast<size_t>(y) * width + x] = c; }
  uint32_t Get(int32_t x, int32_t y) const { return px[static_cast<size_t>(y) * width + x]; }
  KivoThemeAtlas View() const {
    return KivoThemeAtlas{reinterpret_cast<const uint8_t*>(px.data()), width * 4, width, height};
  }
};

// A cell of the marker layout: its size and the colour of each pixel.
struct TestCell {
  int32_t w, h;
  std::function<uint32_t(int32_t x, int32_t y)> colour;
};

// Rows of cells in the marker layout: markers above each row, one run down
// the first column beside it. Cell (row r, column c) of rows[r - 1][c - 1].
inline TestAtlas MarkerAtlas(const std::vector<std::vector<TestCell>>& rows) {
  int32_t width = 3, height = 2;
  for (const auto& row : rows) {
    int32_t w = 1, h = 0;
    for (const TestCell& c : row) {
      w += c.w + 1;
      if (c.h > h) h = c.h;
    }
    if (w > width) width = w;
    height += 1 + h;
  }
  TestAtlas a(width, height, kTestKey);
  a.Set(0, 1, kTestM);
  a.Set(1, 1, kTestN);
  int32_t y = 2;
  for (size_t r = 0; r < rows.size(); ++r) {
    int32_t h = 0, x = 1;
    for (size_t k = 0; k < rows[r].size(); ++k) {
      const TestCell& c = rows[r][k];
      if (c.h > h) h = c.h;
      for (int32_t i = 0; i < c.w; ++i) a.Set(x + i, y, k % 2 ? kTestN : kTestM);
      for (int32_t cy = 0; cy < c.h; ++cy)
        for (int32_t cx = 0; cx < c.w; ++cx) a.Set(x + cx, y + 1 + cy, c.colour(cx, cy));
      x += c.w + 1;
    }
    for (int32_t i = 0; i < h; ++i) a.Set(0, y + 1 + i, r % 2 ? kTestN : kTestM);
    y += 1 + h;
  }
  return a;
}

inline TestCell Flat(int32_t w, int32_t h, uint32_t c) {
  return TestCell{w, h, [c](int32_t, int32_t) { return c; }};
}
