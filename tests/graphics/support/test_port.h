// Test helpers of the graphics layer: tiny off-screen ports, pixel reads, ASCII pictures and PNG output.
#pragma once

#include <string>
#include <vector>

#include "toolkit/graphics/quickdraw.h"

// Starts the graphics layer once per test (globals, palette, hooks) with a
// small screen, and restores the default hook table.
void InitGraphicsForTest();

// A raster port of width x height points with its own pixel buffer, current
// while it lives; the previous port is current again afterwards.
class TestPort {
 public:
  TestPort(int16_t width, int16_t height, int16_t depth = 32, int16_t scale = 1);
  ~TestPort();
  TestPort(const TestPort&) = delete;
  TestPort& operator=(const TestPort&) = delete;

  KivoPort* port() { return port_; }
  // Pixel word (0xAARRGGBB) or index byte at buffer pixel (x, y).
  uint32_t Pixel(int32_t x, int32_t y) const;
  void SetPixel(int32_t x, int32_t y, uint32_t value);
  // One character per point: '#' where the pixel's RGB is not white (32-bit)
  // or its index is not 0 (8-bit), '.' elsewhere; rows joined by '\n'.
  std::string Ascii() const;
  // Fills the buffer with one value.
  void Clear(uint32_t value);
  // Writes the buffer as PNG under the build folder; returns the path.
  std::string WritePng(const std::string& name) const;

 private:
  KivoPort* port_;
  KivoPort* previous_;
};

std::string AsciiOf(const std::vector<std::string>& rows);
