// Systems of a page, bar alignment across a system, the bar table, the bar pass over vertical lines and the notes' places in their bars.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "documents/document.h"
#include "recognition/bars.h"
#include "recognition/page_analysis.h"
#include "recognition/page_image.h"
#include "recognition/page_loading.h"
#include "recognition/probable_chars.h"
#include "recognition/recognition_offscreens.h"
#include "recognition/staff_finding.h"
#include "recognition/staff_notes.h"
#include "recognition/staff_start.h"
#include "recognition/staff_table.h"
#include "recognition/systems.h"
#include "recognition/vertical_lines.h"
#include "services/application_colours.h"
#include "services/progress.h"
#include "tests/recognition/support/recognition_setup.h"
#include "toolkit/base/memory.h"

namespace {

class SystemsBars : public ::testing::Test {
 protected:
  void SetUp() override {
    InitRecognitionForTest();
    ListePages = ListePagesRecord{};
    InitConfigReconnaissance(&ListePages.Config);
    InitReglagesDefaut();
  }
  void TearDown() override {
    if (ListePages.ImageCourante) DisposeOffscreen(&ListePages.ImageCourante);
    EffacePortees();
    EXPECT_EQ(NbOffscreensVivants(), 0);
  }

  // A staff record with its band, zone and line extent (page coordinates).
  static int16_t Staff(int16_t top, float il, int16_t left = 50, int16_t right = 950) {
    const int16_t i = AjoutePortee();
    Portee* p = PorteeDeLaPage(i);
    p->NbLignes = 5;
    p->Interligne = il;
    p->HautBande = top;
    p->BasBande = static_cast<int16_t>(top + 4 * il);
    p->Etendue = {top, left, p->BasBande, right};
    p->Zone = {static_cast<int16_t>(top - 40), 0, static_cast<int16_t>(p->BasBande + 40), 1000};
    p->Origine = {0, 0, 0, 0};
    p->NbEchantillons = 2;
    p->Echantillons = NewHandleClear(2 * sizeof(EchantillonPortee), FourCC("NHMK"));
    auto* e = reinterpret_cast<EchantillonPortee*>(*p->Echantillons);
    e[0] = {0, 0.0f, static_cast<float>(top), il};
    e[1] = {0, 1000.0f, static_cast<float>(top), il};
    AnalysePage.InterligneMoyen = il;
    return i;
  }

  static void Bars(int16_t staff, std::initializer_list<int16_t> xs) {
    for (int16_t x : xs) {
      const int16_t i = AjouteMesure(staff);
      ASSERT_GE(i, 0);
      MesureDe(staff, i)->x = x;
    }
  }

  static std::vector<int16_t> BarsOf(int16_t staff) {
    std::vector<int16_t> r;
    for (int16_t b = 0; b < PorteeDeLaPage(staff)->NbMesures; ++b) r.push_back(MesureDe(staff, b)->x);
    return r;
  }

  // Two staves, their gap from row 140 to row 240, in place of any staff and page image before.
  static void TwoStavesAfresh() {
    EffacePortees();
    if (ListePages.ImageCourante) DisposeOffscreen(&ListePages.ImageCourante);
    Staff(100, 10.0f);
    Staff(240, 10.0f);
  }

