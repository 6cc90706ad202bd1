// Music-font glyph measurement: the size search at several interlines and against the one-step search, the box that holds large clefs, an empty glyph, path splitting.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "recognition/glyph_measure.h"
#include "recognition/recognition_offscreens.h"
#include "tests/recognition/support/recognition_setup.h"
#include "toolkit/text/fonts.h"
#include "toolkit/text/text.h"

namespace {

class GlyphMeasure : public ::testing::Test {
 protected:
  void SetUp() override {
    InitRecognitionForTest();
    KivoSetFontsFolder(ZINT_APP_DIR "/Fonts");
    KivoInstallTextHooks();
  }
};

int32_t ClefHeight(float size) {
  Rect r{};
  EXPECT_TRUE(MesureEncreGlyphe(38, size, &r));
  return r.bottom - r.top;
}

TEST_F(GlyphMeasure, TrebleClefIsSevenInterlinesAtTheFoundSize) {
  for (const float il : {10.0f, 14.0f, 20.0f, 30.0f}) {
    SCOPED_TRACE(il);
    const int16_t size = MesureGlyphesMusique(il);
    ASSERT_GT(size, 10);
    const float target = 7.0f * il;
    const int32_t h = ClefHeight(size);
    if (std::fabs(h - target) >= 1.0f) {
      // The search stopped on the first size past the target: the size one
      // step back lies on the other side.
      const int32_t before = ClefHeight(size + (size > 149 ? -1 : 1));
      EXPECT_TRUE((h - target) * (before - target) < 0) << h << " " << before;
    }
    // Design scale: 12 points per interline.
    EXPECT_NEAR(size, 12.0f * il, 0.05f * 12.0f * il);
  }
}

TEST_F(GlyphMeasure, LargeClefsAreNotClipped) {
  // At interline 30 the clef is 210 pixels tall: a 256-pixel box with the
  // pen at its middle would cut it.
  Rect r{};
  KivoOffscreen* rendu = MesureGlyphe(38, 360.0f, &r);
  ASSERT_NE(rendu, nullptr);
  EXPECT_EQ(KivoOffscreenWidth(rendu), 360);
  EXPECT_GT(r.top, 0) << "ink does not reach the box's top edge";
  EXPECT_LT(r.bottom, 359);
  EXPECT_NEAR(r.bottom - r.top, 210, 6);
  DisposeOffscreen(&rendu);
  EXPECT_EQ(CoteBoiteGlyphe(100.0f), 256);
  EXPECT_EQ(CoteBoiteGlyphe(400.0f), 400);
}

// The size search as the steps go: from 149, one point at a time towards the
// target, stopping on the first size near it or past it.
int16_t SteppedSearch(float il, const std::function<int32_t(int16_t)>& height) {
  const float target = 7.0f * il;
  int16_t size = 149, direction = 0;
  while (size > 10 && size < 600) {
    const int32_t h = height(size);
    if (h == 0) return 0;
    if (std::fabs(static_cast<float>(h) - target) < 1.0f) return size;
    if (static_cast<float>(h) > target) {
      if (direction == 1) return size;
      direction = -1;
    } else {
      if (direction == -1) return size;
      direction = 1;
    }
    size = static_cast<int16_t>(size + direction);
  }
  return 0;
}

TEST_F(GlyphMeasure, SizeSearchFindsWhatTheStepsFind) {
  // The steps read the heights the search keeps (each size is rendered once
  // for both); the heights themselves are the measurement's, checked above.
  const auto height = [](int16_t size) { return std::max<int32_t>(0, HauteurCleMusique(size)); };
  for (const int16_t size : {int16_t{12}, int16_t{149}, int16_t{599}}) EXPECT_EQ(height(size), ClefHeight(size)) << size;
  std::vector<float> interlines;
  for (float il = 0.5f; il <= 52.0f; il += 0.25f) interlines.push_back(il);
  // Targets on and beside the measured heights, where a step stops or not.
  for (int16_t size = 12; size < 600; size += 9)
    for (const float d : {-1.0f, -0.5f, 0.0f, 0.5f, 1.0f}) interlines.push_back((height(size) + d) / 7.0f);
  interlines.push_back(0.0f);
  interlines.push_back(-3.0f);
  interlines.push_back(500.0f);
  for (const float il : interlines) {
    SCOPED_TRACE(il);
    EXPECT_EQ(MesureGlyphesMusique(il), SteppedSearch(il, height));
  }
}

TEST_F(GlyphMeasure, AGlyphWithoutInkMeasuresNothing) {
  Rect r{};
  ASSERT_TRUE(MesureEncreGlyphe(32, 200.0f, &r));  // the space
  EXPECT_EQ(r.bottom - r.top, 0);
  EXPECT_EQ(r.left, r.right);
}

TEST(PathSplitting, FolderKeepsItsSlash) {
  char dossier[64], nom[64];
  DecoupeChemin("a/b/c.png", dossier, sizeof dossier, nom, sizeof nom);
  EXPECT_STREQ(dossier, "a/b/");
  EXPECT_STREQ(nom, "c.png");
  DecoupeChemin("c.png", dossier, sizeof dossier, nom, sizeof nom);
  EXPECT_STREQ(dossier, "");
  EXPECT_STREQ(nom, "c.png");
  DecoupeChemin("/x/", nullptr, 0, nom, sizeof nom);
  EXPECT_STREQ(nom, "");
  EXPECT_TRUE(TesteDossier(nullptr, nullptr, 0));
  EXPECT_FALSE(TesteDossier(nullptr, "/no/such/folder/at/all", 0));
}

}  // namespace
