// Property lists: sorted entries in one handle, each owning its data block.
#include "toolkit/base/property_lists.h"

#include <cstring>

#include "toolkit/base/memory.h"

namespace {

// An entry as it lies in the entries handle, packed, field by field:
// creator i32, tag i32, data size u32, data address 64-bit, attribute word u32.
struct Entry {
  int32_t creator;
  int32_t tag;
  uint32_t size;
  Ptr data;
  uint32_t attributes;
};
// 4 + 4 + 4 + 8 + 4 bytes. Entry itself is larger because of alignment padding, so offsets in the
// handle must use this constant and not sizeof(Entry).
constexpr int32_t kEntrySize = 24;

Entry ReadEntry(Handle entries, int32_t index) {
  // The fields are copied one by one because the data address lies at offset 12, where an 8-byte
  // pointer is not aligned.
  const char* p = *entries + index * kEntrySize;
  Entry e;
  std::memcpy(&e.creator, p, 4);
  std::memcpy(&e.tag, p + 4, 4);
  std::memcpy(&e.size, p + 8, 4);
  std::memcpy(&e.data, p + 12, 8);
  std::memcpy(&e.attributes, p + 20, 4);
  return e;
}

void WriteEntry(Handle entries, int32_t index, const Entry& e) {
  char* p = *entries + index * kEntrySize;
  std::memcpy(p, &e.creator, 4);
  std::memcpy(p + 4, &e.tag, 4);
  std::memcpy(p + 8, &e.size, 4);
  std::memcpy(p + 12, &e.data, 8);
  std::memcpy(p + 20, &e.attributes, 4);
}
static_assert(sizeof(Ptr) == 8);

int32_t EntryCount(const PropertyList* list) {
  return list && list->entries ? GetHandleSize(list->entries) / kEntrySize : 0;
}

int Compare(const Entry& e, int32_t creator, int32_t tag) {
  if (e.creator != creator) return e.creator < creator ? -1 : 1;
  if (e.tag != tag) return e.tag < tag ? -1 : 1;
  return 0;
}

// The key's entry, or the place where it would be inserted (possibly n).
int32_t Search(const PropertyList* list, int32_t creator, int32_t tag) {
  const int32_t n = EntryCount(list);
  if (n == 0) return 0;
  int32_t lo = 0;
  int32_t hi = n;
  // Entries from hi on are above the key and those before lo are below it. Entry 0 may not have
  // been compared yet, hence the last comparison after the loop. For 25 among 10, 20, 30: lo
  // becomes 1, hi becomes 2, entry 1 is below 25 and the answer is 2.
  while (hi - lo > 1) {
    const int32_t mid = (lo + hi) / 2;
    const int order = Compare(ReadEntry(list->entries, mid), creator, tag);
    if (order == 0) return mid;
    if (order < 0) {
      lo = mid;
    } else {
      hi = mid;
    }
  }
  return Compare(ReadEntry(list->entries, lo), creator, tag) < 0 ? hi : lo;
}

bool Holds(const PropertyList* list, int32_t position, int32_t creator, int32_t tag) {
  // Search may answer the count itself, so the position is tested before an entry is read there.
  return position < EntryCount(list) && Compare(ReadEntry(list->entries, position), creator, tag) == 0;
}

}  // namespace

PropertyList* KivoNewPropertyList() {
  auto* list = reinterpret_cast<PropertyList*>(KivoNewBlockClear(sizeof(PropertyList), FourCC("KiO1")));
  if (list) list->referenceCount = 1;
  return list;
}

int32_t KivoCountProperties(const PropertyList* list) { return EntryCount(list); }

void KivoReleasePropertyList(PropertyList* list) {
  if (!list) return;
  if (--list->referenceCount > 0) return;
  const int32_t n = EntryCount(list);
  // The data blocks go first, since their addresses are held only in the entries handle.
  for (int32_t i = 0; i < n; ++i) KivoDisposeBlock(ReadEntry(list->entries, i).data);
  if (list->entries) DisposeHandle(list->entries);
  KivoDisposeBlock(list);
}

PropertyList* KivoCopyPropertyList(const PropertyList* source, PropertyList* destination) {
  const int32_t n = EntryCount(source);
  // An empty source changes nothing: a null destination stays null and no list is made.
  if (n == 0) return destination;
  if (!destination) destination = KivoNewPropertyList();
  if (!destination) return destination;
  // Must precede the loop: KivoSetProperty stamps each entry with the list's attribute word, and
  // the source entries' own words are not carried over.
  destination->attributes = source->attributes;
  for (int32_t i = 0; i < n; ++i) {
    const Entry e = ReadEntry(source->entries, i);
    KivoSetProperty(destination, static_cast<OSType>(e.creator), static_cast<OSType>(e.tag), e.size, e.data);
  }
  return destination;
}

