// Tests of the toolkit's start-up and of the native window layer's pure parts: the start time line, a failed start, the one-time start-up, window classes and the painted rect.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "tests/ui/support/recording_platform.h"
#include "toolkit/gtk/native_windows.h"
#include "toolkit/gtk/toolkit_startup.h"
#include "toolkit/ui/headless_events.h"
#include "toolkit/ui/windows.h"

namespace {

// The window layer on a table that records what reaches the native side.
class NativeWindows : public RecordingPlatform {
 protected:
  // The application loses, then regains, the activation; which of the
  // window's native calls came: (hidden, shown again).
  std::pair<bool, bool> DeactivateAndActivate(WindowPtr w) {
    rec_.calls.clear();
    KivoHeadlessSession session;
    EventRecord e;
    const uint16_t posted = everyEvent & ~(updateMask | activMask);
    session.play({KivoStep::Deactivate()});
    while (GetNextEvent(posted, &e)) {
    }
    const bool hidden = Called(std::string("hide:") + w->title);
    EXPECT_TRUE(w->visible) << "the record stays visible";
    rec_.calls.clear();
    session.play({KivoStep::Activate()});
    while (GetNextEvent(posted, &e)) {
    }
    return {hidden, Called(std::string("show:") + w->title)};
  }
};

TEST(ToolkitStartup, TheStartTimeLineShowsWholeTicksOverSixty) {
  char line[96];
  KivoFormatStartTime(90, line, sizeof line);
  EXPECT_STREQ(line, "*** Kivo Starting time : 1.500000 secs\n");
  KivoFormatStartTime(0, line, sizeof line);
  EXPECT_STREQ(line, "*** Kivo Starting time : 0.000000 secs\n");
}

int gCalled = 0;
int NeverRuns(int16_t, char**) { return ++gCalled; }

TEST(ToolkitStartup, AStartWithoutADisplayIsAFailure) {
  setenv("DISPLAY", ":65000", 1);  // no server there
  unsetenv("WAYLAND_DISPLAY");
  char name[] = "zint";
  char* argv[] = {name, nullptr};
  EXPECT_NE(KivoMain(1, argv, NeverRuns), 0);
  EXPECT_EQ(gCalled, 0) << "the application main never ran";
  EXPECT_EQ(KivoGetSavedArgc(), 1);
}

TEST(ToolkitStartup, ASecondStartChangesOnlyTheMode) {
  setenv("WKIVO", ZINT_APP_DIR "/Wkivo", 1);
  KivoInitToolkit(0, 0);
  ASSERT_TRUE(KivoToolkitInitialised());
  EXPECT_EQ(KivoGetStartMode(), 0);
  void* layout = KivoGetKeyboardLayout();
  KivoInitToolkit(0, 1);
  EXPECT_EQ(KivoGetStartMode(), 1);
  EXPECT_EQ(KivoGetKeyboardLayout(), layout);
  // The window layer is installed: a window can be made and found.
  const Rect bounds{100, 100, 200, 300};
  WindowPtr w = KivoNewWindowRecord(nullptr, &bounds, "", true, 0, kInFrontOfAll, true, 0, 8);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->cocoaWindow, nullptr) << "no display: no native window";
  EXPECT_EQ(FrontWindow(), w);
  DisposeWindow(w);
  KivoResetToolkitStartup();
}

