// Checking, reading and writing the resource-fork layout's header and map.
#include "toolkit/base/resource_map.h"

#include <cstring>

namespace {

// Big-endian, with no bounds check: the caller must know that `at + 1` lies inside the span. The
// bytes 0x01 0x2C give 300.
uint16_t Get16(std::span<const uint8_t> b, size_t at) { return static_cast<uint16_t>((b[at] << 8) | b[at + 1]); }
uint32_t Get24(std::span<const uint8_t> b, size_t at) {
  return (static_cast<uint32_t>(b[at]) << 16) | (static_cast<uint32_t>(b[at + 1]) << 8) | b[at + 2];
}
uint32_t Get32(std::span<const uint8_t> b, size_t at) {
  return (static_cast<uint32_t>(b[at]) << 24) | (static_cast<uint32_t>(b[at + 1]) << 16) |
         (static_cast<uint32_t>(b[at + 2]) << 8) | b[at + 3];
}
void Put16(std::span<uint8_t> b, size_t at, uint32_t v) {
  b[at] = static_cast<uint8_t>(v >> 8);
  b[at + 1] = static_cast<uint8_t>(v);
}
void Put24(std::span<uint8_t> b, size_t at, uint32_t v) {
  b[at] = static_cast<uint8_t>(v >> 16);
  b[at + 1] = static_cast<uint8_t>(v >> 8);
  b[at + 2] = static_cast<uint8_t>(v);
}
// Put16 keeps just the low 16 bits of its argument, so neither half needs a mask: 0x00012345 is
// stored as 0x0001, then 0x2345.
void Put32(std::span<uint8_t> b, size_t at, uint32_t v) {
  Put16(b, at, v >> 16);
  Put16(b, at + 2, v);
}

// Any fixed 24-character text: readers ignore it.
constexpr char kMapSignature[] = "Kivo resource map v1.0  ";
// 24 characters and the NUL; WriteResourceMap copies the 24, which end right where the type-list
// offset begins.
static_assert(sizeof kMapSignature == 25);

}  // namespace

// Fewer than 16 bytes give an all-zero header, and 16 to 19 bytes leave the tag 0.
ResourceHeader ReadResourceHeader(std::span<const uint8_t> bytes) {
  ResourceHeader header{};
  if (bytes.size() < 16) return header;
  header.dataOffset = Get32(bytes, 0);
  header.mapOffset = Get32(bytes, 4);
  header.dataLength = Get32(bytes, 8);
  header.mapLength = Get32(bytes, 12);
  if (bytes.size() >= 20) header.tag = Get32(bytes, 16);
  return header;
}

// Needs a map of at least 28 bytes; CheckResourceMap tests that before its first call.
uint16_t ResourceMapTypeListOffset(std::span<const uint8_t> map) { return Get16(map, 24); }
uint16_t ResourceMapNameListOffset(std::span<const uint8_t> map) { return Get16(map, 26); }

// The signed cast turns 0xFFFF into -1 and so into 0 types, while 2 gives 3. Values from 0x8000 to
// 0xFFFE would come out negative, which is why CheckResourceMap refuses them.
int32_t ResourceMapTypeCount(std::span<const uint8_t> map) {
  // Stored as count - 1 in 16 bits: 0xFFFF is an empty map.
  return static_cast<int16_t>(Get16(map, ResourceMapTypeListOffset(map))) + 1;
}

ResourceTypeRow ResourceMapTypeRow(std::span<const uint8_t> map, int32_t index) {
  // The 2 skips the count word: with the type list at 28, row 1 starts at 28 + 2 + 8 = 38.
  const size_t at = ResourceMapTypeListOffset(map) + 2 + static_cast<size_t>(index) * kResourceTypeRowSize;
  // The addition is done in int, so a stored 0xFFFF gives 65536 rather than wrapping to 0.
  return {Get32(map, at), Get16(map, at + 4) + 1, Get16(map, at + 6)};
}

ResourceReferenceRow ResourceMapReference(std::span<const uint8_t> map, const ResourceTypeRow& type, int32_t index) {
  // The rows are found from the type list, not from the start of the map.
  const size_t at = ResourceMapTypeListOffset(map) + type.referenceOffset + static_cast<size_t>(index) * 12;
  return {static_cast<int16_t>(Get16(map, at)), Get16(map, at + 2), map[at + 4], Get24(map, at + 5)};
}

