// The BMP reader: each depth and RLE8 against their uncompressed twins, and refused files.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "recognition/bmp_reader.h"
#include "recognition/recognition_offscreens.h"
#include "services/application_colours.h"
#include "tests/recognition/support/recognition_setup.h"
#include "tests/support/temp_folder.h"

namespace {

// Builds BMP files in memory, writes them to a temporary folder and checks what the reader makes
// of them. One helper encodes a text pattern at a chosen depth, another loads the file and turns
// the offscreen back into text, so a good file must return the pattern it came from. Broken files
// are mostly made by patching or cutting a good one, and must give no image and a matching
// message. The decoded size and row length come from globals shared with the reader, not from its
// result.
class BmpReader : public ::testing::Test {
 protected:
  void SetUp() override { InitRecognitionForTest(); }
};

// Low byte first, as BMP stores its numbers: 40000 is 0x9C40 and becomes 40 9C. Overwrites bytes
// in place, so the vector must already reach them.
void Put16(std::vector<uint8_t>& d, size_t at, uint32_t v) {
  d[at] = static_cast<uint8_t>(v);
  d[at + 1] = static_cast<uint8_t>(v >> 8);
}
void Put32(std::vector<uint8_t>& d, size_t at, uint32_t v) {
  Put16(d, at, v & 0xFFFF);
  Put16(d, at + 2, v >> 16);
}

// A BMP of the pattern `ink[y][x]` (0 white, 1 black) at a depth; a black
// and white palette for 1, 4 and 8 bits.
std::vector<uint8_t> Bmp(const std::vector<std::string>& rows, int bits, bool topDown = false, bool rle = false) {
  const int32_t w = static_cast<int32_t>(rows[0].size()), h = static_cast<int32_t>(rows.size());
  const int32_t entries = bits <= 8 ? 2 : 0;
  // 14 bytes of file header, 40 of image header and 4 for each palette entry, so pixel data start
  // at byte 62 with the two-entry palette and at 54 for 24 bits.
  std::vector<uint8_t> d(54 + 4 * entries, 0);
  d[0] = 'B';
  d[1] = 'M';
  Put32(d, 14, 40);
  Put32(d, 18, static_cast<uint32_t>(w));
  // A negative height is the format's sign for rows stored from the top down.
  Put32(d, 22, static_cast<uint32_t>(topDown ? -h : h));
  Put16(d, 26, 1);
  Put16(d, 28, static_cast<uint32_t>(bits));
  Put32(d, 30, rle ? 1 : 0);
  Put32(d, 46, static_cast<uint32_t>(entries));
  if (entries) {
    // Only three bytes are set, since the fourth of an entry is reserved. Entry 1 is already black
    // from the zero fill.
    std::memset(&d[54], 0xFF, 3);  // entry 0 white, entry 1 black
  }
  // Rows are padded to a multiple of 4 bytes. At 41 pixels, 1 bit gives (41 + 31) / 32 * 4 = 8
  // bytes, and 24 bits gives (984 + 31) / 32 * 4 = 124, one more than the 123 used.
  const int32_t rowBytes = (w * bits + 31) / 32 * 4;
  for (int32_t r = 0; r < h; ++r) {
    const std::string& row = rows[static_cast<size_t>(topDown ? r : h - 1 - r)];
    if (rle) {
      // Literal runs of 3 or more go as copies, others as repeats, then end of line.
      for (int32_t x = 0; x < w; ++x) {
        // Every pixel becomes its own run: a count of 1 and a palette index. A row of 41 pixels
        // thus takes 82 bytes, plus the 2 of its end marker.
        d.push_back(1);
        d.push_back(row[static_cast<size_t>(x)] == '#' ? 1 : 0);
      }
      d.push_back(0);
      // A zero count introduces a marker: 0 0 ends a line, 0 1 ends the image and follows the last
      // row only.
      d.push_back(r == h - 1 ? 1 : 0);
      continue;
    }
    std::vector<uint8_t> line(static_cast<size_t>(rowBytes), 0);
    for (int32_t x = 0; x < w; ++x) {
      const bool ink = row[static_cast<size_t>(x)] == '#';
      // The leftmost pixel is the highest bit: x 9 sets 0x40 in byte 1. At 4 bits, likewise, the
      // even pixel takes the upper half of the byte.
      if (bits == 1 && ink) line[static_cast<size_t>(x / 8)] |= static_cast<uint8_t>(0x80 >> (x % 8));
      if (bits == 4 && ink) line[static_cast<size_t>(x / 2)] |= x % 2 ? 0x01 : 0x10;
      if (bits == 8) line[static_cast<size_t>(x)] = ink;
      if (bits == 24) std::memset(&line[static_cast<size_t>(3 * x)], ink ? 0 : 0xFF, 3);
    }
    d.insert(d.end(), line.begin(), line.end());
  }
  // Written last, because RLE rows have no length known in advance.
  Put32(d, 2, static_cast<uint32_t>(d.size()));
  return d;
}

// The bytes as a file read by ChargeBMP.
std::vector<std::string> Decoded(const std::vector<uint8_t>& d, std::string* error = nullptr) {
  TempFolder folder;
  const std::string path = folder.file("image.bmp");
  // The stream is a temporary that ends with this statement, which flushes and closes the file
  // before the reader opens it.
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(d.data()),
                                                static_cast<std::streamsize>(d.size()));
  KivoOffscreen* o = ChargeBMP(path.c_str());
  // Fetched whether or not an image came back. A refused file gives an empty list, which is how
  // the tests tell it from a decoded one.
  if (error) *error = DerniereErreurBMP();
  if (!o) return {};
  std::vector<std::string> rows;
  const uint8_t* base = GetPixelsOffscreen(o);
  for (int32_t y = 0; y < PixelsBornes.bottom; ++y) {
    std::string row;
    for (int32_t x = 0; x < PixelsBornes.right; ++x) {
      // Steps by the offscreen's own row length, which need not equal the image width.
      const uint8_t p = base[static_cast<size_t>(y) * PixelsRowBytes + x];
      row += p == CouleurNoir ? '#' : p == CouleurBlanc ? '.' : '?';
    }
    rows.push_back(row);
  }
  DisposeOffscreen(&o);
  return rows;
}

