// The page window headless: zoom and fit, the scroll ranges and their clamping, its own scroll bars followed live, page and window coordinates, the title's " *", the tool buttons of an empty document and the empty window's hint.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/app_utilities.h"
#include "app/page_window.h"
#include "app/page_window_state.h"
#include "documents/document.h"
#include "documents/preferences.h"
#include "app/custom_controls.h"
#include "tests/app/support/palettes_fixture.h"
#include "tests/support/reference_png.h"
#include "toolkit/base/memory.h"
#include "toolkit/graphics/colour.h"
#include "toolkit/graphics/offscreens.h"
#include "toolkit/ui/window_accessors.h"

namespace {

std::string SourcePageWindow() {
  std::ifstream f(std::string(ZINT_TEST_DATA) + "/../../resources/zint_page_window.r");
  std::stringstream s;
  s << f.rdbuf();
  // The title's interface strings (English, list 1001).
  s << "\nSTR# 1001 { \"English\" \"English\" \"Open the help\" \"\" \"\" \"\" \"\" \"\" \"\" \"\" \"\""
       " \"ZInT - %s\" \" - %s\" \"ZInT - untitled\" \" - no page\" }\n";
  s << "TEXT 1011 { \"Open pages of printed music to start.\" }\n";
  return s.str();
}

class PageWindow : public PalettesLayer {
 protected:
  void SetUp() override {
    PalettesLayer::SetUp();
    Start(SourcePageWindow());
    ListePages = ListePagesRecord{};
    ListePages.PageCourante = -1;
    InitPreferences(&PreferencesApplication);
    PreferencesApplication.AccicheQualiteTitre = 0;
    gPageFenetre.zoom = 1.0f;
  }
  void TearDown() override {
    if (FenetrePageOuverte()) FermeFenetrePage(GetDialogWindow(FenetrePage()));
    DefinitOffscreenPage(nullptr);
    if (page_) KivoDisposeOffscreen(page_);
    if (ListePages.Pages) DisposeHandle(ListePages.Pages);
    ListePages = ListePagesRecord{};
    gPageFenetre = EtatFenetrePage{};
    LibereVuePage();
    PalettesLayer::TearDown();
  }
  // The window with a view of w x h.
  WindowPtr Open(int16_t w, int16_t h) {
    CreeFenetrePage();
    WindowPtr f = GetDialogWindow(FenetrePage());
    if (!f) return nullptr;
    SizeWindow(f, static_cast<int16_t>(w + 15), static_cast<int16_t>(h + 15), true);
    PlaceItemsFenetrePage(FenetrePage());
    return f;
  }
  void ShowPage(int16_t w, int16_t h) {
    page_ = KivoNewOffscreen(w, h, 8, 1);
    ASSERT_NE(page_, nullptr);
    DefinitOffscreenPage(page_);
  }
  KivoOffscreen* page_ = nullptr;
};

TEST(PageZoom, FitTakesTheLargerRatioAndNeverGoesToZero) {
  EXPECT_FLOAT_EQ(ZoomAjuste(2000, 3000, 500, 600), 5.0f) << "the larger of 4.0 and 5.0";
  EXPECT_FLOAT_EQ(ZoomAjuste(3000, 2000, 500, 600), 6.0f);
  EXPECT_FLOAT_EQ(ZoomAjuste(20, 30, 500, 600), kZoomMinimum) << "a tiny page still gives a factor above 0";
  EXPECT_EQ(ZoomAjuste(2000, 3000, 0, 600), 0.0f) << "an empty view fits nothing";
}

TEST(PageZoom, MaximaAreComputedIn32BitsAndNeverNegative) {
  const struct {
    int32_t page, vue;
    float z;
    int32_t attendu;
  } cas[] = {
      {2000, 500, 1.0f, 1500}, {2000, 500, 5.0f, 0}, {500, 600, 1.0f, 0},
      // Beyond 16 bits: a tall page seen small would wrap a 16-bit value.
      {70000, 500, 1.0f, 69500}, {32767, 100, 0.5f, 32717},
  };
  for (const auto& c : cas)
    EXPECT_EQ(MaximumAscenseurPage(c.page, c.vue, c.z), c.attendu) << c.page << " " << c.vue << " " << c.z;
}

TEST_F(PageWindow, ZoomStepsStopAboveZero) {
  gPageFenetre.zoom = 1.0f;
  for (int k = 0; k < 30; ++k) ZoomPage(0.1f);
  EXPECT_GE(ZoomFenetrePage(), kZoomMinimum - 0.001f);
  EXPECT_GT(ZoomFenetrePage(), 0.0f);
  ZoomPage(-0.1f);
  EXPECT_NEAR(ZoomFenetrePage(), 0.2f, 0.002f) << "zooming out still works from the smallest factor";
  ZoomUnitePage();
  EXPECT_FLOAT_EQ(ZoomFenetrePage(), 1.0f);
}

// Zooming in stops where the view can still draw the whole page: a 300-dpi
// A4 page magnified ten times would reach past the window's 16-bit
// coordinates.
TEST_F(PageWindow, ZoomingInStopsAtTheLargestScaleTheViewCanDraw) {
  WindowPtr f = Open(500, 600);
  ASSERT_NE(f, nullptr);
  ShowPage(2480, 3508);
  // Ink stripes 20 pixels wide, 40 apart, on white.
  {
    KivoPort* avant = nullptr;
    GetPort(&avant);
    SetPort(page_);
    const Rect tout{0, 0, 3508, 2480};
    ForeColor(30);
    PaintRect(&tout);
    ForeColor(33);
    for (int16_t x = 0; x < 2480; x = static_cast<int16_t>(x + 40)) {
      const Rect bande{0, x, 3508, static_cast<int16_t>(x + 20)};
      PaintRect(&bande);
    }
    SetPort(avant);
  }
  const auto encre = [&] {
    RedessineFenetrePage();
    const KivoPort* port = GetWindowPort(f);
    int n = 0;
    for (int y = 0; y < port->bufferHeight; ++y)
      for (int x = 0; x < port->bufferWidth; ++x) {
        uint32_t p;
        std::memcpy(&p, port->bufferBase + y * port->rowStride + x * 4, 4);
        if ((p & 0xFFFFFF) == 0) ++n;
      }
    return n;
  };
  // Actual size, then twelve steps in.
  ZoomUnitePage();
  for (int k = 0; k < 12; ++k) ZoomPage(0.1f);
  const float minimum = ZoomMinimumPage(2480, 3508);
  EXPECT_GT(minimum, kZoomMinimum);
  EXPECT_FLOAT_EQ(ZoomFenetrePage(), minimum) << "stopped at the page's own minimum";
  EXPECT_GT(encre(), 100000) << "the magnified stripes fill half the view";
  ZoomPage(0.1f);
  EXPECT_FLOAT_EQ(ZoomFenetrePage(), minimum) << "one more step does nothing";
  ZoomPage(-0.1f);
  EXPECT_NEAR(ZoomFenetrePage(), minimum + 0.1f, 0.001f) << "zooming out still works";
  // A page shown at a smaller factor than it allows is drawn at its minimum.
  gPageFenetre.zoom = kZoomMinimum;
  DefinitOffscreenPage(page_);
  EXPECT_FLOAT_EQ(ZoomFenetrePage(), minimum);
}

// A page change lets the page go before the next one is shown (an undo, a
// page deleted, another page selected): the view keeps its zoom and its place.
TEST_F(PageWindow, ThePlaceInThePageSurvivesAPageChange) {
  ASSERT_NE(Open(500, 600), nullptr);
  ShowPage(2000, 3000);
  ZoomPage(0.5f);
  const float zoom = ZoomFenetrePage();
  SetControl32BitValue(gPageFenetre.ascH, 700);
  SetControl32BitValue(gPageFenetre.ascV, 1200);
  DefinitOffscreenPage(nullptr);
  EXPECT_EQ(GetControl32BitMaximum(gPageFenetre.ascV), 0) << "no page: nothing to scroll";
  DefinitOffscreenPage(page_);
  int32_t h = 0, v = 0;
  GetValeursAscenseursPage(&h, &v);
  EXPECT_EQ(h, 700);
  EXPECT_EQ(v, 1200);
  EXPECT_EQ(gPageFenetre.dernierV, 1200) << "the view drew there";
  EXPECT_FLOAT_EQ(ZoomFenetrePage(), zoom);
  // A smaller page pulls the values down to its own maxima.
  KivoOffscreen* petite = KivoNewOffscreen(800, 900, 8, 1);
  ASSERT_NE(petite, nullptr);
  DefinitOffscreenPage(nullptr);
  DefinitOffscreenPage(petite);
  GetValeursAscenseursPage(&h, &v);
  EXPECT_EQ(h, GetControl32BitMaximum(gPageFenetre.ascH));
  EXPECT_EQ(v, GetControl32BitMaximum(gPageFenetre.ascV));
  DefinitOffscreenPage(nullptr);
  KivoDisposeOffscreen(petite);
}

TEST_F(PageWindow, FitsA2000By3000PageIn500By600AndClampsTheScrollValues) {
  ASSERT_NE(Open(500, 600), nullptr);
  Rect vue{};
  GetRectVuePage(&vue);
  EXPECT_EQ(vue.right - vue.left, 500);
  EXPECT_EQ(vue.bottom - vue.top, 600);
  ShowPage(2000, 3000);
  ASSERT_NE(gPageFenetre.ascH, nullptr);
  EXPECT_EQ(GetControl32BitMaximum(gPageFenetre.ascH), 1500);
  EXPECT_EQ(GetControl32BitMaximum(gPageFenetre.ascV), 2400);
  SetControl32BitValue(gPageFenetre.ascH, 1500);
  SetControl32BitValue(gPageFenetre.ascV, 2000);
  // Page coordinates of a window point follow the scroll values and the zoom.
  Point p{10, 20};
  ASSERT_TRUE(PointFenetreVersPage(&p));
  EXPECT_EQ(p.h, 1520);
  EXPECT_EQ(p.v, 2010);
  PointPageVersFenetre(&p);
  EXPECT_EQ(p.h, 20);
  EXPECT_EQ(p.v, 10);
  Point dehors{700, 20};
  EXPECT_FALSE(PointFenetreVersPage(&dehors)) << "a point outside the view";
  EXPECT_EQ(dehors.v, 700);

  AjustePageFenetre();
  EXPECT_FLOAT_EQ(ZoomFenetrePage(), 5.0f);
  EXPECT_EQ(GetControl32BitMaximum(gPageFenetre.ascH), 0);
  EXPECT_EQ(GetControl32BitMaximum(gPageFenetre.ascV), 0);
  EXPECT_EQ(GetControl32BitValue(gPageFenetre.ascH), 0) << "a value above the new maximum is pulled down";
  EXPECT_EQ(GetControl32BitValue(gPageFenetre.ascV), 0);
  Point q{100, 100};
  ASSERT_TRUE(PointFenetreVersPage(&q));
  EXPECT_EQ(q.h, 500);
  EXPECT_EQ(q.v, 500);

  // Zooming in raises the maxima again; a scroll of the arrow moves 16 pixels.
  ZoomUnitePage();
  EXPECT_EQ(GetControl32BitMaximum(gPageFenetre.ascV), 2400);
  gPageFenetre.dernierV = 0;
  ActionAscenseurPage(gPageFenetre.ascV, kControlDownButtonPart);
  EXPECT_EQ(GetControl32BitValue(gPageFenetre.ascV), 16);
  ActionAscenseurPage(gPageFenetre.ascV, kControlPageDownPart);
  EXPECT_EQ(GetControl32BitValue(gPageFenetre.ascV), 116);
  for (int k = 0; k < 40; ++k) ActionAscenseurPage(gPageFenetre.ascV, kControlPageUpPart);
  EXPECT_EQ(GetControl32BitValue(gPageFenetre.ascV), 0) << "never below the minimum";

  // Scroll values past 16 bits move and clamp like the others.
  SetControl32BitMaximum(gPageFenetre.ascV, 40000);
  SetControl32BitValue(gPageFenetre.ascV, 39000);
  EXPECT_EQ(AjouteValeurControle(gPageFenetre.ascV, 16), 16);
  EXPECT_EQ(GetControl32BitValue(gPageFenetre.ascV), 39016);
  SetControl32BitValue(gPageFenetre.ascV, 39995);
  EXPECT_EQ(AjouteValeurControle(gPageFenetre.ascV, 16), 5);
  EXPECT_EQ(GetControl32BitValue(gPageFenetre.ascV), 40000);
}

TEST_F(PageWindow, TheTitleEndsWithAStarExactlyWhileTheDocumentIsModified) {
  char titre[256];
  TexteTitreDocument(titre, sizeof titre);
  EXPECT_STREQ(titre, "ZInT - untitled - no page");
  std::snprintf(ListePages.DossierDocument, sizeof ListePages.DossierDocument, "/music");
  std::snprintf(ListePages.NomDocument, sizeof ListePages.NomDocument, "suite.lfs");
  ListePages.Pages = NewHandleClear(sizeof(PageDocument), FourCC("NHMD"));
  ListePages.NbPages = 1;
  ListePages.PageCourante = 0;
  std::snprintf(PageDuDocument(0)->NomFichier, sizeof PageDuDocument(0)->NomFichier, "page1.png");
  const struct {
    uint8_t modifie;
    const char* attendu;
  } cas[] = {{0, "ZInT - suite.lfs - page1.png"},
             {1, "ZInT - suite.lfs - page1.png *"},
             {0, "ZInT - suite.lfs - page1.png"}};
  ASSERT_NE(Open(300, 400), nullptr);
  for (const auto& c : cas) {
    ListePages.Modifie = c.modifie;
    ConstruitTitreDocument();
    TexteTitreDocument(titre, sizeof titre);
    EXPECT_STREQ(titre, c.attendu);
  }
  // A page index outside the pages reads as no page.
  ListePages.PageCourante = 3;
  TexteTitreDocument(titre, sizeof titre);
  EXPECT_STREQ(titre, "ZInT - suite.lfs - no page");
  // The quality text, when asked for, comes after a comma and before the star.
  PreferencesApplication.AccicheQualiteTitre = 1;
  ListePages.Modifie = 1;
  TexteTitreDocument(titre, sizeof titre);
  EXPECT_STREQ(titre, "ZInT - suite.lfs - no page,... *");
}

// Names come from the file system in UTF-8: the window's title shows them
// as written on disk, never their bytes read as Mac Roman ("é" as "√©"),
// and so does a quality word of the resources.
TEST_F(PageWindow, TheTitleShowsNamesAsWrittenOnDisk) {
  ListePages.Pages = NewHandleClear(sizeof(PageDocument), FourCC("NHMD"));
  ListePages.NbPages = 1;
  ListePages.PageCourante = 0;
  WindowPtr w = Open(300, 400);
  ASSERT_NE(w, nullptr);
  const struct {
    const char* document;
    const char* page;
    const char* titre;
  } cas[] = {
      {"", "Bach page \xC3\xA9.png", "ZInT - untitled - Bach page \xC3\xA9.png"},
      {"S\xC3\xBCite.lfs", "M\xC3\xBCller.tif", "ZInT - S\xC3\xBCite.lfs - M\xC3\xBCller.tif"},
      {"\xD0\x96\xCE\xA9.lfs", "\xCE\xB1 \xD0\x96.png", "ZInT - \xD0\x96\xCE\xA9.lfs - \xCE\xB1 \xD0\x96.png"},
  };
  for (const auto& c : cas) {
    std::snprintf(ListePages.NomDocument, sizeof ListePages.NomDocument, "%s", c.document);
    std::snprintf(PageDuDocument(0)->NomFichier, sizeof PageDuDocument(0)->NomFichier, "%s", c.page);
    ConstruitTitreDocument();
    EXPECT_STREQ(w->title, c.titre);
  }
  // A quality word with an accent, from the resources' UTF-8 list.
  std::string source = "STR# 1031 { \"Unusable\" \"Tr\xC3\xA8s bad\" }\n";
  std::string why;
  ASSERT_GT(CompileResourceSource(source, "quality.r", &why), 0) << why;
  PreferencesApplication.AccicheQualiteTitre = 1;
  PageDuDocument(0)->QualiteConnue = 1;
  PageDuDocument(0)->Qualite = 150;
  ConstruitTitreDocument();
  EXPECT_STREQ(w->title, "ZInT - \xD0\x96\xCE\xA9.lfs - \xCE\xB1 \xD0\x96.png,Tr\xC3\xA8s bad");
}

TEST_F(PageWindow, ToolButtonsOfAnEmptyDocumentDoNothing) {
  ASSERT_NE(Open(300, 400), nullptr);
  const float avant = ZoomFenetrePage();
  const bool resultats = ResultatsVisibles();
  for (int16_t item = kPremierBoutonPage; item <= kDernierBoutonPage; ++item) ClicBoutonOutilPage(item);
  EXPECT_FLOAT_EQ(ZoomFenetrePage(), avant);
  EXPECT_EQ(ResultatsVisibles(), resultats);
  // With a page they act: the overlay toggles and the zoom steps.
  ListePages.Pages = NewHandleClear(sizeof(PageDocument), FourCC("NHMD"));
  ListePages.NbPages = 1;
  ListePages.PageCourante = 0;
  ClicBoutonOutilPage(8);
  EXPECT_NE(ResultatsVisibles(), resultats);
  ClicBoutonOutilPage(9);
  EXPECT_NEAR(ZoomFenetrePage(), avant - 0.1f, 1e-5f);
}

TEST_F(PageWindow, TogglesOfTheOverlay) {
  EXPECT_TRUE(ResultatsVisibles());
  EXPECT_TRUE(ElementsSupprimesVisibles());
  BasculeResultats();
  EXPECT_FALSE(ResultatsVisibles());
  BasculeElementsSupprimes();
  EXPECT_FALSE(ElementsSupprimesVisibles());
  EXPECT_TRUE(ResultatsVisibles()) << "showing or hiding deleted elements turns the overlay on";
  EXPECT_FALSE(MarquesVisibles());
  BasculeMarques();
  EXPECT_TRUE(MarquesVisibles());
  EXPECT_EQ(RazMarquesVisibles(), 1);
  EXPECT_FALSE(MarquesVisibles());
}

TEST_F(PageWindow, WithoutTheWindowEveryCallLeavesThingsAlone) {
  Point p{10, 20};
  EXPECT_FALSE(PointFenetreVersPage(&p));
  PointPageVersFenetre(&p);
  EXPECT_EQ(p.h, 20);
  EXPECT_EQ(p.v, 10);
  Point souris{};
  EXPECT_FALSE(GetSourisPage(&souris));
  EventRecord e{};
  EXPECT_FALSE(ClicFenetrePage(nullptr, &e, 1));
  ZoomPage(0.1f);
  AjustePageFenetre();
  RedessineFenetrePage();
  SetPortFenetrePage();
}

TEST_F(PageWindow, TheEmptyWindowShowsTheHintAndItsButtonOpensNothingElse) {
  ASSERT_NE(Open(400, 500), nullptr);
  ConstruitTitreDocument();
  DrawDialog(FenetrePage());
  const Rect& b = gPageFenetre.boutonAide;
  EXPECT_EQ(b.right - b.left, 32);
  EXPECT_EQ(b.bottom - b.top, 52);
  Rect vue{};
  GetRectVuePage(&vue);
  EXPECT_TRUE(MatchesReferencePng(GetWindowPort(GetDialogWindow(FenetrePage())), "app", "page-window-empty", 2, 400));
  EXPECT_TRUE(errors.empty()) << errors.front();
}

// A wheel turn over the page clicks its vertical bar's arrow end: the page
// scrolls down, and back up, and the mouse stays where it was.
TEST_F(PageWindow, TheWheelOverThePageScrollsIt) {
  WindowPtr f = Open(500, 600);
  ASSERT_NE(f, nullptr);
  ShowPage(2000, 3000);
  ControlHandle v = gPageFenetre.ascV;
  const Point souris = GlobalOf(f, 250, 300);
  struct Step {
    int32_t steps;
    bool scrollsDown;
  } const turns[] = {{3, true}, {-3, false}};
  for (const Step& t : turns) {
    const int32_t avant = GetControl32BitValue(v);
    session_.play({KivoStep::Move(souris.h, souris.v), KivoStep::Wheel(t.steps)});
    EventRecord e{};
    ASSERT_TRUE(TakeMouseDown(&e)) << "the wheel clicks the bar";
    WindowPtr sous = nullptr;
    ASSERT_EQ(FindWindow(e.where, &sous), inContent);
    ASSERT_EQ(sous, f);
    Point local = e.where;
    SetPort(&f->port);
    GlobalToLocal(&local);
    const int16_t item = static_cast<int16_t>(FindDialogItem(FenetrePage(), local) + 1);
    EXPECT_EQ(item, kItemAscenseurV);
    EXPECT_TRUE(ClicFenetrePage(f, &e, item));
    if (t.scrollsDown) EXPECT_GT(GetControl32BitValue(v), avant);
    else EXPECT_LT(GetControl32BitValue(v), avant);
    int32_t H = 0, V = 0;
    GetValeursAscenseursPage(&H, &V);
    EXPECT_EQ(gPageFenetre.dernierV, V) << "the view drew at the new value";
    Point maintenant{};
    KivoGetGlobalMouse(&maintenant);
    EXPECT_EQ(maintenant.h, souris.h);
    EXPECT_EQ(maintenant.v, souris.v);
    FlushEvents(everyEvent, 0);
  }
  EXPECT_TRUE(errors.empty()) << errors.front();
}

// The hint's label reads as a link: a click on it opens the help as a click
// on its icon does (here the help page is missing, which is told); a click
// beside it does not.
TEST_F(PageWindow, TheHintsLabelOpensTheHelpAsItsIconDoes) {
  WindowPtr f = Open(400, 500);
  ASSERT_NE(f, nullptr);
  DrawDialog(FenetrePage());
  const Rect& b = gPageFenetre.boutonAide;
  const auto v = static_cast<int16_t>((b.top + b.bottom) / 2);
  const struct {
    const char* what;
    int16_t h;
    bool opens;
  } cases[] = {{"the icon", static_cast<int16_t>(b.left + 16), true},
               {"the label's start", static_cast<int16_t>(b.right + 12), true},
               {"the label's end", static_cast<int16_t>(b.right + 60), true},
               {"far beside it", static_cast<int16_t>(b.right + 260), false}};
  for (const auto& c : cases) {
    errors.clear();
    EventRecord e{};
    e.what = mouseDown;
    e.where = GlobalOf(f, c.h, static_cast<int16_t>(v - 2));
    EXPECT_TRUE(ClicFenetrePage(f, &e, kItemVuePage));
    EXPECT_EQ(!errors.empty(), c.opens) << c.what;
  }
}

TEST_F(PageWindow, TheScrollBarsAreTheApplicationsOwnAndTheViewFollowsTheThumb) {
  WindowPtr f = Open(500, 600);
  ASSERT_NE(f, nullptr);
  ShowPage(2000, 3000);
  const struct {
    ControlHandle c;
    int16_t item;
    int64_t reference;
    Rect bornes;
  } barres[] = {{gPageFenetre.ascH, kItemAscenseurH, kPouceTheme, Rect{600, 112, 616, 500}},
                {gPageFenetre.ascV, kItemAscenseurV, kPouceNumerote, Rect{0, 500, 600, 516}}};
  for (const auto& b : barres) {
    SCOPED_TRACE(b.item);
    ASSERT_NE(b.c, nullptr);
    EXPECT_EQ((*b.c)->procID, kProcIDAscenseur);
    EXPECT_EQ(static_cast<int64_t>(GetControlReference(b.c)), b.reference);
    EXPECT_EQ(GetControlAction(b.c), ActionAscenseurPage);
    Handle h = nullptr;
    GetDialogItem(FenetrePage(), b.item, nullptr, &h, nullptr);
    EXPECT_EQ(reinterpret_cast<ControlHandle>(h), b.c) << "the bar stands in its item's place";
    const Rect r = (*b.c)->bounds;
    EXPECT_TRUE(r.top == b.bornes.top && r.left == b.bornes.left && r.bottom == b.bornes.bottom &&
                r.right == b.bornes.right)
        << r.left << " " << r.top << " " << r.right << " " << r.bottom;
  }

  // A click on the vertical bar's track under the thumb scrolls a page step
  // of 100 page pixels.
  ControlHandle v = gPageFenetre.ascV;
  Point piste{};
  for (auto y = static_cast<int16_t>(590); y > 300 && piste.v == 0; --y)
    if (TestControl(v, Point{y, 508}) == kControlPageDownPart) piste = Point{y, 508};
  ASSERT_NE(piste.v, 0) << "the track under the thumb";
  session_.play(Drag(f, {piste}));
  EventRecord e{};
  ASSERT_TRUE(TakeMouseDown(&e));
  EXPECT_TRUE(ClicFenetrePage(f, &e, kItemAscenseurV));
  EXPECT_GE(GetControl32BitValue(v), 100);
  EXPECT_EQ(GetControl32BitValue(v) % 100, 0);
  int32_t H = 0, V = 0;
  GetValeursAscenseursPage(&H, &V);
  EXPECT_EQ(gPageFenetre.dernierV, V) << "the view drew at the new value";

  // The thumb dragged past the track's end: the view follows it to the maximum.
  Rect pouce{};
  ASSERT_TRUE(RectPouceAscenseur(v, &pouce));
  const Point depart{static_cast<int16_t>((pouce.top + pouce.bottom) / 2), static_cast<int16_t>((pouce.left + pouce.right) / 2)};
  std::vector<Point> chemin{depart};
  for (int16_t y = depart.v; y < 700; y += 40) chemin.push_back(Point{y, depart.h});
  session_.play(Drag(f, chemin));
  ASSERT_TRUE(TakeMouseDown(&e));
  EXPECT_TRUE(ClicFenetrePage(f, &e, kItemAscenseurV));
  EXPECT_EQ(GetControl32BitValue(v), 2400);
  EXPECT_EQ(gPageFenetre.dernierV, 2400);
  EXPECT_TRUE(errors.empty()) << errors.front();
}

}  // namespace
