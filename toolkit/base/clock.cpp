// Millisecond clock, ticks, 1904-based dates and delays, from the system clock.
#include "toolkit/base/clock.h"

#include "toolkit/base/clock_testing.h"

#include <sys/time.h>

#include <ctime>
#include <thread>

namespace {
KivoClockOverride gOverride{};
bool gOverridden = false;
}  // namespace

void KivoSetClockOverride(const KivoClockOverride* clock) {
  gOverridden = clock != nullptr;
  // The table is copied, so the caller's own may go away afterwards. A null procedure in it leaves
  // that one call on the system clock.
  gOverride = clock ? *clock : KivoClockOverride{};
}

uint32_t KivoMilliseconds() {
  if (gOverridden && gOverride.milliseconds) return gOverride.milliseconds();
  timeval now{};
  gettimeofday(&now, nullptr);
  // Keeps 20 bits of the seconds so that the product fits 32 bits: at most 1048575 * 1000 + 999 =
  // 1048575999. The reading therefore starts again from 0 about every 12 days.
  const auto seconds = static_cast<uint32_t>(now.tv_sec) & 0xFFFFFu;
  return seconds * 1000u + static_cast<uint32_t>(now.tv_usec / 1000);
}

uint32_t TickCount() {
  if (gOverridden && gOverride.ticks) return gOverride.ticks();
  // 1000 ms give 66 - 6 = 60 ticks.
  return KivoTicksFromMilliseconds(KivoMilliseconds());
}

OSErr GetDateTime(uint32_t* seconds) {
  if (seconds) *seconds = static_cast<uint32_t>(std::time(nullptr)) + kKivoDateOffset1970;
  return noErr;
}

void SecondsToDate(uint32_t seconds, DateTimeRec* date) {
  if (!date) return;
  // Subtracts in 64 signed bits, so dates before 1970 become negative times instead of wrapping: 0
  // gives -2082844800, the start of 1904.
  time_t t = static_cast<time_t>(static_cast<int64_t>(seconds) - kKivoDateOffset1970);
  tm local{};
  if (!localtime_r(&t, &local)) {
    t = 0;
    localtime_r(&t, &local);
  }
  int year = local.tm_year + 1900;
  if (year < 1000) year += 1900;
  date->year = static_cast<int16_t>(year);
  date->month = static_cast<int16_t>(local.tm_mon + 1);
  date->day = static_cast<int16_t>(local.tm_mday);
  date->hour = static_cast<int16_t>(local.tm_hour);
  date->minute = static_cast<int16_t>(local.tm_min);
  date->second = static_cast<int16_t>(local.tm_sec);
  date->dayOfWeek = static_cast<int16_t>(local.tm_wday + 1);
}

void Delay(uint32_t ticks, uint32_t* finalTicks) {
  if (gOverridden && gOverride.delay) {
    gOverride.delay(ticks);
    if (finalTicks) *finalTicks = TickCount();
    return;
  }
  // Widened before the product so that long delays do not overflow. The division rounds down: 1
  // tick sleeps 16 ms, 60 ticks 1000 ms.
  std::this_thread::sleep_for(std::chrono::milliseconds(static_cast<uint64_t>(ticks) * 1000 / 60));
  if (finalTicks) *finalTicks = TickCount();
}