// The result points into `map`, so it lives no longer than the map's bytes, and it has no NUL at
// its end. A name of length 0 and no name at all both come back empty.
std::span<const uint8_t> ResourceMapName(std::span<const uint8_t> map, uint16_t nameOffset) {
  if (nameOffset == kResourceNoName) return {};
  const size_t at = static_cast<size_t>(ResourceMapNameListOffset(map)) + nameOffset;
  return map.subspan(at + 1, map[at]);
}

bool ResourceDataFits(const ResourceHeader& header, uint64_t fileSize, uint32_t dataOffset, uint32_t length) {
  // Summed in 64 bits so that a huge length can't wrap round and seem to fit. The 4 is the block's
  // length word: in a section of 100 bytes, a block at 90 may hold 6 bytes but not 7.
  const uint64_t end = static_cast<uint64_t>(dataOffset) + 4 + length;
  return end <= header.dataLength && static_cast<uint64_t>(header.dataOffset) + end <= fileSize;
}

// The order of the tests matters: each one proves the bounds that the reads after it rely on. The
// length of a data block stands in the data section, not in the map, so it is not tested here;
// ResourceDataFits does that once the length has been read.
ResourceMapFault CheckResourceMap(const ResourceHeader& header, std::span<const uint8_t> map, uint64_t fileSize) {
  using F = ResourceMapFault;
  if (static_cast<uint64_t>(header.mapOffset) + header.mapLength > fileSize ||
      static_cast<uint64_t>(header.dataOffset) + header.dataLength > fileSize || map.size() != header.mapLength)
    return F::headerOutsideFile;
  const uint64_t size = map.size();
  if (size < 28) return F::mapTooShort;
  const uint32_t typeList = ResourceMapTypeListOffset(map);
  const uint32_t nameList = ResourceMapNameListOffset(map);
  // A name list that starts exactly at the end of the map is allowed, since WriteResourceMap
  // produces that when no entry has a name.
  if (typeList + 2u > size || nameList > size) return F::listOutsideMap;
  const uint16_t storedCount = Get16(map, typeList);
  if (storedCount >= 0x8000 && storedCount != 0xFFFF) return F::badTypeCount;
  const int32_t types = ResourceMapTypeCount(map);
  if (typeList + 2u + static_cast<uint64_t>(types) * kResourceTypeRowSize > size) return F::typeRowsOutsideMap;
  uint64_t references = 0;
  for (int32_t t = 0; t < types; ++t) {
    const ResourceTypeRow row = ResourceMapTypeRow(map, t);
    if (typeList + static_cast<uint64_t>(row.referenceOffset) + static_cast<uint64_t>(row.count) * 12 > size)
      return F::referencesOutsideMap;
    // Honest maps give every type its own rows; overlapping rows could make
    // a small map stand for billions of entries.
    references += static_cast<uint64_t>(row.count);
    // Tested before the type's rows are walked, so the inner loop's total work is bounded by the
    // map's size: a map of 1200 bytes can pass with at most 100 references.
    if (references * kResourceReferenceRowSize > size) return F::tooManyReferences;
    for (int32_t r = 0; r < row.count; ++r) {
      const ResourceReferenceRow reference = ResourceMapReference(map, row, r);
      if (reference.nameOffset != kResourceNoName) {
        const uint64_t at = static_cast<uint64_t>(nameList) + reference.nameOffset;
        // The left test must come first, because `map[at]` is the name's length byte and may
        // itself lie past the end.
        if (at >= size || at + 1 + map[at] > size) return F::nameOutsideMap;
      }
      if (static_cast<uint64_t>(reference.dataOffset) + 4 > header.dataLength) return F::dataOutsideSection;
    }
  }
  return F::none;
}

