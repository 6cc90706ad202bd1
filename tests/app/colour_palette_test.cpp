// The colour palette: the table from 'pltt' 128 (fatal without it), the picker grid kept on the screen and its release over a cell or outside, the swatches of colour items and the soft shadows.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/app_utilities.h"
#include "app/colour_palette.h"
#include "app/soft_shadows.h"
#include "tests/app/support/palettes_fixture.h"
#include "tests/support/reference_png.h"
#include "toolkit/graphics/colour.h"
#include "toolkit/graphics/offscreens.h"

namespace {

// A short palette: three colours where the picker shows 256 cells.
constexpr const char* kPaletteCourte =
    "pltt 128 { entry 65535 65535 65535 2 0 entry 65535 0 0 2 0 entry 0 0 65535 2 0 }\n";

class ColourPalette : public PalettesLayer {
 protected:
  void TearDown() override {
    LiberePaletteCouleurs();
    if (port_) {
      SetPort(avant_);
      KivoDisposeOffscreen(port_);
    }
    PalettesLayer::TearDown();
  }
  // A white 32-bit off-screen, current.
  void Offscreen(int16_t w, int16_t h) {
    port_ = KivoNewOffscreen(w, h, 32, 1);
    ASSERT_NE(port_, nullptr);
    GetPort(&avant_);
    SetPort(port_);
    BackColor(whiteColor);
    EraseRect(&port_->portRect);
  }
  uint32_t Pixel(int x, int y) const {
    uint32_t p = 0;
    std::memcpy(&p, port_->contentBase + y * port_->rowStride + x * 4, 4);
    return p & 0xFFFFFF;
  }
  static uint32_t Rgb(const RGBColor& c) {
    return (static_cast<uint32_t>(c.red >> 8) << 16) | (static_cast<uint32_t>(c.green >> 8) << 8) | (c.blue >> 8);
  }
  // Picks with the button down at the global point, the mouse then going
  // through the other points and up at the last.
  bool Pick(int16_t* couleur, Point bas, std::vector<Point> puis) {
    std::vector<KivoStep> steps{KivoStep::Down(bas.h, bas.v), KivoStep::Move(bas.h, bas.v)};
    for (const Point& p : puis) steps.push_back(KivoStep::Move(p.h, p.v));
    steps.push_back(KivoStep::Move(puis.back().h, puis.back().v));
    steps.push_back(KivoStep::Up(puis.back().h, puis.back().v));
    session_.play(steps);
    EventRecord e{};
    EXPECT_TRUE(TakeMouseDown(&e));
    return ChoisitCouleurPalette(kGenrePalette256, couleur);
  }
  KivoOffscreen* port_ = nullptr;
  KivoPort* avant_ = nullptr;
};

TEST_F(ColourPalette, TheTableHoldsThePalettesColours) {
  StartPalettes(kPaletteCourte);
  ChargePaletteCouleurs();
  int16_t n = 0;
  const RGBColor* table = TableCouleursApplication(&n);
  ASSERT_NE(table, nullptr);
  ASSERT_EQ(n, 3);
  EXPECT_EQ(table[1].red, 65535);
  EXPECT_EQ(table[1].blue, 0);
  EXPECT_EQ(table[2].blue, 65535);
}

TEST_F(ColourPalette, WithoutThePaletteTheProgramEnds) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  StartPalettes();
  EXPECT_EXIT(
      {
        // What the fixture made is not given back on this way out.
        KivoDisposeCurrentTheme();
        DefinitProcAfficheErreur([](const char* texte) { std::fprintf(stderr, "%s\n", texte); });
        ChargePaletteCouleurs();
        std::exit(3);
      },
      ::testing::ExitedWithCode(0), "RSRC Palette not found");
}

TEST_F(ColourPalette, TheGridOpensOverTheCurrentColourAndStaysOnTheScreen) {
  struct Case {
    const char* name;
    Point souris;
    int16_t couleur;
    Rect attendu;
  } const cases[] = {
      {"colour 5 in the middle", {300, 500}, 5, {300, 450, 380, 770}},
      {"near the right edge", {100, 1010}, 0, {100, 704, 180, 1024}},
      {"near the bottom", {760, 500}, 0, {688, 500, 768, 820}},
      {"last colour near the top left, below the menu bar", {30, 5}, 255, {-1, 0, -1, 320}},
  };
  Rect ecran{};
  GetRectEcranPrincipal(&ecran);
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    const int16_t haut = k.attendu.top >= 0 ? k.attendu.top : ecran.top;
    const int16_t bas = k.attendu.top >= 0 ? k.attendu.bottom : static_cast<int16_t>(ecran.top + 80);
    Rect r{};
    RectGrilleCouleurs(k.souris, k.couleur, &r);
    EXPECT_EQ(r.left, k.attendu.left);
    EXPECT_EQ(r.right, k.attendu.right);
    EXPECT_EQ(r.top, haut);
    EXPECT_EQ(r.bottom, bas);
  }
}

