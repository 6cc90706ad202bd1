// The event queue: 20 elements, posting (oldest dropped when full), finding with made activate, update and null events, flushing.
#include <cstring>

#include "toolkit/base/clock.h"
#include "toolkit/base/memory.h"
#include "toolkit/base/queues.h"
#include "toolkit/ui/apple_events.h"
#include "toolkit/ui/event_internal.h"
#include "toolkit/ui/events.h"

namespace {

// Keeps events in a fixed array threaded into a singly linked list, oldest at the head. Posting
// filters by the system mask, stamps the event with time, mouse and modifiers, then links an
// element at the tail. Reading takes two steps: KivoFindQueuedEvent chooses and copies an event,
// and KivoTakeQueuedEvent unlinks it. The caller holds the lock across both, or a post in between
// could reuse the element. Activate, update and null events can be made on the spot without
// entering the list.
constexpr int kQueueSize = 20;

struct EventQueue {
  EvQEl elements[kQueueSize];
  EvQEl* head;
  EvQEl* tail;
  uint16_t systemMask;
  int32_t keyExtra;
  int16_t extraMode;
  uint32_t lastEventTime;
  uint32_t lastMouseDown;
  uint32_t previousMouseDown;
};

EventQueue gQueue = {{}, nullptr, nullptr, 0xFFFF, 0, 0, 0, 0, 0};

// Kinds above 15: menu selection and dead key answer the null mask bit, other
// kinds are high-level events.
uint16_t MatchMask(uint16_t what) {
  // Kind 8 gives 0x0100, which is activMask; kind 23 falls through to highLevelEventMask.
  if (what <= 15) return static_cast<uint16_t>(1u << what);
  if (what == kMenuSelectEvent || what == kDeadKeyEvent) return 0x0001;
  return highLevelEventMask;
}

// Walks from the head because the links run one way and the predecessor must be patched. An
// element that is not in the list is left untouched.
void Unlink(EvQEl* element) {
  EvQEl* previous = nullptr;
  for (EvQEl* e = gQueue.head; e; previous = e, e = e->qLink) {
    if (e != element) continue;
    if (previous)
      previous->qLink = e->qLink;
    else
      gQueue.head = e->qLink;
    // When the only element goes, previous is null and the tail empties along with the head.
    if (gQueue.tail == e) gQueue.tail = previous;
    e->qLink = nullptr;
    // Marks the element free for the search in PPostEvent.
    e->qType = 0;
    return;
  }
}

void CopyOut(const EvQEl* e, EventRecord* event) {
  event->what = e->evtQWhat;
  event->message = e->evtQMessage;
  event->when = e->evtQWhen;
  event->where = e->evtQWhere;
  event->modifiers = e->evtQModifiers;
}

void MakeActivate(void* window, bool activate, EventRecord* event) {
  KivoMakeEvent(activateEvt, reinterpret_cast<uintptr_t>(window), event);
  // KivoMakeEvent sets activeFlag on whatever it makes, so a deactivate must clear it afterwards;
  // this bit alone tells the two apart.
  if (!activate) event->modifiers &= static_cast<uint16_t>(~activeFlag);
}

}  // namespace

// Unlike MatchMask, gives 0 above 15, so FlushEvents neither removes high-level, menu selection or
// dead key events nor stops at them.
uint16_t KivoEventTableMask(uint16_t what) { return what <= 15 ? static_cast<uint16_t>(1u << what) : 0; }

void SetEventMask(uint16_t mask) { gQueue.systemMask = mask; }
uint16_t KivoGetEventMask() { return gQueue.systemMask; }

void KivoMakeEvent(uint16_t what, uint64_t message, EventRecord* event) {
  const uint32_t now = TickCount();
  gQueue.lastEventTime = now;
  event->what = what;
  event->message = message;
  event->when = now;
  KivoGetGlobalMouse(&event->where);
  uint16_t modifiers = KivoGetModifiers();
  const int16_t buttons = KivoGetButtonState();
  // The button state decides this bit, whatever the modifiers carried.
  if (buttons != 0)
    modifiers |= btnState;
  else
    modifiers &= static_cast<uint16_t>(~btnState);
  modifiers |= activeFlag;
  // Button state 2 is reported as a press with the Option key held.
  if (buttons == 2) modifiers |= optionKey;
  event->modifiers = modifiers;
}

int16_t PPostEvent(uint16_t what, uint64_t message, EvQEl** element) {
  // Keeps the low seven bits of the kind: 0x83 is posted as 3, keyDown.
  what &= 0x7F;
  // A masked kind is refused with 1 before the click times or the queue change.
  if ((MatchMask(what) & gQueue.systemMask) == 0) return 1;
  if (what == mouseDown) {
    gQueue.previousMouseDown = gQueue.lastMouseDown;
    gQueue.lastMouseDown = TickCount();
  }
  EventRecord made;
  KivoMakeEvent(what, message, &made);

  KivoLockEventQueue();
  EvQEl* e = nullptr;
  for (EvQEl& candidate : gQueue.elements) {
    // Any free element will do, since the order of events lies in the links and not in the array.
    if (candidate.qType != 4) {
      e = &candidate;
      break;
    }
  }
  Handle dropped = nullptr;
  if (!e) {  // full: the oldest event is dropped and its element reused
    e = gQueue.head;
    // With all 20 elements in use, the head leaves the list here and is linked again at the tail
    // below, so the count stays at 20.
    gQueue.head = e->qLink;
    if (!gQueue.head) gQueue.tail = nullptr;
    // A request dropped unprocessed takes its message with it.
    if (e->evtQWhat == kHighLevelEvent) dropped = reinterpret_cast<Handle>(static_cast<uintptr_t>(e->evtQMessage));
  }
  e->qType = 4;
  e->qLink = nullptr;
  if (gQueue.tail)
    gQueue.tail->qLink = e;
  else
    gQueue.head = e;
  gQueue.tail = e;
  e->evtQWhat = made.what;
  e->evtQMessage = made.message;
  e->evtQWhen = made.when;
  e->evtQWhere = made.where;
  e->evtQModifiers = made.modifiers;
  KivoUnlockEventQueue();
  KivoDisposeRequestMessage(dropped);
  // Points into the fixed array, so it stands for this event only until the element is taken,
  // flushed or reused.
  if (element) *element = e;
  return 0;
}

