// Tests of CopyBits: transfer-mode kernels, copies between depths, masks, clipping by regions, the resampling cache and packed picture rows.
#include "toolkit/graphics/copybits.h"

#include <gtest/gtest.h>

#define XXH_STATIC_LINKING_ONLY
#include <xxhash.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "tests/graphics/support/test_port.h"
#include "tests/support/error_capture.h"
#include "tests/support/heap_requests.h"
#include "toolkit/base/memory.h"
#include "toolkit/base/memory_testing.h"
#include "toolkit/graphics/colour.h"
#include "toolkit/graphics/offscreens.h"
#include "toolkit/graphics/regions.h"

namespace {

constexpr uint32_t kOpaque = 0xFF000000u;

PixMap Pix32(std::vector<uint32_t>& pixels, int16_t width, int16_t height, int16_t scale = 1) {
  PixMap pm{};
  pm.bits.baseAddr = reinterpret_cast<Ptr>(pixels.data());
  pm.bits.rowBytes = static_cast<uint16_t>(0x8000 | (width * scale * 4));
  pm.bits.backingScale = scale;
  pm.bits.bounds = Rect{0, 0, height, width};
  pm.pixelSize = 32;
  return pm;
}

// A colour table of the given 0xRRGGBB entries.
CTabHandle MakeTable(const std::vector<uint32_t>& colours) {
  auto table = reinterpret_cast<CTabHandle>(NewHandleClear(static_cast<int32_t>(8 + 8 * colours.size()), FourCC("test")));
  (*table)->ctSize = static_cast<int16_t>(colours.size() - 1);
  for (size_t i = 0; i < colours.size(); ++i) {
    ColorSpec& e = (*table)->ctTable[i];
    e.value = static_cast<int16_t>(i);
    e.rgb = RGBColor{static_cast<uint16_t>(((colours[i] >> 16) & 255) * 257),
                     static_cast<uint16_t>(((colours[i] >> 8) & 255) * 257), static_cast<uint16_t>((colours[i] & 255) * 257)};
  }
  return table;
}

class CopyBitsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InitGraphicsForTest();
    KivoFlushResampleCache();
  }
  void TearDown() override { KivoFlushResampleCache(); }
};

// ---------------------------------------------------------------------------
// Kernels.

struct ModeCase {
  const char* name;
  int16_t mode;
  KivoBlitColours colours;
  uint32_t src;
  uint32_t mask;  // 0 = no mask
  uint32_t dst;
  uint32_t expected;
};

TEST(TransferModes, TableOfModes) {
  const KivoBlitColours bw{0x000000, 0xFFFFFF, 0};
  const KivoBlitColours redOnWhite{0xFF0000, 0xFFFFFF, 0};
  const KivoBlitColours onGrey{0x000000, 0x808080, 0};
  const ModeCase cases[] = {
      {"copy sets alpha", 0, bw, 0x00123456, 0, 0x00FFFFFF, 0xFF123456},
      {"copy black takes fore", 0, redOnWhite, 0xFF000000, 0, 0xFFFFFFFF, 0xFFFF0000},
      {"copy white takes back", 0, onGrey, 0xFFFFFFFF, 0, 0xFF000000, 0xFF808080},
      {"copy other colour copied", 0, redOnWhite, 0xFF102030, 0, 0xFFFFFFFF, 0xFF102030},
      {"or black takes fore", 1, redOnWhite, 0xFF000000, 0, 0xFF00FF00, 0xFFFF0000},
      {"or white leaves dst", 1, redOnWhite, 0xFFFFFFFF, 0, 0xFF00FF00, 0xFF00FF00},
      {"xor identical gives white", 2, bw, 0xFF123456, 0, 0xFF123456, 0xFFFFFFFF},
      {"xor black on white gives black", 2, bw, 0xFF000000, 0, 0xFFFFFFFF, 0xFF000000},
      {"blend op 0 leaves dst", 32, KivoBlitColours{0, 0xFFFFFF, 0x000000}, 0xFF000000, 0, 0xFFC8C8C8, 0xFFC8C8C8},
      {"blend op 255 copies", 32, KivoBlitColours{0, 0xFFFFFF, 0xFFFFFF}, 0xFF102030, 0, 0xFFC8C8C8, 0xFF102030},
      {"blend half truncates", 32, KivoBlitColours{0, 0xFFFFFF, 0x808080}, 0xFF000000, 0, 0xFFFFFFFF, 0xFF7F7F7F},
      {"transparent back leaves", 36, onGrey, 0xFF808080, 0, 0xFF010203, 0xFF010203},
      {"transparent off by one copied", 36, onGrey, 0xFF808081, 0, 0xFF010203, 0xFF808081},
      {"srcBic copies raw", 3, redOnWhite, 0xFF000000, 0, 0xFFFFFFFF, 0xFF000000},
      {"mask 128 blends", 0, bw, 0xFF000000, 0xFF808080, 0xFFFFFFFF, 0xFF7F7F7F},
      {"mask 0 leaves", 0, bw, 0xFF000000, 0xFF000000, 0x80FFFFFF, 0x80FFFFFF},
      {"mask 255 copies colour keeps alpha", 0, bw, 0xFF102030, 0xFFFFFFFF, 0x40FFFFFF, 0x40102030},
      {"mask per channel", 0, bw, 0xFF000000, 0xFFFF0000, 0xFFFFFFFF, 0xFF00FFFF},
      {"mask to alpha stores red", 16, bw, 0xFF102030, 0xFF7F7F7F, 0xFFFFFFFF, 0x7F878F97},
      {"mask to alpha with zero mask", 16, bw, 0xFF102030, 0xFF000000, 0xFFFFFFFF, 0x00FFFFFF},
      {"mask on general path", 2, bw, 0xFF000000, 0xFF808080, 0xFFFFFFFF, 0xFF7F7F7F},
  };
  for (const ModeCase& c : cases) {
    uint32_t dst = c.dst;
    KivoBlitRow(c.mode, c.colours, &c.src, c.mask ? &c.mask : nullptr, &dst, 1);
    EXPECT_EQ(dst, c.expected) << c.name << std::hex << " got " << dst;
  }
}

