// Tests of the windows' life beside the desktop: close requests by window kind, miniaturising and restoring, hiding the application, hiding on deactivation, the resize hook, the native stacking asked after each change, the menu bar's height and place, and a dark appearance asked while the program runs.
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <string>
#include <vector>

#include "tests/support/temp_folder.h"
#include "tests/ui/support/open_resources.h"
#include "tests/ui/support/recording_platform.h"
#include "tools/resource_source.h"
#include "toolkit/graphics/colour.h"
#include "toolkit/graphics/regions.h"
#include "toolkit/themes/theme_window_regions.h"
#include "toolkit/ui/dialog_events.h"
#include "toolkit/ui/dialogs.h"
#include "toolkit/ui/headless_events.h"
#include "toolkit/ui/screens.h"

namespace {

// Drives the window layer from both sides, with the reports a desktop would send and the calls a
// program would make, and checks that the window records, the event queue and the native windows
// agree. The recording platform notes each native call by window title in rec_, so tests clear
// those lists after making their windows and before the step under test. Desktop requests either
// change the records at once or become queued events that the program answers later. Hooks, the
// hidden state and the event queue outlast a test, so the fixture or the test itself puts them
// back.
constexpr uint32_t kMiniaturised = 0x100;
// Every event but the updates and activations that visible windows keep asking for.
constexpr uint16_t kPosted = everyEvent & ~(updateMask | activMask);

// The three dialogs differ in their second item, the one a close request treats as Cancel: an
// enabled button in 300, a static text in 301 and a disabled button in 302. Only the first can
// answer the request with a key.
constexpr const char* kDialogs = R"(
DLOG 300 { box 100 100 200 300 proc 1 visible 1 items 300 title "Save?" }
DLOG 301 { box 100 100 200 300 proc 1 visible 1 items 301 title "Note" }
DLOG 302 { box 100 100 200 300 proc 1 visible 1 items 302 title "Disabled" }
DITL 300 { button 60 120 80 180 "Save" button 60 40 80 100 "Cancel" }
DITL 301 { button 60 120 80 180 "OK" static 10 10 30 190 "Done." }
DITL 302 { button 60 120 80 180 "OK" button disabled 60 40 80 100 "Cancel" }
)";

class WindowLife : public RecordingPlatform {
 protected:
  void SetUp() override {
    RecordingPlatform::SetUp();
    KivoResetEventState();
  }
  // The hook goes and a hidden application is shown while the recording platform is still there to
  // take the native calls. The events are reset last, so whatever the tear-down posts does not
  // reach the next test.
  void TearDown() override {
    KivoSetWindowResizeHook(nullptr);
    KivoShowHiddenApplication();
    RecordingPlatform::TearDown();
    KivoResetEventState();
  }
  // Each new document is placed in front of the ones before it, so the order of creation is the
  // list from back to front. The title is also the name under which the platform records its
  // calls.
  static WindowPtr Document(const char* title, bool goAway = true) {
    const Rect bounds{100, 100, 300, 400};
    return KivoNewWindowRecord(nullptr, &bounds, title, true, 0, kInFrontOfAll, goAway, 0, 8);
  }
  static WindowPtr Floating(const char* title) {
    const Rect bounds{50, 500, 130, 900};
    return KivoNewWindowRecord(nullptr, &bounds, title, true, 1059, kInFrontOfAll, true, 0, 8);
  }
  // The events queued now, as (kind, message).
  static std::vector<std::pair<uint16_t, uint64_t>> Queued() {
    std::vector<std::pair<uint16_t, uint64_t>> out;
    EventRecord e;
    // Reading takes the events off the queue, so a second call returns only what came since. Tests
    // also call this just to empty the queue before the step they judge.
    while (GetNextEvent(kPosted, &e))
      if (e.what != nullEvent) out.emplace_back(e.what, e.message);
    return out;
  }
  static bool Hilited(WindowPtr w) { return w->hilited != 0; }
};

// ---------------------------------------------------------------------------
// Close requests.

class CloseRequests : public WindowLife {
 protected:
  void SetUp() override {
    WindowLife::SetUp();
    // A fatal failure in a set-up keeps the test body from running, so no test goes on to look for
    // dialogs that were not compiled.
    ASSERT_GE(resources_.file(), 0);
    std::string error;
    ASSERT_GT(CompileResourceSource(kDialogs, "dialogs.r", &error), 0) << error;
    InitDialogs(nullptr);
  }
  // Members are built in this order and destroyed in reverse, so the temporary home exists for as
  // long as the resources opened after it.
  TempHome home_;
  OpenResources resources_{{}};
};

