// Property lists: ordering, replacement, sized reads, removal, sharing.
#include "toolkit/base/property_lists.h"

#include <gtest/gtest.h>

#include <cstring>

#include "toolkit/base/error_message.h"
#include "toolkit/base/memory.h"
#include "toolkit/base/memory_testing.h"

namespace {

// Reads the raw entry table: 24 bytes an entry, creator at offset 0, tag at offset 4. The index
// counts from 0, unlike the one KivoRemovePropertyAt takes. A change to the entry layout must be
// carried over to both helpers.
int32_t CreatorAt(const PropertyList* list, int32_t index) {
  int32_t creator;
  std::memcpy(&creator, *list->entries + index * 24, 4);
  return creator;
}

// For index 2 the tag is read at 2 * 24 + 4 = 52.
int32_t TagAt(const PropertyList* list, int32_t index) {
  int32_t tag;
  std::memcpy(&tag, *list->entries + index * 24 + 4, 4);
  return tag;
}

TEST(PropertyList, NewListIsEmpty) {
  PropertyList* list = KivoNewPropertyList();
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->referenceCount, 1u);
  // The entries handle is made only when a first property is set, so code that reads it directly
  // must expect null.
  EXPECT_EQ(list->entries, nullptr);
  EXPECT_EQ(list->attributes, 0u);
  EXPECT_EQ(KivoCountProperties(list), 0);
  EXPECT_EQ(KivoCountProperties(nullptr), 0);
  KivoReleasePropertyList(list);
  KivoReleasePropertyList(nullptr);
}

TEST(PropertyList, EntriesSortBySignedCreatorThenTag) {
  PropertyList* list = KivoNewPropertyList();
  const char byte = 1;
  EXPECT_EQ(KivoSetProperty(list, FourCC("abcd"), 2, 1, &byte), noErr);
  EXPECT_EQ(KivoSetProperty(list, FourCC("abcd"), 1, 1, &byte), noErr);
  EXPECT_EQ(KivoSetProperty(list, FourCC("aaaa"), 9, 1, &byte), noErr);
  EXPECT_EQ(KivoSetProperty(list, 0x80000000u, 5, 1, &byte), noErr);  // negative: sorts first
  ASSERT_EQ(KivoCountProperties(list), 4);
  // As a signed number 0x80000000 is -2147483648 and comes first. An unsigned comparison would put
  // it last, behind "abcd".
  EXPECT_EQ(CreatorAt(list, 0), static_cast<int32_t>(0x80000000u));
  EXPECT_EQ(CreatorAt(list, 1), static_cast<int32_t>(FourCC("aaaa")));
  EXPECT_EQ(TagAt(list, 1), 9);
  // Within "abcd" tag 2 was set before tag 1, so the order found here comes from sorting and not
  // from insertion.
  EXPECT_EQ(TagAt(list, 2), 1);
  EXPECT_EQ(TagAt(list, 3), 2);
  KivoReleasePropertyList(list);
}

TEST(PropertyList, SettingTwiceKeepsOneEntryWithTheSecondData) {
  PropertyList* list = KivoNewPropertyList();
  EXPECT_EQ(KivoSetProperty(list, 'c', 't', 3, "one"), noErr);
  // The new data is longer than the old, so the entry needs another data block and a new size, not
  // just an overwrite.
  EXPECT_EQ(KivoSetProperty(list, 'c', 't', 5, "three"), noErr);
  EXPECT_EQ(KivoCountProperties(list), 1);
  char buffer[8] = {};
  uint32_t size = 0;
  EXPECT_EQ(KivoGetProperty(list, 'c', 't', &size, buffer), noErr);
  EXPECT_EQ(size, 5u);
  EXPECT_EQ(std::memcmp(buffer, "three", 5), 0);
  KivoReleasePropertyList(list);
}

