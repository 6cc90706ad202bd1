// The shell's drawing helpers by their pixels: aligned text, the scrolled pixel pattern, the text mode of lists and windows kept on their screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "app/app_utilities.h"
#include "tests/graphics/support/pattern_data.h"
#include "tests/support/current_folder.h"
#include "tests/support/temp_folder.h"
#include "tests/ui/support/fake_screens.h"
#include "toolkit/base/memory.h"
#include "toolkit/base/resources.h"
#include "toolkit/base/system_services.h"
#include "toolkit/graphics/colour.h"
#include "toolkit/graphics/offscreens.h"
#include "toolkit/text/text.h"

namespace {

// A white 32-bit port of the given size, current for the test's life.
class AppDrawing : public ::testing::Test {
 protected:
  // Each drawing test calls this itself because the port size differs from test to test. The
  // ASSERT returns from Open only, not from the test that called it. The old port is noted before
  // SetPort so that TearDown can go back to it.
  void Open(int16_t largeur, int16_t hauteur) {
    const Rect ecran{0, 0, 600, 800};
    KivoInitGraphics(&ecran);
    KivoInstallTextHooks();
    port_ = KivoNewOffscreen(largeur, hauteur, 32, 1);
    ASSERT_NE(port_, nullptr);
    avant_ = qd.thePort;
    SetPort(port_);
    Efface();
  }
  // The earlier port is made current again before port_ is disposed, so qd.thePort is not left
  // pointing at a freed port. The null check covers a test whose Open gave no port.
  void TearDown() override {
    LibereMotif();
    if (port_) {
      SetPort(avant_);
      KivoDisposeOffscreen(port_);
    }
  }
  // Leaves the background colour white as well as the pixels, so a later erase in the same test
  // gives white too.
  void Efface() {
    const RGBColor blanc{0xFFFF, 0xFFFF, 0xFFFF};
    RGBBackColor(&blanc);
    EraseRect(&port_->portRect);
  }
  // Copies four bytes, so it holds for a 32-bit port only; the value reads as alpha, red, green,
  // blue from the high byte down. Coordinates are not checked and must lie inside the port.
  uint32_t Pixel(int x, int y) const {
    uint32_t p = 0;
    std::memcpy(&p, port_->contentBase + y * port_->rowStride + x * 4, 4);
    return p;
  }
  // The bounds of every non-white pixel: left, top, right, bottom (exclusive).
  Rect Encre() const {
    // Starts inside out: if no pixel is inked, left stays 32767 and right -1. The check for an
    // empty text relies on left being greater than right.
    Rect r{32767, 32767, -1, -1};
    const Rect& p = port_->portRect;
    for (int y = 0; y < p.bottom - p.top; ++y)
      for (int x = 0; x < p.right - p.left; ++x)
        if (Pixel(x, y) != 0xFFFFFFFFu) {
          r.left = std::min<int16_t>(r.left, static_cast<int16_t>(x));
          r.top = std::min<int16_t>(r.top, static_cast<int16_t>(y));
          // The extra one makes the edge exclusive: a single inked pixel at x = 5 gives left 5 and
          // right 6.
          r.right = std::max<int16_t>(r.right, static_cast<int16_t>(x + 1));
          r.bottom = std::max<int16_t>(r.bottom, static_cast<int16_t>(y + 1));
        }
    return r;
  }
  KivoOffscreen* port_ = nullptr;
  KivoPort* avant_ = nullptr;
};

TEST_F(AppDrawing, AlignedTextSitsAtItsSideAndLinesAreSpacedByTheGap) {
  Open(200, 120);
  // Rect fields run top, left, bottom, right, so this box spans x 20 to 180 and y 10 to 110, and
  // its centre is at x = 100.
  const Rect boite{10, 20, 110, 180};
  const std::string texte = "ab\rab\r";
  struct Case {
    int16_t just;
    const char* nom;
  } const cases[] = {{0, "left"}, {-1, "right"}, {1, "centred"}};
  // Indexed like cases: 0 left, 1 right, 2 centred. The later sections compare their ink with
  // these.
  Rect encres[3];
  for (int i = 0; i < 3; ++i) {
    // Encre measures the whole port, so ink from the previous alignment must go first.
    Efface();
    DessineTexteAligne(texte.c_str(), static_cast<int32_t>(texte.size()), &boite, cases[i].just, 0);
    encres[i] = Encre();
    ASSERT_LT(encres[i].left, encres[i].right) << cases[i].nom << ": something is drawn";
    EXPECT_GE(encres[i].left, boite.left) << cases[i].nom;
    EXPECT_LE(encres[i].right, boite.right + 1) << cases[i].nom << " (one pixel of smoothing)";
  }
  const int largeur = encres[0].right - encres[0].left;
  EXPECT_LE(encres[0].left, boite.left + 2) << "left-aligned";
  EXPECT_GE(encres[1].right, boite.right - 2) << "right-aligned";
  EXPECT_NEAR((encres[2].left + encres[2].right) / 2, (boite.left + boite.right) / 2, 2) << "centred";
  EXPECT_EQ(encres[1].right - encres[1].left, largeur);
  FontInfo info{};
  GetFontInfo(&info);
  EXPECT_LE(encres[0].top, boite.top + info.ascent) << "the first base line is the top plus the ascent";

  // Leading blanks are skipped only when centring.
  Efface();
  const std::string blancs = "      ab\r      ab";
  DessineTexteAligne(blancs.c_str(), static_cast<int32_t>(blancs.size()), &boite, 1, 0);
  // Six blanks come before each "ab", yet the ink starts where the plain centred text did;
  // left-aligned below, the same blanks push it right.
  EXPECT_EQ(Encre().left, encres[2].left);
  Efface();
  DessineTexteAligne(blancs.c_str(), static_cast<int32_t>(blancs.size()), &boite, 0, 0);
  EXPECT_GT(Encre().left, encres[0].left + 5);

  // The gap lowers the second line only.
  Efface();
  DessineTexteAligne(texte.c_str(), static_cast<int32_t>(texte.size()), &boite, 0, 10);
  const Rect ecarte = Encre();
  EXPECT_EQ(ecarte.top, encres[0].top);
  // Two lines have one gap between them, so the bottom moves by 10 once; the return that ends the
  // text adds no ink.
  EXPECT_EQ(ecarte.bottom, encres[0].bottom + 10);

  // Nothing for an empty text.
  Efface();
  DessineTexteAligne("", 0, &boite, 0, 0);
  EXPECT_GT(Encre().left, Encre().right);
}

TEST_F(AppDrawing, TheTextBoxIsDrawnOnWhiteWithinItsLength) {
  Open(200, 40);
  const RGBColor bleu{0, 0, 0xFFFF}, gris{0x8000, 0x8000, 0x8000}, noir{0, 0, 0};
  RGBForeColor(&bleu);
  // Blue everywhere first, so that a pixel the text box leaves alone can be told from its white
  // background.
  PaintRect(&port_->portRect);
  RGBForeColor(&noir);
  RGBBackColor(&gris);
  const Rect boite{2, 2, 30, 150};
  const char* texte = "Hello world";
  DessineTexteBoite(texte, 5, &boite, 0);
  EXPECT_EQ(Pixel(148, 28), 0xFFFFFFFFu) << "a white background";
  EXPECT_EQ(Pixel(170, 10), 0xFF0000FFu) << "nothing outside the box";
  RGBColor fond{};
  GetBackColor(&fond);
  EXPECT_EQ(fond.red, gris.red) << "the background colour is put back";
  // Only the first five characters are drawn.
  int encreCourte = 0;
  // Columns are scanned left to right, so the last one noted is the rightmost with ink.
  for (int x = 2; x < 150; ++x)
    for (int y = 2; y < 30; ++y)
      if (Pixel(x, y) != 0xFFFFFFFFu) encreCourte = x;
  RGBBackColor(&gris);
  // No erase is needed in between: the box paints its own white background over the shorter text.
  DessineTexteBoite(texte, static_cast<int32_t>(std::strlen(texte)), &boite, 0);
  int encreLongue = 0;
  for (int x = 2; x < 150; ++x)
    for (int y = 2; y < 30; ++y)
      if (Pixel(x, y) != 0xFFFFFFFFu) encreLongue = x;
  EXPECT_GT(encreCourte, 10);
  EXPECT_GT(encreLongue, encreCourte + 10);
}

TEST_F(AppDrawing, ThePatternScrollsWithTheOffsetWithinItsRect) {
  TempFolder dossier;
  CurrentFolderSaver sauve;
  // The resource file is created and opened by a bare name, so the current folder decides where it
  // lands.
  std::filesystem::current_path(dossier.path());
  CreateResFile("motifs.rsrc");
  const int16_t fichier = OpenResFile("motifs.rsrc");
  ASSERT_GE(fichier, 0);
  const std::vector<uint8_t> donnees = PatternData();
  Handle h = NewHandle(static_cast<int32_t>(donnees.size()), FourCC("test"));
  ASSERT_NE(h, nullptr);
  std::memcpy(*h, donnees.data(), donnees.size());
  // The number 300 is the one drawn below; 301 is never added and serves the case without a
  // pattern.
  AddResource(h, FourCC("ppat"), 300, nullptr);

  Open(16, 4);
  constexpr uint32_t kNoir = 0xFF000000u, kRouge = 0xFFFF0000u, kBleu = 0xFF0000FFu, kBlanc = 0xFFFFFFFFu;
  const Rect boite{0, 0, 2, 8};
  // The pattern's row 0 is red white white blue, row 1 white red blue white.
  struct Case {
    // Pixel x shows pattern column (x - offset) modulo 4. For 70, pixel 0 gives -70, which is
    // column 2, white, and pixel 1 gives column 3, blue. An offset of -70 gives the same since the
    // two differ by 140, a multiple of 4. With y = 1, the top row shows pattern row 1.
    int16_t x, y;
    uint32_t rangee0[4];
    uint32_t colonne0[2];
  } const cases[] = {
      {0, 0, {kRouge, kBlanc, kBlanc, kBleu}, {kRouge, kBlanc}},
      {1, 0, {kBleu, kRouge, kBlanc, kBlanc}, {kBleu, kBlanc}},
      {70, 0, {kBlanc, kBleu, kRouge, kBlanc}, {kBlanc, kBleu}},
      {-70, 0, {kBlanc, kBleu, kRouge, kBlanc}, {kBlanc, kBleu}},
      {0, 1, {kBlanc, kRouge, kBleu, kBlanc}, {kBlanc, kRouge}},
  };
  for (const Case& c : cases) {
    // Black is in neither pattern row, so a pixel that is still black was not drawn on.
    PaintRect(&port_->portRect);
    DessineFondMotif(c.x, c.y, &boite, 300);
    for (int x = 0; x < 4; ++x) EXPECT_EQ(Pixel(x, 0), c.rangee0[x]) << c.x << "," << c.y << " column " << x;
    for (int y = 0; y < 2; ++y) EXPECT_EQ(Pixel(0, y), c.colonne0[y]) << c.x << "," << c.y << " row " << y;
    EXPECT_EQ(Pixel(8, 0), kNoir) << "nothing right of the rect";
    EXPECT_EQ(Pixel(0, 2), kNoir) << "nothing below the rect";
    EXPECT_EQ(port_->portRect.left, 0) << "the origin is put back";
    EXPECT_EQ(port_->portRect.top, 0);
  }
  // The clip is put back: a later paint reaches the whole port.
  PaintRect(&port_->portRect);
  EXPECT_EQ(Pixel(15, 3), kNoir);

  // Without the pattern the rect is erased.
  PaintRect(&port_->portRect);
  // The erase uses the background colour, which Efface left white when the port was opened.
  DessineFondMotif(0, 0, &boite, 301);
  EXPECT_EQ(Pixel(0, 0), kBlanc);
  EXPECT_EQ(Pixel(7, 1), kBlanc);
  EXPECT_EQ(Pixel(8, 0), kNoir);
  CloseResFile(fichier);
}

TEST(AppModes, ListDrawingSetsItsModeAndRestoresTheSavedOne) {
  KivoSetModeGlobals(0, 1);
  // Argument 1 saves the current pair (0, 1) and sets (1, 4); 2 puts the saved pair back; 0 sets
  // (0, 0) whatever was saved.
  ModeTexteListe(1);
  int16_t valeur = 0;
  EXPECT_EQ(KivoGetModeGlobals(&valeur), 1);
  EXPECT_EQ(valeur, 4);
  ModeTexteListe(2);
  EXPECT_EQ(KivoGetModeGlobals(&valeur), 0);
  EXPECT_EQ(valeur, 1) << "the mode saved on the first call";
  ModeTexteListe(0);
  EXPECT_EQ(KivoGetModeGlobals(&valeur), 0);
  EXPECT_EQ(valeur, 0);
  // The modes outlive this test, so the pair it began with is set again.
  KivoSetModeGlobals(0, 1);
}

TEST(AppScreens, WindowRectsAreKeptWithinTheWorkArea) {
  // The screen is 1000 high but its work area ends at 970, so the last case shows which of the two
  // limits the bottom.
  gFakeScreens = {{0, 0, 1600, 1000, 0, 40, 1600, 930, 1.0f, 24}};
  KivoSetScreenSource(&kFakeScreens);
  // The work area runs from 40 to 970 (40 + 930).
  struct Case {
    const char* nom;
    // Rectangles are cut, not moved: past the right side, 1500 to 1700 becomes 1500 to 1600, and
    // the left edge stays.
    Rect dedans, dehors;
  } const cases[] = {
      {"inside", {100, 100, 300, 400}, {100, 100, 300, 400}},
      {"under the menu bar", {10, 100, 300, 400}, {40, 100, 300, 400}},
      {"past the right side", {100, 1500, 300, 1700}, {100, 1500, 300, 1600}},
      {"past every side", {-50, -50, 1200, 2000}, {40, 0, 970, 1600}},
  };
  for (const Case& c : cases) {
    Rect r = c.dedans;
    ContraintRectEcran(&r);
    EXPECT_TRUE(EqualRect(&r, &c.dehors))
        << c.nom << ": " << r.top << "," << r.left << "," << r.bottom << "," << r.right;
  }
  // A null rectangle is accepted; returning from the call is the whole check.
  ContraintRectEcran(nullptr);
  Rect hook{}, fenetre{};
  GetRectEcranHook(nullptr, &hook);
  GetRectEcranPrincipal(&fenetre);
  EXPECT_TRUE(EqualRect(&hook, &fenetre)) << "without a window: the main screen below the menu bar";
  // The fake source is detached before its list is emptied, so it cannot be asked for a screen
  // that has gone.
  KivoSetScreenSource(nullptr);
  gFakeScreens.clear();
}

}  // namespace