TEST_F(CloseRequests, TheRequestTakesThePathOfTheWindowsOwnClose) {
  // The key code sits above the character code: 0x35 in the second byte and 27 in the lowest give
  // 0x351B. The low byte alone would not match the message that the test reads back.
  constexpr uint64_t kEscape = (0x35u << 8) | 27u;  // as the Event Manager hands a key out
  struct Case {
    const char* what;
    int16_t dialog;        // a modal dialog in front (0: none)
    bool toDialog;         // the request goes to that dialog
    bool goAway;           // the document has a close box
    bool hidden;           // the document is hidden
    KivoCloseAnswer answer;
    uint16_t event;        // the event posted (0: none)
  } cases[] = {
      {"a document with a close box: its close box's event", 0, false, true, false, kCloseAsCloseBox,
       kKivoWindowCloseEvent},
      {"a window without a close box: the same event, the application decides", 0, false, false, false,
       kCloseAsCloseBox, kKivoWindowCloseEvent},
      {"a hidden document: nothing", 0, false, true, true, kCloseIgnored, 0},
      {"a document behind a modal dialog waits for it: nothing", 300, false, true, false, kCloseIgnored, 0},
      {"the modal dialog in front: its Cancel button", 300, true, true, false, kCloseAsCancel, keyDown},
      {"a dialog whose item 2 is a text has no Cancel: the close event, its owner decides", 301, true, true, false,
       kCloseAsCloseBox, kKivoWindowCloseEvent},
      {"a disabled Cancel button: the close event", 302, true, true, false, kCloseAsCloseBox, kKivoWindowCloseEvent},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WindowPtr document = Document("Doc", c.goAway);
    if (c.hidden) HideWindow(document);
    DialogPtr dialog = c.dialog ? GetNewDialog(c.dialog, nullptr, kInFrontOfAll) : nullptr;
    if (c.dialog) {
      ASSERT_NE(dialog, nullptr);
    }
    // Making, hiding and showing windows may post events of their own; they are thrown away so
    // that exactly one event, or none, can be expected below.
    Queued();
    WindowPtr target = c.toDialog ? &dialog->window : document;
    EXPECT_EQ(KivoWindowCloseRequested(target), c.answer);
    const auto events = Queued();
    if (c.event == 0) {
      EXPECT_TRUE(events.empty());
    } else {
      ASSERT_EQ(events.size(), 1u);
      EXPECT_EQ(events[0].first, c.event);
      // A close event carries the window's address as its message, while the Cancel path carries
      // the Escape key and names no window.
      EXPECT_EQ(events[0].second, c.event == keyDown ? kEscape : reinterpret_cast<uintptr_t>(target));
    }
    if (dialog) DisposeDialog(dialog);
    DisposeWindow(document);
  }
}

// Follows the Cancel path to its end: the request only queues an Escape key, and ModalDialog then
// turns that key into item 2. The dialog stays open until its owner disposes it.
TEST_F(CloseRequests, ADialogTakesTheRequestAsItsCancelItem) {
  DialogPtr dialog = GetNewDialog(300, nullptr, kInFrontOfAll);
  ASSERT_NE(dialog, nullptr);
  KivoHeadlessSession session;
  Queued();
  ASSERT_EQ(KivoWindowCloseRequested(&dialog->window), kCloseAsCancel);
  // A value that is no item of the dialog, so the test fails if ModalDialog returns without
  // setting it.
  int16_t item = -99;
  ModalDialog(nullptr, &item);
  EXPECT_EQ(item, 2);
  DisposeDialog(dialog);
}

// The dialog has a working Cancel button and would accept the request if it were in front. The
// alert above it is modal too, so the request is dropped rather than kept for later.
TEST_F(CloseRequests, AnAlertInFrontHoldsTheDialogBehindIt) {
  DialogPtr below = GetNewDialog(300, nullptr, kInFrontOfAll);
  ASSERT_NE(below, nullptr);
  const Rect bounds{150, 150, 250, 350};
  WindowPtr alert = KivoNewWindowRecord(nullptr, &bounds, "Alert", true, 7, kInFrontOfAll, false, 0, 8);
  Queued();
  EXPECT_EQ(KivoWindowCloseRequested(&below->window), kCloseIgnored);
  EXPECT_TRUE(Queued().empty());
  DisposeWindow(alert);
  DisposeDialog(below);
}

