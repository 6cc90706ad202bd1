// The headless event backend: a queue of scripted steps read as native events, and the scripted tick clock.
#include "toolkit/ui/headless_events.h"

#include <deque>

#include "toolkit/base/clock_testing.h"

namespace {

// Plays scripted steps to the event pump in place of a real desktop. Steps wait in one queue; the
// source's Next turns the front one into a native event, carrying mouse position and modifiers
// over in this shared state. Time is scripted too: the clock moves only through tick steps,
// delays, empty polls and explicit advances, so runs repeat exactly. KivoHeadlessInstall must come
// before steps are added, because it replaces the whole state.
struct HeadlessState {
  std::deque<KivoStep> steps;
  KivoStep current;  // the step last handed out (owns its paths)
  // Point into the strings of current, so they hold only until Next takes another step.
  std::vector<const char*> pathPointers;
  int32_t x = 0, y = 0;
  uint32_t modifiers = 0;
  uint32_t ticks = 0;
  uint32_t microseconds = 0;  // waiting below one tick
  int32_t handedBack = 0;
  bool installed = false;
};

HeadlessState gState;

uint32_t ScriptTicks() { return gState.ticks; }
// 60 ticks make 1000 milliseconds; a single tick rounds down to 16.
uint32_t ScriptMilliseconds() { return gState.ticks * 50 / 3; }
// Returns at once: waiting is just a jump of the scripted clock.
void ScriptDelay(uint32_t ticks) { gState.ticks += ticks; }

// Tick steps are taken on the way to the next event.
void SkipTicks() {
  // Takes a whole run of tick steps but stops at the first real event, so time passes in script
  // order.
  while (!gState.steps.empty() && gState.steps.front().kind == KivoStep::kTicks) {
    gState.ticks += static_cast<uint32_t>(gState.steps.front().amount);
    gState.steps.pop_front();
  }
}

bool Pending() {
  // Without this, a script ending in tick steps would announce an event that Next could not
  // deliver. Asking can therefore move the clock.
  SkipTicks();
  return !gState.steps.empty();
}

void SetKeyText(KivoNativeEvent* e, uint16_t character) {
  // Leaves the counts as the caller passed them, so a dead key reads as zero characters only if
  // the event came in cleared.
  if (character == 0) return;
  e->characterCount = 1;
  e->characters[0] = character;
  e->plainCount = 1;
  e->plain[0] = character;
}

bool Next(KivoNativeEvent* e) {
  SkipTicks();
  if (gState.steps.empty()) return false;
  // Moved out of the queue before use, because the event's path pointers must outlive the popped
  // element.
  gState.current = std::move(gState.steps.front());
  gState.steps.pop_front();
  const KivoStep& s = gState.current;
  // -1 means no position of its own: a key step after a move to 50, 60 still happens at 50, 60.
  if (s.h != -1) gState.x = s.h;
  if (s.v != -1) gState.y = s.v;
  // Replaced and not merged, so a later step with no modifiers lets go of those held before.
  gState.modifiers = s.modifiers;
  e->x = gState.x;
  e->y = gState.y;
  e->modifierFlags = gState.modifiers;
  e->window = s.window;
  switch (s.kind) {
    case KivoStep::kMove: e->type = kNativeMouseMoved; break;
    case KivoStep::kDown: e->type = kNativeLeftDown; break;
    case KivoStep::kUp: e->type = kNativeLeftUp; break;
    case KivoStep::kSecondaryDown: e->type = kNativeRightDown; break;
    case KivoStep::kSecondaryUp: e->type = kNativeRightUp; break;
    case KivoStep::kKeyDown:
    case KivoStep::kDeadKey:
      e->type = kNativeKeyDown;
      e->keyCode = s.keyCode;
      SetKeyText(e, s.character);
      break;
    case KivoStep::kKeyUp:
      e->type = kNativeKeyUp;
      e->keyCode = s.keyCode;
      SetKeyText(e, s.character);
      break;
    case KivoStep::kWheel:
      e->type = kNativeScrollWheel;
      // The sign flips on the way: Wheel(2) arrives as a deltaY of -2.
      e->deltaY = static_cast<float>(-s.amount);
      break;
    case KivoStep::kActivate:
      e->type = kNativeAppDefined;
      e->subtype = 1;
      break;
    case KivoStep::kDeactivate:
      e->type = kNativeAppDefined;
      e->subtype = 2;
      break;
    case KivoStep::kKeyboardLeft: e->type = kNativeKeyboardLeft; break;
    case KivoStep::kDrop:
      e->type = kNativeFileDrop;
      // Rebuilt for each drop, since the old pointers led into the step just replaced.
      gState.pathPointers.clear();
      for (const std::string& p : s.paths) gState.pathPointers.push_back(p.c_str());
      e->paths = gState.pathPointers.data();
      e->pathCount = static_cast<int16_t>(gState.pathPointers.size());
      break;
    case KivoStep::kModifiers: e->type = kNativeFlagsChanged; break;
    case KivoStep::kTicks: break;  // taken by SkipTicks
  }
  return true;
}

// A poll that finds nothing lets the scripted clock run.
void Pause(uint32_t microseconds) {
  // The remainder is carried so short waits add up: ten polls of 1666 give 16660 and no tick, the
  // eleventh makes 18326, which is one tick with 1659 left over.
  gState.microseconds += microseconds;
  gState.ticks += gState.microseconds / 16667;
  gState.microseconds %= 16667;
}

void HandBack(const KivoNativeEvent*) { ++gState.handedBack; }

void Warp(Point global) {
  // Steps that give no position continue from where the pointer was moved to.
  gState.x = global.h;
  gState.y = global.v;
}

const KivoNativeEventSource kSource = {Pending, Next, Pause, HandBack, Warp};
const KivoClockOverride kClock = {ScriptTicks, ScriptMilliseconds, ScriptDelay};

KivoStep Make(KivoStep::Kind kind, int16_t h, int16_t v, uint32_t mods) {
  KivoStep s;
  s.kind = kind;
  s.h = h;
  s.v = v;
  s.modifiers = mods;
  return s;
}

}  // namespace

