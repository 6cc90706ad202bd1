// Tests of the in-memory WAVE header: PCM and extensible format chunks, loop points and sizes.
#include "toolkit/graphics/wave_header.h"

#include <gtest/gtest.h>

#include <cstring>

#include "toolkit/base/memory.h"

namespace {

// Builds WAVE format chunks and complete headers in memory and compares their fields with sizes
// and rates worked out by hand. Le reads a field of the given size at a byte offset, starting from
// its last byte, so the result is little-endian on any machine. Every handle built is disposed of
// by its test.
uint32_t Le(Handle h, int32_t at, int size) {
  const auto* p = reinterpret_cast<const uint8_t*>(*h) + at;
  uint32_t v = 0;
  for (int i = size - 1; i >= 0; --i) v = v << 8 | p[i];
  return v;
}

TEST(WaveHeader, FormatFormsByRateBitsAndChannels) {
  struct Case { const char* name; int32_t rate; int16_t bits, channels; int32_t size; uint32_t byteRate, align; };
  // Align is channels times bytes per sample, and byteRate is rate times align: 44100 * 4 =
  // 176400. The plain form has 16 bytes and tag 1, the extensible one 40 bytes and tag 0xFFFE.
  const Case cases[] = {
      {"cd stereo is PCM", 44100, 16, 2, 16, 176400, 4},
      {"one hertz more is extensible", 44101, 16, 2, 40, 176404, 4},
      {"24-bit mono is extensible", 48000, 24, 1, 40, 144000, 3},
  };
  for (const Case& c : cases) {
    Handle fmt = KivoBuildWaveFormat(c.rate, c.bits, c.channels, 0);
    ASSERT_NE(fmt, nullptr) << c.name;
    EXPECT_EQ(GetHandleSize(fmt), c.size) << c.name;
    EXPECT_EQ(Le(fmt, 0, 2), c.size == 16 ? 1u : 0xFFFEu) << c.name;
    EXPECT_EQ(Le(fmt, 8, 4), c.byteRate) << c.name;
    EXPECT_EQ(Le(fmt, 12, 2), c.align) << c.name;
    DisposeHandle(fmt);
  }
}

TEST(WaveHeader, ImageWithoutAndWithLoop) {
  uint32_t data = 0;
  // Loop start and end are both 5, an empty loop, so no loop chunk is written. The handle holds
  // the 44 header bytes, not the 1000 sample bytes.
  Handle plain = KivoBuildWaveImage(22050, 8, 1, 0, 1000, 5, 5, 0, &data);
  ASSERT_NE(plain, nullptr);
  EXPECT_EQ(GetHandleSize(plain), 28 + 16);
  EXPECT_EQ(data, 1000u);
  EXPECT_EQ(0, std::memcmp(*plain, "RIFF", 4));
  // The RIFF size leaves out its own first 8 bytes: 44 + 1000 - 8 = 1036.
  EXPECT_EQ(Le(plain, 4, 4), 16u + 1000 + 20);
  EXPECT_EQ(0, std::memcmp(*plain + 36, "data", 4));
  EXPECT_EQ(Le(plain, 40, 4), 1000u);
  DisposeHandle(plain);

  Handle looped = KivoBuildWaveImage(22050, 16, 2, 0, 100, 10, 0x01000050u, 0, nullptr);
  ASSERT_NE(looped, nullptr);
  EXPECT_EQ(GetHandleSize(looped), 28 + 16 + 144);
  // The loop chunks begin at 36, where the data chunk stood in the plain image. The end is stored
  // as the last frame, 0x01000050 - 1 = 0x0100004F; further on its low part 0x4F and its top byte
  // 0x01000000 appear separately.
  const int32_t q = 36;
  EXPECT_EQ(0, std::memcmp(*looped + q, "loop", 4));
  EXPECT_EQ(Le(looped, q + 12, 4), 0x0100004Fu);
  EXPECT_EQ(Le(looped, q + 72, 4), 0x4Fu);   // second cue point at E
  // The sample period in nanoseconds, cut to a whole number: 45351.
  EXPECT_EQ(Le(looped, q + 92, 4), 1000000000u / 22050);
  EXPECT_EQ(Le(looped, q + 96, 4), 60u);     // base note 0: unity note 60
  EXPECT_EQ(Le(looped, q + 136, 4), 0x01000000u);
  EXPECT_EQ(Le(looped, 4, 4), 16u + 400 + 144 + 20);
  DisposeHandle(looped);
}

}  // namespace