TEST_F(CloseRequests, PopUpsAndFloatingWindows) {
  const Rect bounds{10, 10, 60, 60};
  WindowPtr popup = KivoNewClassWindow(&bounds, 6, true, kPlainWindowClass + 0);
  KivoApplyWindowClass(popup, 11);
  WindowPtr palette = Floating("Palette");
  Queued();
  EXPECT_EQ(KivoWindowCloseRequested(popup), kCloseIgnored);
  EXPECT_EQ(KivoWindowCloseRequested(palette), kCloseAsCloseBox) << "a palette closes as its close box closes it";
  // Two requests, one event: the pop-up's request must leave nothing in the queue, and the message
  // shows that the event is the palette's.
  const auto events = Queued();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].second, reinterpret_cast<uintptr_t>(palette));
  DisposeWindow(palette);
  DisposeWindow(popup);
}

TEST_F(CloseRequests, TheCloseEventNamesOnlyAWindowStillOpen) {
  WindowPtr document = Document("Doc");
  ASSERT_EQ(KivoWindowCloseRequested(document), kCloseAsCloseBox);
  EventRecord e;
  // EventAvail copies the event without taking it off the queue. The copy stands for an event that
  // the program has received but not yet handled when the window goes away.
  ASSERT_TRUE(EventAvail(highLevelEventMask, &e));
  EXPECT_EQ(KivoCloseEventWindow(&e), document);
  DisposeWindow(document);
  // The message still holds the old address, so the window has to be looked for among the open
  // ones before it is used; reading through the pointer would touch a disposed record.
  EXPECT_EQ(KivoCloseEventWindow(&e), nullptr) << "closed meanwhile";
  e.what = keyDown;
  EXPECT_EQ(KivoCloseEventWindow(&e), nullptr);
}

// The pump turns the desktop's close and miniaturising into the toolkit's
// calls.
std::deque<KivoNativeEvent> gNative;
bool NativePending() { return !gNative.empty(); }
// An empty queue answers false and leaves the caller's event untouched.
bool NativeNext(KivoNativeEvent* e) {
  if (gNative.empty()) return false;
  *e = gNative.front();
  gNative.pop_front();
  return true;
}
void NativePause(uint32_t) {}
void NativeHandBack(const KivoNativeEvent*) {}
void NativeWarp(Point) {}
// Only the first two entries feed the pump. The pause returns at once, so a test does not wait for
// real time, and the other two ignore what they are given.
const KivoNativeEventSource kNativeSource = {NativePending, NativeNext, NativePause, NativeHandBack, NativeWarp};

TEST_F(WindowLife, ThePumpHandsTheDesktopsRequestsToTheWindowLayer) {
  WindowPtr back = Document("Back");
  WindowPtr front = Document("Front");
  KivoSetNativeEventSource(&kNativeSource);
  KivoNativeEvent e{};
  e.window = front;
  e.type = kNativeWindowClose;
  gNative.push_back(e);
  // The same record is queued again with a new type, so the window stays the front one. The
  // subtype of 1 says that it was miniaturised, as opposed to restored.
  e.type = kNativeWindowMiniaturised;
  e.subtype = 1;
  gNative.push_back(e);
  // Runs until the pump has nothing left, so both requests have been handled before the source is
  // taken away.
  while (CocoaProcessNextEvent()) {
  }
  KivoSetNativeEventSource(nullptr);
  EventRecord event;
  // The two requests end differently: the close waits in the queue for the program to decide,
  // while the miniaturising has already changed the record and brought the other document to the
  // front.
  ASSERT_TRUE(GetNextEvent(highLevelEventMask, &event));
  EXPECT_EQ(event.what, kKivoWindowCloseEvent);
  EXPECT_EQ(KivoCloseEventWindow(&event), front);
  EXPECT_TRUE(front->flags & kMiniaturised);
  EXPECT_EQ(FrontWindow(), back);
  DisposeWindow(front);
  DisposeWindow(back);
}

// ---------------------------------------------------------------------------
// Miniaturising.

