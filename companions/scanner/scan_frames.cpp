// A scan's frames turned into Rexton's image.
#include "companions/scanner/scan_frames.h"

#include <algorithm>
#include <cstring>

namespace {

// Widest line taken: far beyond any scanner, and small enough that no size
// computed from it overflows.
constexpr int64_t kMaxPixelsPerLine = 1 << 20;

// The frame's format as the number the backend stored, which need not be
// one the enumeration names.
int FormatOf(const SANE_Parameters& p) {
  int format;
  static_assert(sizeof format == sizeof p.format);
  // Copied as bytes because reading an enumeration that holds a value outside its range is
  // undefined in C++.
  std::memcpy(&format, &p.format, sizeof format);
  return format;
}

}  // namespace

int16_t RextonAddFrame(RextonImage* image, const SANE_Parameters& p, const uint8_t* bytes, size_t size) {
  const int format = FormatOf(p);
  const bool whole = format == SANE_FRAME_GRAY || format == SANE_FRAME_RGB;
  if (!whole && format != SANE_FRAME_RED && format != SANE_FRAME_GREEN && format != SANE_FRAME_BLUE) return -1;
  if (p.depth != 1 && p.depth != 8 && p.depth != 16) return -1;
  if (p.pixels_per_line <= 0 || p.pixels_per_line > kMaxPixelsPerLine || p.bytes_per_line <= 0) return -1;
  const int64_t frameChannels = format == SANE_FRAME_RGB ? 3 : 1;
  const int64_t bitsNeeded = static_cast<int64_t>(p.pixels_per_line) * frameChannels * p.depth;
  // Lines may be padded but not short: 100 one-bit pixels need 13 bytes, as 12 hold only 96.
  if (static_cast<int64_t>(p.bytes_per_line) * 8 < bitsNeeded) return -1;
  // Counted from the bytes received, not from the announced lines, which may be unknown: 2500
  // bytes at 1000 a line make 2 rows.
  const size_t rows = size / static_cast<size_t>(p.bytes_per_line);
  if (rows == 0 || rows > static_cast<size_t>(INT32_MAX)) return -1;

  const bool fresh = whole || image->pixels.empty();
  // The last check. Nothing is written before it, which is what keeps the image unchanged on -1.
  if (!fresh && (image->channels != 3 || image->depth != 8 || image->width != p.pixels_per_line)) return -1;
  if (fresh) {
    RextonImage made;
    made.width = p.pixels_per_line;
    made.height = static_cast<int32_t>(rows);
    made.channels = format == SANE_FRAME_GRAY ? 1 : 3;
    made.depth = format == SANE_FRAME_GRAY && p.depth == 1 ? 1 : 8;
    // Rows are stored without the scanner's padding: 100 pixels take 13 bytes at one bit and 300
    // in RGB.
    made.bytesPerRow = made.depth == 1 ? (made.width + 7) / 8 : made.width * made.channels;
    made.dpi = image->dpi;
    made.pixels.assign(static_cast<size_t>(made.bytesPerRow) * rows, 0);
    *image = std::move(made);
  }
  // The first colour frame fixes the height. Surplus rows of a later one are dropped, and rows it
  // lacks stay 0 in its channel.
  const int32_t height = static_cast<int32_t>(std::min<size_t>(rows, static_cast<size_t>(image->height)));
  const int32_t first = format == SANE_FRAME_GREEN ? 1 : format == SANE_FRAME_BLUE ? 2 : 0;
  const int32_t sampleCount = image->width * static_cast<int32_t>(frameChannels);
  for (int32_t y = 0; y < height; ++y) {
    const uint8_t* in = bytes + static_cast<size_t>(y) * static_cast<size_t>(p.bytes_per_line);
    uint8_t* out = image->pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(image->bytesPerRow);
    if (image->depth == 1) {
      // SANE's one-bit grey is already packed from the high bit with set bits black, so rows are
      // copied as they are.
      std::memcpy(out, in, static_cast<size_t>(image->bytesPerRow));
      continue;
    }
    for (int32_t sample = 0; sample < sampleCount; ++sample) {
      uint8_t value;
      if (p.depth == 16) {
        uint16_t wide;  // in the machine's byte order
        std::memcpy(&wide, in + static_cast<size_t>(sample) * 2, 2);
        value = static_cast<uint8_t>(wide >> 8);
      } else if (p.depth == 1) {
        // Only colour frames get here with one bit, where a set bit means full intensity. Sample
        // 10 is bit 0x20 of byte 1.
        value = (in[sample / 8] & (0x80 >> (sample % 8))) ? 255 : 0;
      } else {
        value = in[sample];
      }
      const int32_t x = sample / static_cast<int32_t>(frameChannels);
      const int32_t c = sample % static_cast<int32_t>(frameChannels);
      // In a green frame sample 5 is pixel 5 and goes to 5 * 3 + 1 = 16; in an RGB frame that same
      // byte comes from sample 16 (pixel 5, channel 1).
      out[x * image->channels + first + c] = value;
    }
  }
  return 0;
}
