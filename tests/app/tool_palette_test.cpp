// The tool palette: its floating window and layout, the choice of tools and symbols (the empty cell gives tool 0; a tool chosen leaves the grid alone), the scrolled grid's last column, the page cursor by tool, shift and edge, and the palette by its pixels.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "app/app_utilities.h"
#include "app/dialog_items.h"
#include "app/windows/tool_palette.h"
#include "documents/document.h"
#include "tests/app/support/palettes_fixture.h"
#include "tests/support/reference_png.h"
#include "toolkit/graphics/colour.h"

namespace {

class ToolPalette : public PalettesLayer {
 protected:
  void SetUp() override {
    PalettesLayer::SetUp();
    StartPalettes();
    VideDocument();
    fenetre_ = CreePalette();
    ASSERT_NE(fenetre_, nullptr);
  }
  void TearDown() override {
    FermePalette(fenetre_);
    LibereCurseur();
    PalettesLayer::TearDown();
  }
  DialogPtr Dialog() { return reinterpret_cast<DialogPtr>(fenetre_); }
  // A point inside the grid cell at the visible column and row.
  static Point Cell(int16_t colonne, int16_t rangee) {
    return Point{static_cast<int16_t>(rangee * 32 + 10), static_cast<int16_t>(68 + colonne * 32 + 10)};
  }
  void Scroll(int16_t valeur) { SetControlValue(ControleDeItem(Dialog(), kItemAscenseurPalette), valeur); }
  WindowPtr fenetre_ = nullptr;
};

TEST_F(ToolPalette, ItFloatsWithTheGridAndItsBarAlongTheBottom) {
  EXPECT_EQ(CreePalette(), fenetre_) << "one palette";
  EXPECT_TRUE(PaletteOuverte());
  EXPECT_TRUE(EstPortPalette(&fenetre_->port));
  uint32_t classe = 0;
  KivoGetWindowClass(fenetre_, &classe);
  EXPECT_EQ(classe, 105u);
  Rect grille{}, barre{};
  GetRectItem(Dialog(), kItemGrillePalette, &grille);
  GetRectItem(Dialog(), kItemAscenseurPalette, &barre);
  EXPECT_TRUE(grille.left == 68 && grille.top == 0 && grille.right == 400 && grille.bottom == 64);
  EXPECT_TRUE(barre.left == 68 && barre.top == 64 && barre.right == 400 && barre.bottom == 80);
  ControlHandle c = ControleDeItem(Dialog(), kItemAscenseurPalette);
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(GetControlMaximum(c), 26 - 332 / 32);
  Rect r{};
  EXPECT_TRUE(GetRectPalette(&r));
  EXPECT_EQ(r.right - r.left, 400);
}

// Without a palettes file the palette opens in the work area's bottom-right
// corner: not over the page list at the screen's left edge, nor over the
// page's start at the page window's top-left.
TEST_F(ToolPalette, ItsFirstPlaceIsTheWorkAreasBottomRightCorner) {
  Rect ecran{};
  GetRectEcranPrincipal(&ecran);
  Rect contenu{}, cadre{};
  KivoGetWindowContentRect(fenetre_, &contenu);
  CarboniseGetWindowStructureBounds(fenetre_, &cadre);
  EXPECT_EQ(contenu.right, ecran.right - 24);
  EXPECT_EQ(contenu.bottom, ecran.bottom - 24);
  EXPECT_TRUE(cadre.left >= ecran.left && cadre.top >= ecran.top && cadre.right <= ecran.right &&
              cadre.bottom <= ecran.bottom)
      << "inside the work area";
  // The page list (120 wide at the left edge) and the page window's first
  // place (its content from 150, 32 below the work area's top).
  const Rect liste{ecran.top, ecran.left, ecran.bottom, static_cast<int16_t>(ecran.left + 122)};
  const Rect debutPage{static_cast<int16_t>(ecran.top + 32), static_cast<int16_t>(ecran.left + 150),
                       static_cast<int16_t>(ecran.top + 332), static_cast<int16_t>(ecran.left + 450)};
  Rect commun{};
  EXPECT_FALSE(SectRect(&cadre, &liste, &commun)) << "clear of the page list";
  EXPECT_FALSE(SectRect(&cadre, &debutPage, &commun)) << "clear of the page's start";
}

TEST_F(ToolPalette, TheEmptyCellGivesSymbolZeroAndTool0) {
  ChoisitOutilPalette(fenetre_, kItemOutil2Palette);
  ChoisitSymbolePalette(fenetre_, Cell(1, 0));
  EXPECT_EQ(GetSymbolePalette(), 38);
  EXPECT_EQ(GetOutilPalette(), 0) << "choosing a symbol takes the drawing tool";
  struct Case {
    const char* name;
    int16_t colonne, rangee;
  } const cases[] = {{"top left", 0, 0}, {"bottom row", 3, 1}};
  for (const Case& k : cases) {
    ChoisitOutilPalette(fenetre_, kItemOutil2Palette);
    ChoisitSymbolePalette(fenetre_, Cell(1, 0));
    ChoisitSymbolePalette(fenetre_, Cell(k.colonne, k.rangee));
    EXPECT_EQ(GetSymbolePalette(), 0) << k.name;
    EXPECT_EQ(GetOutilPalette(), 0) << k.name;
  }
}

TEST_F(ToolPalette, ToolButtonsAndGridClicksThroughTheWindow) {
  struct Case {
    int16_t item;
    Point local;
    int16_t outil, symbole;
  } const cases[] = {
      {kItemOutil1Palette, {40, 10}, 1, 0},
      {kItemOutil2Palette, {10, 40}, 2, 0},
      {kItemGrillePalette, Cell(4, 0), 0, 48},
      {kItemOutil0Palette, {10, 10}, 0, 48},
  };
  for (const Case& k : cases) {
    EventRecord e{};
    e.what = mouseDown;
    e.where = GlobalOf(fenetre_, k.local.h, k.local.v);
    EXPECT_TRUE(ClicPalette(fenetre_, &e, k.item));
    EXPECT_EQ(GetOutilPalette(), k.outil) << k.item;
    EXPECT_EQ(GetSymbolePalette(), k.symbole) << k.item;
  }
  EventRecord e{};
  EXPECT_FALSE(ClicPalette(nullptr, &e, kItemGrillePalette));
}

TEST_F(ToolPalette, ScrolledToTheEndTheLastColumnIs25) {
  Scroll(16);
  ChoisitSymbolePalette(fenetre_, Cell(9, 0));
  EXPECT_EQ(GetSymbolePalette(), 206) << "column 25's top cell";
  ChoisitSymbolePalette(fenetre_, Cell(8, 0));
  EXPECT_EQ(GetSymbolePalette(), 1002) << "column 24: glyph 106 four times";
  ChoisitSymbolePalette(fenetre_, Cell(10, 0));
  EXPECT_EQ(GetSymbolePalette(), 1002) << "past cell 51 nothing is chosen";
  EXPECT_EQ(CodeCellulePalette(52), 0);
  EXPECT_EQ(CodeCellulePalette(-1), 0);
  DessineGrillePalette(fenetre_, kItemGrillePalette);  // draws 10 columns and erases the rest
}

TEST_F(ToolPalette, ThePageCursorFollowsToolShiftAndEdge) {
  struct Case {
    int16_t outil;
    bool majuscule;
    int16_t bords, curseur;
  } const cases[] = {
      {0, false, -1, 139}, {1, false, -1, 132}, {0, true, -1, 132}, {2, true, 5, 132}, {2, false, -1, 131},
      {2, false, 0, 131},  {2, false, 1, 134},  {2, false, 2, 134}, {2, false, 4, 133}, {2, false, 8, 133},
      {2, false, 5, 135},  {2, false, 6, 138},  {2, false, 9, 136}, {2, false, 10, 137}, {2, false, 3, 131},
  };
  for (const Case& k : cases)
    EXPECT_EQ(CurseurOutilPage(k.outil, k.majuscule, k.bords), k.curseur)
        << k.outil << " " << k.majuscule << " " << k.bords;
}

TEST_F(ToolPalette, ShiftShowsCursor132WhateverTheTool) {
  for (int16_t item : {kItemOutil0Palette, kItemOutil2Palette}) {
    ChoisitOutilPalette(fenetre_, item);
    AjusteCurseurPage(Point{5, 5});
    EXPECT_EQ(CurseurCourant(), item == kItemOutil0Palette ? 139 : 131) << "no area under the point";
    session_.play({KivoStep::Modifiers(KivoModShift), KivoStep::Ticks(1)});
    EventRecord e{};
    GetNextEvent(everyEvent, &e);
    AjusteCurseurPage(Point{5, 5});
    EXPECT_EQ(CurseurCourant(), 132);
    session_.play({KivoStep::Modifiers(KivoModNone), KivoStep::Ticks(1)});
    GetNextEvent(everyEvent, &e);
  }
}

TEST_F(ToolPalette, ClosingKeepsTheChoice) {
  ChoisitSymbolePalette(fenetre_, Cell(2, 0));
  ChoisitOutilPalette(fenetre_, kItemOutil1Palette);
  BasculePalette();
  EXPECT_FALSE(PaletteOuverte());
  EXPECT_FALSE(GetRectPalette(nullptr));
  EXPECT_EQ(GetOutilPalette(), 1);
  EXPECT_EQ(GetSymbolePalette(), 63);
  BasculePalette();
  fenetre_ = CreePalette();
  EXPECT_TRUE(PaletteOuverte());
}

// The window's pixels, frame included.
std::vector<uint32_t> Pixels(const KivoPort* port) {
  std::vector<uint32_t> pixels;
  for (int y = 0; y < port->bufferHeight; ++y)
    for (int x = 0; x < port->bufferWidth; ++x) {
      uint32_t p;
      std::memcpy(&p, port->bufferBase + y * port->rowStride + x * 4, 4);
      pixels.push_back(p);
    }
  return pixels;
}

// A tool chosen redraws its three buttons through the dialog, which draws
// every item clipped to the one asked for, and so does the update of one
// item's rect, limited by the visible region: the grid beside them keeps
// its glyphs and icons, so the pixels change only over the tool buttons.
TEST_F(ToolPalette, RedrawingTheToolButtonsLeavesTheGridAlone) {
  const struct {
    const char* how;
    int16_t item;
    bool update;
  } cases[] = {{"chosen", kItemOutil2Palette, false}, {"updated", kItemOutil1Palette, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.how);
    // Drawn whole, nothing left to update.
    SetPort(&fenetre_->port);
    BeginUpdate(fenetre_);
    EndUpdate(fenetre_);
    DrawDialog(Dialog());
    const std::vector<uint32_t> avant = Pixels(&fenetre_->port);
    if (c.update) {
      ChoisitOutilPalette(nullptr, c.item);  // the choice alone, drawn by the update
      Rect r{};
      GetRectItem(Dialog(), c.item, &r);
      InvalWindowRect(fenetre_, &r);
      BeginUpdate(fenetre_);
      DrawDialog(Dialog());
      EndUpdate(fenetre_);
    } else {
      ChoisitOutilPalette(fenetre_, c.item);
    }
    const std::vector<uint32_t> apres = Pixels(&fenetre_->port);
    ASSERT_EQ(avant.size(), apres.size());
    const int largeur = fenetre_->port.bufferWidth;
    int gauche = largeur, droite = -1, haut = fenetre_->port.bufferHeight, bas = -1;
    for (size_t i = 0; i < avant.size(); ++i) {
      if (avant[i] == apres[i]) continue;
      const int x = static_cast<int>(i % static_cast<size_t>(largeur)), y = static_cast<int>(i / static_cast<size_t>(largeur));
      gauche = std::min(gauche, x);
      droite = std::max(droite, x);
      haut = std::min(haut, y);
      bas = std::max(bas, y);
    }
    ASSERT_GE(droite, 0) << "the buttons show the new tool";
    EXPECT_LE(droite - gauche + 1, 64) << "only the tool buttons, two by two";
    EXPECT_LE(bas - haut + 1, 64);
  }
}

// In the dark look the glyphs are drawn light on the cells' dark faces, the
// tool icons' blue and red are lifted, and the chosen cells take the theme's
// deep selection blue, not cyan.
TEST_F(ToolPalette, TheDarkLookKeepsGlyphsIconsAndChoicesReadable) {
  KivoSetDarkModeRequest(1);
  KivoUpdateDarkMode();
  ASSERT_TRUE(KivoIsDarkMode());
  ChoisitSymbolePalette(fenetre_, Cell(0, 0));  // no symbol: the pencil and the empty cells chosen
  DrawDialog(Dialog());
  const KivoPort& port = fenetre_->port;
  const auto pixel = [&](int x, int y) {
    uint32_t p = 0;
    std::memcpy(&p, port.contentBase + y * port.rowStride + x * 4, 4);
    return p & 0xFFFFFF;
  };
  const auto luminance = [](uint32_t p) { return (30 * (p >> 16 & 0xFF) + 59 * (p >> 8 & 0xFF) + 11 * (p & 0xFF)) / 100; };
  // The treble clef's cell (column 1, top row): light ink on the dark face.
  int clairs = 0;
  for (int y = 2; y < 30; ++y)
    for (int x = 68 + 32 + 2; x < 68 + 64 - 2; ++x) clairs += luminance(pixel(x, y)) > 0xC0;
  EXPECT_GT(clairs, 20) << "the glyph is light";
  // The chosen tool (the pencil) and the chosen empty cells: a deep blue.
  for (const Point p : {Point{4, 4}, Point{36, 72}}) {
    const uint32_t face = pixel(p.h, p.v);
    EXPECT_LT((face >> 8) & 0xFF, 0x90u) << std::hex << face << " at " << p.h << "," << p.v;
    EXPECT_GT(face & 0xFF, (face >> 16) & 0xFF) << std::hex << face;
  }
  // The move tool's blue (item 4, right of the pencil) and the delete tool's
  // red (item 3, under it) stand out: their coloured pixels are not dark.
  struct Tool {
    int16_t item;
    bool (*coloured)(uint32_t);
  } const tools[] = {{kItemOutil2Palette, [](uint32_t p) { return (p & 0xFF) > (p >> 16 & 0xFF) + 40; }},
                     {kItemOutil1Palette, [](uint32_t p) { return (p >> 16 & 0xFF) > (p & 0xFF) + 40; }}};
  for (const Tool& t : tools) {
    Rect r{};
    GetRectItem(Dialog(), t.item, &r);
    int colores = 0, sombres = 0;
    for (int y = r.top + 4; y < r.bottom - 4; ++y)
      for (int x = r.left + 4; x < r.right - 4; ++x)
        if (t.coloured(pixel(x, y))) {
          ++colores;
          sombres += luminance(pixel(x, y)) < 0x80;
        }
    EXPECT_GT(colores, 20) << t.item;
    EXPECT_EQ(sombres, 0) << t.item;
  }
  EXPECT_TRUE(MatchesReferencePng(&fenetre_->port, "app", "tool-palette-dark", 40, 80));
  KivoSetDarkModeRequest(0);
  KivoUpdateDarkMode();
}

TEST_F(ToolPalette, LooksAsDrawn) {
  ChoisitSymbolePalette(fenetre_, Cell(2, 0));
  ChoisitOutilPalette(fenetre_, kItemOutil1Palette);
  DrawDialog(Dialog());
  EXPECT_TRUE(MatchesReferencePng(&fenetre_->port, "app", "tool-palette", 40, 80));
}

}  // namespace
