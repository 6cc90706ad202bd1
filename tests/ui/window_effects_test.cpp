// Tests of the animation speed and frame arithmetic, the transparency clamp and the wheel's choice of scroll bar.
#include "toolkit/ui/window_effects.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(WindowEffects, SpeedFactors) {
  struct Case {
    int32_t t;
    uint16_t effect, duration;
    double factor;
  };
  const Case cases[] = {
      {50, 0, 20, 1.0},   {100, 0, 20, 0.25},  {0, 0, 20, 4.0},  {10, 0, 20, 3.4},
      {50, 1, 40, 0.5},   // duration 40 halves it
      {50, 2, 5, 3.0},    // duration 5 triples it (capped), not 4
      {50, 7, 0, 3.0},    // a duration of 0 counts as 1, capped at 3
      {50, 8, 5, 1.0},    // effects above 7 keep the factor
      {150, 0, 20, 0.25},  // out of range speeds clamp
  };
  for (const Case& c : cases)
    EXPECT_DOUBLE_EQ(KivoAnimationSpeedFactor(c.t, c.effect, c.duration), c.factor) << c.t << " " << c.duration;
}

TEST(WindowEffects, FrameCounts) {
  // 400 x 300 at scale 1: x = 600000 x 2.5e-8 + 1e-4 = 0.0151.
  EXPECT_EQ(KivoRollFrameCount(1.0, 1, 400, 300, 1.0), 66);
  EXPECT_EQ(KivoRollFrameCount(1.0, 2, 400, 300, 1.0), 33);
  EXPECT_EQ(KivoRollFrameCount(0.001, 1, 400, 300, 1.0), 1);
  // y = 12000^1.3 x 3.3333e-7 + 0.01.
  const double y = 1.0 / (std::pow(12000.0, 1.3) * 3.3333e-7 + 0.01);
  EXPECT_EQ(KivoFadeFrameCount(1.0, 1, 400, 300, 1.0), static_cast<int32_t>(y));
  EXPECT_EQ(KivoVerticalRollHeight(31, 321, true), 321);
  EXPECT_EQ(KivoVerticalRollHeight(0, 321, true), 11);
  EXPECT_EQ(KivoVerticalRollHeight(31, 321, false), 1);
}

TEST(WindowEffects, TransparencyNeverGoesNegative) {
  EXPECT_DOUBLE_EQ(KivoOpacityFromTransparency(0), 1.0);
  EXPECT_DOUBLE_EQ(KivoOpacityFromTransparency(250), 0.75);
  EXPECT_DOUBLE_EQ(KivoOpacityFromTransparency(1000), 0.0);
  EXPECT_DOUBLE_EQ(KivoOpacityFromTransparency(1500), 0.0);
  EXPECT_DOUBLE_EQ(KivoOpacityFromTransparency(-20), 1.0);
}

TEST(WindowEffects, WheelPrefersTheBarOnTheRight) {
  const Point mouse{100, 200};
  const Rect bars[] = {
      {0, 180, 300, 195},  // left of the mouse, 5 away
      {0, 380, 300, 395},  // right of the mouse, 180 away
      {0, 190, 10, 400},   // horizontal: never chosen
  };
  EXPECT_EQ(KivoPickWheelBar(mouse, bars, 3), 1);
  EXPECT_EQ(KivoPickWheelBar(mouse, bars, 1), 0);
  EXPECT_EQ(KivoPickWheelBar(mouse, bars + 2, 1), -1);
  // Beside a bar beats a horizontally nearer one that the mouse is above.
  const Rect stacked[] = {{150, 205, 300, 220}, {0, 240, 120, 255}};
  EXPECT_EQ(KivoPickWheelBar(mouse, stacked, 2), 1);
  const Point top = KivoWheelClickPoint(&bars[1], -3);
  EXPECT_EQ(top.v, 4);
  EXPECT_EQ(top.h, 387);
  EXPECT_EQ(KivoWheelClickPoint(&bars[1], 0).v, 4);
  EXPECT_EQ(KivoWheelClickPoint(&bars[1], 2).v, 296);
}

}  // namespace
