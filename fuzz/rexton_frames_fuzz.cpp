// Fuzzes the assembly of a scan's frames: the first 16 bytes give the
// frame's format, depth, pixels and bytes a line (the first frame and, from
// byte 8, a second one), the rest are the bytes read.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "companions/scanner/scan_frames.h"

namespace {

SANE_Parameters Parameters(const uint8_t* d) {
  SANE_Parameters p{};
  const int format = d[0] % 8;  // past the named formats too
  std::memcpy(&p.format, &format, sizeof format);
  p.depth = d[1];
  p.last_frame = SANE_FALSE;
  uint16_t pixels, line;
  std::memcpy(&pixels, d + 2, 2);
  std::memcpy(&line, d + 4, 2);
  p.pixels_per_line = static_cast<int16_t>(pixels);
  p.bytes_per_line = static_cast<int16_t>(line);
  p.lines = -1;
  return p;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 16) return 0;
  RextonImage image;
  RextonAddFrame(&image, Parameters(data), data + 16, size - 16);
  RextonAddFrame(&image, Parameters(data + 8), data + 16, (size - 16) / 2);
  return 0;
}