TEST_F(NativeWindows, ClassesGetTheirBehaviour) {
  struct Case {
    uint32_t windowClass;
    KivoNativeBehaviour behaviour;
    bool keepAbove, hides, drops;
  } cases[] = {
      {0, kNativeModal, true, true, false},         {103, kNativeModal, true, true, false},
      {104, kNativeModal, true, true, false},       {10, kNativePopupMenu, true, false, false},
      {13, kNativePopupMenu, true, false, false},   {20, kNativeNormal, false, false, true},
      {106, kNativeNormal, false, false, true},     {101, kNativeAlert, true, true, false},
      {105, kNativeFloating, true, true, false},
      // Unknown classes (102 among them) are normal windows, not the end.
      {102, kNativeNormal, false, false, true},     {999, kNativeNormal, false, false, true},
  };
  for (const Case& c : cases) {
    const KivoNativeClassInfo info = KivoNativeInfoForClass(c.windowClass);
    EXPECT_EQ(info.behaviour, c.behaviour) << c.windowClass;
    EXPECT_EQ(info.keepAbove, c.keepAbove) << c.windowClass;
    EXPECT_EQ(info.hidesOnDeactivate, c.hides) << c.windowClass;
    EXPECT_EQ(info.acceptsDrops, c.drops) << c.windowClass;
    // The behaviour: a window of the class leaves the screen while another
    // program is active, and comes back.
    const Rect bounds{100, 100, 200, 300};
    WindowPtr w = KivoNewWindowRecord(nullptr, &bounds, "W", true, 0, kInFrontOfAll, true, 0, 8);
    KivoApplyWindowClass(w, c.windowClass);
    const auto [hidden, shown] = DeactivateAndActivate(w);
    EXPECT_EQ(hidden, c.hides) << c.windowClass;
    EXPECT_EQ(shown, c.hides) << c.windowClass;
    DisposeWindow(w);
  }
}

TEST_F(NativeWindows, ThePaintedRectIsClippedAndWidenedBelowScaleTwo) {
  struct Case {
    const char* name;
    Rect pending;
    int16_t scale;
    float display;
    Rect painted;
  } cases[] = {
      {"inside, scale 1: one pixel wider each side", {10, 10, 20, 20}, 1, 1.0f, {10, 9, 20, 21}},
      {"at the left edge: not below 0", {0, 0, 5, 5}, 1, 1.0f, {0, 0, 5, 6}},
      {"past the buffer: clipped", {-5, 190, 300, 260}, 1, 1.0f, {0, 189, 100, 200}},
      {"scale 2: not widened, points of half the pixels", {10, 10, 20, 20}, 2, 2.0f, {10, 10, 20, 20}},
      {"scale 2 buffer: clipped to its points", {0, 0, 80, 150}, 2, 2.0f, {0, 0, 50, 100}},
  };
  for (const Case& c : cases) {
    // A buffer of 200 x 100 pixels.
    const Rect r = KivoBackingPaintRect(&c.pending, 200, 100, c.scale, c.display);
    EXPECT_EQ(r.top, c.painted.top) << c.name;
    EXPECT_EQ(r.left, c.painted.left) << c.name;
    EXPECT_EQ(r.bottom, c.painted.bottom) << c.name;
    EXPECT_EQ(r.right, c.painted.right) << c.name;
  }
}

TEST_F(NativeWindows, TheFrameOnTheScreenIsTakenOnlyOnceTheProgramsPlacementHasSettled) {
  const Rect record{40, 40, 440, 540};
  const Rect first{60, 150, 310, 450};  // an older frame a late configure event still carries
  const Rect empty{0, 0, 0, 0};
  struct Case {
    const char* name;
    int64_t sincePlaced;
    bool pending;
    const Rect* screen;
    KivoSettleAction action;
  } cases[] = {
      {"just placed: an older frame on the screen is not taken", 10, false, &first, kSettleWait},
      {"a moment before the end of the wait", kKivoPlacementSettleMs - 1, false, &first, kSettleWait},
      {"settled, but events still queued", kKivoPlacementSettleMs, true, &first, kSettleWait},
      {"settled, the screen shows the record", kKivoPlacementSettleMs, false, &record, kSettleKeep},
      {"settled, moved or sized from outside", 5000, false, &first, kSettleAdopt},
      {"settled, the screen frame unread", 5000, false, &empty, kSettleKeep},
  };
  for (const Case& c : cases)
    EXPECT_EQ(KivoSettleNativeFrame(c.sincePlaced, c.pending, c.screen, &record), c.action) << c.name;
}

}  // namespace

