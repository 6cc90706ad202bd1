// Per-staff record tables grown one record at a time.
#include "recognition/record_tables.h"

#include <cstring>

#include "toolkit/base/memory.h"

// Grows a handle-based table by one zeroed record per call; the caller's count gives the new index
// and advances only on success.
int16_t AjouteEnregistrement(Handle* table, int16_t* count, size_t recordSize, OSType tag) {
  if (!table || !count || *count < 0 || *count == INT16_MAX) return -1;
  const int64_t size = (static_cast<int64_t>(*count) + 1) * static_cast<int64_t>(recordSize);
  if (size > INT32_MAX) return -1;
  const auto bytes = static_cast<int32_t>(size);
  if (!*table) {
    *table = NewHandleClear(bytes, tag);
    if (!*table) return -1;
  } else {
    SetHandleSize(*table, bytes);
    if (MemError() != noErr || GetHandleSize(*table) != bytes) return -1;
  }
  // Resizing may move the block, so its address is read afterwards. With count 3 and 20-byte
  // records, bytes 60 to 79 are cleared.
  std::memset(**table + static_cast<ptrdiff_t>(*count) * static_cast<ptrdiff_t>(recordSize), 0, recordSize);
  return (*count)++;
}

void VideEnregistrements(Handle* table, int16_t* count) {
  if (table && *table) DisposeHandle(*table);
  if (table) *table = nullptr;
  if (count) *count = 0;
}
