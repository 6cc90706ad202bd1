// Time for the system: the event peek that runs the platform's event pump, and the pause built on it.
#include "toolkit/base/clock.h"
#include "toolkit/graphics/graphics_hooks.h"
#include "toolkit/graphics/quickdraw.h"

namespace {
bool gEventPolling = true;
}  // namespace

void KivoSetEventPolling(bool on) { gEventPolling = on; }
bool KivoEventPollingOn() { return gEventPolling; }

void SystemTask() {
  if (gEventPolling) (void)KivoGetGraphicsHooks().eventAvail(-1);
}

void KivoSystemTaskDelay(int32_t ticks) {
  SystemTask();
  if (ticks > 0) Delay(static_cast<uint32_t>(ticks), nullptr);
}
