// Vertical lines, beams and stems on a staff cut out of a fixture page; ties and slurs on synthetic staves; fixed-point curves; where a time is read; the accidental of each accidental glyph.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "documents/document.h"
#include "recognition/note_details.h"
#include "recognition/note_record.h"
#include "recognition/page_analysis.h"
#include "recognition/page_image.h"
#include "recognition/probable_chars.h"
#include "recognition/recognition_offscreens.h"
#include "recognition/staff_notes.h"
#include "recognition/staff_start.h"
#include "recognition/staff_table.h"
#include "recognition/ties.h"
#include "recognition/vertical_lines.h"
#include "services/application_colours.h"
#include "tests/recognition/support/recognition_setup.h"
#include "toolkit/base/memory.h"
#include "toolkit/graphics/quickdraw.h"

namespace {

KivoOffscreen* LoadPng(const std::string& name) { return LoadDataPage(name); }

// One staff over the whole image, its top line at `top`, lines `il` apart.
void MakeStaff(KivoOffscreen* image, float top, float il) {
  const int16_t s = AjoutePortee();
  Portee* p = PorteeDeLaPage(s);
  const int16_t w = KivoOffscreenWidth(image), h = KivoOffscreenHeight(image);
  p->NbLignes = 5;
  p->Interligne = il;
  p->Origine = {0, 0, h, w};
  p->Zone = p->Origine;
  p->Etendue = {static_cast<int16_t>(top), 0, static_cast<int16_t>(top + 4 * il), w};
  p->NbEchantillons = 2;
  p->Echantillons = NewHandleClear(2 * sizeof(EchantillonPortee), FourCC("NHMK"));
  auto* e = reinterpret_cast<EchantillonPortee*>(*p->Echantillons);
  e[0] = {0, 0.0f, top, il};
  e[1] = {0, static_cast<float>(w), top, il};
  AnalysePage.PorteeCourante = s;
}

class StaffSymbols : public ::testing::Test {
 protected:
  void SetUp() override {
    InitRecognitionForTest();
    ListePages.Config.AutoriserLiaisons = 1;
    ListePages.Config.AutoriserCorpsInverse = 0;
  }
  void TearDown() override {
    if (AnalysePage.ImagePortee) DisposeOffscreen(&AnalysePage.ImagePortee);
    if (AnalysePage.ImagePorteeLignes) DisposeOffscreen(&AnalysePage.ImagePorteeLignes);
    EffacePortees();
  }
  // The fixture staff: Bach's minuet, bars 1 to 3 of the first system (three
  // bar lines, nine stems, one group of four beamed eighths). With `dust`, under
  // fine dust: one ink pixel at every eighth column of every eighth row.
  void LoadFixtureStaff(bool dust = false) {
    KivoOffscreen* image = LoadPng("staff-anna-beam.png");
    ASSERT_NE(image, nullptr);
    if (dust) {
      uint8_t* base = GetPixelsOffscreen(image);
      for (int32_t y = 0; y < KivoOffscreenHeight(image); y += 8)
        for (int32_t x = 0; x < KivoOffscreenWidth(image); x += 8)
          base[static_cast<size_t>(y) * PixelsRowBytes + x] = CouleurNoir;
    }
    MakeStaff(image, 77.5f, 20.8f);
    AnalysePage.EpaisseurLigne = 3.0f;
    AnalysePage.ImagePorteeLignes = DupliqueOffscreen(image);
    ASSERT_TRUE(EffaceLignesPortee(0, image, 0));
    AnalysePage.ImagePortee = image;
  }
};

struct Counts {
  int bars = 0;
  int stems = 0;
};

Counts Classify() {
  Counts c;
  const Portee* p = PorteeDeLaPage(0);
  const float top = p->Etendue.top, bottom = p->Etendue.bottom, il = p->Interligne;
  for (int16_t n = 0; n < p->NbLignesVerticales; ++n) {
    const LigneVerticale* l = LigneVerticaleDe(0, n);
    if (l->Haut <= top + il / 2 && l->Haut + l->Hauteur >= bottom - il / 2)
      ++c.bars;
    else if (l->Hauteur >= 1.5f * il)  // stems of beamed notes end at the beam
      ++c.stems;
  }
  return c;
}

TEST_F(StaffSymbols, BarLinesAndStemsOfAFixtureStaff) {
  LoadFixtureStaff();
  ASSERT_TRUE(RechercheLignesVerticales());
  const Counts c = Classify();
  EXPECT_EQ(c.bars, 3);
  EXPECT_EQ(c.stems, 9);
  for (int16_t n = 0; n < PorteeDeLaPage(0)->NbLignesVerticales; ++n)
    EXPECT_GE(LigneVerticaleDe(0, n)->Largeur, 1);
}

// Dots that line up down a column are traced across the gaps between them as tall as the staff; they
// make no line: the staff's tall lines (its three bar lines and nine stems) stand where they stand on
// the clean staff, a stem possibly lengthened by the dots just over or under it.
TEST_F(StaffSymbols, DotsLinedUpUnderFineDustMakeNoVerticalLine) {
  const auto tallLines = [this](bool dust) {
    LoadFixtureStaff(dust);
    EXPECT_TRUE(RechercheLignesVerticales());
    std::vector<int16_t> xs;
    const Portee* p = PorteeDeLaPage(0);
    for (int16_t n = 0; n < p->NbLignesVerticales; ++n)
      if (LigneVerticaleDe(0, n)->Hauteur >= 1.5f * p->Interligne) xs.push_back(LigneVerticaleDe(0, n)->x);
    std::sort(xs.begin(), xs.end());
    TearDown();
    return xs;
  };
  const std::vector<int16_t> clean = tallLines(false), dusty = tallLines(true);
  ASSERT_EQ(clean.size(), 12u);
  ASSERT_EQ(dusty.size(), clean.size());
  for (size_t k = 0; k < clean.size(); ++k) EXPECT_NEAR(dusty[k], clean[k], 2) << "line " << k;
}

TEST_F(StaffSymbols, TheBeamGroupMarksItsFourStemsAndIsErased) {
  LoadFixtureStaff();
  ASSERT_TRUE(RechercheLignesVerticales());
  ASSERT_TRUE(RechercheAccroches());
  int beamed = 0;
  int16_t group = 0;
  for (int16_t n = 0; n < PorteeDeLaPage(0)->NbLignesVerticales; ++n) {
    const LigneVerticale* l = LigneVerticaleDe(0, n);
    if (l->NbAccroches == 0) continue;
    ++beamed;
    EXPECT_EQ(l->NbAccroches, 1);
    if (group == 0) group = l->NumAccroche;
    EXPECT_EQ(l->NumAccroche, group);
  }
  EXPECT_EQ(beamed, 4);
  // The beam (between the third and fourth stems, above the top line) is gone.
  uint8_t* base = GetPixelsOffscreen(AnalysePage.ImagePortee);
  int ink = 0;
  for (int y = 45; y < 70; ++y)
    for (int x = 440; x < 470; ++x) ink += base[y * PixelsRowBytes + x] == CouleurNoir;
  EXPECT_EQ(ink, 0);
}

TEST_F(StaffSymbols, HeadsFindTheirStems) {
  LoadFixtureStaff();
  ASSERT_TRUE(RechercheLignesVerticales());
  ASSERT_TRUE(RechercheAccroches());
  int16_t length = 0, beams = 0, group = 0;
  // The first beamed eighth (E, below the staff): stem up on its right.
  EXPECT_EQ(ChercheTige(0, 343, 140, &length, &beams, &group), kTigeHautDroite);
  EXPECT_EQ(beams, 1);
  EXPECT_GT(length, 40);
  // The quarter D of bar 1: stem down on its left.
  EXPECT_EQ(ChercheTige(0, 124, 98, &length, &beams, &group), kTigeBasGauche);
  EXPECT_EQ(beams, 0);
  // Nothing near an empty place.
  length = 77;
  EXPECT_EQ(ChercheTige(0, 600, 20, &length, &beams, &group), 0);
  EXPECT_EQ(length, 77) << "the length is left as it was";
}

// Banzai-Bushi, bars 1 to 3: in each bar a pair of eighths under one flat beam
// whose stems are 1.9 interlines apart (the beam is about two interlines long).
TEST_F(StaffSymbols, CloseEighthPairsKeepTheirBeams) {
  KivoOffscreen* image = LoadPng("staff-banzai-beams.png");
  ASSERT_NE(image, nullptr);
  MakeStaff(image, 41.0f, 20.75f);
  AnalysePage.EpaisseurLigne = 3.0f;
  AnalysePage.ImagePorteeLignes = DupliqueOffscreen(image);
  ASSERT_TRUE(EffaceLignesPortee(0, image, 0));
  AnalysePage.ImagePortee = image;
  ASSERT_TRUE(RechercheLignesVerticales());
  // The steep pairs rise 0.6 pixel a column, past the default slope limit of
  // 0.5: the page's beam slope is raised as the beam-parameters dialog does.
  ReglagesReconnaissance().AccrochePenteLimite = 0.8f;
  ASSERT_TRUE(RechercheAccroches());
  InitReglagesDefaut();
  // Group number -> stems (and their beam counts) under it.
  std::vector<std::vector<int16_t>> groups(32);
  for (int16_t n = 0; n < PorteeDeLaPage(0)->NbLignesVerticales; ++n) {
    const LigneVerticale* l = LigneVerticaleDe(0, n);
    if (l->NbAccroches == 0) continue;
    ASSERT_LT(l->NumAccroche, 32);
    groups[static_cast<size_t>(l->NumAccroche)].push_back(l->x);
    EXPECT_EQ(l->NbAccroches, 1) << "stem at " << l->x;
  }
  // The flat pairs lie at x 117-149, 291-323 and 464-496 of the cut-out; the
  // steep ones (rising 0.6 pixel a column) at 58-103, 232-277 and 406-451.
  const int pairs[6] = {117, 291, 464, 58, 232, 406};
  for (int left : pairs) {
    int found = 0;
    for (const auto& g : groups) {
      if (g.size() != 2) continue;
      const int a = std::min(g[0], g[1]), b = std::max(g[0], g[1]);
      if (a >= left - 8 && a <= left + 8 && b >= left + 24 && b <= left + 52) ++found;
    }
    EXPECT_EQ(found, 1) << "pair at " << left;
  }
  // The steep beams are erased up to the stem tops, so no thick corner is left
  // there for the head verifier to take as a head above the staff.
  uint8_t* base = GetPixelsOffscreen(AnalysePage.ImagePortee);
  for (int left : {58, 232, 406}) {
    int ink = 0;
    for (int y = 4; y < 30; ++y)
      for (int x = left + 20; x < left + 43; ++x) ink += base[y * PixelsRowBytes + x] == CouleurNoir;
    EXPECT_LT(ink, 10) << "beam at " << left;  // a few stray edge pixels at most
  }
}

TEST_F(StaffSymbols, ABeamSteeperThanTheLimitIsKeptWhereItsStemsBearItOut) {
  // Stem-up pairs under beams past the default slope limit (0.5), one case a column of the image: a straight
  // beam whose two stems end on it at both of its ends is a beam; a beam that runs on past its last stem, a
  // bent stroke and one steeper than twice the limit are not.
  struct Case {
    const char* what;
    float slope;         // rise in pixels a column
    float bend;          // the middle's lift above the straight line, in pixels
    int16_t secondStem;  // the second stem's column from the beam's start (the beam is 30 columns long)
    bool beam;
  };
  const Case cases[] = {
      {"steep beam held at both ends", 0.7f, 0.0f, 28, true},
      {"steep beam running on past its stems", 0.7f, 0.0f, 14, false},
      {"bent stroke held at both ends", 0.7f, 6.0f, 28, false},
      {"beam too steep", 1.3f, 0.0f, 28, false},
  };
  const int16_t w = 400, h = 160;
  KivoOffscreen* image = CreeOffscreen(w, h, 8);
  ASSERT_NE(image, nullptr);
  uint8_t* base = GetPixelsOffscreen(image);
  const int32_t rb = PixelsRowBytes;
  std::memset(base, CouleurBlanc, static_cast<size_t>(rb) * h);
  auto ink = [&](int x, int y0, int y1) {
    for (int y = y0; y < y1; ++y) base[y * rb + x] = CouleurNoir;
  };
  for (size_t k = 0; k < std::size(cases); ++k) {
    const Case& c = cases[k];
    const int left = 40 + static_cast<int>(k) * 90;
    auto top = [&](int dx) {
      const float t = dx / 29.0f;
      return static_cast<int>(std::lround(70.0f - c.slope * dx - 4.0f * c.bend * t * (1.0f - t)));
    };
    for (int dx = 0; dx < 30; ++dx) ink(left + dx, top(dx), top(dx) + 8);
    for (int dx : {0, static_cast<int>(c.secondStem)})
      for (int x = left + dx; x < left + dx + 2; ++x) ink(x, top(dx) + 4, 140);
  }
  MakeStaff(image, 90.0f, 10.0f);
  AnalysePage.ImagePortee = image;
  ASSERT_TRUE(RechercheLignesVerticales());
  ASSERT_TRUE(RechercheAccroches());
  for (size_t k = 0; k < std::size(cases); ++k) {
    const int left = 40 + static_cast<int>(k) * 90;
    int beamed = 0, stems = 0;
    for (int16_t n = 0; n < PorteeDeLaPage(0)->NbLignesVerticales; ++n) {
      const LigneVerticale* l = LigneVerticaleDe(0, n);
      if (l->x < left - 2 || l->x > left + 32) continue;
      ++stems;
      beamed += l->NbAccroches == 1;
    }
    EXPECT_GE(stems, 2) << cases[k].what;  // a stroke that steep also reads as short vertical lines
    EXPECT_EQ(beamed, cases[k].beam ? 2 : 0) << cases[k].what;
  }
}

TEST_F(StaffSymbols, ATupletNumberNeedsAsManyStemsInItsBeamGroup) {
  // Beam groups of stem-up quarters, a digit over each group's first stem end: a digit larger than the
  // group's count of stems is a fingering, not a tuplet.
  KivoOffscreen* image = CreeOffscreen(1200, 300, 8);
  ASSERT_NE(image, nullptr);
  MakeStaff(image, 100.0f, 10.0f);
  DisposeOffscreen(&image);
  ListePages.Config.AutoriserTuplets = 1;
  struct Group {
    int16_t heads;      // heads of the group, left to right
    int16_t chordHead;  // a second head on the stem of this head (-1 none)
    uint32_t digit;     // 163 "3", 162 "4", 164 "6"
    int16_t tuplet;     // what the group's notes get
  };
  const Group groups[] = {
      {3, -1, 162, 0},  // a "4" over three sixteenths: a fingering
      {3, -1, 163, 3},  // a triplet
      {6, -1, 164, 6},  // a sextuplet
      {2, 0, 163, 0},   // two stems, one of them a chord of two heads
      {8, -1, 162, 4},  // eight sixteenths under a "4": left as read
  };
  int16_t x = 50;
  for (size_t g = 0; g < std::size(groups); ++g) {
    const Group& group = groups[g];
    ASSERT_GE(AjouteCarProb(0, group.digit, 700, Point{95, x}), 0);  // two interlines above the stem end
    for (int16_t k = 0; k < group.heads; ++k) {
      for (int16_t h = 0; h < (k == group.chordHead ? 2 : 1); ++h) {
        NotePortee* n = NoteDe(0, AjouteNotePortee(0));
        n->Etat = kNoteReconnue;
        n->Glyphe = kGlypheNoire;
        n->x = x;
        n->y = static_cast<int16_t>(150 - 10 * h);
        n->Queue = kQueueNormale;
        n->HauteurQueue = 35;
        n->Accroche = static_cast<int16_t>(g + 1);
      }
      x = static_cast<int16_t>(x + 25);
    }
    x = static_cast<int16_t>(x + 50);
  }
  ASSERT_EQ(TraiteTuplets(), 1);
  DisposeCarProb();
  const Portee* p = PorteeDeLaPage(0);
  for (int16_t i = 0; i < p->NbNotes; ++i) {
    const NotePortee* n = NoteDe(0, i);
    EXPECT_EQ(n->Tuplet, groups[n->Accroche - 1].tuplet) << "group " << n->Accroche << " note at x " << n->x;
  }
}

TEST_F(StaffSymbols, LineTableAndTypes) {
  KivoOffscreen* image = CreeOffscreen(60, 60, 8);
  MakeStaff(image, 10.0f, 10.0f);
  EXPECT_EQ(AjouteLigneVerticale(0), 0);
  EXPECT_EQ(AjouteLigneVerticale(0), 1);
  LigneVerticaleDe(0, 1)->x = 30;
  SetTypeLignesVertX(0, 25, 30, kLigneBarreMesure);
  EXPECT_EQ(LigneVerticaleDe(0, 1)->Type, kLigneBarreMesure);
  EXPECT_EQ(LigneVerticaleDe(0, 0)->Type, kLigneNonClassee);
  {
    DialogCapture dialogs;
    SetTypeLigneVert(0, 2, 1);
    EXPECT_TRUE(dialogs.Contains("SetTypeLigneVert"));
  }
  DisposeLignesVerticales(0);
  EXPECT_EQ(PorteeDeLaPage(0)->NbLignesVerticales, 0);
  DisposeOffscreen(&image);
}

// A synthetic staff (lines at 60, 80, ... 140) with strokes drawn above it.
KivoOffscreen* TieImage(const std::vector<std::vector<int>>& strokes) {
  KivoOffscreen* image = CreeOffscreen(400, 220, 8);
  uint8_t* base = GetPixelsOffscreen(image);
  const int32_t rb = PixelsRowBytes;
  std::memset(base, CouleurBlanc, static_cast<size_t>(rb) * 220);
  for (int k = 0; k < 5; ++k)
    for (int x = 0; x < 400; ++x) base[(60 + 20 * k) * rb + x] = CouleurNoir;
  // Each stroke: x0, x1, y at the ends, sag at the middle (an arc), thickness.
  for (const auto& s : strokes) {
    for (int x = s[0]; x < s[1]; ++x) {
      const float t = static_cast<float>(x - s[0]) / (s[1] - s[0]);
      const int y = static_cast<int>(s[2] - s[3] * 4.0f * t * (1 - t));
      for (int d = 0; d < s[4]; ++d) base[(y + d) * rb + x] = CouleurNoir;
    }
  }
  return image;
}

int InkAbove(KivoOffscreen* image, int x0, int x1) {
  uint8_t* base = GetPixelsOffscreen(image);
  int ink = 0;
  for (int y = 0; y < 45; ++y)
    for (int x = x0; x < x1; ++x) ink += base[y * PixelsRowBytes + x] == CouleurNoir;
  return ink;
}

TEST_F(StaffSymbols, TiesAreTracedOutsideTheStaffAndShortOrFlatCurvesStay) {
  // A tie 120 wide rising 14 above its ends; a short one (20 < 1.5 il); a flat one (rises 4 < il / 2).
  KivoOffscreen* lines = TieImage({{20, 140, 40, 14, 2}, {200, 220, 40, 8, 2}, {260, 380, 40, 4, 2}});
  MakeStaff(lines, 60.0f, 20.0f);
  KivoOffscreen* erased = DupliqueOffscreen(lines);
  ASSERT_TRUE(RechercheLiaisonsImages(0, lines, erased));
  ASSERT_EQ(PorteeDeLaPage(0)->NbLiaisons, 1);
  const Liaison* t = LiaisonDe(0, 0);
  EXPECT_EQ(t->Cote, 1);
  EXPECT_EQ(t->Debut.h, 20);
  EXPECT_GE(t->Fin.h, 135);
  EXPECT_LT(InkAbove(erased, 20, 140), InkAbove(lines, 20, 140) / 2) << "the tie is erased";
  EXPECT_EQ(InkAbove(erased, 200, 380), InkAbove(lines, 200, 380)) << "the short and flat curves stay";
  // The staff lines themselves never start a trace.
  uint8_t* base = GetPixelsOffscreen(erased);
  EXPECT_EQ(base[100 * PixelsRowBytes + 50], CouleurNoir);
  ListePages.Config.AutoriserLiaisons = 0;
  EXPECT_TRUE(RechercheLiaisonsImages(0, lines, erased));
  EXPECT_EQ(PorteeDeLaPage(0)->NbLiaisons, 1) << "switched off: nothing traced";
  DisposeOffscreen(&erased);
  DisposeOffscreen(&lines);
}

TEST_F(StaffSymbols, EachTieHasItsOwnId) {
  KivoOffscreen* image = CreeOffscreen(400, 220, 8);
  MakeStaff(image, 60.0f, 20.0f);
  Portee* p = PorteeDeLaPage(0);
  // Tie 1 above, from (30, 40) to (100, 40): a note under its start only.
  // Tie 2 above, from (200, 40) to (300, 40): notes under both ends.
  for (int i = 0; i < 2; ++i) AjouteLiaison(0);
  *LiaisonDe(0, 0) = {1, {40, 30}, {40, 100}};
  *LiaisonDe(0, 1) = {1, {40, 200}, {40, 300}};
  p->NbNotes = 3;
  p->Notes = NewHandleClear(3 * sizeof(NotePortee), FourCC("NHMI"));
  auto* notes = reinterpret_cast<NotePortee*>(*p->Notes);
  notes[0].x = 32, notes[0].y = 60;
  notes[1].x = 205, notes[1].y = 70;
  notes[2].x = 298, notes[2].y = 70;
  RazNumeroLiaison();
  ASSERT_TRUE(AttacheLiaisonsNotes());
  EXPECT_EQ(notes[0].DebutLiaison, 1);
  EXPECT_EQ(notes[1].DebutLiaison, 2) << "the first tie's id is not passed on";
  EXPECT_EQ(notes[2].FinLiaison, 2);
  EXPECT_EQ(notes[0].FinLiaison, 0);
  EXPECT_EQ(NumeroLiaison, 3);
  DisposeLiaisons(0);
  EXPECT_EQ(p->NbLiaisons, 0);
  DisposeOffscreen(&image);
}

// Notes and ties are both in staff-image pixels: a staff whose image starts
// well down and right on the page attaches its ties exactly as one at the top.
TEST_F(StaffSymbols, TiesAttachInStaffImageCoordinatesWhereverTheStaffIs) {
  KivoOffscreen* image = CreeOffscreen(400, 220, 8);
  MakeStaff(image, 60.0f, 20.0f);
  Portee* p = PorteeDeLaPage(0);
  p->Origine = RectPortee16{700, 40, 920, 440};
  AjouteLiaison(0);
  *LiaisonDe(0, 0) = {0, {110, 50}, {110, 150}};  // below, from (50, 110) to (150, 110)
  p->NbNotes = 2;
  p->Notes = NewHandleClear(2 * sizeof(NotePortee), FourCC("NHMI"));
  auto* notes = reinterpret_cast<NotePortee*>(*p->Notes);
  notes[0].x = 52, notes[0].y = 100;
  notes[1].x = 148, notes[1].y = 100;
  RazNumeroLiaison();
  ASSERT_TRUE(AttacheLiaisonsNotes());
  EXPECT_EQ(notes[0].DebutLiaison, 1);
  EXPECT_EQ(notes[1].FinLiaison, 1);
  EXPECT_EQ(NumeroLiaison, 2);
  DisposeLiaisons(0);
  DisposeOffscreen(&image);
}

TEST_F(StaffSymbols, CurvesThroughTwoAndThreePoints) {
  KivoOffscreen* port = CreeOffscreen(120, 80, 8);
  KivoPort* saved = nullptr;
  GetPort(&saved);
  SetPort(port);
  uint8_t* base = GetPixelsOffscreen(port);
  std::memset(base, CouleurBlanc, static_cast<size_t>(PixelsRowBytes) * 80);
  const PointCourbe two[] = {{10, 40, 20}, {110, 40, 20}};
  AjusteCourbe(two, 2, 6, 2);
  base = GetPixelsOffscreen(port);
  int onLine = 0, off = 0;
  for (int y = 0; y < 80; ++y)
    for (int x = 0; x < 120; ++x)
      if (base[y * PixelsRowBytes + x] != CouleurBlanc) (std::abs(y - 40) <= 2 ? onLine : off)++;
  EXPECT_GE(onLine, 95) << "a straight stroke along the chord";
  EXPECT_EQ(off, 0);
  std::memset(base, CouleurBlanc, static_cast<size_t>(PixelsRowBytes) * 80);
  const PointCourbe three[] = {{10, 60, 10}, {60, 20, 30}, {110, 60, 10}};
  AjusteCourbe(three, 3, 6, 2);
  base = GetPixelsOffscreen(port);
  int top = 80;
  for (int y = 0; y < 80 && top == 80; ++y)
    if (base[y * PixelsRowBytes + 60] != CouleurBlanc) top = y;
  EXPECT_NEAR(top, 20, 4);
  int nearStart = 0;
  for (int y = 54; y <= 62; ++y)
    for (int x = 8; x <= 14; ++x) nearStart += base[y * PixelsRowBytes + x] != CouleurBlanc;
  EXPECT_GT(nearStart, 0) << "the curve starts at its first point";
  SetPort(saved);
  DisposeOffscreen(&port);
}

// Strokes on the image's edges (the first and last columns, the top and
// bottom rows) and beams running into the left and right edges: every trace
// and every erased column stays inside the image.
TEST_F(StaffSymbols, StrokesAndBeamsAtTheImageEdgesStayInside) {
  const int16_t w = 160, h = 100;
  KivoOffscreen* image = CreeOffscreen(w, h, 8);
  uint8_t* base = GetPixelsOffscreen(image);
  const int32_t rb = PixelsRowBytes;
  std::memset(base, CouleurBlanc, static_cast<size_t>(rb) * h);
  auto fill = [&](int x0, int y0, int x1, int y1) {
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) base[y * rb + x] = CouleurNoir;
  };
  fill(0, 0, 2, h);          // stem on the left edge, top to bottom
  fill(w - 2, 0, w, h);      // stem on the right edge, top to bottom
  fill(40, 0, 42, 70);       // stems joined to the edges by beams: one
  fill(110, 20, 112, 90);    // along the top row, one into the right edge
  fill(0, 0, 42, 5);
  fill(110, 85, w, 90);
  MakeStaff(image, 30.0f, 10.0f);
  AnalysePage.ImagePortee = image;
  ASSERT_TRUE(RechercheLignesVerticales());
  std::vector<int16_t> xs;
  for (int16_t n = 0; n < PorteeDeLaPage(0)->NbLignesVerticales; ++n) {
    const LigneVerticale* l = LigneVerticaleDe(0, n);
    xs.push_back(l->x);
    EXPECT_GE(l->Haut, 0);
    EXPECT_LE(l->Haut + l->Hauteur, h);
    EXPECT_GE(l->x, 0);
    EXPECT_LE(l->x + l->Largeur, w);
  }
  std::sort(xs.begin(), xs.end());
  EXPECT_EQ(xs, (std::vector<int16_t>{0, 40, 110, w - 2}));
  ASSERT_TRUE(RechercheAccroches());
  // The beams are erased up to the edges; the left-edge stem beside the right
  // beam's rows (the next bytes after each row's end when rows are not padded)
  // is left whole.
  ASSERT_EQ(rb, w);
  int beamInk = 0, stemInk = 0;
  for (int y = 0; y < 4; ++y)
    for (int x : {10, 20, 30}) beamInk += base[y * rb + x] == CouleurNoir;
  for (int y = 86; y < 89; ++y)
    for (int x : {130, 140, 150}) beamInk += base[y * rb + x] == CouleurNoir;
  for (int y = 70; y < h; ++y)
    for (int x = 0; x < 2; ++x) stemInk += base[y * rb + x] == CouleurNoir;
  EXPECT_EQ(beamInk, 0);
  EXPECT_EQ(stemInk, 60);
}

}  // namespace

