// The time base: millisecond clock, 60 Hz ticks, 1904-based dates, delays.
#pragma once

#include "toolkit/base/types.h"

struct DateTimeRec {
  int16_t year;       // full year, such as 2024
  int16_t month;      // 1-12
  int16_t day;        // 1-31
  int16_t hour;       // 0-23
  int16_t minute;
  int16_t second;
  int16_t dayOfWeek;  // 1-7, 1 = Sunday
};

// Seconds between 1 January 1904 and 1 January 1970.
constexpr uint32_t kKivoDateOffset1970 = 2082844800u;

uint32_t KivoMilliseconds();
uint32_t TickCount();
OSErr GetDateTime(uint32_t* seconds);
void SecondsToDate(uint32_t seconds, DateTimeRec* date);
void Delay(uint32_t ticks, uint32_t* finalTicks);

// Conversions from a millisecond clock reading, used by the calls above.
constexpr uint32_t KivoTicksFromMilliseconds(uint32_t ms) { return ms / 15 - ms / 150; }
