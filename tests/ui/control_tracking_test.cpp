// Tests of control tracking through scripted mouse steps: arrow repeat timing, hilite while leaving and re-entering, release outside, inactive controls, wheel steps, thumb drops outside the slop rect and live dragging.
#include <gtest/gtest.h>

#include <vector>

#include "tests/ui/support/control_fixture.h"
#include "toolkit/base/clock.h"
#include "toolkit/ui/headless_events.h"

namespace {

// A theme drawn from images (none here), so scroll bars have arrows: the bar
// (10, 300)-(150, 316) has its up arrow on v 10-26, its down arrow on v
// 134-150, and a 16-pixel thumb travelling 92 pixels from v 26.
class ControlTrackingTest : public ControlsLayer {
 protected:
  static inline std::vector<uint32_t> actionTicks;
  static inline std::vector<int32_t> actionValues;
  static inline std::vector<int32_t> drawnParts;
  static void Action(ControlHandle control, int16_t part) {
    if (part != kControlDownButtonPart) return;
    actionTicks.push_back(TickCount());
    actionValues.push_back(GetControl32BitValue(control));
  }
  // The scroll-bar procedure, with the parts of its draws recorded.
  static int32_t WatchedScrollBar(int16_t variation, ControlHandle control, int16_t message, int32_t param) {
    if (message == drawCntl) drawnParts.push_back(param);
    return KivoScrollBarDefProc(variation, control, message, param);
  }
  static ControlDefProc Watch(int16_t procID) { return procID == scrollBarProc ? WatchedScrollBar : nullptr; }

  void SetUp() override {
    ControlsLayer::SetUp();
    KivoSetCurrentTheme(KivoNewPropertyList(), "Images");
    actionTicks.clear();
    actionValues.clear();
    drawnParts.clear();
    KivoSetControlTrackStep(0);
  }
  ControlHandle Bar(int16_t procID = scrollBarProc, int16_t value = 5) {
    const Rect r{10, 300, 150, 316};
    return NewControl(window, &r, "", true, value, 0, 10, procID, 0);
  }
  // Plays the steps after a Down at the local point and takes the Down event.
  void Press(int16_t h, int16_t v, std::vector<KivoStep> after) {
    KivoResetEventQueue();  // earlier presses leave their mouse-up events queued
    session_.add(KivoStep::Down(GH(h), GV(v)));
    for (const KivoStep& s : after) session_.add(s);
    EventRecord e;
    ASSERT_TRUE(GetNextEvent(mDownMask, &e));
  }
  static std::vector<KivoStep> Hold(int16_t h, int16_t v, int turns) {
    std::vector<KivoStep> steps;
    for (int i = 0; i < 2 * turns; ++i) steps.push_back(KivoStep::Move(GH(h), GV(v)));
    steps.push_back(KivoStep::Up(GH(h), GV(v)));
    return steps;
  }

