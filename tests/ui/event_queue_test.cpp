// Tests of the event queue and the event calls, driven through the headless backend.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "tests/ui/support/system_files.h"
#include "toolkit/base/memory.h"
#include "toolkit/graphics/regions.h"
#include "toolkit/ui/events.h"
#include "toolkit/ui/headless_events.h"

namespace {

// The hooks are global, so they are reset both before and after each test; one left installed
// would go on answering in the tests that follow. The session is a member, so it exists before
// SetUp runs and still does during TearDown.
class EventQueueTest : public ::testing::Test {
 protected:
  void SetUp() override { KivoResetEventHooks(); }
  void TearDown() override { KivoResetEventHooks(); }
  KivoHeadlessSession session_;
};

// Every event the queued events and the remaining script steps give.
std::vector<EventRecord> Drain(uint16_t mask = everyEvent) {
  std::vector<EventRecord> out;
  EventRecord e;
  // A false answer does not mean the end, since a script step such as a mouse move is used up
  // without giving an event. The loop stops only when script and queue are both empty, so the mask
  // must let through whatever is queued, and a hook that keeps reporting an update would keep it
  // going.
  for (;;) {
    if (GetNextEvent(mask, &e))
      out.push_back(e);
    else if (KivoHeadlessPending() == 0 && KivoQueuedEventCount() == 0)
      break;
  }
  return out;
}

TEST_F(EventQueueTest, TwentyOnePostsKeepTheLastTwenty) {
  // The last post still returns 0 although the queue is full, because room is made by dropping the
  // oldest event. Messages 2 to 21 are left, which is why entry i carries i + 2.
  for (uint64_t i = 1; i <= 21; ++i) ASSERT_EQ(PostEvent(keyUp, i), 0);
  EXPECT_EQ(KivoQueuedEventCount(), 20);
  const auto events = Drain();
  ASSERT_EQ(events.size(), 20u);
  for (size_t i = 0; i < events.size(); ++i) EXPECT_EQ(events[i].message, i + 2) << "oldest first, the first lost";
}

TEST_F(EventQueueTest, MaskedOutKindIsRefused) {
  // Only the key up bit is cleared, so the key down posted below must still be accepted.
  SetEventMask(static_cast<uint16_t>(everyEvent & ~keyUpMask));
  EXPECT_EQ(PostEvent(keyUp, 1), 1);
  EXPECT_EQ(KivoQueuedEventCount(), 0);
  EXPECT_EQ(PostEvent(keyDown, 1), 0);
  EvQEl* element = nullptr;
  // The bit 0x80 lies above the low seven, so the kind that is stored is plain mouseDown.
  EXPECT_EQ(PPostEvent(mouseDown | 0x80, 7, &element), 0) << "only the low 7 bits of the kind count";
  ASSERT_NE(element, nullptr);
  EXPECT_EQ(element->evtQWhat, mouseDown);
  EXPECT_EQ(element->qType, 4);
}

TEST_F(EventQueueTest, QueuedDeactivateComesBeforeEarlierActivate) {
  EvQEl* activate = nullptr;
  EvQEl* deactivate = nullptr;
  PostEvent(keyDown, 0x61);
  PPostEvent(activateEvt, 0x1111, &activate);
  PPostEvent(activateEvt, 0x2222, &deactivate);
  // A post hands back the queued element itself, and changing it there changes the event that is
  // read later. Without activeFlag the second activate event becomes a deactivate, and it must
  // come out first although it was posted last.
  deactivate->evtQModifiers &= static_cast<uint16_t>(~activeFlag);
  EventRecord e;
  ASSERT_TRUE(GetNextEvent(everyEvent, &e));
  EXPECT_EQ(e.what, activateEvt);
  EXPECT_EQ(e.message, 0x2222u);
  EXPECT_EQ(e.modifiers & activeFlag, 0);
  ASSERT_TRUE(GetNextEvent(everyEvent, &e));
  EXPECT_EQ(e.message, 0x1111u);
  ASSERT_TRUE(GetNextEvent(everyEvent, &e));
  // The key was posted before both window events but is read after them, since activation goes
  // ahead of the rest of the queue.
  EXPECT_EQ(e.what, keyDown);
  EXPECT_FALSE(GetNextEvent(everyEvent, &e));
}

TEST_F(EventQueueTest, FlushEventsTable) {
  // which selects the kinds to remove, stop the kinds that end the flush, and left lists what must
  // remain, in order.
  struct Case {
    const char* name;
    uint16_t which, stop;
    std::vector<uint16_t> left;
  };
  // Two kinds above 15 are mixed in because a 16-bit mask has no bit for them, so even 0xFFFF
  // leaves them queued. In the third case the mouse up also stays, since it comes after the key up
  // that ends the flush.
  const std::vector<uint16_t> posted = {mouseDown, keyDown, kMenuSelectEvent, keyUp, kHighLevelEvent, mouseUp};
  const Case cases[] = {
      {"everything keeps kinds above 15", 0xFFFF, 0, {kMenuSelectEvent, kHighLevelEvent}},
      {"only key events", keyDownMask | keyUpMask, 0, {mouseDown, kMenuSelectEvent, kHighLevelEvent, mouseUp}},
      {"stops at the first key up", 0xFFFF, keyUpMask, {kMenuSelectEvent, keyUp, kHighLevelEvent, mouseUp}},
      {"nothing", 0, 0, posted},
  };
  for (const Case& c : cases) {
    // The queue is emptied for each row, so events that an earlier row left behind cannot be
    // counted here.
    KivoResetEventQueue();
    for (uint16_t what : posted) PostEvent(what, 0);
    FlushEvents(c.which, c.stop);
    std::vector<uint16_t> left;
    for (const EventRecord& e : Drain()) left.push_back(e.what);
    EXPECT_EQ(left, c.left) << c.name;
  }
}

TEST_F(EventQueueTest, KeyDownMessageIsSplit) {
  // The message has more than its low word in use: reading it leaves 0x0026 as the message and
  // puts the 0x41 above it aside as the extra value.
  PostEvent(keyDown, 0x00410026);
  EventRecord e;
  ASSERT_TRUE(EventAvail(everyEvent, &e)) << "EventAvail copies";
  EXPECT_EQ(KivoQueuedEventCount(), 1);
  // Cleared first, so the 0x41 found below must come from the GetNextEvent call and not from the
  // EventAvail before it.
  KivoSetEventExtra(0);
  ASSERT_TRUE(GetNextEvent(keyDownMask, &e));
  EXPECT_EQ(e.message, 0x0026u);
  EXPECT_EQ(KivoGetEventExtra(), 0x41);
  EXPECT_EQ(KivoTakeEventExtra(), 0) << "mode 0 answers nothing";
  KivoSetEventExtraMode(1);
  // The take in mode 0 answered 0 but used nothing up, so the value is still there once the mode
  // is 1. This take clears it.
  EXPECT_EQ(KivoTakeEventExtra(), 0x41);
  EXPECT_EQ(KivoGetEventExtra(), 0);
}

// The hooks are set to lambdas without captures, so their answers are kept in globals that the
// test can change between calls.
void* gUpdateWindow = nullptr;
void* gDeactivating = nullptr;
std::vector<std::pair<void*, bool>> gDelivered;

TEST_F(EventQueueTest, MadeUpdateAndActivateEvents) {
  // Only the address of this variable matters: it stands for a window and is compared, not read.
  int window = 0;
  gUpdateWindow = &window;
  KivoGetEventHooks().windowNeedingUpdate = [] { return gUpdateWindow; };
  EventRecord e;
  ASSERT_TRUE(GetNextEvent(updateMask, &e)) << "an update with nothing queued";
  EXPECT_EQ(e.what, updateEvt);
  EXPECT_EQ(e.message, reinterpret_cast<uintptr_t>(&window));
  // The hook still reports a window here, so it is the mask alone that holds the update back, and
  // the record is filled with a null event.
  EXPECT_FALSE(GetNextEvent(mDownMask, &e)) << "not without the update bit";
  EXPECT_EQ(e.what, nullEvent);

  int other = 0;
  gDeactivating = &other;
  gDelivered.clear();
  KivoGetEventHooks().windowToDeactivate = [] { return gDeactivating; };
  // Clearing the global here ends the request. Otherwise the hook would report the same window
  // again, and the next call would give a second deactivate instead of the update.
  KivoGetEventHooks().activationDelivered = [](void* w, bool activate) {
    gDelivered.emplace_back(w, activate);
    gDeactivating = nullptr;
  };
  ASSERT_TRUE(GetNextEvent(activMask | updateMask, &e));
  EXPECT_EQ(e.what, activateEvt);
  // A clear activeFlag is what marks an activate event as a deactivation.
  EXPECT_EQ(e.modifiers & activeFlag, 0);
  ASSERT_EQ(gDelivered.size(), 1u);
  EXPECT_EQ(gDelivered[0].first, &other);
  EXPECT_FALSE(gDelivered[0].second);
  ASSERT_TRUE(GetNextEvent(activMask | updateMask, &e));
  EXPECT_EQ(e.what, updateEvt);
  // The global points at a local variable of this test, so it is cleared before that goes away.
  gUpdateWindow = nullptr;
}

int gNullEvents = 0;
int gSystemTasks = 0;

TEST_F(EventQueueTest, WaitNextEventWithoutSleepAsksTwice) {
  gNullEvents = gSystemTasks = 0;
  KivoGetEventHooks().idle = [](const EventRecord*) { ++gNullEvents; };
  KivoGetEventHooks().systemTask = [] { ++gSystemTasks; };
  EventRecord e;
  const uint32_t before = session_.ticks();
  EXPECT_FALSE(WaitNextEvent(everyEvent, &e, 0, nullptr));
  // Even with a sleep of 0 there are two rounds, each with one system task and one null event, and
  // no time passes on the clock.
  EXPECT_EQ(gSystemTasks, 2);
  EXPECT_EQ(gNullEvents, 2) << "each null event reaches the idle hook";
  EXPECT_EQ(session_.ticks(), before) << "no waiting";

  EXPECT_FALSE(WaitNextEvent(everyEvent, &e, 4, nullptr));
  EXPECT_GE(session_.ticks(), before + 4) << "the sleep passes on the scripted clock";

  // The click comes 2 ticks into a sleep of 10, so the wait has to end early and return it.
  session_.play({KivoStep::Ticks(2), KivoStep::Down(5, 6)});
  EXPECT_TRUE(WaitNextEvent(everyEvent, &e, 10, nullptr));
  EXPECT_EQ(e.what, mouseDown);
  EXPECT_EQ(e.when, session_.ticks()) << "stamped with the scripted clock";
}

TEST_F(EventQueueTest, WaitNextEventReportsTheMouseInTheRegion) {
  RgnHandle region = NewRgn();
  Rect r;
  // The region covers 100 to 200 both ways, so (150, 150) lies inside it and (10, 10) outside.
  SetRect(&r, 100, 100, 200, 200);
  RectRgn(region, &r);
  session_.play({KivoStep::Move(150, 150)});
  EventRecord e;
  // The first GetNextEvent reads the move; the mouse is then in the region.
  EXPECT_TRUE(WaitNextEvent(everyEvent, &e, 10, region));
  EXPECT_EQ(e.what, osEvt);
  EXPECT_EQ(e.message, kMouseMovedMessage);
  EXPECT_EQ(e.where.h, 150);
  session_.play({KivoStep::Move(10, 10)});
  // With the mouse outside the region there is nothing to report, so the call runs out its 3 ticks
  // and returns false.
  EXPECT_FALSE(WaitNextEvent(everyEvent, &e, 3, region));
  DisposeRgn(region);
}

// The events the pump posts for scripted native events.
struct PumpCase {
  const char* name;
  // The steps are played in order, and expected holds the events they must post, with nothing
  // extra between them. An empty list means that the steps are used up without posting.
  std::vector<KivoStep> steps;
  std::vector<std::pair<uint16_t, uint64_t>> expected;  // what, message
};

TEST_F(EventQueueTest, PumpTable) {
  // A key down carries the key code above the character, while a key up carries the character
  // alone: 'a' has key code 0 and gives 0x61 both ways. The letter finished by a dead key has no
  // key code either: 0xEA arrives as 0x90, its Mac Roman byte.
  const PumpCase cases[] = {
      {"a click", {KivoStep::Down(3, 4), KivoStep::Up(3, 4)}, {{mouseDown, 0}, {mouseUp, 0}}},
      {"moves, entered and flag changes post nothing", {KivoStep::Move(1, 1), KivoStep::Modifiers(KivoModShift)}, {}},
      {"a letter", KivoStep::Key(kVKA, 'a'), {{keyDown, (0 << 8) | 'a'}, {keyUp, 'a'}}},
      {"left arrow up: kind 4, message 28", {KivoStep::KeyUp(kVKLeft, kKeyCharLeft)}, {{keyUp, 28}}},
      {"left arrow down: code 28 with the key code", {KivoStep::KeyDown(kVKLeft, kKeyCharLeft)}, {{keyDown, (kVKLeft << 8) | 28}}},
      {"forward delete and page keys", {KivoStep::KeyUp(kVKForwardDelete, kKeyCharForwardDelete), KivoStep::KeyUp(kVKPageUp, kKeyCharPageUp), KivoStep::KeyUp(kVKPageDown, kKeyCharPageDown)}, {{keyUp, 127}, {keyUp, 11}, {keyUp, 12}}},
      {"backspace maps to 8", {KivoStep::KeyDown(kVKDelete, 127)}, {{keyDown, (kVKDelete << 8) | 8}}},
      {"Return", {KivoStep::KeyDown(kVKReturn, 13)}, {{keyDown, (kVKReturn << 8) | 13}}},
      {"Ctrl-Q asks to quit and posts no key down", {KivoStep::KeyDown(kVKQ, 'q', KivoModCommand)}, {{kHighLevelEvent, 0}}},
      {"Ctrl-Shift-Q is a key", {KivoStep::KeyDown(kVKQ, 'Q', KivoModCommand | KivoModShift)}, {{keyDown, (kVKQ << 8) | 'Q'}}},
      {"Ctrl-H hides and posts nothing", {KivoStep::KeyDown(kVKH, 'h', KivoModCommand)}, {}},
      {"a dead key", {KivoStep::DeadKey(33)}, {{kDeadKeyEvent, 33}}},
      {"a dead key then its letter", {KivoStep::DeadKey(33), KivoStep::KeyDown(14, 0xEA)}, {{kDeadKeyEvent, 33}, {keyDown, 0x90}}},
      {"activation", {KivoStep::Activate(), KivoStep::Deactivate()}, {{osEvt, kResumeMessage}, {osEvt, kSuspendMessage}}},
  };
  for (const PumpCase& c : cases) {
    // Buttons, modifiers and held keys outlast a script, so they are reset here to keep one row
    // from changing the next.
    KivoResetEventState();
    session_.play(c.steps);
    std::vector<std::pair<uint16_t, uint64_t>> got;
    for (const EventRecord& e : Drain()) {
      uint64_t message = e.message;
      // The message of a high-level event is a handle, whose value differs from run to run. Its
      // first four bytes are checked instead, and the message is set to 0 so that it can be
      // compared with the table.
      if (e.what == kHighLevelEvent) {
        Handle h = reinterpret_cast<Handle>(static_cast<uintptr_t>(e.message));
        uint32_t code = 0;
        std::memcpy(&code, *h, 4);
        EXPECT_EQ(code, kKivoQuitRequest) << c.name;
        // Whoever reads the event owns the handle, so it is disposed of here.
        DisposeHandle(h);
        message = 0;
      }
      got.emplace_back(e.what, message);
    }
    EXPECT_EQ(got, c.expected) << c.name;
    // Rows that expect no events would also pass if nothing had been played, so this makes sure
    // that the script was used up.
    EXPECT_EQ(session_.pending(), 0u) << c.name;
  }
}

TEST_F(EventQueueTest, ButtonsAndModifiersOfEvents) {
  // Each row plays one press and gives the exact modifier word, so a stray extra bit fails as well
  // as a missing one.
  struct Case {
    const char* name;
    KivoStep step;
    uint16_t what;
    uint16_t modifiers;
    int16_t buttons;
  };
  const Case cases[] = {
      {"primary down", KivoStep::Down(1, 2), mouseDown, activeFlag | btnState, 1},
      {"secondary down sets option too", KivoStep::SecondaryDown(1, 2), mouseDown, activeFlag | btnState | optionKey, 2},
      {"shift click", KivoStep::Down(1, 2, KivoModShift), mouseDown, activeFlag | btnState | shiftKey, 1},
      {"Ctrl is command, Alt is option", KivoStep::Down(1, 2, KivoModCommand | KivoModOption), mouseDown,
       activeFlag | btnState | cmdKey | optionKey, 1},
  };
  for (const Case& c : cases) {
    KivoResetEventState();
    session_.play({c.step});
    EventRecord e;
    ASSERT_TRUE(GetNextEvent(everyEvent, &e)) << c.name;
    EXPECT_EQ(e.what, c.what) << c.name;
    EXPECT_EQ(e.modifiers, c.modifiers) << c.name;
    EXPECT_EQ(KivoGetButtonState(), c.buttons) << c.name;
    EXPECT_EQ(e.where.h, 1) << c.name;
    EXPECT_EQ(e.where.v, 2) << c.name;
    // This event is made directly and not read from the script, so its modifiers show the state
    // kept after the press.
    KivoMakeEvent(nullEvent, 0, &e);
    EXPECT_EQ(e.modifiers, c.modifiers) << c.name << ": every event made carries them";
  }
}

TEST_F(EventQueueTest, ClickAndDragThroughTheTrackingCalls) {
  session_.play({
      KivoStep::Down(10, 20),
      KivoStep::Ticks(5),
      KivoStep::Move(30, 22),
      KivoStep::Move(40, 25),
      KivoStep::Up(40, 25),
  });
  EventRecord e;
  ASSERT_TRUE(GetNextEvent(everyEvent, &e));
  EXPECT_EQ(e.what, mouseDown);
  const uint32_t downAt = e.when;
  std::vector<std::pair<int16_t, int16_t>> path;
  // Nothing else moves the script on here: the tracking calls themselves have to read the moves
  // and the release, or the loop would not end. How many points are seen is left open, and only
  // the last one is checked.
  while (StillDown()) {
    Point pt;
    GetMouse(&pt);
    path.emplace_back(pt.h, pt.v);
  }
  ASSERT_FALSE(path.empty());
  EXPECT_EQ(path.back(), std::make_pair(int16_t{40}, int16_t{25}));
  EXPECT_EQ(Button(), 0);
  // StillDown notices the release but does not use it up, so the mouse up is still there to be
  // read.
  ASSERT_TRUE(GetNextEvent(everyEvent, &e));
  EXPECT_EQ(e.what, mouseUp);
  EXPECT_EQ(e.where.h, 40);
  // Only the Ticks step moves the scripted clock, so the two events are exactly 5 ticks apart.
  EXPECT_EQ(e.when - downAt, 5u);
}

TEST_F(EventQueueTest, KeyMapAndGetKeys) {
  // Key k is in word k >> 5 at bit (k & 31) ^ 24. For 55 that is word 1 and 23 ^ 24 = 15; for 127
  // it is word 3 and 31 ^ 24 = 7.
  KivoSetKeyDown(0);    // a: word 0, bit 24
  KivoSetKeyDown(55);   // command key: word 1, bit 15
  KivoSetKeyDown(127);  // word 3, bit 7
  KeyMap map;
  GetKeys(map);
  EXPECT_EQ(map[0], 1u << 24);
  EXPECT_EQ(map[1], 0u) << "the command key comes from the modifiers, not the key events";
  EXPECT_EQ(map[3], 1u << 7);
  // Read as 16 bytes with each word big-endian, key k is bit k & 7 of byte k >> 3.
  uint8_t bytes[16];
  // Each word is split from its top byte down, so the result does not depend on the byte order of
  // the machine. Key 0 ends up as bit 0 of byte 0, and key 127 as bit 7 of byte 15.
  for (int w = 0; w < 4; ++w)
    for (int b = 0; b < 4; ++b) bytes[w * 4 + b] = static_cast<uint8_t>(map[w] >> (24 - 8 * b));
  EXPECT_EQ(bytes[0], 1);
  EXPECT_EQ(bytes[15], 0x80);

  // The modifier flags and the part of the key map they must show up in. Option is the exception:
  // it sets no bit in this word.
  struct Case {
    uint32_t flags;
    uint32_t word1;
  };
  const Case cases[] = {{kNativeShift, 0x0001}, {kNativeControl, 0x0008}, {kNativeCommand, 0x8000},
                        {kNativeCommand | kNativeShift, 0x8001}, {kNativeOption, 0}};
  for (const Case& c : cases) {
    // Each call replaces the flags and does not add to them, which the last row relies on: it
    // expects 0 right after a row with two modifiers held.
    KivoSetNativeModifierFlags(c.flags);
    GetKeys(map);
    EXPECT_EQ(map[1], c.word1) << std::hex << c.flags;
  }
  KivoSetKeyUp(0);
  GetKeys(map);
  EXPECT_EQ(map[0], 0u);
}

// Escape's bit in the key map: word 1, bit (53 & 31) ^ 24.
bool EscapeHeld() {
  KeyMap map;
  GetKeys(map);
  // 53 & 31 is 21, and 21 ^ 24 is 13, so the answer is bit 13 of the second word.
  return (map[1] >> ((kVKEscape & 31) ^ 24)) & 1;
}

// A key pressed in one of our windows and let go after the keyboard went
// elsewhere (a menu opened by a click meanwhile, another program) is
// released there: the key map lets go of it, and of the modifiers, when the
// window loses the keyboard, in turn with the events read before. A key
// pressed after is held again.
TEST_F(EventQueueTest, AKeyLetGoAfterTheKeyboardLeftIsNoLongerHeld) {
  // A made-up window address; the test does not read through it.
  void* window = reinterpret_cast<void*>(uintptr_t{0x1234});
  session_.play({KivoStep::KeyDown(kVKEscape, 27, KivoModCommand), KivoStep::KeyboardLeft(window),
                 KivoStep::KeyDown(kVKEscape, 27), KivoStep::KeyUp(kVKEscape, 27)});
  // One call takes one step from the script, so the state can be checked between the press, the
  // loss of the keyboard and the next press.
  EXPECT_EQ(CocoaProcessNextEvent(), 1);
  EXPECT_TRUE(EscapeHeld());
  EXPECT_NE(KivoGetModifiers() & cmdKey, 0);
  EXPECT_EQ(CocoaProcessNextEvent(), 1);
  EXPECT_FALSE(EscapeHeld()) << "its release went to the window that took the keyboard";
  // The release of the Command key went elsewhere too, so the modifiers must be forgotten along
  // with the keys.
  EXPECT_EQ(KivoGetModifiers(), 0);
  EXPECT_EQ(CocoaProcessNextEvent(), 1);
  EXPECT_TRUE(EscapeHeld()) << "pressed again, in our window";
  EXPECT_EQ(CocoaProcessNextEvent(), 1);
  EXPECT_FALSE(EscapeHeld());
  // The window's loss posts nothing: the two key downs are the queue's.
  EventRecord e;
  // The calls above read the script but took nothing from the queue, so both presses are still
  // waiting. Other kinds are read and left out of the count.
  int keys = 0;
  while (GetNextEvent(everyEvent, &e)) keys += e.what == keyDown;
  EXPECT_EQ(keys, 2);
}

std::vector<std::string> gDrops;
int16_t gWheel = 0;

TEST_F(EventQueueTest, WheelAndFileDropsReachTheirHooks) {
  gDrops.clear();
  // The hook runs once for each path and not once for each drop, so the two files of one step give
  // two entries with the same position.
  KivoGetEventHooks().fileDropped = [](void*, Point where, const char* path) {
    gDrops.push_back(std::string(path) + "@" + std::to_string(where.h));
  };
  KivoGetEventHooks().wheel = [](int16_t steps) { gWheel = steps; };
  session_.play({KivoStep::Wheel(3), KivoStep::Drop({"/a/one.png", "/b/two.pdf"}, nullptr, 70, 80)});
  EXPECT_EQ(CocoaProcessNextEvent(), 1);
  EXPECT_EQ(gWheel, 3);
  EXPECT_EQ(CocoaProcessNextEvent(), 1);
  EXPECT_EQ(gDrops, (std::vector<std::string>{"/a/one.png@70", "/b/two.pdf@70"})) << "every path, in order";
  // The script is empty by now, which is what 0 means. Neither the wheel nor the drop left an
  // event in the queue.
  EXPECT_EQ(CocoaProcessNextEvent(), 0);
  EXPECT_EQ(KivoQueuedEventCount(), 0);
}

// With Option, Command keys take their character from the layout's table.
TEST_F(EventQueueTest, CommandOptionKeysReadTheKeyCharacterTable) {
  // Declared before the script is played and kept to the end of the test, so the key table can be
  // found while the keys are read.
  SystemFilesAt system(std::filesystem::path(ZINT_APP_DIR) / "Wkivo");
  session_.play({KivoStep::KeyDown(kVKQ, 0x0153, KivoModCommand | KivoModOption),
                 KivoStep::KeyDown(kVKA, 0x00E5, KivoModCommand)});
  const auto events = Drain();
  ASSERT_EQ(events.size(), 2u);
  // Command and Q without Option would be turned into a quit request, as in the pump table. Here
  // the character comes from the table, and the key stays an ordinary key down.
  EXPECT_EQ(events[0].what, keyDown) << "'Q' from the table is not the quit key";
  // Both bytes are 0x51, the letter 'Q', so neither the key code nor the typed character 0x0153
  // shows up in the message.
  EXPECT_EQ(events[0].message, 0x5151u) << "code and key byte both from the table";
  EXPECT_EQ(events[0].modifiers & (cmdKey | optionKey), cmdKey | optionKey);
  EXPECT_EQ(events[1].message, (0u << 8) | 0x8Cu) << "without Option the typed character (Mac Roman)";
}

TEST_F(EventQueueTest, SameMousePositionTwiceKeepsThePoint) {
  // The second move goes where the mouse already is, and reading it must leave the stored point as
  // it was.
  session_.play({KivoStep::Move(7, 8), KivoStep::Move(7, 8)});
  Point a, b;
  CocoaProcessNextEvent();
  KivoGetGlobalMouse(&a);
  CocoaProcessNextEvent();
  KivoGetGlobalMouse(&b);
  EXPECT_EQ(a.h, 7);
  EXPECT_EQ(b.v, 8);
}

TEST_F(EventQueueTest, DoubleClickAndCaretTimesInTicks) {
  KivoGetEventHooks().doubleClickMilliseconds = [] { return 250; };
  KivoGetEventHooks().caretMilliseconds = [] { return 1000; };
  // The times are kept after they are first asked for, so they have to be forgotten before the
  // hooks just installed can count.
  KivoForgetEventTimes();
  // There are 60 ticks in a second, so 250 milliseconds are 250 * 60 / 1000 = 15 ticks, and the
  // 1000 of the caret are 60.
  EXPECT_EQ(GetDblTime(), 15);
  EXPECT_EQ(GetCaretTime(), 60);
  KivoGetEventHooks().doubleClickMilliseconds = [] { return 500; };
  EXPECT_EQ(GetDblTime(), 15) << "cached until forgotten";
  KivoForgetEventTimes();
  EXPECT_EQ(GetDblTime(), 30);
}

}  // namespace
