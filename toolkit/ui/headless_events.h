// The headless event backend: scripted native events and a tick clock that moves only when told, for tests without a display.
//
// A test scripts a click-and-drag as a table of steps, then reads it back
// through the ordinary calls, exactly as a tracking loop would:
//
//   KivoHeadlessSession session;                 // installs backend and clock
//   session.play({
//       KivoStep::Down(10, 20),                  // primary button down at h, v (global)
//       KivoStep::Ticks(5),                      // the clock moves 5 ticks
//       KivoStep::Move(40, 25),
//       KivoStep::Up(40, 25),
//   });
//   EventRecord e;
//   ASSERT_TRUE(GetNextEvent(everyEvent, &e));  // mouseDown at (10, 20)
//   while (StillDown()) GetMouse(&pt);           // follows the drag to (40, 25)
//
// Steps are native events: each call that reads native events (Button,
// StillDown, GetNextEvent, EventAvail, WaitNextEvent) takes the next step, so
// StillDown stays true until the Up step is reached, and a GetNextEvent that
// reads a step posting nothing (a move) answers a null event. Tick steps are taken on
// the way to the next event. Keys carry their virtual key code, the typed
// character and the modifiers (KivoMod...); Ctrl is Command, Alt is Option.
#pragma once

#include <initializer_list>
#include <string>
#include <vector>

#include "toolkit/ui/events.h"

// Modifier keys held during a step.
enum : uint32_t {
  KivoModNone = 0,
  KivoModShift = kNativeShift,
  KivoModCommand = kNativeCommand,  // Ctrl on Linux
  KivoModOption = kNativeOption,    // Alt on Linux
  KivoModControl = kNativeControl,
  KivoModCapsLock = kNativeCapsLock,
};

// Virtual key codes of the keys the tests use most.
enum : uint16_t {
  kVKReturn = 36,
  kVKTab = 48,
  kVKSpace = 49,
  kVKDelete = 51,
  kVKEscape = 53,
  kVKEnter = 76,
  kVKHome = 115,
  kVKPageUp = 116,
  kVKForwardDelete = 117,
  kVKEnd = 119,
  kVKPageDown = 121,
  kVKLeft = 123,
  kVKRight = 124,
  kVKDown = 125,
  kVKUp = 126,
  kVKA = 0,
  kVKD = 2,
  kVKH = 4,
  kVKQ = 12,
};

struct KivoStep {
  enum Kind : int16_t {
    kMove,
    kDown,
    kUp,
    kSecondaryDown,
    kSecondaryUp,
    kKeyDown,
    kKeyUp,
    kDeadKey,
    kWheel,
    kActivate,
    kDeactivate,
    kKeyboardLeft,
    kDrop,
    kTicks,
    kModifiers,
  };
  Kind kind = kTicks;
  int16_t h = 0, v = 0;        // where (kMove, buttons, kDrop); -1 keeps the last
  uint16_t keyCode = 0;
  uint16_t character = 0;      // UTF-16
  uint32_t modifiers = 0;      // KivoMod... while the step happens
  int32_t amount = 0;          // ticks, wheel steps (positive: towards the user)
  void* window = nullptr;      // toolkit window the native event belongs to
  std::vector<std::string> paths;

  static KivoStep Move(int16_t h, int16_t v, uint32_t mods = 0);
  static KivoStep Down(int16_t h, int16_t v, uint32_t mods = 0, void* window = nullptr);
  static KivoStep Up(int16_t h, int16_t v, uint32_t mods = 0, void* window = nullptr);
  static KivoStep SecondaryDown(int16_t h, int16_t v, uint32_t mods = 0);
  static KivoStep SecondaryUp(int16_t h, int16_t v, uint32_t mods = 0);
  // A key typed: the character it gives (0 for none) and its key code.
  static KivoStep KeyDown(uint16_t keyCode, uint16_t character, uint32_t mods = 0);
  static KivoStep KeyUp(uint16_t keyCode, uint16_t character, uint32_t mods = 0);
  // Both, down then up.
  static std::vector<KivoStep> Key(uint16_t keyCode, uint16_t character, uint32_t mods = 0);
  // A dead key (an accent waiting for its letter).
  static KivoStep DeadKey(uint16_t keyCode, uint32_t mods = 0);
  static KivoStep Wheel(int32_t steps);
  static KivoStep Activate();
  static KivoStep Deactivate();
  // The window loses the keyboard to one not ours (a menu, another program).
  static KivoStep KeyboardLeft(void* window = nullptr);
  static KivoStep Drop(std::vector<std::string> paths, void* window = nullptr, int16_t h = -1, int16_t v = -1);
  static KivoStep Ticks(int32_t ticks);
  // The modifier keys change alone (no event is posted).
  static KivoStep Modifiers(uint32_t mods);
};

// Installs the headless source and clock; the destructor removes both and
// resets the Event Manager's state. One session at a time.
class KivoHeadlessSession {
 public:
  explicit KivoHeadlessSession(uint32_t startTicks = 1000);
  ~KivoHeadlessSession();
  KivoHeadlessSession(const KivoHeadlessSession&) = delete;
  KivoHeadlessSession& operator=(const KivoHeadlessSession&) = delete;

  void play(std::initializer_list<KivoStep> steps);
  void play(const std::vector<KivoStep>& steps);
  void add(const KivoStep& step);
  // Steps not yet read.
  size_t pending() const;
  // The scripted clock.
  uint32_t ticks() const;
  void advance(uint32_t ticks);
  // Native events handed back to the platform (not taken by the toolkit).
  int32_t handedBack() const;
};

// The same as plain calls, for code that cannot hold a session object.
void KivoHeadlessInstall(uint32_t startTicks);
void KivoHeadlessRemove();
void KivoHeadlessAdd(const KivoStep& step);
size_t KivoHeadlessPending();
uint32_t KivoHeadlessTicks();
void KivoHeadlessAdvance(uint32_t ticks);