TEST_F(WindowLife, MiniaturisingAndRestoringKeepTheRecords) {
  struct Case {
    const char* what;
    bool front;             // the front window is miniaturised (else the one behind)
    const char* frontAfter; // the front window afterwards
    bool palette;           // a floating palette in front of both
  } cases[] = {
      {"the front window: the one behind it is selected", true, "Back", false},
      {"the front document under a palette: the same", true, "Back", true},
      {"a window behind: the front one stays", false, "Front", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WindowPtr back = Document("Back");
    WindowPtr front = Document("Front");
    // Made last, so it lies in front of both documents; it must not count as the window to select
    // next.
    WindowPtr palette = c.palette ? Floating("Palette") : nullptr;
    WindowPtr target = c.front ? front : back;
    // This is the desktop's report that the window has already gone, so the record only has to
    // catch up. The program's own request goes through KivoMiniaturiseWindow instead.
    KivoWindowMiniaturised(target, true);
    EXPECT_TRUE(target->flags & kMiniaturised);
    EXPECT_FALSE(target->visible);
    ASSERT_NE(KivoFrontNonFloatingWindow(), nullptr);
    // Floating windows are skipped here, so the palette case expects the same document as the case
    // without one.
    EXPECT_STREQ(KivoFrontNonFloatingWindow()->title, c.frontAfter);
    EXPECT_TRUE(Hilited(KivoFrontNonFloatingWindow()));

    // Restored from outside: shown, selected, its content to update.
    SetEmptyRgn(target->updateRgn);
    KivoWindowMiniaturised(target, false);
    EXPECT_FALSE(target->flags & kMiniaturised);
    EXPECT_TRUE(target->visible);
    EXPECT_EQ(KivoFrontNonFloatingWindow(), target);
    EXPECT_TRUE(Hilited(target));
    // The region was emptied before the restore, so anything in it now was added by the restore
    // itself. Without it the program would not be asked to redraw the content.
    EXPECT_FALSE(EmptyRgn(target->updateRgn));
    if (palette) DisposeWindow(palette);
    DisposeWindow(front);
    DisposeWindow(back);
  }
}

TEST_F(WindowLife, TheMinimisePathMarksTheRecordThenTheNativeWindow) {
  WindowPtr back = Document("Back");
  WindowPtr front = Document("Front");
  rec_.calls.clear();
  KivoMiniaturiseWindow(front);
  EXPECT_TRUE(front->flags & kMiniaturised);
  EXPECT_FALSE(front->visible);
  EXPECT_EQ(FrontWindow(), back);
  ASSERT_FALSE(rec_.calls.empty());
  // The native call is the last one recorded, after whatever the change of the records asked of
  // the platform.
  EXPECT_EQ(rec_.calls.back(), "mini:Front");
  KivoMiniaturiseWindow(front);  // already: nothing
  EXPECT_EQ(rec_.calls.back(), "mini:Front");
  EXPECT_EQ(std::count(rec_.calls.begin(), rec_.calls.end(), "mini:Front"), 1);

  // Selecting a miniaturised window brings its native window back first.
  rec_.calls.clear();
  SelectWindow(front);
  // The first call recorded, not merely one of them: the native window has to be back before it is
  // shown or ordered in front.
  EXPECT_EQ(rec_.calls.front(), "demini:Front");
  EXPECT_TRUE(front->visible);
  EXPECT_FALSE(front->flags & kMiniaturised);
  EXPECT_EQ(FrontWindow(), front);

  KivoMiniaturiseWindow(front);
  rec_.calls.clear();
  // The direct way back gives the same result as selecting the window: native window first, then
  // shown and in front.
  KivoDeminiaturiseWindow(front);
  EXPECT_EQ(rec_.calls.front(), "demini:Front");
  EXPECT_TRUE(front->visible);
  EXPECT_EQ(FrontWindow(), front);
  DisposeWindow(front);
  DisposeWindow(back);
}

TEST_F(WindowLife, TheCoherenceCheckTakesBackTheWindowsOnTheScreen) {
  WindowPtr a = Document("A");
  WindowPtr b = Document("B");
  WindowPtr c = Document("C");
  KivoWindowMiniaturised(a, true);
  KivoWindowMiniaturised(c, true);
  // B is hidden without the miniaturised mark. The check must tell it apart from A and C, which
  // carry the mark and are reported on the screen.
  HideWindow(b);
  // The desktop restored A and C; B stays hidden by the program.
  rec_.onScreen = {"A", "C"};
  // Diagnostics go to the log: the terminal gets nothing of it.
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  KivoCheckCoherenceMiniaturise();
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_TRUE(a->visible);
  EXPECT_TRUE(c->visible);
  EXPECT_FALSE(b->visible);
  // The two flag words are joined before the test, so a mark left on either window fails it.
  EXPECT_FALSE((a->flags | c->flags) & kMiniaturised);
  EXPECT_EQ(FrontWindow(), c) << "taken back from the back: the front one stays in front";
  DisposeWindow(c);
  DisposeWindow(b);
  DisposeWindow(a);
}

// ---------------------------------------------------------------------------
// Hiding the application.

TEST_F(WindowLife, HideMiniaturisesEveryWindowAndShowAllBringsThemBackInOrder) {
  // Hidden before the application is, so it has no part in what follows: it must be neither
  // miniaturised now nor shown with the others later.
  WindowPtr hidden = Document("Hidden");
  HideWindow(hidden);
  WindowPtr back = Document("Back");
  WindowPtr front = Document("Front");
  WindowPtr palette = Floating("Palette");
  rec_.calls.clear();
  KivoHideApplication();
  EXPECT_TRUE(KivoIsApplicationHidden());
  EXPECT_EQ(FrontWindow(), nullptr);
  for (WindowPtr w : {back, front, palette}) EXPECT_TRUE(w->flags & kMiniaturised) << w->title;
  EXPECT_FALSE(hidden->flags & kMiniaturised) << "a hidden window is left alone";
  // Finding the text at position 0 makes this a prefix test, so a "demini:" call is not counted.
  // The 3 are Back, Front and Palette.
  EXPECT_EQ(std::count_if(rec_.calls.begin(), rec_.calls.end(),
                          [](const std::string& s) { return s.rfind("mini:", 0) == 0; }),
            3);

  rec_.calls.clear();
  KivoShowHiddenApplication();
  EXPECT_FALSE(KivoIsApplicationHidden());
  for (WindowPtr w : {back, front, palette}) {
    EXPECT_TRUE(w->visible) << w->title;
    EXPECT_FALSE(w->flags & kMiniaturised) << w->title;
  }
  EXPECT_FALSE(hidden->visible);
  // Back first: the list's order is kept, the front document active.
  const std::vector<std::string> restored(rec_.calls.begin(), rec_.calls.end());
  std::vector<std::string> demini;
  for (const std::string& s : restored)
    if (s.rfind("demini:", 0) == 0) demini.push_back(s);
  // The windows return from the back to the front. Each one restored comes in front of those
  // before it, so this order rebuilds the list; the reverse would turn it upside down.
  EXPECT_EQ(demini, (std::vector<std::string>{"demini:Back", "demini:Front", "demini:Palette"}));
  EXPECT_EQ(KivoGetWindowList(), palette);
  EXPECT_EQ(palette->nextWindow, front);
  EXPECT_EQ(front->nextWindow, back);
  // The palette heads the list, yet the active document is the one behind it, and only one of the
  // two documents is highlighted.
  EXPECT_TRUE(Hilited(front));
  EXPECT_FALSE(Hilited(back));
  DisposeWindow(palette);
  DisposeWindow(front);
  DisposeWindow(back);
  DisposeWindow(hidden);
}

// A View menu's toggle asks first whether its window is only hidden: hidden
// with the application, the application comes back and the window is in
// front; miniaturised alone, it comes back alone; on the screen, or hidden
// by the program itself, nothing is done.
TEST_F(WindowLife, AWindowHiddenWithTheApplicationOrMiniaturisedIsShownAgain) {
  WindowPtr hidden = Document("Hidden");
  HideWindow(hidden);
  WindowPtr back = Document("Back");
  WindowPtr front = Document("Front");
  // A false answer tells the caller that the window was not merely hidden away, so its toggle
  // should go on as usual. Null gets the same answer.
  EXPECT_FALSE(KivoShowHiddenWindow(front)) << "on the screen";
  EXPECT_FALSE(KivoShowHiddenWindow(hidden)) << "hidden by the program itself";
  EXPECT_FALSE(KivoShowHiddenWindow(nullptr));
  KivoHideApplication();
  EXPECT_TRUE(KivoShowHiddenWindow(back));
  EXPECT_FALSE(KivoIsApplicationHidden());
  EXPECT_TRUE(back->visible && front->visible);
  EXPECT_FALSE(hidden->visible);
  // Front was ahead of Back before the hiding, so this order comes from the request and not from
  // the restored list.
  EXPECT_EQ(FrontWindow(), back) << "the window asked for is in front";
  KivoWindowMiniaturised(front, true);
  EXPECT_TRUE(KivoShowHiddenWindow(front));
  EXPECT_TRUE(front->visible);
  EXPECT_FALSE(front->flags & kMiniaturised);
  EXPECT_EQ(FrontWindow(), front);
  // Brought back by a press on the menu bar, a window is what the View item
  // chosen from that menu asks for: shown, once.
  KivoHideApplication();
  KivoShowHiddenApplicationFromMenuBar();
  EXPECT_FALSE(KivoIsApplicationHidden());
  EXPECT_TRUE(back->visible && front->visible);
  // Back is already visible, yet the answer is true: the press on the menu bar brought it back,
  // and a toggle acting now would hide it again.
  EXPECT_TRUE(KivoShowHiddenWindow(back));
  EXPECT_EQ(FrontWindow(), back);
  // The press is remembered for one question only. The one about Back used it up, so Front,
  // restored by the same press, gets the ordinary answer.
  EXPECT_FALSE(KivoShowHiddenWindow(front)) << "the next item is a toggle again";
  KivoShowHiddenApplicationFromMenuBar();
  EXPECT_FALSE(KivoShowHiddenWindow(back)) << "a press while nothing is hidden brings nothing";
  DisposeWindow(front);
  DisposeWindow(back);
  DisposeWindow(hidden);
}

TEST_F(WindowLife, ActivationShowsAHiddenApplication) {
  WindowPtr w = Document("Doc");
  KivoHideApplication();
  KivoHeadlessSession session;
  session.play({KivoStep::Activate()});
  EventRecord e;
  // The loop body is empty because fetching the events is what handles the activation.
  while (GetNextEvent(kPosted, &e)) {
  }
  EXPECT_FALSE(KivoIsApplicationHidden());
  EXPECT_TRUE(w->visible);
  DisposeWindow(w);
}

// ---------------------------------------------------------------------------
// Deactivation.

TEST_F(WindowLife, WindowsThatHideOnDeactivationLeaveTheScreenAndComeBack) {
  const Rect small{300, 300, 360, 500};
  WindowPtr document = Document("Document");
  WindowPtr palette = Floating("Palette");
  WindowPtr gone = Floating("Gone");
  WindowPtr closed = Floating("Closed");
  WindowPtr modal = KivoNewWindowRecord(nullptr, &small, "Modal", true, 1, kInFrontOfAll, false, 0, 8);
  WindowPtr alert = KivoNewWindowRecord(nullptr, &small, "Alert", true, 7, kInFrontOfAll, false, 0, 8);
  // Cleared once all the windows exist, so the hide calls looked for below can only come from the
  // deactivation.
  rec_.calls.clear();
  KivoHeadlessSession session;
  session.play({KivoStep::Deactivate()});
  EventRecord e;
  while (GetNextEvent(kPosted, &e)) {
  }
  for (const char* t : {"Palette", "Gone", "Closed", "Modal", "Alert"})
    EXPECT_TRUE(Called(std::string("hide:") + t)) << t;
  EXPECT_FALSE(Called("hide:Document"));
  // Only the native windows leave the screen. The records stay visible, which lets the program's
  // own HideWindow be told apart from this temporary hiding.
  for (WindowPtr w : {document, palette, modal, alert}) EXPECT_TRUE(w->visible) << "the record stays: " << w->title;

  // Meanwhile the program hides one and closes another.
  HideWindow(gone);
  DisposeWindow(closed);
  rec_.calls.clear();
  session.play({KivoStep::Activate()});
  while (GetNextEvent(kPosted, &e)) {
  }
  for (const char* t : {"Palette", "Modal", "Alert"}) EXPECT_TRUE(Called(std::string("show:") + t)) << t;
  EXPECT_FALSE(Called("show:Gone"));
  EXPECT_FALSE(Called("show:Document"));
  EXPECT_FALSE(rec_.restacks.empty()) << "the stacking is put right afterwards";
  for (WindowPtr w : {alert, modal, gone, palette, document}) DisposeWindow(w);
}

// ---------------------------------------------------------------------------
// Resizes, stacking.

std::vector<std::pair<WindowPtr, Rect>> gResized;
// The rectangle is copied, since the pointer is only known to be good during the call.
void NoteResize(WindowPtr w, const Rect* r) { gResized.emplace_back(w, *r); }

TEST_F(WindowLife, TheResizeHookHearsOfSizesFromOutsideOnly) {
  struct Case {
    const char* what;
    void (*change)(WindowPtr w);
    bool heard;
  } cases[] = {
      {"sized from outside", [](WindowPtr w) {
         // The content goes from 200 high and 300 wide to 150 high and 350 wide, so the size
         // really changes.
         const Rect r{100, 100, 250, 450};
         KivoSetWindowBounds(w, nullptr, &r, true, true, false, true);
       }, true},
      {"moved from outside: the size is the same", [](WindowPtr w) {
         // Moved by 20 down and 30 across, but still 200 high and 300 wide: a move alone must not
         // reach the hook.
         const Rect r{120, 130, 320, 430};
         KivoSetWindowBounds(w, nullptr, &r, true, true, false, true);
       }, false},
      {"a bounds change that asks for no notice", [](WindowPtr w) {
         // The same new size as in the first case, with only the first flag after the bounds
         // turned off. The silence is therefore due to that flag and not to the size.
         const Rect r{100, 100, 250, 450};
         KivoSetWindowBounds(w, nullptr, &r, false, true, false, true);
       }, false},
      {"the program's SizeWindow", [](WindowPtr w) { SizeWindowImpl(w, 500, 400, true); }, false},
      {"the program's MoveWindow", [](WindowPtr w) { MoveWindow(w, 10, 50, false); }, false},
      {"the program's zoom", [](WindowPtr w) { ZoomWindow(w, inZoomOut, false); }, false},
  };
  KivoSetWindowResizeHook(NoteResize);
  EXPECT_EQ(KivoGetWindowResizeHook(), NoteResize);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WindowPtr w = Document("Doc");
    gResized.clear();
    c.change(w);
    if (c.heard) {
      // Exactly one notice per change, and its rectangle is the window's content after the change,
      // not the frame or the old bounds.
      ASSERT_EQ(gResized.size(), 1u);
      EXPECT_EQ(gResized[0].first, w);
      Rect content;
      KivoGetWindowContentRect(w, &content);
      EXPECT_TRUE(EqualRect(&gResized[0].second, &content));
    } else {
      EXPECT_TRUE(gResized.empty());
    }
    DisposeWindow(w);
  }
}

