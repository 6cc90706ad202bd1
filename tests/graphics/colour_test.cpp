// Standard palette, colour tables and constants, index lookups and the colour setters of the port.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <vector>

#include "tests/graphics/support/test_port.h"
#include "toolkit/base/memory.h"
#include "toolkit/graphics/colour.h"
#include "toolkit/graphics/graphics_hooks.h"

namespace {

// Exercises the colour code from the raw palette image up to the state of a port. The byte image
// is checked first, then the tables and the lookups between colours and indexes, with the inverse
// tables compared against a brute-force model. Lookups and setters take no port argument: they act
// on the current one, so a test makes a TestPort before it expects them to have an effect. The
// last tests replace graphics hooks to feed in the appearance and palette resources, and SetUp
// runs InitGraphicsForTest before each test.
class Colour : public ::testing::Test {
 protected:
  void SetUp() override { InitGraphicsForTest(); }
};

// Channels must match in all 16 bits: 0xFF00 and 0xFFFF are different colours here, which the
// 24-bit setter tests rely on.
bool Same(const RGBColor& a, const RGBColor& b) { return a.red == b.red && a.green == b.green && a.blue == b.blue; }

TEST_F(Colour, BuiltinPaletteImage) {
  int32_t size = 0;
  const uint8_t* image = KivoBuiltinStandardPalette(&size);
  // 16 header bytes and 256 entries of 16 bytes make 4112. The check is fatal because the
  // comparisons below read up to the last of those bytes.
  ASSERT_EQ(size, 4112);
  const uint8_t header[16] = {0x01, 0x00, 0, 0, 0, 0, 0x20, 0x05, 0, 0, 0, 0, 0x01, 0xCD, 0x66, 0x6C};
  EXPECT_EQ(std::memcmp(image, header, 16), 0);
  const uint8_t middle[10] = {0x15, 0x02, 0, 0, 0x15, 0x02, 0, 0, 0, 0};
  const uint8_t ends[10] = {0x15, 0x02, 0, 0, 0x95, 0x02, 0, 0, 0, 0};
  // An entry starts with 6 bytes of colour, hence the + 6 to reach its other 10. Entries 0 and 255
  // share one pattern, which differs from that of entry 7 in a single byte.
  EXPECT_EQ(std::memcmp(image + 16 + 6, ends, 10), 0);
  EXPECT_EQ(std::memcmp(image + 16 + 16 * 7 + 6, middle, 10), 0);
  EXPECT_EQ(std::memcmp(image + 16 + 16 * 255 + 6, ends, 10), 0);
  // Entry 7 is cube member 7: red 0xFFFF, green 0xCCCC, blue 0xCCCC, big-endian.
  const uint8_t seven[6] = {0xFF, 0xFF, 0xCC, 0xCC, 0xCC, 0xCC};
  EXPECT_EQ(std::memcmp(image + 16 + 16 * 7, seven, 6), 0);
}

TEST_F(Colour, StandardTablesAtStartUp) {
  CTabHandle table = KivoGetColorTable(0);
  ASSERT_NE(table, nullptr);
  EXPECT_EQ((*table)->ctSeed, 0x256u);
  EXPECT_EQ((*table)->ctSize, 256);
  // The samples sit at the seams of the layout. Up to 214 the colours step down a cube of six
  // levels, 13107 apart, with blue fastest: 214 = 5 * 36 + 5 * 6 + 4 gives red 0, green 0 and blue
  // 13107. Entry 1 is the exception, black. Ramps of ten follow from 215, falling from 0xEEEE to
  // 0x1111, and 255 is a second white.
  struct Entry {
    int index;
    RGBColor rgb;
  } entries[] = {
      {0, {65535, 65535, 65535}}, {1, {0, 0, 0}},          {2, {65535, 65535, 39321}},
      {214, {0, 0, 13107}},       {215, {0xEEEE, 0, 0}},   {224, {0x1111, 0, 0}},
      {225, {0, 0xEEEE, 0}},      {244, {0, 0, 0x1111}},   {245, {0xEEEE, 0xEEEE, 0xEEEE}},
      {254, {0x1111, 0x1111, 0x1111}}, {255, {65535, 65535, 65535}},
  };
  for (const Entry& e : entries) EXPECT_TRUE(Same((*table)->ctTable[e.index].rgb, e.rgb)) << e.index;
  EXPECT_TRUE(Same((*table)->ctTable[256].rgb, RGBColor{0, 0, 0})) << "the entry after the last is black";

  const int16_t* constants = KivoGetColorConstantTable(0);
  // A colour constant shifted right by 5 is the slot in this table, and the slot holds a palette
  // index.
  EXPECT_EQ(constants[whiteColor >> 5], 0) << "entry 255, also white, loses the tie";
  EXPECT_EQ(constants[blackColor >> 5], 1);
  for (int32_t c : {yellowColor, magentaColor, redColor, cyanColor, greenColor, blueColor}) {
    const RGBColor rgb = (*table)->ctTable[constants[c >> 5]].rgb;
    EXPECT_EQ(rgb.red, (c == yellowColor || c == magentaColor || c == redColor) ? 65535 : 0) << c;
    EXPECT_EQ(rgb.green, (c == yellowColor || c == cyanColor || c == greenColor) ? 65535 : 0) << c;
    EXPECT_EQ(rgb.blue, (c == magentaColor || c == cyanColor || c == blueColor) ? 65535 : 0) << c;
  }
  EXPECT_EQ(KivoGetComplementTable()[1], 0) << "black's complement is white";
  EXPECT_EQ(KivoGetComplementTable()[0], 1);

  // The two grey tables run in opposite directions: level 0, black, is index 255 in table 255 but
  // index 0 in table 254.
  EXPECT_EQ(KivoGetGreyLevelTable(255)[0], 255);
  EXPECT_EQ(KivoGetGreyLevelTable(255)[255], 0);
  EXPECT_EQ(KivoGetGreyLevelTable(254)[0], 0);
  EXPECT_EQ(KivoGetGreyLevelTable(254)[255], 255);
  EXPECT_EQ((*KivoGetColorTable(255))->ctSeed, 0x25Eu);
  // Neighbouring greys are 65535 / 255 = 257 apart, so entry 1 is 65278 when counting down from
  // white and 257 when counting up from black.
  EXPECT_EQ((*KivoGetColorTable(255))->ctTable[1].rgb.red, 65535 - 257);
  EXPECT_EQ((*KivoGetColorTable(254))->ctTable[1].rgb.red, 257);
  EXPECT_EQ(KivoGetColorConstantTable(255)[blackColor >> 5], 255);
  EXPECT_EQ(KivoGetColorConstantTable(254)[blackColor >> 5], 0);
}

TEST_F(Colour, EveryPaletteEntryFindsItsColour) {
  TestPort tp(2, 2);
  CTabHandle table = KivoGetColorTable(0);
  for (int i = 0; i < 256; ++i) {
    const RGBColor entry = (*table)->ctTable[i].rgb;
    const int32_t index = Color2Index(&entry);
    RGBColor back;
    Index2Color(index, &back);
    // Colours are compared, not indexes, because the palette repeats some: entry 255 is white and
    // comes back as index 0.
    EXPECT_TRUE(Same(back, entry)) << "entry " << i << " gave " << index;
  }
  const RGBColor white{65535, 65535, 65535};
  EXPECT_EQ(Color2Index(&white), 0);
  RGBColor c;
  Index2Color(256, &c);
  EXPECT_TRUE(Same(c, RGBColor{0, 0, 0}));
  // The kind of the current port selects the table for both lookups, so the same white moves from
  // index 0 to 255 and back.
  tp.port()->kind = 254;
  EXPECT_EQ(Color2Index(&white), 255);
  tp.port()->kind = 255;
  EXPECT_EQ(Color2Index(&white), 0);
  Index2Color(255, &c);
  EXPECT_EQ(c.red, 0) << "kind 255 index 255 is black";
}

TEST_F(Colour, InverseTableOfAPlainTable) {
  // Four corners of the cube: each cell goes to the nearest in HSV terms.
  const RGBColor entries[4] = {{0, 0, 0}, {65535, 65535, 65535}, {65535, 0, 0}, {0, 0, 65535}};
  uint8_t cells[8 * 8 * 8];
  KivoBuildInverseCells(entries, 4, 3, cells);
  EXPECT_EQ(cells[0], 0) << "darkest cell is black";
  EXPECT_EQ(cells[511], 1) << "lightest cell is white";
  // Cells are ordered with red slowest and blue fastest, 8 steps each: full red is cell 7 * 64 =
  // 448, full blue is cell 7.
  EXPECT_EQ(cells[(7 * 8 + 0) * 8 + 0], 2) << "red corner";
  EXPECT_EQ(cells[(0 * 8 + 0) * 8 + 7], 3) << "blue corner";
  KivoBuildInverseCells(entries, 0, 3, cells);
  EXPECT_EQ(cells[100], 0) << "a table without entries gives 0";
}

// The model: each cell's centre against every entry, the first nearest kept.
void CheckInverseCells(const RGBColor* entries, int32_t count, int16_t res, int32_t step) {
  const int32_t n = 1 << res;
  std::vector<uint8_t> cells(static_cast<size_t>(n) * n * n);
  KivoBuildInverseCells(entries, count, res, cells.data());
  // The centre lies half a cell in from the edge: with res 3, cell 0 stands for 4096 and cell 7
  // for 61440.
  const auto centre = [res](int32_t c) { return static_cast<uint16_t>(std::min((2 * c + 1) << (15 - res), 65535)); };
  for (int32_t cell = 0; cell < n * n * n; cell += step) {
    const RGBColor c{centre(cell / (n * n)), centre(cell / n % n), centre(cell % n)};
    // The start value has to exceed the distances that occur, otherwise index 0 would stand
    // without having been compared.
    int32_t best = 2000000, index = 0;
    for (int32_t i = 0; i < count; ++i) {
      const int32_t d = KivoInverseDistance(c, entries[i]);
      // The strict comparison keeps the lowest index on a tie; <= would keep the last.
      if (d < best) best = d, index = i;
    }
    ASSERT_EQ(cells[static_cast<size_t>(cell)], index) << "cell " << cell << " of " << n << "^3";
  }
}

TEST_F(Colour, InverseTableKeepsTheFirstNearestEntry) {
  CTabHandle table = KivoGetColorTable(0);
  ASSERT_NE(table, nullptr);
  std::vector<RGBColor> standard;
  // ctSize is 256, but a cell is one byte, so the black entry 256 stays out and the indexes end at
  // 255.
  for (int32_t i = 0; i < std::min<int32_t>((*table)->ctSize, 256); ++i) standard.push_back((*table)->ctTable[i].rgb);
  CheckInverseCells(standard.data(), static_cast<int32_t>(standard.size()), 4, 1);
  // At 32 steps a side there are 32768 cells; a step of 7 tests 4682 of them, including the first
  // and the last.
  CheckInverseCells(standard.data(), static_cast<int32_t>(standard.size()), 5, 7);
  // Seeded random tables with repeated entries and greys: ties go to the lowest index.
  std::mt19937 random(34);
  for (int32_t trial = 0; trial < 20; ++trial) {
    SCOPED_TRACE(trial);
    std::vector<RGBColor> entries(1 + random() % 40);
    for (RGBColor& e : entries) {
      // Five coarse levels with a jitter of 0 to 2 produce many equal and nearly equal distances.
      // The largest value, 4 * 16383 + 2 = 65534, still fits 16 bits.
      const auto level = [&] { return static_cast<uint16_t>(random() % 5 * 16383 + random() % 3); };
      e = RGBColor{level(), level(), level()};
      if (random() % 4 == 0) e.green = e.blue = e.red;
    }
    // Repeating entry 0 at the end guarantees a tie in each trial, which the last index must lose.
    entries.push_back(entries.front());
    CheckInverseCells(entries.data(), static_cast<int32_t>(entries.size()), 3, 1);
  }
  // Greys only, and hues only (red, yellow, green, cyan, blue, magenta at two strengths).
  std::vector<RGBColor> greys, hues;
  // The loop ends at 62216, before the 16-bit counter could wrap, and leaves eight greys from 0 to
  // 54439.
  for (uint16_t v = 0; v < 60000; v += 7777) greys.push_back(RGBColor{v, v, v});
  for (const uint16_t high : {uint16_t{65535}, uint16_t{30000}}) {
    // Keeping low at a fifth of high gives both strengths the same hue and saturation, so they
    // differ only in brightness.
    const uint16_t low = static_cast<uint16_t>(high / 5);
    for (const RGBColor& c : {RGBColor{high, low, low}, RGBColor{high, high, low}, RGBColor{low, high, low},
                              RGBColor{low, high, high}, RGBColor{low, low, high}, RGBColor{high, low, high}})
      hues.push_back(c);
  }
  CheckInverseCells(greys.data(), static_cast<int32_t>(greys.size()), 4, 1);
  CheckInverseCells(hues.data(), static_cast<int32_t>(hues.size()), 4, 1);
}

TEST_F(Colour, SettersOfThePort) {
  RGBColor none{1, 2, 3};
  GetForeColor(&none);
  EXPECT_TRUE(Same(none, RGBColor{1, 2, 3})) << "no port: nothing copied";
  ForeColor(redColor);  // no port: nothing happens

  TestPort tp(2, 2);
  KivoPort* port = tp.port();
  EXPECT_EQ(port->fgColor, blackColor);
  EXPECT_EQ(port->bkColor, whiteColor);
  EXPECT_EQ(port->backAlpha, 255);
  KivoForeColorRGB24(0xFFFFFF);
  // This setter shifts each byte up by 8, so 0xFF becomes 0xFF00 = 65280 and white falls short of
  // 65535.
  EXPECT_TRUE(Same(port->rgbFgColor, RGBColor{65280, 65280, 65280}));
  KivoForeColorRGB24(0x80FF00);
  EXPECT_TRUE(Same(port->rgbFgColor, RGBColor{0x8000, 0xFF00, 0}));

  RGBColor widened;
  // KivoColorToRGB repeats the byte instead, as a multiplication by 257 does: 0x80 becomes 0x8080.
  KivoColorToRGB(0xFFFFFF, &widened);
  EXPECT_TRUE(Same(widened, RGBColor{0xFFFF, 0xFFFF, 0xFFFF})) << "white widens to 0xFFFF";
  KivoColorToRGB(0x800102, &widened);
  EXPECT_TRUE(Same(widened, RGBColor{0x8080, 0x0101, 0x0202}));

  ForeColor(redColor);
  EXPECT_EQ(port->fgColor, redColor);
  EXPECT_TRUE(Same(port->rgbFgColor, RGBColor{65535, 0, 0}));
  EXPECT_EQ(port->fgColorIndex, KivoGetColorConstantTable(0)[redColor >> 5]);

  // Index setters: 0 and 300 mean black; no change is recorded when black already.
  KivoForeColorRGB(0, 0, 0);
  const Rect frame{0, 0, 2, 2};
  Handle picture = KivoGetGraphicsHooks().openPicture(&frame);
  // The baseline is taken once the picture is open, so only what the setters record is measured.
  const int32_t used = port->picRecording.used;
  KivoSetForeColorIndex(0);
  KivoSetForeColorIndex(300);
  EXPECT_EQ(port->picRecording.used, used);
  EXPECT_EQ(KivoGetForeColorIndex(), 1);
  KivoSetForeColorIndex(6);
  EXPECT_GT(port->picRecording.used, used) << "a new colour records opcode 0x1A";
  RGBColor six;
  KivoGetIndexedColor(6, &six);
  EXPECT_TRUE(Same(port->rgbFgColor, six));
  // Recording ends before the picture's handle is disposed, so the port is no longer recording
  // into it when it goes.
  KivoGetGraphicsHooks().closePicture();
  DisposeHandle(picture);

  const RGBColor op{100, 200, 300};
  OpColor(&op);
  EXPECT_TRUE(Same(port->opColor, op));
}

// The hook lambdas capture nothing, so the test steers and observes them through these two
// globals.
bool gHookDark = false;
int gFlushes = 0;

TEST_F(Colour, DarkAppearance) {
  KivoGraphicsHooks& hooks = KivoGetGraphicsHooks();
  hooks.isDarkMode = [] { return gHookDark; };
  hooks.flushThemeImageCache = [] { ++gFlushes; };
  hooks.themeHasDarkMode = [] { return true; };
  gHookDark = true;
  // This first call brings the request to 0 whatever it was before. The counter is cleared
  // afterwards, so that only the repeated request is measured.
  KivoSetDarkModeRequest(0);
  gFlushes = 0;
  EXPECT_EQ(KivoSetDarkModeRequest(0), 0);
  EXPECT_EQ(gFlushes, 0) << "the same request changes nothing";
  KivoSetDarkModeRequest(1);
  EXPECT_EQ(gFlushes, 1);
  KivoUpdateDarkMode();
  EXPECT_TRUE(KivoIsDarkMode());
  hooks.themeHasDarkMode = [] { return false; };
  // The update is run again after the hook changes, so that the new answer is taken into account
  // before the state is read.
  KivoUpdateDarkMode();
  EXPECT_FALSE(KivoIsDarkMode()) << "the theme must allow it";
}

TEST_F(Colour, PaletteResourcesAndTruncatedData) {
  int32_t size = 0;
  const uint8_t* image = KivoBuiltinStandardPalette(&size);
  KivoGetGraphicsHooks().getPaletteResource = [](int16_t id) -> Handle {
    if (id != 128) return nullptr;
    int32_t n = 0;
    const uint8_t* bytes = KivoBuiltinStandardPalette(&n);
    Handle h = NewHandle(n, FourCC("pltt"));
    std::memcpy(*h, bytes, static_cast<size_t>(n));
    return h;
  };
  EXPECT_EQ(GetNewPalette(129), nullptr);
  PaletteHandle palette = GetNewPalette(128);
  ASSERT_NE(palette, nullptr);
  EXPECT_EQ((*palette)->pmEntries, 256);
  EXPECT_TRUE(Same((*palette)->pmInfo[7].ciRGB, RGBColor{0xFFFF, 0xCCCC, 0xCCCC}));
  DisposeHandle(reinterpret_cast<Handle>(palette));

  // One byte short, 4111 instead of 4112, cuts only the last entry, yet the whole palette must be
  // refused. The second case, 8 bytes, does not even hold the 16-byte header.
  Handle truncated = NewHandle(size - 1, FourCC("pltt"));
  std::memcpy(*truncated, image, static_cast<size_t>(size - 1));
  EXPECT_EQ(KivoUnpackPalette(truncated, true), nullptr);
  SetHandleSize(truncated, 8);
  EXPECT_EQ(KivoUnpackPalette(truncated, true), nullptr);
  // The handle is used again after the first refusal and disposed here, so KivoUnpackPalette must
  // leave it to the caller when it fails.
  DisposeHandle(truncated);
}

}  // namespace
