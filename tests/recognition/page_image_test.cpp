// Page image operations: thresholding, despeckling, margins, turns, inversion, conversion and run filtering.
#include <gtest/gtest.h>

#include <cstring>
#include <random>

#include "recognition/page_image.h"
#include "recognition/recognition_offscreens.h"
#include "services/application_colours.h"
#include "tests/recognition/support/recognition_setup.h"
#include "toolkit/graphics/colour.h"

namespace {

class PageImage : public ::testing::Test {
 protected:
  void SetUp() override { InitRecognitionForTest(); }
};

// An 8-bit image from rows of '#' (ink), '.' (background) and 'g' (grey mark).
KivoOffscreen* FromAscii(const std::vector<std::string>& rows) {
  KivoOffscreen* o = CreeOffscreen(static_cast<int16_t>(rows[0].size()), static_cast<int16_t>(rows.size()), 8);
  uint8_t* base = GetPixelsOffscreen(o);
  for (size_t y = 0; y < rows.size(); ++y)
    for (size_t x = 0; x < rows[y].size(); ++x)
      base[y * PixelsRowBytes + x] = rows[y][x] == '#' ? CouleurNoir : rows[y][x] == 'g' ? CouleurGris : CouleurBlanc;
  return o;
}

std::vector<std::string> ToAscii(KivoOffscreen* o) {
  const uint8_t* base = GetPixelsOffscreen(o);
  std::vector<std::string> rows;
  for (int32_t y = 0; y < PixelsBornes.bottom; ++y) {
    std::string row;
    for (int32_t x = 0; x < PixelsBornes.right; ++x) {
      const uint8_t p = base[static_cast<size_t>(y) * PixelsRowBytes + x];
      row += p == CouleurNoir ? '#' : p == CouleurBlanc ? '.' : p == CouleurMarge ? 'm' : p == CouleurGris ? 'g' : '?';
    }
    rows.push_back(row);
  }
  return rows;
}

TEST_F(PageImage, PixelValuesComeFromTheColourTable) {
  EXPECT_NE(CouleurNoir, CouleurBlanc);
  for (uint8_t mark : {CouleurRouge, CouleurGris, CouleurMarge}) {
    EXPECT_NE(mark, CouleurNoir);
    EXPECT_NE(mark, CouleurBlanc);
  }
}

TEST_F(PageImage, ThresholdTurnsEveryOtherPixelToInkOrBackground) {
  KivoOffscreen* o = CreeOffscreen(4, 1, 8);
  uint8_t* base = GetPixelsOffscreen(o);
  KivoPort* remembered = qd.thePort;
  SetPort(o);
  const RGBColor dark{20000, 20000, 20000}, light{50000, 50000, 50000};
  base[0] = static_cast<uint8_t>(Color2Index(&dark));
  base[1] = static_cast<uint8_t>(Color2Index(&light));
  SetPort(remembered);
  base[2] = CouleurBlanc;
  base[3] = CouleurNoir;
  SeuilleOffscreen(o, kSeuilPageDefaut);
  EXPECT_EQ(ToAscii(o), std::vector<std::string>{"#..#"});
  DisposeOffscreen(&o);
}

TEST_F(PageImage, DespeckleClearsSpecksAndFillsHoles) {
  struct Case {
    const char* name;
    int16_t level;
    std::vector<std::string> in, out;
  };
  const std::vector<Case> cases = {
      {"lone ink pixel, level 1", 1, {".....", "..#..", "....."}, {".....", ".....", "....."}},
      {"lone hole in ink", 1, {"#####", "##.##", "#####"}, {"#####", "#####", "#####"}},
      {"diagonal pair is one speck of 2", 2, {"#....", ".#...", "....."}, {".....", ".....", "....."}},
      {"pair kept at level 1", 1, {"##...", ".....", "....."}, {"##...", ".....", "....."}},
      {"line kept", 3, {".....", "#####", "....."}, {".....", "#####", "....."}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    KivoOffscreen* o = FromAscii(c.in);
    DepoussiereOffscreen(o, c.level);
    EXPECT_EQ(ToAscii(o), c.out);
    DisposeOffscreen(&o);
  }
}

TEST_F(PageImage, DespeckleShortcutGivesTheWalksResult) {
  // Random ink of several densities, with a few pixels of a third value that
  // neither walk may fill: the shortcut must leave exactly what the walk from
  // every pixel leaves, at every level.
  for (uint32_t seed = 1; seed <= 60; ++seed) {
    std::mt19937 rng(seed);
    const int32_t w = 5 + static_cast<int32_t>(rng() % 40), h = 3 + static_cast<int32_t>(rng() % 30);
    const uint32_t density = 10 + rng() % 80;
    std::vector<uint8_t> a(static_cast<size_t>(w) * h);
    for (uint8_t& p : a) {
      const uint32_t r = rng() % 100;
      p = r < 2 ? CouleurBleu : r < density ? CouleurNoir : CouleurBlanc;
    }
    std::vector<uint8_t> b = a;
    const int16_t level = static_cast<int16_t>(1 + seed % 9);
    SCOPED_TRACE(::testing::Message() << "seed " << seed << " level " << level);
    DepoussiereImage({a.data(), w, w, h}, level, CouleurNoir, CouleurBlanc, CouleurRouge);
    DepoussiereImageParMarche({b.data(), w, w, h}, level, CouleurNoir, CouleurBlanc, CouleurRouge);
    ASSERT_EQ(a, b);
  }
}

TEST_F(PageImage, DespeckleLevelIsHeldToTheMenusLast) {
  // The walk from each pixel goes as far as the level: a level past the
  // last one the program offers (5) is held to it, so that a level read from
  // a file cannot make the walk from every pixel thousands of steps long. A
  // line of 5 pixels is a speck at level 5; a line of 6, or of 3000, is none
  // even at level 3000 (3000 walks of 3000 steps cleared it before).
  struct Case {
    int32_t length;
    int16_t level;
    bool cleared;
  };
  const Case cases[] = {{5, 5, true}, {6, 5, false}, {6, 3000, false}, {3000, 3000, false}, {4, -2, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "line of " << c.length << " at level " << c.level);
    const int32_t n = c.length + 4;
    // Two background rows on each side, so that the background is no speck.
    std::vector<uint8_t> pixels(static_cast<size_t>(n) * 5, CouleurBlanc);
    for (int32_t x = 2; x < 2 + c.length; ++x) pixels[static_cast<size_t>(2 * n) + x] = CouleurNoir;
    const ImageOctets image{pixels.data(), n, n, 5};
    DepoussiereImage(image, c.level, CouleurNoir, CouleurBlanc, CouleurRouge);
    EXPECT_EQ(pixels[static_cast<size_t>(2 * n) + 2 + c.length / 2], c.cleared ? CouleurBlanc : CouleurNoir);
  }
  EXPECT_EQ(kNiveauDepoussiereMaximum, 5);
}

TEST_F(PageImage, MarginsMarkDarkColumnsAndRows) {
  KivoOffscreen* o = FromAscii({"########", "#.......", "#..#....", "#.......", "########"});
  SupprimeMarges(o);
  EXPECT_EQ(ToAscii(o), (std::vector<std::string>{"mmmmmmmm", "m.......", "m..#....", "m.......", "mmmmmmmm"}));
  DisposeOffscreen(&o);
  // A negative (a page inverted: white ink on a black ground) has no margin:
  // its ground was all taken for one and painted with the margin mark.
  const std::vector<std::string> negatif = {"########", "#.######", "###..###", "######.#", "########"};
  o = FromAscii(negatif);
  SupprimeMarges(o);
  EXPECT_EQ(ToAscii(o), negatif);
  DisposeOffscreen(&o);
}

TEST_F(PageImage, TurnsComeBackToTheImage) {
  std::mt19937 random(7);
  for (auto [w, h] : {std::pair{5, 3}, {4, 4}, {1, 7}, {6, 1}}) {
    KivoOffscreen* o = CreeOffscreen(static_cast<int16_t>(w), static_cast<int16_t>(h), 8);
    uint8_t* base = GetPixelsOffscreen(o);
    for (int32_t y = 0; y < h; ++y)
      for (int32_t x = 0; x < w; ++x) base[static_cast<size_t>(y) * PixelsRowBytes + x] = static_cast<uint8_t>(random());
    const std::vector<uint8_t> original = PixelsOf(o);
    DemiTourOffscreen(o);
    const std::vector<uint8_t> half = PixelsOf(o);
    EXPECT_EQ(half, std::vector<uint8_t>(original.rbegin(), original.rend()));
    DemiTourOffscreen(o);
    EXPECT_EQ(PixelsOf(o), original);
    KivoOffscreen* turned = QuartTourHoraireOffscreen(o);
    EXPECT_EQ(KivoOffscreenWidth(turned), h);
    // Clockwise: the bottom-left pixel comes to the top-left.
    EXPECT_EQ(PixelsOf(turned)[0], original[static_cast<size_t>((h - 1) * w)]);
    for (int32_t k = 0; k < 3; ++k) {
      KivoOffscreen* next = QuartTourHoraireOffscreen(turned);
      DisposeOffscreen(&turned);
      turned = next;
    }
    EXPECT_EQ(PixelsOf(turned), original);
    KivoOffscreen* back = QuartTourAntihoraireOffscreen(turned);
    KivoOffscreen* forth = QuartTourHoraireOffscreen(back);
    EXPECT_EQ(PixelsOf(forth), original);
    for (KivoOffscreen** p : {&o, &turned, &back, &forth}) DisposeOffscreen(p);
  }
}

TEST_F(PageImage, InkPercentageAndInversion) {
  KivoOffscreen* o = FromAscii({"###.", "####"});
  EXPECT_FLOAT_EQ(PourcentageEncre(o), 87.5f);
  InverseOffscreen(o);
  EXPECT_EQ(ToAscii(o), (std::vector<std::string>{"...#", "...."}));
  EchangeValeursPixels(o, CouleurNoir, CouleurBlanc);
  EXPECT_EQ(ToAscii(o), (std::vector<std::string>{"###.", "####"}));
  DisposeOffscreen(&o);
  KivoOffscreen* empty = FromAscii({"g.g"});
  EffaceMarques(empty);
  EXPECT_EQ(ToAscii(empty), std::vector<std::string>{"#.#"});
  DisposeOffscreen(&empty);
  DialogCapture dialogs;
  KivoOffscreen* bits = CreeOffscreen(4, 4, 1);
  InverseOffscreen(bits);
  EXPECT_TRUE(dialogs.Contains("Bad offscreen depth"));
  DisposeOffscreen(&bits);
}

TEST_F(PageImage, ConversionKeepsGreysAboveTheMiddle) {
  // Greys 0x40, 0x90 and 0xD0 and white: each converts to the index of its
  // own nearest colour, so that 0x90 stays lighter than 0x40 and thresholds
  // as background at the drivers' level.
  KivoOffscreen* source = KivoNewOffscreen(4, 1, 32, 1);
  auto* pixels = reinterpret_cast<uint32_t*>(KivoGetBitMapBase(&source->portBits));
  const uint32_t greys[4] = {0x40, 0x90, 0xD0, 0xFF};
  for (int32_t i = 0; i < 4; ++i) pixels[i] = 0xFF000000u | greys[i] << 16 | greys[i] << 8 | greys[i];
  KivoOffscreen* converted = ConvertitOffscreen32En8(source);
  ASSERT_NE(converted, nullptr);
  const std::vector<uint8_t> got = PixelsOf(converted);
  KivoPort* remembered = qd.thePort;
  SetPort(converted);
  for (int32_t i = 0; i < 4; ++i) {
    RGBColor c;
    Index2Color(got[static_cast<size_t>(i)], &c);
    EXPECT_NEAR(c.red / 257, static_cast<int32_t>(greys[i]), 0x22) << i;
  }
  SetPort(remembered);
  EXPECT_EQ(got[3], CouleurBlanc);
  SeuilleOffscreen(converted, kSeuilPageDefaut);
  EXPECT_EQ(ToAscii(converted), std::vector<std::string>{"#..."});
  DisposeOffscreen(&converted);
  // Only 32-bit sources convert.
  KivoOffscreen* eight = CreeOffscreen(2, 2, 8);
  EXPECT_EQ(ConvertitOffscreen32En8(eight), nullptr);
  DisposeOffscreen(&eight);
  KivoDisposeOffscreen(source);
}

TEST_F(PageImage, LongBackgroundStretchesKeepEachPixelsOwnResult) {
  // Ink, a grey and a mid grey among long white stretches, at offsets on and
  // off the steps of eight and four, up to the row ends; rows padded.
  const std::vector<std::string> rows = {
      "...#....g.......########...........#",
      "#................................. .",
      "........#.......g........g..........",
  };
  for (const std::string& r : rows) ASSERT_EQ(r.size(), rows[0].size());
  KivoOffscreen* source = KivoNewOffscreen(static_cast<int16_t>(rows[0].size()), 3, 32, 1);
  auto* base = reinterpret_cast<uint8_t*>(KivoGetBitMapBase(&source->portBits));
  const int32_t stride = KivoGetBitMapRowBytes(&source->portBits);
  for (size_t y = 0; y < rows.size(); ++y)
    for (size_t x = 0; x < rows[y].size(); ++x) {
      const uint32_t mot = rows[y][x] == '#' ? 0xFF000000u : rows[y][x] == 'g' ? 0xFF404040u
                           : rows[y][x] == ' ' ? 0xFF909090u : 0xFFFFFFFFu;
      std::memcpy(base + y * stride + x * 4, &mot, 4);
    }
  KivoOffscreen* page = ConvertitOffscreen32En8(source);
  ASSERT_NE(page, nullptr);
  const uint8_t* pixels = GetPixelsOffscreen(page);
  const int32_t rb = PixelsRowBytes;
  const uint8_t grey = pixels[8], mid = pixels[rb + 34];
  EXPECT_NE(grey, CouleurBlanc);
  EXPECT_NE(mid, grey);
  int32_t sombres = 0;
  for (size_t y = 0; y < rows.size(); ++y)
    for (size_t x = 0; x < rows[y].size(); ++x) {
      const char c = rows[y][x];
      const uint8_t attendu = c == '#' ? CouleurNoir : c == 'g' ? grey : c == ' ' ? mid : CouleurBlanc;
      EXPECT_EQ(pixels[y * rb + x], attendu) << x << "," << y;
      sombres += c == '#' || c == 'g' ? 1 : 0;
    }
  EXPECT_FLOAT_EQ(PourcentageEncre(page), 100.0f * static_cast<float>(sombres) / (3.0f * rows[0].size()));
  SeuilleOffscreen(page, kSeuilPageDefaut);
  std::vector<std::string> seuillees = rows;
  for (std::string& r : seuillees)
    for (char& c : r) c = c == '#' || c == 'g' ? '#' : '.';
  EXPECT_EQ(ToAscii(page), seuillees);
  DisposeOffscreen(&page);
  KivoDisposeOffscreen(source);
}

TEST_F(PageImage, RunFilterKeepsCornersOfLongRuns) {
  KivoOffscreen* o = FromAscii({"####.", "####.", "##...", "....."});
  KivoOffscreen* f = FiltreRunsEncre(o, 3, 2);
  EXPECT_EQ(ToAscii(f), (std::vector<std::string>{"##...", "##...", ".....", "....."}));
  DisposeOffscreen(&o);
  DisposeOffscreen(&f);
}

}  // namespace