TEST_F(WindowLife, BoundsGivenWithAWindowBehindPlaceItInTheList) {
  WindowPtr a = Document("A");
  WindowPtr b = Document("B");
  WindowPtr c = Document("C");  // the list: C B A
  Rect r;
  KivoGetWindowContentRect(c, &r);
  // The bounds are the window's own, so only its place changes: C B A becomes B A C with C sent
  // behind A. The next call, with kInFrontOfAll, puts it back at the head.
  KivoSetWindowBounds(c, a, &r, false, false, true, true);
  EXPECT_EQ(KivoGetWindowList(), b);
  EXPECT_EQ(b->nextWindow, a);
  EXPECT_EQ(a->nextWindow, c);
  KivoSetWindowBounds(c, kInFrontOfAll, &r, false, false, true, true);
  EXPECT_EQ(KivoGetWindowList(), c);
  for (WindowPtr w : {c, b, a}) DisposeWindow(w);
}

TEST_F(WindowLife, EachChangeOfTheListAsksForTheNativeOrder) {
  WindowPtr back = Document("Back");
  WindowPtr front = Document("Front");
  WindowPtr palette = Floating("Palette");
  struct Case {
    const char* what;
    void (*change)(WindowPtr back, WindowPtr front, WindowPtr palette);
    const char* key;  // the window that takes the keyboard ("-": none)
  } cases[] = {
      {"a document selected takes the keyboard", [](WindowPtr b, WindowPtr, WindowPtr) { SelectWindow(b); }, "Back"},
      {"a palette selected leaves it", [](WindowPtr, WindowPtr, WindowPtr p) { SelectWindow(p); }, "-"},
      {"sent behind", [](WindowPtr b, WindowPtr f, WindowPtr) { SendBehind(b, f); }, "-"},
      {"shown", [](WindowPtr, WindowPtr f, WindowPtr) {
         // Hidden first so that showing it is a real change. Hiding may ask for an order too,
         // which is why only the last request is compared.
         HideWindow(f);
         KivoShowHideWindow(f, true);
       }, "-"},
  };
  // The cases share the three windows and run one after another, so each starts from the order
  // left by the one before. A new case has to allow for that.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    rec_.restacks.clear();
    c.change(back, front, palette);
    ASSERT_FALSE(rec_.restacks.empty());
    EXPECT_EQ(rec_.restacks.back(), c.key);
  }
  DisposeWindow(palette);
  DisposeWindow(front);
  DisposeWindow(back);
}

