// Tests of deferred event-handler calls, of the mouse wheel sent to the window under the mouse, and of its fallback click on a scroll bar arrow.
#include "toolkit/ui/event_handlers.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/ui/support/window_fixture.h"
#include "toolkit/ui/controls.h"
#include "toolkit/ui/headless_events.h"

namespace {

struct Seen {
  void* target;
  int32_t delta;
  int16_t v, h;
};
std::vector<Seen> gSeen;

int32_t Record(KivoEventTarget* target, PropertyList* parameters, void* userData) {
  Seen s{target->target, 0, 0, 0};
  uint32_t size = sizeof s.delta;
  KivoGetProperty(parameters, FourCC("mwdl"), FourCC("long"), &size, &s.delta);
  int16_t where[2] = {};
  size = sizeof where;
  KivoGetProperty(parameters, FourCC("mloc"), FourCC("qdpt"), &size, where);
  s.v = where[0];
  s.h = where[1];
  gSeen.push_back(s);
  ++*static_cast<int*>(userData);
  return 0;
}

class EventHandlersTest : public WindowLayer {
 protected:
  void SetUp() override {
    WindowLayer::SetUp();
    gSeen.clear();
  }
  KivoHeadlessSession session_;
  int calls_ = 0;
};

TEST_F(EventHandlersTest, CallsWaitForTheNextEventAndRunInOrder) {
  WindowPtr w = Make(0, true);
  ASSERT_EQ(KivoInstallEventHandler(w->eventHandlers, FourCC("mous"), 10, Record, &calls_), noErr);
  const KivoEventTarget target{w, w->eventHandlers, FourCC("mous"), 10};
  PropertyList* parameters = KivoNewPropertyList();
  for (int32_t d : {3, 4}) {
    KivoSetProperty(parameters, FourCC("mwdl"), FourCC("long"), sizeof d, &d);
    EXPECT_EQ(KivoSendEventToTarget(&target, parameters), 0);
  }
  KivoReleasePropertyList(parameters);
  EXPECT_EQ(calls_, 0);  // never called at once
  EventRecord e;
  GetNextEvent(everyEvent, &e);
  ASSERT_EQ(gSeen.size(), 2u);
  EXPECT_EQ(gSeen[0].delta, 3);
  EXPECT_EQ(gSeen[1].delta, 4);
  EXPECT_EQ(KivoCountDeferredHandlers(), 0);
  // Sent without parameters: the handler still gets a list, empty.
  static bool gotList = false;
  auto emptyList = [](KivoEventTarget*, PropertyList* p, void*) -> int32_t {
    gotList = p != nullptr;
    return 0;
  };
  ASSERT_EQ(KivoInstallEventHandler(w->eventHandlers, FourCC("mous"), 12, emptyList, nullptr), noErr);
  const KivoEventTarget bare{w, w->eventHandlers, FourCC("mous"), 12};
  EXPECT_EQ(KivoSendEventToTarget(&bare, nullptr), 0);
  KivoRunDeferredHandlers();
  EXPECT_TRUE(gotList);
  // No handler for the kind, or no target.
  const KivoEventTarget other{w, w->eventHandlers, FourCC("mous"), 11};
  EXPECT_EQ(KivoSendEventToTarget(&other, nullptr), kEventNotHandledErr);
  EXPECT_EQ(KivoSendEventToTarget(nullptr, nullptr), kEventNotHandledErr);
}

TEST_F(EventHandlersTest, AClosedWindowsCallsAreDropped) {
  WindowPtr w = Make(0, true);
  KivoInstallEventHandler(w->eventHandlers, FourCC("mous"), 10, Record, &calls_);
  const KivoEventTarget target{w, w->eventHandlers, FourCC("mous"), 10};
  EXPECT_EQ(KivoSendEventToTarget(&target, nullptr), 0);
  DisposeWindow(w);
  EXPECT_EQ(KivoCountDeferredHandlers(), 0);
  EXPECT_EQ(KivoRunDeferredHandlers(), 0);
  EXPECT_EQ(calls_, 0);
}

TEST_F(EventHandlersTest, WheelGoesToTheWindowUnderTheMouse) {
  WindowPtr back = Make(0, true, Rect{100, 100, 300, 400});
  WindowPtr front = Make(0, true, Rect{400, 500, 600, 800});
  KivoInstallEventHandler(back->eventHandlers, FourCC("mous"), 10, Record, &calls_);
  KivoInstallEventHandler(front->eventHandlers, FourCC("mous"), 10, Record, &calls_);
  struct Case {
    int16_t h, v;
    int32_t handled;
    void* window;
  };
  const Case cases[] = {
      {200, 200, 1, back},    // over the back window
      {10, 5, 1, front},      // over the menu bar: the front window
      {900, 700, 0, nullptr},  // the desktop
  };
  for (const Case& c : cases) {
    gSeen.clear();
    KivoSetMousePosition(Point{c.v, c.h}, false);
    EXPECT_EQ(KivoMouseWheel(-2), c.handled) << c.h << "," << c.v;
    KivoRunDeferredHandlers();
    if (!c.window) {
      EXPECT_TRUE(gSeen.empty());
      continue;
    }
    ASSERT_EQ(gSeen.size(), 1u);
    EXPECT_EQ(gSeen[0].target, c.window);
    EXPECT_EQ(gSeen[0].delta, 2);
    EXPECT_EQ(gSeen[0].h, c.h);
    EXPECT_EQ(gSeen[0].v, c.v);
  }
  // A window without a handler: not handled.
  WindowPtr plain = Make(0, true, Rect{650, 100, 700, 200});
  (void)plain;
  KivoSetMousePosition(Point{670, 150}, false);
  EXPECT_EQ(KivoMouseWheel(1), 0);
}

// The event pump hands a wheel turn to the wheel handler without any setting
// up: over a window with a vertical bar, its arrow end is clicked; a control
// marked as taking the wheel counts as such a bar.
TEST_F(EventHandlersTest, TheNativeWheelReachesTheWindowUnderTheMouse) {
  WindowPtr w = Make(0, true, Rect{100, 100, 300, 400});
  const Rect bar{0, 280, 200, 295};
  ControlHandle c = NewControl(w, &bar, "", true, 0, 0, 10, kControlUserPaneProc, 0);
  ASSERT_NE(c, nullptr);
  KivoSetControlFeatures(c, KivoGetControlFeatures(c) | kControlTakesWheel);
  session_.play({KivoStep::Move(300, 150), KivoStep::Wheel(2)});
  EventRecord down{};
  bool taken = false;
  for (int i = 0; i < 6 && !taken; ++i) taken = GetNextEvent(mDownMask, &down);
  ASSERT_TRUE(taken) << "the wheel clicks the bar";
  EXPECT_EQ(down.where.h, 100 + 287);
  EXPECT_EQ(down.where.v, 100 + 196) << "near its lower end: the content moves up";
  KivoSetControlTrackStep(0);
}

TEST_F(EventHandlersTest, WithoutAHandlerTheWheelClicksAnArrowOfTheBarOnTheRight) {
  WindowPtr w = Make(0, true, Rect{100, 100, 300, 400});  // content at global (100, 100)
  // One bar just left of the mouse, one far right of it, one hidden nearer still.
  const Rect left{0, 180, 200, 195}, right{0, 280, 200, 295}, hidden{0, 205, 200, 220};
  ASSERT_NE(NewControl(w, &left, "", true, 0, 0, 10, scrollBarProc, 0), nullptr);
  ASSERT_NE(NewControl(w, &right, "", true, 0, 0, 10, kControlScrollBarProc, 0), nullptr);
  ASSERT_NE(NewControl(w, &hidden, "", false, 0, 0, 10, scrollBarProc, 0), nullptr);
  struct Case {
    int32_t delta;
    int16_t clickV;  // global; the click is at the right bar's middle, 387
  };
  const Case cases[] = {{3, 100 + 196}, {-2, 100 + 4}, {0, 100 + 4}};
  for (const Case& c : cases) {
    FlushEvents(everyEvent, 0);
    const Point mouse{150, 300};
    KivoSetMousePosition(mouse, false);
    EXPECT_EQ(KivoMouseWheel(c.delta), 1) << c.delta;
    Point now{};
    KivoGetGlobalMouse(&now);
    EXPECT_EQ(now.h, mouse.h) << "the mouse is put back";
    EXPECT_EQ(now.v, mouse.v);
    EXPECT_EQ(KivoGetControlTrackStep(), c.delta < 0 ? -c.delta : c.delta);
    EventRecord down{}, up{};
    ASSERT_TRUE(GetNextEvent(mDownMask, &down)) << c.delta;
    EXPECT_EQ(down.where.h, 387) << c.delta;
    EXPECT_EQ(down.where.v, c.clickV) << c.delta;
    ASSERT_TRUE(GetNextEvent(mUpMask, &up)) << c.delta;
    EXPECT_EQ(up.where.h, 387);
  }
  KivoSetControlTrackStep(0);
  // A window without a vertical bar: nothing handled, nothing posted.
  FlushEvents(everyEvent, 0);
  Make(0, true, Rect{400, 500, 600, 800});
  KivoSetMousePosition(Point{450, 600}, false);
  EXPECT_EQ(KivoMouseWheel(2), 0);
  EventRecord e{};
  EXPECT_FALSE(GetNextEvent(mDownMask | mUpMask, &e));
}

}  // namespace
