// The resource-fork layout alone: writing a map, reading it, refusing corrupt ones.
#include "toolkit/base/resource_map.h"

#include <gtest/gtest.h>

#include <random>

#include "tests/support/resource_fixture.h"

namespace {

// The two "STR " entries stand apart, so the map has to gather them under one type row: four
// resources, three types, with "STR " as row 0 and "data" as row 2.
const std::vector<FixtureResource> kSample = {
    {FourCC("STR "), 128, "Greeting", "\x05Hello"},
    {FourCC("STR#"), 1000, "", std::string("\x00\x01\x03one", 6)},
    {FourCC("STR "), -5, "", "\x01X"},
    {FourCC("data"), 7, "Blob", std::string(300, 'b')},
};

struct Layout {
  std::vector<uint8_t> file;
  ResourceHeader header;
  // A view into file, valid while the Layout lives and file isn't changed. The header's map must
  // lie within the file, since subspan has undefined behavior past the end.
  std::span<const uint8_t> map() const { return std::span<const uint8_t>(file).subspan(header.mapOffset, header.mapLength); }
};

Layout Sample() {
  Layout layout{BuildResourceFile(kSample), {}};
  layout.header = ReadResourceHeader(layout.file);
  return layout;
}

TEST(ResourceMap, WrittenMapReadsBack) {
  const Layout layout = Sample();
  EXPECT_EQ(layout.header.dataOffset, 256u);
  EXPECT_EQ(layout.header.tag, FourCC("Kivo"));
  const auto map = layout.map();
  ASSERT_EQ(CheckResourceMap(layout.header, map, layout.file.size()), ResourceMapFault::none);
  EXPECT_EQ(ResourceMapTypeListOffset(map), 28);
  ASSERT_EQ(ResourceMapTypeCount(map), 3);
  const ResourceTypeRow str = ResourceMapTypeRow(map, 0);
  EXPECT_EQ(str.type, FourCC("STR "));
  ASSERT_EQ(str.count, 2);
  const ResourceReferenceRow first = ResourceMapReference(map, str, 0);
  EXPECT_EQ(first.id, 128);
  const auto name = ResourceMapName(map, first.nameOffset);
  EXPECT_EQ(std::string(name.begin(), name.end()), "Greeting");
  const ResourceReferenceRow second = ResourceMapReference(map, str, 1);
  EXPECT_EQ(second.id, -5);
  EXPECT_EQ(second.nameOffset, kResourceNoName);
  // Data offsets count from the start of the data section, where each block is a 4-byte length and
  // then the bytes. For id -5 the length is 2: the byte 01 and X.
  const uint32_t at = layout.header.dataOffset + second.dataOffset;
  EXPECT_EQ(Get32At(layout.file, at), 2u);
  EXPECT_TRUE(ResourceDataFits(layout.header, layout.file.size(), second.dataOffset, 2));
  EXPECT_FALSE(ResourceDataFits(layout.header, layout.file.size(), second.dataOffset, 100000));
  const ResourceTypeRow data = ResourceMapTypeRow(map, 2);
  EXPECT_EQ(data.type, FourCC("data"));
  EXPECT_EQ(ResourceMapReference(map, data, 0).id, 7);
}

TEST(ResourceMap, EmptyMapHasNoTypes) {
  const uint32_t size = ResourceMapSize({});
  // 28 bytes up to the type list and 2 for the type count.
  EXPECT_EQ(size, 30u);
  std::vector<uint8_t> map(size);
  ASSERT_TRUE(WriteResourceMap({}, map));
  EXPECT_EQ(ResourceMapTypeCount(map), 0);
  // Data and map both start at 256 with no data between them, so the whole file is 256 + 30 = 286
  // bytes.
  const ResourceHeader header{256, 256, 0, size, 0};
  EXPECT_EQ(CheckResourceMap(header, map, 256 + size), ResourceMapFault::none);
}

TEST(ResourceMap, LimitsOfTheLayoutAreRefused) {
  const uint8_t name[] = "n";
  // A data offset has three bytes in the map, so 1 << 24, or 16777216, is the first that doesn't
  // fit. A size of 0 stands for the refusal.
  const ResourceMapEntry farData[] = {{1, 0, 1u << 24, nullptr, 0}};
  const ResourceMapType far[] = {{FourCC("TEST"), farData}};
  EXPECT_EQ(ResourceMapSize(far), 0u);
  // 6000 reference rows of 12 bytes take 72000 bytes, more than the 65535 a 16-bit offset can
  // reach.
  std::vector<ResourceMapEntry> many(6000, ResourceMapEntry{1, 0, 0, name, 1});
  const ResourceMapType big[] = {{FourCC("TEST"), many}};
  EXPECT_EQ(ResourceMapSize(big), 0u) << "reference rows past 16-bit offsets";
  // A map of one type and one unnamed reference needs 28 + 2 + 8 + 12 = 50 bytes, so the refusal
  // comes from the data offset and not from a lack of room.
  std::vector<uint8_t> out(100);
  EXPECT_FALSE(WriteResourceMap(far, out));
}

// Each row corrupts one field of a good file.
TEST(ResourceMap, CorruptMapsAreRefusedWithTheirFault) {
  const Layout good = Sample();
  const size_t map = good.header.mapOffset;
  const size_t types = map + 28;
  // After the 2-byte count come three 8-byte type rows, so the first reference is 26 bytes past
  // the type list.
  const size_t firstRef = types + 2 + 3 * 8;
  struct Case {
    const char* what;
    void (*corrupt)(std::vector<uint8_t>& file, size_t map, size_t types, size_t firstRef);
    ResourceMapFault fault;
  } cases[] = {
      {"map past the end of the file", [](auto& f, auto, auto, auto) { Put32At(f, 4, Get32At(f, 4) + 10); },
       ResourceMapFault::headerOutsideFile},
      {"huge map length", [](auto& f, auto, auto, auto) { Put32At(f, 12, 0xFFFFFFF0u); },
       ResourceMapFault::headerOutsideFile},
      {"data section past the end", [](auto& f, auto, auto, auto) { Put32At(f, 8, 0x7FFFFFFFu); },
       ResourceMapFault::headerOutsideFile},
      {"map shorter than its header", [](auto& f, auto, auto, auto) { Put32At(f, 12, 20); },
       ResourceMapFault::mapTooShort},
      {"type list past the map", [](auto& f, auto m, auto, auto) { Put16At(f, m + 24, 0x7000); },
       ResourceMapFault::listOutsideMap},
      {"name list past the map", [](auto& f, auto m, auto, auto) { Put16At(f, m + 26, 0x7000); },
       ResourceMapFault::listOutsideMap},
      {"negative type count", [](auto& f, auto, auto t, auto) { Put16At(f, t, 0x9000); },
       ResourceMapFault::badTypeCount},
      {"more types than rows", [](auto& f, auto, auto t, auto) { Put16At(f, t, 0x0400); },
       ResourceMapFault::typeRowsOutsideMap},
      {"reference rows past the map", [](auto& f, auto, auto t, auto) { Put16At(f, t + 2 + 6, 0x4000); },
       ResourceMapFault::referencesOutsideMap},
      {"count past the rows", [](auto& f, auto, auto t, auto) { Put16At(f, t + 2 + 4, 0x0100); },
       ResourceMapFault::referencesOutsideMap},
      {"types sharing their rows",
       [](auto& f, auto, auto t, auto) {
         for (int i = 0; i < 3; ++i) {
           // Counts are stored less one, so 3 means four rows. Each type's range fits in the map
           // by itself, but together they claim twelve references where there are four rows, which
           // only a check of the total finds.
           Put16At(f, t + 2 + 8 * i + 4, 3);   // four rows each
           Put16At(f, t + 2 + 8 * i + 6, 26);  // all at the first row
         }
       },
       ResourceMapFault::tooManyReferences},
      {"name offset past the map", [](auto& f, auto, auto, auto r) { Put16At(f, r + 2, 0x2000); },
       ResourceMapFault::nameOutsideMap},
      {"name length past the map", [](auto& f, auto m, auto, auto) { f[m + (f[m + 26] << 8 | f[m + 27])] = 0xFF; },
       ResourceMapFault::nameOutsideMap},
      {"data block past the data section", [](auto& f, auto, auto, auto r) { f[r + 5] = 0x7F; },
       ResourceMapFault::dataOutsideSection},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> file = good.file;
    c.corrupt(file, map, types, firstRef);
    const ResourceHeader header = ReadResourceHeader(file);
    // Added in 64 bits: a map length of 0xFFFFFFF0 would wrap around in 32 bits and the map would
    // seem to fit.
    const uint64_t end = uint64_t(header.mapOffset) + header.mapLength;
    std::vector<uint8_t> bytes;
    // For a map outside the file, bytes stays empty, and the check has to find the fault from the
    // header and the file's size.
    if (end <= file.size()) bytes.assign(file.begin() + header.mapOffset, file.begin() + static_cast<long>(end));
    EXPECT_EQ(CheckResourceMap(header, bytes, file.size()), c.fault) << c.what;
  }
}

// Random damage to a good map: whatever passes the check reads within the
// map (the sanitizers watch the exact-size copy).
TEST(ResourceMap, RandomDamageNeverReadsOutsideACheckedMap) {
  const Layout good = Sample();
  // The fixed seed gives the same damage on every run, so a failure can be repeated.
  std::mt19937 random(20261212);
  int accepted = 0;
  for (int round = 0; round < 3000; ++round) {
    std::vector<uint8_t> map(good.map().begin(), good.map().end());
    const int hits = 1 + static_cast<int>(random() % 4);
    // The first 24 bytes are left alone. Bytes 24 to 27 hold the offsets of the type and name
    // lists, so the damage can reach those as well as the rows and names.
    for (int i = 0; i < hits; ++i) map[24 + random() % (map.size() - 24)] = static_cast<uint8_t>(random());
    // The readers below rely on a map that passed the check, so a refused one goes no further.
    if (CheckResourceMap(good.header, map, good.file.size()) != ResourceMapFault::none) continue;
    ++accepted;
    for (int32_t t = 0; t < ResourceMapTypeCount(map); ++t) {
      const ResourceTypeRow row = ResourceMapTypeRow(map, t);
      for (int32_t r = 0; r < row.count; ++r) {
        const ResourceReferenceRow ref = ResourceMapReference(map, row, r);
        const auto name = ResourceMapName(map, ref.nameOffset);
        // The name's last byte is the furthest one a caller may read, and the volatile keeps the
        // compiler from dropping the read. A reference without a name gives an empty span.
        volatile uint8_t sink = name.empty() ? 0 : name.back();
        (void)sink;
        // Even an empty resource has its 4-byte length word, which must lie inside the data
        // section.
        EXPECT_LE(ref.dataOffset + 4, good.header.dataLength);
      }
    }
  }
  // If every damaged map were refused, the loop would pass without having read anything.
  EXPECT_GT(accepted, 0);
}

}  // namespace