KivoStep KivoStep::Move(int16_t h, int16_t v, uint32_t mods) { return Make(kMove, h, v, mods); }
KivoStep KivoStep::Down(int16_t h, int16_t v, uint32_t mods, void* window) {
  KivoStep s = Make(kDown, h, v, mods);
  s.window = window;
  return s;
}
KivoStep KivoStep::Up(int16_t h, int16_t v, uint32_t mods, void* window) {
  KivoStep s = Make(kUp, h, v, mods);
  s.window = window;
  return s;
}
KivoStep KivoStep::SecondaryDown(int16_t h, int16_t v, uint32_t mods) { return Make(kSecondaryDown, h, v, mods); }
KivoStep KivoStep::SecondaryUp(int16_t h, int16_t v, uint32_t mods) { return Make(kSecondaryUp, h, v, mods); }
KivoStep KivoStep::KeyDown(uint16_t keyCode, uint16_t character, uint32_t mods) {
  KivoStep s = Make(kKeyDown, -1, -1, mods);
  s.keyCode = keyCode;
  s.character = character;
  return s;
}
KivoStep KivoStep::KeyUp(uint16_t keyCode, uint16_t character, uint32_t mods) {
  // Built as a key down and then relabelled, so both halves of a key press carry the same code,
  // character and modifiers.
  KivoStep s = KeyDown(keyCode, character, mods);
  s.kind = kKeyUp;
  return s;
}
std::vector<KivoStep> KivoStep::Key(uint16_t keyCode, uint16_t character, uint32_t mods) {
  return {KeyDown(keyCode, character, mods), KeyUp(keyCode, character, mods)};
}
KivoStep KivoStep::DeadKey(uint16_t keyCode, uint32_t mods) {
  // Character 0 is what makes Next leave the event without text.
  KivoStep s = KeyDown(keyCode, 0, mods);
  s.kind = kDeadKey;
  return s;
}
KivoStep KivoStep::Wheel(int32_t steps) {
  KivoStep s = Make(kWheel, -1, -1, 0);
  s.amount = steps;
  return s;
}
KivoStep KivoStep::Activate() { return Make(kActivate, -1, -1, 0); }
KivoStep KivoStep::Deactivate() { return Make(kDeactivate, -1, -1, 0); }
KivoStep KivoStep::KeyboardLeft(void* window) {
  KivoStep s = Make(kKeyboardLeft, -1, -1, 0);
  s.window = window;
  return s;
}
KivoStep KivoStep::Drop(std::vector<std::string> paths, void* window, int16_t h, int16_t v) {
  KivoStep s = Make(kDrop, h, v, 0);
  // The step owns its path strings, so the caller's list need not outlive the call.
  s.paths = std::move(paths);
  s.window = window;
  return s;
}
KivoStep KivoStep::Ticks(int32_t ticks) {
  KivoStep s = Make(kTicks, -1, -1, 0);
  s.amount = ticks;
  return s;
}
KivoStep KivoStep::Modifiers(uint32_t mods) { return Make(kModifiers, -1, -1, mods); }