TEST(TransferModes, OverlappingRowsMoveLikeMemmove) {
  uint32_t row[6] = {1, 2, 3, 4, 5, 6};
  KivoBlitRow(0, KivoBlitColours{0, 0xFFFFFF, 0}, row, nullptr, row + 1, 5);
  const uint32_t expected[6] = {1, kOpaque | 1, kOpaque | 2, kOpaque | 3, kOpaque | 4, kOpaque | 5};
  EXPECT_EQ(0, std::memcmp(row, expected, sizeof row));
}

// ---------------------------------------------------------------------------
// Copies.

TEST_F(CopyBitsTest, Copies32To32AndSetsAlpha) {
  TestPort port(4, 3);
  std::vector<uint32_t> src(12);
  for (size_t i = 0; i < src.size(); ++i) src[i] = 0x00010203u * static_cast<uint32_t>(i + 1);
  PixMap pm = Pix32(src, 4, 3);
  const Rect r{0, 0, 3, 4};
  CopyBits(&pm.bits, nullptr, &r, &r, srcCopy, nullptr);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 4; ++x) EXPECT_EQ(port.Pixel(x, y), src[y * 4 + x] | kOpaque) << x << "," << y;
}

TEST_F(CopyBitsTest, Copies8BitThroughItsColourTable) {
  TestPort port(3, 1);
  CTabHandle table = MakeTable({0xFFFFFF, 0x000000, 0x336699});
  std::vector<uint8_t> pixels = {2, 1, 0, 0};
  PixMap pm{};
  pm.bits.baseAddr = reinterpret_cast<Ptr>(pixels.data());
  pm.bits.rowBytes = 0x8000 | 4;
  pm.bits.bounds = Rect{0, 0, 1, 3};
  pm.pixelSize = 8;
  pm.pmTable = reinterpret_cast<Handle>(table);
  const Rect r{0, 0, 1, 3};
  RGBColor red{65535, 0, 0};
  RGBForeColor(&red);
  CopyBits(&pm.bits, nullptr, &r, &r, srcCopy, nullptr);
  EXPECT_EQ(port.Pixel(0, 0), 0xFF336699u);
  EXPECT_EQ(port.Pixel(1, 0), 0xFFFF0000u);  // black reads as the fore colour
  EXPECT_EQ(port.Pixel(2, 0), 0xFFFFFFFFu);
  DisposeHandle(reinterpret_cast<Handle>(table));
}

TEST_F(CopyBitsTest, ModesOverEightAndThirtyTwoBitSources) {
  // Source pixels white, black, 0x336699 over a green destination, red on
  // white. An 8-bit source is read through its table, black as the fore
  // colour; a 32-bit source of the same size is read as it is, and only the
  // copy and or kernels turn its black into the fore colour.
  struct Case {
    const char* name;
    int16_t mode;
    uint32_t from8[3];
    uint32_t from32[3];
  } cases[] = {
      {"copy", srcCopy, {0xFFFFFFFFu, 0xFFFF0000u, 0xFF336699u}, {0xFFFFFFFFu, 0xFFFF0000u, 0xFF336699u}},
      {"or", srcOr, {0xFF00FF00u, 0xFFFF0000u, 0xFF336699u}, {0xFF00FF00u, 0xFFFF0000u, 0xFF336699u}},
      {"xor", srcXor, {0xFF00FF00u, 0xFF0000FFu, 0xFFCC6666u}, {0xFF00FF00u, 0xFFFF00FFu, 0xFFCC6666u}},
      {"blend by half", kBlendMode, {0xFF80FF80u, 0xFF807F00u, 0xFF19B24Cu}, {0xFF80FF80u, 0xFF007F00u, 0xFF19B24Cu}},
      {"transparent", kTransparentMode, {0xFF00FF00u, 0xFFFF0000u, 0xFF336699u},
       {0xFF00FF00u, 0xFFFF0000u, 0xFF336699u}},
  };
  CTabHandle table = MakeTable({0xFFFFFF, 0x000000, 0x336699});
  std::vector<uint8_t> indexes = {0, 1, 2, 0};
  PixMap p8{};
  p8.bits = BitMap{reinterpret_cast<Ptr>(indexes.data()), 0x8000 | 4, 1, Rect{0, 0, 1, 3}};
  p8.pixelSize = 8;
  p8.pmTable = reinterpret_cast<Handle>(table);
  std::vector<uint32_t> words = {0xFFFFFFFFu, 0xFF000000u, 0xFF336699u};
  const PixMap p32 = Pix32(words, 3, 1);
  const Rect r{0, 0, 1, 3};
  for (const Case& c : cases) {
    for (const bool eight : {true, false}) {
      SCOPED_TRACE(std::string(c.name) + (eight ? " from 8 bits" : " from 32 bits"));
      TestPort port(3, 1);
      port.Clear(0xFF00FF00u);
      KivoForeColorRGB(65535, 0, 0);
      const RGBColor half{0x8080, 0x8080, 0x8080};
      OpColor(&half);
      CopyBits(eight ? &p8.bits : &p32.bits, nullptr, &r, &r, c.mode, nullptr);
      const uint32_t* expected = eight ? c.from8 : c.from32;
      for (int x = 0; x < 3; ++x)
        EXPECT_EQ(port.Pixel(x, 0), expected[x]) << "pixel " << x << std::hex << " got " << port.Pixel(x, 0);
    }
  }
  DisposeHandle(reinterpret_cast<Handle>(table));
}

TEST_F(CopyBitsTest, OneBitPlainBitMapUsesForeAndBack) {
  TestPort port(8, 1);
  uint8_t bits[2] = {0xA0, 0};
  BitMap bm{reinterpret_cast<Ptr>(bits), 2, 1, Rect{0, 0, 1, 8}};
  const Rect r{0, 0, 1, 8};
  KivoForeColorRGB(0, 0, 65535);
  KivoBackColorRGB(0, 65535, 0);
  CopyBits(&bm, nullptr, &r, &r, srcCopy, nullptr);
  EXPECT_EQ(port.Pixel(0, 0) & 0xFFFFFF, 0x0000FFu);
  EXPECT_EQ(port.Pixel(1, 0) & 0xFFFFFF, 0x00FF00u);
  EXPECT_EQ(port.Pixel(2, 0) & 0xFFFFFF, 0x0000FFu);
}