TEST(PropertyList, GetSizes) {
  PropertyList* list = KivoNewPropertyList();
  const char ten[10] = {'0', '1', '2', '3', '4', '5', '6', '7', '8', '9'};
  KivoSetProperty(list, 'c', 't', 10, ten);

  uint32_t size = 0;
  // Without a buffer the call only tells the size, which lets a caller allocate before it reads.
  EXPECT_EQ(KivoGetProperty(list, 'c', 't', &size, nullptr), noErr);
  EXPECT_EQ(size, 10u);

  char buffer[16];
  std::memset(buffer, '-', sizeof buffer);
  // The size works both ways: going in it limits the copy to 4 bytes, coming out it is the full
  // 10, which is how a caller learns that the data was cut.
  size = 4;
  EXPECT_EQ(KivoGetProperty(list, 'c', 't', &size, buffer), noErr);
  EXPECT_EQ(size, 10u);
  EXPECT_EQ(std::memcmp(buffer, "0123----", 8), 0);

  std::memset(buffer, '-', sizeof buffer);
  // Going in, 0 means no limit and not "copy nothing": all 10 bytes arrive. A caller passing an
  // unset zero therefore needs room for the whole entry.
  size = 0;
  EXPECT_EQ(KivoGetProperty(list, 'c', 't', &size, buffer), noErr);
  EXPECT_EQ(std::memcmp(buffer, "0123456789-", 11), 0);

  std::memset(buffer, '-', sizeof buffer);
  size = 12;  // above the entry's size: the entry's size is copied
  EXPECT_EQ(KivoGetProperty(list, 'c', 't', &size, buffer), noErr);
  EXPECT_EQ(std::memcmp(buffer, "0123456789-", 11), 0);
  EXPECT_EQ(size, 10u);

  EXPECT_EQ(KivoGetProperty(list, 'c', 'x', &size, buffer), errPropertyNotFound);
  EXPECT_EQ(KivoGetProperty(nullptr, 'c', 't', &size, buffer), errPropertyNotFound);
  KivoReleasePropertyList(list);
}

TEST(PropertyList, SizeZeroStoresAnEntryWithoutData) {
  PropertyList* list = KivoNewPropertyList();
  EXPECT_EQ(KivoSetProperty(list, 'c', 't', 0, "x"), noErr);
  // Null data counts as no data whatever size is given: the 4 is dropped and the entry reports
  // size 0.
  EXPECT_EQ(KivoSetProperty(list, 'c', 'u', 4, nullptr), noErr);
  EXPECT_EQ(KivoCountProperties(list), 2);
  uint32_t size = 99;
  char buffer[4] = {'a', 'b', 'c', 'd'};
  EXPECT_EQ(KivoGetProperty(list, 'c', 't', &size, buffer), noErr);
  EXPECT_EQ(size, 0u);
  // Although 99 bytes of room were announced, an entry without data leaves the buffer alone.
  EXPECT_EQ(buffer[0], 'a');
  EXPECT_EQ(KivoGetProperty(list, 'c', 'u', &size, nullptr), noErr);
  EXPECT_EQ(size, 0u);
  KivoReleasePropertyList(list);
}

TEST(PropertyList, ErrorsOfSetAndRemove) {
  EXPECT_EQ(KivoSetProperty(nullptr, 'c', 't', 1, "x"), paramErr);
  PropertyList* list = KivoNewPropertyList();
  EXPECT_EQ(KivoRemoveProperty(list, 'c', 't'), errPropertyNotFound);
  EXPECT_EQ(KivoRemovePropertyAt(list, 1), errPropertyIndexOutOfRange);
  KivoSetProperty(list, 'c', 't', 1, "x");
  // Positions count from 1, so 0 is out of range, and with one entry so is 2.
  EXPECT_EQ(KivoRemovePropertyAt(list, 0), errPropertyIndexOutOfRange);
  EXPECT_EQ(KivoRemovePropertyAt(list, 2), errPropertyIndexOutOfRange);
  EXPECT_EQ(KivoRemoveProperty(list, 'c', 'u'), errPropertyNotFound);
  EXPECT_EQ(KivoRemoveProperty(nullptr, 'c', 't'), errPropertyNotFound);

  // An entry set while the attribute word is negative can't be replaced.
  list->attributes = 0x80000000u;
  EXPECT_EQ(KivoSetProperty(list, 'c', 'l', 2, "ab"), noErr);
  EXPECT_EQ(KivoSetProperty(list, 'c', 'l', 2, "cd"), errPropertyNotReplaceable);
  char buffer[2];
  uint32_t size = 2;
  KivoGetProperty(list, 'c', 'l', &size, buffer);
  // The refused call must leave the old data in place, not an entry half replaced.
  EXPECT_EQ(std::memcmp(buffer, "ab", 2), 0);
  KivoReleasePropertyList(list);
}

