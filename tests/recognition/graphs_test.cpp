// Connected-component graphs: tables of small images, the fill's stack limit, run queries, derived lists and merged shapes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "recognition/graphs.h"
#include "recognition/recognition_offscreens.h"
#include "services/application_colours.h"
#include "tests/recognition/support/recognition_setup.h"

namespace {

// An 8-bit image from rows of '#' (ink) and '.' (background).
KivoOffscreen* Image(const std::vector<std::string>& rows) {
  const auto w = static_cast<int16_t>(rows[0].size()), h = static_cast<int16_t>(rows.size());
  KivoOffscreen* o = CreeOffscreen(w, h, 8);
  uint8_t* base = GetPixelsOffscreen(o);
  for (int16_t y = 0; y < h; ++y)
    for (int16_t x = 0; x < w; ++x)
      base[y * PixelsRowBytes + x] = rows[static_cast<size_t>(y)][static_cast<size_t>(x)] == '#' ? CouleurNoir : CouleurBlanc;
  return o;
}

class Graphs : public ::testing::Test {
 protected:
  void SetUp() override {
    InitRecognitionForTest();
    geometrie_ = {10.0f, -1000.0f, 5};
    FixeGeometrieGraphes(&geometrie_);
  }
  void TearDown() override {
    DisposeTableauGraphes();
    FixeGeometrieGraphes(nullptr);
    for (KivoOffscreen*& o : images_) DisposeOffscreen(&o);
  }
  bool Build(const std::vector<std::string>& rows) {
    images_.push_back(Image(rows));
    return ConstruitTableauGraphesImage(images_.back(), 0);
  }
  // The one graph of rows that draw one component, with its one thin stroke;
  // null (a failure told) when they hold more or fewer.
  Graphe* OneStroke(const std::vector<std::string>& rows) {
    EXPECT_TRUE(Build(rows));
    EXPECT_EQ(NbGraphes, 1);
    Graphe* g = NbGraphes == 1 ? GrapheDeTable(0) : nullptr;
    EXPECT_EQ(CompteTraitsVerticauxGraphe(g), 1);
    return CompteTraitsVerticauxGraphe(g) == 1 ? g : nullptr;
  }
  GeometrieGraphes geometrie_{};
  std::vector<KivoOffscreen*> images_;
};

int32_t TotalRuns(const Graphe* g) {
  int32_t n = 0;
  for (int16_t r = 0; r < g->NbRangees; ++r) n += g->Rangees[r].NbRuns;
  return n;
}

TEST_F(Graphs, SmallImagesGiveTheirComponents) {
  struct Case {
    const char* name;
    std::vector<std::string> rows;
    int16_t graphs;
    Rect firstBounds;
    int32_t firstPixels;
  };
  const Case cases[] = {
      {"one pixel", {".....", "..#..", "....."}, 1, {1, 2, 2, 3}, 1},
      {"corner touching is one component", {"##....", "##....", "..##..", "..##.."}, 1, {0, 0, 4, 4}, 8},
      {"two apart", {"#.#", "#.#"}, 2, {0, 0, 2, 1}, 2},
      {"numbered by leftmost column, then top", {"..#", "#..", "..#"}, 3, {1, 0, 2, 1}, 1},
      {"empty image", {"....", "...."}, 0, {}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(Build(c.rows));
    ASSERT_EQ(NbGraphes, c.graphs);
    if (c.graphs == 0) continue;
    const Graphe* g = GrapheDeTable(0);
    EXPECT_EQ(g->Bornes.top, c.firstBounds.top);
    EXPECT_EQ(g->Bornes.left, c.firstBounds.left);
    EXPECT_EQ(g->Bornes.bottom, c.firstBounds.bottom);
    EXPECT_EQ(g->Bornes.right, c.firstBounds.right);
    EXPECT_EQ(g->NbPixels, c.firstPixels);
    EXPECT_EQ(g->NbRangees, c.firstBounds.bottom - c.firstBounds.top);
    EXPECT_EQ(g->NbBoules, -1) << "lists are built on first use";
  }
  // The one pixel: one row with one run of length 1.
  ASSERT_TRUE(Build({"#"}));
  const Graphe* g = GrapheDeTable(0);
  ASSERT_EQ(g->Rangees[0].NbRuns, 1);
  EXPECT_EQ(g->Rangees[0].Runs[0].Centre, 0);
  EXPECT_EQ(g->Rangees[0].Runs[0].Longueur, 1);
}

TEST_F(Graphs, RunsOfARowAndTheirQueries) {
  ASSERT_TRUE(Build({"##.####..###", "############"}));
  ASSERT_EQ(NbGraphes, 1);
  Graphe* g = GrapheDeTable(0);
  ASSERT_EQ(g->Rangees[0].NbRuns, 3);
  EXPECT_EQ(g->Rangees[0].Runs[1].Centre, 4);  // (3 + 6) / 2
  EXPECT_EQ(g->Rangees[0].Runs[1].Longueur, 4);
  EXPECT_EQ(RunContenant(g, 10, 0), 2);
  EXPECT_EQ(RunContenant(g, 8, 0), -1);
  EXPECT_EQ(RunProche(g, 8, 0), 2) << "nearest centre: 10 is 2 away, 4 is 4";
  EXPECT_EQ(RunProche(g, 7, 0), 1) << "equal distances: the first";
  EXPECT_EQ(RunProche(g, 3, -1), -1);
  EXPECT_EQ(RunProche(g, 3, 2), -1) << "below the last row";
  g->Rangees[0].Runs[2].Pris = 1;
  EXPECT_EQ(RunContenant(g, 10, 0), -1) << "taken runs are not found";
  EffaceMarquesRuns(g);
  EXPECT_EQ(RunContenant(g, 10, 0), 2);
  EXPECT_TRUE(RunsSeTouchent(4, 2, 8, 1));   // 6 .. 7: gap 1
  EXPECT_FALSE(RunsSeTouchent(10, 1, 4, 2)); // 6 .. 9: gap 3, either order
}

TEST_F(Graphs, TwoTouchingHeadsAreOneGraphWithTwoBlobs) {
  // Two filled discs of diameter 9 touching at one point, away from the staff.
  std::vector<std::string> rows(12, std::string(24, '.'));
  auto disc = [&](int cx, int cy) {
    for (int y = 0; y < 12; ++y)
      for (int x = 0; x < 24; ++x)
        if ((x - cx) * (x - cx) + (y - cy) * (y - cy) <= 20) rows[static_cast<size_t>(y)][static_cast<size_t>(x)] = '#';
  };
  disc(6, 5);
  disc(15, 6);
  ASSERT_TRUE(Build(rows));
  ASSERT_EQ(NbGraphes, 1);
  Graphe* g = GrapheDeTable(0);
  EXPECT_EQ(CompteSegmentsGraphe(g), 2);
  const BouleGraphe* b = PlusGrosseBoule(g);
  ASSERT_NE(b, nullptr);
  EXPECT_GE(b->Diametre, 5);
  EXPECT_EQ(b->Score, 100);
}

TEST_F(Graphs, AComponentDeeperThanTheStackIsSplitNotLost) {
  // A solid block of 200 x 200 ink: the fill's stack overflows its cap.
  std::vector<std::string> rows(200, std::string(200, '#'));
  ASSERT_TRUE(Build(rows));
  ASSERT_GT(NbGraphes, 1);
  int32_t pixels = 0;
  for (int16_t i = 0; i < NbGraphes; ++i) pixels += GrapheDeTable(i)->NbPixels;
  EXPECT_EQ(pixels, 200 * 200) << "every pixel belongs to exactly one graph";
  // The pieces touch, so a merged row can hold more runs than width / 2 + 1.
  const Rect all{0, 0, 200, 200};
  Graphe* shape = ExtraitFormeRect(&all, true, FourCC("Test"));
  ASSERT_NE(shape, nullptr);
  int32_t runs = 0;
  for (int16_t i = 0; i < NbGraphes; ++i) runs += TotalRuns(GrapheDeTable(i));
  EXPECT_EQ(TotalRuns(shape), runs);
  EXPECT_EQ(shape->Marque, 1);
  EXPECT_EQ(shape->Tag, FourCC("Test"));
  EXPECT_EQ(GrapheDeTable(0)->Marque, 0) << "the clear flag consumed the graphs";
  for (int16_t r = 0; r < shape->NbRangees; ++r)
    for (int16_t k = 1; k < shape->Rangees[r].NbRuns; ++k)
      EXPECT_LE(shape->Rangees[r].Runs[k - 1].Centre, shape->Rangees[r].Runs[k].Centre);
  DisposeGraphe(shape);
}

TEST_F(Graphs, ARectanglesGraphsAndShapeAreThoseOfTheWholeTable) {
  // Specks, short strokes and a few long ones over a 300 x 120 image, and
  // rectangles of every size, some past the image: the graphs the index finds
  // are those that walking the whole table finds, in table order, and the
  // shape is the one merging them one by one gives.
  std::mt19937 rng(7);
  std::vector<std::string> rows(120, std::string(300, '.'));
  for (int k = 0; k < 900; ++k) rows[rng() % 120][rng() % 300] = '#';
  for (int k = 0; k < 40; ++k) {
    const size_t y = rng() % 120, x = rng() % 300, n = 1 + rng() % 40;
    for (size_t i = 0; i < n && x + i < 300; ++i) rows[y][x + i] = '#';
  }
  for (size_t x = 10; x < 290; ++x) rows[60][x] = '#';
  for (size_t y = 5; y < 115; ++y) rows[y][150] = '#';
  ASSERT_TRUE(Build(rows));
  ASSERT_GT(NbGraphes, 300);
  std::vector<int16_t> found;
  for (int k = 0; k < 300; ++k) {
    const auto a = static_cast<int16_t>(static_cast<int>(rng() % 340) - 20), b = static_cast<int16_t>(static_cast<int>(rng() % 160) - 20);
    const Rect r{b, a, static_cast<int16_t>(b + rng() % 50), static_cast<int16_t>(a + rng() % 90)};
    SCOPED_TRACE(::testing::Message() << "rect " << r.top << " " << r.left << " " << r.bottom << " " << r.right);
    std::vector<int16_t> walked;
    Graphe* merged = nullptr;
    for (int16_t i = 0; i < NbGraphes; ++i) {
      const Rect& g = GrapheDeTable(i)->Bornes;
      if (std::max(g.left, r.left) >= std::min(g.right, r.right) || std::max(g.top, r.top) >= std::min(g.bottom, r.bottom))
        continue;
      walked.push_back(i);
      Graphe* next = FusionneGraphes(merged, GrapheDeTable(i));
      DisposeGraphe(merged);
      merged = next;
    }
    GraphesDansRect(r, &found);
    ASSERT_EQ(found, walked);
    Graphe* shape = ExtraitFormeRect(&r, false, FourCC("Test"));
    ASSERT_EQ(shape == nullptr, merged == nullptr);
    if (shape) {
      EXPECT_EQ(std::memcmp(&shape->Bornes, &merged->Bornes, sizeof(Rect)), 0);
      ASSERT_EQ(shape->NbRangees, merged->NbRangees);
      for (int16_t y = 0; y < shape->NbRangees; ++y) {
        ASSERT_EQ(shape->Rangees[y].NbRuns, merged->Rangees[y].NbRuns) << "row " << y;
        for (int16_t j = 0; j < shape->Rangees[y].NbRuns; ++j) {
          EXPECT_EQ(shape->Rangees[y].Runs[j].Centre, merged->Rangees[y].Runs[j].Centre);
          EXPECT_EQ(shape->Rangees[y].Runs[j].Longueur, merged->Rangees[y].Runs[j].Longueur);
        }
      }
    }
    DisposeGraphe(shape);
    DisposeGraphe(merged);
  }
  // A table made again is indexed again.
  ASSERT_TRUE(Build({"#.#", "..."}));
  GraphesDansRect(Rect{0, 0, 3, 3}, &found);
  EXPECT_EQ(found, (std::vector<int16_t>{0, 1}));
}

TEST_F(Graphs, StrokesStrandsAndThickStrokes) {
  // A 2-pixel stem of 30 rows with a 12-pixel bar of 4 rows at its bottom.
  std::vector<std::string> rows(34, std::string(20, '.'));
  for (int y = 0; y < 30; ++y) rows[static_cast<size_t>(y)].replace(5, 2, "##");
  for (int y = 30; y < 34; ++y) rows[static_cast<size_t>(y)].replace(2, 12, std::string(12, '#'));
  Graphe* g = OneStroke(rows);
  ASSERT_NE(g, nullptr);
  const TraitVerticalGraphe* t = PlusLongTraitVertical(g);
  EXPECT_EQ(t->y1, 0);
  EXPECT_EQ(t->y2, 30);
  EXPECT_EQ(t->LongueurMoyenne, 2);
  ASSERT_EQ(CompteTraitsEpaisGraphe(g), 1);
  EXPECT_EQ(g->TraitsEpais->y1, 30);
  EXPECT_EQ(g->TraitsEpais->NbRangees, 4);
  EXPECT_EQ(CompteBrinsGraphe(g), 1) << "every row has one run: one stretch";
  EXPECT_TRUE(EstTraitVerticalSeul(g, 30, 40, 30.0f));
  int16_t gauche, droite, haut, bas;
  CompteTraitsBords(g, &gauche, &droite, &haut, &bas, 10.0f);
  EXPECT_EQ(haut, 1);
  EXPECT_EQ(gauche, 1);
  EXPECT_EQ(droite, 1);
  MarqueGraphe(g, 0);
  EXPECT_EQ(PlusLongTraitVertical(g), nullptr) << "marked elements are not offered";
}

TEST_F(Graphs, StrokesAcrossAShortGapAreJoinedIntoOne) {
  // A 2-pixel stem broken by a 6-pixel knot of 2 rows (too wide for a thin
  // stroke): two strokes, rows 0-9 and 12-21, that continue each other are
  // one stroke of rows 0-22. The joined one's record is freed as it goes
  // (a read of it after that is a use after free under the sanitizers).
  std::vector<std::string> rows(22, std::string(12, '.'));
  for (int y = 0; y < 22; ++y) rows[static_cast<size_t>(y)].replace(5, 2, "##");
  for (int y = 10; y < 12; ++y) rows[static_cast<size_t>(y)].replace(3, 6, std::string(6, '#'));
  Graphe* g = OneStroke(rows);
  ASSERT_NE(g, nullptr);
  const TraitVerticalGraphe* t = PlusLongTraitVertical(g);
  EXPECT_EQ(t->y1, 0);
  EXPECT_EQ(t->y2, 22);
  EXPECT_EQ(t->Suivant, nullptr);
}

TEST_F(Graphs, SmallQueries) {
  EXPECT_FLOAT_EQ(DistancePoints(1, 1, 1, 1), 0.0f);
  EXPECT_FLOAT_EQ(DistancePoints(0, 0, 3, 4), 5.0f);
  EXPECT_TRUE(SurGrilleDemiInterligne(10.0f, 5.0f));
  EXPECT_TRUE(SurGrilleDemiInterligne(15.0f, 5.2f));  // trunc(5.2 x 3) = 15
  EXPECT_FALSE(SurGrilleDemiInterligne(12.0f, 5.0f));
  ASSERT_TRUE(Build({"####", "####", "####"}));
  EXPECT_TRUE(TesteDimensionsForme(GrapheDeTable(0), 3.0f, 5.0f, 2.0f, 4.0f));
  EXPECT_FALSE(TesteDimensionsForme(GrapheDeTable(0), 4.0f, 5.0f, 2.0f, 4.0f)) << "bounds are strict";
}

TEST_F(Graphs, InkCutToARectangleIsOneShapeReadLeftToRight) {
  // A U and a lone pixel inside it: the rectangle (rows 1-3, columns 1-9) cuts the U's two arms and
  // leaves out its bottom; in row 2 the pixel's run comes between the U's two.
  ASSERT_TRUE(Build({
      "##.......##",
      "##.......##",
      "##...#...##",
      "##.......##",
      "###########",
  }));
  ASSERT_EQ(NbGraphes, 2);
  const Rect r{1, 1, 4, 10};
  Graphe* f = ExtraitFormeDecoupee(&r, FourCC("Test"));
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->Bornes.top, 1);
  EXPECT_EQ(f->Bornes.left, 1);
  EXPECT_EQ(f->Bornes.bottom, 4);
  EXPECT_EQ(f->Bornes.right, 10);
  EXPECT_EQ(f->Tag, FourCC("Test"));
  EXPECT_EQ(f->Marque, 1);
  EXPECT_EQ(f->NbPixels, 7);
  EXPECT_EQ(TotalRuns(f), 7);
  ASSERT_EQ(f->Rangees[1].NbRuns, 3);
  for (int k = 0; k < 3; ++k) {
    EXPECT_EQ(f->Rangees[1].Runs[k].Centre, 1 + 4 * k) << "run " << k;
    EXPECT_EQ(f->Rangees[1].Runs[k].Longueur, 1) << "run " << k;
  }
  EXPECT_EQ(EncreGrapheDansRect(f, r), 7);
  EXPECT_EQ(EncreGrapheDansRect(f, Rect{0, 0, 3, 4}), 2);
  EXPECT_EQ(EncreGrapheDansRect(nullptr, r), 0);
  DisposeGraphe(f);
  const Rect vide{0, 2, 4, 5};
  EXPECT_EQ(ExtraitFormeDecoupee(&vide, 0), nullptr);
  const Rect plat{2, 1, 2, 10};
  EXPECT_EQ(ExtraitFormeDecoupee(&plat, 0), nullptr);
}

TEST_F(Graphs, TheGraphCountStopsAt32767) {
  // Single ink pixels two apart: 182 x 182 = 33124 components, more than the
  // 16-bit count holds. The table keeps the first 32767 and stays whole.
  std::vector<std::string> rows(364, std::string(364, '.'));
  for (size_t y = 0; y < rows.size(); y += 2)
    for (size_t x = 0; x < rows[y].size(); x += 2) rows[y][x] = '#';
  ASSERT_TRUE(Build(rows));
  ASSERT_EQ(NbGraphes, kMaxGraphes);
  EXPECT_EQ(kMaxGraphes, 32767);
  // Found column by column: the last kept one lies in column 2 x (32766 / 182).
  const Graphe* last = GrapheDeTable(static_cast<int16_t>(NbGraphes - 1));
  ASSERT_NE(last, nullptr);
  EXPECT_EQ(last->Bornes.left, 2 * (32766 / 182));
  EXPECT_EQ(last->Bornes.top, 2 * (32766 % 182));
  EXPECT_EQ(GrapheDeTable(kMaxGraphes), nullptr);
  EXPECT_EQ(AjouteSlotGraphe(), -1);
}

}  // namespace