TEST_F(CopyBitsTest, ClipsToANonRectangularClipRegion) {
  TestPort port(6, 6);
  std::vector<uint32_t> src(36, 0xFF000000u);
  PixMap pm = Pix32(src, 6, 6);
  RgnHandle a = NewRgn(), b = NewRgn(), clip = NewRgn();
  SetRectRgn(a, 0, 0, 3, 3);
  SetRectRgn(b, 3, 3, 6, 6);
  UnionRgn(a, b, clip);
  SetClip(clip);
  const Rect r{0, 0, 6, 6};
  CopyBits(&pm.bits, nullptr, &r, &r, srcCopy, nullptr);
  EXPECT_EQ(port.Ascii(), AsciiOf({"###...", "###...", "###...", "...###", "...###", "...###"}));
  DisposeRgn(a);
  DisposeRgn(b);
  DisposeRgn(clip);
}

TEST_F(CopyBitsTest, EightBitSourceIsClippedAndReadFromItsSourceRect) {
  // An 8 x 8 map of indexes: black (1) everywhere but a white (0) column at
  // x = 3. Its rect (2, 1)-(8, 7) lands on a 6 x 6 port through a clip of two
  // squares, in copy mode (written straight) and in or mode (through a row).
  CTabHandle table = MakeTable({0xFFFFFF, 0x000000});
  std::vector<uint8_t> indexes(64, 1);
  for (int y = 0; y < 8; ++y) indexes[y * 8 + 3] = 0;
  PixMap p8{};
  p8.bits = BitMap{reinterpret_cast<Ptr>(indexes.data()), 0x8000 | 8, 1, Rect{0, 0, 8, 8}};
  p8.pixelSize = 8;
  p8.pmTable = reinterpret_cast<Handle>(table);
  RgnHandle a = NewRgn(), b = NewRgn(), clip = NewRgn();
  SetRectRgn(a, 0, 0, 3, 3);
  SetRectRgn(b, 3, 3, 6, 6);
  UnionRgn(a, b, clip);
  const Rect from{1, 2, 7, 8}, to{0, 0, 6, 6};
  for (const int16_t mode : {int16_t{srcCopy}, int16_t{srcOr}}) {
    SCOPED_TRACE(mode);
    TestPort port(6, 6);
    SetClip(clip);
    CopyBits(&p8.bits, nullptr, &from, &to, mode, nullptr);
    EXPECT_EQ(port.Ascii(), AsciiOf({"#.#...", "#.#...", "#.#...", "...###", "...###", "...###"}));
  }
  DisposeRgn(a);
  DisposeRgn(b);
  DisposeRgn(clip);
  DisposeHandle(reinterpret_cast<Handle>(table));
}

TEST_F(CopyBitsTest, MaskRegionLimitsTheCopyAndLeavesTheClip) {
  TestPort port(6, 4);
  std::vector<uint32_t> src(24, 0xFF000000u);
  PixMap pm = Pix32(src, 6, 4);
  RgnHandle maskRgn = NewRgn();
  SetRectRgn(maskRgn, 1, 1, 3, 3);
  const Rect r{0, 0, 4, 6};
  CopyBits(&pm.bits, nullptr, &r, &r, srcCopy, maskRgn);
  EXPECT_EQ(port.Ascii(), AsciiOf({"......", ".##...", ".##...", "......"}));
  // The next copy without a mask region draws everywhere again.
  CopyBits(&pm.bits, nullptr, &r, &r, srcCopy, nullptr);
  EXPECT_EQ(port.Ascii(), AsciiOf({"######", "######", "######", "######"}));
  DisposeRgn(maskRgn);
}

TEST_F(CopyBitsTest, MaskBitMapWeighsEachPixel) {
  TestPort port(2, 1);
  std::vector<uint32_t> src = {0xFF000000u, 0xFF000000u};
  std::vector<uint32_t> mask = {0xFF808080u, 0xFFFFFFFFu};
  PixMap ps = Pix32(src, 2, 1), pmask = Pix32(mask, 2, 1);
  const Rect r{0, 0, 1, 2};
  KivoCopyDeepMask(&ps.bits, &pmask.bits, nullptr, &r, &r, &r, srcCopy, nullptr);
  EXPECT_EQ(port.Pixel(0, 0) & 0xFFFFFF, 0x7F7F7Fu);
  EXPECT_EQ(port.Pixel(1, 0) & 0xFFFFFF, 0x000000u);
}

TEST_F(CopyBitsTest, ScaledCopyTwiceHitsTheCacheOnce) {
  TestPort port(4, 4);
  std::vector<uint32_t> src(64);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) src[y * 8 + x] = ((x / 2 + y / 2) & 1) ? 0xFF000000u : 0xFFFFFFFFu;
  PixMap pm = Pix32(src, 8, 8);
  const Rect s{0, 0, 8, 8}, d{0, 0, 4, 4};
  CopyBits(&pm.bits, nullptr, &s, &d, srcCopy, nullptr);
  const std::string first = port.Ascii();
  EXPECT_EQ(first, AsciiOf({".#.#", "#.#.", ".#.#", "#.#."}));
  port.Clear(0xFFFFFFFFu);
  CopyBits(&pm.bits, nullptr, &s, &d, srcCopy, nullptr);
  EXPECT_EQ(port.Ascii(), first);
  const KivoResampleCounters c = KivoGetResampleCounters();
  EXPECT_EQ(c.misses, 1);
  EXPECT_EQ(c.hits, 1);
  // Other fore and back colours change the result, so they miss.
  KivoForeColorRGB(65535, 0, 0);
  CopyBits(&pm.bits, nullptr, &s, &d, srcCopy, nullptr);
  EXPECT_EQ(KivoGetResampleCounters().misses, 2);
  EXPECT_EQ(port.Pixel(1, 0), 0xFFFF0000u);
}