// ---------------------------------------------------------------------------
// The menu bar and the screens.

int16_t gBarHeight = 0;
int gPlaced = 0;
OSErr BarHeight(int16_t* h) {
  *h = gBarHeight;
  return noErr;
}
void PlaceBar() { ++gPlaced; }

TEST_F(WindowLife, ThePlatformsMenuBarGivesItsHeightAndIsPlacedAfterAScreenChange) {
  // Taken before the platform's height is installed, to prove at the end that removing the
  // procedure brings back the same value.
  const int16_t theme = KivoGetMenuBarHeight();
  gBarHeight = 25;
  KivoSetMenuBarHeightProc(BarHeight);
  KivoSetMenuBarPlaceProc(PlaceBar);
  EXPECT_EQ(GetMBarHeight(), 25);
  EXPECT_EQ(KivoGetMenuBarHeight(), 25);
  WindowPtr w = nullptr;
  // A bar 25 high covers rows 0 to 24, so this is its last row; a hit test using a smaller height
  // would miss it.
  EXPECT_EQ(FindWindow(Point{24, 300}, &w), inMenuBar) << "the bar's whole height";
  // The standard state starts below the real bar.
  WindowPtr doc = Document("Doc");
  Rect m;
  KivoGetThemeWindowMargins(kThemeDocumentWindow, true, &m);
  // The margin above the content is added to the bar's height, so the title bar, and not just the
  // content, clears the menu bar.
  EXPECT_EQ(KivoStandardStateRect(doc).top, 25 + m.top);
  // Reset here so that only the placing caused by the screen change is counted, not one made when
  // the procedures were installed.
  gPlaced = 0;
  rec_.restacks.clear();
  KivoScreenChanged(1280, 1024);
  EXPECT_EQ(gPlaced, 1);
  EXPECT_FALSE(rec_.restacks.empty());
  KivoSetMenuBarHeightProc(nullptr);
  KivoSetMenuBarPlaceProc(nullptr);
  EXPECT_EQ(KivoGetMenuBarHeight(), theme);
  // With the platform's procedure gone, GetMBarHeight answers 32, while KivoGetMenuBarHeight
  // returns to the value it gave at the start.
  EXPECT_EQ(GetMBarHeight(), 32);
  KivoScreenChanged(1024, 768);
  DisposeWindow(doc);
}

