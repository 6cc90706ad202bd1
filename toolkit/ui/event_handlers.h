// Carbon-style event handlers of windows: events sent to a target are queued and their handlers run the next time the application asks for an event.
#pragma once

#include "toolkit/base/property_lists.h"
#include "toolkit/base/types.h"

constexpr int32_t kEventNotHandledErr = -9874;

// An event sent to a target: the object, the handler list that holds its
// handlers (creator = event class, tag = event kind, 16 bytes: procedure,
// user data), the event's class and kind.
struct KivoEventTarget {
  void* target;
  PropertyList* handlers;
  uint32_t eventClass;
  uint32_t eventKind;
};
using KivoEventHandlerProc = int32_t (*)(KivoEventTarget* target, PropertyList* parameters, void* userData);

// Installs a handler for (class, kind) in a handler list.
OSErr KivoInstallEventHandler(PropertyList* handlers, uint32_t eventClass, uint32_t eventKind,
                              KivoEventHandlerProc proc, void* userData);
// Sets a named parameter (name, type, bytes) of an event's parameter list.
OSErr SetEventParameter(PropertyList* parameters, uint32_t name, uint32_t type, uint32_t size, const void* data);
// Queues the handler's call with copies of the target and the parameters:
// 0, or -9874 when the target is null or has no handler for the event.
int32_t KivoSendEventToTarget(const KivoEventTarget* target, const PropertyList* parameters);
// Runs every queued call in order; 0.
int32_t KivoRunDeferredHandlers();
// Drops, uncalled, the queued calls of a target.
void KivoRemoveDeferredHandlers(void* target);
int32_t KivoCountDeferredHandlers();

// The mouse wheel (delta: the negated vertical delta of the native event):
// sent as ('mous', 10) to the window under the mouse (the front window over
// the menu bar) with 'mloc', 'kmod', 'mwax' and 'mwdl'; 1 when a handler
// took it, 0 over the desktop or when no handler did.
int32_t KivoMouseWheel(int32_t delta);