// The key digests the rows the copy reads (and one beyond each edge), so
// that a band of a tall page does not hash the whole page.
TEST_F(CopyBitsTest, AScaledBandIsKeyedByTheRowsItReads) {
  TestPort port(4, 4);
  std::vector<uint32_t> src(8 * 32, 0xFFFFFFFFu);
  PixMap pm = Pix32(src, 8, 32);
  const Rect s{8, 0, 16, 8}, d{0, 0, 4, 4};
  const struct {
    const char* what;
    int row;
    bool hit;
  } cases[] = {{"first copy", -1, false}, {"a row far below", 30, true}, {"a row far above", 2, true},
               {"the row just past the band", 16, false}, {"a row inside the band", 12, false}};
  int32_t hits = 0, misses = 0;
  uint32_t ink = 0xFF000000u;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.row >= 0) {
      src[c.row * 8 + 3] = ink;
      ink ^= 0x00FF0000u;
    }
    CopyBits(&pm.bits, nullptr, &s, &d, srcCopy, nullptr);
    const KivoResampleCounters k = KivoGetResampleCounters();
    EXPECT_EQ(k.hits - hits, c.hit ? 1 : 0);
    EXPECT_EQ(k.misses - misses, c.hit ? 0 : 1);
    hits = k.hits;
    misses = k.misses;
  }
}

TEST_F(CopyBitsTest, SameSizeCopiesUseNoCache) {
  TestPort port(2, 2);
  std::vector<uint32_t> src(4, 0xFF00FF00u);
  PixMap pm = Pix32(src, 2, 2);
  const Rect r{0, 0, 2, 2};
  CopyBits(&pm.bits, nullptr, &r, &r, srcCopy, nullptr);
  const KivoResampleCounters c = KivoGetResampleCounters();
  EXPECT_EQ(c.hits + c.misses + c.uncached, 0);
}

// A 4 x 4 eight-bit source of index 1 throughout, over the given table.
struct IndexedSource {
  std::vector<uint8_t> pixels = std::vector<uint8_t>(16, 1);
  PixMap pm{};
  explicit IndexedSource(CTabHandle table) {
    pm.bits = BitMap{reinterpret_cast<Ptr>(pixels.data()), 0x8000 | 4, 1, Rect{0, 0, 4, 4}};
    pm.pixelSize = 8;
    pm.pmTable = reinterpret_cast<Handle>(table);
  }
};

TEST_F(CopyBitsTest, EveryColourTableEntryKeysTheCache) {
  TestPort port(2, 2);
  CTabHandle table = MakeTable({0xFFFFFF, 0x336699});
  IndexedSource source(table);
  const Rect s{0, 0, 4, 4}, d{0, 0, 2, 2};
  CopyBits(&source.pm.bits, nullptr, &s, &d, srcCopy, nullptr);
  EXPECT_EQ(port.Pixel(1, 1), 0xFF336699u);
  // Same pixels, another colour in the table's last entry: another image.
  (*table)->ctTable[1].rgb = RGBColor{0x9999, 0x6666, 0x3333};
  CopyBits(&source.pm.bits, nullptr, &s, &d, srcCopy, nullptr);
  EXPECT_EQ(port.Pixel(1, 1), 0xFF996633u);
  const KivoResampleCounters c = KivoGetResampleCounters();
  EXPECT_EQ(c.misses, 2);
  EXPECT_EQ(c.hits, 0);
  DisposeHandle(reinterpret_cast<Handle>(table));
}

// Refuses the digest state's block only.
void* FailDigestState(size_t size) { return size == sizeof(XXH64_state_t) ? nullptr : std::malloc(size); }

TEST_F(CopyBitsTest, FailedDigestResamplesWithoutTheCache) {
  TestPort port(2, 2);
  CTabHandle table = MakeTable({0xFFFFFF, 0x336699});
  IndexedSource source(table);
  const Rect s{0, 0, 4, 4}, d{0, 0, 2, 2};
  CopyBits(&source.pm.bits, nullptr, &s, &d, srcCopy, nullptr);  // cached under its real digest
  KivoSetMallocProc(FailDigestState);
  // Without a digest, two different images must not meet under one key.
  (*table)->ctTable[1].rgb = RGBColor{0x9999, 0x6666, 0x3333};
  CopyBits(&source.pm.bits, nullptr, &s, &d, srcCopy, nullptr);
  EXPECT_EQ(port.Pixel(0, 0), 0xFF996633u);
  std::fill(source.pixels.begin(), source.pixels.end(), 0);
  CopyBits(&source.pm.bits, nullptr, &s, &d, srcCopy, nullptr);
  KivoSetMallocProc(nullptr);
  EXPECT_EQ(port.Pixel(0, 0), 0xFFFFFFFFu);
  const KivoResampleCounters c = KivoGetResampleCounters();
  EXPECT_EQ(c.misses, 1);
  EXPECT_EQ(c.hits, 0);
  EXPECT_EQ(c.uncached, 2);
  DisposeHandle(reinterpret_cast<Handle>(table));
}

TEST_F(CopyBitsTest, SourceRectPastTheBoundsReadsWhite) {
  TestPort port(4, 1);
  port.Clear(0xFF000000u);
  std::vector<uint32_t> src(2, 0xFF112233u);
  PixMap pm = Pix32(src, 2, 1);
  const Rect r{0, 0, 1, 4};
  CopyBits(&pm.bits, nullptr, &r, &r, srcCopy, nullptr);
  EXPECT_EQ(port.Pixel(1, 0), 0xFF112233u);
  EXPECT_EQ(port.Pixel(3, 0), 0xFFFFFFFFu);
}

TEST_F(CopyBitsTest, DestinationPastThePortIsClippedNotLost) {
  TestPort port(4, 4);
  std::vector<uint32_t> src(16, 0xFF000000u);
  PixMap pm = Pix32(src, 4, 4);
  const Rect s{0, 0, 4, 4}, d{2, 2, 6, 6};
  CopyBits(&pm.bits, nullptr, &s, &d, srcCopy, nullptr);
  EXPECT_EQ(port.Ascii(), AsciiOf({"....", "....", "..##", "..##"}));
}

