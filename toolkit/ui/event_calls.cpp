// The event calls over the queue: GetNextEvent, WaitNextEvent, EventAvail, the key map, buttons, modifiers and the hook tables.
#include <unistd.h>

#include "toolkit/base/clock.h"
#include "toolkit/base/no_ui_mode.h"
#include "toolkit/base/queues.h"
#include "toolkit/graphics/regions.h"
#include "toolkit/ui/apple_events.h"
#include "toolkit/ui/event_handlers.h"
#include "toolkit/ui/event_internal.h"
#include "toolkit/ui/events.h"

namespace {

// One bit per key code 0 to 127, 32 codes to a word, in the bit order KivoSetKeyDown describes.
uint32_t gKeyMap[4];
int16_t gButtonState = 0;
uint32_t gNativeFlags = 0;
// -1 means not asked yet: GetDblTime and GetCaretTime fill these two from the hooks on first use
// and keep them until KivoForgetEventTimes.
int16_t gDoubleClickTicks = -1;
int16_t gCaretTicks = -1;
const KivoNativeEventSource* gSource = nullptr;

void* NoWindow() { return nullptr; }
void NoWindowCall(void*, bool) {}
void Nothing() {}
void NoEvent(const EventRecord*) {}
// The wheel goes to the window under the mouse.
void Wheel(int16_t steps) { KivoMouseWheel(steps); }
void NoDrop(void*, Point, const char*) {}
int32_t PostRequest(uint32_t code, const char* path) { return KivoOpenDocumentEvent(path, code); }
int32_t DefaultDoubleClick() { return 500; }
int32_t DefaultCaret() { return 530; }

KivoEventHooks DefaultHooks() {
  KivoEventHooks h{};
  h.windowToDeactivate = NoWindow;
  h.windowToActivate = NoWindow;
  h.activationDelivered = NoWindowCall;
  h.windowNeedingUpdate = NoWindow;
  h.runDeferredHandlers = Nothing;
  h.idle = NoEvent;
  h.eventReturned = NoEvent;
  h.systemTask = Nothing;
  h.wheel = Wheel;
  h.flushWindows = Nothing;
  h.fileDropped = NoDrop;
  h.activated = Nothing;
  h.deactivated = Nothing;
  h.hideApplication = Nothing;
  h.hideOtherApplications = Nothing;
  h.characterPalette = Nothing;
  h.postRequest = PostRequest;
  h.activateApplication = Nothing;
  h.doubleClickMilliseconds = DefaultDoubleClick;
  h.caretMilliseconds = DefaultCaret;
  return h;
}

KivoEventHooks gHooks = DefaultHooks();

// A tick is a sixtieth of a second, and the fraction is dropped: 500 ms gives 30 ticks, 530 ms
// gives 31.
int16_t MillisecondsToTicks(int32_t ms) { return static_cast<int16_t>(ms * 6 / 100); }

}  // namespace

// Gives the live table, so a member assigned through the reference takes effect at once and lasts
// until KivoResetEventHooks.
KivoEventHooks& KivoGetEventHooks() { return gHooks; }
void KivoResetEventHooks() { gHooks = DefaultHooks(); }

// Only the pointer is kept, so the table must outlive its use here. Null makes the waits fall back
// to usleep.
void KivoSetNativeEventSource(const KivoNativeEventSource* source) { gSource = source; }
const KivoNativeEventSource* KivoGetNativeEventSource() { return gSource; }

// ---------------------------------------------------------------------------
// Taking events.

bool GetNextEvent(uint16_t mask, EventRecord* event) {
  gHooks.systemTask();
  // Lets one native event in before the queue is searched, so input that has just arrived can be
  // returned by this same call.
  CocoaProcessNextEvent();
  KivoLockEventQueue();
  // Runs with the queue locked and ahead of the search, so the search sees whatever the handlers
  // leave in the queue.
  gHooks.runDeferredHandlers();
  EvQEl* element = KivoFindQueuedEvent(mask, event);
  if (element) KivoTakeQueuedEvent(element);
  KivoUnlockEventQueue();
  if (event->what == activateEvt) {
    const bool activate = (event->modifiers & activeFlag) != 0;
    void* window = reinterpret_cast<void*>(static_cast<uintptr_t>(event->message));
    // An activate event without a queue element was made up on the spot. The hook is told that it
    // has now been delivered; the message field carries the window and activeFlag the direction.
    if (!element) gHooks.activationDelivered(window, activate);
  }
  // Called for null events too, while idle below runs only when there was nothing to return.
  gHooks.eventReturned(event);
  if (event->what != nullEvent) return true;
  gHooks.idle(event);
  return false;
}

// Looks without taking: the element stays queued for a later GetNextEvent, and none of the hooks
// that GetNextEvent calls directly is run here.
bool EventAvail(uint16_t mask, EventRecord* event) {
  CocoaProcessNextEvent();
  KivoLockEventQueue();
  KivoFindQueuedEvent(mask, event);
  KivoUnlockEventQueue();
  return event->what != nullEvent;
}

// Makes up to the given number of pauses of 1666 microseconds, so 30 polls last about 50 ms.
// WaitNextEvent passes its remaining ticks as the number and checks the clock again afterwards.
void KivoWaitNativeEvent(int32_t polls) {
  if (polls < 1) return;
  for (int32_t i = 0; i < polls; ++i) {
    if (CocoaPeekEvent()) {
      // Once anything is waiting, the native events are drained in one go and the wait ends early,
      // so the caller can search the queue.
      while (CocoaProcessNextEvent()) {
      }
      return;
    }
    if (gSource && gSource->pause)
      gSource->pause(1666);
    else
      usleep(1666);
  }
}

