// Command areas: the list, the hit test, their application to the page image and to the classifier, and the editor driven by scripted mouse events.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "documents/command_area_list.h"
#include "documents/document.h"
#include "documents/page_drivers.h"
#include "documents/preferences.h"
#include "recognition/page_analysis.h"
#include "recognition/recognition_offscreens.h"
#include "recognition/staff_table.h"
#include "services/application_colours.h"
#include "tests/documents/support/document_setup.h"
#include "tests/recognition/support/recognition_setup.h"
#include "toolkit/graphics/colour.h"
#include "toolkit/graphics/offscreens.h"
#include "toolkit/ui/headless_events.h"

namespace {

class CommandAreas : public DocumentModelTest {
 protected:
  void SetUp() override {
    DocumentModelTest::SetUp();
    ASSERT_EQ(AjouteEntreePage(), 0);
    ListePages.PageCourante = 0;
  }
  int16_t Add(Rect r, uint32_t genre = kAireEfface, uint32_t glyphe = 0) {
    const int16_t n = AjouteAireCommande(0);
    *AireDeLaPage(0, n) = AireCommande{r, genre, glyphe};
    return n;
  }
};

TEST_F(CommandAreas, AddAndDeleteWithABadIndexReported) {
  EXPECT_EQ(AjouteAireCommande(5), -1) << "no such page";
  Add(Rect{0, 0, 10, 10});
  Add(Rect{1, 1, 11, 11});
  Add(Rect{2, 2, 12, 12});
  ASSERT_EQ(NbAiresCommande(0), 3);
  for (int16_t mauvais : {int16_t{-1}, int16_t{3}}) {
    Errors().clear();
    DeleteAireCommande(0, mauvais);
    ASSERT_EQ(Errors().size(), 1u);
    EXPECT_EQ(Errors()[0], "DeleteAireCommande : bad index");
    EXPECT_EQ(NbAiresCommande(0), 3);
  }
  DeleteAireCommande(0, 1);
  ASSERT_EQ(NbAiresCommande(0), 2);
  EXPECT_EQ(AireDeLaPage(0, 1)->Zone.top, 2);
  LibereAiresCommande(0);
  EXPECT_EQ(NbAiresCommande(0), 0);
  EXPECT_EQ(PageDuDocument(0)->Aires, nullptr);
}

TEST_F(CommandAreas, HitTestWithItsMarginAndEdgeBits) {
  Add(Rect{100, 100, 200, 200});
  Add(Rect{150, 150, 250, 250});
  struct Cas {
    int16_t h, v;
    bool touche;
    int16_t index, bords;
  } cas[] = {
      {150, 120, true, 0, 0},                         // inside, away from the edges
      {92, 150, true, 0, 0},                          // 8 pixels out on the left: a hit, 8 from the edge
      {93, 150, true, 0, kBordGauche},                // 7 pixels out: the left edge
      {91, 150, false, 0, 0},                         // 9 pixels out
      {207, 120, true, 0, kBordDroit},                // right margin: h < right + 8
      {208, 120, false, 0, 0},
      {105, 104, true, 0, kBordGauche | kBordHaut},   // near a corner
      {195, 195, true, 0, kBordDroit | kBordBas},     // overlap: the earlier area wins
      {245, 245, true, 1, kBordDroit | kBordBas},
  };
  for (const Cas& c : cas) {
    int16_t index = -5, bords = -5;
    EXPECT_EQ(TrouveAireCommande(Point{c.v, c.h}, &index, &bords), c.touche) << c.h << "," << c.v;
    if (c.touche) {
      EXPECT_EQ(index, c.index) << c.h << "," << c.v;
      EXPECT_EQ(bords, c.bords) << c.h << "," << c.v;
    }
  }
}

TEST_F(CommandAreas, EraseAreaBlanksExactlyItsPixelsAndSymbolAreasAreHonoured) {
  ListePages.ImageCourante = CreeOffscreen(40, 30, 8);
  ASSERT_NE(ListePages.ImageCourante, nullptr);
  uint8_t* base = GetPixelsOffscreen(ListePages.ImageCourante);
  const int32_t rowBytes = PixelsRowBytes;
  const uint8_t blanc = CouleurBlanc;
  for (int y = 0; y < 30; ++y) std::memset(base + y * rowBytes, 0x5A, 40);
  EXPECT_FALSE(PageAAiresCommandeActives());
  Add(Rect{5, 4, 15, 20});                             // erase: rows 5-14, columns 4-19
  Add(Rect{20, 30, 28, 38}, kAireImposeGlyphe, 106);   // an 8 x 8 symbol area: not painted
  Add(Rect{0, 0, 3, 3}, 7);                            // unknown command: ignored
  EXPECT_TRUE(PageAAiresCommandeActives());
  AppliqueAiresCommande();
  base = GetPixelsOffscreen(ListePages.ImageCourante);
  for (int y = 0; y < 30; ++y) {
    for (int x = 0; x < 40; ++x) {
      const bool efface = y >= 5 && y < 15 && x >= 4 && x < 20;
      ASSERT_EQ(base[y * rowBytes + x], efface ? blanc : 0x5A) << x << "," << y;
    }
  }
  // A symbol area of 9 x 9 or more is painted in ink.
  LibereAiresCommande(0);
  Add(Rect{20, 30, 29, 39}, kAireImposeGlyphe, 106);
  AppliqueAiresCommande();
  base = GetPixelsOffscreen(ListePages.ImageCourante);
  EXPECT_EQ(base[20 * rowBytes + 30], CouleurNoir);
  EXPECT_EQ(base[28 * rowBytes + 38], CouleurNoir);
  EXPECT_EQ(base[20 * rowBytes + 29], 0x5A);
  DisposeOffscreen(&ListePages.ImageCourante);
}

TEST_F(CommandAreas, SymbolAreaMakesTheClassifierTakeItsGlyph) {
  Add(Rect{100, 200, 106, 206}, kAireImposeGlyphe, 106);  // small: never painted, still honoured
  const int16_t portee = AjoutePortee();
  PorteeDeLaPage(portee)->Origine = RectPortee16{80, 150, 180, 700};
  AnalysePage.PorteeCourante = portee;
  Point centre{0, 0};
  const Rect dedans{22, 52, 30, 60};   // staff coordinates: page (102, 202)
  const Rect dehors{40, 52, 48, 60};
  EXPECT_TRUE(CandidatDansAireExclue(106, &dedans, &centre));
  EXPECT_EQ(centre.v, 103 - 80);
  EXPECT_EQ(centre.h, 203 - 150);
  EXPECT_FALSE(CandidatDansAireExclue(107, &dedans, &centre)) << "another glyph";
  EXPECT_FALSE(CandidatDansAireExclue(106, &dehors, &centre));
  EffacePortees();
}

TEST_F(CommandAreas, RecognitionReadsThePageWithItsAreasAndGetsTheCleanPageBack) {
  for (const bool efface : {false, true}) {
    SCOPED_TRACE(efface ? "the page erased" : "no area");
    LibereAiresCommande(0);
    if (efface) Add(Rect{0, 0, 400, 600});
    ListePages.ImageCourante = SyntheticPage(600, 400, {StaffSpec{100, 20.0f, 2}});
    ASSERT_NE(ListePages.ImageCourante, nullptr);
    const std::vector<uint8_t> propre = PixelsOf(ListePages.ImageCourante);
    // A click away from every staff: the staves are searched, none is read.
    EXPECT_EQ(TraitePage(Point{5, 5}), !efface) << "an erased page has no staff";
    ASSERT_NE(ListePages.ImageCourante, nullptr);
    EXPECT_EQ(PixelsOf(ListePages.ImageCourante), propre) << "the image shown is the clean one";
    DisposeOffscreen(&ListePages.ImageCourante);
    EffacePortees();
  }
}

// The page view for the editor: a white 32-bit port, current.
class AreaEditor : public CommandAreas {
 protected:
  void SetUp() override {
    CommandAreas::SetUp();
    vue_ = KivoNewOffscreen(120, 100, 32, 1);
    ASSERT_NE(vue_, nullptr);
    SetPort(vue_);
    const Rect tout{0, 0, 100, 120};
    EraseRect(&tout);
  }
  void TearDown() override {
    SetPort(KivoGetScreenPort());
    KivoDisposeOffscreen(vue_);
    CommandAreas::TearDown();
  }
  std::vector<uint32_t> Pixels() {
    int32_t rowBytes = 0;
    int16_t depth = 0;
    auto* p = reinterpret_cast<uint32_t*>(KivoGetPortPixels(vue_, nullptr, &rowBytes, &depth));
    const int32_t mots = rowBytes / 4;
    return std::vector<uint32_t>(p, p + mots * 100);
  }
  // A click at (h, v) and the rest of the script, then the editor.
  void Click(int16_t h, int16_t v, std::initializer_list<KivoStep> suite, uint32_t mods = 0) {
    session_.add(KivoStep::Down(h, v, mods));
    for (const KivoStep& s : suite) session_.add(s);
    EventRecord e;
    ASSERT_TRUE(GetNextEvent(everyEvent, &e));
    ASSERT_EQ(e.what, mouseDown);
    EditeAiresCommande(Point{v, h});
    // What the editor left of the script goes to the event loop.
    while (KivoHeadlessPending() > 0) {
      EventRecord reste;
      GetNextEvent(everyEvent, &reste);
    }
    FlushEvents(everyEvent, 0);
  }
  KivoOffscreen* vue_ = nullptr;
  KivoHeadlessSession session_;
};

int16_t gOutil = 0;
int16_t Outil() { return gOutil; }
int32_t gGlyphe = 0;
int32_t Glyphe() { return gGlyphe; }

// The pencil chosen, no symbol: the palette's answers through the hooks.
void Crayon() {
  gOutil = 0;
  gGlyphe = 0;
  CrochetsDocument crochets{};
  crochets.OutilAires = Outil;
  crochets.GlypheAires = Glyphe;
  DefinitCrochetsDocument(&crochets);
}

TEST_F(AreaEditor, RubberBandMakesAnAreaAndLeavesNoBandBehind) {
  Crayon();
  Click(60, 50, {KivoStep::Move(40, 70), KivoStep::Move(30, 80), KivoStep::Up(30, 80)});
  ASSERT_EQ(NbAiresCommande(0), 1);
  const AireCommande a = *AireDeLaPage(0, 0);
  EXPECT_EQ(a.Zone.left, 30);
  EXPECT_EQ(a.Zone.top, 50);
  EXPECT_EQ(a.Zone.right, 60);
  EXPECT_EQ(a.Zone.bottom, 80);
  EXPECT_EQ(a.Genre, kAireEfface);
  EXPECT_EQ(ListePages.Modifie, 1);
  EXPECT_EQ(TypeAnnulation, kAnnulationAires);
  // What is left in the view is the area's own drawing: the band was erased.
  const std::vector<uint32_t> apres = Pixels();
  const Rect tout{0, 0, 100, 120};
  EraseRect(&tout);
  DessineAiresCommande();
  const std::vector<uint32_t> dessin = Pixels();
  ASSERT_EQ(apres.size(), dessin.size());
  int differents = 0;
  for (size_t i = 0; i < apres.size(); ++i) {
    if (apres[i] != dessin[i] && differents++ < 5)
      ADD_FAILURE() << "pixel " << i % 120 << "," << i / 120 << ": " << std::hex << apres[i] << " drawn " << dessin[i];
  }
  EXPECT_EQ(differents, 0);
  EXPECT_NE(apres[55 * (apres.size() / 100) + 30], apres[0]) << "the area is framed";

  // A short drag makes an area of the least size, 8 x 8; a symbol chosen
  // makes it a symbol area.
  gGlyphe = 106;
  Click(10, 12, {KivoStep::Move(13, 13), KivoStep::Up(13, 13)});
  ASSERT_EQ(NbAiresCommande(0), 2);
  const AireCommande b = *AireDeLaPage(0, 1);
  EXPECT_EQ(b.Zone.left, 10);
  EXPECT_EQ(b.Zone.top, 12);
  EXPECT_EQ(b.Zone.right, 18);
  EXPECT_EQ(b.Zone.bottom, 20);
  EXPECT_EQ(b.Genre, kAireImposeGlyphe);
  EXPECT_EQ(b.Glyphe, 106u);

  // Undo takes the areas back to before the last click.
  AnnuleDerniereOperation();
  EXPECT_EQ(NbAiresCommande(0), 1);
}

TEST_F(AreaEditor, MoveResizeAndDelete) {
  CrochetsDocument crochets{};
  crochets.OutilAires = Outil;
  DefinitCrochetsDocument(&crochets);
  Add(Rect{30, 20, 60, 50});
  gOutil = 2;
  // Near the left edge only the left edge follows.
  Click(22, 45, {KivoStep::Move(15, 47), KivoStep::Up(10, 47)});
  Rect r = AireDeLaPage(0, 0)->Zone;
  EXPECT_EQ(r.left, 10);
  EXPECT_EQ(r.top, 30);
  EXPECT_EQ(r.right, 50);
  EXPECT_EQ(r.bottom, 60);
  // From the middle the whole area moves.
  Click(30, 45, {KivoStep::Move(35, 50), KivoStep::Up(40, 55)});
  r = AireDeLaPage(0, 0)->Zone;
  EXPECT_EQ(r.left, 20);
  EXPECT_EQ(r.top, 40);
  EXPECT_EQ(r.right, 60);
  EXPECT_EQ(r.bottom, 70);
  // An edge dragged past the other keeps the least size.
  Click(59, 55, {KivoStep::Up(5, 55)});
  r = AireDeLaPage(0, 0)->Zone;
  EXPECT_EQ(r.left, 20);
  EXPECT_EQ(r.right, 28);
  // Shift makes any tool delete; a click away from every area does nothing.
  gOutil = 0;
  Click(100, 5, {KivoStep::Up(100, 5, KivoModShift)}, KivoModShift);
  EXPECT_EQ(NbAiresCommande(0), 1);
  Click(22, 50, {KivoStep::Up(22, 50, KivoModShift)}, KivoModShift);
  EXPECT_EQ(NbAiresCommande(0), 0);
}

// An erase area fades the music under it evenly (no pattern breaking its
// lines into dots) and is framed in the areas' colour of the preferences.
TEST_F(AreaEditor, EraseAreaIsAnEvenVeilInTheAreasColour) {
  const Rect tout{0, 0, 100, 120};
  PaintRect(&tout);  // a black page
  const int16_t avant = PreferencesApplication.CouleurAires;
  PreferencesApplication.CouleurAires = 205;  // red in the standard table
  Add(Rect{2, 2, 12, 14});
  Add(Rect{40, 40, 60, 60}, kAireImposeGlyphe, 1002);  // a stacked symbol: drawn without harm
  Add(Rect{70, 70, 80, 80}, 9);                          // unknown command: nothing
  DessineAiresCommande();
  const std::vector<uint32_t> p = Pixels();
  const size_t ligne = p.size() / 100;
  auto at = [&](int x, int y) { return p[static_cast<size_t>(y) * ligne + static_cast<size_t>(x)] & 0xFFFFFF; };
  // Inside: one grey, lighter than the ink and darker than the paper.
  const uint32_t voile = at(3, 3);
  EXPECT_GT(voile & 0xFF, 0x40u);
  EXPECT_LT(voile & 0xFF, 0xE0u);
  EXPECT_EQ(voile >> 16, voile & 0xFF) << "a grey";
  for (int y = 3; y < 11; ++y)
    for (int x = 3; x < 13; ++x) EXPECT_EQ(at(x, y), voile) << x << "," << y;
  // The frame takes the preference's colour; the outside is untouched.
  RGBColor aires{};
  Index2Color(205, &aires);
  const uint32_t cadre = (static_cast<uint32_t>(aires.red >> 8) << 16) | (static_cast<uint32_t>(aires.green >> 8) << 8) |
                         (aires.blue >> 8);
  EXPECT_EQ(at(2, 2), cadre);
  EXPECT_EQ(at(8, 11), cadre);
  EXPECT_EQ(at(1, 1), 0u);
  EXPECT_EQ(at(75, 75), 0u);
  RGBColor c;
  GetForeColor(&c);
  EXPECT_EQ(c.red | c.green | c.blue, 0) << "black again afterwards";
  PreferencesApplication.CouleurAires = avant;
}

TEST_F(AreaEditor, NoCurrentPageDrawsNothing) {
  ListePages.PageCourante = -1;
  const int16_t annulation = TypeAnnulation;
  Click(10, 10, {KivoStep::Move(30, 30), KivoStep::Up(30, 30)});
  EXPECT_EQ(NbAiresCommande(0), 0);
  EXPECT_EQ(TypeAnnulation, annulation) << "nothing changed: the undo of before stays";
}

// The pencil on a page of 80 x 60 pixels in the middle of a bigger view: a
// click, or a band in the grey around the page, makes no area, marks
// nothing modified and keeps the undo of before; a band across the page's
// edge is cut to the page, and the least size stays on the page.
TEST_F(AreaEditor, AClickOrABandOffThePageMakesNoArea) {
  Crayon();
  KivoOffscreen* page = KivoNewOffscreen(80, 60, 8, 1);
  ASSERT_NE(page, nullptr);
  SetPort(vue_);
  ListePages.ImageCourante = page;
  struct Case {
    const char* what;
    Point down, up;  // (v, h)
    bool made;
    Rect zone;
  } const cases[] = {
      {"a click on the page", {20, 30}, {20, 30}, false, {}},
      {"a click with a tremor of a pixel", {20, 30}, {21, 31}, false, {}},
      {"a click in the grey beside the page", {20, 100}, {20, 100}, false, {}},
      {"a band in the grey beside the page", {10, 90}, {50, 115}, false, {}},
      {"a band in the grey below the page", {70, 10}, {95, 60}, false, {}},
      {"a band on the page", {10, 20}, {30, 50}, true, {10, 20, 30, 50}},
      {"a band across the right edge", {10, 60}, {30, 110}, true, {10, 60, 30, 80}},
      {"a flat band across the bottom edge", {55, 10}, {90, 12}, true, {52, 10, 60, 18}},
      {"a short band at the right edge", {40, 77}, {43, 79}, true, {40, 72, 48, 80}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    DisposeAnnulation();
    ListePages.Modifie = 0;
    const int16_t annulation = TypeAnnulation;
    const int16_t avant = NbAiresCommande(0);
    Click(k.down.h, k.down.v, {KivoStep::Move(k.up.h, k.up.v), KivoStep::Up(k.up.h, k.up.v)});
    if (!k.made) {
      EXPECT_EQ(NbAiresCommande(0), avant);
      EXPECT_EQ(ListePages.Modifie, 0);
      EXPECT_EQ(TypeAnnulation, annulation);
      continue;
    }
    ASSERT_EQ(NbAiresCommande(0), avant + 1);
    const Rect z = AireDeLaPage(0, avant)->Zone;
    EXPECT_EQ(z.top, k.zone.top);
    EXPECT_EQ(z.left, k.zone.left);
    EXPECT_EQ(z.bottom, k.zone.bottom);
    EXPECT_EQ(z.right, k.zone.right);
    EXPECT_EQ(ListePages.Modifie, 1);
    EXPECT_EQ(TypeAnnulation, kAnnulationAires);
  }
  ListePages.ImageCourante = nullptr;
  KivoDisposeOffscreen(page);
}

}  // namespace