// A stretched copy into a destination that reaches past the port gives the
// port the same pixels as the whole copy made where it all shows.
TEST_F(CopyBitsTest, StretchedCopyPastThePortMatchesTheWholeCopy) {
  std::vector<uint32_t> src(7 * 5);
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 7; ++x) src[y * 7 + x] = kOpaque | static_cast<uint32_t>(x * 36) << 16 | static_cast<uint32_t>(y * 60) << 8 | 0x40;
  PixMap pm = Pix32(src, 7, 5);
  const Rect s{0, 0, 5, 7};
  struct Case {
    const char* name;
    Rect d;
  };
  const Case cases[] = {
      {"past the top and left", Rect{-13, -9, 17, 19}},
      {"past the bottom and right", Rect{5, 3, 41, 37}},
      {"past every side", Rect{-20, -25, 44, 50}},
      {"past the left only, shrunk", Rect{2, -3, 6, 4}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    constexpr int16_t kShift = 30;
    std::vector<uint32_t> whole;
    {
      // The reference: the same copy moved into a port that holds all of it.
      TestPort big(110, 110);
      Rect d = c.d;
      OffsetRect(&d, kShift, kShift);
      CopyBits(&pm.bits, nullptr, &s, &d, srcCopy, nullptr);
      for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 24; ++x) whole.push_back(big.Pixel(x + kShift, y + kShift));
    }
    KivoFlushResampleCache();
    TestPort port(24, 24);
    CopyBits(&pm.bits, nullptr, &s, &c.d, srcCopy, nullptr);
    std::vector<uint32_t> got;
    for (int y = 0; y < 24; ++y)
      for (int x = 0; x < 24; ++x) got.push_back(port.Pixel(x, y));
    EXPECT_EQ(got, whole);
  }
}

// A page of 1 or 8 bits scaled straight from its own depth gives, pixel for
// pixel, what its 32-bit conversion scaled the same way gives: shrunk by
// uneven steps, enlarged, a band of it, past its right edge, past the port.
TEST_F(CopyBitsTest, ScalingFromThePagesDepthMatchesScalingItsThirtyTwoBitCopy) {
  constexpr int16_t kW = 37, kH = 29;
  std::vector<uint8_t> bits1(static_cast<size_t>(6) * kH), bits8(static_cast<size_t>(kW) * kH);
  for (int y = 0; y < kH; ++y) {
    for (int x = 0; x < kW; ++x) {
      const uint32_t hash = static_cast<uint32_t>(x * 7 + y * 13 + x * y) * 2654435761u >> 24;
      if (hash & 1) bits1[static_cast<size_t>(y) * 6 + x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
      bits8[static_cast<size_t>(y) * kW + x] = static_cast<uint8_t>(hash);
    }
  }
  BitMap one{reinterpret_cast<Ptr>(bits1.data()), 6, 1, Rect{0, 0, kH, kW}};
  PixMap eight{};
  eight.bits = BitMap{reinterpret_cast<Ptr>(bits8.data()), static_cast<uint16_t>(0x8000 | kW), 1, Rect{0, 0, kH, kW}};
  eight.pixelSize = 8;
  eight.pmTable = reinterpret_cast<Handle>(KivoGetColorTable(0));
  struct Case {
    const char* name;
    Rect source, destination;
  };
  const Case cases[] = {
      {"shrunk by uneven steps", Rect{0, 0, kH, kW}, Rect{0, 0, 9, 11}},
      {"shrunk across only", Rect{0, 0, kH, kW}, Rect{1, 2, 30, 15}},
      {"enlarged", Rect{0, 0, kH, kW}, Rect{0, 0, 40, 45}},
      {"a band", Rect{5, 3, 17, 30}, Rect{2, 2, 8, 20}},
      {"past the right edge", Rect{0, 20, 12, 50}, Rect{0, 0, 10, 21}},
      {"past the port", Rect{0, 0, kH, kW}, Rect{-7, -5, 20, 30}},
  };
  const BitMap* const sources[] = {&one, &eight.bits};
  for (const BitMap* source : sources) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(source == &one ? "1-bit: " : "8-bit: ") + c.name);
      KivoFlushResampleCache();
      TestPort direct(48, 48);
      KivoForeColorRGB(0, 0, 40000);  // black reads as the fore colour, white as the back
      KivoBackColorRGB(65535, 60000, 0);
      CopyBits(source, nullptr, &c.source, &c.destination, srcCopy, nullptr);
      // The page converted whole to 32 bits here, pixel by pixel (black
      // reads as the fore colour, white as the back), then scaled from that
      // copy.
      std::vector<uint32_t> page(static_cast<size_t>(kW) * kH);
      const CTabHandle table = KivoGetColorTable(0);
      for (int y = 0; y < kH; ++y) {
        for (int x = 0; x < kW; ++x) {
          uint32_t rgb = 0;
          if (source == &one) {
            rgb = (bits1[static_cast<size_t>(y) * 6 + x / 8] >> (7 - x % 8)) & 1 ? 0u : 0xFFFFFFu;
          } else if (const int i = bits8[static_cast<size_t>(y) * kW + x]; i <= (*table)->ctSize) {
            const RGBColor& c = (*table)->ctTable[i].rgb;
            rgb = static_cast<uint32_t>(c.red >> 8) << 16 | static_cast<uint32_t>(c.green >> 8) << 8 | (c.blue >> 8);
          }
          page[static_cast<size_t>(y) * kW + x] = kOpaque | (rgb == 0 ? 0x00009Cu : rgb == 0xFFFFFFu ? 0xFFEA00u : rgb);
        }
      }
      PixMap copy = Pix32(page, kW, kH);
      KivoFlushResampleCache();
      TestPort converted(48, 48);
      KivoForeColorRGB(0, 0, 40000);
      KivoBackColorRGB(65535, 60000, 0);
      CopyBits(&copy.bits, nullptr, &c.source, &c.destination, srcCopy, nullptr);
      int differing = 0;
      for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 48; ++x) differing += direct.Pixel(x, y) != converted.Pixel(x, y);
      EXPECT_EQ(differing, 0);
    }
  }
}

