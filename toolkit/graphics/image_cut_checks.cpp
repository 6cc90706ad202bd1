// The checks of encoded image bytes made before decoding: each a pass over the bytes in place at most.
#include "toolkit/graphics/image_cut_checks.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

// Tells from the raw bytes whether an encoded image ends too early or declares more than it holds,
// without decoding it. Each check looks for its own format's signature first and answers false for
// other data, so true means a recognised image that fails. The PNG check then searches for the
// closing chunk's name, while the others follow sizes and offsets in the headers.
// IconImageAsksTooMuch does not test the directory's offsets again, so IconCutShort must first
// have answered false for the same bytes.
bool PngCutShort(const uint8_t* bytes, int32_t size) {
  static constexpr uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  if (size < 8 || std::memcmp(bytes, kSignature, 8) != 0) return false;
  // The search runs backwards over the last 1024 bytes and stops short of the signature. In a file
  // of 5000 bytes it goes from 4996 down to 3976, so some data after the end chunk is allowed.
  const int32_t from = std::max<int32_t>(8, size - 1024);
  for (int32_t i = size - 4; i >= from; --i)
    if (std::memcmp(bytes + i, "IEND", 4) == 0) return false;
  return true;
}

bool BmpCutShort(const uint8_t* bytes, int32_t size) {
  if (size < 2 || bytes[0] != 'B' || bytes[1] != 'M') return false;
  if (size < 18) return true;
  const auto le32 = [&](int32_t at) {
    return static_cast<uint32_t>(bytes[at]) | static_cast<uint32_t>(bytes[at + 1]) << 8 |
           static_cast<uint32_t>(bytes[at + 2]) << 16 | static_cast<uint32_t>(bytes[at + 3]) << 24;
  };
  const uint32_t pixels = le32(10), header = le32(14);
  if (pixels > static_cast<uint32_t>(size) || header > static_cast<uint32_t>(size) - 14) return true;
  // The palette too: the decoder sizes it from the colour count first.
  if (header < 40 || size < 50) return false;
  // A 40-byte header with 256 colours needs 14 + 40 + 1024 = 1078 bytes; the 64-bit sum keeps a
  // huge colour count from wrapping.
  const uint64_t palette = 14 + static_cast<uint64_t>(header) + 4 * static_cast<uint64_t>(le32(46));
  return palette > static_cast<uint64_t>(size);
}

bool IconCutShort(const uint8_t* bytes, int32_t size) {
  if (size < 4 || bytes[0] != 0 || bytes[1] != 0 || (bytes[2] != 1 && bytes[2] != 2) || bytes[3] != 0) return false;
  if (size < 6) return true;
  const auto le32 = [&](int64_t at) {
    return static_cast<uint32_t>(bytes[at]) | static_cast<uint32_t>(bytes[at + 1]) << 8 |
           static_cast<uint32_t>(bytes[at + 2]) << 16 | static_cast<uint32_t>(bytes[at + 3]) << 24;
  };
  const int64_t count = bytes[4] | bytes[5] << 8;
  if (6 + 16 * count > size) return true;
  for (int64_t i = 0; i < count; ++i) {
    const int64_t entry = 6 + 16 * i;
    // Added in 64 bits, so an offset and a length near 2^32 cannot wrap to a small sum.
    if (static_cast<int64_t>(le32(entry + 12)) + le32(entry + 8) > size) return true;
  }
  return false;
}

