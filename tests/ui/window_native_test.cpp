// Tests of the window manager's side of native windows: the calls a platform table receives, redisplay, transparency, animation frames, content insets, file drops, the fatal alert and 'WIND' resources.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "tests/ui/support/open_resources.h"
#include "tests/ui/support/window_fixture.h"
#include "toolkit/base/memory.h"
#include "toolkit/graphics/cairo_bridge.h"
#include "toolkit/ui/fatal_alert.h"
#include "toolkit/ui/headless_events.h"
#include "toolkit/ui/platform_hooks.h"
#include "toolkit/ui/screens.h"
#include "toolkit/ui/window_effects.h"
#include "toolkit/ui/window_resources.h"

namespace {

// A platform table that records what reaches it.
struct Recorder {
  // Each entry is "what:title" in order of arrival, so a test can compare a whole sequence of
  // calls with one vector.
  std::vector<std::string> calls;
  // Filled together with drawnPorts: entry i of both comes from the same Draw call.
  std::vector<Rect> drawn;
  std::vector<KivoPort*> drawnPorts;
  std::vector<Rect> frames;
  // Fed by both Opacity and AnimationFrame, so back() is the latest value from either of them.
  std::vector<double> opacities;
  // Its address, not its value, matters: it stands as the native window of each window that Create
  // receives.
  int native = 0;
};
// The table holds plain functions without a context argument, so they reach the running test's
// recorder through this pointer. It is null outside SetUp and TearDown, and a callback then would
// dereference null.
Recorder* gRec = nullptr;

// The title is read at the moment of the call, so events after a rename carry the new title.
void Note(const char* what, WindowPtr w) { gRec->calls.push_back(std::string(what) + ":" + w->title); }
void Create(WindowPtr w) {
  // A non-null cocoaWindow marks the window as having a native side; the redisplay test nulls it
  // to see the draws stop.
  w->cocoaWindow = &gRec->native;
  Note("create", w);
}
void Dispose(WindowPtr w) { Note("dispose", w); }
void Frame(WindowPtr w) { Note("frame", w); }
void Class(WindowPtr w) { Note("class", w); }
void Title(WindowPtr w) { Note("title", w); }
void Show(WindowPtr w) { Note("show", w); }
void Hide(WindowPtr w) { Note("hide", w); }
void Front(WindowPtr w) { Note("front", w); }
void Opacity(WindowPtr, double o) { gRec->opacities.push_back(o); }
bool Draw(KivoPort* port, const Rect* r, void*) {
  // The rectangle is copied, because the pointer is only good for the length of the call as far as
  // the recorder is concerned.
  gRec->drawn.push_back(*r);
  gRec->drawnPorts.push_back(port);
  return true;
}
// The outline calls are not under test; empty functions just fill their places in the table.
void Outline(const Rect*) {}
void NoOutline() {}
void Mini(WindowPtr w) { Note("mini", w); }
void AnimationFrame(WindowPtr, const Rect* frame, int16_t, int16_t, double opacity) {
  gRec->frames.push_back(*frame);
  gRec->opacities.push_back(opacity);
}
// Initialised by position: the functions must stand in the order of the fields of
// KivoWindowPlatform. Several share the same signature, so swapping two of them, such as Show and
// Hide, would still compile.
const KivoWindowPlatform kRecorder = {Create, Dispose, Frame, Class,   Title,    Show, Hide,
                                      Front,  Opacity, Draw,  Outline, NoOutline, Mini, AnimationFrame};

// Fixture that puts the recording table beneath the window layer, so the tests can check which
// native calls each toolkit call causes.
class NativeWindowTest : public WindowLayer {
 protected:
  void SetUp() override {
    WindowLayer::SetUp();
    // The recorder is in place before the table is installed, so the first callback already finds
    // it.
    gRec = &rec_;
    KivoSetWindowPlatform(&kRecorder);
  }
  void TearDown() override {
    // The base is torn down first, while table and recorder still stand, so any platform call it
    // causes can be noted. The pointer is cleared last for the same reason.
    WindowLayer::TearDown();
    KivoSetWindowPlatform(nullptr);
    gRec = nullptr;
  }
  // Makes a window in front of its layer with content 300 wide and 200 high at (100, 100).
  // Expected values such as 300, 200 and the drop point in the tests below rest on these bounds.
  static WindowPtr Titled(int16_t procID, const char* title, bool visible) {
    const Rect bounds{100, 100, 300, 400};
    return KivoNewWindowRecord(nullptr, &bounds, title, visible, procID, kInFrontOfAll, true, 0, 8);
  }
  // Looks for an exact match anywhere in the log; tests that care about order compare rec_.calls
  // itself.
  bool Called(const std::string& call) const {
    for (const std::string& c : rec_.calls)
      if (c == call) return true;
    return false;
  }
  Recorder rec_;
};

TEST_F(NativeWindowTest, TheWindowsLifeReachesThePlatform) {
  WindowPtr w = Titled(0, "Doc", true);
  ASSERT_EQ(w->cocoaWindow, &rec_.native);
  // Created once, before it is shown.
  ASSERT_GE(rec_.calls.size(), 2u);
  EXPECT_EQ(rec_.calls[0], "create:Doc");
  EXPECT_TRUE(Called("show:Doc"));
  // Drops the calls made by creation, so the exact comparison below covers just the four
  // operations that follow.
  rec_.calls.clear();
  MoveWindow(w, 150, 120, false);
  SetWTitle(w, "Renamed");
  HideWindow(w);
  DisposeWindow(w);
  // One call for each operation and no others. Hiding and disposal come after the rename and so
  // carry the new title.
  const std::vector<std::string> expected = {"frame:Doc", "title:Renamed", "hide:Renamed", "dispose:Renamed"};
  EXPECT_EQ(rec_.calls, expected);
}

TEST_F(NativeWindowTest, AHiddenWindowIsCreatedButNotShown) {
  WindowPtr w = Titled(0, "Later", false);
  EXPECT_TRUE(Called("create:Later"));
  EXPECT_FALSE(Called("show:Later"));
  ShowWindow(w);
  EXPECT_TRUE(Called("show:Later"));
}

TEST_F(NativeWindowTest, FlushCopiesEachPendingRectOnceAndEmptiesThem) {
  WindowPtr w = Titled(0, "Doc", true);
  // Showing the window leaves redisplay pending; flushing it first keeps it out of the counts
  // below.
  KivoFlushAllWindows();
  rec_.drawn.clear();
  // The last coordinate is included: 10 to 19 becomes a rectangle whose right edge is 20, as
  // checked below.
  KivoInvalWindowRect(&w->port, 10, 10, 19, 19);
  KivoInvalWindowRect(&w->port, 200, 100, 209, 109);
  KivoFlushAllWindows();
  ASSERT_EQ(rec_.drawn.size(), 2u);
  // Buffer points: the content moved by the frame's insets.
  const int16_t* in = w->port.contentInsets;
  EXPECT_EQ(rec_.drawn[0].left, 10 + in[1]);
  EXPECT_EQ(rec_.drawn[0].top, 10 + in[0]);
  EXPECT_EQ(rec_.drawn[0].right, 20 + in[1]);
  rec_.drawn.clear();
  // A second flush with nothing newly invalidated must draw nothing, which shows the first one
  // emptied the slots.
  KivoFlushAllWindows();
  EXPECT_TRUE(rec_.drawn.empty());
}

TEST_F(NativeWindowTest, PendingRedisplayGoesBackToFrontAndHiddenWindowsKeepTheirs) {
  WindowPtr back = Titled(0, "Back", true);
  WindowPtr front = Titled(0, "Front", true);
  WindowPtr hidden = Titled(0, "Hidden", false);
  ASSERT_EQ(FrontWindow(), front);
  KivoFlushPendingRedisplay();
  rec_.drawnPorts.clear();
  // The front window is invalidated before the back one, so the expected order can't come from the
  // order of these calls; it must come from the window list.
  for (WindowPtr w : {front, back, hidden}) KivoInvalWindowRect(&w->port, 1, 1, 5, 5);
  KivoInvalWindowRect(&front->port, 100, 100, 120, 120);  // a second slot of the front window
  KivoFlushPendingRedisplay();
  const std::vector<KivoPort*> order = {&back->port, &front->port, &front->port};
  EXPECT_EQ(rec_.drawnPorts, order) << "the back window first, each slot of a window once";
  EXPECT_FALSE(EmptyRect(&hidden->port.pendingRects[0])) << "a hidden window keeps its rects for its showing";
  rec_.drawnPorts.clear();
  KivoFlushPendingRedisplay();
  EXPECT_TRUE(rec_.drawnPorts.empty());
  // A window without a native window only forgets its first rect.
  back->cocoaWindow = nullptr;
  KivoInvalWindowRect(&back->port, 1, 1, 5, 5);
  KivoFlushPendingRedisplay();
  EXPECT_TRUE(rec_.drawnPorts.empty());
  EXPECT_TRUE(EmptyRect(&back->port.pendingRects[0]));
  // Puts the handle back, so the window leaves the test in the state Create gave it.
  back->cocoaWindow = &rec_.native;
}

TEST_F(NativeWindowTest, AllBackingsAreCopiedWholeAfterAThemeChange) {
  WindowPtr a = Titled(0, "A", true);
  WindowPtr b = Titled(1059, "B", false);
  KivoFlushPendingRedisplay();
  rec_.drawn.clear();
  KivoRedrawAllBackings();
  ASSERT_EQ(rec_.drawn.size(), 2u) << "every window of the list, hidden ones too";
  for (size_t i = 0; i < 2; ++i) {
    KivoPort* port = i == 0 ? &b->port : &a->port;  // the list's order: the palette floats in front
    // The buffer is measured in pixels and the drawn rectangle in points, hence the division: 600
    // pixels at scale 2 are 300 points. A scale that isn't positive counts as 1.
    const int16_t s = port->portBits.backingScale > 0 ? port->portBits.backingScale : 1;
    const Rect whole{0, 0, static_cast<int16_t>(port->bufferHeight / s), static_cast<int16_t>(port->bufferWidth / s)};
    EXPECT_TRUE(EqualRect(&rec_.drawn[i], &whole)) << i;
  }
}

TEST_F(NativeWindowTest, ADrawerClosesByRollingBackToItsParentsSideAtSpeedTen) {
  // The theme starts empty, so a speed setting found after closing could only be one the closing
  // left behind.
  KivoTheme* theme = KivoNewPropertyList();
  KivoSetCurrentTheme(theme, "Speed");
  WindowPtr parent = Titled(0, "Parent", true);
  for (bool right : {true, false}) {
    const Rect bounds{0, 0, 150, 120};
    WindowPtr d = KivoNewWindowRecord(nullptr, &bounds, "Drawer", false, 20, kInFrontOfAll, false, 0, 8);
    KivoSetDrawerParent(d, parent, right);
    ShowWindow(d);
    // The full frame is taken while the drawer is shown; the closing frames are measured against
    // it. The log is then cleared so that it holds the closing alone.
    Rect full;
    KivoGetNativeWindowFrame(d, &full);
    rec_.frames.clear();
    KivoCloseDrawer(d);
    EXPECT_FALSE(d->visible);
    ASSERT_GE(rec_.frames.size(), 2u);
    const int32_t width = full.right - full.left, height = full.bottom - full.top;
    const int16_t scale = d->port.portBits.backingScale > 0 ? d->port.portBits.backingScale : 1;
    // A right drawer rolls with effect 2, a left one with effect 5, both with duration 100. The
    // count comes from the toolkit's own functions, so the test fixes the speed used and not a
    // literal number of frames.
    const int32_t n = KivoRollFrameCount(KivoAnimationSpeedFactor(10, right ? 2 : 5, 100), scale, width, height, 1.0);
    EXPECT_EQ(static_cast<int32_t>(rec_.frames.size()), n + 1) << right << ": the frames at speed 10, then the whole";
    // Stops before the last entry, which is the whole frame and not a step of the roll.
    for (size_t i = 0; i + 1 < rec_.frames.size(); ++i) {
      if (right)
        EXPECT_EQ(rec_.frames[i].left, full.left) << "a right drawer keeps its left edge at the parent";
      else
        EXPECT_EQ(rec_.frames[i].right, full.right) << "a left drawer keeps its right edge at the parent";
    }
    // With a null buffer the call just asks whether the property is there.
    uint32_t size = 0;
    EXPECT_EQ(KivoGetProperty(theme, kThemeValueType, kThemeAnimationSpeedValue, &size, nullptr), errPropertyNotFound)
        << "the speed setting is taken away again";
    DisposeWindow(d);
  }
  // A speed that was set comes back.
  const int16_t speed = 70;
  KivoSetProperty(theme, kThemeValueType, kThemeAnimationSpeedValue, sizeof speed, &speed);
  const Rect bounds{0, 0, 150, 120};
  WindowPtr d = KivoNewWindowRecord(nullptr, &bounds, "Drawer", true, 20, kInFrontOfAll, false, 0, 8);
  KivoSetDrawerParent(d, parent, true);
  KivoCloseDrawer(d);
  EXPECT_EQ(KivoGetAnimationSpeed(), 70);
  KivoDisposeCurrentTheme();
}

TEST_F(NativeWindowTest, AShadowGoesWithAFrameNumberBelowAThousand) {
  WindowPtr w = Titled(0, "Doc", false);
  struct Case {
    int16_t number;
    bool shadow;
  };
  // The limit lies between 999 and 1000, and a negative number counts as below it.
  for (const Case& c : {Case{0, true}, Case{999, true}, Case{1000, false}, Case{1002, false}, Case{-1, true}}) {
    w->shadow.numbers[0] = c.number;
    EXPECT_EQ(KivoWindowWantsShadow(w), c.shadow) << c.number;
  }
  EXPECT_FALSE(KivoWindowWantsShadow(nullptr));
}

TEST_F(NativeWindowTest, TransparencyByClassIsClampedAndAnIndexedPortIgnoresIt) {
  WindowPtr floating = Titled(1059, "Palette", false);
  EXPECT_EQ(floating->windowClass, kFloatingWindowClass);
  // Transparency runs from 0, opaque, to 1000, invisible, and opacity is 1 - value / 1000: 200
  // gives 0.8.
  EXPECT_EQ(floating->transparency, 200);  // 20 % see-through without theme values
  EXPECT_DOUBLE_EQ(KivoOpacityFromTransparency(floating->transparency), 0.8);
  struct Case {
    int32_t given;
    uint16_t kept;
    double opacity;
  } cases[] = {{0, 0, 1.0}, {500, 500, 0.5}, {1000, 1000, 0.0}, {1500, 1000, 0.0}, {-20, 0, 1.0}};
  for (const Case& c : cases) {
    // Empties the slots left by the previous case, so the rectangle checked below must come from
    // this call.
    std::memset(floating->port.pendingRects, 0, sizeof floating->port.pendingRects);
    KivoSetWindowTransparency(floating, c.given);
    EXPECT_EQ(floating->transparency, c.kept) << c.given;
    EXPECT_DOUBLE_EQ(rec_.opacities.back(), c.opacity) << c.given;
    // The whole port is pending again.
    EXPECT_EQ(floating->port.pendingRects[0].right, 300);
    EXPECT_EQ(floating->port.pendingRects[0].bottom, 200);
  }
  // A port of depth 8 is indexed: the 300 asked for next is dropped and 0, fully opaque, is kept.
  floating->port.depth = 8;
  KivoSetWindowTransparency(floating, 300);
  EXPECT_EQ(floating->transparency, 0);
}

TEST_F(NativeWindowTest, AnimationFramesFollowTheEffect) {
  WindowPtr w = Titled(0, "Doc", false);
  rec_.frames.clear();
  // Vertical roll: 32 frames growing from the top, then the window whole.
  w->showEffect = 1;
  ShowWindow(w);
  ASSERT_EQ(rec_.frames.size(), 33u);
  Rect full;
  KivoGetNativeWindowFrame(w, &full);
  const int32_t height = full.bottom - full.top;
  // The first frame already has some height as computed for step 0, and the 32nd reaches the full
  // height; the 33rd entry is the window whole.
  EXPECT_EQ(rec_.frames[0].bottom - rec_.frames[0].top, KivoVerticalRollHeight(0, height, true));
  EXPECT_EQ(rec_.frames[31].bottom - rec_.frames[31].top, height);
  EXPECT_EQ(rec_.frames[32].bottom, full.bottom);
  // Switched off, or an effect without frames (9): at once.
  for (int effect : {1, 9}) {
    // Each case removes one condition alone: effect 1 runs with animation switched off, effect 9
    // with it switched on.
    KivoEnableWindowAnimation(w, effect == 9);
    // The window must be hidden for ShowWindow to have something to show, and the log is cleared
    // after hiding so that only the showing counts.
    HideWindow(w);
    w->showEffect = static_cast<uint16_t>(effect);
    rec_.frames.clear();
    ShowWindow(w);
    EXPECT_TRUE(rec_.frames.empty()) << effect;
  }
}

TEST_F(NativeWindowTest, TheAnimationSpeedSettingScalesTheFrames) {
  WindowPtr w = Titled(0, "Doc", false);
  // Effect 7 and duration 20 are the values passed to KivoAnimationSpeedFactor below; the two
  // places must agree.
  w->showEffect = 7;
  w->showDuration = 20;
  Rect full;
  KivoGetNativeWindowFrame(w, &full);
  const int32_t width = full.right - full.left, height = full.bottom - full.top;
  struct Case {
    int16_t setting;  // -1: no setting
    int32_t speed;
  };
  // A missing setting means 100, 0 is kept as a real value, and 250 is limited to 100.
  const Case cases[] = {{-1, 100}, {0, 0}, {50, 50}, {10, 10}, {250, 100}};
  for (const Case& c : cases) {
    // A new theme for each case keeps one case's setting from reaching the next, and lets the -1
    // case run with none.
    KivoTheme* theme = KivoNewPropertyList();
    if (c.setting >= 0) KivoSetProperty(theme, kThemeValueType, kThemeAnimationSpeedValue, 2, &c.setting);
    KivoSetCurrentTheme(theme, "Speed");
    EXPECT_EQ(KivoGetAnimationSpeed(), c.speed) << c.setting;
    HideWindow(w);
    rec_.frames.clear();
    ShowWindow(w);
    const int32_t n = KivoFadeFrameCount(KivoAnimationSpeedFactor(c.speed, 7, 20), 1, width, height, 1.0);
    EXPECT_EQ(static_cast<int32_t>(rec_.frames.size()), n + 1) << c.setting;  // the frames, then the window whole
  }
  // Without a theme the speed falls back to 100.
  KivoDisposeCurrentTheme();
  EXPECT_EQ(KivoGetAnimationSpeed(), 100);
}

TEST_F(NativeWindowTest, ContentInsetsFollowTheStructureRegion) {
  WindowPtr w = Titled(0, "Doc", false);
  int16_t before[4];
  std::memcpy(before, w->port.contentInsets, sizeof before);
  const int16_t zero[4] = {0, 0, 0, 0};
  // Wipes the insets set at creation, so the values checked below must come from the update.
  KivoSetWindowContentInsets(&w->port, zero);
  KivoUpdateWindowContentInsets(w);
  // The region's box and the port's origin are both global, so each inset is the distance from a
  // content edge to the structure edge, in the order top, left, bottom, right. The 200 and 300 are
  // the content's height and width.
  const Rect s = (**w->strucRgn).rgnBBox;
  EXPECT_EQ(w->port.contentInsets[0], w->port.globalTop - s.top);
  EXPECT_EQ(w->port.contentInsets[1], w->port.globalLeft - s.left);
  EXPECT_EQ(w->port.contentInsets[2], s.bottom - (w->port.globalTop + 200));
  EXPECT_EQ(w->port.contentInsets[3], s.right - (w->port.globalLeft + 300));
}

// The drop handler is a plain function, so it leaves its results in globals; the test empties the
// list before use.
std::vector<std::string> gDropped;
Point gDropPoint;
// Called once for each path, not once for each drop; gDropPoint keeps the point of the latest
// call.
void RecordDrop(WindowPtr, Point where, const char* path, int32_t) {
  gDropped.emplace_back(path);
  gDropPoint = where;
}

TEST_F(NativeWindowTest, TwoDropsReachTheHandlerEachInOrder) {
  KivoHeadlessSession session;
  WindowPtr w = Titled(0, "Doc", true);
  ASSERT_EQ(KivoSetWindowDropHandler(w, RecordDrop), 0);
  gDropped.clear();
  // Two drops before the pump delivers: neither is lost.
  session.play({KivoStep::Move(150, 130), KivoStep::Drop({"/a/one.png", "/a/two.png"}, w, 150, 130),
                KivoStep::Drop({"/b/three.pdf"}, w, 150, 130)});
  for (int i = 0; i < 4; ++i) CocoaProcessNextEvent();
  const std::vector<std::string> expected = {"/a/one.png", "/a/two.png", "/b/three.pdf"};
  EXPECT_EQ(gDropped, expected);
  // The drop at (150, 130) less the content's origin (100, 100) gives (50, 30).
  EXPECT_EQ(gDropPoint.h, 50);  // local to the window's content
  EXPECT_EQ(gDropPoint.v, 30);
}

TEST_F(NativeWindowTest, FatalAlertAnswersByButtonAndKeyAndLeavesNoWindow) {
  struct Case {
    const char* name;
    std::vector<KivoStep> steps;
    int16_t answer;
  };
  Rect screen;
  KivoGetMainScreenVisibleRect(&screen);
  // Repeats the alert's placement: 440 by 150, centred across and a third of the spare height
  // down. A visible area 1440 wide from 0 gives left = 500. If the alert's size or placement
  // changes, these lines and the click offsets must follow.
  const auto left = static_cast<int16_t>(screen.left + (screen.right - screen.left - 440) / 2);
  const auto top = static_cast<int16_t>(screen.top + (screen.bottom - screen.top - 150) / 3);
  std::vector<Case> cases;
  cases.push_back({"Continue clicked", {KivoStep::Down(left + 380, top + 120), KivoStep::Up(left + 380, top + 120)},
                   kKivoAlertContinue});
  cases.push_back({"Quit clicked", {KivoStep::Down(left + 280, top + 120), KivoStep::Up(left + 280, top + 120)},
                   kKivoAlertQuit});
  cases.push_back({"Return", KivoStep::Key(kVKReturn, 13), kKivoAlertContinue});
  cases.push_back({"Escape", KivoStep::Key(kVKEscape, 27), kKivoAlertQuit});
  // With no input the alert must still return, and the answer is then Continue.
  cases.push_back({"nothing: gives up", {}, kKivoAlertContinue});
  for (const Case& c : cases) {
    KivoHeadlessSession session;
    WindowPtr doc = Titled(0, "Doc", true);
    // The alert draws in a window of its own, so the current port is remembered to check that it
    // is put back.
    KivoPort* before = qd.thePort;
    session.add(KivoStep::Ticks(1));
    for (const KivoStep& s : c.steps) session.add(s);
    EXPECT_EQ(KivoRunFatalAlert("Disk full", 30), c.answer) << c.name;
    // The document heads the list and nothing follows it, so the alert's window is gone.
    EXPECT_EQ(KivoGetWindowList(), doc) << c.name;
    EXPECT_EQ(doc->nextWindow, nullptr) << c.name;
    EXPECT_EQ(qd.thePort, before) << c.name;
    DisposeWindow(doc);
  }
}

// Builds 'WIND' bytes with big-endian numbers: 1, 44 is 256 + 44 = 300, and 0x0423 is 1059. The
// length byte is given apart from the title, so a test can make it claim more than is there.
std::vector<uint8_t> Template(const char* title, uint8_t claimed) {
  std::vector<uint8_t> b = {0, 40, 0, 50, 1, 44, 1, 244,  // 40 50 300 500
                            0x04, 0x23,                   // procID 1059
                            0, 1, 0, 1,                   // visible, close box
                            0, 0, 0, 7};                  // refCon 7
  b.push_back(claimed);
  // The title goes in without a closing zero; "Palette" gives 18 bytes of fields, 1 of length and
  // 7 of text, 26 in all.
  b.insert(b.end(), title, title + std::strlen(title));
  return b;
}

TEST(WindowTemplate, ReadsTheFieldsAndRefusesTruncatedOrCorruptBytes) {
  const std::vector<uint8_t> good = Template("Palette", 7);
  KivoWindowTemplate t{};
  ASSERT_TRUE(KivoReadWindowTemplate(good.data(), static_cast<int32_t>(good.size()), &t));
  EXPECT_EQ(t.bounds.top, 40);
  EXPECT_EQ(t.bounds.left, 50);
  EXPECT_EQ(t.bounds.bottom, 300);
  EXPECT_EQ(t.bounds.right, 500);
  EXPECT_EQ(t.procID, 1059);
  EXPECT_TRUE(t.visible);
  EXPECT_TRUE(t.goAway);
  EXPECT_EQ(t.refCon, 7);
  // The title is a Pascal string: its length in title[0], the characters from title[1].
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(t.title + 1), t.title[0]), "Palette");
  // Every truncation is refused, as is a title longer than what follows.
  for (size_t n = 0; n < good.size(); ++n)
    EXPECT_FALSE(KivoReadWindowTemplate(good.data(), static_cast<int32_t>(n), &t)) << n;
  // Claims 200 title bytes where 3 follow, so the reader must check the length byte against the
  // size it was given.
  const std::vector<uint8_t> corrupt = Template("Pal", 200);
  EXPECT_FALSE(KivoReadWindowTemplate(corrupt.data(), static_cast<int32_t>(corrupt.size()), &t));
  EXPECT_FALSE(KivoReadWindowTemplate(nullptr, 40, &t));
}

