// Calls shared by the Event Manager's files and not offered to the rest of the toolkit.
#pragma once

#include "toolkit/ui/events.h"

// Under the event-queue lock: copies the first event matching the mask (or a
// made activate, update or null event) and returns the queued element it came
// from, null for a made event.
EvQEl* KivoFindQueuedEvent(uint16_t mask, EventRecord* event);
// Under the lock: unlinks a queued element and frees it.
void KivoTakeQueuedEvent(EvQEl* element);
bool KivoMouseUpQueued();
// Resets the pump's own state (application flag, dead key, pending drop).
void KivoResetNativePump();