// The same with a mask, into 32-bit and 8-bit ports: the source and its mask
// resampled together (a mask of the source's rect) or each on its own (a
// finer mask), only where the port shows them, give the pixels of the whole
// copy.
TEST_F(CopyBitsTest, MaskedStretchedCopyPastThePortMatchesTheWholeCopy) {
  std::vector<uint32_t> src(7 * 5), mask(7 * 5), fine(14 * 10);
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 7; ++x) {
      src[y * 7 + x] = kOpaque | static_cast<uint32_t>(x * 36) << 16 | static_cast<uint32_t>(y * 60) << 8 | 0x40;
      const uint32_t m = static_cast<uint32_t>((x + y) * 255 / 10);
      mask[y * 7 + x] = kOpaque | m << 16 | m << 8 | m;
    }
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 14; ++x) fine[y * 14 + x] = (x + y) % 3 ? 0xFFFFFFFFu : kOpaque;
  PixMap pm = Pix32(src, 7, 5), mm = Pix32(mask, 7, 5), fm = Pix32(fine, 14, 10);
  const Rect s{0, 0, 5, 7}, sf{0, 0, 10, 14};
  struct Case {
    const char* name;
    const BitMap* mask;
    const Rect* maskRect;
    Rect d;
  };
  const Case cases[] = {
      {"mask of the source's rect, past every side", &mm.bits, &s, Rect{-20, -25, 44, 50}},
      {"mask of the source's rect, past the top, shrunk", &mm.bits, &s, Rect{-2, 3, 4, 6}},
      {"finer mask, past the bottom and right", &fm.bits, &sf, Rect{5, 3, 41, 37}},
  };
  for (const int16_t depth : {int16_t{32}, int16_t{8}}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (depth == 8 ? ", 8-bit port" : ", 32-bit port"));
      constexpr int16_t kShift = 30;
      std::vector<uint32_t> whole;
      {
        TestPort big(110, 110, depth);
        big.Clear(depth == 8 ? 0 : 0xFFFFFFFFu);
        Rect d = c.d;
        OffsetRect(&d, kShift, kShift);
        KivoCopyDeepMask(&pm.bits, c.mask, nullptr, &s, c.maskRect, &d, srcCopy, nullptr);
        for (int y = 0; y < 24; ++y)
          for (int x = 0; x < 24; ++x) whole.push_back(big.Pixel(x + kShift, y + kShift));
      }
      KivoFlushResampleCache();
      TestPort port(24, 24, depth);
      port.Clear(depth == 8 ? 0 : 0xFFFFFFFFu);
      KivoCopyDeepMask(&pm.bits, c.mask, nullptr, &s, c.maskRect, &c.d, srcCopy, nullptr);
      std::vector<uint32_t> got;
      for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 24; ++x) got.push_back(port.Pixel(x, y));
      EXPECT_EQ(got, whole);
    }
  }
}

// A source with alpha (its mask made from the alpha) stretched over a rect
// of 10900 x 32767 points of an 8-bit port costs the port's pixels, as the
// copy without a mask does: 1.4 GB of resampled views were asked for before.
TEST_F(CopyBitsTest, HugeMaskedDestinationIsResampledOnlyWhereThePortShowsIt) {
  TestPort source(8, 5);
  source.port()->alphaWord = 1;
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 8; ++x) source.SetPixel(x, y, x < 4 ? 0xFF000000u : 0x00000000u);
  for (const int16_t depth : {int16_t{32}, int16_t{8}}) {
    SCOPED_TRACE(depth);
    TestPort port(16, 16, depth);
    port.Clear(depth == 8 ? 0 : 0xFFFFFFFFu);
    const Rect s{0, 0, 5, 8}, d{-16000, -5000, 16000, 5000};
    HeapRequests heap;
    CopyBits(&source.port()->portBits, nullptr, &s, &d, srcCopy, nullptr);
    EXPECT_LT(heap.largest(), size_t{1} << 20);
    // The port lies where the source's right half is: transparent, so the
    // port keeps its white.
    EXPECT_EQ(port.Pixel(8, 8), depth == 8 ? 0u : 0xFFFFFFFFu);
  }
}

// A small source stretched over a rect of thousands of millions of points
// costs the port's pixels only: it is drawn, not refused for its size.
TEST_F(CopyBitsTest, HugeDestinationIsResampledOnlyWhereThePortShowsIt) {
  TestPort port(16, 16);
  std::vector<uint32_t> src = {0xFF000000u, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFF000000u};
  PixMap pm = Pix32(src, 2, 2);
  const Rect s{0, 0, 2, 2}, d{-16000, -5000, 16000, 5000};
  CopyBits(&pm.bits, nullptr, &s, &d, srcCopy, nullptr);
  // The port lies in the source's bottom-right quarter: black.
  EXPECT_EQ(port.Pixel(0, 0), 0xFF000000u);
  EXPECT_EQ(port.Pixel(15, 15), 0xFF000000u);
  const Rect outside{-16000, 20, 16000, 10000};
  port.Clear(0xFFFFFFFFu);
  CopyBits(&pm.bits, nullptr, &s, &outside, srcCopy, nullptr);
  EXPECT_EQ(port.Ascii(), AsciiOf(std::vector<std::string>(16, std::string(16, '.'))));
}

// 24-bit pixels are read 4 bytes apart: a row holding 3 bytes a pixel holds
// fewer pixels than its width, and the reader stays inside it (the last
// pixel of a 4-pixel row of 12 bytes was read past the block).
TEST_F(CopyBitsTest, TwentyFourBitRowsAreReadNoFurtherThanTheirBytes) {
  auto* row = static_cast<uint8_t*>(std::malloc(12));  // its exact size, so that ASan sees a read past it
  for (int i = 0; i < 12; ++i) row[i] = 0xFF;
  PixMap pm{};
  pm.bits.baseAddr = reinterpret_cast<Ptr>(row);
  pm.bits.rowBytes = 0x8000 | 12;
  pm.bits.backingScale = 1;
  pm.bits.bounds = Rect{0, 0, 1, 4};
  pm.pixelSize = 24;
  KivoBitsInfo info;
  ASSERT_TRUE(KivoDescribeBits(&pm.bits, &info));
  EXPECT_EQ(info.pixelWidth, 3);
  TestPort port(4, 1);
  const Rect r{0, 0, 1, 4};
  CopyBits(&pm.bits, nullptr, &r, &r, srcCopy, nullptr);
  std::free(row);
}

