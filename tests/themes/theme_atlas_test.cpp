// Tests of the atlas cutter: finding cells in both layouts, cutting images, light layers and brushes, the tint, derived frame margins, the whole table of a generated theme, and damaged atlas files.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "tests/support/error_capture.h"
#include "tests/support/staged_themes.h"
#include "tests/themes/theme_atlas_support.h"
#include "tests/themes/theme_fixture.h"

namespace fs = std::filesystem;

namespace {

class ThemeAtlas : public ThemeLayer {
 protected:
  void TearDown() override {
    KivoSetThemeTint(nullptr);
    ThemeLayer::TearDown();
  }
};

uint32_t Word(const uint8_t* p) {
  uint32_t v;
  std::memcpy(&v, p, 4);
  return v;
}

// Gives the cell's bounds, or a rect of -1 on every side when there is no such cell, so that a
// test can compare one value for both outcomes.
Rect Cell(const TestAtlas& a, int32_t row, int32_t column) {
  const KivoThemeAtlas view = a.View();
  Rect r{-1, -1, -1, -1};
  if (!KivoFindThemeAtlasCell(&view, row, column, &r)) return Rect{-1, -1, -1, -1};
  return r;
}

bool Same(const Rect& a, const Rect& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

TEST_F(ThemeAtlas, MarkerLayoutFindsEveryCellAndNothingBeyond) {
  const TestAtlas a = MarkerAtlas({{Flat(5, 3, 1), Flat(7, 4, 2)}, {Flat(2, 2, 3)}});
  // Row 1 starts at y 3 (markers at y 2), height 4; its cells from x 1 and 7.
  EXPECT_TRUE(Same(Cell(a, 1, 1), Rect{3, 1, 7, 6}));
  // The first cell covers x 1 to 5 and column 6 is the gap, so the second starts at 7 and ends at
  // 7 + 7 = 14. The right and bottom bounds are the first pixels outside.
  EXPECT_TRUE(Same(Cell(a, 1, 2), Rect{3, 7, 7, 14}));
  EXPECT_TRUE(Same(Cell(a, 2, 1), Rect{8, 1, 10, 3}));
  EXPECT_TRUE(Same(Cell(a, 2, 2), Rect{-1, -1, -1, -1}));
  EXPECT_TRUE(Same(Cell(a, 3, 1), Rect{-1, -1, -1, -1}));
  EXPECT_TRUE(Same(Cell(a, 0, 1), Rect{-1, -1, -1, -1}));
}

// A grid-line atlas: separators in M down the first column and along the
// separator row; the adjust colour at (1, 0) moves a bound by one.
TestAtlas GridAtlas(bool adjustUp, bool adjustDown) {
  TestAtlas a(17, 14, kTestBlank);
  const uint32_t adjust = 0x123456;
  a.Set(0, 0, kTestKey);
  a.Set(1, 0, adjust);
  a.Set(2, 0, 0x000001);
  for (int32_t y : {1, 2, 3, 9, 10, 11}) a.Set(0, y, kTestM);
  a.Set(1, 1, kTestN);
  a.Set(1, 2, kTestM);   // separator line of row 1
  a.Set(1, 10, kTestM);  // separator line of row 2
  for (int32_t line : {2, 10})
    for (int32_t x : {8, 9, 15, 16}) a.Set(x, line, kTestM);
  // Row 1 normally ends at 9, where the next run of M starts. The adjust colour just above it, at
  // y 8, pulls the end up to 8; the one at y 10 pushes it down to 10.
  if (adjustUp) a.Set(0, 8, adjust);
  if (adjustDown) a.Set(0, 10, adjust);
  return a;
}

TEST_F(ThemeAtlas, GridLayoutReadsSeparatorsAndTheAdjustColour) {
  const TestAtlas plain = GridAtlas(false, false);
  // On the line at y 2 the pairs of M at x 8 and 9 and at 15 and 16 part the columns: 1 to 8, 9 to
  // 15 and 16 to 17.
  EXPECT_TRUE(Same(Cell(plain, 1, 1), Rect{3, 1, 9, 8}));
  EXPECT_TRUE(Same(Cell(plain, 1, 2), Rect{3, 9, 9, 15}));
  // The last cells reach the image's edges: every neighbour read stays inside.
  EXPECT_TRUE(Same(Cell(plain, 2, 1), Rect{11, 1, 14, 8}));
  EXPECT_TRUE(Same(Cell(plain, 2, 3), Rect{11, 16, 14, 17}));
  EXPECT_TRUE(Same(Cell(plain, 3, 1), Rect{-1, -1, -1, -1}));
  EXPECT_EQ(Cell(GridAtlas(true, false), 1, 1).bottom, 8);
  // Below the bottom row: the line of row 2 is no longer a separator there.
  TestAtlas down = GridAtlas(false, true);
  EXPECT_EQ(Cell(down, 1, 1).bottom, 10);
}

TEST_F(ThemeAtlas, CutsKeepTheTopLeftOfLargeCellsAndMaskTheKeyColour) {
  // 70 x 3: column x has colour x; the last row holds key pixels at even x.
  const TestAtlas a = MarkerAtlas({{TestCell{70, 3, [](int32_t x, int32_t y) {
                                      return y == 2 && x % 2 == 0 ? kTestKey : static_cast<uint32_t>(0x010000 + x);
                                    }},
                                    Flat(4, 2, kTestKey)},
                                   {Flat(140, 130, 0x00AA00)}});
  const KivoThemeAtlas view = a.View();
  static uint8_t out[kThemeBrushImageBytes];
  uint32_t size = 0;
  ASSERT_TRUE(KivoCutThemeIcon(&view, 1, 1, out, &size));
  int16_t w = 0, h = 0;
  KivoThemeImageDimensions(out, &w, &h);
  EXPECT_EQ(w, 64);
  EXPECT_EQ(h, 3);
  EXPECT_EQ(size, static_cast<uint32_t>(KivoThemeImageSize(64, 3)));
  EXPECT_EQ(Word(out + 4 + 63 * 4), 0x010000u + 63);  // the 64th column of the first row
  // An image is 4 bytes of header, then a word of colour per pixel, then a word of mask per pixel.
  // For 64 by 3 the mask starts at 4 + 768 = 772.
  const uint8_t* mask = out + 4 + 64 * 3 * 4;
  EXPECT_EQ(Word(mask), 0xFFFFFFu);
  // Pixel 2 * 64 is the first of the last row, at x 0, and so a key pixel; the next one, at x 1,
  // is not, and its mask is set.
  EXPECT_EQ(Word(out + 4 + (2 * 64) * 4), 0u);  // key pixel: colour 0, mask 0
  EXPECT_EQ(Word(mask + (2 * 64) * 4), 0u);
  EXPECT_EQ(Word(mask + (2 * 64 + 1) * 4), 0xFFFFFFu);

  ASSERT_TRUE(KivoCutThemeIcon(&view, 1, 2, out, &size));
  KivoThemeImageDimensions(out, &w, &h);
  ASSERT_EQ(w * h, 12);  // 4 x 2, in a row 3 high
  for (int i = 0; i < 12; ++i) EXPECT_EQ(Word(out + 4 + (12 + i) * 4), 0u) << i;  // an all-key cell: empty mask

  ASSERT_TRUE(KivoCutThemeLightCell(&view, 1, 1, out, &size, true));
  EXPECT_EQ(size, static_cast<uint32_t>(KivoThemeLightImageSize(64, 3)));
  // With the last argument true the light layer stores the inverse colour in 24 bits: 0x010000
  // becomes 0xFEFFFF.
  EXPECT_EQ(Word(out + 4), ~0x010000u & 0xFFFFFFu);
  // The brush comes from row 2, whose cell is 140 by 130. A brush is cut to 128 on a side, where
  // the icon above was cut to 64 across. There is no row 3, so brush 3 fails below.
  ASSERT_TRUE(KivoCutThemeBrush(&view, 2, out, &size));
  KivoThemeImageDimensions(out, &w, &h);
  EXPECT_EQ(w, 128);
  EXPECT_EQ(h, 128);
  EXPECT_FALSE(KivoCutThemeIcon(&view, 1, 3, out, &size));
  EXPECT_FALSE(KivoCutThemeBrush(&view, 3, out, &size));
}

TEST_F(ThemeAtlas, NoGlobalColourChangesNoPixelAndRedTintsOnlyReddishOnes) {
  std::vector<uint32_t> colours;
  for (uint32_t r = 0; r < 256; r += 51)
    for (uint32_t g = 0; g < 256; g += 51)
      for (uint32_t b = 0; b < 256; b += 51) colours.push_back(r << 16 | g << 8 | b);
  const RGBColor reference{0x2000, 0x8000, 0xD000};
  KivoThemeTint none;
  KivoPrepareThemeTint(&reference, 33, &none);
  // The tint is on and still changes nothing, unlike the null reference further down, which turns
  // it off.
  EXPECT_TRUE(none.on);
  for (uint32_t c : colours) ASSERT_EQ(KivoTintThemePixel(&none, c), c);

  KivoThemeTint red;
  KivoPrepareThemeTint(&reference, 205, &red);
  EXPECT_EQ(red.high, kTintBlue);
  EXPECT_EQ(red.low, kTintRed);
  EXPECT_EQ(red.middle, kTintGreen);
  // The high byte of the strongest channel, 208, halved gives 104, which scales by 1.04. A red of
  // 200 becomes 208, or 0xD0, and goes to blue; the 40s become 41.6, cut to 41, or 0x29.
  EXPECT_EQ(red.brightness, 0xD0 / 2);
  EXPECT_EQ(KivoTintThemePixel(&red, 0x20C020), 0x20C020u);  // green: not red enough
  // Red 200, green 40, blue 40: hi 200, lo 40, mid 40 scaled by 1.04.
  EXPECT_EQ(KivoTintThemePixel(&red, 0xC82828), 0x2929D0u);
  KivoThemeTint off;
  KivoPrepareThemeTint(nullptr, 205, &off);
  EXPECT_FALSE(off.on);
  EXPECT_EQ(KivoTintThemePixel(&off, 0xC82828), 0xC82828u);
}

// A 3 x 3 frame block: corners 4 x 4 with a clear first pixel, edges of
// thickness 4 whose inner pixel is clear.
std::vector<std::vector<TestCell>> FrameBlock() {
  const uint32_t c = 0x336699;
  // The same cell serves all four corners, so the clear pixel is at the top left of each, not
  // turned towards the centre.
  auto corner = TestCell{4, 4, [c](int32_t x, int32_t y) { return x == 0 && y == 0 ? kTestKey : c; }};
  auto horizontal = TestCell{6, 4, [c](int32_t, int32_t y) { return y == 3 ? kTestKey : c; }};
  auto vertical = TestCell{4, 6, [c](int32_t x, int32_t) { return x == 3 ? kTestKey : c; }};
  auto bottom = TestCell{6, 4, [c](int32_t, int32_t y) { return y == 0 ? kTestKey : c; }};
  auto right = TestCell{4, 6, [c](int32_t x, int32_t) { return x == 0 ? kTestKey : c; }};
  return {{corner, horizontal, corner}, {vertical, Flat(6, 6, c), right}, {corner, bottom, corner}};
}

TEST_F(ThemeAtlas, FrameMarginsComeFromThePiecesUnlessMarginSetsTheRect) {
  const TestAtlas a = MarkerAtlas(FrameBlock());
  const KivoThemeAtlas view = a.View();
  ParsedTheme plain("");
  KivoCutThemeFrame(&view, 1, 1, 1004, 1, true, plain.theme);
  KivoThemeFrameMargins m{};
  ASSERT_TRUE(plain.Get(kThemeMarginsType, 1004, &m));
  // Three of the four rows of the top edge are opaque and the innermost is clear, so the margin is
  // 3 and not the thickness of 4. The other sides work likewise.
  EXPECT_EQ(m.margin.top, 3);
  EXPECT_EQ(m.margin.left, 3);
  EXPECT_EQ(m.margin.bottom, 3);
  EXPECT_EQ(m.margin.right, 3);
  EXPECT_EQ(m.cornerRuns[0], 2);
  EXPECT_EQ(m.cornerRuns[1], 2);
  EXPECT_EQ(m.shift, 0);
  // An index packs the kind, the part and the state: 1004 << 16 | 15 << 8 | 1 is 0x03EC0F01. Part
  // 15 is the centre piece.
  EXPECT_TRUE(plain.Has(kThemeFrameImageType, 1004u << 16 | 15u << 8 | 1));
  EXPECT_TRUE(plain.Has(kThemeFrameImageType, 1004u << 16 | 12u << 8 | 1));

  // The four numbers are left, top, right and bottom, unlike the order of a Rect.
  ParsedTheme margin("MARGIN PUSHBUTTON 7 8 9 10\n");
  ASSERT_TRUE(margin.ok);
  KivoCutThemeFrame(&view, 1, 1, 1004, 1, true, margin.theme);
  ASSERT_TRUE(margin.Get(kThemeMarginsType, 1004, &m));
  EXPECT_EQ(m.margin.left, 7);
  EXPECT_EQ(m.margin.top, 8);
  EXPECT_EQ(m.margin.right, 9);
  EXPECT_EQ(m.margin.bottom, 10);
  EXPECT_EQ(m.cornerRuns[0], 2);  // the corner runs still come from the images
}

TEST_F(ThemeAtlas, TheGeneratedThemeHasEveryCellOfTheTable) {
  StagedThemes themes;
  ErrorCapture errors;
  ASSERT_TRUE(KivoSelectTheme("Cobalt"));
  EXPECT_TRUE(errors.messages().empty());
  EXPECT_FALSE(KivoThemeDrawsByHand());
  KivoTheme* t = KivoGetCurrentTheme();
  // No buffer is passed, so the call is used only to learn whether the property is there.
  auto has = [t](OSType type, uint32_t index) {
    uint32_t size = 0;
    return KivoGetProperty(t, type, index, &size, nullptr) == noErr;
  };
  const uint32_t states[] = {0, 1, 2, 4};
  for (uint32_t id : {33u, 34u, 35u, 36u, 37u, 31u, 29u, 28u, 30u, 0u, 1u, 2u, 3u, 38u}) {
    for (uint32_t s : states) EXPECT_TRUE(has(kThemeImageType, id << 8 | s)) << id << " " << s;
    EXPECT_TRUE(has(kThemeLightImageType, id << 8)) << id;
    EXPECT_TRUE(has(kThemeLightImageType, id << 8 | 1)) << id;
  }
  for (uint32_t s : {3u, 0u, 1u, 4u}) EXPECT_TRUE(has(kThemeImageType, 39u << 8 | s));
  for (uint32_t id : {0x2801u, 0x1A01u, 0x1B01u, 0x0F00u, 0x0F01u, 0x1000u, 0x1001u, 0x1100u, 0x1101u, 0x0C00u,
                      0x0D00u, 0x0E00u, 0x0C01u, 0x0D01u, 0x0E01u, 0x1701u, 0x1801u, 0x1901u, 0x1301u, 0x1401u,
                      0x1501u, 0x2901u, 0x2A01u, 0x2B01u, 0x2C01u, 0x2D01u, 0x2E01u, 0x2F01u})
    EXPECT_TRUE(has(kThemeImageType, id)) << std::hex << id;
  for (uint32_t base : {0x0800u, 0x0900u, 0x0A00u, 0x0B00u, 0x0400u, 0x0500u, 0x0600u, 0x0700u, 0x1600u, 0x1200u})
    for (uint32_t s : states) EXPECT_TRUE(has(kThemeImageType, base + s)) << std::hex << base + s;
  auto frame = [&](uint32_t kind, uint32_t state, bool centre) {
    for (uint32_t part : {3u, 1u, 5u, 2u, 4u, 10u, 8u, 12u})
      EXPECT_TRUE(has(kThemeFrameImageType, kind << 16 | part << 8 | state)) << kind << " " << part << " " << state;
    // Compared with the flag and not just expected, so a kind that should have no centre fails if
    // it has one.
    EXPECT_EQ(has(kThemeFrameImageType, kind << 16 | 15u << 8 | state), centre) << kind;
    EXPECT_TRUE(has(kThemeMarginsType, kind)) << kind;
  };
  // Light images have a variant of 0 or 1 in place of a state, and part 15 is wanted even for
  // kinds 1000 to 1003, whose frames have no centre.
  auto lights = [&](uint32_t kind) {
    for (uint32_t part : {3u, 1u, 5u, 2u, 15u, 4u, 10u, 8u, 12u})
      for (uint32_t variant : {0u, 1u}) EXPECT_TRUE(has(kThemeLightImageType, kind << 16 | part << 8 | variant));
  };
  for (uint32_t kind = 0; kind <= 9; ++kind) {
    frame(kind, 0, false);
    frame(kind, 1, false);
  }
  for (uint32_t kind : {1000u, 1001u, 1009u, 1010u}) {
    frame(kind, 0, kind > 1001);
    frame(kind, 1, kind > 1001);
    lights(kind);
  }
  for (uint32_t kind : {1002u, 1003u}) {
    frame(kind, 1, false);
    lights(kind);
  }
  for (uint32_t s : {0u, 1u, 2u, 4u, 5u}) frame(1004, s, true);
  for (uint32_t s : {0u, 1u, 2u, 4u}) frame(1005, s, true);
  for (uint32_t s : {0u, 1u, 2u, 4u, 6u}) frame(1007, s, true);
  for (uint32_t kind : {1004u, 1005u, 1007u}) lights(kind);
  for (uint32_t brush : {1u, 3u, 7u, 15u, 103u}) EXPECT_TRUE(has(kThemeBrushImageType, brush));
  // Window kind 0: a title bar 22 high over sides 3 wide.
  KivoThemeFrameMargins m{};
  KivoGetThemeRectResource(0, &m);
  EXPECT_EQ(m.margin.top, 22);
  EXPECT_EQ(m.margin.left, 3);
}

// Writes the first `keep` bytes of the staged atlas, or bytes flipped in its
// middle, as the atlas of a copy of the theme.
void DamagedCopy(const fs::path& themes, const std::string& name, bool truncate) {
  fs::create_directories(themes / name);
  // The setup file is copied unchanged, so that the atlas is the only cause of failure. An earlier
  // copy in the folder is overwritten.
  fs::copy_file(themes / "Cobalt" / "Setup.txt", themes / name / "Setup.txt", fs::copy_options::overwrite_existing);
  std::ifstream in(themes / "Cobalt" / "atlas.png", std::ios::binary);
  std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Half a file keeps the PNG header but lacks the end of its data. The other branch starts at
  // byte 40, past the 33 bytes of PNG signature and header chunk, and changes one byte in 97; XOR
  // with a nonzero value never leaves a byte as it was.
  if (truncate)
    bytes.resize(bytes.size() / 2);
  else
    for (size_t i = 40; i < bytes.size(); i += 97) bytes[i] = static_cast<char>(bytes[i] ^ 0x5A);
  // The stream is a temporary, so the file is flushed and closed at the end of this statement,
  // before the theme is selected.
  std::ofstream(themes / name / "atlas.png", std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

TEST_F(ThemeAtlas, ATruncatedOrCorruptAtlasIsReportedAndTheCurrentThemeStays) {
  StagedThemes themes;
  ASSERT_TRUE(KivoSelectTheme("Cobalt"));
  DamagedCopy(themes.user(), "Truncated", true);
  DamagedCopy(themes.user(), "Corrupt", false);
  for (const char* name : {"Truncated", "Corrupt"}) {
    ErrorCapture errors;
    EXPECT_FALSE(KivoSelectTheme(name)) << name;
    EXPECT_STREQ(KivoGetThemeName(), "Cobalt");
    ASSERT_EQ(errors.messages().size(), 1u) << name;
    EXPECT_EQ(errors.messages()[0], std::string("Theme : ") + name + "\n Error : the image file atlas.png cannot be read");
    uint32_t size = 0;
    // Kind 0, part 3, state 1: an image of the earlier theme must still be found, which shows that
    // its properties stayed and not just its name.
    EXPECT_EQ(KivoGetProperty(KivoGetCurrentTheme(), kThemeFrameImageType, 3u << 8 | 1, &size, nullptr), noErr);
  }
}

}  // namespace
