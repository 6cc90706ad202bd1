// Recogniser scores the code gives exactly, key and time signatures read back from drawn and fixture staves, imposed glyphs, staff positions on ledger lines and ring finding.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "documents/document.h"
#include "recognition/command_areas.h"
#include "recognition/glyph_measure.h"
#include "recognition/page_analysis.h"
#include "recognition/page_image.h"
#include "recognition/probable_chars.h"
#include "recognition/recognition_offscreens.h"
#include "recognition/staff_start.h"
#include "recognition/staff_table.h"
#include "recognition/symbol_verifiers.h"
#include "services/application_colours.h"
#include "tests/recognition/support/glyph_staff.h"
#include "tests/recognition/support/recognition_setup.h"
#include "toolkit/base/memory.h"

namespace {

int16_t I(float v) { return static_cast<int16_t>(v); }

class Recognisers : public ::testing::Test {
 protected:
  void SetUp() override {
    InitGlyphStaffEnvironment();
    ConfigReconnaissance& c = ListePages.Config;
    c.AutoriserRondes = c.AutoriserAppogiatures = c.AutoriserRuptures = c.AutoriserEffets = 0;
    c.ModeArmature = 1;
    c.RechercherClef = 1;
    c.NotationAbregee = 1;
    ListePages.PageCourante = -1;
  }
  void TearDown() override {
    FixeGeometrieGraphes(nullptr);
    DisposeCarProb();
    DisposeTableauGraphes();
    DisposeGlyphStaff(staff_);
    EffacePortees();
    ListePages.TonaliteForcee = 0;
    ListePages.NbNoteRefParMesure = 4;
    ListePages.NbNoteRefParRonde = 4;
  }
  // The extraction of the staff drawn, with the current page holding one
  // command area that imposes `glyph` on `zone`; the area and page are gone after.
  bool ExtractWithArea(const Rect& zone, uint32_t glyph) {
    ListePages.NbPages = 1;
    ListePages.Pages = NewHandleClear(sizeof(PageDocument), FourCC("TEST"));
    auto* page = reinterpret_cast<PageDocument*>(*ListePages.Pages);
    page->Aires = NewHandleClear(sizeof(AireCommande), FourCC("TEST"));
    auto* aire = reinterpret_cast<AireCommande*>(*page->Aires);
    aire->Zone = zone;
    aire->Genre = kAireImposeGlyphe;
    aire->Glyphe = glyph;
    ListePages.PageCourante = 0;
    const bool ok = ExtraitCaracteresProbables(20.0f);
    ListePages.PageCourante = -1;
    DisposeHandle(page->Aires);
    DisposeHandle(ListePages.Pages);
    ListePages.Pages = nullptr;
    ListePages.NbPages = 0;
    return ok;
  }
  GlyphStaff staff_;
};

int CountCode(uint32_t code) {
  int n = 0;
  for (int16_t k = 0; k < NbCarProb; ++k) n += CarProbDe(k)->Code == code;
  return n;
}

TEST_F(Recognisers, ScoresGivenExactly) {
  EXPECT_EQ(ScoreTeteNoire(17.0f, 20.0f), 550) << "a blob of 0.85 interline";
  EXPECT_EQ(ScoreTeteNoire(25.0f, 20.0f), 326) << "a blob of 1.25 interline";
  EXPECT_EQ(ScoreSoupir(450), 480);
  EXPECT_EQ(ScoreSoupir(418), 450) << "kept";
  EXPECT_EQ(ScoreSoupir(417), 0) << "dropped";
}

// A natural drawn by hand above the staff: left stroke from the top, right
// stroke `drop` rows lower, two crossbars.
void DrawNatural(GlyphStaff& s, int16_t x, int16_t y, int16_t drop) {
  FillRect(s, x, y, static_cast<int16_t>(x + 3), static_cast<int16_t>(y + 45));
  FillRect(s, static_cast<int16_t>(x + 14), static_cast<int16_t>(y + drop), static_cast<int16_t>(x + 17),
           static_cast<int16_t>(y + 57));
  FillRect(s, x, static_cast<int16_t>(y + 14), static_cast<int16_t>(x + 17), static_cast<int16_t>(y + 20));
  FillRect(s, x, static_cast<int16_t>(y + 36), static_cast<int16_t>(x + 17), static_cast<int16_t>(y + 42));
}

TEST_F(Recognisers, NaturalScoresAThousandAndLosesFourHundredWhenItsRightStrokeIsNotLower) {
  staff_ = NewGlyphStaff(300, 20.0f, 120.0f);
  DrawNatural(staff_, 60, 20, 12);
  DrawNatural(staff_, 160, 20, 5);
  FinishGlyphStaff(staff_);
  ASSERT_TRUE(ConstruitTableauGraphes());
  ASSERT_EQ(NbGraphes, 2);
  Point p{};
  MarqueGraphe(GrapheDeTable(0), 1);
  EXPECT_EQ(VerifieBecarre(GrapheDeTable(0), 110, &p, 20.0f), 1000);
  EXPECT_EQ(p.h, 68);
  EXPECT_EQ(GrapheDeTable(0)->Marque, 0);
  MarqueGraphe(GrapheDeTable(1), 1);
  EXPECT_EQ(VerifieBecarre(GrapheDeTable(1), 110, &p, 20.0f), 600);
}

TEST_F(Recognisers, BarRepeatWantsTwoEqualStrokeEndsInOppositeCorners) {
  // Under the top line (y 120) at interline 20: the bar-repeat sign as the
  // font draws it; strokes 10 pixels across, 40 wide and 52 high overall, from
  // the top left down to the bottom right and from the top right down to the
  // bottom left; a dot above the staff, whose probe meets nothing; a speck under it whose probe meets a
  // stroke.
  const float il = 20.0f;
  staff_ = NewGlyphStaff(600, il, 120.0f);
  const Rect sign = DrawGlyph(staff_, 212, 40, static_cast<int16_t>(120 + 2 * il));
  const auto stroke = [this](int16_t x, bool fromTopLeft) {
    for (int16_t y = 124; y < 176; ++y) {
      const int16_t shift = static_cast<int16_t>((y - 124) * 30 / 51);
      const int16_t left = static_cast<int16_t>(fromTopLeft ? x + shift : x + 30 - shift);
      FillRect(staff_, left, y, static_cast<int16_t>(left + 10), static_cast<int16_t>(y + 1));
    }
  };
  stroke(200, true);
  stroke(300, false);
  FillRect(staff_, 430, 40, 436, 46);
  // A speck under the staff just left of the first stroke: its probe meets the stroke, which is not its ink.
  FillRect(staff_, 194, 262, 197, 265);
  FinishGlyphStaff(staff_);
  ASSERT_TRUE(ConstruitTableauGraphes());
  // The leftmost graph starting in [x0, x1).
  const auto graphFrom = [](int16_t x0, int16_t x1) -> Graphe* {
    Graphe* found = nullptr;
    for (int16_t k = 0; k < NbGraphes; ++k) {
      Graphe* g = GrapheDeTable(k);
      if (g->Bornes.left >= x0 && g->Bornes.left < x1 && (!found || g->Bornes.left < found->Bornes.left)) found = g;
    }
    return found;
  };
  struct Case {
    const char* name;
    int16_t x0, x1;
    int16_t score;
    int16_t centreX;  // -1: the centre is left as it was
  };
  const Case cases[] = {
      {"the font's sign", sign.left, sign.right, 500, static_cast<int16_t>((sign.left + sign.right) / 2)},
      {"top left to bottom right", 200, 240, 500, 220},
      {"top right to bottom left", 300, 340, 0, 320},
      {"nothing in the probe", 430, 440, 0, -1},
      {"a neighbour's ink in the probe", 190, 198, 0, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Graphe* g = graphFrom(c.x0, c.x1);
    ASSERT_NE(g, nullptr);
    MarqueGraphe(g, 1);
    Point p{-1, -1};
    EXPECT_EQ(VerifieSymbole212(g, &p, il), c.score);
    if (c.centreX < 0) {
      EXPECT_EQ(p.h, -1);
      EXPECT_EQ(p.v, -1);
    } else {
      EXPECT_NEAR(p.h, c.centreX, 1);
    }
  }
}

TEST_F(Recognisers, TwoTouchingHeadsGiveTwoCandidatesOnOneGraph) {
  staff_ = NewGlyphStaff(300, 20.0f, 120.0f);
  DrawGlyph(staff_, 207, 100, 140);
  DrawGlyph(staff_, 207, 100, 160);
  FinishGlyphStaff(staff_);
  ASSERT_TRUE(ExtraitCaracteresProbables(20.0f));
  std::vector<int16_t> heads;
  for (int16_t k = 0; k < NbCarProb; ++k)
    if (CarProbDe(k)->Code == 207) heads.push_back(k);
  ASSERT_EQ(heads.size(), 2u);
  EXPECT_EQ(CarProbDe(heads[0])->Graphe, CarProbDe(heads[1])->Graphe);
  EXPECT_NE(CarProbDe(heads[0])->Position.v / 10, CarProbDe(heads[1])->Position.v / 10);
}

TEST_F(Recognisers, BestCandidateNeedsAScoreAboveTheMinimum) {
  Point p{};
  AjouteCarProb(0, 207, 500, Point{10, 10});
  AjouteCarProb(1, 207, 500, Point{12, 12});
  AjouteCarProb(2, 250, 900, Point{12, 12});
  const Rect r{0, 0, 20, 20};
  int16_t score = -1, index = -1;
  EXPECT_EQ(MeilleurCarProb(false, &r, &p, &score, &index, 500, {207}), 0u);
  EXPECT_EQ(score, 0);
  EXPECT_EQ(MeilleurCarProb(true, &r, &p, &score, &index, 499, {207}), 207u);
  EXPECT_EQ(index, 0) << "the first wins ties";
  EXPECT_EQ(MeilleurCarProb(false, &r, &p, &score, &index, 0, {207}), 207u);
  EXPECT_EQ(index, 1) << "the first was taken out of use";
  const Rect away{20, 20, 40, 40};
  EXPECT_EQ(MeilleurCarProb(false, &away, &p, &score, &index, 0, {207, 250}), 0u);
}

// A treble or bass clef, a key of `n` sharps or flats and 3/4 drawn at the start.
void DrawStaffStart(GlyphStaff& s, int32_t clef, int n, bool sharps, int32_t upper, int32_t lower) {
  const float il = s.Interline, top = s.Top;
  const Rect c = DrawGlyph(s, clef, I(0.8f * il), I(top + 4 * il));
  // Staff positions of the accidentals of the key (treble; the bass clef's are two steps lower).
  static const int kSharps[7] = {0, 3, -1, 2, 5, 1, 4};
  static const int kFlats[7] = {4, 1, 5, 2, 6, 3, 7};
  const int shift = clef == 63 ? 2 : 0;
  float x = c.right + 0.6f * il;
  for (int k = 0; k < n; ++k) {
    const int position = (sharps ? kSharps[k] : kFlats[k]) + shift;
    const Rect a = DrawGlyph(s, sharps ? 35 : 98, I(x), I(top + position * il / 2));
    x = a.right + 0.35f * il;
  }
  x += 0.8f * il;
  if (upper && !lower) {
    DrawGlyph(s, upper, I(x), I(top + 2 * il));
  } else if (upper) {
    DrawGlyph(s, upper, I(x), I(top + il));
    DrawGlyph(s, lower, I(x), I(top + 3 * il));
  }
}

TEST_F(Recognisers, KeySignaturesOfNoneToSevenSharpsAndFlatsAreReadBack) {
  for (const float il : {10.0f, 14.0f, 20.0f}) {
    for (const bool sharps : {true, false}) {
      for (int n = 0; n <= 7; ++n) {
        SCOPED_TRACE(std::to_string(n) + (sharps ? " sharps" : " flats") + " at interline " + std::to_string(il));
        staff_ = NewGlyphStaff(I(24 * il), il, 6 * il);
        DrawStaffStart(staff_, 38, n, sharps, 51, 52);
        FinishGlyphStaff(staff_);
        ASSERT_TRUE(ExtraitCaracteresProbables(il));
        TraiteArmature(0, staff_.Image);
        const Armature& a = PorteeDeLaPage(0)->Cle;
        EXPECT_EQ(a.TypeClef, kClefSol);
        EXPECT_EQ(a.NbDieses, sharps ? n : 0);
        EXPECT_EQ(a.NbBemols, sharps ? 0 : n);
        EXPECT_EQ(a.NbBecarres, 0);
        EXPECT_EQ(a.Numerateur, 3);
        EXPECT_EQ(a.Denominateur, 4);
        for (int k = 0; k < n; ++k) EXPECT_EQ(a.Alterations[k].Genre, sharps ? 1u : 3u);
        if (n > 0) {
          EXPECT_EQ(a.Alterations[0].Position, sharps ? 0 : 4);
        }
        DisposeCarProb();
        DisposeGlyphStaff(staff_);
        EffacePortees();
      }
    }
  }
}

TEST_F(Recognisers, BassClefAndCommonTime) {
  staff_ = NewGlyphStaff(400, 20.0f, 120.0f);
  DrawStaffStart(staff_, 63, 2, false, 99, 0);
  FinishGlyphStaff(staff_);
  ASSERT_TRUE(ExtraitCaracteresProbables(20.0f));
  TraiteArmature(0, staff_.Image);
  const Armature& a = PorteeDeLaPage(0)->Cle;
  EXPECT_EQ(a.TypeClef, kClefFa);
  EXPECT_EQ(a.NbBemols, 2);
  EXPECT_EQ(a.Alterations[0].Position, 6);
  EXPECT_EQ(a.Abrege, 1);
  EXPECT_EQ(a.Numerateur, 4);
  EXPECT_EQ(a.Denominateur, 4);
}

// Draws the digits of `number` side by side from x, each touching the one before, on `baseline`.
void DrawTouchingDigits(GlyphStaff& s, const char* number, int16_t x, int16_t baseline) {
  for (const char* d = number; *d; ++d) {
    const Rect ink = DrawGlyph(s, *d, static_cast<int16_t>(x - GlyphInk(s, *d).left), baseline);
    x = static_cast<int16_t>(ink.right - 1);
  }
}

TEST_F(Recognisers, ATimeOfTouchingDigitsIsReadAsItsNumbers) {
  struct Case {
    const char *upper, *lower;
    int16_t numerator, denominator;
  };
  for (const Case& c : {Case{"12", "8", 12, 8}, Case{"15", "16", 15, 16}}) {
    SCOPED_TRACE(std::string(c.upper) + "/" + c.lower);
    staff_ = NewGlyphStaff(400, 20.0f, 120.0f);
    DrawStaffStart(staff_, 38, 0, false, 0, 0);
    const int16_t x = I(GlyphInk(staff_, 38).right + 0.8f * 20.0f + 0.8f * 20.0f);
    DrawTouchingDigits(staff_, c.upper, x, I(120.0f + 20.0f));
    DrawTouchingDigits(staff_, c.lower, x, I(120.0f + 3 * 20.0f));
    FinishGlyphStaff(staff_);
    ASSERT_TRUE(ExtraitCaracteresProbables(20.0f));
    TraiteArmature(0, staff_.Image);
    const Armature& a = PorteeDeLaPage(0)->Cle;
    EXPECT_EQ(a.Numerateur, c.numerator);
    EXPECT_EQ(a.Denominateur, c.denominator);
    DisposeCarProb();
    DisposeTableauGraphes();
    DisposeGlyphStaff(staff_);
    EffacePortees();
  }
}

TEST_F(Recognisers, ModeZeroImposesTheUsersKeyAndTime) {
  ListePages.Config.ModeArmature = 0;
  ListePages.TonaliteForcee = 10;
  ListePages.NbNoteRefParMesure = 6;
  ListePages.NbNoteRefParRonde = 8;
  staff_ = NewGlyphStaff(400, 20.0f, 120.0f);
  DrawStaffStart(staff_, 38, 2, true, 51, 52);
  FinishGlyphStaff(staff_);
  ASSERT_TRUE(ExtraitCaracteresProbables(20.0f));
  TraiteArmature(0, staff_.Image);
  const Armature& a = PorteeDeLaPage(0)->Cle;
  EXPECT_EQ(a.NbBemols, 3);
  EXPECT_EQ(a.NbDieses, 0);
  EXPECT_EQ(a.Numerateur, 6);
  EXPECT_EQ(a.Denominateur, 8);
  EXPECT_EQ(a.TypeClef, kClefSol);
}

TEST_F(Recognisers, ModeZeroWithANewDocumentsValuesGivesNoKeyInFourFour) {
  ListePages = ListePagesRecord{};
  ListePages.PageCourante = -1;
  InitConfigReconnaissance(&ListePages.Config);
  ListePages.Config.ModeArmature = 0;
  staff_ = NewGlyphStaff(400, 20.0f, 120.0f);
  DrawStaffStart(staff_, 38, 2, false, 51, 52);
  FinishGlyphStaff(staff_);
  ASSERT_TRUE(ExtraitCaracteresProbables(20.0f));
  TraiteArmature(0, staff_.Image);
  const Armature& a = PorteeDeLaPage(0)->Cle;
  EXPECT_EQ(a.NbBemols, 0);
  EXPECT_EQ(a.NbDieses, 0);
  EXPECT_EQ(a.Numerateur, 4);
  EXPECT_EQ(a.Denominateur, 4);
}

TEST_F(Recognisers, AGlyphImposedByACommandAreaGivesExactlyOneCandidate) {
  staff_ = NewGlyphStaff(300, 20.0f, 120.0f);
  const Rect rest = DrawGlyph(staff_, 206, 100, 160);
  FinishGlyphStaff(staff_);
  ASSERT_TRUE(ExtractWithArea(Rect{static_cast<int16_t>(rest.top + 5), static_cast<int16_t>(rest.left + 2),
                                   static_cast<int16_t>(rest.top + 25), static_cast<int16_t>(rest.left + 12)},
                              207));
  ASSERT_EQ(CountCode(207), 1);
  for (int16_t k = 0; k < NbCarProb; ++k) {
    const CarProb* c = CarProbDe(k);
    if (c->Code != 207) continue;
    EXPECT_EQ(c->Score, kScoreImpose);
    EXPECT_EQ(c->Position.v, rest.top + 15);
    EXPECT_EQ(c->Position.h, rest.left + 7);
  }
  EXPECT_EQ(CountCode(206), 1) << "the rest's own step treats it as usual";
}

// Specks, far below a symbol's size, are no candidates of the recognisers (a
// page under a dot screen has tens of thousands of them), but a glyph that a
// command area imposes on a speck is still read.
TEST_F(Recognisers, SpecksAreNoCandidatesButForAnAreaThatImposesAGlyph) {
  // A common time with a speck just left of it, in its rows, and another
  // speck above the staff: asked from the first speck, the common time's
  // recogniser read the sign once more. The candidates are those of the
  // staff without the specks.
  const auto candidates = [this](bool specks) {
    DisposeCarProb();
    DisposeGlyphStaff(staff_);
    EffacePortees();
    staff_ = NewGlyphStaff(300, 20.0f, 120.0f);
    const Rect c = DrawGlyph(staff_, 99, 150, 160);
    EXPECT_TRUE(c.top < 150 && c.bottom > 151);
    if (specks) {
      FillRect(staff_, static_cast<int16_t>(c.left - 3), 150, static_cast<int16_t>(c.left - 2), 151);
      FillRect(staff_, 240, 40, 241, 41);
    }
    FinishGlyphStaff(staff_);
    EXPECT_TRUE(ExtraitCaracteresProbables(20.0f));
    std::vector<std::string> lus;
    for (int16_t k = 0; k < NbCarProb; ++k) {
      const CarProb* p = CarProbDe(k);
      lus.push_back(std::to_string(p->Code) + " " + std::to_string(p->Score) + " at " + std::to_string(p->Position.h) +
                    "," + std::to_string(p->Position.v));
    }
    return lus;
  };
  const std::vector<std::string> propre = candidates(false);
  EXPECT_EQ(candidates(true), propre);
  EXPECT_GE(CountCode(99), 1);
  ASSERT_TRUE(ExtractWithArea(Rect{35, 236, 45, 246}, 46));
  ASSERT_EQ(CountCode(46), 1) << "the speck under the area";
  int16_t impose = 0;
  for (int16_t k = 0; k < NbCarProb; ++k)
    if (CarProbDe(k)->Code == 46 && CarProbDe(k)->Score == kScoreImpose) impose = k;
  EXPECT_EQ(CarProbDe(impose)->Position.h, 241);
  EXPECT_EQ(CarProbDe(impose)->Position.v, 40);
}

TEST_F(Recognisers, HeadOnTheSecondLedgerLineBelowIsPositionTwelve) {
  const float il = 20.0f;
  staff_ = NewGlyphStaff(300, il, 120.0f);
  const Rect ink = GlyphInk(staff_, 207);
  const int16_t x = 100, w = static_cast<int16_t>(ink.right - ink.left);
  for (int k = 5; k <= 6; ++k)
    FillRect(staff_, I(x - 0.4f * il), I(120 + k * il), I(x + w + 0.4f * il), I(120 + k * il + 2));
  DrawGlyph(staff_, 207, x, I(120 + 6 * il + 1));
  DrawGlyph(staff_, 207, 200, I(120 + 5 * il + 1));
  FinishGlyphStaff(staff_);
  int16_t p = 0;
  ASSERT_TRUE(PositionNotePortee(0, static_cast<int16_t>(x + w / 2), I(120 + 6 * il + 1), &p, true));
  EXPECT_EQ(p, 12);
  ASSERT_TRUE(PositionNotePortee(0, static_cast<int16_t>(x + w / 2), I(120 + 3.5f * il), &p, true));
  EXPECT_EQ(p, 7) << "inside the staff";
  ASSERT_TRUE(PositionNotePortee(0, 210, I(120 + 5 * il + 1), &p, false));
  EXPECT_EQ(p, 10);
}

TEST_F(Recognisers, HalfNotesAreFoundOnEveryLineAndInEverySpace) {
  // The music font's open head is one interline tall: in a space its outline runs along both lines,
  // and erasing the lines opened its ring.
  for (float il : {10.0f, 14.0f, 20.0f, 24.0f}) {
    const float top = 6 * il;
    staff_ = NewGlyphStaff(I(30 * il), il, top);
    std::vector<int16_t> centres;
    for (int k = 0; k <= 8; ++k) {
      const Rect r = DrawGlyph(staff_, 250, I((2 + 3 * k) * il), I(top + k * il / 2));
      FillRect(staff_, I(r.right - 0.12f * il), I(r.top - 3 * il), r.right, I((r.top + r.bottom) / 2));
      centres.push_back(static_cast<int16_t>((r.left + r.right) / 2));
    }
    FinishGlyphStaff(staff_);
    ASSERT_TRUE(ExtraitCaracteresProbables(il));
    for (int k = 0; k <= 8; ++k) {
      int found = 0;
      for (int16_t c = 0; c < NbCarProb; ++c) {
        const CarProb* p = CarProbDe(c);
        found += p->Code == 250 && std::abs(p->Position.h - centres[k]) < il &&
                 std::abs(p->Position.v - (top + k * il / 2)) <= il / 4;
      }
      EXPECT_EQ(found, 1) << "interline " << il << ", staff position " << k;
    }
    FixeGeometrieGraphes(nullptr);
    DisposeCarProb();
    DisposeTableauGraphes();
    DisposeGlyphStaff(staff_);
    EffacePortees();
  }
}

TEST_F(Recognisers, RingsOfALargeHollowShapeAreFoundWithoutDeepRecursion) {
  // A 300 x 300 square frame: its hole of 85 000 pixels is far deeper than a
  // call stack of recursive fills could hold.
  KivoOffscreen* image = CreeOffscreen(310, 310, 8);
  uint8_t* base = GetPixelsOffscreen(image);
  std::memset(base, CouleurBlanc, static_cast<size_t>(PixelsRowBytes) * 310);
  for (int y = 0; y < 300; ++y)
    for (int x = 0; x < 300; ++x)
      if (x < 4 || y < 4 || x >= 296 || y >= 296) base[y * PixelsRowBytes + x] = CouleurNoir;
  GeometrieGraphes geo{20.0f, 0.0f, 5};
  FixeGeometrieGraphes(&geo);
  ConstruitTableauGraphesImage(image, 0);
  ASSERT_EQ(NbGraphes, 1);
  AnneauForme anneaux[4];
  ASSERT_EQ(ChercheAnneaux(GrapheDeTable(0), anneaux, 4), 1);
  EXPECT_EQ(anneaux[0].TrouGauche, 4);
  EXPECT_EQ(anneaux[0].TrouDroite, 296);
  EXPECT_EQ(anneaux[0].Gauche, 0);
  EXPECT_EQ(anneaux[0].Bas, 300);
  FixeGeometrieGraphes(nullptr);
  DisposeTableauGraphes();
  DisposeOffscreen(&image);
}

// The first two staves of a fixture page, cut out and measured.
struct Cut {
  KivoOffscreen* image = nullptr;
  float top = 0, il = 0;
};

Cut CutStaff(KivoOffscreen* page, int16_t left, int16_t top, int16_t right, int16_t bottom) {
  Cut c;
  c.image = CreeOffscreen(static_cast<int16_t>(right - left), static_cast<int16_t>(bottom - top), 8);
  uint8_t* dst = GetPixelsOffscreen(c.image);
  const int32_t drb = PixelsRowBytes;
  const uint8_t* src = GetPixelsOffscreen(page);
  const int32_t srb = PixelsRowBytes;
  for (int y = top; y < bottom; ++y) std::memcpy(dst + (y - top) * drb, src + y * srb + left, static_cast<size_t>(right - left));
  // The five line rows: rows inked on four fifths of the cut's right half
  // (beams and dense groups ink less of it).
  std::vector<float> lines;
  const int w = right - left;
  for (int y = 0; y < bottom - top;) {
    int ink = 0;
    for (int x = w / 2; x < w; ++x) ink += dst[y * drb + x] == CouleurNoir;
    if (ink > 0.8 * (w / 2)) {
      int y2 = y;
      while (y2 + 1 < bottom - top) {
        int n = 0;
        for (int x = w / 2; x < w; ++x) n += dst[(y2 + 1) * drb + x] == CouleurNoir;
        if (n <= 0.8 * (w / 2)) break;
        ++y2;
      }
      lines.push_back((y + y2) / 2.0f);
      y = y2 + 1;
    } else {
      ++y;
    }
  }
  if (lines.size() == 5) {
    c.top = lines[0];
    c.il = (lines[4] - lines[0]) / 4;
  }
  return c;
}

// The start of a staff of a fixture page, as the page shows it: the cut spans the staff's zone, from
// just left of the staff.
struct DebutAttendu {
  const char* page;
  int16_t left, top, bottom;
  uint32_t clef;
  int16_t sharps, flats, numerator, denominator, sign;
};

// Reads the clef, key and time of each staff start of `expected`, cut from its page.
void VerifieDebutsDePortee(GlyphStaff& staff_, const std::vector<DebutAttendu>& expected) {
  std::string loaded;
  KivoOffscreen* page = nullptr;
  for (const DebutAttendu& e : expected) {
    SCOPED_TRACE(::testing::Message() << e.page << " staff at " << e.top);
    if (loaded != e.page) {
      if (page) DisposeOffscreen(&page);
      KivoOffscreen* decode = KivoLoadImageFileToOffscreen(DataPath(e.page).c_str());
      ASSERT_NE(decode, nullptr);
      page = ConvertitOffscreen32En8(decode);
      KivoDisposeOffscreen(decode);
      ASSERT_NE(page, nullptr);
      SeuilleOffscreen(page, kSeuilPageDefaut);
      loaded = e.page;
    }
    const int16_t right = static_cast<int16_t>(e.left + 1020);
    Cut c = CutStaff(page, e.left, e.top, right, e.bottom);
    ASSERT_GT(c.il, 10.0f);
    staff_ = NewGlyphStaff(static_cast<int16_t>(right - e.left), c.il, c.top);
    DisposeOffscreen(&staff_.Image);
    staff_.Image = c.image;
    FinishGlyphStaff(staff_);
    ASSERT_TRUE(ExtraitCaracteresProbables(c.il));
    TraiteArmature(0, staff_.Image);
    const Armature& a = PorteeDeLaPage(0)->Cle;
    EXPECT_EQ(a.TypeClef, e.clef);
    EXPECT_EQ(a.NbDieses, e.sharps);
    EXPECT_EQ(a.NbBemols, e.flats);
    EXPECT_EQ(a.Numerateur, e.numerator);
    EXPECT_EQ(a.Denominateur, e.denominator);
    EXPECT_EQ(a.Abrege, e.sign);
    DisposeCarProb();
    DisposeGlyphStaff(staff_);
    EffacePortees();
  }
  if (page) DisposeOffscreen(&page);
}

TEST_F(Recognisers, ClefKeyAndTimeOfFixtureStaves) {
  VerifieDebutsDePortee(staff_, {
      {"anna-magdalena-05.png", 280, 200, 470, kClefSol, 0, 2, 3, 4, 0},
      {"anna-magdalena-05.png", 280, 420, 680, kClefFa, 0, 2, 3, 4, 0},
      {"BWV-127.png", 280, 180, 460, kClefSol, 0, 3, 2, 2, 1},
      {"BWV-127.png", 280, 408, 690, kClefFa, 0, 3, 2, 2, 1},
      {"Czerny_Op_821_No_002.png", 280, 234, 515, kClefSol, 0, 0, 3, 4, 0},
      {"Czerny_Op_821_No_002.png", 280, 478, 760, kClefFa, 0, 0, 3, 4, 0},
      {"liszt-consolation-no1.png", 280, 245, 585, kClefSol, 4, 0, 4, 4, 1},
      {"liszt-consolation-no1.png", 280, 492, 822, kClefFa, 4, 0, 4, 4, 1},
      {"02-BlueBells.png", 270, 225, 565, kClefSol, 0, 3, 2, 4, 0},
      {"GiulianiOp100No12-page1.png", 353, 212, 540, kClefSol, 1, 0, 6, 8, 0},
      {"J95000-Banzai-Bushi.png", 281, 465, 808, kClefSol, 0, 0, 2, 4, 0},
      {"JPM069-Asaku-Tomo.png", 281, 444, 680, kClefSol, 0, 0, 4, 4, 1},
      {"knjze12monferD.png", 388, 320, 575, kClefSol, 0, 1, 6, 8, 0},
      {"anke.png", 262, 140, 430, kClefSol, 0, 2, 3, 4, 0},
      {"anke.png", 262, 780, 1080, kClefFa, 0, 2, 3, 4, 0},
  });
}

TEST_F(Recognisers, TwoDigitsThatTouchAreReadAsOneNumber) {
  // 12 over 8: the 1 and the 2 are one piece of ink, and the 8 touches the 12 at the middle line.
  VerifieDebutsDePortee(staff_, {{"study-twelve-eight.png", 280, 170, 400, kClefSol, 1, 0, 12, 8, 0}});
}

TEST_F(Recognisers, ANumeratorWithoutItsDenominatorLeavesTheTimeUnread) {
  // The first staff of the demonstration page with the 4 of its 3/4 taken out.
  VerifieDebutsDePortee(staff_, {{"staff-anna-time-without-denominator.png", 0, 0, 270, kClefSol, 0, 2, 0, 0, 0}});
}

}  // namespace
