// Page quality: the scores of the four measures, the overall score and a measure run on a synthetic page.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "recognition/page_analysis.h"
#include "recognition/page_image.h"
#include "recognition/page_quality.h"
#include "recognition/recognition_offscreens.h"
#include "recognition/staff_table.h"
#include "services/application_colours.h"
#include "services/progress.h"
#include "tests/recognition/support/recognition_setup.h"

namespace {

TEST(PageQuality, ScoresOfTheFourMeasures) {
  struct Case {
    const char* name;
    float interline, thickness;
    int16_t straightness, speckle;
    int16_t interlineScore, thicknessScore, overall;
  };
  const Case cases[] = {
      {"a clean page", 20.0f, 2.0f, 950, 990, 1000, 1000, 950},
      {"interline exactly 14 scores by the rule", 14.0f, 2.0f, 1000, 1000, 1000, 1000, 1000},
      {"a small interline", 13.0f, 2.0f, 1000, 1000, 800, 1000, 800},
      {"truncated toward zero", 13.3f, 2.5f, 1000, 1000, 860, 700, 700},
      {"thick lines", 14.0f, 3.0f, 1000, 1000, 1000, 400, 400},
      {"lines of 3.5 pixels", 14.0f, 3.5f, 1000, 1000, 1000, 100, 100},
      {"lines of 4 pixels score below zero", 14.0f, 4.0f, 1000, 1000, 1000, -200, 0},
      {"thin lines", 20.0f, 1.5f, 1000, 1000, 1000, 700, 700},
      // A 300-dpi page: an interline of 21 draws lines up to 3 pixels at best.
      {"lines of a 300-dpi page", 21.0f, 2.6f, 1000, 1000, 1000, 1000, 1000},
      {"thick lines of a 300-dpi page", 21.0f, 3.5f, 1000, 1000, 1000, 700, 700},
      {"the worst clamps to 0", 5.0f, 4.0f, 1000, 1000, -800, -200, 0},
      {"no staff: no interline", 0.0f, 0.0f, 0, 0, -1800, -200, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int16_t scores[5] = {};
    EXPECT_EQ(ScoreQualitePage(c.interline, c.thickness, c.straightness, c.speckle, scores), c.overall);
    EXPECT_EQ(scores[0], c.interlineScore);
    EXPECT_EQ(scores[1], c.thicknessScore);
    EXPECT_EQ(scores[2], c.straightness);
    EXPECT_EQ(scores[3], c.speckle);
    EXPECT_EQ(scores[4], c.overall);
  }
  EXPECT_EQ(ScoreQualitePage(1e30f, -1e30f, 1000, 1000, nullptr), 0) << "wild measures do not wrap round";
}

TEST(PageQuality, MeasureRunsTheStaffSearchAndLeavesTheInterline) {
  InitRecognitionForTest();
  SetInterruption(true);
  std::vector<StaffSpec> staves;
  for (int32_t k = 0; k < 3; ++k) staves.push_back({150 + k * 140, 10.0f, 2, 0.0f, 0});
  KivoOffscreen* page = SyntheticPage(1000, 700, staves);
  ASSERT_NE(page, nullptr);
  const int16_t overall = CalculeQualiteImage(page);  // disposes the page
  EXPECT_FALSE(TesteInterruption()) << "the abort flag is reset before the search";
  EXPECT_EQ(AnalysePage.NbPortees, 3);
  EXPECT_NEAR(AnalysePage.InterligneMoyen, 10.0f, 0.5f);
  EXPECT_EQ(ValeursQualite[4], overall);
  EXPECT_LE(overall, ValeursQualite[0]) << "an interline of 10 pixels caps the score";
  EXPECT_GE(overall, 0);
  EffacePortees();
}

}  // namespace

// The measure against pages whose quality is known, each read as the
// loader reads a page file: grey, not thresholded.
namespace {

enum class Retouche { aucune, sel, noire, blanche, couchee };

struct PageConnue {
  const char* nom;
  const char* fichier;
  Retouche retouche;
};

// Fills an 8-bit page with one pixel value.
void Remplit(KivoOffscreen* page, uint8_t valeur) {
  uint8_t* base = GetPixelsOffscreen(page);
  for (int32_t y = 0; y < PixelsBornes.bottom - PixelsBornes.top; ++y)
    std::memset(base + static_cast<size_t>(y) * PixelsRowBytes, valeur,
                static_cast<size_t>(PixelsBornes.right - PixelsBornes.left));
}

// Isolated ink specks on the background, from a fixed seed.
void Sel(KivoOffscreen* page, int32_t specks) {
  uint8_t* base = GetPixelsOffscreen(page);
  const int32_t w = PixelsBornes.right - PixelsBornes.left, h = PixelsBornes.bottom - PixelsBornes.top;
  uint32_t graine = 12345;
  for (int32_t k = 0; k < specks; ++k) {
    graine = graine * 1103515245u + 12345u;
    const int32_t x = 1 + static_cast<int32_t>((graine >> 8) % static_cast<uint32_t>(w - 2));
    graine = graine * 1103515245u + 12345u;
    const int32_t y = 1 + static_cast<int32_t>((graine >> 8) % static_cast<uint32_t>(h - 2));
    base[static_cast<size_t>(y) * PixelsRowBytes + static_cast<size_t>(x)] = CouleurNoir;
  }
}

// The page of the file, grey as the loader leaves it, then retouched.
KivoOffscreen* Page(const PageConnue& c) {
  int64_t compte[256];
  KivoOffscreen* page = ChargeImageEn8(DataPath(c.fichier).c_str(), compte);
  if (!page) return nullptr;
  switch (c.retouche) {
    case Retouche::aucune: break;
    case Retouche::sel: Sel(page, 3000); break;
    case Retouche::noire: Remplit(page, CouleurNoir); break;
    case Retouche::blanche: Remplit(page, CouleurBlanc); break;
    case Retouche::couchee: {
      KivoOffscreen* couchee = QuartTourHoraireOffscreen(page);
      DisposeOffscreen(&page);
      page = couchee;
      break;
    }
  }
  return page;
}

int16_t Qualite(const PageConnue& c) {
  KivoOffscreen* page = Page(c);
  if (!page) return -2;
  const int16_t q = CalculeQualiteImage(page);  // disposes the page
  EffacePortees();
  return q;
}

class KnownPages : public ::testing::TestWithParam<PageConnue> {
 protected:
  void SetUp() override { InitRecognitionForTest(); }
};

// Clean engraved pages at 300 dpi rate Good (700) or better.
class CleanPages : public KnownPages {};
TEST_P(CleanPages, RateGoodOrBetter) {
  const int16_t q = Qualite(GetParam());
  EXPECT_GE(q, 700) << "speckle " << ValeursQualite[3] << ", interline " << ValeursQualite[0] << ", thickness "
                    << ValeursQualite[1] << ", straightness " << ValeursQualite[2];
}
INSTANTIATE_TEST_SUITE_P(PageQuality, CleanPages,
                         ::testing::Values(PageConnue{"anna", "anna-magdalena-05.png", Retouche::aucune},
                                           PageConnue{"bwv", "BWV-127.png", Retouche::aucune},
                                           PageConnue{"czerny", "Czerny_Op_821_No_002.png", Retouche::aucune}),
                         [](const auto& info) { return std::string(info.param.nom); });

// Pages that no recognition can read rate Unusable (below 100).
class UnreadablePages : public KnownPages {};
TEST_P(UnreadablePages, RateUnusable) {
  const int16_t q = Qualite(GetParam());
  EXPECT_GE(q, 0);
  EXPECT_LT(q, 100) << "speckle " << ValeursQualite[3] << ", interline " << ValeursQualite[0] << ", thickness "
                    << ValeursQualite[1] << ", straightness " << ValeursQualite[2];
}
INSTANTIATE_TEST_SUITE_P(PageQuality, UnreadablePages,
                         ::testing::Values(PageConnue{"black", "anke.png", Retouche::noire},
                                           PageConnue{"white", "anke.png", Retouche::blanche}),
                         [](const auto& info) { return std::string(info.param.nom); });

TEST_F(KnownPages, SaltNoiseRatesWorseThanTheSamePageClean) {
  const int16_t propre = Qualite({"clean", "anke.png", Retouche::aucune});
  const int16_t speckle = ValeursQualite[3];
  const int16_t sale = Qualite({"salt", "anke.png", Retouche::sel});
  EXPECT_LT(ValeursQualite[3], speckle) << "the speckle score drops";
  EXPECT_LT(sale, propre);
}

TEST_F(KnownPages, APageTurnedSidewaysRatesWorseThanUpright) {
  const int16_t droite = Qualite({"upright", "anke.png", Retouche::aucune});
  const int16_t couchee = Qualite({"sideways", "anke.png", Retouche::couchee});
  EXPECT_LT(couchee, droite);
  EXPECT_LT(couchee, 700) << "a sideways page is not good for recognition";
}

}  // namespace
