// Page quality: the scores of the four measures, the overall score and a measure run on a synthetic page.
#include <gtest/gtest.h>

#include "app/progress.h"
#include "recognition/page_analysis.h"
#include "recognition/page_quality.h"
#include "recognition/staff_table.h"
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
      {"thick lines", 20.0f, 3.0f, 1000, 1000, 1000, 400, 400},
      {"lines of 3.5 pixels", 20.0f, 3.5f, 1000, 1000, 1000, 100, 100},
      {"lines of 4 pixels score below zero", 20.0f, 4.0f, 1000, 1000, 1000, -200, 0},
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