// Wide enough for the reader's size rule (the headers twice and the palette
// must fit in the file).
const std::vector<std::string> kPicture = {"#....#.##.......#...........#.....#...#.#",
                                           ".#..#..#.........#.........#.......#.#..#",
                                           "..##...##..........#######.........#...##",
                                           "#.......#...............................#",
                                           "#########################################",
                                           "#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#",
                                           ".........................................",
                                           "##....##....##....##....##....##....##...",
                                           "#...................................#...#",
                                           "......#######################............"};

TEST_F(BmpReader, EveryDepthAndRle8GiveTheSameImage) {
  for (int bits : {1, 4, 8, 24}) {
    SCOPED_TRACE(bits);
    EXPECT_EQ(Decoded(Bmp(kPicture, bits)), kPicture);
    EXPECT_EQ(Decoded(Bmp(kPicture, bits, true)), kPicture) << "top-down";
  }
  EXPECT_EQ(Decoded(Bmp(kPicture, 8, false, true)), kPicture) << "RLE8";
}

TEST_F(BmpReader, Rle8CopiesAndDeltas) {
  std::vector<uint8_t> d = Bmp({"....", "...."}, 8, false, true);
  // Drops the encoded rows and keeps the 62 bytes of headers and palette, so the stream can be
  // written by hand.
  d.resize(62);
  // Bottom row: a copy of 3 (padded to even), then one; top row: a delta of 2, one ink.
  for (uint8_t b : {0, 3, 1, 0, 1, 0, 1, 1, 0, 0, 0, 2, 2, 0, 2, 1, 0, 1}) d.push_back(b);
  d.resize(120, 0);  // room for the reader's size rule
  // The copy gives 1 0 1 and a padding byte, then a run of one ink completes "#.##". After the
  // line end the delta moves 2 columns right and 0 rows up, and a run of two inks fills columns 2
  // and 3. The skipped columns must come out white. Padding to 120 bytes meets the size rule, 2 *
  // 54 + 8 = 116.
  EXPECT_EQ(Decoded(d), (std::vector<std::string>{"..##", "#.##"}));
}