// Uses the window layer without the recorder, since these tests look at the window records and not
// at platform calls.
class WindowResourceTest : public WindowLayer {};

TEST_F(WindowResourceTest, GetNewWindowMakesTheWindowOfItsTemplate) {
  const std::vector<uint8_t> good = Template("Palette", 7);
  // Claims 9 title bytes but holds 3, so the resource exists and yet can't be read as a template.
  const std::vector<uint8_t> damaged = Template("Pal", 9);
  // The strings are built from iterators because the data begins with a zero byte; taken as a C
  // string it would be empty.
  OpenResources file({{FourCC("WIND"), 128, "", std::string(good.begin(), good.end())},
                      {FourCC("WIND"), 129, "", std::string(damaged.begin(), damaged.end())}});
  ASSERT_GE(file.file(), 0);
  WindowPtr w = GetNewWindow(128, nullptr, kInFrontOfAll);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->procID, 1059);
  EXPECT_EQ(w->windowClass, kFloatingWindowClass);
  EXPECT_TRUE(w->visible);
  EXPECT_TRUE(w->goAwayFlag);
  EXPECT_EQ(GetWRefCon(w), 7u);
  EXPECT_STREQ(w->title, "Palette");
  EXPECT_EQ(w->port.globalLeft, 50);
  EXPECT_EQ(w->port.globalTop, 40);
  // The port rectangle is local: 500 - 50 = 450 wide and 300 - 40 = 260 high.
  EXPECT_EQ(w->port.portRect.right, 450);
  EXPECT_EQ(w->port.portRect.bottom, 260);
  // A damaged template or a missing one: no window, nothing left behind.
  EXPECT_EQ(GetNewWindow(129, nullptr, kInFrontOfAll), nullptr);
  EXPECT_EQ(GetNewWindow(130, nullptr, kInFrontOfAll), nullptr);
  EXPECT_EQ(KivoGetWindowList(), w);
  EXPECT_EQ(w->nextWindow, nullptr);
}

}  // namespace