bool WaitNextEvent(uint16_t mask, EventRecord* event, uint32_t sleep, RgnHandle mouseRgn) {
  const uint32_t start = TickCount();
  if (GetNextEvent(mask, event)) return true;
  // Without a user interface there is no waiting; the event keeps the null event from the call
  // above.
  if (KivoIsNoUI()) return false;
  if (!mouseRgn) {
    for (;;) {
      const uint32_t now = TickCount();
      // Unsigned subtraction keeps the elapsed time right even when the tick counter wraps round.
      const uint32_t elapsed = now - start;
      // Once the time is used up, 0 is passed, since sleep - elapsed would wrap to a huge number.
      KivoWaitNativeEvent(elapsed >= sleep ? 0 : static_cast<int32_t>(sleep - elapsed));
      if (GetNextEvent(mask, event)) return true;
      if (TickCount() - start >= sleep) return false;
    }
  }
  for (;;) {
    if (GetNextEvent(mask, event)) return true;
    Point pt;
    GetMouse(&pt);
    // GetMouse answers in the current port's coordinates, while the region is tested in global
    // ones.
    LocalToGlobal(&pt);
    if (PtInRgn(pt, mouseRgn)) {
      KivoMakeEvent(osEvt, kMouseMovedMessage, event);
      gHooks.eventReturned(event);
      return true;
    }
    if (TickCount() - start >= sleep) return false;
    // The headless clock only moves when asked; let it pass a poll.
    if (gSource && gSource->pause) gSource->pause(1666);
  }
}

// ---------------------------------------------------------------------------
// Keys, buttons, modifiers, mouse.

void KivoSetKeyDown(uint16_t keyCode) {
  if (keyCode > 127) return;
  // The upper bits of the code pick the word; the XOR with 24 reverses the order of the bytes
  // within it. Code 56 is word 1, bit 24 ^ 24 = 0, and code 55 is word 1, bit 23 ^ 24 = 15. Those
  // are the shift and command bits that GetKeys sets. KivoSetKeyUp must use the same formula.
  gKeyMap[keyCode >> 5] |= 1u << ((keyCode & 31) ^ 24);
}

void KivoSetKeyUp(uint16_t keyCode) {
  if (keyCode > 127) return;
  gKeyMap[keyCode >> 5] &= ~(1u << ((keyCode & 31) ^ 24));
}

void KivoLetGoOfKeys() {
  for (uint32_t& w : gKeyMap) w = 0;
}

void GetKeys(KeyMap keyMap) {
  for (int i = 0; i < 4; ++i) keyMap[i] = gKeyMap[i];
  // Shift, control and command are taken from the native modifier flags instead of the stored map,
  // so their three bits are cleared here and set again below. The other bits, option and caps lock
  // included, stay as stored.
  uint32_t word = keyMap[1] & ~0x8009u;
  const uint16_t m = KivoGetModifiers();
  if (m != 0) {
    uint32_t x = word;
    if (m & shiftKey) x |= 0x0001;
    if (m & controlKey) x |= 0x0008;
    if (m & (shiftKey | controlKey)) word = x;
    if (m & cmdKey) word = x | 0x8000;
  }
  keyMap[1] = word;
}

uint16_t KivoModifiersFromNativeFlags(uint32_t flags) {
  uint16_t m = 0;
  if (flags & kNativeCommand) m |= cmdKey;
  if (flags & kNativeOption) m |= optionKey;
  if (flags & kNativeControl) m |= controlKey;
  if (flags & kNativeShift) m |= shiftKey;
  if (flags & kNativeCapsLock) m |= alphaLock;
  return m;
}

uint16_t KivoGetModifiers() { return KivoModifiersFromNativeFlags(gNativeFlags); }
void KivoSetNativeModifierFlags(uint32_t flags) { gNativeFlags = flags; }
uint32_t KivoGetNativeModifierFlags() { return gNativeFlags; }

void KivoSetButtonState(int16_t state) { gButtonState = state; }
int16_t KivoGetButtonState() { return gButtonState; }

// Handles one native event first, so a loop that polls only this call still sees the button
// change.
int16_t Button() {
  CocoaProcessNextEvent();
  return gButtonState;
}

// Reads one native event too, so that a tracking loop polling only StillDown
// sees the release.
bool StillDown() {
  CocoaProcessNextEvent();
  // A release still in the queue counts as let go even if the button is down again, so a quick
  // second press does not prolong the first one's tracking.
  return gButtonState != 0 && !KivoMouseUpQueued();
}

void GetMouse(Point* pt) {
  KivoGetGlobalMouse(pt);
  GlobalToLocal(pt);
}

int16_t GetDblTime() {
  if (gDoubleClickTicks < 0) gDoubleClickTicks = MillisecondsToTicks(gHooks.doubleClickMilliseconds());
  return gDoubleClickTicks;
}

int16_t GetCaretTime() {
  if (gCaretTicks < 0) gCaretTicks = MillisecondsToTicks(gHooks.caretMilliseconds());
  return gCaretTicks;
}

void KivoForgetEventTimes() { gDoubleClickTicks = gCaretTicks = -1; }

// Clears the input state but leaves the hook table and the native event source in place; the hooks
// have their own reset.
void KivoResetEventState() {
  KivoResetEventQueue();
  KivoLetGoOfKeys();
  gButtonState = 0;
  gNativeFlags = 0;
  KivoForgetEventTimes();
  KivoResetNativePump();
}