TEST_F(ColourPalette, ReleasingOverACellChoosesItsIndex) {
  StartPalettes(kPaletteCourte);
  ChargePaletteCouleurs();
  int16_t couleur = 5;
  // Cell 5 lies under (500, 300): two cells right and one down is cell 39.
  EXPECT_TRUE(Pick(&couleur, Point{300, 500}, {Point{305, 510}, Point{312, 522}}));
  EXPECT_EQ(couleur, 39);
  EXPECT_EQ(FrontWindow(), nullptr) << "the grid's window is gone";
}

TEST_F(ColourPalette, ReleasingOutsideTheGridReturnsFalseAndKeepsTheColour) {
  StartPalettes(kPaletteCourte);
  ChargePaletteCouleurs();
  int16_t couleur = 12;
  EXPECT_FALSE(Pick(&couleur, Point{300, 500}, {Point{320, 520}, Point{700, 900}}));
  EXPECT_EQ(couleur, 12);
  couleur = 12;
  EXPECT_FALSE(Pick(&couleur, Point{300, 500}, {Point{250, 400}})) << "above and left of the grid";
  EXPECT_EQ(couleur, 12);
}

// A click on a swatch ends before the grid opens (the dialog item follows
// the button until it goes up): the grid then waits for the next press.
TEST_F(ColourPalette, AClickLeavesTheGridOpenForTheNextOne) {
  StartPalettes(kPaletteCourte);
  ChargePaletteCouleurs();
  struct Case {
    const char* what;
    std::vector<KivoStep> then;
    bool chosen;
    int16_t colour;
  } const cases[] = {
      // Cell 5 lies under (500, 300): one cell right and two down is cell 70.
      {"a click on a cell", {KivoStep::Move(515, 325), KivoStep::Down(515, 325), KivoStep::Up(515, 325)}, true, 70},
      {"a press moved to another cell", {KivoStep::Down(515, 325), KivoStep::Move(535, 305), KivoStep::Up(535, 305)},
       true, 8},
      {"a click outside", {KivoStep::Move(100, 100), KivoStep::Down(100, 100), KivoStep::Up(100, 100)}, false, 5},
      {"Escape", KivoStep::Key(kVKEscape, 27), false, 5},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    std::vector<KivoStep> steps{KivoStep::Down(500, 300), KivoStep::Up(500, 300)};
    steps.insert(steps.end(), k.then.begin(), k.then.end());
    session_.play(steps);
    EventRecord e{};
    ASSERT_TRUE(TakeMouseDown(&e));
    ASSERT_TRUE(GetNextEvent(mUpMask, &e)) << "the swatch's click is over";
    int16_t couleur = 5;
    EXPECT_EQ(ChoisitCouleurPalette(kGenrePalette256, &couleur), k.chosen);
    EXPECT_EQ(couleur, k.colour);
    EXPECT_EQ(FrontWindow(), nullptr) << "the grid's window is gone";
    EXPECT_FALSE(GetNextEvent(mDownMask | mUpMask, &e)) << "the grid's clicks stay the grid's";
    FlushEvents(everyEvent, 0);
  }
}

// The grid's window erases with its theme's background, a pattern in the
// image themes: every cell is painted in its colour all the same, cell 0 in
// the grey pattern of "no colour", the current cell framed in black.
TEST_F(ColourPalette, TheGridPaintsEveryCellInItsColour) {
  StartPalettes(kPaletteCourte);
  ChargePaletteCouleurs();
  const Rect bounds{300, 400, 380, 720};
  WindowPtr w = KivoNewClassWindow(&bounds, 2, true, 103);
  ASSERT_NE(w, nullptr);
  GetPort(&avant_);
  SetPort(&w->port);
  BackPat(&qd.gray);
  EraseRect(&w->port.portRect);
  DessineGrilleCouleurs(70);
  const auto pixel = [w](int x, int y) {
    uint32_t p = 0;
    std::memcpy(&p, w->port.contentBase + y * w->port.rowStride + x * 4, 4);
    return p & 0xFFFFFF;
  };
  int16_t n = 0;
  const RGBColor* table = TableCouleursApplication(&n);
  for (int16_t i = 1; i < 256; ++i) {
    RGBColor c{};
    if (i < n) c = table[i];
    else KivoGetIndexedColor(i, &c);
    const int x = (i % 32) * 10, y = (i / 32) * 10;
    // The whole inside of the cell, inside the current cell's frame too.
    for (const auto& [dx, dy] : {std::pair{2, 2}, std::pair{5, 5}, std::pair{7, 7}, std::pair{2, 7}, std::pair{7, 2}})
      ASSERT_EQ(pixel(x + dx, y + dy), Rgb(c)) << "cell " << i << " at +" << dx << ",+" << dy;
  }
  EXPECT_EQ(pixel(70 % 32 * 10 + 1, 70 / 32 * 10 + 5), 0u) << "the current cell is framed in black";
  EXPECT_TRUE(MatchesReferencePng(&w->port, "app", "colour-grid"));
  SetPort(avant_);
  avant_ = nullptr;
  DisposeWindow(w);
}