// A copy pixel for pixel wider than a copy may be (a tutorial frame copied
// whole) is cut with its source: what it draws is the source's own pixels,
// not the whole source squeezed and resampled into the width that is left.
TEST_F(CopyBitsTest, WideCopyPixelForPixelIsCutWithItsSource) {
  constexpr int16_t kWidth = kMaxCopyWidth + 900;
  KivoOffscreen* source = KivoNewOffscreen(kWidth, 2, 32, 1);
  KivoOffscreen* destination = KivoNewOffscreen(kWidth, 2, 32, 1);
  ASSERT_TRUE(source && source->contentBase && destination && destination->contentBase);
  const auto at = [](KivoOffscreen* o, int32_t x, int32_t y) {
    return reinterpret_cast<uint32_t*>(o->contentBase + static_cast<ptrdiff_t>(y) * o->rowStride) + x;
  };
  for (int32_t y = 0; y < 2; ++y)
    for (int32_t x = 0; x < kWidth; ++x) {
      *at(source, x, y) = x % 3 == y ? 0xFF000000u : 0xFFFFFFFFu;
      *at(destination, x, y) = 0xFF00FF00u;
    }
  KivoPort* saved = nullptr;
  GetPort(&saved);
  SetPort(destination);
  const Rect r = source->portRect;
  CopyBits(&source->portBits, &destination->portBits, &r, &r, srcCopy, nullptr);
  SetPort(saved);
  int32_t wrong = 0, past = 0;
  for (int32_t y = 0; y < 2; ++y)
    for (int32_t x = 0; x < kWidth; ++x) {
      if (x < kMaxCopyWidth && *at(destination, x, y) != *at(source, x, y)) ++wrong;
      if (x >= kMaxCopyWidth && *at(destination, x, y) != 0xFF00FF00u) ++past;
    }
  EXPECT_EQ(wrong, 0) << "pixels changed by the copy";
  EXPECT_EQ(past, 0) << "pixels drawn past the cut";
  const KivoResampleCounters c = KivoGetResampleCounters();
  EXPECT_EQ(c.misses + c.uncached, 0) << "nothing resampled";
  KivoDisposeOffscreen(source);
  KivoDisposeOffscreen(destination);
}

TEST_F(CopyBitsTest, WideDestinationIsCut) {
  TestPort port(4, 1);
  std::vector<uint32_t> src(4, 0xFF000000u);
  PixMap pm = Pix32(src, 4, 1);
  const Rect s{0, 0, 1, 4}, d{0, -20000, 1, 0};  // 20000 wide, ends at 0: only the first 10900 points are drawn
  CopyBits(&pm.bits, nullptr, &s, &d, srcCopy, nullptr);
  EXPECT_EQ(port.Ascii(), "....");
}

TEST_F(CopyBitsTest, OneTwoAndFourBitDestinationsStayInTheirBuffer) {
  TestPort port(1, 1);
  std::vector<uint32_t> src(12, 0xFF000000u);
  src[1] = 0xFFFFFFFFu;
  PixMap pm = Pix32(src, 12, 1);
  // A one-bit destination of exactly 2 bytes a row, one row.
  uint8_t* bits = reinterpret_cast<uint8_t*>(KivoNewBlockClear(2, FourCC("test")));
  BitMap bm{reinterpret_cast<Ptr>(bits), 2, 1, Rect{0, 0, 1, 12}};
  const Rect r{0, 0, 1, 12};
  KivoCopyDeepMask(&pm.bits, nullptr, &bm, &r, nullptr, &r, srcCopy, nullptr);
  EXPECT_EQ(bits[0], 0xBF);
  EXPECT_EQ(bits[1], 0xF0);
  KivoDisposeBlock(bits);
  // A four-bit destination with a two-entry table.
  CTabHandle table = MakeTable({0xFFFFFF, 0x000000});
  uint8_t* nibbles = reinterpret_cast<uint8_t*>(KivoNewBlockClear(6, FourCC("test")));
  PixMap p4{};
  p4.bits = BitMap{reinterpret_cast<Ptr>(nibbles), 0x8000 | 6, 1, Rect{0, 0, 1, 12}};
  p4.pixelSize = 4;
  p4.pmTable = reinterpret_cast<Handle>(table);
  KivoCopyDeepMask(&pm.bits, nullptr, &p4.bits, &r, nullptr, &r, srcCopy, nullptr);
  EXPECT_EQ(nibbles[0], 0x10);
  EXPECT_EQ(nibbles[5], 0x11);
  KivoDisposeBlock(nibbles);
  // A two-bit destination whose rows are shorter than its bounds: the row's
  // 8 pixels are written, the other 4 are not, and nothing past the block.
  uint8_t* pairs = reinterpret_cast<uint8_t*>(KivoNewBlockClear(2, FourCC("test")));
  PixMap p2{};
  p2.bits = BitMap{reinterpret_cast<Ptr>(pairs), 0x8000 | 2, 1, Rect{0, 0, 1, 12}};
  p2.pixelSize = 2;
  p2.pmTable = reinterpret_cast<Handle>(table);
  KivoCopyDeepMask(&pm.bits, nullptr, &p2.bits, &r, nullptr, &r, srcCopy, nullptr);
  EXPECT_EQ(pairs[0], 0x45);
  EXPECT_EQ(pairs[1], 0x55);
  KivoDisposeBlock(pairs);
  DisposeHandle(reinterpret_cast<Handle>(table));
}

