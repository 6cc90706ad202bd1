// The resource-fork layout: checking and reading a map, writing header and map.
// Pure functions over byte spans, apart from the Resource Manager's state.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "toolkit/base/types.h"

// Header (256 bytes, big-endian): data offset, map offset, data length, map
// length, a four-character tag ("Kivo" when written here), 236 zero bytes.
// Data section: per resource a uint32 length and that many bytes.
// Map: 24 reserved bytes (a signature text when written here), the type-list
// offset (uint16) and the name-list offset (uint16), both from the map start;
// at the type list the number of types minus one (uint16), then 8-byte type
// rows {type, count - 1, offset of the first reference row from the type
// list}, then 12-byte reference rows {id, name offset from the name list or
// 0xFFFF, attributes, 3-byte offset of the data block from the data
// section, 4 zero bytes}; the name list holds a length byte and the
// characters per name.
constexpr uint32_t kResourceHeaderSize = 256;
constexpr uint32_t kResourceMapHeaderSize = 28;
constexpr uint32_t kResourceTypeRowSize = 8;
constexpr uint32_t kResourceReferenceRowSize = 12;
constexpr uint16_t kResourceNoName = 0xFFFF;
constexpr OSType kResourceFileTag = FourCC("Kivo");

struct ResourceHeader {
  uint32_t dataOffset;
  uint32_t mapOffset;
  uint32_t dataLength;
  uint32_t mapLength;
  uint32_t tag;
};

struct ResourceTypeRow {
  OSType type;
  int32_t count;              // 1 to 65536
  uint32_t referenceOffset;   // from the type list
};

struct ResourceReferenceRow {
  int16_t id;
  uint16_t nameOffset;        // from the name list, or kResourceNoName
  uint8_t attributes;
  uint32_t dataOffset;        // from the data section
};

// Why a map was refused.
enum class ResourceMapFault {
  none,
  headerOutsideFile,     // data or map section reaches past the end of the file
  mapTooShort,           // no room for the map header and the type count
  listOutsideMap,        // type list or name list offset past the map
  badTypeCount,
  typeRowsOutsideMap,
  referencesOutsideMap,
  tooManyReferences,     // the rows of the types overlap
  nameOutsideMap,
  dataOutsideSection,
};

// Reads the first 16 bytes (and the tag when 20 are given).
ResourceHeader ReadResourceHeader(std::span<const uint8_t> bytes);
// Checks every offset, count and length of the map against the map and the
// file sizes, so that the readers below can trust it.
ResourceMapFault CheckResourceMap(const ResourceHeader& header, std::span<const uint8_t> map, uint64_t fileSize);

// Readers of a checked map.
uint16_t ResourceMapTypeListOffset(std::span<const uint8_t> map);
uint16_t ResourceMapNameListOffset(std::span<const uint8_t> map);
int32_t ResourceMapTypeCount(std::span<const uint8_t> map);
ResourceTypeRow ResourceMapTypeRow(std::span<const uint8_t> map, int32_t index);
ResourceReferenceRow ResourceMapReference(std::span<const uint8_t> map, const ResourceTypeRow& type, int32_t index);
// The name's characters (empty for kResourceNoName).
std::span<const uint8_t> ResourceMapName(std::span<const uint8_t> map, uint16_t nameOffset);
// Whether a data block of `length` bytes at `dataOffset` (from the data
// section) lies inside the data section and the file.
bool ResourceDataFits(const ResourceHeader& header, uint64_t fileSize, uint32_t dataOffset, uint32_t length);

// Writing. A resource to list in the map, grouped by type in the order given.
struct ResourceMapEntry {
  int16_t id;
  uint8_t attributes;
  uint32_t dataOffset;        // from the data section, below 2^24
  const uint8_t* name;        // null: no name
  uint8_t nameLength;
};
struct ResourceMapType {
  OSType type;
  std::span<const ResourceMapEntry> entries;  // 1 to 65536 of them
};

// Size of the map for these types, or 0 when it can't be written (too many
// types or entries, a name list past 0xFFFE bytes, a data offset past 2^24).
uint32_t ResourceMapSize(std::span<const ResourceMapType> types);
// Writes the map into `out` (ResourceMapSize bytes); false as above.
bool WriteResourceMap(std::span<const ResourceMapType> types, std::span<uint8_t> out);
// Writes the 256-byte header.
void WriteResourceHeader(const ResourceHeader& header, std::span<uint8_t> out);