// The application's own palette: every cell of the grid shows the colour
// that its index draws with (a note, an area, the swatch), so that the colour
// picked is the colour seen.
TEST_F(ColourPalette, EveryCellPicksTheColourItShows) {
  std::ifstream in(std::string(ZINT_TEST_DATA) + "/../../resources/zint.r");
  std::stringstream source;
  source << in.rdbuf();
  const std::string texte = source.str();
  const size_t debut = texte.find("pltt 128 {");
  ASSERT_NE(debut, std::string::npos);
  const size_t fin = texte.find('}', debut);
  ASSERT_NE(fin, std::string::npos);
  StartPalettes(texte.substr(debut, fin + 1 - debut) + "\n");
  ChargePaletteCouleurs();
  // The grid as it opens, in a window of its own to read its pixels.
  const Rect bounds{300, 500, 380, 820};
  WindowPtr w = KivoNewClassWindow(&bounds, 2, true, 103);
  ASSERT_NE(w, nullptr);
  GetPort(&avant_);
  SetPort(&w->port);
  DessineGrilleCouleurs(0);
  std::vector<uint32_t> montre(256);
  for (int i = 0; i < 256; ++i) {
    uint32_t p = 0;
    std::memcpy(&p, w->port.contentBase + ((i / 32) * 10 + 5) * w->port.rowStride + ((i % 32) * 10 + 5) * 4, 4);
    montre[static_cast<size_t>(i)] = p & 0xFFFFFF;
  }
  SetPort(avant_);
  avant_ = nullptr;
  DisposeWindow(w);
  Offscreen(4, 4);
  const Rect r{0, 0, 4, 4};
  for (int16_t i = 1; i < 256; ++i) {
    // Opened from colour 0: the grid's top left is under the mouse.
    int16_t couleur = 0;
    const Point cellule{static_cast<int16_t>(300 + (i / 32) * 10 + 5), static_cast<int16_t>(500 + (i % 32) * 10 + 5)};
    ASSERT_TRUE(Pick(&couleur, Point{300, 500}, {cellule})) << "cell " << i;
    KivoSetForeColorIndex(static_cast<uint16_t>(couleur));
    PaintRect(&r);
    ASSERT_EQ(Pixel(2, 2), montre[static_cast<size_t>(i)]) << "cell " << i << " picks colour " << couleur;
  }
}

TEST_F(ColourPalette, SwatchesShowTheColourAndGreyWhenInactive) {
  StartPalettes();
  Offscreen(80, 30);
  struct Case {
    int16_t couleur;
    bool actif;
    int16_t montre;
  } const cases[] = {{5, true, 5}, {200, true, 200}, {5, false, kCouleurInactive}, {200, false, kCouleurInactive}};
  const Rect r{2, 2, 28, 78};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.couleur);
    DessineBoutonCouleur(&r, k.couleur, k.actif);
    RGBColor attendu{};
    KivoGetIndexedColor(k.montre, &attendu);
    // The colour fills the button's face, its right half too.
    for (int x : {6, 40, 70}) EXPECT_EQ(Pixel(x, 15), Rgb(attendu)) << x;
    EXPECT_NE(Pixel(76, 15), Rgb(attendu)) << "the button's edge stays";
  }
}

TEST_F(ColourPalette, SoftShadowsDarkenTowardsTheirCentre) {
  StartPalettes();
  Offscreen(40, 40);
  const Rect ovale{10, 10, 30, 30};
  DessineOmbreOvale(&ovale, 4);
  const uint32_t blanc = 0xFFFFFF;
  EXPECT_EQ(Pixel(5, 5), blanc);
  const uint32_t une = Pixel(33, 24) & 0xFF, toutes = Pixel(24, 24) & 0xFF;
  EXPECT_LT(une, 0xFFu) << "one layer darkens";
  EXPECT_LT(toutes, une) << "four layers darken more";

  EraseRect(&port_->portRect);
  const Point sommets[] = {{10, 10}, {10, 30}, {30, 20}, {10, 10}};
  Handle poly = KivoNewPoly(sommets, 4);
  ASSERT_NE(poly, nullptr);
  const std::vector<uint8_t> avant(reinterpret_cast<uint8_t*>(*poly), reinterpret_cast<uint8_t*>(*poly) + 10);
  DessineOmbrePolygone(poly, 3);
  const std::vector<uint8_t> apres(reinterpret_cast<uint8_t*>(*poly), reinterpret_cast<uint8_t*>(*poly) + 10);
  EXPECT_EQ(avant, apres) << "the polygon ends where it started";
  EXPECT_LT(Pixel(22, 16) & 0xFF, 0xFFu);
  EXPECT_EQ(Pixel(2, 36), blanc);
  KillPoly(poly);
}

}  // namespace