int16_t PostEvent(uint16_t what, uint64_t message) { return PPostEvent(what, message, nullptr); }

// Removes matching events from the oldest on, up to the first one in stopMask. With mouseDown,
// keyDown, mouseUp queued, everyEvent and a stop at keyDownMask remove only the mouseDown.
void FlushEvents(uint16_t whichMask, uint16_t stopMask) {
  KivoLockEventQueue();
  EvQEl* e = gQueue.head;
  while (e) {
    // Saved first, because Unlink clears the link.
    EvQEl* next = e->qLink;
    const uint16_t mask = KivoEventTableMask(e->evtQWhat);
    // Tested before whichMask, so an event in both masks stops the flush and stays queued.
    if (mask & stopMask) break;
    if (mask & whichMask) Unlink(e);
    e = next;
  }
  KivoUnlockEventQueue();
}

int16_t KivoQueuedEventCount() {
  KivoLockEventQueue();
  int16_t n = 0;
  for (EvQEl* e = gQueue.head; e; e = e->qLink) ++n;
  KivoUnlockEventQueue();
  return n;
}

void KivoResetEventQueue() {
  KivoLockEventQueue();
  std::memset(gQueue.elements, 0, sizeof gQueue.elements);
  gQueue.head = gQueue.tail = nullptr;
  gQueue.systemMask = 0xFFFF;
  gQueue.keyExtra = 0;
  gQueue.extraMode = 0;
  gQueue.lastEventTime = gQueue.lastMouseDown = gQueue.previousMouseDown = 0;
  KivoUnlockEventQueue();
}

int32_t KivoGetEventExtra() { return gQueue.keyExtra; }
void KivoSetEventExtra(int32_t value) { gQueue.keyExtra = value; }
void KivoSetEventExtraMode(int16_t mode) { gQueue.extraMode = mode; }
int16_t KivoGetEventExtraMode() { return gQueue.extraMode; }
int32_t KivoTakeEventExtra() {
  if (gQueue.extraMode != 1) return 0;
  const int32_t value = gQueue.keyExtra;
  gQueue.keyExtra = 0;
  return value;
}

bool KivoMouseUpQueued() {
  KivoLockEventQueue();
  bool found = false;
  for (EvQEl* e = gQueue.head; e && !found; e = e->qLink) found = e->evtQWhat == mouseUp;
  KivoUnlockEventQueue();
  return found;
}

// Called under the lock. Returns the queued element copied, or null for a
// made event (activate from the window layer, auto-key, update, null).
EvQEl* KivoFindQueuedEvent(uint16_t mask, EventRecord* event) {
  const KivoEventHooks& hooks = KivoGetEventHooks();
  EvQEl* found = nullptr;
  bool made = false;
  if (mask & activMask) {
    // The window layer's deactivate comes before its activate, and both come before activate
    // events already queued.
    if (void* w = hooks.windowToDeactivate()) {
      MakeActivate(w, false, event);
      made = true;
    } else if (void* w2 = hooks.windowToActivate()) {
      MakeActivate(w2, true, event);
      made = true;
    } else {
      EvQEl* firstActivate = nullptr;
      for (EvQEl* e = gQueue.head; e; e = e->qLink) {
        if (e->evtQWhat != activateEvt) continue;
        if ((e->evtQModifiers & activeFlag) == 0) {  // a deactivate goes first
          found = e;
          break;
        }
        if (!firstActivate) firstActivate = e;
      }
      if (!found) found = firstActivate;
    }
  }
  // Skipped once an activate is chosen, so activation overtakes older events of other kinds.
  if (!made && !found) {
    for (EvQEl* e = gQueue.head; e; e = e->qLink) {
      if (MatchMask(e->evtQWhat) & mask) {
        found = e;
        break;
      }
    }
  }
  if (found) {
    CopyOut(found, event);
    if (event->what == keyDown || event->what == autoKey) {
      // Splits a key message: 0x00410061 leaves 0x41 in keyExtra and 0x61 in the caller's record.
      // The queued element keeps the whole message, so finding it again gives the same result.
      gQueue.keyExtra = static_cast<int32_t>((event->message >> 16) & 0xFFFF);
      event->message &= 0xFFFF;
    }
    return found;
  }
  // The record already holds the made activate; going on would overwrite it with an update or null
  // event.
  if (made) return nullptr;
  // Nothing queued. The auto-key source of this system never repeats, so no
  // auto-key event is made here.
  if (mask & updateMask) {
    if (void* w = hooks.windowNeedingUpdate()) {
      KivoMakeEvent(updateEvt, reinterpret_cast<uintptr_t>(w), event);
      return nullptr;
    }
  }
  // The record is filled even when nothing matches, and whether or not the mask has the null bit.
  KivoMakeEvent(nullEvent, 0, event);
  return nullptr;
}

void KivoTakeQueuedEvent(EvQEl* element) { Unlink(element); }
