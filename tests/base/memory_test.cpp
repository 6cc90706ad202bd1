// Memory manager: pointers, handles, tagged blocks, the four allocator modes,
// the guard checks and the memory error word.
#include "toolkit/base/memory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "tests/support/error_capture.h"
#include "toolkit/base/memory_testing.h"

namespace {

// Runs a test body in one allocator mode and puts mode 0 back afterwards.
class AllocatorMode : public ::testing::TestWithParam<int32_t> {
 protected:
  void SetUp() override {
    // The counters are compared with their values at the start, not with zero, because other tests
    // in the same process may leave handles behind.
    start_ = KivoGetMemoryCounters();
    KivoSetAllocatorMode(GetParam());
  }
  void TearDown() override {
    // The bodies have disposed of their blocks by now, so each block is released in the mode that
    // made it. Later tests rely on finding mode 0.
    KivoSetAllocatorMode(0);
    const KivoMemoryCounters end = KivoGetMemoryCounters();
    EXPECT_EQ(end.handles, start_.handles) << "a handle was not disposed";
    EXPECT_EQ(end.blocks, start_.blocks) << "a block was not disposed";
  }
  KivoMemoryCounters start_{};
  ErrorCapture errors_;
};

// Byte i holds i * 7 + seed, cut to eight bits: seed 1 gives 1, 8, 15 and so on. As 7 is odd, a
// value returns only after 256 bytes, so data shifted by fewer bytes than that is noticed.
void FillPattern(char* p, int32_t n, int seed) {
  for (int32_t i = 0; i < n; ++i) p[i] = static_cast<char>((i * 7 + seed) & 0xFF);
}

bool HasPattern(const char* p, int32_t n, int seed) {
  for (int32_t i = 0; i < n; ++i) {
    if (p[i] != static_cast<char>((i * 7 + seed) & 0xFF)) return false;
  }
  return true;
}

TEST_P(AllocatorMode, HandleKeepsItsDataWhenItGrowsAndMoves) {
  Handle h = NewHandle(16, FourCC("test"));
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(GetHandleSize(h), 16);
  FillPattern(*h, 16, 1);
  // A second handle sits behind the first, so growing must relocate the data.
  Handle neighbour = NewHandle(16, FourCC("test"));
  // In mode 3 locking also checks the guards, so this pair makes sure that an undamaged block
  // raises no message; the last line of the test looks for one.
  HLock(h);
  HUnlock(h);
  SetHandleSize(h, 100000);
  EXPECT_EQ(MemError(), noErr);
  EXPECT_EQ(GetHandleSize(h), 100000);
  EXPECT_TRUE(HasPattern(*h, 16, 1));
  // Shrinking must keep the front of the data: of the 16 patterned bytes the first 8 are still
  // expected.
  SetHandleSize(h, 8);
  EXPECT_EQ(GetHandleSize(h), 8);
  EXPECT_TRUE(HasPattern(*h, 8, 1));
  SetHandleSize(h, 0);
  EXPECT_EQ(GetHandleSize(h), 0);
  // Modes 2 and 3 keep a header in front of the data even when it is empty.
  if (GetParam() < 2) {
    EXPECT_EQ(*h, nullptr);
  }
  // Size 0 gave up the data but not the handle, which can therefore grow again without a new
  // NewHandle.
  SetHandleSize(h, 10);
  EXPECT_NE(*h, nullptr);
  EXPECT_EQ(GetHandleSize(h), 10);
  DisposeHandle(h);
  DisposeHandle(neighbour);
  EXPECT_TRUE(errors_.messages().empty());
}

TEST_P(AllocatorMode, EmptyHandleAndNullArguments) {
  Handle h = NewHandle(0, FourCC("test"));
  ASSERT_NE(h, nullptr);
  if (GetParam() < 2) {
    EXPECT_EQ(*h, nullptr);
  }
  EXPECT_EQ(GetHandleSize(h), 0);
  // Null is accepted by the size query, by both dispose calls and by the duplicate call, so
  // callers need no test of their own before these.
  EXPECT_EQ(GetHandleSize(nullptr), 0);
  DisposeHandle(h);
  DisposeHandle(nullptr);
  KivoDisposeBlock(nullptr);
  EXPECT_EQ(KivoDuplicateHandle(nullptr), nullptr);
}

TEST_P(AllocatorMode, ClearedAllocationsAreZero) {
  Handle h = NewHandleClear(3000, FourCC("test"));
  Ptr p = KivoNewBlockClear(3000, FourCC("test"));
  ASSERT_NE(h, nullptr);
  ASSERT_NE(p, nullptr);
  EXPECT_TRUE(std::all_of(*h, *h + 3000, [](char c) { return c == 0; }));
  EXPECT_TRUE(std::all_of(p, p + 3000, [](char c) { return c == 0; }));
  KivoDisposeBlock(p);
  DisposeHandle(h);
}

TEST_P(AllocatorMode, AppendsAndDuplicates) {
  Handle a = NewHandle(0, FourCC("test"));
  ASSERT_EQ(PtrAndHand("abc", a, 3), noErr);
  ASSERT_EQ(PtrAndHand("defg", a, 4), noErr);
  ASSERT_EQ(GetHandleSize(a), 7);
  EXPECT_EQ(std::memcmp(*a, "abcdefg", 7), 0);

  Handle b = KivoDuplicateHandle(a);
  ASSERT_NE(b, nullptr);
  // The duplicate has data of its own, which is why both handles are disposed of at the end.
  EXPECT_NE(*b, *a);
  ASSERT_EQ(HandAndHand(a, b), noErr);
  ASSERT_EQ(GetHandleSize(b), 14);
  EXPECT_EQ(std::memcmp(*b, "abcdefgabcdefg", 14), 0);

  // A handle appended to itself doubles.
  ASSERT_EQ(HandAndHand(a, a), noErr);
  ASSERT_EQ(GetHandleSize(a), 14);
  EXPECT_EQ(std::memcmp(*a, "abcdefgabcdefg", 14), 0);
  DisposeHandle(a);
  DisposeHandle(b);
}

TEST_P(AllocatorMode, NegativeAppendIsRefusedBeforeTheHandleChanges) {
  Handle h = NewHandle(5, FourCC("test"));
  std::memcpy(*h, "hello", 5);
  // The refusal has to come before the resize. Were the count simply added, 5 + -3 = 2 would cut
  // the handle to "he" before the move had a chance to complain.
  PtrAndHand("x", h, -3);
  ASSERT_EQ(errors_.messages().size(), 1u);
  EXPECT_EQ(errors_.messages()[0], "BlockMove negatif");
  EXPECT_EQ(GetHandleSize(h), 5);
  EXPECT_EQ(std::memcmp(*h, "hello", 5), 0);
  DisposeHandle(h);
}

TEST_P(AllocatorMode, ManyHandlesStayDistinct) {
  std::vector<Handle> handles;
  for (int i = 0; i < 2000; ++i) {
    // Sizes run from 0 to 49, so every fiftieth handle is empty. The pattern helpers touch no byte
    // for length 0 and so cope with a null data pointer.
    Handle h = NewHandle(i % 50, FourCC("test"));
    ASSERT_NE(h, nullptr);
    FillPattern(*h, i % 50, i);
    handles.push_back(h);
  }
  // Freeing every second handle leaves holes between the survivors. The second loop checks each
  // survivor just before disposing of it, when its neighbours are already gone.
  for (size_t i = 0; i < handles.size(); i += 2) DisposeHandle(handles[i]);
  for (size_t i = 1; i < handles.size(); i += 2) {
    EXPECT_EQ(GetHandleSize(handles[i]), static_cast<int32_t>(i % 50));
    EXPECT_TRUE(HasPattern(*handles[i], static_cast<int32_t>(i % 50), static_cast<int>(i)));
    DisposeHandle(handles[i]);
  }
}

// The value becomes part of the test name, such as "mode2", so a failure tells which allocator
// mode it came from.
INSTANTIATE_TEST_SUITE_P(Modes, AllocatorMode, ::testing::Values(0, 1, 2, 3),
                         [](const auto& info) { return "mode" + std::to_string(info.param); });

TEST(MemoryMode2, BlocksCarryTheirSizeAndTag) {
  KivoSetAllocatorMode(2);
  Ptr p = KivoNewBlock(40, FourCC("KiA1"));
  Handle h = NewHandle(12, FourCC("kih1"));
  int32_t size;
  uint32_t tag;
  // Eight bytes precede the data: the size at -8 and the tag at -4. Copying them out avoids
  // reading the integers through a char pointer of another type.
  std::memcpy(&size, p - 8, 4);
  std::memcpy(&tag, p - 4, 4);
  EXPECT_EQ(size, 40);
  EXPECT_EQ(tag, FourCC("KiA1"));
  // Resizing has to rewrite the size field and carry the tag over, even if the block moves; hence
  // both are read again through the fresh *h.
  SetHandleSize(h, 30);
  std::memcpy(&size, *h - 8, 4);
  std::memcpy(&tag, *h - 4, 4);
  EXPECT_EQ(size, 30);
  EXPECT_EQ(tag, FourCC("kih1"));
  EXPECT_EQ(GetHandleSize(h), 30);
  KivoDisposeBlock(p);
  DisposeHandle(h);
  KivoSetAllocatorMode(0);
}

// --- Guarded mode -------------------------------------------------------------

struct GuardCase {
  // Bytes of data asked for.
  int32_t size;
  // Length of the guard in front of the 8-byte header.
  int32_t pre;
  // Length of the guard that starts right behind the data.
  int32_t post;
};

class GuardedBlock : public ::testing::TestWithParam<GuardCase> {
 protected:
  void SetUp() override { KivoSetAllocatorMode(3); }
  void TearDown() override { KivoSetAllocatorMode(0); }
  ErrorCapture errors_;
};

TEST_P(GuardedBlock, GuardsHaveTheirSizeAndCatchDamage) {
  const GuardCase c = GetParam();
  // The cast to unsigned bytes matters for the comparisons below: where char is signed, the guard
  // value 0xDC would read as -36 and never equal 220.
  auto* data = reinterpret_cast<uint8_t*>(KivoNewBlock(c.size, FourCC("test")));
  ASSERT_NE(data, nullptr);
  // A block is laid out as front guard, 8-byte header, data, rear guard. For size 100 the first
  // guard byte is at data - 520 and the last at data + 100 + 924 - 1 = data + 1023.
  uint8_t* first_pre = data - 8 - c.pre;
  uint8_t* last_post = data + c.size + c.post - 1;
  // The guards are exactly as long as they should be: the bytes at their far
  // ends belong to the block (the sanitizer would object otherwise) and hold
  // the guard value.
  EXPECT_EQ(*first_pre, 0xDC);
  EXPECT_EQ(*last_post, 0xDC);

  // An intact block must pass silently first, or the messages counted below would prove nothing.
  KivoCheckBlockGuards(data);
  EXPECT_TRUE(errors_.messages().empty());

  *first_pre = 0;
  KivoCheckBlockGuards(data);
  ASSERT_EQ(errors_.messages().size(), 1u);
  EXPECT_EQ(errors_.messages()[0], "MEM ERROR: CORRUPTED PRE-BLOCK! (2)");
  *first_pre = 0xDC;
  // Clearing lets each kind of damage be counted alone. The byte was put back as well, because the
  // check looks at both guards every time.
  errors_.clear();

  *last_post = 0;
  KivoCheckBlockGuards(data);
  ASSERT_EQ(errors_.messages().size(), 1u);
  EXPECT_EQ(errors_.messages()[0], "MEM ERROR: CORRUPTED POST-BLOCK! (3)");
  *last_post = 0xDC;
  errors_.clear();

  // Both damaged bytes are whole again, so disposing, which checks the block too, must add no
  // message.
  KivoDisposeBlock(data);
  EXPECT_TRUE(errors_.messages().empty());
}

// Data and rear guard together fill a round length: 0 + 512, 100 + 924 = 1024, 1599 + 6593 = 8192,
// 5000 + 7288 = 12288. Sizes 1599 and 1600 share the total 8192, so one more byte of data means
// one byte less of guard. A change to the rounding needs new rows here.
INSTANTIATE_TEST_SUITE_P(Sizes, GuardedBlock,
                         ::testing::Values(GuardCase{0, 256, 512}, GuardCase{100, 512, 924},
                                           GuardCase{1599, 4096, 6593}, GuardCase{1600, 4096, 6592},
                                           GuardCase{4096, 4096, 8192}, GuardCase{5000, 4096, 7288}));

TEST(GuardedMode, WritingOnePastTheDataIsCaughtOnDispose) {
  ErrorCapture errors;
  KivoSetAllocatorMode(3);
  Handle h = NewHandle(10, FourCC("test"));
  (*h)[10] = 1;
  // Locking is the call that notices the stray byte. The byte is then put back, so the dispose
  // finds nothing more and the count stays at one.
  HLock(h);
  ASSERT_EQ(errors.messages().size(), 1u);
  EXPECT_EQ(errors.messages()[0], "MEM ERROR: CORRUPTED POST-BLOCK! (3)");
  (*h)[10] = static_cast<char>(0xDC);
  DisposeHandle(h);
  EXPECT_EQ(errors.messages().size(), 1u);
  KivoSetAllocatorMode(0);
}

TEST(GuardedMode, ShrinkingInPlaceRefillsTheGuard) {
  ErrorCapture errors;
  KivoSetAllocatorMode(3);
  Handle h = NewHandle(50, FourCC("test"));
  Ptr before = *h;
  std::memset(*h, 'x', 50);
  SetHandleSize(h, 20);  // same guarded length: the block stays
  EXPECT_EQ(*h, before);
  // Bytes 20 to 49 held 'x' as data and now belong to the guard. Had the shrink not refilled them,
  // this check would report damage nobody did.
  KivoCheckBlockGuards(*h);
  EXPECT_TRUE(errors.messages().empty());
  (*h)[20] = 'x';
  KivoCheckBlockGuards(*h);
  // Byte 20 is the first one behind the shorter data, so the guard must begin exactly at the new
  // size.
  EXPECT_EQ(errors.messages().size(), 1u);
  (*h)[20] = static_cast<char>(0xDC);
  DisposeHandle(h);
  KivoSetAllocatorMode(0);
}

TEST(GuardedMode, DamagedSizeIsReportedAndTheBlockLeftAlone) {
  ErrorCapture errors;
  KivoSetAllocatorMode(3);
  Ptr p = KivoNewBlock(64, FourCC("test"));
  int32_t size;
  // The true size is kept so that the header can be mended at the end.
  std::memcpy(&size, p - 8, 4);
  // The three values cover a size far beyond the block, a negative one, and one that is off by a
  // single byte, which a plain range check would let through.
  for (int32_t damaged : {1000000, -5, 65}) {
    std::memcpy(p - 8, &damaged, 4);
    KivoCheckBlockGuards(p);
    KivoDisposeBlock(p);  // must neither walk out of the block nor free it
    // One message comes from the check and one from the dispose. Both must stop at the header,
    // because the guard positions are worked out from the size.
    ASSERT_EQ(errors.messages().size(), 2u) << damaged;
    EXPECT_EQ(errors.messages()[0], "MEM ERROR: CORRUPTED PRE-BLOCK! (1)");
    errors.clear();
  }
  std::memcpy(p - 8, &size, 4);
  p[0] = 'k';  // still ours
  // With the size mended the block is disposed of normally, which works only because the three
  // earlier attempts did not free it.
  KivoDisposeBlock(p);
  EXPECT_TRUE(errors.messages().empty());
  KivoSetAllocatorMode(0);
}

// --- Mode 0 record blocks -----------------------------------------------------

// Record blocks are never given back, so the layout of the first one can only
// be seen in a process that has taken no handle yet. Exits with 0 when it is
// as it should be, else with 1 after saying what is wrong.
void CheckFirstRecordBlock() {
  int faults = 0;
  // Faults are printed and counted instead of using EXPECT, because this runs in a child process
  // and the parent test sees no more than its exit code and its output.
  auto fault = [&faults](const char* what) {
    std::fprintf(stderr, "%s\n", what);
    ++faults;
  };
  std::vector<Handle> handles;
  handles.reserve(65001);
  // Empty handles take a record each but no data, so the loop exercises the record blocks alone.
  for (int i = 0; i < 65000; ++i) handles.push_back(NewHandle(0, FourCC("test")));
  // A handle is the address of its record, so the lowest and highest handle show how far the
  // records spread. One block of 65000 records must span less than 65000 * 64 = 4160000 bytes.
  const auto [lo, hi] = std::minmax_element(handles.begin(), handles.end());
  // The 65000 records of the first block lie together in one block.
  if (reinterpret_cast<char*>(*hi) - reinterpret_cast<char*>(*lo) >= 65000 * 64) {
    fault("the first 65000 records are not in one block");
  }
  Handle next = NewHandle(0, FourCC("test"));
  if (!(next < *lo || next > *hi)) fault("the 65001st record does not come from a second block");
  Handle middle = handles[30000];
  DisposeHandle(middle);
  // At this point both blocks have room. Getting the same address back shows that the first block
  // is searched before the second.
  Handle reused = NewHandle(0, FourCC("test"));
  if (reused != middle) fault("a record freed in the first block is not reused first");
  // If the record was not reused, the old entry would be a handle already disposed of, and the
  // loop below would dispose of it twice.
  handles[30000] = reused;
  DisposeHandle(next);
  for (Handle h : handles) DisposeHandle(h);
  if (MemError() != noErr) fault("disposing the handles set the error word");
  std::exit(faults == 0 ? 0 : 1);
}

TEST(RecordBlocks, FirstBlockHolds65000AndFreedRecordsAreReusedFirst) {
  // A fresh run of this test alone, whatever ran before it in this process.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(CheckFirstRecordBlock(), ::testing::ExitedWithCode(0), "");
}

TEST(RecordBlocks, DisposingAForeignRecordFreesItsDataAndReportsIt) {
  NewHandle(0, FourCC("test"));  // makes sure a record block exists
  alignas(8) unsigned char foreign[64] = {};
  void* data = std::malloc(16);
  std::memcpy(foreign, &data, sizeof data);
  DisposeHandle(reinterpret_cast<Handle>(foreign));
  // The data came from malloc and is released, but the record is on the stack and can't be
  // returned to a block; the error word tells the caller so.
  EXPECT_EQ(MemError(), memWZErr);
}

// --- Pointers, moves and errors -----------------------------------------------

void* FailingMalloc(size_t) { return nullptr; }
// The replacement is a plain function without a context argument, so the count has to be global.
int gMallocCalls = 0;
void* CountingFailingMalloc(size_t) {
  ++gMallocCalls;
  return nullptr;
}

TEST(MemoryErrors, OutOfMemoryRetriesOnceThenReports) {
  ErrorCapture errors;
  gMallocCalls = 0;
  KivoSetMallocProc(CountingFailingMalloc);
  EXPECT_EQ(NewPtr(100), nullptr);
  EXPECT_EQ(MemError(), memFullErr);
  // Two calls mean one attempt and one retry, while the user gets a single message after the
  // second failure.
  EXPECT_EQ(gMallocCalls, 2);
  ASSERT_EQ(errors.messages().size(), 1u);
  EXPECT_EQ(errors.messages()[0], "NewPtr: plus de place memoire");
  EXPECT_EQ(NewHandle(100, FourCC("test")), nullptr);
  EXPECT_EQ(MemError(), memFullErr);
  // Null brings the normal allocator back. The successful request after it also has to reset the
  // error word that the failures left set.
  KivoSetMallocProc(nullptr);
  Ptr p = NewPtr(100);
  EXPECT_NE(p, nullptr);
  EXPECT_EQ(MemError(), noErr);
  DisposePtr(p);
}

TEST(MemoryErrors, FailedGrowthKeepsTheHandle) {
  KivoSetAllocatorMode(1);
  Handle h = NewHandle(8, FourCC("test"));
  std::memcpy(*h, "12345678", 8);
  // The request that fails is for a second handle beside h; afterwards h must still have its 8
  // bytes and their content.
  KivoSetMallocProc(FailingMalloc);
  Handle other = NewHandle(8, FourCC("test"));
  EXPECT_EQ(other, nullptr);
  KivoSetMallocProc(nullptr);
  EXPECT_EQ(GetHandleSize(h), 8);
  EXPECT_EQ(std::memcmp(*h, "12345678", 8), 0);
  DisposeHandle(h);
  KivoSetAllocatorMode(0);
}

TEST(MemoryErrors, ErrorWordValues) {
  NewPtr(0);
  EXPECT_EQ(MemError(), noErr);
  DisposePtr(nullptr);
  EXPECT_EQ(MemError(), memWZErr);
  KivoClearMemError();
  EXPECT_EQ(MemError(), noErr);
  KivoSetMemError(-5);
  EXPECT_EQ(MemError(), -5);
  int32_t total = 0, contiguous = 0;
  // This call resets the word as well: the -5 set above is gone after it.
  EXPECT_EQ(PurgeSpace(&total, &contiguous), noErr);
  EXPECT_EQ(MemError(), noErr);
  // The figures are expected to be these constants whatever the process really uses.
  EXPECT_EQ(total, 16000000);
  EXPECT_EQ(contiguous, 0x40000000);
}

TEST(ByteMoves, NegativeCountCopiesNothingAndOverlapsAreSafe) {
  ErrorCapture errors;
  char a[8] = "abcdefg";
  char b[8] = "ABCDEFG";
  BlockMove(a, b, -1);
  EXPECT_STREQ(b, "ABCDEFG");
  ASSERT_EQ(errors.messages().size(), 1u);
  EXPECT_EQ(errors.messages()[0], "BlockMove negatif");
  BlockMove(a, a, 7);
  EXPECT_STREQ(a, "abcdefg");
  // Source and destination overlap. Copying byte by byte from the front would read bytes already
  // overwritten and give "abababg" instead of "ababcdg".
  BlockMove(a, a + 2, 4);
  EXPECT_STREQ(a, "ababcdg");
  char c[8] = "0123456";
  // Here the destination comes first, the other way round from BlockMove. The result points behind
  // the last source byte, c + 1 + 3 = c + 4, not behind the destination.
  EXPECT_EQ(KivoMoveBytes(c, c + 1, 3), c + 4);
  EXPECT_STREQ(c, "1233456");
  // The result points just past the filled bytes, so fills can be chained.
  EXPECT_EQ(KivoFillBytes(c, 2, 'z'), c + 2);
  EXPECT_STREQ(c, "zz33456");
}

}  // namespace