TEST(PropertyList, RemovingTheLastEntryFreesTheEntries) {
  PropertyList* list = KivoNewPropertyList();
  KivoSetProperty(list, 'c', 't', 3, "abc");
  EXPECT_EQ(KivoRemovePropertyAt(list, 1), noErr);
  // The list returns to the state of a new one, with no entries handle at all. The calls that
  // follow show that it can be filled again.
  EXPECT_EQ(list->entries, nullptr);
  EXPECT_EQ(KivoCountProperties(list), 0);

  KivoSetProperty(list, 'c', 1, 1, "a");
  KivoSetProperty(list, 'c', 2, 1, "b");
  KivoSetProperty(list, 'c', 3, 1, "c");
  EXPECT_EQ(KivoRemoveProperty(list, 'c', 2), noErr);
  ASSERT_EQ(KivoCountProperties(list), 2);
  EXPECT_EQ(TagAt(list, 0), 1);
  // The entry behind the removed one moves up, so the table has no gap and stays sorted.
  EXPECT_EQ(TagAt(list, 1), 3);
  KivoReleasePropertyList(list);
}

TEST(PropertyList, ReleaseWithCountTwoOnlyDecrements) {
  PropertyList* list = KivoNewPropertyList();
  KivoSetProperty(list, 'c', 't', 3, "abc");
  // The count is raised by hand to stand for a second owner. The first release may only lower it;
  // list is read afterwards and must still exist.
  list->referenceCount = 2;
  KivoReleasePropertyList(list);
  EXPECT_EQ(list->referenceCount, 1u);
  EXPECT_EQ(KivoCountProperties(list), 1);
  KivoReleasePropertyList(list);  // frees; the leak checker sees the rest
}

TEST(PropertyList, CopyMergesIntoTheDestination) {
  PropertyList* source = KivoNewPropertyList();
  source->attributes = 7;
  KivoSetProperty(source, 'c', 1, 3, "new");
  KivoSetProperty(source, 'c', 2, 3, "two");
  PropertyList* destination = KivoNewPropertyList();
  KivoSetProperty(destination, 'c', 1, 3, "old");
  KivoSetProperty(destination, 'c', 9, 4, "nine");
  EXPECT_EQ(KivoCopyPropertyList(source, destination), destination);
  // The attribute word is copied along with the entries and overwrites the one in the destination.
  EXPECT_EQ(destination->attributes, 7u);
  // Tags 1 and 2 merge with tags 1 and 9 into three entries. Tag 9 survives, and for the shared
  // tag 1 the source wins.
  EXPECT_EQ(KivoCountProperties(destination), 3);
  char buffer[4];
  uint32_t size = 0;
  KivoGetProperty(destination, 'c', 1, &size, buffer);
  EXPECT_EQ(std::memcmp(buffer, "new", 3), 0);

  // With a null destination a new list is made, which the caller owns and has to release.
  PropertyList* fresh = KivoCopyPropertyList(source, nullptr);
  ASSERT_NE(fresh, nullptr);
  EXPECT_EQ(KivoCountProperties(fresh), 2);
  // An empty source leaves the destination as it is, even a null one.
  PropertyList* empty = KivoNewPropertyList();
  // Nothing to copy means no list is made, so a null result here is not an error.
  EXPECT_EQ(KivoCopyPropertyList(empty, nullptr), nullptr);
  EXPECT_EQ(KivoCopyPropertyList(nullptr, destination), destination);
  KivoReleasePropertyList(empty);
  KivoReleasePropertyList(fresh);
  KivoReleasePropertyList(destination);
  KivoReleasePropertyList(source);
}

void* FailingMalloc(size_t) { return nullptr; }
// Swallows the alert that the failed allocation would otherwise raise during the test run.
void QuietAlert(const char*) {}

TEST(PropertyList, FailedDataBlockLeavesAnEntryWithoutData) {
  PropertyList* list = KivoNewPropertyList();
  KivoSetProperty(list, 'c', 0, 1, "x");  // the entries handle exists already
  KivoSetProperty(list, 'c', 2, 1, "y");
  // Replacing the entry needs no room in the handle, only a data block.
  const KivoFatalAlertProc previous = KivoSetFatalAlertProc(QuietAlert);
  KivoSetMallocProc(FailingMalloc);
  const OSErr err = KivoSetProperty(list, 'c', 2, 10, "0123456789");
  // Both replacements are taken out before the first expectation, since the checks and everything
  // after them need a working allocator.
  KivoSetMallocProc(nullptr);
  KivoSetFatalAlertProc(previous);
  EXPECT_EQ(err, memFullErr);
  uint32_t size = 99;
  EXPECT_EQ(KivoGetProperty(list, 'c', 2, &size, nullptr), noErr);
  // The old byte "y" is gone too: the failed replacement leaves the entry in the list with size 0,
  // not with its former data.
  EXPECT_EQ(size, 0u);
  KivoReleasePropertyList(list);
}

}  // namespace
