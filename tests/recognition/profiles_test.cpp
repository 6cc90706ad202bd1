// Shape profiles and scoring: outlines from runs, normalisation, the elastic comparison, run-count patterns and the generated references.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "recognition/graphs.h"
#include "recognition/profiles.h"
#include "recognition/recognition_offscreens.h"
#include "recognition/reference_templates.h"
#include "services/application_colours.h"
#include "tests/recognition/support/recognition_setup.h"
#include "toolkit/base/memory.h"

namespace {

// Drives the shape-scoring functions with shapes drawn as text and with small hand-made profiles
// whose results can be worked out by hand. Shape paints the text into an 8-bit image, builds the
// graph table from it and extracts one Graphe, which the tests measure or match against run
// patterns. The table and image_ live until TearDown, while the Graphe and the profile arrays are
// freed by the test itself. Call Shape at most once per test, since it overwrites image_.
class Profiles : public ::testing::Test {
 protected:
  void SetUp() override { InitRecognitionForTest(); }
  void TearDown() override {
    DisposeTableauGraphes();
    if (image_) DisposeOffscreen(&image_);
  }
  // Takes rows of equal length, '#' for ink; the width comes from the first row. The caller frees
  // the result with DisposeGraphe.
  Graphe* Shape(const std::vector<std::string>& rows) {
    const auto w = static_cast<int16_t>(rows[0].size()), h = static_cast<int16_t>(rows.size());
    image_ = CreeOffscreen(w, h, 8);
    uint8_t* base = GetPixelsOffscreen(image_);
    for (int16_t y = 0; y < h; ++y)
      for (int16_t x = 0; x < w; ++x)
        base[y * PixelsRowBytes + x] =
            rows[static_cast<size_t>(y)][static_cast<size_t>(x)] == '#' ? CouleurNoir : CouleurBlanc;
    ConstruitTableauGraphesImage(image_, 0);
    // Larger than any shape drawn here, so pieces that do not touch, such as a lone pixel above a
    // block, are gathered into one Graphe.
    const Rect all{0, 0, 1000, 1000};
    return ExtraitFormeRect(&all, false, 0);
  }
  KivoOffscreen* image_ = nullptr;
};

TEST_F(Profiles, RowAndColumnProfilesWithAnEmptyRow) {
  Graphe* f = Shape({"..#..", ".....", ".###.", "#####"});
  ASSERT_NE(f, nullptr);
  int16_t *g = nullptr, *d = nullptr;
  ProfilRangees(f, &g, &d);
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(g[1], -1);
  EXPECT_EQ(d[1], -1);
  EXPECT_EQ(g[2], 1);
  EXPECT_EQ(d[3], 4);
  // Works in place, so the raw values, with -1 for a row without ink, have to be checked before
  // this call. Starts 2, -1, 1, 0 become 2, 2, 1, 0 measured from column 0; ends 2, -1, 3, 4
  // become 2, 2, 1, 0 measured back from column 4.
  NormaliseProfil(g, d, f->NbRangees);
  // Distances inwards from the leftmost start and the rightmost end.
  EXPECT_EQ(std::vector<int16_t>(g, g + 4), (std::vector<int16_t>{2, 2, 1, 0})) << "the empty row takes the row above";
  EXPECT_EQ(std::vector<int16_t>(d, d + 4), (std::vector<int16_t>{2, 2, 1, 0}));
  DisposePtr(reinterpret_cast<Ptr>(g));
  DisposePtr(reinterpret_cast<Ptr>(d));
  int16_t *haut = nullptr, *bas = nullptr;
  ProfilColonnes(f, &haut, &bas);
  ASSERT_NE(bas, nullptr);
  EXPECT_EQ(haut[0], 3);
  EXPECT_EQ(bas[0], 3);
  // Column 2 has a gap at row 1, yet its profile keeps just the outermost ink, rows 0 and 3.
  EXPECT_EQ(haut[2], 0);
  EXPECT_EQ(bas[2], 3);
  DisposePtr(reinterpret_cast<Ptr>(haut));
  DisposePtr(reinterpret_cast<Ptr>(bas));
  // Graph 0 is the lower piece (leftmost column): 8 pixels in a 5 x 2 box.
  EXPECT_FLOAT_EQ(TauxRemplissage(GrapheDeTable(0)), 80.0f);
  DisposeGraphe(f);
}

// Gaps filled, the starts read 7, 7, 7, 5, 5 and are measured from their minimum 5; the ends read
// 12, 12, 10, 10, 11 and are measured back from their maximum 12.
TEST_F(Profiles, NormalisationFillsLeadingGapsFromTheFirstPresentValue) {
  int16_t first[] = {-1, -1, 7, 5, -1};
  int16_t second[] = {-1, 12, 10, -1, 11};
  NormaliseProfil(first, second, 5);
  EXPECT_EQ(std::vector<int16_t>(first, first + 5), (std::vector<int16_t>{2, 2, 2, 0, 0}));
  EXPECT_EQ(std::vector<int16_t>(second, second + 5), (std::vector<int16_t>{0, 0, 2, 2, 1}));
}

TEST_F(Profiles, ComparisonScores) {
  const std::vector<int16_t> samples{0, 1, 2, 3, 4, 5, 4, 3, 2, 1, 0, 0};
  const std::vector<int16_t> weights(samples.size(), 100);
  // The reference points into samples, which must stay alive and unresized while ref is used.
  const ContourReference ref{static_cast<int16_t>(samples.size()), 5, samples.data()};
  const auto n = static_cast<int16_t>(samples.size());
  // One contour scores at most 500 here, and a pair adds its two scores, hence 1000 below.
  EXPECT_EQ(ScoreContour(samples.data(), n, 10, &ref, weights.data(), 20.0f), 500) << "identical";
  EXPECT_EQ(ScorePaireContours(samples.data(), samples.data(), n, 10, &ref, &ref, weights.data(), weights.data(), 20.0f),
            1000);
  EXPECT_EQ(ScoreContour(samples.data(), n, 10, &ref, weights.data(), 3.0f), 0) << "interline below 4: no trim tried";
  // Every value one too far: sum 12 over 12 samples of extent 10:
  // 500 - 12 x 2000 / (12 x 1 x 10) = 300 (when no trim does better).
  std::vector<int16_t> shifted(samples);
  for (int16_t& v : shifted) v = static_cast<int16_t>(v + 1);
  EXPECT_EQ(ScoreContour(shifted.data(), n, 10, &ref, weights.data(), 4.0f), 300);
  const std::vector<int16_t> zero(samples.size(), 0);
  EXPECT_EQ(ScoreContour(shifted.data(), n, 10, &ref, zero.data(), 4.0f), 500) << "weights 0 ignore every sample";
  EXPECT_EQ(ScoreContour(shifted.data(), n, 0, &ref, weights.data(), 4.0f), 0) << "no extent across";
  // Twice the length is rescaled to the reference.
  std::vector<int16_t> doubled;
  // Length and values both double, and so does the extent passed, 20 for 10, which keeps the
  // proportions of the reference.
  for (int16_t v : samples) doubled.push_back(static_cast<int16_t>(2 * v)), doubled.push_back(static_cast<int16_t>(2 * v));
  EXPECT_GT(ScoreContour(doubled.data(), static_cast<int16_t>(doubled.size()), 20, &ref, weights.data(), 4.0f), 400);
}

TEST_F(Profiles, RunCountPatterns) {
  // Rows: 4 of two runs, then 8 of one run.
  std::vector<std::string> rows(4, "##...##");
  for (int i = 0; i < 8; ++i) rows.push_back("..###..");
  Graphe* f = Shape(rows);
  ASSERT_NE(f, nullptr);
  // Scale 4: two runs over 1.0 to 1.5 scale (4..6 rows), one run over 1.5 to 3.5.
  const ElementMotifRuns good[] = {{kMotifExactement, 2, 100, 100, 150}, {kMotifExactement, 1, 100, 150, 350}, {kMotifFin, 0, 0, 0, 0}};
  EXPECT_EQ(ScoreMotifRuns(f, good, 900, 4.0f), 900);
  // No row has three runs or more. Both elements score nothing although their lower bound of 0
  // rows would admit an empty match.
  const ElementMotifRuns allFail[] = {{kMotifExactement, 3, 100, 0, 900}, {kMotifPlusDe, 2, 50, 0, 900}, {kMotifFin, 0, 0, 0, 0}};
  EXPECT_EQ(ScoreMotifRuns(f, allFail, 900, 4.0f), 0);
  // The middle element fails and is skipped: its share (100 of 300) is lost.
  const ElementMotifRuns oneSkipped[] = {{kMotifExactement, 2, 100, 100, 150},
                                         {kMotifExactement, 3, 100, 0, 900},
                                         {kMotifMoinsDe, 2, 100, 150, 350},
                                         {kMotifFin, 0, 0, 0, 0}};
  // The first and last elements earn 200 of the 300 shares: 900 x 200 / 300 = 600.
  EXPECT_EQ(ScoreMotifRuns(f, oneSkipped, 900, 4.0f), 600);
  const ElementMotifRuns empty[] = {{kMotifFin, 0, 0, 0, 0}};
  EXPECT_EQ(ScoreMotifRuns(f, empty, 900, 4.0f), 0);
  DisposeGraphe(f);
}

TEST_F(Profiles, GeneratedReferencesHaveTheirSampleCounts) {
  EXPECT_EQ(kContoursTrilleColonnes.Premier.NbEchantillons, 63);
  EXPECT_EQ(kContoursTrilleRangees.Second.NbEchantillons, 48);
  const int16_t tuplets[4] = {87, 82, 87, 87};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(kContoursTuplets[i].Premier.NbEchantillons, tuplets[i]);
  for (const PaireContours& p : kContoursChiffres) {
    EXPECT_GT(p.Premier.NbEchantillons, 0);
    // The extent must equal the largest sample, as in the hand-made reference above, whose samples
    // peak at 5.
    EXPECT_EQ(p.Premier.Etendue, *std::max_element(p.Premier.Echantillons, p.Premier.Echantillons + p.Premier.NbEchantillons));
  }
  int n = 0;
  // Pattern tables carry no length, so kMotifFin is what stops the walk.
  for (const ElementMotifRuns* e = kMotifClefSol; e->Condition != kMotifFin; ++e) ++n;
  EXPECT_GE(n, 3);
}

}  // namespace
