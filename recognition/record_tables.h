// Per-staff record tables: a relocatable handle grown one zeroed record at a
// time, with its int16 count kept beside it by the owner.
#pragma once

#include <cstddef>

#include "toolkit/base/types.h"

// Appends one zero-filled record of `recordSize` bytes to the table in
// `*table` (created with `tag` when null) and counts it. Returns the new
// record's index, or -1 (the table and its count unchanged) when the count is
// at its 16-bit limit or the handle can't grow.
int16_t AjouteEnregistrement(Handle* table, int16_t* count, size_t recordSize, OSType tag);

// Disposes of the table and sets its count to 0.
void VideEnregistrements(Handle* table, int16_t* count);

// The record at `index`, or null when the table has none there.
template <typename Record>
Record* EnregistrementDe(Handle table, int16_t count, int16_t index) {
  if (!table || index < 0 || index >= count) return nullptr;
  return reinterpret_cast<Record*>(*table) + index;
}