TEST_F(BmpReader, TruncatedAndCorruptFilesAreRefused) {
  struct Case {
    const char* name;
    std::vector<uint8_t> data;
    const char* error;
  };
  std::vector<Case> cases;
  const std::vector<uint8_t> good = Bmp(kPicture, 8);
  // Each change works on a fresh copy of the good file, so one case's damage does not reach the
  // next.
  auto with = [&](auto change) {
    std::vector<uint8_t> d = good;
    change(d);
    return d;
  };
  cases.push_back({"not BM", with([](auto& d) { d[0] = 'X'; }), "BMP: Bad header."});
  cases.push_back({"header cut", std::vector<uint8_t>(good.begin(), good.begin() + 30), "Can't extract bitMapInfo."});
  cases.push_back({"smaller than headers twice and palette", std::vector<uint8_t>(good.begin(), good.begin() + 100),
                   "Can't extract bitMapInfo."});
  cases.push_back({"pixel rows cut", std::vector<uint8_t>(good.begin(), good.end() - 5), "cut short"});
  // The palette count is cleared as well, so that the depth is the only thing left to refuse.
  cases.push_back({"16 bits", with([](auto& d) { Put16(d, 28, 16); Put32(d, 46, 0); }), "Can't draw a 16 bits BMP"});
  cases.push_back({"32 bits", with([](auto& d) { Put16(d, 28, 32); Put32(d, 46, 0); }), "Can't draw a 32 bits BMP"});
  cases.push_back({"width 0", with([](auto& d) { Put32(d, 18, 0); }), "bitMapInfo"});
  cases.push_back({"over 32767 wide", with([](auto& d) { Put32(d, 18, 40000); }), "32767"});
  cases.push_back({"palette of 300 entries", with([](auto& d) { Put32(d, 46, 300); }), "bitMapInfo"});
  std::vector<uint8_t> rle = Bmp(kPicture, 8, false, true);
  // Byte 62 is the count of the first run: 200 pixels cannot fit a row of 41.
  cases.push_back({"RLE8 run past the row", [&] { auto d = rle; d[62] = 200; return d; }(), "RLE8"});
  cases.push_back({"RLE8 delta past the image", [&] {
                     auto d = rle;
                     // A delta of 1 column and 90 rows, in an image of only 10 rows.
                     const uint8_t delta[4] = {0, 2, 1, 90};
                     std::memcpy(&d[62], delta, 4);
                     return d;
                   }(), "RLE8"});
  // The last row takes 84 bytes, so cutting 100 removes it whole, together with the end marker.
  cases.push_back({"RLE8 without end", std::vector<uint8_t>(rle.begin(), rle.end() - 100), "RLE8"});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string error;
    EXPECT_TRUE(Decoded(c.data, &error).empty());
    EXPECT_NE(error.find(c.error), std::string::npos) << error;
  }
  // This refusal is checked by its dialog and not by the stored error, so it stands apart from the
  // table.
  DialogCapture dialogs;
  EXPECT_TRUE(Decoded(with([](auto& d) { Put32(d, 30, 2); })).empty());
  EXPECT_TRUE(dialogs.Contains("Codage RLE4 not tested: abort"));
}

// Headers that declare a huge image over a few bytes of data are refused
// from the headers and the data length, before the rows are allocated.
TEST_F(BmpReader, HugeDeclaredSizesAreRefusedBeforeAllocating) {
  struct Case {
    const char* file;
    const char* error;
  };
  const Case cases[] = {
      {"F6-bmp-32767-8bit-crafted.bmp", "BMP: image over the size limit."},
      {"F6-bmp-32767-rle8-crafted.bmp", "BMP: image over the size limit."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    std::ifstream in(std::string(ZINT_TEST_DATA) + "/crashes/" + c.file, std::ios::binary);
    const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // Without this, an unreadable data file would pass as an empty input that the reader refuses.
    ASSERT_FALSE(bytes.empty());
    std::string error;
    EXPECT_TRUE(Decoded(bytes, &error).empty());
    EXPECT_EQ(error, c.error);
  }
  // Under the limit, a large image whose data are missing is refused by its
  // data length, uncompressed and RLE8 alike.
  std::vector<uint8_t> big = Bmp(kPicture, 8);
  // The headers now ask for 8000 * 8000 = 64,000,000 bytes, while the file still holds 10 rows of
  // 44.
  Put32(big, 18, 8000);
  Put32(big, 22, 8000);
  std::string error;
  EXPECT_TRUE(Decoded(big, &error).empty());
  EXPECT_NE(error.find("cut short"), std::string::npos) << error;
  std::vector<uint8_t> rle = Bmp(kPicture, 8, false, true);
  // Removes the end marker as well, so the stream runs out long before the declared rows are
  // filled.
  rle.resize(rle.size() - 100);
  Put32(rle, 18, 8000);
  Put32(rle, 22, 8000);
  EXPECT_TRUE(Decoded(rle, &error).empty());
  EXPECT_NE(error.find("RLE8"), std::string::npos) << error;
}

TEST_F(BmpReader, DrawBmpNeedsTheOpenFileAndItsRectangle) {
  char text[256];
  const Rect image{0, 0, 10, 41};
  EXPECT_EQ(DrawBMP(&image, text), nullptr);
  EXPECT_STREQ(text, "BMP: Bad header.") << "no file open";
  TempFolder folder;
  DialogCapture dialogs;
  // A file that cannot be opened leaves its message in two places, the stored error and a dialog;
  // the capture has to exist before the call to catch the second.
  EXPECT_EQ(ChargeBMP(folder.file("missing.bmp").c_str()), nullptr);
  EXPECT_STREQ(DerniereErreurBMP(), "Can't load data");
  EXPECT_TRUE(dialogs.Contains("Can't load data"));
}

}  // namespace
