// Seam of the time base: a scripted clock for the headless event backend and tests.
#pragma once

#include <cstdint>

// While installed, TickCount and KivoMilliseconds read the procedures, and
// Delay hands its ticks to `delay` (which advances the scripted clock) instead
// of sleeping. A null table restores the system clock.
struct KivoClockOverride {
  uint32_t (*ticks)();
  uint32_t (*milliseconds)();
  void (*delay)(uint32_t ticks);
};
void KivoSetClockOverride(const KivoClockOverride* clock);