namespace {

// A digit, or a common-time or cut-time sign, offered to the time reader: its code and its middle, in
// interlines right of the reading's start and down from the top line.
struct SigneOffert {
  uint32_t code;
  float x, y;
  uint16_t graphe;
};

// A staff whose top line lies at y 100, 10 px an interline, a kept head on graph 9, and the candidates
// offered, each at x 200 plus its place.
void OffreSignes(const std::vector<SigneOffert>& signes) {
  EffacePortees();
  DisposeCarProb();
  KivoOffscreen* image = CreeOffscreen(600, 200, 8);
  MakeStaff(image, 100.0f, 10.0f);
  DisposeOffscreen(&image);
  NotePortee* n = NoteDe(0, AjouteNotePortee(0));
  n->Etat = kNoteReconnue;
  n->Glyphe = kGlypheRonde;
  n->GrapheTete = 9;
  for (const SigneOffert& s : signes)
    AjouteCarProb(s.graphe, s.code, 800, Point{static_cast<int16_t>(100 + 10 * s.y), static_cast<int16_t>(200 + 10 * s.x)});
}

// A time read on the staff of OffreSignes from x 200, at the staff's start or right of a bar line, from the
// candidates offered: numerator x 100 + denominator, 0 when none is read.
int32_t TempsLu(const std::vector<SigneOffert>& signes, bool apresBarre) {
  OffreSignes(signes);
  Armature a{};
  a.FinX = 200;
  const int16_t lu = LitChiffrage(&a, 0, nullptr, apresBarre) || LitChiffrageAbrege(&a, 0, nullptr, apresBarre);
  DisposeCarProb();
  return lu ? a.Numerateur * 100 + a.Denominateur : 0;
}

TEST_F(StaffSymbols, ATimeStandsWhereATimeCanStand) {
  // The digits' middles lie an interline under the top line and an interline over the bottom line; a
  // sign's on the middle line. "69" is two digits side by side on one graph.
  const SigneOffert trois{'3', 1, 1, 1}, quatre{'4', 1, 3, 2}, six{'6', 0.6f, 3, 3}, neuf{'9', 1.4f, 3, 3};
  const SigneOffert un{'1', 0.6f, 3, 4}, seize{'6', 1.4f, 3, 4};
  struct Cas {
    const char* quoi;
    std::vector<SigneOffert> signes;
    bool apresBarre;
    int32_t temps;
  } cas[] = {
      {"3/4 at the staff's start", {trois, quatre}, false, 304},
      {"3/16 at the staff's start", {trois, un, seize}, false, 316},
      {"a lower 69 is no number of notes to a whole", {trois, six, neuf}, false, 0},
      {"3/4 right of a bar line", {trois, quatre}, true, 304},
      {"an upper number over the staff, right of a bar line", {{'3', 1, -0.6f, 1}, quatre}, true, 0},
      {"... at the staff's start, where its shape may reach beyond the lines", {{'3', 1, -0.6f, 1}, quatre}, false, 304},
      {"a lower number two interlines aside, right of a bar line", {trois, {'4', 3, 3, 2}}, true, 0},
      {"digits on a kept head, right of a bar line", {{'3', 1, 1, 9}, {'4', 1, 3, 9}}, true, 0},
      {"a common-time sign on the middle line, right of a bar line", {{99, 1, 2, 5}}, true, 404},
      {"a cut-time sign on a kept head, right of a bar line", {{67, 1, 2, 9}}, true, 0},
      {"a sign an interline and a half under the middle line, right of a bar line", {{99, 1, 3.5f, 5}}, true, 0},
      {"... at the staff's start", {{99, 1, 3.5f, 5}}, false, 404},
  };
  for (const Cas& c : cas) EXPECT_EQ(TempsLu(c.signes, c.apresBarre), c.temps) << c.quoi;
}

// The key read on the staff of OffreSignes from x 200, from the candidates offered: sharps x 100 + flats
// x 10 + naturals.
int32_t AlterationsLues(const std::vector<SigneOffert>& signes) {
  OffreSignes(signes);
  Armature a{};
  a.FinX = 200;
  LitArmatureAlterations(&a, 0, nullptr);
  DisposeCarProb();
  return a.NbDieses * 100 + a.NbBemols * 10 + a.NbBecarres;
}

TEST_F(StaffSymbols, AKeyStandsLeftOfTheTime) {
  // A "4" reads as a natural where a key may stand: right of a bar line the key window reaches the time.
  const SigneOffert trois{'3', 1, 1, 1}, quatre{'4', 1, 3, 2}, becarreSurLeQuatre{110, 1, 2.2f, 2};
  struct Cas {
    const char* quoi;
    std::vector<SigneOffert> signes;
    int32_t cle;
  } cas[] = {
      {"a natural on the 4 of a 3/4", {trois, quatre, becarreSurLeQuatre}, 0},
      {"a natural left of a 3/4", {{110, 0.5f, 2.2f, 6}, {'3', 2.5f, 1, 1}, {'4', 2.5f, 3, 2}}, 1},
      {"two flats left of a 3/4", {{98, 0.5f, 1.5f, 6}, {98, 1.5f, 3, 7}, {'3', 3, 1, 1}, {'4', 3, 3, 2}}, 20},
      {"a natural with no time", {becarreSurLeQuatre}, 1},
      {"a natural on a digit with no number under it", {trois, becarreSurLeQuatre}, 1},
  };
  for (const Cas& c : cas) EXPECT_EQ(AlterationsLues(c.signes), c.cle) << c.quoi;
}

TEST_F(StaffSymbols, EachAccidentalGlyphGivesItsAccidental) {
  // A head on the second line (position 6) at x 300 of the staff of OffreSignes, and one accidental glyph
  // an interline left of it, read by each of the three readers that take one: the accidental of a new
  // head (sharp 35, flat 98, natural 110), that of a grace note (their small glyphs 73, 105, 233), and
  // the pass that gives the accidentals left over to the nearest head on their right.
  enum Lecteur { kTete, kAppogiature, kRestantes };
  struct Cas {
    uint32_t glyphe;
    Lecteur lecteur;
    int32_t alteration;
  } cas[] = {
      {35, kTete, kDiese},          {98, kTete, kBemol},          {110, kTete, kBecarre},
      {73, kAppogiature, kDiese},   {105, kAppogiature, kBemol},  {233, kAppogiature, kBecarre},
      {35, kRestantes, kDiese},     {98, kRestantes, kBemol},     {110, kRestantes, kBecarre},
  };
  for (const Cas& c : cas) {
    OffreSignes({{c.glyphe, 9, 3, 1}});
    NotePortee* n = NoteDe(0, 0);
    n->Glyphe = kGlypheNoire;
    n->x = 300;
    n->y = 130;
    n->Interligne = 6;
    n->Alteration = kSansAlteration;
    int16_t score = 0, graphe = -1;
    int32_t lue = kSansAlteration;
    switch (c.lecteur) {
      case kTete: lue = CalculeAlteration(0, 300, 130, 6, &score, &graphe); break;
      case kAppogiature: lue = CalculeAlterationAppogiature(0, 300, 130, 6, &score, &graphe); break;
      case kRestantes: {
        const Rect tout{-32000, -32000, 32000, 32000};
        EXPECT_EQ(TraiteAlteration(&tout), 1);
        lue = static_cast<int32_t>(n->Alteration);
        break;
      }
    }
    EXPECT_EQ(lue, c.alteration) << "glyph " << c.glyphe << ", reader " << c.lecteur;
    DisposeCarProb();
  }
}

}  // namespace
