// Frames as a scanner sends them: whole lines only, every layout in its
// place, and parameters that don't describe the bytes refused.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "companions/scanner/scan_frames.h"

namespace {

// Parameters with any format number, named by the enumeration or not.
SANE_Parameters Frame(int format, int depth, int pixels, int bytesPerLine, bool last = true) {
  SANE_Parameters p{};
  std::memcpy(&p.format, &format, sizeof format);
  p.last_frame = last ? SANE_TRUE : SANE_FALSE;
  p.depth = depth;
  p.pixels_per_line = pixels;
  p.bytes_per_line = bytesPerLine;
  p.lines = -1;
  return p;
}

TEST(ScanFrames, LayoutsGiveTheirPixels) {
  RextonImage image;
  // Grey, 3 pixels in lines of 4 bytes (one wasted), 2 lines and a cut third.
  const std::vector<uint8_t> grey = {10, 20, 30, 99, 40, 50, 60, 99, 70};
  ASSERT_EQ(RextonAddFrame(&image, Frame(SANE_FRAME_GRAY, 8, 3, 4), grey.data(), grey.size()), 0);
  EXPECT_EQ(image.width, 3);
  EXPECT_EQ(image.height, 2);
  EXPECT_EQ(image.pixels, (std::vector<uint8_t>{10, 20, 30, 40, 50, 60}));

  // One bit: kept packed, a set bit black.
  const std::vector<uint8_t> bits = {0xA0, 0x40};
  ASSERT_EQ(RextonAddFrame(&image, Frame(SANE_FRAME_GRAY, 1, 3, 1), bits.data(), bits.size()), 0);
  EXPECT_EQ(image.depth, 1);
  EXPECT_EQ(image.bytesPerRow, 1);
  EXPECT_EQ(image.pixels, bits);

  // 16 bits: the high byte of each sample in the machine's order.
  const uint16_t wide[] = {0x1234, 0xABCD};
  ASSERT_EQ(RextonAddFrame(&image, Frame(SANE_FRAME_RGB, 16, 1, 6), reinterpret_cast<const uint8_t*>(wide), 4), -1);
  const uint16_t rgb16[] = {0x1234, 0xABCD, 0xFF00};
  ASSERT_EQ(RextonAddFrame(&image, Frame(SANE_FRAME_RGB, 16, 1, 6), reinterpret_cast<const uint8_t*>(rgb16), 6), 0);
  EXPECT_EQ(image.pixels, (std::vector<uint8_t>{0x12, 0xAB, 0xFF}));

  // Three frames, blue first, each in its channel.
  RextonImage colour;
  const uint8_t blue[] = {1, 2}, red[] = {3, 4}, green[] = {5, 6};
  ASSERT_EQ(RextonAddFrame(&colour, Frame(SANE_FRAME_BLUE, 8, 2, 2, false), blue, 2), 0);
  ASSERT_EQ(RextonAddFrame(&colour, Frame(SANE_FRAME_RED, 8, 2, 2, false), red, 2), 0);
  ASSERT_EQ(RextonAddFrame(&colour, Frame(SANE_FRAME_GREEN, 8, 2, 2), green, 2), 0);
  EXPECT_EQ(colour.channels, 3);
  EXPECT_EQ(colour.pixels, (std::vector<uint8_t>{3, 5, 1, 4, 6, 2}));
}

TEST(ScanFrames, ParametersThatDontDescribeTheBytesAreRefused) {
  struct Case {
    const char* name;
    SANE_Parameters parameters;
    size_t size;
  };
  const Case cases[] = {
      {"no pixels", Frame(SANE_FRAME_GRAY, 8, 0, 4), 8},
      {"negative line length", Frame(SANE_FRAME_GRAY, 8, 4, -4), 8},
      {"line shorter than its pixels", Frame(SANE_FRAME_GRAY, 8, 200, 10), 100},
      {"RGB line shorter than its pixels", Frame(SANE_FRAME_RGB, 8, 4, 10), 100},
      {"one-bit line too short", Frame(SANE_FRAME_GRAY, 1, 17, 2), 100},
      {"16-bit line too short", Frame(SANE_FRAME_GRAY, 16, 4, 7), 100},
      {"unknown depth", Frame(SANE_FRAME_GRAY, 4, 4, 4), 100},
      {"unknown format", Frame(9, 8, 4, 4), 100},
      {"less than one line", Frame(SANE_FRAME_GRAY, 8, 4, 4), 3},
      {"absurd width", Frame(SANE_FRAME_GRAY, 8, 0x7FFFFFFF, 0x7FFFFFFF), 100},
  };
  const std::vector<uint8_t> bytes(100, 0x55);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RextonImage image;
    image.width = 7;
    EXPECT_EQ(RextonAddFrame(&image, c.parameters, bytes.data(), c.size), -1);
    EXPECT_EQ(image.width, 7);  // unchanged
    EXPECT_TRUE(image.pixels.empty());
  }
  // A colour frame that does not fit the image made so far.
  RextonImage grey;
  ASSERT_EQ(RextonAddFrame(&grey, Frame(SANE_FRAME_GRAY, 8, 4, 4), bytes.data(), 8), 0);
  EXPECT_EQ(RextonAddFrame(&grey, Frame(SANE_FRAME_RED, 8, 4, 4), bytes.data(), 8), -1);
  RextonImage red;
  ASSERT_EQ(RextonAddFrame(&red, Frame(SANE_FRAME_RED, 8, 4, 4, false), bytes.data(), 8), 0);
  EXPECT_EQ(RextonAddFrame(&red, Frame(SANE_FRAME_GREEN, 8, 5, 5, false), bytes.data(), 10), -1);
  // A shorter second frame fills what it has.
  EXPECT_EQ(RextonAddFrame(&red, Frame(SANE_FRAME_GREEN, 8, 4, 4), bytes.data(), 4), 0);
  EXPECT_EQ(red.height, 2);
}

}  // namespace
