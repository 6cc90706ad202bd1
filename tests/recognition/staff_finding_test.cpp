// Staff finding on synthetic pages: staff counts, interlines, samples, refusals and the page scores.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "recognition/page_analysis.h"
#include "recognition/recognition_offscreens.h"
#include "recognition/staff_finding.h"
#include "recognition/staff_table.h"
#include "recognition/tuning.h"
#include "services/app_strings.h"
#include "services/application_colours.h"
#include "services/progress.h"
#include "tests/recognition/support/recognition_setup.h"

namespace {

class StaffFinding : public ::testing::Test {
 protected:
  void SetUp() override { InitRecognitionForTest(); }
  void TearDown() override { EffacePortees(); }
};

struct PageCase {
  const char* name;
  float interline;
  int32_t thickness;
  float skew;
  int32_t gap;
};

TEST_F(StaffFinding, SyntheticPagesGiveTheirStavesAndInterline) {
  const PageCase cases[] = {
      {"interline 8, thin lines", 8.0f, 1, 0.0f, 0},
      {"interline 10", 10.0f, 2, 0.0f, 0},
      {"interline 14, slight skew", 14.0f, 2, 12.0f, 0},
      {"interline 20, thick lines", 20.0f, 3, 0.0f, 0},
      {"interline 10, broken lines", 10.0f, 2, 0.0f, 6},
      {"interline 14, skew and breaks", 14.0f, 2, -10.0f, 8},
  };
  for (const PageCase& c : cases) {
    SCOPED_TRACE(c.name);
    EffacePortees();
    std::vector<StaffSpec> staves;
    const int32_t pitch = static_cast<int32_t>(c.interline * 4) + static_cast<int32_t>(c.interline * 10);
    for (int32_t k = 0; k < 4; ++k) staves.push_back({150 + k * pitch, c.interline, c.thickness, c.skew, c.gap});
    KivoOffscreen* page = SyntheticPage(1200, static_cast<int16_t>(300 + 4 * pitch), staves);
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(RecherchePortees(page));
    ASSERT_EQ(AnalysePage.NbPortees, 4);
    EXPECT_NEAR(AnalysePage.InterligneMoyen, c.interline, 0.5f);
    for (int16_t s = 0; s < 4; ++s) {
      const Portee& p = *PorteeDeLaPage(s);
      EXPECT_EQ(p.NbLignes, 5);
      EXPECT_NEAR(p.Interligne, c.interline, 0.5f);
      // The top line at the page's middle, back in page coordinates.
      const float y = PosYLignePortee(s, 600) + p.Origine.top;
      const float expected = static_cast<float>(staves[static_cast<size_t>(s)].top) + c.skew * 0.5f +
                             (c.thickness - 1) * 0.5f;
      EXPECT_NEAR(y, expected, 1.5f) << "staff " << s;
      EXPECT_NEAR(InterlignePortee(s, 600), c.interline, 0.5f);
      // The extent keeps to the drawn lines (breaks widen by the filter run,
      // and stay below two interlines here).
      EXPECT_LE(p.Etendue.left, 62 + 2 * c.interline);
      EXPECT_GE(p.Etendue.right, 1140 - 2 * c.interline);
    }
    EXPECT_GT(AnalysePage.Rectitude, 0);
  }
  EXPECT_EQ(NbOffscreensVivants(), 0);
}

TEST_F(StaffFinding, LinesSixPixelsThickGiveNoStaff) {
  DialogCapture dialogs;
  KivoOffscreen* page = SyntheticPage(800, 600, {{200, 20.0f, 6}});
  EXPECT_FALSE(RecherchePortees(page));
  // No sequence: the mean interline is 0 (the resolution message), and no
  // staff: the last message says so.
  EXPECT_EQ(AnalysePage.InterligneMoyen, 0.0f);
  EXPECT_EQ(AnalysePage.NbPortees, 0);
  EXPECT_STREQ(DerniereErreurProgression(), GetChaineLangue(58));
}

TEST_F(StaffFinding, BlankPageSaysNoStaffWasFoundAndFails) {
  // No line sequence at all: the page has no staff, whatever its resolution.
  KivoOffscreen* page = SyntheticPage(400, 300, {});
  EXPECT_FALSE(RecherchePortees(page));
  EXPECT_STREQ(DerniereErreurProgression(), GetChaineLangue(58));
  // The first rows of the profile form one band.
  EXPECT_EQ(AnalysePage.NbPortees, 1);
}

TEST_F(StaffFinding, SixLineStavesAreCountedAsSuch) {
  KivoOffscreen* page = SyntheticPage(1000, 500, {{150, 12.0f, 2, 0.0f, 0, 6}});
  EXPECT_TRUE(RecherchePortees(page));
  ASSERT_EQ(AnalysePage.NbPortees, 1);
  EXPECT_EQ(PorteeDeLaPage(0)->NbLignes, 6);
}

TEST_F(StaffFinding, SequencesBelowTheLineMinimumAreNotRecorded) {
  // Two-line pieces give no staff with the default minimum of 3 lines.
  KivoOffscreen* page = SyntheticPage(800, 400, {{150, 10.0f, 1, 0.0f, 0, 2}});
  const uint8_t* base = GetPixelsOffscreen(page);
  std::vector<int32_t> blancs(400, 0);
  (void)base;
  RecherchePositionLignePortee(page, blancs.data());
  EXPECT_TRUE(SequencesRecherche().empty());
  FixeValeurReglage(1, 0.0f);
  RecherchePositionLignePortee(page, blancs.data());
  EXPECT_FALSE(SequencesRecherche().empty());
  SequencesRecherche().clear();
  DisposeOffscreen(&page);
}

TEST_F(StaffFinding, AbortEndsTheSearchAndStillDisposesThePage) {
  KivoOffscreen* page = SyntheticPage(600, 400, {{150, 10.0f, 1}});
  SetInterruption(true);
  EXPECT_FALSE(RecherchePortees(page));
  SetInterruption(false);
  EXPECT_EQ(NbOffscreensVivants(), 0);
}

TEST_F(StaffFinding, NoiseScoreCountsIsolatedPixelsWithoutOverflow) {
  // Ink dots two pixels apart: every dot is isolated; the count x 4000 passes
  // 32 bits on a large page and must still give 0, not a wrapped value.
  const int32_t w = 3000, h = 3000;
  std::vector<uint8_t> pixels(static_cast<size_t>(w) * h, CouleurBlanc);
  for (int32_t y = 1; y < h; y += 2)
    for (int32_t x = 1; x < w; x += 2) pixels[static_cast<size_t>(y) * w + x] = CouleurNoir;
  EXPECT_EQ(ScoreBruitPage(pixels.data(), w, w, h), 0);
  // One isolated ink pixel on 1000 rows: 1000 - 4000 / 1000.
  std::vector<uint8_t> one(static_cast<size_t>(20) * 1000, CouleurBlanc);
  one[500 * 20 + 10] = CouleurNoir;
  EXPECT_EQ(ScoreBruitPage(one.data(), 20, 20, 1000), 996);
  one[500 * 20 + 10] = CouleurBlanc;
  EXPECT_EQ(ScoreBruitPage(one.data(), 20, 20, 1000), 1000);
}

TEST_F(StaffFinding, HorizontalFilterKeepsOnlyLongRuns) {
  // Row: 3 ink, gap, 12 ink, gap, 4 ink at the right edge.
  const char* row = "###..############..####";
  const int32_t w = static_cast<int32_t>(std::strlen(row));
  std::vector<uint8_t> pixels(static_cast<size_t>(w));
  for (int32_t x = 0; x < w; ++x) pixels[static_cast<size_t>(x)] = row[x] == '#' ? CouleurNoir : CouleurBlanc;
  FiltreHorizontalPage(pixels.data(), w, w, 1, 10);
  std::string out;
  for (uint8_t p : pixels) out += p == CouleurNoir ? '#' : '.';
  // Ten from each kept start; the last four reach the edge.
  EXPECT_EQ(out, ".....###...........####");
}

// The filter and the noise score pixel by pixel, as they are defined: the
// run from each pixel rightwards, and a pixel unlike all eight neighbours.
void FiltreUnParUn(uint8_t* base, int32_t rb, int32_t w, int32_t h, int32_t n) {
  for (int32_t y = 0; y < h; ++y) {
    uint8_t* ligne = base + static_cast<size_t>(y) * rb;
    int32_t run = 0;
    for (int32_t x = w - 1; x >= 0; --x) {
      run = ligne[x] == CouleurNoir ? run + 1 : 0;
      ligne[x] = run >= std::min(n, w - x) ? CouleurNoir : CouleurBlanc;
    }
  }
}

int16_t BruitUnParUn(const uint8_t* base, int32_t rb, int32_t w, int32_t h) {
  int64_t compte = 0;
  for (int32_t y = 1; y + 1 < h; ++y)
    for (int32_t x = 1; x + 1 < w; ++x) {
      const uint8_t c = base[static_cast<size_t>(y) * rb + x];
      bool seul = true;
      for (int32_t dy = -1; dy <= 1; ++dy)
        for (int32_t dx = -1; dx <= 1; ++dx)
          if ((dx || dy) && base[static_cast<size_t>(y + dy) * rb + x + dx] == c) seul = false;
      if (seul) compte += c == CouleurNoir ? 1 : 5;
    }
  return static_cast<int16_t>(std::clamp<int64_t>(1000 - compte * 4000 / h, 0, 1000));
}

TEST_F(StaffFinding, FilterAndNoiseScoreMatchThePixelByPixelForms) {
  // Random pages of ink, background and a third colour, in widths around the
  // eight-pixel steps, padded rows, and run lengths from none to past the width.
  uint32_t graine = 12345;
  const auto hasard = [&graine]() {
    graine = graine * 1103515245u + 12345u;
    return (graine >> 16) & 0x7FFF;
  };
  const int32_t largeurs[] = {1, 2, 3, 7, 8, 9, 10, 16, 17, 33, 100};
  const int32_t longueurs[] = {0, 1, 2, 5, 10, 40, 200};
  for (int32_t w : largeurs)
    for (int32_t densite : {2, 10, 60}) {
      const int32_t h = 7, rb = w + 5;
      std::vector<uint8_t> page(static_cast<size_t>(rb) * h);
      for (uint8_t& p : page) {
        const uint32_t r = hasard() % 100;
        p = r < static_cast<uint32_t>(densite) ? CouleurNoir : r < 98 ? CouleurBlanc : 77;
      }
      // Long runs too, so that the filter keeps some.
      for (int32_t x = 0; x < w / 2; ++x) page[static_cast<size_t>(3) * rb + x] = CouleurNoir;
      EXPECT_EQ(ScoreBruitPage(page.data(), rb, w, h), BruitUnParUn(page.data(), rb, w, h)) << w << " " << densite;
      for (int32_t n : longueurs) {
        std::vector<uint8_t> attendu = page, obtenu = page;
        FiltreUnParUn(attendu.data(), rb, w, h, n);
        FiltreHorizontalPage(obtenu.data(), rb, w, h, n);
        EXPECT_EQ(obtenu, attendu) << "width " << w << ", density " << densite << ", run " << n;
      }
    }
}

}  // namespace