  // A blank page image with `rows` inked rows of width `width` from x = 48 in [y0, y1).
  static void PageWithGapInk(int16_t y0, int16_t y1, int16_t rows, int16_t width) {
    ListePages.ImageCourante = CreeOffscreen(1000, 600, 8);
    uint8_t* base = GetPixelsOffscreen(ListePages.ImageCourante);
    std::memset(base, CouleurBlanc, static_cast<size_t>(PixelsRowBytes) * 600);
    for (int16_t y = y0; y < y0 + rows && y < y1; ++y)
      for (int16_t x = 48; x < 48 + width; ++x) base[static_cast<size_t>(y) * PixelsRowBytes + x] = CouleurNoir;
  }
};

TEST_F(SystemsBars, GapInkedOnMoreThanSeventyPercentJoinsTheStaves) {
  struct Case {
    const char* name;
    int16_t rows;
    int16_t width;
    int16_t systems;
    uint8_t brace;
  };
  // The gap runs from row 140 to row 240: 100 rows.
  const Case cases[] = {
      {"70 rows: two systems", 70, 2, 2, 0},
      {"71 rows: one system", 71, 2, 1, 0},
      {"all rows, thin line: joined, no brace", 100, 2, 1, 0},
      {"all rows, ink wider than an interline: brace", 100, 14, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TwoStavesAfresh();
    PageWithGapInk(140, 240, c.rows, c.width);
    ASSERT_TRUE(DoAnalyseSystemes());
    EXPECT_EQ(AnalysePage.NbSystemes, c.systems);
    EXPECT_EQ(PorteeDeLaPage(0)->Accolade, c.brace);
    EXPECT_EQ(PorteeDeLaPage(1)->PlaceSysteme, c.systems == 1 ? 1 : 0);
    EXPECT_EQ(AnalysePage.PorteesParSysteme, c.systems == 1 ? 2 : 1);
  }
}

// Only a stroke that comes out of one of the two staves joins them: a brace, a bracket or a bar line
// drawn from one to the next, even broken; what is printed between two systems (a bar number, a clef
// rising above its staff, a brace's tip under the system above) inks rows of the gap without joining.
TEST_F(SystemsBars, OnlyInkComingOutOfAStaffJoinsItToTheNext) {
  struct Piece {
    int16_t x, top, bottom;  // two columns wide, rows [top, bottom)
  };
  struct Case {
    const char* name;
    std::vector<Piece> ink;
    int16_t systems;
  };
  // The gap runs from row 140 (under the first staff) to row 240 (its last row 239).
  const Case cases[] = {
      {"a bar number between the systems, 80 rows, touching neither", {{48, 150, 230}}, 2},
      {"a brace's tip, a number and a clef's top: 80 rows, 50 from the staves",
       {{40, 140, 160}, {48, 165, 195}, {60, 210, 240}}, 2},
      {"a bar line broken in its middle: joined", {{48, 140, 180}, {48, 200, 240}}, 1},
      {"a stroke stepping one column aside on its way down: joined", {{48, 140, 190}, {50, 190, 240}}, 1},
      {"a stroke up from the lower staff over 75 rows: joined", {{48, 165, 240}}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TwoStavesAfresh();
    PageWithGapInk(0, 1, 0, 1);
    uint8_t* base = GetPixelsOffscreen(ListePages.ImageCourante);
    for (const Piece& k : c.ink)
      for (int16_t y = k.top; y < k.bottom; ++y)
        for (int16_t x = k.x; x < k.x + 2; ++x) base[static_cast<size_t>(y) * PixelsRowBytes + x] = CouleurNoir;
    ASSERT_TRUE(DoAnalyseSystemes());
    EXPECT_EQ(AnalysePage.NbSystemes, c.systems);
  }
}

TEST_F(SystemsBars, ShortSystemsHoldPartsOfTheirOwnAndIndentationIsMeasured) {
  // Two joined staves, then a lone staff: the lone one becomes part 2.
  Staff(100, 10.0f);
  Staff(240, 10.0f);
  Staff(420, 10.0f);
  PageWithGapInk(140, 240, 100, 2);
  PorteeDeLaPage(0)->Cle.PositionClefH = 120;
  PorteeDeLaPage(2)->Cle.PositionClefH = 60;
  AnalysePage.RetraitPremierGroupe = -1.0f;
  ASSERT_TRUE(DoAnalyseSystemes());
  EXPECT_EQ(AnalysePage.NbSystemes, 2);
  EXPECT_EQ(PorteeDeLaPage(2)->NumSysteme, 1);
  EXPECT_EQ(PorteeDeLaPage(2)->PlaceSysteme, 2);
  EXPECT_EQ(AnalysePage.PorteesParSysteme, 3);
  // No later staff has place 0: the indentation is left as it was.
  EXPECT_FLOAT_EQ(AnalysePage.RetraitPremierGroupe, -1.0f);

  EffacePortees();
  DisposeOffscreen(&ListePages.ImageCourante);
  Staff(100, 10.0f);
  Staff(240, 10.0f);
  PageWithGapInk(0, 1, 0, 1);
  PorteeDeLaPage(0)->Cle.PositionClefH = 120;
  PorteeDeLaPage(1)->Cle.PositionClefH = 60;
  ASSERT_TRUE(DoAnalyseSystemes());
  EXPECT_FLOAT_EQ(AnalysePage.RetraitPremierGroupe, 6.0f);
}

TEST_F(SystemsBars, WithoutAPageImageTheGroupingFailsWithItsMessage) {
  DialogCapture dialog;
  Staff(100, 10.0f);
  EXPECT_FALSE(DoAnalyseSystemes());
  EXPECT_TRUE(dialog.Contains("DoAnalyseSystemes:no offscreen"));
}

TEST_F(SystemsBars, SpacingIrregularity) {
  auto table = [](std::initializer_list<int16_t> xs) {
    TableauPosMesure t;
    for (int16_t x : xs) t.push_back(ColonneMesure{PaireMesure{0, x}});
    return t;
  };
  EXPECT_FLOAT_EQ(IrregulariteEspacement(table({})), 9999.9f);
  EXPECT_FLOAT_EQ(IrregulariteEspacement(table({10})), 500.0f);
  // Gaps 100, 100: mean 200 / 3; deviation 2 x (100 - 66.67) / 3.
  EXPECT_NEAR(IrregulariteEspacement(table({0, 100, 200})), 2.0f * (100.0f - 200.0f / 3.0f) / 3.0f, 1e-3f);
}

TEST_F(SystemsBars, LoneBarIsDroppedWhenItSpoilsTheSpacingAndCopiedOtherwise) {
  struct Case {
    const char* name;
    int16_t lone;
    bool kept;
  };
  const Case cases[] = {
      {"bar between regular bars is removed", 350, false},
      {"bar that fills a regular gap is copied", 500, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EffacePortees();
    for (int16_t s = 0; s < 3; ++s) {
      const int16_t i = Staff(static_cast<int16_t>(100 + 150 * s), 10.0f);
      PorteeDeLaPage(i)->NumSysteme = 0;
      PorteeDeLaPage(i)->PlaceSysteme = s;
      if (c.lone == 350) Bars(i, {100, 300, 500, 700, 900});
      else Bars(i, {100, 300, 700, 900});
    }
    MesureDe(1, 0)->x = 101;  // a pixel off: still the same column
    const int16_t i = AjouteMesure(1);
    MesureDe(1, i)->x = c.lone;
    TrieMesures(1);
    AnalysePage.NbSystemes = 1;
    ASSERT_TRUE(AligneMesuresSystemes());
    const std::vector<int16_t> expected =
        c.lone == 350 ? std::vector<int16_t>{100, 300, 500, 700, 900} : std::vector<int16_t>{100, 300, 500, 700, 900};
    EXPECT_EQ(BarsOf(0), expected);
    EXPECT_EQ(BarsOf(2), expected);
    EXPECT_EQ(BarsOf(1).size(), 5u);
    EXPECT_EQ(PorteeDeLaPage(2)->PremiereMesure, 0);
  }
}

TEST_F(SystemsBars, LastBarIsNeverRemovedAndBarsAreNumberedAcrossSystems) {
  for (int16_t s = 0; s < 3; ++s) {
    const int16_t i = Staff(static_cast<int16_t>(100 + 150 * s), 10.0f);
    PorteeDeLaPage(i)->NumSysteme = s < 2 ? 0 : 1;
    PorteeDeLaPage(i)->PlaceSysteme = s < 2 ? s : 0;
  }
  // Staff 0's last bar at 700 has no column once the spacing is pruned:
  // it stays all the same; the end bar of staff 1 is copied to staff 0.
  Bars(0, {100, 300, 500, 700});
  Bars(1, {100, 300, 500, 760});
  Bars(2, {80, 280, 480});
  AnalysePage.NbSystemes = 2;
  ASSERT_TRUE(AligneMesuresSystemes());
  EXPECT_EQ(BarsOf(0), (std::vector<int16_t>{100, 300, 500, 700, 760}));
  EXPECT_EQ(BarsOf(1), (std::vector<int16_t>{100, 300, 500, 760}));
  EXPECT_EQ(PorteeDeLaPage(0)->PremiereMesure, 0);
  EXPECT_EQ(PorteeDeLaPage(1)->PremiereMesure, 0);
  // The system's last staff has 4 bar lines: 3 bars.
  EXPECT_EQ(PorteeDeLaPage(2)->PremiereMesure, 3);
}

TEST_F(SystemsBars, BarTableInsertsAwayFromOtherBarsAndRefusesToOverflow) {
  const int16_t s = Staff(100, 10.0f);
  EXPECT_EQ(InsereMesure(s, 300), 0);
  EXPECT_EQ(InsereMesure(s, 319), kMesureProche);  // closer than two interlines
  EXPECT_EQ(InsereMesure(s, 281), kMesureProche);
  EXPECT_EQ(InsereMesure(s, 320), 1);
  EXPECT_EQ(InsereMesure(s, 100), 2);
  TrieMesures(s);
  EXPECT_EQ(BarsOf(s), (std::vector<int16_t>{100, 300, 320}));
  EXPECT_EQ(MesureDeX(s, 100), -1);
  EXPECT_EQ(MesureDeX(s, 101), 0);
  SupprimeMesure(s, 0);
  EXPECT_EQ(BarsOf(s), (std::vector<int16_t>{300, 320}));

  // A full table: the insertion fails and nothing is written past it.
  Portee* p = PorteeDeLaPage(s);
  DisposeMesures(s);
  p->Mesures = NewHandleClear(INT16_MAX * static_cast<int32_t>(sizeof(MesurePortee)), FourCC("NHM5"));
  p->NbMesures = INT16_MAX;
  for (int16_t b = 0; b < INT16_MAX; ++b) MesureDe(s, b)->x = -30000;
  EXPECT_EQ(InsereMesure(s, 500), kMesureEchec);
  EXPECT_EQ(p->NbMesures, INT16_MAX);
  EXPECT_EQ(GetHandleSize(p->Mesures), INT16_MAX * static_cast<int32_t>(sizeof(MesurePortee)));
}

TEST_F(SystemsBars, NotePassStopsWhenTheNoteTableCannotGrow) {
  DialogCapture dialog;
  const int16_t s = Staff(100, 10.0f);
  AnalysePage.PorteeCourante = s;
  Portee* p = PorteeDeLaPage(s);
  const int32_t taille = INT16_MAX * static_cast<int32_t>(sizeof(NotePortee));
  p->Notes = NewHandleClear(taille, FourCC("NHM1"));
  ASSERT_NE(p->Notes, nullptr);
  p->NbNotes = INT16_MAX;
  // A quarter rest on the staff: its note has no room left.
  ASSERT_EQ(AjouteCarProb(0, 206, 900, Point{120, 300}), 0);
  EXPECT_EQ(TraiteNotes(), 0);
  DisposeCarProb();
  EXPECT_TRUE(dialog.Contains("TraiteNotes: the note table can't grow"));
  EXPECT_EQ(p->NbNotes, INT16_MAX);
  EXPECT_EQ(GetHandleSize(p->Notes), taille);
  EXPECT_EQ(p->NbMesures, 0) << "the pass stopped before the bars";
}

TEST_F(SystemsBars, NotePositionsInTheirBars) {
  struct Case {
    const char* name;
    std::vector<int16_t> bars;
    int16_t x;
    int16_t bar;
    int16_t pos;
  };
  const Case cases[] = {
      {"on the first bar line", {100, 200, 300}, 100, 0, 0},
      {"on a later bar line: end of the previous bar", {100, 200, 300}, 200, 0, 1000},
      {"middle of the second bar", {100, 200, 300}, 250, 1, 500},
      {"left of the first bar line", {100, 200, 300}, 50, 0, -500},
      {"right of the last bar line: end of the last bar", {100, 200, 300}, 340, 1, 1000},
      {"on the last bar line", {100, 200, 300}, 300, 1, 1000},
      {"one bar only", {100}, 340, 0, 0},
      {"two bar lines at one x", {100, 100}, 150, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int16_t bar = -7, pos = -7;
    ASSERT_TRUE(PositionDansMesure(c.bars.data(), static_cast<int16_t>(c.bars.size()), c.x, &bar, &pos));
    EXPECT_EQ(bar, c.bar);
    EXPECT_EQ(pos, c.pos);
  }
  int16_t bar = -7, pos = -7;
  EXPECT_FALSE(PositionDansMesure(nullptr, 0, 10, &bar, &pos));
  EXPECT_EQ(bar, -7);
}

TEST_F(SystemsBars, BarPassTakesLinesSpanningTheStaffAndEndsAtTheLineExtent) {
  const float il = 10.0f;
  const int16_t s = Staff(100, il, 50, 900);
  AnalysePage.PorteeCourante = s;
  struct Line {
    int16_t x, top, height;
  };
  // Top line at y 100, bottom line at y 140; tolerance 0.2 interline.
  const Line lines[] = {
      {300, 101, 40},  // spans the staff: a bar
      {310, 100, 41},  // a bar, but closer than two interlines to the first
      {500, 101, 36},  // stops 0.3 interline above the bottom line: no bar
      {600, 85, 60},   // reaches beyond both lines: a bar
  };
  for (const Line& l : lines) {
    const int16_t n = AjouteLigneVerticale(s);
    LigneVerticale* v = LigneVerticaleDe(s, n);
    v->x = l.x;
    v->Haut = l.top;
    v->Hauteur = l.height;
    v->Largeur = 2;
  }
  ASSERT_TRUE(RechercheBarresMesure());
  EXPECT_EQ(BarsOf(s), (std::vector<int16_t>{300, 600, 900}));
  EXPECT_EQ(LigneVerticaleDe(s, 0)->Type, kLigneBarreMesure);
  EXPECT_EQ(LigneVerticaleDe(s, 2)->Type, kLigneNonClassee);

  // Notes placed in those bars, a note right of the end bar included.
  Portee* p = PorteeDeLaPage(s);
  p->Notes = NewHandleClear(3 * sizeof(NotePortee), FourCC("NHM1"));
  p->NbNotes = 3;
  auto* notes = reinterpret_cast<NotePortee*>(*p->Notes);
  notes[0].x = 450;
  notes[1].x = 750;
  notes[2].x = 960;
  EXPECT_TRUE(CalculePosMesureNotesPortee(s));
  EXPECT_EQ(notes[0].Mesure, 0);
  EXPECT_EQ(notes[0].PosMesure, 500);
  EXPECT_EQ(notes[1].Mesure, 1);
  EXPECT_EQ(notes[1].PosMesure, 500);
  EXPECT_EQ(notes[2].Mesure, 1);
  EXPECT_EQ(notes[2].PosMesure, 1000);
}

TEST_F(SystemsBars, ALineAHeadHangsOnIsAStemNotABar) {
  // Chord stems through the whole staff, beside bar lines with a head at a note's distance from them.
  const float il = 10.0f;
  const int16_t s = Staff(100, il, 50, 900);
  AnalysePage.PorteeCourante = s;
  struct Case {
    int16_t line;     // the line's column, from y 80 to y 150
    int16_t headX;    // a kept head's centre
    int16_t headY;
    bool rest;        // the symbol is a rest, not a head
    bool deleted;     // the head was deleted by an earlier pass
    bool bar;
  };
  const Case cases[] = {
      {200, 206, 140, false, false, false},  // stem up on the right of the chord's lowest head
      {300, 294, 90, false, false, false},   // stem down on the left of a head above the staff
      {400, 400, 120, false, false, false},  // a head drawn over the line
      {500, 512, 120, false, false, true},   // a head 1.2 interline right of a bar line
      {600, 588, 120, false, false, true},   // and one left of it
      {700, 706, 160, false, false, true},   // a head below the line's end hangs on another stem
      {760, 764, 120, true, false, true},    // a rest beside a bar line
      {820, 824, 120, false, true, true},    // a head an earlier pass deleted
  };
  for (const Case& c : cases) {
    LigneVerticale* v = LigneVerticaleDe(s, AjouteLigneVerticale(s));
    v->x = c.line;
    v->Haut = 80;
    v->Hauteur = 70;
    v->Largeur = 2;
    NotePortee* n = NoteDe(s, AjouteNotePortee(s));
    n->x = c.headX;
    n->y = c.headY;
    n->Etat = c.deleted ? kNoteSupprimee : kNoteReconnue;
    n->Silence = c.rest ? 1 : 0;
  }
  ASSERT_TRUE(RechercheBarresMesure());
  std::vector<int16_t> expected;
  for (const Case& c : cases)
    if (c.bar) expected.push_back(c.line);
  expected.push_back(900);
  EXPECT_EQ(BarsOf(s), expected);
}

// A bar line runs down its staff as one stroke. Dust whose dots line up down a column is traced as a
// line across the gaps between them, as tall as a bar line, but inks few of the staff's rows.
TEST_F(SystemsBars, DotsLinedUpDownTheStaffAreNoBarLine) {
  const float il = 10.0f;
  const int16_t s = Staff(100, il, 50, 900);
  AnalysePage.PorteeCourante = s;
  struct Case {
    const char* name;
    int16_t x;
    int16_t step;  // one ink row every `step` rows from row 96 to row 144; 1: a solid stroke
    int16_t gap;   // rows left blank from row 118 in the stroke
    bool bar;
  };
  const Case cases[] = {
      {"a bar line", 200, 1, 0, true},
      {"a bar line the scan broke over three rows", 300, 1, 3, true},
      {"a dot every eighth row", 400, 8, 0, false},
      {"a dot every fourth row", 500, 4, 0, false},
      {"a dot every third row", 600, 3, 0, false},
  };
  // The staff image with its lines, one row each at 100, 110, ... 140.
  KivoOffscreen* image = CreeOffscreen(1000, 300, 8);
  ASSERT_NE(image, nullptr);
  uint8_t* base = GetPixelsOffscreen(image);
  std::memset(base, CouleurBlanc, static_cast<size_t>(PixelsRowBytes) * 300);
  for (int16_t y = 100; y <= 140; y += 10) std::memset(base + static_cast<size_t>(y) * PixelsRowBytes + 50, CouleurNoir, 850);
  for (const Case& c : cases) {
    for (int16_t y = 96; y <= 144; y += c.step)
      if (y < 118 || y >= 118 + c.gap) base[static_cast<size_t>(y) * PixelsRowBytes + c.x] = CouleurNoir;
    // The line the tracer makes of it, across the gaps it bridges.
    *LigneVerticaleDe(s, AjouteLigneVerticale(s)) = LigneVerticale{kLigneNonClassee, 96, c.x, 48, 1, 0, 0};
  }
  AnalysePage.ImagePorteeLignes = image;
  const bool passe = RechercheBarresMesure();
  AnalysePage.ImagePorteeLignes = nullptr;
  DisposeOffscreen(&image);
  ASSERT_TRUE(passe);
  std::vector<int16_t> expected;
  for (const Case& c : cases)
    if (c.bar) expected.push_back(c.x);
  expected.push_back(900);
  EXPECT_EQ(BarsOf(s), expected);
}

TEST_F(SystemsBars, AbortEndsTheBarPassButKeepsTheEndBar) {
  const int16_t s = Staff(100, 10.0f, 50, 900);
  AnalysePage.PorteeCourante = s;
  const int16_t n = AjouteLigneVerticale(s);
  *LigneVerticaleDe(s, n) = LigneVerticale{0, 100, 300, 40, 2, 0, 0};
  SetInterruption(true);
  EXPECT_FALSE(RechercheBarresMesure());
  SetInterruption(false);
  EXPECT_EQ(BarsOf(s), (std::vector<int16_t>{300, 900}));
}

// Systems counted by eye on fixture pages.
TEST_F(SystemsBars, FixturePagesGroupIntoTheirSystems) {
  struct Case {
    const char* name;
    int16_t staves;
    int16_t systems;
    int16_t parts;
  };
  const Case cases[] = {
      {"Czerny_Op_821_No_002.png", 4, 2, 2},
      {"liszt-consolation-no1.png", 10, 5, 2},
      {"02-BlueBells.png", 6, 3, 2},
      {"close-systems.png", 4, 2, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PageDocument page{};
    std::snprintf(page.LibPath, sizeof page.LibPath, "%s/recognition/", ZINT_TEST_DATA);
    std::snprintf(page.NomFichier, sizeof page.NomFichier, "%s", c.name);
    page.NumPage = 1;
    page.VideoInverse = -1;
    page.MangeMarge = 1;
    page.NiveauDepoussiere = 3;
    KivoOffscreen* image = ChargeImagePage(&page);
    ASSERT_NE(image, nullptr);
    SeuilleOffscreen(image, kSeuilPageDefaut);
    ListePages.ImageCourante = DupliqueOffscreen(image);
    EffacePortees();
    ASSERT_TRUE(RecherchePortees(image));
    ASSERT_EQ(AnalysePage.NbPortees, c.staves);
    CalculeRectsPortees();
    ASSERT_TRUE(DoAnalyseSystemes());
    EXPECT_EQ(AnalysePage.NbSystemes, c.systems);
    EXPECT_EQ(AnalysePage.PorteesParSysteme, c.parts);
    DisposeOffscreen(&ListePages.ImageCourante);
  }
}

}  // namespace
