// The deferred-call queue of event handlers.
#include "toolkit/ui/event_handlers.h"

#include "toolkit/base/memory.h"
#include "toolkit/base/queues.h"

namespace {

// Defers handler calls: sending an event looks up its handler in the target's property list and
// appends a heap block holding the procedure, user data and copies of target and parameters to one
// shared queue. Nothing runs until KivoRunDeferredHandlers drains that queue. The event-queue lock
// covers each touch of the list but not the handler itself. The link stays the first member,
// because queue elements are cast straight back to calls.
struct DeferredCall {
  QElem link;
  KivoEventHandlerProc proc;
  void* userData;
  KivoEventTarget target;
  PropertyList* parameters;
};

struct HandlerEntry {
  KivoEventHandlerProc proc;
  void* userData;
};
// KivoSendEventToTarget accepts a stored property only at exactly this size, so the layout must
// match what was installed.
static_assert(sizeof(HandlerEntry) == 16);

QHdr gDeferred{};

// Releases the call's own parameter list before the block that points to it; the target's handler
// list is only borrowed and stays.
void Free(DeferredCall* call) {
  if (call->parameters) KivoReleasePropertyList(call->parameters);
  KivoDisposeBlock(call);
}

}  // namespace

OSErr KivoInstallEventHandler(PropertyList* handlers, uint32_t eventClass, uint32_t eventKind,
                              KivoEventHandlerProc proc, void* userData) {
  if (!handlers) return paramErr;
  const HandlerEntry entry{proc, userData};
  return KivoSetProperty(handlers, eventClass, eventKind, sizeof entry, &entry);
}

OSErr SetEventParameter(PropertyList* parameters, uint32_t name, uint32_t type, uint32_t size, const void* data) {
  if (!parameters) return paramErr;
  return KivoSetProperty(parameters, name, type, size, data);
}

int32_t KivoSendEventToTarget(const KivoEventTarget* target, const PropertyList* parameters) {
  if (!target || !target->handlers) return kEventNotHandledErr;
  HandlerEntry entry{};
  uint32_t size = sizeof entry;
  if (KivoGetProperty(target->handlers, target->eventClass, target->eventKind, &size, &entry) != noErr ||
      size != sizeof entry || !entry.proc)
    return kEventNotHandledErr;
  auto* call = reinterpret_cast<DeferredCall*>(KivoNewBlockClear(sizeof(DeferredCall), FourCC("acr2")));
  if (!call) return memFullErr;
  call->proc = entry.proc;
  call->userData = entry.userData;
  call->target = *target;
  // The handler always gets a list of its own, empty when none was sent.
  call->parameters = KivoCopyPropertyList(parameters, nullptr);
  if (!call->parameters) call->parameters = KivoNewPropertyList();
  KivoLockEventQueue();
  Enqueue(&call->link, &gDeferred);
  KivoUnlockEventQueue();
  return 0;
}

int32_t KivoRunDeferredHandlers() {
  for (;;) {
    KivoLockEventQueue();
    auto* call = reinterpret_cast<DeferredCall*>(gDeferred.qHead);
    // Unlinked before the call, so a handler may send events itself: they join the tail and run in
    // this same loop.
    if (call) Dequeue(&call->link, &gDeferred);
    KivoUnlockEventQueue();
    if (!call) return 0;
    call->proc(&call->target, call->parameters, call->userData);
    Free(call);
  }
}

void KivoRemoveDeferredHandlers(void* target) {
  KivoLockEventQueue();
  for (QElem* e = gDeferred.qHead; e;) {
    // Read first, since Free disposes the block that holds the link.
    QElem* next = e->qLink;
    auto* call = reinterpret_cast<DeferredCall*>(e);
    // Matches the object alone, so its calls go whatever their event class or kind.
    if (call->target.target == target) {
      Dequeue(e, &gDeferred);
      Free(call);
    }
    e = next;
  }
  KivoUnlockEventQueue();
}

int32_t KivoCountDeferredHandlers() {
  int32_t n = 0;
  KivoLockEventQueue();
  for (QElem* e = gDeferred.qHead; e; e = e->qLink) ++n;
  KivoUnlockEventQueue();
  return n;
}