TEST_F(CopyBitsTest, UnsupportedDepthIsReportedOncePerCopy) {
  TestPort port(4, 4);
  std::vector<uint8_t> pixels(64, 0);
  PixMap pm{};
  pm.bits = BitMap{reinterpret_cast<Ptr>(pixels.data()), 0x8000 | 16, 1, Rect{0, 0, 4, 4}};
  pm.pixelSize = 12;
  const Rect r{0, 0, 4, 4};
  ErrorCapture errors;
  CopyBits(&pm.bits, nullptr, &r, &r, srcCopy, nullptr);
  ASSERT_EQ(errors.messages().size(), 1u);
  EXPECT_NE(errors.messages()[0].find("Profondeur non geree en CopyBits "), std::string::npos);
}

TEST_F(CopyBitsTest, TransparentModeKeepsBackColouredPixels) {
  TestPort port(3, 1);
  port.Clear(0xFF0000FFu);
  std::vector<uint32_t> src = {0xFFFFFFFFu, 0xFF102030u, 0xFFFFFFFEu};
  PixMap pm = Pix32(src, 3, 1);
  const Rect r{0, 0, 1, 3};
  CopyBits(&pm.bits, nullptr, &r, &r, kTransparentMode, nullptr);
  EXPECT_EQ(port.Pixel(0, 0), 0xFF0000FFu);
  EXPECT_EQ(port.Pixel(1, 0) & 0xFFFFFF, 0x102030u);
  EXPECT_EQ(port.Pixel(2, 0) & 0xFFFFFF, 0xFFFFFEu);
}

TEST_F(CopyBitsTest, PortToPortWithAlphaMasksBySourceAlpha) {
  TestPort dst(2, 1);
  dst.Clear(0xFFFFFFFFu);
  TestPort src(2, 1);
  src.port()->alphaWord = 1;
  src.SetPixel(0, 0, 0xFF000000u);
  src.SetPixel(1, 0, 0x00000000u);
  const Rect r{0, 0, 1, 2};
  SetPort(dst.port());
  CopyBits(&src.port()->portBits, nullptr, &r, &r, srcCopy, nullptr);
  EXPECT_EQ(dst.Pixel(0, 0) & 0xFFFFFF, 0u);
  EXPECT_EQ(dst.Pixel(1, 0) & 0xFFFFFF, 0xFFFFFFu);
}

TEST_F(CopyBitsTest, EightBitPortDestinationWritesIndexes) {
  TestPort port(2, 1, 8);
  std::vector<uint32_t> src = {0xFF000000u, 0xFFFFFFFFu};
  PixMap pm = Pix32(src, 2, 1);
  const Rect r{0, 0, 1, 2};
  CopyBits(&pm.bits, nullptr, &r, &r, srcCopy, nullptr);
  RGBColor black{0, 0, 0}, white{65535, 65535, 65535};
  EXPECT_EQ(port.Pixel(0, 0), static_cast<uint32_t>(Color2Index(&black)));
  EXPECT_EQ(port.Pixel(1, 0), static_cast<uint32_t>(Color2Index(&white)));
}

TEST_F(CopyBitsTest, RecordingAnEightBitSourceRecordsAndDrawsNothing) {
  TestPort src(2, 2, 8);
  TestPort port(2, 2);
  Handle picture = NewHandleClear(16, FourCC("test"));
  port.port()->picRecording.picture = picture;
  port.port()->picRecording.used = 0;
  std::vector<uint32_t> dummy(4, 0xFF000000u);
  const Rect r{0, 0, 2, 2};
  CopyBits(&src.port()->portBits, nullptr, &r, &r, srcCopy, nullptr);
  EXPECT_EQ(port.port()->picRecording.used, 0);
  EXPECT_EQ(port.Pixel(0, 0), 0xFFFFFFFFu);
  port.port()->picRecording.picture = nullptr;
  DisposeHandle(picture);
}

TEST(PackPictRows, CountBytesFollowRowBytes) {
  std::vector<uint8_t> rows(251 * 2, 7);
  int32_t size = 0;
  Ptr one = KivoPackPictRows(rows.data(), 250, 250, 2, &size);
  ASSERT_NE(one, nullptr);
  // A run of 250 equal bytes packs to two records of two bytes: count byte 4.
  EXPECT_EQ(static_cast<uint8_t>(one[0]), size / 2 - 1);
  KivoDisposeBlock(one);
  Ptr two = KivoPackPictRows(rows.data(), 251, 251, 2, &size);
  ASSERT_NE(two, nullptr);
  EXPECT_EQ(static_cast<uint8_t>(two[0]), 0);
  EXPECT_EQ(static_cast<uint8_t>(two[1]), size / 2 - 2);
  KivoDisposeBlock(two);
  Ptr raw = KivoPackPictRows(rows.data(), 7, 7, 2, &size);
  ASSERT_NE(raw, nullptr);
  EXPECT_EQ(size, 14);
  KivoDisposeBlock(raw);
}

// ---------------------------------------------------------------------------
// The cache itself.

TEST(KeyedCache, EvictsOldestPastTheByteLimit) {
  KivoKeyedCache* cache = KivoCacheNew(100, 0, nullptr);
  ASSERT_NE(cache, nullptr);
  uint8_t data[40] = {};
  for (uint32_t k = 0; k < 4; ++k) {
    const uint32_t key[5] = {k, k, k, k, k};
    EXPECT_TRUE(KivoCachePut(cache, KivoCacheHash(key, 20), 20, key, 40, data));
  }
  // Each entry holds 60 bytes: before each add the cache is brought to at most 100.
  EXPECT_EQ(cache->entryCount, 2);
  const uint32_t oldest[5] = {0, 0, 0, 0, 0}, newest[5] = {3, 3, 3, 3, 3};
  EXPECT_EQ(KivoCacheGet(cache, KivoCacheHash(oldest, 20), 20, oldest, 0, nullptr), 0);
  EXPECT_EQ(KivoCacheGet(cache, KivoCacheHash(newest, 20), 20, newest, 0, nullptr), 40);
  uint8_t part[8];
  EXPECT_EQ(KivoCacheGetAt(cache, KivoCacheHash(newest, 20), 20, newest, 8, part, 35), 5);
  EXPECT_EQ(KivoCacheGetAt(cache, KivoCacheHash(newest, 20), 20, newest, 8, part, 45), 0);
  KivoCacheDispose(cache);
}

}  // namespace