  KivoHeadlessSession session_;
};

TEST_F(ControlTrackingTest, HoldingAnArrowRepeatsAfterTheDoubleClickTimeThenEvery4Ticks) {
  ControlHandle bar = Bar();
  const int32_t dbl = GetDblTime();
  Press(308, 140, Hold(308, 140, dbl + 13));
  const uint32_t start = TickCount();
  EXPECT_EQ(TrackControl(bar, Point{140, 308}, Action), kControlDownButtonPart);
  ASSERT_GE(actionTicks.size(), 4u);
  EXPECT_EQ(actionTicks[0] - start, 0u);
  EXPECT_EQ(actionTicks[1] - start, static_cast<uint32_t>(dbl));
  for (size_t i = 2; i < actionTicks.size(); ++i) EXPECT_EQ(actionTicks[i] - actionTicks[i - 1], 4u) << i;
  EXPECT_EQ((*bar)->hilite, 0);
}

TEST_F(ControlTrackingTest, LeavingUnhilitesAndReenteringHilitesThePartFirstHit) {
  KivoGetControlHooks().registeredDefinition = Watch;
  ControlHandle bar = Bar();
  drawnParts.clear();
  std::vector<KivoStep> steps;
  for (const Point p : {Point{140, 308}, Point{140, 200}, Point{12, 308}, Point{141, 308}})
    for (int i = 0; i < 4; ++i) steps.push_back(KivoStep::Move(GH(p.h), GV(p.v)));
  steps.push_back(KivoStep::Up(GH(308), GV(141)));
  Press(308, 140, steps);
  EXPECT_EQ(TrackControl(bar, Point{140, 308}, Action), kControlDownButtonPart);
  // Hilited on the arrow, cleared outside, never the up arrow, again on the
  // arrow, cleared at the end.
  const std::vector<int32_t> expected{kControlDownButtonPart, 0, kControlDownButtonPart, 0};
  EXPECT_EQ(drawnParts, expected);
}

TEST_F(ControlTrackingTest, ReleasingOutsideGivesNoPart) {
  ControlHandle bar = Bar();
  Press(308, 140, {KivoStep::Move(GH(200), GV(140)), KivoStep::Up(GH(200), GV(140))});
  EXPECT_EQ(TrackControl(bar, Point{140, 308}, Action), 0);
  EXPECT_EQ((*bar)->hilite, 0);
}

TEST_F(ControlTrackingTest, InactiveControlsAreNotTracked) {
  ControlHandle bar = Bar();
  HiliteControl(bar, 255);
  Press(308, 12, Hold(308, 12, 3));
  EXPECT_EQ(TrackControl(bar, Point{12, 308}, Action), 0);
  EXPECT_TRUE(actionTicks.empty());
  EXPECT_EQ(session_.pending(), 7u) << "nothing of the drag was read";
}

TEST_F(ControlTrackingTest, AWheelStepMovesTheValueBeforeTheActionRunsOnce) {
  ControlHandle bar = Bar(scrollBarProc, 3);
  KivoSetControlTrackStep(3);
  Press(308, 140, {KivoStep::Up(GH(308), GV(140))});
  TrackControl(bar, Point{140, 308}, Action);
  ASSERT_EQ(actionValues.size(), 1u);
  EXPECT_EQ(actionValues[0], 5);
  EXPECT_EQ(KivoGetControlTrackStep(), 0);
}

TEST_F(ControlTrackingTest, ThumbDroppedOutsideTheSlopKeepsItsValue) {
  ControlHandle bar = Bar();
  // The thumb lies on v 72-88; the slop reaches 32 pixels sideways.
  Press(308, 80, {KivoStep::Move(GH(308), GV(100)), KivoStep::Move(GH(360), GV(100)), KivoStep::Up(GH(360), GV(100))});
  EXPECT_EQ(TrackControl(bar, Point{80, 308}, nullptr), kControlIndicatorPart);
  EXPECT_EQ(GetControl32BitValue(bar), 5);
  Press(308, 80, {KivoStep::Move(GH(308), GV(100)), KivoStep::Move(GH(320), GV(100)), KivoStep::Up(GH(320), GV(100))});
  EXPECT_EQ(TrackControl(bar, Point{80, 308}, nullptr), kControlIndicatorPart);
  EXPECT_EQ(GetControl32BitValue(bar), 8) << "20 pixels of a 92-pixel travel over 11 values";
}

TEST_F(ControlTrackingTest, LiveThumbFollowsOnlyVerticalMoves) {
  ControlHandle bar = Bar(kControlScrollBarLiveProc);
  Press(308, 80, {KivoStep::Move(GH(312), GV(80)), KivoStep::Move(GH(312), GV(80)), KivoStep::Up(GH(312), GV(80))});
  TrackControl(bar, Point{80, 308}, nullptr);
  EXPECT_EQ(GetControl32BitValue(bar), 5);
  Press(308, 80, {KivoStep::Move(GH(308), GV(126)), KivoStep::Move(GH(308), GV(126)), KivoStep::Up(GH(308), GV(126))});
  TrackControl(bar, Point{80, 308}, nullptr);
  EXPECT_EQ(GetControl32BitValue(bar), 10);
}

TEST_F(ControlTrackingTest, LiveThumbWithoutTravelOrWithAHugeRangeStaysSound) {
  // A track as long as its thumb: nothing to divide by.
  const Rect shortBar{10, 340, 58, 356};
  ControlHandle stuck = NewControl(window, &shortBar, "", true, 5, 0, 10, kControlScrollBarLiveProc, 0);
  Press(348, 34, {KivoStep::Move(GH(348), GV(50)), KivoStep::Move(GH(348), GV(50)), KivoStep::Up(GH(348), GV(50))});
  EXPECT_EQ(TrackControl(stuck, Point{34, 348}, nullptr), kControlIndicatorPart);
  EXPECT_EQ(GetControl32BitValue(stuck), 5);
  ControlHandle bar = Bar(kControlScrollBarLiveProc);
  // Moving half the travel over a range of 4e9 must not wrap around.
  SetControl32BitMaximum(bar, 2000000000);
  SetControl32BitMinimum(bar, -2000000000);
  SetControl32BitValue(bar, -2000000000);
  Press(308, 30, {KivoStep::Move(GH(308), GV(76)), KivoStep::Move(GH(308), GV(76)), KivoStep::Up(GH(308), GV(76))});
  TrackControl(bar, Point{30, 308}, nullptr);
  EXPECT_NEAR(static_cast<double>(GetControl32BitValue(bar)), 0.0, 50000000.0);
}

}  // namespace
