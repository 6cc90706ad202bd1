// The player's step bar: the step under a click, and the bar's pixels.
#include "tests/tutorials/support/tutorials_fixture.h"
#include "toolkit/graphics/offscreen_pixels.h"
#include "tutorials/step_bar.h"

namespace {

using StepBar = TutorialsTest;

TEST_F(StepBar, StepUnderAClick) {
  const Rect bar{0, 10, 8, 110};
  const struct {
    int16_t h, count, expected;
  } cases[] = {
      {10, 4, 0}, {34, 4, 0}, {35, 4, 1}, {109, 4, 3}, {200, 4, 3}, {0, 4, 0}, {50, 0, 0}, {50, -1, 0},
  };
  for (const auto& c : cases) EXPECT_EQ(EtapeSousClicBarre(c.h, &bar, c.count), c.expected) << c.h << " " << c.count;
  const Rect empty{0, 10, 8, 10};
  EXPECT_EQ(EtapeSousClicBarre(12, &empty, 3), 0);
}

TEST_F(StepBar, ThumbAndEmptyBar) {
  KivoOffscreen* off = KivoNewOffscreen(110, 12, 32, 1);
  KivoPort* previous = nullptr;
  GetPort(&previous);
  SetPort(off);
  const Rect item{0, 0, 12, 110};
  auto at = [&](int x, int y) { return KivoPixelsOfOffscreen(off).row(y)[x] & 0xFFFFFFu; };
  DessineBarreEtapes(&item, 3, 0);  // no steps: grey, no division
  EXPECT_EQ(at(50, 5), 0x808080u);
  EXPECT_EQ(at(0, 5), 0x000000u);
  // Two steps of 54 pixels: step 1's thumb from 1 + 54 + 1 = 56, 53 wide.
  DessineBarreEtapes(&item, 1, 2);
  EXPECT_EQ(at(30, 5), 0xE0E0FFu);
  EXPECT_EQ(at(56, 5), 0x000000u);   // the thumb's frame
  EXPECT_EQ(at(70, 5), 0x99CCFFu);
  EXPECT_EQ(at(70, 3), 0x99CCFFu);
  EXPECT_EQ(at(70, 4), 0xCCCCCCu);   // its top line
  SetPort(previous);
  KivoDisposeOffscreen(off);
}

}  // namespace