OSErr KivoSetProperty(PropertyList* list, OSType creator, OSType tag, uint32_t size, const void* data) {
  if (!list) return paramErr;
  if (!list->entries) {
    list->entries = NewHandle(0, FourCC("Kil1"));
    if (!list->entries) return memFullErr;
  }
  const auto key1 = static_cast<int32_t>(creator);
  const auto key2 = static_cast<int32_t>(tag);
  const int32_t position = Search(list, key1, key2);
  if (Holds(list, position, key1, key2)) {
    Entry old = ReadEntry(list->entries, position);
    // A set top bit makes the word negative and locks the entry against replacement; removal does
    // not test it.
    if (static_cast<int32_t>(old.attributes) < 0) return errPropertyNotReplaceable;
    KivoDisposeBlock(old.data);
  } else {
    const int32_t n = EntryCount(list);
    // The handle grows before the tail moves up, and it is dereferenced again afterwards because
    // resizing may move its block.
    SetHandleSize(list->entries, (n + 1) * kEntrySize);
    if (MemError() != noErr) {
      // A handle just made for the first entry is given back, so that an empty list keeps a null
      // handle.
      if (n == 0) {
        DisposeHandle(list->entries);
        list->entries = nullptr;
      }
      return memFullErr;
    }
    // Opens a gap at the position: with 3 entries and position 1, 48 bytes move from offset 24 to
    // offset 48.
    BlockMove(*list->entries + position * kEntrySize, *list->entries + (position + 1) * kEntrySize,
              (n - position) * kEntrySize);
  }
  Entry e{key1, key2, 0, nullptr, list->attributes};
  OSErr result = noErr;
  if (size != 0 && data) {
    // KivoNewBlock takes a signed size, so anything above 0x7FFFFFFF is answered as out of memory.
    e.data = size <= 0x7FFFFFFF ? KivoNewBlock(static_cast<int32_t>(size), FourCC("kio2")) : nullptr;
    if (e.data) {
      std::memcpy(e.data, data, size);
      e.size = size;
    } else {
      result = memFullErr;
    }
  }
  // Written even when the data block could not be had: the slot already exists, and would
  // otherwise keep stale bytes or the address of a disposed block. The key then stays with size 0
  // and no data.
  WriteEntry(list->entries, position, e);
  return result;
}

OSErr KivoGetProperty(const PropertyList* list, OSType creator, OSType tag, uint32_t* size, void* buffer) {
  const auto key1 = static_cast<int32_t>(creator);
  const auto key2 = static_cast<int32_t>(tag);
  const int32_t position = Search(list, key1, key2);
  if (!Holds(list, position, key1, key2)) return errPropertyNotFound;
  const Entry e = ReadEntry(list->entries, position);
  if (buffer) {
    uint32_t n = e.size;
    if (size && *size != 0 && *size <= e.size) n = *size;
    // An entry of size 0 has a null data address, so nothing is copied from it.
    if (n) std::memcpy(buffer, e.data, n);
  }
  if (size) *size = e.size;
  return noErr;
}

OSErr KivoRemoveProperty(PropertyList* list, OSType creator, OSType tag) {
  const auto key1 = static_cast<int32_t>(creator);
  const auto key2 = static_cast<int32_t>(tag);
  const int32_t position = Search(list, key1, key2);
  if (!Holds(list, position, key1, key2)) return errPropertyNotFound;
  return KivoRemovePropertyAt(list, position + 1);
}

OSErr KivoRemovePropertyAt(PropertyList* list, int32_t index) {
  const int32_t n = EntryCount(list);
  if (index < 1 || index > n) return errPropertyIndexOutOfRange;
  const int32_t i = index - 1;
  KivoDisposeBlock(ReadEntry(list->entries, i).data);
  // Removing the last entry drops the handle too, as an empty list has none.
  if (n == 1) {
    DisposeHandle(list->entries);
    list->entries = nullptr;
    return noErr;
  }
  // The tail moves down before the handle shrinks; shrinking first would cut off the last entry.
  BlockMove(*list->entries + (i + 1) * kEntrySize, *list->entries + i * kEntrySize, (n - i - 1) * kEntrySize);
  SetHandleSize(list->entries, (n - 1) * kEntrySize);
  return noErr;
}