void KivoHeadlessInstall(uint32_t startTicks) {
  // Drops steps, clock and counters of an earlier run before the source and clock that read this
  // state are plugged in.
  gState = HeadlessState{};
  gState.ticks = startTicks;
  gState.installed = true;
  KivoResetEventState();
  // False leaves the platform's pointer alone; only the toolkit's idea of the mouse goes to 0, 0.
  KivoSetMousePosition(Point{0, 0}, false);
  KivoSetNativeEventSource(&kSource);
  KivoSetClockOverride(&kClock);
}

void KivoHeadlessRemove() {
  // Source and clock are unplugged first, so the resets that follow no longer go through the
  // script.
  KivoSetNativeEventSource(nullptr);
  KivoSetClockOverride(nullptr);
  KivoResetEventState();
  KivoSetMousePosition(Point{0, 0}, false);
  gState = HeadlessState{};
}

void KivoHeadlessAdd(const KivoStep& step) { gState.steps.push_back(step); }
// Counts tick steps as well and, unlike Pending, does not consume them.
size_t KivoHeadlessPending() { return gState.steps.size(); }
uint32_t KivoHeadlessTicks() { return gState.ticks; }
void KivoHeadlessAdvance(uint32_t ticks) { gState.ticks += ticks; }

// Ties install and remove to a scope. Sessions share one state, so a second one alive at the same
// time wipes the first one's script, and whichever ends first unplugs both.
KivoHeadlessSession::KivoHeadlessSession(uint32_t startTicks) { KivoHeadlessInstall(startTicks); }
KivoHeadlessSession::~KivoHeadlessSession() { KivoHeadlessRemove(); }
// Only appends to the script; the steps take effect when the pump or an event call asks for native
// events.
void KivoHeadlessSession::play(std::initializer_list<KivoStep> steps) {
  for (const KivoStep& s : steps) KivoHeadlessAdd(s);
}
void KivoHeadlessSession::play(const std::vector<KivoStep>& steps) {
  for (const KivoStep& s : steps) KivoHeadlessAdd(s);
}
void KivoHeadlessSession::add(const KivoStep& step) { KivoHeadlessAdd(step); }
size_t KivoHeadlessSession::pending() const { return KivoHeadlessPending(); }
uint32_t KivoHeadlessSession::ticks() const { return KivoHeadlessTicks(); }
void KivoHeadlessSession::advance(uint32_t ticks) { KivoHeadlessAdvance(ticks); }
int32_t KivoHeadlessSession::handedBack() const { return gState.handedBack; }
