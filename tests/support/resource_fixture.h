// Test helper: resource files built byte by byte, and reading files back.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "toolkit/base/resource_map.h"

// Lays out a resource file in memory as header, data and map, and moves such bytes to and from
// disk. BuildResourceFile turns a list of these records into the data part, then has the toolkit's
// writers fill in the map and the header. The Put and Get helpers work on big-endian fields at a
// byte offset and check no bounds, so the whole field must lie inside the vector.
struct FixtureResource {
  OSType type;
  int16_t id;
  std::string name;  // empty: no name
  std::string data;
};

// The bytes of a resource file holding the resources, grouped by type in
// the order of first appearance.
inline std::vector<uint8_t> BuildResourceFile(const std::vector<FixtureResource>& resources) {
  // The header's space is reserved with zeros and filled in last, when the lengths of data and map
  // are known.
  std::vector<uint8_t> file(kResourceHeaderSize, 0);
  std::vector<OSType> order;
  for (const auto& r : resources) {
    bool seen = false;
    for (OSType t : order) seen = seen || t == r.type;
    if (!seen) order.push_back(r.type);
  }
  std::vector<std::vector<ResourceMapEntry>> entries(order.size());
  for (size_t t = 0; t < order.size(); ++t) {
    for (const auto& r : resources) {
      if (r.type != order[t]) continue;
      // Offsets count from the end of the header and point at the 4-byte length, not at the data.
      // After a first resource of 5 bytes at offset 0, the next one gets 4 + 5 = 9.
      const uint32_t offset = static_cast<uint32_t>(file.size() - kResourceHeaderSize);
      const uint32_t n = static_cast<uint32_t>(r.data.size());
      file.insert(file.end(), {uint8_t(n >> 24), uint8_t(n >> 16), uint8_t(n >> 8), uint8_t(n)});
      file.insert(file.end(), r.data.begin(), r.data.end());
      // The entry borrows the name's bytes from the caller's list, so it must point into
      // `resources` and not into a copy.
      entries[t].push_back({r.id, 0, offset, r.name.empty() ? nullptr : reinterpret_cast<const uint8_t*>(r.name.data()),
                            static_cast<uint8_t>(r.name.size())});
    }
  }
  std::vector<ResourceMapType> types;
  for (size_t t = 0; t < order.size(); ++t) types.push_back({order[t], entries[t]});
  const uint32_t dataEnd = static_cast<uint32_t>(file.size());
  const uint32_t mapLength = ResourceMapSize(types);
  file.resize(dataEnd + mapLength);
  // The span is taken after the resize, which may move the vector's storage.
  WriteResourceMap(types, std::span<uint8_t>(file.data() + dataEnd, mapLength));
  WriteResourceHeader({kResourceHeaderSize, dataEnd, dataEnd - kResourceHeaderSize, mapLength, kResourceFileTag},
                      std::span<uint8_t>(file.data(), kResourceHeaderSize));
  return file;
}

inline void WriteBytes(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

inline std::vector<uint8_t> ReadBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void Put32At(std::vector<uint8_t>& bytes, size_t at, uint32_t v) {
  bytes[at] = uint8_t(v >> 24);
  bytes[at + 1] = uint8_t(v >> 16);
  bytes[at + 2] = uint8_t(v >> 8);
  bytes[at + 3] = uint8_t(v);
}
inline void Put16At(std::vector<uint8_t>& bytes, size_t at, uint16_t v) {
  bytes[at] = uint8_t(v >> 8);
  bytes[at + 1] = uint8_t(v);
}
inline uint32_t Get32At(const std::vector<uint8_t>& b, size_t at) {
  return (uint32_t(b[at]) << 24) | (uint32_t(b[at + 1]) << 16) | (uint32_t(b[at + 2]) << 8) | b[at + 3];
}
