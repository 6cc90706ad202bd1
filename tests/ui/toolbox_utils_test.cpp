// Tests of indexed strings, the big-endian readers, colour conversions and resource-record widening.
#include "toolkit/ui/toolbox_utils.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "tests/support/error_capture.h"
#include "tests/ui/support/open_resources.h"
#include "toolkit/base/memory.h"
#include "toolkit/base/no_ui_mode.h"
#include "toolkit/graphics/colour.h"

namespace {

using namespace std::string_literals;

// Builds string-list data: a big-endian 16-bit count, then each string behind a single length
// byte. With count left at -1 the true number of strings is written. Another value makes the count
// disagree with the data: List({"a"}, 40) is the four bytes 00 28 01 61, a count of 40 before one
// string. A string must stay below 256 characters, because its length is cut to one byte.
std::string List(std::initializer_list<std::string> strings, int count = -1) {
  std::string s = BigEndianWords({count < 0 ? static_cast<int32_t>(strings.size()) : count});
  for (const std::string& t : strings) {
    s.push_back(static_cast<char>(t.size()));
    s += t;
  }
  return s;
}

TEST(IndexedStrings, GetIndStringTable) {
  std::string truncated = List({"one", "two"});
  // The length byte of "two" still says 3, but two characters now follow it.
  truncated.pop_back();
  OpenResources file({{FourCC("STR#"), 128, "", List({"one", "", "three"})},
                      {FourCC("STR#"), 129, "", truncated},
                      {FourCC("STR#"), 130, "", List({"a"}, 40)},
                      {FourCC("STR#"), 131, "", std::string(1, '\0')}});
  ASSERT_GE(file.file(), 0);
  struct Case {
    const char* name;
    int16_t id, index;
    const char* expected;
  };
  // Indexes count from 1, so list 128 answers to 1, 2 and 3. In list 130 index 2 passes the stated
  // count of 40, and it is the end of the data that has to stop the search.
  const Case cases[] = {
      {"first", 128, 1, "one"},
      {"an empty string", 128, 2, ""},
      {"last", 128, 3, "three"},
      {"index 0", 128, 0, ""},
      {"count + 1", 128, 4, ""},
      {"negative", 128, -1, ""},
      {"missing list", 999, 1, ""},
      {"whole string before a truncated one", 129, 1, "one"},
      {"truncated string", 129, 2, ""},
      {"count past the strings", 130, 2, ""},
      {"count past the end (one byte)", 131, 1, ""},
  };
  for (const Case& c : cases) {
    // Room for the longest string a length byte allows, 255 characters, and the closing zero.
    char buffer[256];
    // The filling shows whether a failed lookup really writes an empty string: a buffer left alone
    // would begin with 'x'.
    std::memset(buffer, 'x', sizeof buffer);
    GetIndString(buffer, c.id, c.index);
    EXPECT_STREQ(buffer, c.expected) << c.name;
  }
}

TEST(BigEndianReaders, ReadAndAdvance) {
  // One, two and four bytes are read in turn, so the shared pointer must end 1 + 2 + 4 = 7 bytes
  // on.
  const uint8_t bytes[] = {0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC, 0xDE};
  const uint8_t* p = bytes;
  EXPECT_EQ(KivoReadByte(&p), 0x12);
  EXPECT_EQ(KivoReadBigEndian16(&p), 0x3456);
  EXPECT_EQ(KivoReadBigEndian32(&p), 0x789ABCDEu);
  EXPECT_EQ(p, bytes + 7);

  struct Case {
    uint16_t reg;
    int16_t n, value;
    uint16_t after;
  };
  // Bits come off the top of the register and the rest moves up. 0xA000 begins with 101, so three
  // bits give 5 and leave 0. Taking all 16 bits of 0xFFFF gives -1, as the result is a signed
  // 16-bit number, and taking none leaves the register as it was.
  const Case cases[] = {{0xA000, 3, 5, 0x0000}, {0xA000, 0, 0, 0xA000}, {0xFFFF, 16, -1, 0}, {0x8001, 1, 1, 0x0002}};
  for (const Case& c : cases) {
    uint16_t reg = c.reg;
    EXPECT_EQ(KivoReadBits(&reg, c.n), c.value) << std::hex << c.reg << " n " << c.n;
    EXPECT_EQ(reg, c.after);
  }
  Rect r;
  SetRect(&r, 10, 20, 30, 40);
  // The horizontal coordinate comes first, unlike the order in a Point. The top left corner
  // belongs to the rectangle.
  EXPECT_TRUE(KivoPtInRectHV(10, 20, &r));
  EXPECT_FALSE(KivoPtInRectHV(30, 20, &r)) << "right edge excluded";
  EXPECT_FALSE(KivoPtInRectHV(10, 40, &r)) << "bottom edge excluded";
}

TEST(ColourConversions, Table) {
  RGBColor c;
  KivoColorToRGB(0xFFFFFF, &c);
  EXPECT_EQ(c.red, 0xFFFF) << "widened by 257: white stays white";
  KivoColorToRGB(0x80FF01, &c);
  EXPECT_EQ(c.red, 0x8080);
  EXPECT_EQ(c.green, 0xFFFF);
  EXPECT_EQ(c.blue, 0x0101);
  float r, g, b;
  KivoColorToFloats(0xFF8000, &r, &g, &b);
  EXPECT_FLOAT_EQ(r, 1.0f);
  // 0x80 is 128, and 128 / 255 is about 0.50196.
  EXPECT_NEAR(g, 0.50196f, 1e-5);
  EXPECT_FLOAT_EQ(b, 0.0f);
  EXPECT_EQ(KivoFloatsToColor(r, g, b), 0xFF8000u) << "round trip";
  // 0.999 * 255 = 254.745 becomes 254 (0xFE), and 0.5 * 255 = 127.5 becomes 127 (0x7F).
  EXPECT_EQ(KivoFloatsToColor(0.999f, 0.5f, 0.0f), 0xFE7F00u) << "truncated";
  // NaN fails ordinary range comparisons, so its result needs a check of its own: it gives 0.
  EXPECT_EQ(KivoFloatsToColor(2.0f, -1.0f, NAN), 0xFF0000u) << "out of range clamps";
}

TEST(Widening, BitMapPixMapAndPalette) {
  // The s suffix keeps the zero bytes, at which a plain C string would end. The record is a 4-byte
  // address, the row bytes and four bounds words (top, left, bottom, right): 4 + 2 + 8 = 14 bytes.
  // The result of widening is the number of source bytes used, or 0 on failure.
  const std::string bitmap = "\x00\x00\x10\x00"s + BigEndianWords({0x8008, 1, 2, 17, 34});
  BitMap bits{};
  EXPECT_EQ(KivoWidenResourceRecord(bitmap.data(), 14, kWidenBitMap, &bits, sizeof bits), 14);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(bits.baseAddr), 0x1000u);
  EXPECT_EQ(bits.rowBytes, 0x8008);
  // Address, row bytes and bounds take up the whole 14 bytes, so the 1 is supplied by the widening
  // and not read from the source.
  EXPECT_EQ(bits.backingScale, 1) << "the version word";
  EXPECT_EQ(bits.bounds.right, 34);
  EXPECT_EQ(KivoWidenResourceRecord(bitmap.data(), 13, kWidenBitMap, &bits, sizeof bits), 0) << "short source";
  EXPECT_EQ(KivoWidenResourceRecord(bitmap.data(), 14, kWidenBitMap, &bits, 10), 0) << "short destination";