bool IconImageAsksTooMuch(const uint8_t* bytes, int32_t size) {
  if (size < 6 || bytes[0] != 0 || bytes[1] != 0 || (bytes[2] != 1 && bytes[2] != 2) || bytes[3] != 0) return false;
  const auto le16 = [&](int64_t at) { return static_cast<uint32_t>(bytes[at]) | static_cast<uint32_t>(bytes[at + 1]) << 8; };
  const auto le32 = [&](int64_t at) { return le16(at) | le16(at + 2) << 16; };
  static constexpr uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  const int64_t count = le16(4);
  for (int64_t i = 0; i < count; ++i) {
    const int64_t length = le32(6 + 16 * i + 8), at = le32(6 + 16 * i + 12);
    // An embedded PNG has no bitmap header, so the sums below do not apply to it.
    if (length >= 8 && std::memcmp(bytes + at, kPngSignature, 8) == 0) continue;
    if (length < 40) return true;  // not even its header
    const int64_t width = std::abs(int64_t{static_cast<int32_t>(le32(at + 4))});
    const int64_t height = std::abs(int64_t{static_cast<int32_t>(le32(at + 8))}) / 2;  // colours, then the mask
    const int64_t depth = le16(at + 14), colours = le32(at + 32);
    if (depth <= 8 && colours > (int64_t{1} << depth)) return true;
    // A count of 0 means the full palette at depth 8 or less, such as 16 colours at depth 4, and
    // no palette above that.
    const int64_t palette = colours != 0 ? colours : depth <= 8 ? int64_t{1} << depth : 0;
    const int64_t rowBytes = (width * depth + 31) / 32 * 4;  // under 2^48
    // A 32 x 32 image at depth 4 needs 40 + 64 + 512 = 616 bytes, not counting its mask. Testing
    // the row first bounds it by the length, so the product fits in 64 bits.
    if (rowBytes > length || 40 + 4 * palette + rowBytes * height > length) return true;
  }
  return false;
}

bool TiffCutShort(const uint8_t* bytes, int32_t size, int64_t* valuesRead) {
  if (valuesRead) *valuesRead = 0;
  if (size < 4) return false;
  const bool little = bytes[0] == 'I' && bytes[1] == 'I' && bytes[2] == 42 && bytes[3] == 0;
  const bool big = bytes[0] == 'M' && bytes[1] == 'M' && bytes[2] == 0 && bytes[3] == 42;
  if (!little && !big) return false;
  const auto u16 = [&](int64_t at) -> uint32_t {
    return little ? bytes[at] | bytes[at + 1] << 8 : bytes[at] << 8 | bytes[at + 1];
  };
  const auto u32 = [&](int64_t at) -> uint32_t { return little ? u16(at) | u16(at + 2) << 16 : u16(at) << 16 | u16(at + 2); };
  if (size < 8) return true;
  const int64_t directory = u32(4);
  if (directory + 2 > size) return true;
  const int64_t entries = u16(directory);
  if (directory + 2 + 12 * entries > size) return true;
  // Where the values of the strips' offsets (273) and byte counts (279),
  // and of the tiles' (324, 325), lie in the file: each tag's first entry.
  struct Values {
    bool seen = false;
    int64_t at = 0, count = 0, width = 0;
  };
  const auto value = [&](const Values& v, int64_t k) -> int64_t { return v.width == 2 ? u16(v.at + 2 * k) : u32(v.at + 4 * k); };
  Values lists[4];  // strip offsets, strip byte counts, tile offsets, tile byte counts
  for (int64_t i = 0; i < entries; ++i) {
    const int64_t entry = directory + 2 + 12 * i;
    const uint32_t tag = u16(entry), type = u16(entry + 2), count = u32(entry + 4);
    const int which = tag == 273 ? 0 : tag == 279 ? 1 : tag == 324 ? 2 : tag == 325 ? 3 : -1;
    if (which < 0 || lists[which].seen) continue;
    lists[which].seen = true;
    // Other types leave the count at 0, so their pair is not checked; the tag still counts as
    // seen.
    if (type != 3 && type != 4) continue;
    const int64_t width = type == 3 ? 2 : 4;
    // Values of up to 4 bytes in all sit in the entry itself: two 16-bit values do, while three
    // take 6 bytes and are reached by offset.
    const int64_t at = width * count <= 4 ? entry + 8 : u32(entry + 8);
    if (at + width * count > size) return true;
    lists[which].at = at, lists[which].count = count, lists[which].width = width;
  }
  // Each strip's or tile's bytes, read where they stand and checked at once.
  for (int kind = 0; kind < 4; kind += 2) {
    const Values &offsets = lists[kind], &counts = lists[kind + 1];
    // A missing list has count 0, which skips its pair; lists of unequal length are checked up to
    // the shorter.
    const int64_t n = std::min(offsets.count, counts.count);
    for (int64_t k = 0; k < n; ++k) {
      if (valuesRead) *valuesRead += 2;
      if (value(offsets, k) + value(counts, k) > size) return true;
    }
  }
  return false;
}
