// Property lists: reference-counted dictionaries of byte blobs keyed by
// (creator, tag), hung on windows, controls, menus and themes.
#pragma once

#include "toolkit/base/types.h"

constexpr OSErr errPropertyNotReplaceable = -5750;  // the entry's attribute word is negative
constexpr OSErr errPropertyNotFound = -5751;
constexpr OSErr errPropertyIndexOutOfRange = -5752;

// The list record. `entries` is a handle of packed entries sorted by
// (creator, tag) as signed 32-bit values, null while the list is empty.
struct PropertyList {
  uint32_t referenceCount;
  Handle entries;
  uint32_t attributes;  // copied into each entry set; a negative one locks it
};

PropertyList* KivoNewPropertyList();
int32_t KivoCountProperties(const PropertyList* list);
// Drops one reference; the last frees every entry and the list.
void KivoReleasePropertyList(PropertyList* list);
// Sets every entry of source into destination (a new list when null).
PropertyList* KivoCopyPropertyList(const PropertyList* source, PropertyList* destination);

OSErr KivoSetProperty(PropertyList* list, OSType creator, OSType tag, uint32_t size, const void* data);
// With a buffer, copies min(*size when given and not 0, the entry's size)
// bytes; then stores the entry's full size in *size.
OSErr KivoGetProperty(const PropertyList* list, OSType creator, OSType tag, uint32_t* size, void* buffer);
OSErr KivoRemoveProperty(PropertyList* list, OSType creator, OSType tag);
OSErr KivoRemovePropertyAt(PropertyList* list, int32_t index);  // index from 1
