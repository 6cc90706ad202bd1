// Tests of the scrap: its entries, the scrap file and its damaged forms, and the text traded with the clipboard.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/error_capture.h"
#include "tests/support/resource_fixture.h"
#include "tests/support/temp_folder.h"
#include "toolkit/base/memory.h"
#include "toolkit/ui/headless_events.h"
#include "toolkit/ui/scrap.h"

namespace {

using Bytes = std::vector<uint8_t>;

// The scrap and the pasteboard are global to the process, so the fixture puts both back before and
// after each test. gtest builds the members before SetUp and destroys them after TearDown, so both
// resets run while the temporary home still exists.
class ScrapTest : public ::testing::Test {
 protected:
  void SetUp() override {
    KivoResetScrap();
    // With no pasteboard set, the scrap behaves as with an empty clipboard; a test that needs
    // clipboard text installs its own callbacks.
    KivoSetPasteboard(nullptr);
  }
  void TearDown() override {
    KivoResetScrap();
    KivoSetPasteboard(nullptr);
  }
  // Copies the scrap out through its handle, so the result stays comparable after later calls move
  // or change the block. An unloaded scrap has no handle and gives an empty vector.
  Bytes MemoryBytes() const {
    const ScrapStuff* s = InfoScrap();
    if (!s->scrapHandle) return {};
    return Bytes(reinterpret_cast<uint8_t*>(*s->scrapHandle), reinterpret_cast<uint8_t*>(*s->scrapHandle) + s->scrapSize);
  }
  std::filesystem::path File() const { return home_.preferences() / "ClpBoard.srp"; }
  TempHome home_;
  ErrorCapture errors_;
};

// One entry is a 12-byte header and its data: the type, a skip equal to the length plus 4, then
// the length, each a little-endian 32-bit word. For "hello" the length is 5 and the skip 9, 17
// bytes in all.
const Bytes kHelloEntry = {'T', 'X', 'E', 'T', 9, 0, 0, 0, 5, 0, 0, 0, 'h', 'e', 'l', 'l', 'o'};

// State 1 means the scrap is in memory, state 0 that it is in the file with its handle gone.
TEST_F(ScrapTest, PutHelloThenUnloadWritesSeventeenBytes) {
  EXPECT_EQ(Putscrap(5, FourCC("TEXT"), "hello"), 0);
  EXPECT_EQ(InfoScrap()->scrapState, 1);
  EXPECT_EQ(MemoryBytes(), kHelloEntry);
  EXPECT_EQ(UnLoadscrap(), 0);
  EXPECT_EQ(InfoScrap()->scrapState, 0);
  EXPECT_EQ(InfoScrap()->scrapHandle, nullptr);
  EXPECT_EQ(ReadBytes(File()), kHelloEntry) << "'TEXT' stored little-endian, like every word";

  // Read back from the file: the entry is found as 'TEXT'.
  Handle data = NewHandle(0, FourCC("test"));
  int32_t offset = 0;
  EXPECT_EQ(Getscrap(data, FourCC("TEXT"), &offset), 5);
  // The offset points at the data, past the 12-byte header, not at the start of the entry.
  EXPECT_EQ(offset, 12);
  EXPECT_EQ(std::string(*data, 5), "hello");
  EXPECT_EQ(InfoScrap()->scrapState, 0) << "unloaded again after reading";
  DisposeHandle(data);
}

TEST_F(ScrapTest, GetscrapTable) {
  ASSERT_EQ(Putscrap(3, FourCC("abcd"), "xyz"), 0);
  ASSERT_EQ(Putscrap(2, FourCC("TEXT"), "hi"), 0);
  // A second entry of the same type is appended, not merged or substituted; the table below
  // expects a lookup to return the earlier one.
  ASSERT_EQ(Putscrap(4, FourCC("TEXT"), "more"), 0);
  struct Case {
    const char* name;
    OSType type;
    int32_t result, offset;
  };
  // Entries follow each other without padding: the first takes 12 + 3 = 15 bytes, so the data of
  // the second starts at 15 + 12 = 27.
  const Case cases[] = {
      {"first entry", FourCC("abcd"), 3, 12},
      {"first of two of a type", FourCC("TEXT"), 2, 15 + 12},
      {"missing type", FourCC("PICT"), noTypeErr, -1},
  };
  for (const Case& c : cases) {
    // Starts at a value no case expects, so the -1 for a missing type proves that the call wrote
    // it.
    int32_t offset = 99;
    EXPECT_EQ(Getscrap(nullptr, c.type, &offset), c.result) << c.name << ": a null destination only measures";
    EXPECT_EQ(offset, c.offset) << c.name;
  }
  EXPECT_EQ(ZeroScrap(), 0);
  EXPECT_EQ(Getscrap(nullptr, FourCC("abcd"), nullptr), noTypeErr) << "empty scrap";
}

// An entry of no bytes, from the scrap file a paste reads: its length is 0 and
// the destination is emptied; nothing is copied into the empty handle (copying
// even 0 bytes into its null block is undefined behaviour).
TEST_F(ScrapTest, AnEmptyEntryReadFromTheFileEmptiesTheDestination) {
  const std::string crash = std::string(ZINT_TEST_DATA) + "/crashes/H6-scrap-empty-entry-null-copy.scrap_file";
  ASSERT_TRUE(std::filesystem::exists(crash));
  // Putting and unloading first leaves the scrap in its file state, so the next Getscrap has to
  // read the file copied over it.
  Putscrap(2, FourCC("TEXT"), "ok");
  UnLoadscrap();
  std::filesystem::copy_file(crash, File(), std::filesystem::copy_options::overwrite_existing);
  // Three bytes to begin with, so that a size of 0 afterwards shows the handle was really emptied.
  Handle data = NewHandle(3, FourCC("test"));
  int32_t offset = 0;
  EXPECT_EQ(Getscrap(data, 0x01000000, &offset), 0);
  EXPECT_EQ(offset, 12);
  EXPECT_EQ(GetHandleSize(data), 0);
  DisposeHandle(data);
}

// The entries take 14, 13 and 14 bytes. Purging both 'TEXT' ones must close the gap before the
// survivor as well as cut the tail, leaving 13.
TEST_F(ScrapTest, PurgeRemovesEveryEntryOfTheType) {
  Putscrap(2, FourCC("TEXT"), "ab");
  Putscrap(1, FourCC("utxt"), "c");
  Putscrap(2, FourCC("TEXT"), "de");
  const Bytes before = MemoryBytes();
  KivoPurgeScrap(FourCC("PICT"));
  EXPECT_EQ(MemoryBytes(), before) << "an absent type leaves the scrap byte for byte";
  KivoPurgeScrap(FourCC("TEXT"));
  EXPECT_EQ(MemoryBytes(), (Bytes{'t', 'x', 't', 'u', 5, 0, 0, 0, 1, 0, 0, 0, 'c'}));
  EXPECT_EQ(InfoScrap()->scrapSize, 13u);
}

TEST_F(ScrapTest, EmptyingCountsAndTruncatesTheFile) {
  // Counted from here, because the test relies on the change and not on an absolute value.
  const int16_t count = InfoScrap()->scrapCount;
  Putscrap(5, FourCC("TEXT"), "hello");
  UnLoadscrap();
  ZeroScrap();
  EXPECT_EQ(InfoScrap()->scrapCount, count + 2) << "the first use and the ZeroScrap";
  EXPECT_EQ(std::filesystem::file_size(File()), 0u);
  EXPECT_EQ(Putscrap(2, FourCC("TEXT"), "ok"), 0) << "in the file state Putscrap loads, appends and unloads";
  EXPECT_EQ(ReadBytes(File()), (Bytes{'T', 'X', 'E', 'T', 6, 0, 0, 0, 2, 0, 0, 0, 'o', 'k'}));
}

// Scrap files that cannot be trusted: every call refuses them and the file stays.
TEST_F(ScrapTest, DamagedScrapFilesAreRefused) {
  const Bytes otherOrder = {'T', 'E', 'X', 'T', 0, 0, 0, 9, 0, 0, 0, 5, 'h', 'e', 'l', 'l', 'o'};
  // The length becomes 0x7FFFFFFF and the skip 0x80000003, which is still the length plus 4 in 32
  // bits. The two fields agree, so only a check against the file's real size can refuse this
  // entry.
  Bytes bigLength = kHelloEntry;
  bigLength[8] = 0xFF;
  bigLength[9] = 0xFF;
  bigLength[10] = 0xFF;
  bigLength[11] = 0x7F;
  bigLength[4] = 0x03;
  bigLength[5] = 0;
  bigLength[6] = 0;
  bigLength[7] = 0x80;
  // The length of 5 still fits the data; only the skip is wrong, 20 where 9 is due.
  Bytes badSkip = kHelloEntry;
  badSkip[4] = 20;
  struct Case {
    const char* name;
    Bytes file;
  };
  const Case cases[] = {
      {"truncated data", Bytes(kHelloEntry.begin(), kHelloEntry.end() - 2)},
      {"truncated header", Bytes(kHelloEntry.begin(), kHelloEntry.begin() + 7)},
      {"second entry truncated", [] {
         Bytes b = kHelloEntry;
         // Adds a whole second header but only 2 of its 5 data bytes. The first entry is sound and
         // of the type asked for, yet the file must be refused as a whole.
         b.insert(b.end(), kHelloEntry.begin(), kHelloEntry.begin() + 14);
         return b;
       }()},
      {"the other byte order", otherOrder},
      {"length past the end (wraps with the skip)", bigLength},
      {"skip not length + 4", badSkip},
  };
  for (const Case& c : cases) {
    // Each case starts over and unloads a good scrap, so that the state says "in the file" before
    // the damaged bytes replace it.
    KivoResetScrap();
    Putscrap(2, FourCC("TEXT"), "ok");
    UnLoadscrap();
    WriteBytes(File(), c.file);
    errors_.clear();
    EXPECT_EQ(Getscrap(nullptr, FourCC("TEXT"), nullptr), -1) << c.name;
    EXPECT_EQ(Putscrap(1, FourCC("TEXT"), "x"), -1) << c.name;
    KivoPurgeScrap(FourCC("TEXT"));
    EXPECT_EQ(Loadscrap(), -1) << c.name;
    EXPECT_EQ(InfoScrap()->scrapState, 0) << c.name;
    EXPECT_EQ(ReadBytes(File()), c.file) << c.name << ": the file is left as it was";
    // Getscrap, Putscrap and the purge report one message each, in call order; the direct
    // Loadscrap only returns -1.
    ASSERT_EQ(errors_.messages().size(), 3u) << c.name;
    EXPECT_EQ(errors_.messages()[0], "ScapMangger: Get: Loadscrap Error");
    EXPECT_EQ(errors_.messages()[1], "ScrapManager: Putscrap: Loadscrap Error");
    EXPECT_EQ(errors_.messages()[2], "ScapManager: KivoPurgeScrap: Loadscrap Error");
  }
}

// A scrap file that can't be written keeps the scrap in memory: a link at
// its name (to /dev/full here: a write there fails) is left as it stands,
// never written through.
TEST_F(ScrapTest, FailedWriteKeepsTheScrapInMemory) {
  if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  std::filesystem::create_symlink("/dev/full", File());
  Putscrap(5, FourCC("TEXT"), "hello");
  // The failed unload must not drop the handle, since memory then holds the only copy of the data.
  EXPECT_EQ(UnLoadscrap(), ioErr);
  EXPECT_EQ(InfoScrap()->scrapState, 1);
  EXPECT_EQ(MemoryBytes(), kHelloEntry);
  EXPECT_TRUE(std::filesystem::is_symlink(File()));
}

TEST_F(ScrapTest, TextTravelsWithTheClipboardOnActivation) {
  KivoHeadlessSession session;
  // The clipboard's text comes in on activation, as 'utxt' and 'TEXT'.
  static const KivoPasteboard withText = {[]() -> char* { return strdup("caf\xC3\xA9"); }, nullptr};
  KivoSetPasteboard(&withText);
  Putscrap(3, FourCC("TEXT"), "old");
  session.play({KivoStep::Activate()});
  EventRecord e;
  // Fetching the event is what runs the exchange, so the scrap is examined only after this call.
  ASSERT_TRUE(GetNextEvent(everyEvent, &e));
  Handle data = NewHandle(0, FourCC("test"));
  // Four UTF-16 little-endian units, 8 bytes; the last, U+00E9, is stored as E9 00.
  ASSERT_EQ(Getscrap(data, FourCC("utxt"), nullptr), 8);
  EXPECT_EQ(std::memcmp(*data, "c\0a\0f\0\xE9\0", 8), 0);
  ASSERT_EQ(Getscrap(data, FourCC("TEXT"), nullptr), 4);
  EXPECT_EQ(std::string(*data, 4), "caf\x8E") << "Mac Roman";

  // The scrap's text goes out on deactivation.
  static std::string gOut;
  static const KivoPasteboard capture = {nullptr, [](const char* t) { gOut = t; }};
  KivoSetPasteboard(&capture);
  // Leaves 'TEXT' as the only source, so the outgoing text has to be converted from Mac Roman: 8E
  // becomes the UTF-8 bytes C3 A9.
  KivoPurgeScrap(FourCC("utxt"));
  session.play({KivoStep::Deactivate()});
  ASSERT_TRUE(GetNextEvent(everyEvent, &e));
  EXPECT_EQ(e.message, kSuspendMessage);
  EXPECT_EQ(gOut, "caf\xC3\xA9") << "from 'TEXT' when there is no 'utxt'";

  // An empty clipboard leaves the scrap without text entries.
  KivoSetPasteboard(nullptr);
  // Called directly, without an activation event; the 'TEXT' entry left from above must go too.
  KivoScrapFromPasteboard();
  EXPECT_EQ(Getscrap(nullptr, FourCC("TEXT"), nullptr), noTypeErr);
  EXPECT_EQ(Getscrap(nullptr, FourCC("utxt"), nullptr), noTypeErr);
  DisposeHandle(data);
}

}  // namespace