  std::string pixmap = "\x00\x00\x20\x00"s + BigEndianWords({0x8010, 0, 0, 16, 16, 0, 0}) + "\x00\x00\x00\x00"s +
                       "\x00\x48\x00\x00"s + "\x00\x48\x00\x00"s + BigEndianWords({0, 8, 1, 8}) + "\x00\x00\x00\x00"s +
                       "\x00\x00\x00\x60"s + "\x00\x00\x00\x00"s;
  // The pieces add up to 4 + 14 + 4 + 4 + 4 + 8 + 4 + 4 + 4 = 50 bytes, the length the calls below
  // pass.
  pixmap.resize(50);
  PixMap pm{};
  ASSERT_EQ(KivoWidenResourceRecord(pixmap.data(), 50, kWidenPixMap, &pm, sizeof pm), 50);
  // 72 as a 16.16 fixed-point number.
  EXPECT_EQ(pm.hRes, 0x00480000);
  EXPECT_EQ(pm.pixelSize, 8);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(pm.pmTable), 0x60u);
  int32_t size = 0;
  // The narrowed copy is a new block that the caller disposes of; its length comes back through
  // size.
  Ptr narrow = KivoNarrowPixMap(&pm, kWidenPixMap, &size);
  ASSERT_NE(narrow, nullptr);
  EXPECT_EQ(size, 50);
  EXPECT_EQ(std::memcmp(narrow, pixmap.data(), 50), 0) << "narrowing gives the resource bytes back";
  KivoDisposeBlock(narrow);
  // A kind that cannot be narrowed gives null, so there is no block to dispose of here.
  EXPECT_EQ(KivoNarrowPixMap(&pm, 2, &size), nullptr);

  // A colour icon header: the pixel map above, a mask and an icon bit map
  // of different heights, then the data word.
  const std::string icon = pixmap + "\x00\x00\x00\x00"s + BigEndianWords({4, 0, 0, 32, 32}) + "\x00\x00\x00\x00"s +
                           BigEndianWords({2, 0, 0, 16, 16}) + "\x00\x00\x01\x02"s + "\xF0\xF0"s;
  // The header takes 50 bytes of pixel map, two bit maps of 14 and a data word of 4, together 82.
  // The source is 84 bytes long, with two mask bytes at its end.
  KivoWideColorIconHeader header{};
  ASSERT_EQ(KivoWidenResourceRecord(icon.data(), static_cast<int32_t>(icon.size()), kWidenColorIconHeader, &header,
                                    sizeof header),
            82)
      << "the header only, not the mask bytes after it";
  EXPECT_EQ(header.pixMap.pixelSize, 8);
  EXPECT_EQ(header.mask.rowBytes, 4);
  EXPECT_EQ(header.mask.bounds.bottom, 32);
  EXPECT_EQ(header.mask.backingScale, 1);
  EXPECT_EQ(header.bits.rowBytes, 2);
  EXPECT_EQ(header.bits.bounds.bottom, 16);
  // The data word is carried over as a number in the pointer field; it is not an address that may
  // be followed.
  EXPECT_EQ(reinterpret_cast<uintptr_t>(header.data), 0x102u);
  EXPECT_EQ(KivoWidenResourceRecord(icon.data(), 81, kWidenColorIconHeader, &header, sizeof header), 0)
      << "short source";
  EXPECT_EQ(KivoWidenResourceRecord(icon.data(), 82, kWidenColorIconHeader, &header, sizeof header - 1), 0)
      << "short destination";

  // The first word is the number of entries. The header is 16 bytes and each of the two entries 16
  // more, so 48 bytes are needed and 47 cut the last entry short.
  std::string palette = BigEndianWords({2, 0, 7, 9, 0, 0, 0, 0});
  palette += std::string(32, '\x5A');
  uint8_t out[20 + 32];
  EXPECT_EQ(KivoWidenResourceRecord(palette.data(), 48, kWidenPalette, out, sizeof out), 48);
  EXPECT_EQ(KivoWidenResourceRecord(palette.data(), 47, kWidenPalette, out, sizeof out), 0) << "entries past the end";
  EXPECT_EQ(KivoWidenResourceRecord(palette.data(), 48, 9, out, sizeof out), 0) << "unknown kind";
}

TEST(PendingMessages, ShownTogetherWithoutTheLastLineEnd) {
  ErrorCapture errors;
  KivoAppendPendingMessage("first");
  KivoAppendPendingMessage("second");
  KivoShowPendingMessages();
  ASSERT_EQ(errors.messages().size(), 1u);
  EXPECT_EQ(errors.messages()[0], "first\r\nsecond");
  // Showing the messages also empties the list, so a second call must not report them again.
  KivoShowPendingMessages();
  EXPECT_EQ(errors.messages().size(), 1u) << "nothing pending";
}

TEST(ExitToShellDeathTest, EndsWithStatusZeroUnlessNoInterface) {
  // The flag has to be set before the direct call, which would otherwise end the test program. It
  // is cleared again for the second call, which runs in a child process whose exit status is
  // checked.
  KivoSetNoUI(1);
  ExitToShell();  // returns
  KivoSetNoUI(0);
  EXPECT_EXIT(ExitToShell(), ::testing::ExitedWithCode(0), "");
}

}  // namespace