// 0 can serve as the refusal because even a map without types takes 28 + 2 = 30 bytes.
uint32_t ResourceMapSize(std::span<const ResourceMapType> types) {
  if (types.size() > 65536) return 0;  // the stored count must fit 16 bits
  uint64_t references = 0, names = 0;
  for (const ResourceMapType& type : types) {
    // The count is stored less one, so an empty type can't be expressed and 65536 entries are the
    // most that fit.
    if (type.entries.empty() || type.entries.size() > 65536) return 0;
    references += type.entries.size();
    for (const ResourceMapEntry& entry : type.entries) {
      if (entry.dataOffset >= (1u << 24)) return 0;
      if (entry.name) names += 1u + entry.nameLength;
    }
  }
  // The test below leaves out the last type's rows, because a type row stores where its references
  // start and not where they end.
  const uint64_t referenceStart = 2 + kResourceTypeRowSize * types.size();
  // Reference offsets are stored in 16 bits from the type list.
  if (referenceStart + kResourceReferenceRowSize * (references - (types.empty() ? 0 : types.back().entries.size())) >
      0xFFFF)
    return 0;
  // One type with two entries puts the name list at 28 + 2 + 8 + 24 = 62. This offset has to fit
  // 16 bits as well.
  const uint64_t nameList = kResourceMapHeaderSize + referenceStart + kResourceReferenceRowSize * references;
  if (nameList > 0xFFFF) return 0;
  if (names > 0xFFFF) return 0;
  // A name offset of 0xFFFF would read as "no name".
  uint64_t lastNameOffset = 0;
  for (const ResourceMapType& type : types) {
    for (const ResourceMapEntry& entry : type.entries) {
      if (!entry.name) continue;
      if (lastNameOffset >= 0xFFFF) return 0;
      lastNameOffset += 1u + entry.nameLength;
    }
  }
  return static_cast<uint32_t>(nameList + names);
}

// ResourceMapSize has to accept the types first; its limits are what keep the narrowing Put16 and
// Put24 calls below from losing bits. On refusal `out` is left as it was.
bool WriteResourceMap(std::span<const ResourceMapType> types, std::span<uint8_t> out) {
  const uint32_t size = ResourceMapSize(types);
  if (size == 0 || out.size() < size) return false;
  // The last four bytes of each reference row are not written below and get their zeros here.
  std::memset(out.data(), 0, size);
  std::memcpy(out.data(), kMapSignature, 24);
  const uint32_t typeList = kResourceMapHeaderSize;
  uint32_t references = 0;
  for (const ResourceMapType& type : types) references += static_cast<uint32_t>(type.entries.size());
  const uint32_t nameList = typeList + 2 + kResourceTypeRowSize * static_cast<uint32_t>(types.size()) +
                            kResourceReferenceRowSize * references;
  Put16(out, 24, typeList);
  Put16(out, 26, nameList);
  Put16(out, typeList, static_cast<uint32_t>(types.size()) - 1);  // 0xFFFF for no types
  uint32_t referenceOffset = 2 + kResourceTypeRowSize * static_cast<uint32_t>(types.size());
  uint32_t nameOffset = 0;
  size_t row = typeList + 2;
  for (const ResourceMapType& type : types) {
    Put32(out, row, type.type);
    Put16(out, row + 4, static_cast<uint32_t>(type.entries.size()) - 1);
    Put16(out, row + 6, referenceOffset);
    row += kResourceTypeRowSize;
    // `referenceOffset` counts from the type list, `at` from the start of the map.
    size_t at = typeList + referenceOffset;
    for (const ResourceMapEntry& entry : type.entries) {
      Put16(out, at, static_cast<uint16_t>(entry.id));
      if (entry.name) {
        Put16(out, at + 2, nameOffset);
        out[nameList + nameOffset] = entry.nameLength;
        // An empty name still takes its length byte. Without the test, an empty name at the very
        // end would index one past the map.
        if (entry.nameLength) std::memcpy(&out[nameList + nameOffset + 1], entry.name, entry.nameLength);
        nameOffset += 1u + entry.nameLength;
      } else {
        Put16(out, at + 2, kResourceNoName);
      }
      out[at + 4] = entry.attributes;
      Put24(out, at + 5, entry.dataOffset);
      at += kResourceReferenceRowSize;
    }
    referenceOffset += kResourceReferenceRowSize * static_cast<uint32_t>(type.entries.size());
  }
  return true;
}

// A span that is too short is left untouched and nothing is reported, so the caller has to supply
// the full 256 bytes.
void WriteResourceHeader(const ResourceHeader& header, std::span<uint8_t> out) {
  if (out.size() < kResourceHeaderSize) return;
  std::memset(out.data(), 0, kResourceHeaderSize);
  Put32(out, 0, header.dataOffset);
  Put32(out, 4, header.mapOffset);
  Put32(out, 8, header.dataLength);
  Put32(out, 12, header.mapLength);
  Put32(out, 16, header.tag);
}
