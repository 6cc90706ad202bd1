// Packed bit rows: the encoder, the bounded decoder, truncated and corrupt data, banding and drawing.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "tests/graphics/support/test_port.h"
#include "toolkit/graphics/graphics_hooks.h"

namespace {

std::vector<uint8_t> Pack(const std::vector<uint8_t>& row) {
  // Literal headers make incompressible rows grow, as 200 distinct bytes become 202, so the buffer
  // is made far larger than needed and cut to size afterwards.
  std::vector<uint8_t> out(row.size() * 2 + 8);
  const uint8_t* s = row.data();
  uint8_t* d = out.data();
  KivoPackBitsRow(&s, &d, static_cast<int32_t>(row.size()));
  // The encoder moves both pointers: the source must end exactly at the end of the row, and the
  // distance the output pointer moved is the packed size.
  EXPECT_EQ(s, row.data() + row.size());
  out.resize(static_cast<size_t>(d - out.data()));
  return out;
}

// A header byte h from 0 up announces h + 1 literal bytes, and a negative one repeats the next
// byte 1 - h times. Five equal bytes give 1 - 5 = -4, stored as 0xFC.
TEST(PackedBits, EncoderRecords) {
  EXPECT_EQ(Pack({7, 7, 7, 7, 7}), (std::vector<uint8_t>{0xFC, 7})) << "five equal bytes";
  std::vector<uint8_t> distinct(200);
  for (int i = 0; i < 200; ++i) distinct[i] = static_cast<uint8_t>(i);
  const auto packed = Pack(distinct);
  ASSERT_EQ(packed.size(), 1u + 127 + 1 + 73);
  EXPECT_EQ(packed[0], 126) << "a literal of 127";
  EXPECT_EQ(packed[128], 72) << "then a literal of 73";
  EXPECT_EQ(Pack({1, 2}), (std::vector<uint8_t>{1, 1, 2})) << "fewer than three bytes form one literal";
  // A run of three is worth its own record, 0xFE for -2, even though it splits the literals around
  // it into two records of one byte each.
  EXPECT_EQ(Pack({1, 2, 2, 2, 3}), (std::vector<uint8_t>{0, 1, 0xFE, 2, 0, 3}));
  std::vector<uint8_t> run(300, 9);
  // 300 is 127 + 127 + 46, and the headers are -126 (0x82) twice and -45 (0xD3).
  EXPECT_EQ(Pack(run), (std::vector<uint8_t>{0x82, 9, 0x82, 9, 0xD3, 9})) << "runs stop at 127";
}

TEST(PackedBits, DecoderRoundTripAndBounds) {
  // The fixed seed gives the same 300 rows on each run, so a failing case number can be
  // reproduced.
  std::mt19937 rng(5);
  for (int c = 0; c < 300; ++c) {
    std::vector<uint8_t> row(1 + rng() % 90);
    // About two bytes in three are 4, which mixes runs with literals in rows of 1 to 90 bytes.
    for (uint8_t& b : row) b = static_cast<uint8_t>(rng() % 3 == 0 ? rng() : 4);
    const auto packed = Pack(row);
    std::vector<uint8_t> out(row.size());
    const uint8_t* p = packed.data();
    ASSERT_TRUE(KivoUnpackBitsRow(&p, packed.data() + packed.size(), static_cast<int32_t>(packed.size()), out.data(),
                                  static_cast<int32_t>(out.size())));
    ASSERT_EQ(out, row) << "case " << c;
  }
  // After the skipped byte comes a literal of two. It fills half of the 4-byte row and the call
  // still succeeds, so a row that ends early is not an error.
  const std::vector<uint8_t> skip{0x80, 0x01, 5, 6};
  uint8_t out[4] = {};
  const uint8_t* p = skip.data();
  EXPECT_TRUE(KivoUnpackBitsRow(&p, skip.data() + 4, 4, out, 4)) << "-128 produces no bytes";
  EXPECT_EQ(out[0], 5);
  EXPECT_EQ(out[1], 6);
  const std::vector<uint8_t> overlong{0xF0, 1};  // 17 repeats into a 4-byte row
  p = overlong.data();
  EXPECT_FALSE(KivoUnpackBitsRow(&p, overlong.data() + 2, 2, out, 4));
  const std::vector<uint8_t> cut{0x05, 1, 2};  // a literal of 6 with 2 bytes present
  p = cut.data();
  // The 8-byte row has room for the literal, so it is the missing input that causes the refusal.
  EXPECT_FALSE(KivoUnpackBitsRow(&p, cut.data() + 3, 3, out, 8));
  // The pointer is set again because the call before may have moved it.
  p = cut.data();
  // The stated length of 10 exceeds the 3 bytes before the end pointer, and the end pointer must
  // win.
  EXPECT_FALSE(KivoUnpackBitsRow(&p, cut.data() + 3, 10, out, 8)) << "length past the data";
}

// CopyBits stand-in that keeps what it is asked to draw.
struct Drawn {
  int calls = 0;
  std::vector<uint8_t> pixels;
  Rect src{}, dst{};
};
Drawn gDrawn;

void RecordingCopyBits(const BitMap* src, const BitMap*, const Rect* srcRect, const Rect* dstRect, int16_t, RgnHandle) {
  ++gDrawn.calls;
  // The top bit of rowBytes is a flag and not part of the length, so it is masked off before
  // multiplying.
  const int32_t rows = src->bounds.bottom - src->bounds.top;
  const auto* base = reinterpret_cast<const uint8_t*>(src->baseAddr);
  gDrawn.pixels.assign(base, base + rows * (src->rowBytes & 0x7FFF));
  gDrawn.src = *srcRect;
  gDrawn.dst = *dstRect;
}

// A packed image of `rows` rows of `rowBytes` bytes, row r filled with r.
std::vector<uint8_t> PackedImage(int rows, int rowBytes) {
  std::vector<uint8_t> data;
  for (int r = 0; r < rows; ++r) {
    const auto packed = Pack(std::vector<uint8_t>(static_cast<size_t>(rowBytes), static_cast<uint8_t>(r)));
    // The width of the count before each row depends on the unpacked row bytes, not on the packed
    // size: one byte below 251, otherwise two, high byte first. A 10-byte row of zeros becomes 2,
    // 0xF7, 0.
    if (rowBytes < 251) {
      data.push_back(static_cast<uint8_t>(packed.size()));
    } else {
      data.push_back(static_cast<uint8_t>(packed.size() >> 8));
      data.push_back(static_cast<uint8_t>(packed.size() & 0xFF));
    }
    data.insert(data.end(), packed.begin(), packed.end());
  }
  return data;
}

class PackedImages : public ::testing::Test {
 protected:
  void SetUp() override {
    InitGraphicsForTest();
    // The log is global and outlives a test, so it is cleared for each one.
    gDrawn = Drawn{};
  }
};

TEST_F(PackedImages, UnpacksTruncatedAndCorruptData) {
  KivoGetGraphicsHooks().copyBits = RecordingCopyBits;
  TestPort tp(16, 4);
  const auto data = PackedImage(4, 10);
  // 80 one-bit pixels make 10 row bytes, enough for the packed form.
  BitMap bits{nullptr, 10, 1, Rect{0, 0, 4, 80}};
  Rect src = bits.bounds;
  const Rect dst{0, 0, 4, 80};
  const uint8_t* end = data.data() + data.size();
  // On success the result points just behind the consumed data, so a caller can go on reading from
  // there; null means failure.
  EXPECT_EQ(KivoDrawPackedBits(data.data(), end, &bits, &src, &dst, srcCopy), end);
  ASSERT_EQ(gDrawn.calls, 1);
  // Byte 9 is the last of each row, so a row that was unpacked short would show.
  for (int r = 0; r < 4; ++r) EXPECT_EQ(gDrawn.pixels[r * 10 + 9], r);
  EXPECT_EQ(bits.baseAddr, nullptr) << "the caller's base is put back";

  // The data are 4 rows of 3 bytes, and each of the 12 shorter lengths must fail, including cuts
  // that fall between two rows.
  for (size_t cut = 0; cut < data.size(); ++cut)
    EXPECT_EQ(KivoDrawPackedBits(data.data(), data.data() + cut, &bits, &src, &dst, srcCopy), nullptr) << cut;
  auto corrupt = data;
  // Byte 0 is the count of the first row and byte 1 its first header. 0x70 announces 113 literal
  // bytes for a row of 10.
  corrupt[1] = 0x70;  // a literal longer than the row
  EXPECT_EQ(KivoDrawPackedBits(corrupt.data(), corrupt.data() + corrupt.size(), &bits, &src, &dst, srcCopy), nullptr);

  gDrawn.calls = 0;
  // With the pen hidden the data must still be walked, otherwise the reader would lose its place
  // in whatever follows.
  HidePen();
  EXPECT_EQ(KivoDrawPackedBits(data.data(), end, &bits, &src, &dst, srcCopy), end) << "hidden pen: consumed";
  EXPECT_EQ(gDrawn.calls, 0) << "and not drawn";
  ShowPen();

  // Row bytes below 8: stored unpacked.
  const std::vector<uint8_t> raw{1, 2, 3, 4, 5, 6};
  BitMap small{nullptr, 2, 1, Rect{0, 0, 3, 16}};
  Rect smallSrc = small.bounds;
  // Three rows of 2 bytes are read as they stand, without a count before each, so exactly 6 bytes
  // are needed and 5 are refused.
  EXPECT_EQ(KivoDrawPackedBits(raw.data(), raw.data() + 6, &small, &smallSrc, &smallSrc, srcCopy), raw.data() + 6);
  EXPECT_EQ(KivoDrawPackedBits(raw.data(), raw.data() + 5, &small, &smallSrc, &smallSrc, srcCopy), nullptr);
}

int gBands = 0;
int16_t gBandRows[4];
Rect gBandDestinations[4];
void CountingCopyBits(const BitMap* src, const BitMap*, const Rect*, const Rect* dstRect, int16_t, RgnHandle) {
  // Bands past the fourth are counted but not recorded, which keeps the writes inside the arrays.
  if (gBands < 4) {
    gBandRows[gBands] = static_cast<int16_t>(src->bounds.bottom - src->bounds.top);
    gBandDestinations[gBands] = *dstRect;
  }
  ++gBands;
}

TEST_F(PackedImages, LargeImagesDrawInBands) {
  KivoGetGraphicsHooks().copyBits = CountingCopyBits;
  TestPort tp(4, 4);
  const int rows = 4500, rowBytes = 125;  // 1000 one-bit pixels a row
  const auto data = PackedImage(rows, rowBytes);
  BitMap bits{nullptr, rowBytes, 1, Rect{0, 0, rows, 1000}};
  Rect src = bits.bounds;
  const Rect dst{0, 0, rows, 1000};
  EXPECT_EQ(KivoDrawPackedBits(data.data(), data.data() + data.size(), &bits, &src, &dst, srcCopy),
            data.data() + data.size());
  // 2000 rows of 125 bytes are 250000 bytes a band, so 4500 rows split into 2000, 2000 and 500.
  EXPECT_EQ(gBands, 3);
  EXPECT_EQ(gBandRows[0], 2000);
  EXPECT_EQ(gBandRows[1], 2000);
  EXPECT_EQ(gBandRows[2], 500);
  // Drawing may change the bounds while it goes through the bands, so the caller's must be back at
  // the end.
  EXPECT_EQ(bits.bounds.bottom, rows) << "bounds put back";
}

// One source row stretched over a thousand destination rows: the bands of
// 62 rows (32000 pixels wide) reach far past 16 bits, where they are cut.
TEST_F(PackedImages, ABandsDestinationPastSixteenBitsIsHeldToTheirRange) {
  KivoGetGraphicsHooks().copyBits = CountingCopyBits;
  // The counter is global and may still hold the bands of the test before.
  gBands = 0;
  TestPort tp(4, 4);
  const int rows = 100, rowBytes = 4000;
  const auto data = PackedImage(rows, rowBytes);
  BitMap bits{nullptr, rowBytes, 1, Rect{0, 0, rows, 32000}};
  Rect src{0, 0, 1, 32000};
  const Rect dst{-1000, 0, 0, 32000};
  EXPECT_EQ(KivoDrawPackedBits(data.data(), data.data() + data.size(), &bits, &src, &dst, srcCopy),
            data.data() + data.size());
  // 62 rows of 4000 bytes make 248000 bytes, and a 63rd would pass the 250000 of a band, so 100
  // rows split into 62 and 38.
  ASSERT_EQ(gBands, 2);
  EXPECT_EQ(gBandDestinations[0].top, -1000);
  // Each source row covers 1000 destination rows, so the first band would end at -1000 + 62 x 1000
  // = 61000. Stored in 16 bits without a limit, that would wrap to a negative number.
  EXPECT_EQ(gBandDestinations[0].bottom, 32767);
  // This band would run from 61000 to 99000; both edges are held, which leaves it empty.
  EXPECT_EQ(gBandDestinations[1].top, 32767);
  EXPECT_EQ(gBandDestinations[1].bottom, 32767);
}

TEST_F(PackedImages, DrawsOneBitImagesIntoThePort) {
  TestPort tp(16, 8);
  // An 8x16 one-bit image: a frame with a diagonal.
  std::vector<uint8_t> image(8 * 2, 0);
  // The leftmost pixel of a byte is its highest bit: the diagonal's pixel x = 10 in row 5 sets
  // 0x80 >> 2 = 0x20 in byte 11.
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 16; ++x)
      if (y == 0 || y == 7 || x == 0 || x == 15 || x == 2 * y) image[y * 2 + x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
  std::vector<uint8_t> data;
  for (int y = 0; y < 8; ++y) {
    // Row bytes 8 to take the packed path; the image uses the first two.
    std::vector<uint8_t> row(8, 0);
    row[0] = image[y * 2];
    row[1] = image[y * 2 + 1];
    const auto packed = Pack(row);
    data.push_back(static_cast<uint8_t>(packed.size()));
    data.insert(data.end(), packed.begin(), packed.end());
  }
  // The bounds span the full 8 row bytes, 64 pixels, while the source rectangle picks the first
  // 16, so the padding is unpacked but not drawn.
  BitMap bits{nullptr, 8, 1, Rect{0, 0, 8, 64}};
  Rect src{0, 0, 8, 16};
  const Rect dst{0, 0, 8, 16};
  ASSERT_NE(KivoDrawPackedBits(data.data(), data.data() + data.size(), &bits, &src, &dst, srcCopy), nullptr);
  EXPECT_EQ(tp.Ascii(), AsciiOf({"################", "#.#............#", "#...#..........#", "#.....#........#",
                                 "#.......#......#", "#.........#....#", "#...........#..#", "################"}));
  tp.WritePng("packed_bits_image");
}

}  // namespace
