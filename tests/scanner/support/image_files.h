// Reading back the scanner program's image files in the tests, with the
// libraries that wrote them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct DecodedImage {
  bool ok = false;
  int width = 0;
  int height = 0;
  int channels = 0;     // as stored in the file
  int bitsPerSample = 0;
  std::vector<uint8_t> grey;  // one byte a pixel, 0 black
};

DecodedImage ReadPNG(const std::string& path);
DecodedImage ReadTIFF(const std::string& path);
DecodedImage ReadJPEG(const std::string& path);
DecodedImage ReadBMP(const std::string& path);