// ---------------------------------------------------------------------------
// The appearance.

TEST_F(WindowLife, ADarkAppearanceAskedWhileRunningRedrawsEveryWindow) {
  WindowPtr a = Document("A");
  WindowPtr b = Document("B");
  // New windows may already have something to update. Emptying their regions makes any update
  // found later the work of the appearance change.
  for (WindowPtr w : {a, b}) SetEmptyRgn(w->updateRgn);
  KivoDarkAppearanceChanged(true);
  for (WindowPtr w : {a, b}) {
    // The content colour follows the appearance, 33 when dark and 30 when light, for each open
    // window and not just the front one.
    EXPECT_EQ(w->contentColor, 33) << w->title;
    EXPECT_FALSE(EmptyRgn(w->updateRgn)) << w->title;
    // Emptied again, or the update left by the dark change would hide a light change that redraws
    // nothing.
    SetEmptyRgn(w->updateRgn);
  }
  EXPECT_EQ(KivoSetDarkModeRequest(1), 1) << "the request is recorded";
  KivoDarkAppearanceChanged(false);
  for (WindowPtr w : {a, b}) {
    EXPECT_EQ(w->contentColor, 30) << w->title;
    EXPECT_FALSE(EmptyRgn(w->updateRgn)) << w->title;
  }
  EXPECT_EQ(KivoSetDarkModeRequest(0), 0);
  DisposeWindow(b);
  DisposeWindow(a);
}

}  // namespace
