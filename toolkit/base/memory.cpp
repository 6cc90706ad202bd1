// Memory manager: pointers, tagged blocks and relocatable handles over the
// process heap, in the four allocator modes.
#include "toolkit/base/memory.h"

#include <cstdlib>
#include <cstring>
#include <map>

#include "toolkit/base/error_message.h"
#include "toolkit/base/memory_testing.h"

namespace {

// Provides pointers, tagged blocks and resizable handles on top of malloc, in a layout chosen by a
// global mode. Mode 0 takes handles from chained record blocks, mode 1 uses small separate
// records, mode 2 puts a size and tag header before the data, and mode 3 adds guard bytes on both
// sides. A handle's address stays fixed while its data may move, so callers must read the data
// pointer again after a resize. Outcomes are left in one shared error word that later calls
// overwrite, so it has to be read straight after the call concerned.
OSErr gMemError = noErr;
// Modes 1 to 3 have their own branches; other values fall into the default branches and act as
// mode 0.
int32_t gAllocatorMode = 0;
KivoMemoryCounters gCounters{};
void* PlainMalloc(size_t size) { return KivoMalloc(static_cast<uint32_t>(size)); }
KivoMallocProc gMalloc = PlainMalloc;

constexpr uint8_t kGuardByte = 0xDC;
constexpr uint16_t kRecordInUse = 0x80;
constexpr uint32_t kFirstBlockRecords = 65000;
constexpr uint32_t kLaterBlockRecords = 20000;
constexpr int32_t kMaxBlockSize = 0x40000000;

// A master-pointer record of a mode-0 handle. The handle is the record's
// address, so the data address must be its first field. While the record is
// free, `data` links to the next free record and `sizeOrPrev` to the previous.
struct MasterPointer {
  void* data;
  // In mode 2 this includes the 8-byte header, so the caller's size is 8 less.
  uint32_t size;
  uint16_t state;
  uint32_t zero;
  // While the record is in use this holds the size again, stored as a pointer-sized integer.
  void* sizeOrPrev;
};

// A record block: its header, then `count` records, zero-filled at creation.
// Blocks chain in creation order; each keeps its own free list.
struct MasterPointerBlock {
  uint32_t count;
  MasterPointerBlock* next;
  MasterPointer* freeHead;
  // Declared with one element but allocated for `count` of them.
  MasterPointer records[1];
};

// Blocks are added at the end of the chain and stay in place, because handles are addresses inside
// them.
MasterPointerBlock* gFirstBlock = nullptr;
MasterPointerBlock* gLastBlock = nullptr;

// Mode-1 handle record.
struct PlainHandleRecord {
  void* data;
  uint32_t size;
};

// Header in front of the data of mode-2 and mode-3 blocks.
struct BlockHeader {
  int32_t size;
  uint32_t tag;
};
static_assert(sizeof(BlockHeader) == 8);

// Guard sizes of a mode-3 block of `size` data bytes.
struct GuardSizes {
  size_t pre;
  size_t post;
};

// Small sizes are rounded up in steps of 100: 250 gives k = 3, a front guard of 768 and a rear
// guard of 1536 - 250 = 1286. Larger ones fill up to a multiple of 4096: 5000 gives a rear guard
// of 8192 - 904 = 7288, so data and rear guard make 12288.
GuardSizes GuardSizesFor(int32_t size) {
  if (size <= 1599) {
    const size_t k = (static_cast<size_t>(size) + 100) / 100;
    return {256 * k, 512 * k - static_cast<size_t>(size)};
  }
  return {4096, 8192 - static_cast<size_t>(size) % 4096};
}

size_t GuardedLength(int32_t size) {
  const GuardSizes g = GuardSizesFor(size);
  return g.pre + sizeof(BlockHeader) + static_cast<size_t>(size) + g.post;
}

// The live guarded blocks and their true sizes, so that a damaged size in a
// header is noticed before it leads a guard walk or a free astray.
std::map<const void*, int32_t>& GuardedBlocks() {
  // The map is allocated once and not destroyed at exit, so blocks can still be disposed of while
  // other static objects are torn down.
  static auto* blocks = new std::map<const void*, int32_t>;
  return *blocks;
}

// Valid only for data pointers of mode 2 and mode 3 blocks; in the other modes no header precedes
// the data.
BlockHeader* HeaderOf(const void* data) {
  return reinterpret_cast<BlockHeader*>(const_cast<char*>(static_cast<const char*>(data)) - sizeof(BlockHeader));
}

void* CallMalloc(size_t size) {
  // A failed request is repeated once, after KivoGrowZone.
  void* p = gMalloc(size);
  if (!p) {
    KivoGrowZone();
    p = gMalloc(size);
  }
  return p;
}

// Lays out front guard, header, data and rear guard in one allocation and returns the address of
// the data. The size is also recorded in the map, which CheckGuards later compares with the
// header.
Ptr NewGuardedBlock(int32_t size, OSType tag) {
  const GuardSizes g = GuardSizesFor(size);
  auto* start = static_cast<uint8_t*>(gMalloc(GuardedLength(size)));
  if (!start) return nullptr;
  std::memset(start, kGuardByte, g.pre);
  uint8_t* data = start + g.pre + sizeof(BlockHeader);
  const BlockHeader header{size, tag};
  std::memcpy(data - sizeof(BlockHeader), &header, sizeof header);
  std::memset(data + size, kGuardByte, g.post);
  GuardedBlocks()[data] = size;
  return reinterpret_cast<Ptr>(data);
}

// Checks the guards of a mode-3 block; returns false, after its message, when
// the block's header is damaged so that its extent can't be trusted.
bool CheckGuards(const void* data) {
  const BlockHeader* header = HeaderOf(data);
  const auto known = GuardedBlocks().find(data);
  // The header's size must agree with the map before it is used, since it decides where both
  // guards begin and end.
  if (header->size < 0 || known == GuardedBlocks().end() || known->second != header->size) {
    KivoErrorMessage("MEM ERROR: CORRUPTED PRE-BLOCK! (1)");
    return false;
  }
  const int32_t size = header->size;
  const GuardSizes g = GuardSizesFor(size);
  const auto* pre = reinterpret_cast<const uint8_t*>(header) - g.pre;
  for (size_t i = 0; i < g.pre; ++i) {
    if (pre[i] != kGuardByte) {
      KivoErrorMessage("MEM ERROR: CORRUPTED PRE-BLOCK! (2)");
      // One message per side is enough; a damaged guard still returns true, because the block's
      // extent is known.
      break;
    }
  }
  const auto* post = static_cast<const uint8_t*>(data) + size;
  for (size_t i = 0; i < g.post; ++i) {
    if (post[i] != kGuardByte) {
      KivoErrorMessage("MEM ERROR: CORRUPTED POST-BLOCK! (3)");
      break;
    }
  }
  return true;
}

void DisposeGuardedBlock(void* data) {
  if (!CheckGuards(data)) return;  // damaged header: the block is left alone
  const int32_t size = HeaderOf(data)->size;
  // The entry is removed before the memory is released, as a later block may get the same address.
  GuardedBlocks().erase(data);
  // Steps back over the header and front guard to the address malloc returned.
  std::free(static_cast<uint8_t*>(data) - sizeof(BlockHeader) - GuardSizesFor(size).pre);
}

// --- Mode-0 handles: the record blocks ---------------------------------------

MasterPointerBlock* NewRecordBlock() {
  const uint32_t count = gFirstBlock ? kLaterBlockRecords : kFirstBlockRecords;
  // The header is counted without its one declared record, then all records are added. With 8-byte
  // pointers a record takes 32 bytes, so the first block needs 24 + 65000 * 32 = 2080024 bytes.
  const size_t bytes = offsetof(MasterPointerBlock, records) + count * sizeof(MasterPointer);
  auto* block = reinterpret_cast<MasterPointerBlock*>(NewPtr(static_cast<uint32_t>(bytes)));
  if (!block) return nullptr;
  std::memset(static_cast<void*>(block), 0, bytes);
  block->count = count;
  for (uint32_t i = 0; i < count; ++i) {
    // Links the records in address order, each to the next through `data`; the last one ends the
    // list with null.
    block->records[i].data = i + 1 < count ? &block->records[i + 1] : nullptr;
    block->records[i].sizeOrPrev = i > 0 ? &block->records[i - 1] : nullptr;
  }
  block->freeHead = &block->records[0];
  if (gLastBlock) {
    gLastBlock->next = block;
  } else {
    gFirstBlock = block;
  }
  gLastBlock = block;
  return block;
}

MasterPointerBlock* BlockHolding(const MasterPointer* record) {
  for (MasterPointerBlock* b = gFirstBlock; b; b = b->next) {
    // Finds the owner by address range, with the last record included.
    if (record >= &b->records[0] && record <= &b->records[b->count - 1]) return b;
  }
  return nullptr;
}

Handle NewRecordHandle(int32_t size) {
  KivoLockMemory();
  // Takes the first block that has a free record; a full block has a null free head, and when all
  // are full a new block is chained on.
  MasterPointerBlock* block = gFirstBlock;
  while (block && !block->freeHead) block = block->next;
  if (!block) block = NewRecordBlock();
  if (!block) {
    KivoUnlockMemory();
    return nullptr;
  }
  void* data = nullptr;
  // The data is obtained before a record leaves the free list, so a failure here leaves the list
  // unchanged. Size 0 takes no memory and gives a handle whose data pointer is null.
  if (size != 0) {
    data = NewPtr(static_cast<uint32_t>(size));
    if (!data) {
      gMemError = memFullErr;
      KivoUnlockMemory();
      return nullptr;
    }
  }
  MasterPointer* record = block->freeHead;
  // A free record's `data` is its link to the next, so it must be read before the data address
  // overwrites it.
  block->freeHead = static_cast<MasterPointer*>(record->data);
  if (block->freeHead) block->freeHead->sizeOrPrev = nullptr;
  record->state = kRecordInUse;
  record->size = static_cast<uint32_t>(size);
  record->data = data;
  record->zero = 0;
  record->sizeOrPrev = reinterpret_cast<void*>(static_cast<uintptr_t>(static_cast<uint32_t>(size)));
  KivoUnlockMemory();
  return reinterpret_cast<Handle>(record);
}

void DisposeRecordHandle(MasterPointer* record) {
  KivoLockMemory();
  if (record->data) DisposePtr(static_cast<Ptr>(record->data));
  // Clears the low byte, which holds the in-use bit.
  record->state &= 0xFF00;
  record->data = nullptr;
  MasterPointerBlock* block = BlockHolding(record);
  if (!block) {
    gMemError = memWZErr;
  } else {
    // The record goes to the front of its own block's list and is the first to be reused from that
    // block.
    record->data = block->freeHead;
    record->sizeOrPrev = nullptr;
    if (block->freeHead) block->freeHead->sizeOrPrev = record;
    block->freeHead = record;
  }
  KivoUnlockMemory();
}

// Resizes a mode-0 record's data, keeping its contents up to the smaller size.
// Leaves the error word set when the data can't be had.
void ResizeRecordData(MasterPointer* record, uint32_t size) {
  gMemError = noErr;
  // The second half covers a record that has a size but no data yet.
  if (size != record->size || (size != 0 && !record->data)) {
    if (!record->data) {
      record->data = NewPtr(size);
      if (size != 0 && !record->data) {
        gMemError = memFullErr;
        return;
      }
    } else if (size == 0) {
      DisposePtr(static_cast<Ptr>(record->data));
      record->data = nullptr;
    } else {
      // Only the data may move; the record, and with it the handle, keeps its address. On failure
      // the recorded size stays as it was too.
      void* moved = std::realloc(record->data, size);
      if (!moved) {
        gMemError = memFullErr;
        return;  // the old data stay as they were
      }
      record->data = moved;
    }
  }
  record->size = size;
  record->sizeOrPrev = reinterpret_cast<void*>(static_cast<uintptr_t>(size));
}

MasterPointer* RecordOf(Handle h) { return reinterpret_cast<MasterPointer*>(h); }

// In mode 2 the master pointer points past the {size, tag} header.
void MoveMasterToHeader(MasterPointer* record) {
  // Goes back to the address that was allocated, the one realloc and free need.
  if (record->data) record->data = static_cast<char*>(record->data) - sizeof(BlockHeader);
}
void MoveMasterPastHeader(MasterPointer* record) {
  if (record->data) record->data = static_cast<char*>(record->data) + sizeof(BlockHeader);
}

void CheckHandleGuards(Handle h) {
  if (gAllocatorMode == 3 && h && *h) KivoCheckBlockGuards(*h);
}

}  // namespace

// --- Error word and mode -----------------------------------------------------

OSErr MemError() { return gMemError; }
void KivoClearMemError() { gMemError = noErr; }
void KivoSetMemError(OSErr code) { gMemError = code; }

// The mode decides how a pointer is read and freed, so a block or handle must be used and disposed
// of in the mode that created it.
void KivoSetAllocatorMode(int32_t mode) { gAllocatorMode = mode; }
int32_t KivoGetAllocatorMode() { return gAllocatorMode; }

KivoMemoryCounters KivoGetMemoryCounters() { return gCounters; }

// Null restores the default. Blocks obtained here are released with std::free and may be resized
// with std::realloc, so a replacement must return memory those accept.
void KivoSetMallocProc(KivoMallocProc proc) { gMalloc = proc ? proc : PlainMalloc; }

void* KivoMalloc(uint32_t size) { return std::malloc(size); }
void* KivoRealloc(void* p, uint32_t size) { return std::realloc(p, size); }
void KivoFree(void* p) { std::free(p); }

int32_t KivoGrowZone() { return 1; }

// --- Pointers ----------------------------------------------------------------

Ptr NewPtr(uint32_t size) {
  gMemError = noErr;
  // Null with noErr means that nothing was asked for; callers tell it from a failure by the error
  // word or by the size they passed.
  if (size == 0) return nullptr;
  void* p = CallMalloc(size);
  if (!p) {
    KivoErrorMessage("NewPtr: plus de place memoire");
    gMemError = memFullErr;
  }
  return static_cast<Ptr>(p);
}

Ptr NewPtrLocked(uint32_t size) {
  KivoLockMemory();
  Ptr p = NewPtr(size);
  KivoUnlockMemory();
  return p;
}

void DisposePtr(Ptr p) {
  // Disposing of null frees nothing but leaves memWZErr.
  gMemError = p ? noErr : memWZErr;
  std::free(p);
}

void DisposePtrLocked(Ptr p) {
  KivoLockMemory();
  DisposePtr(p);
  KivoUnlockMemory();
}

// --- Tagged blocks -----------------------------------------------------------

Ptr KivoNewBlock(int32_t size, OSType tag) {
  // Size 0 gives null in mode 0, where NewPtr returns none, but a real block with a header in
  // modes 2 and 3.
  if (size < 0) return nullptr;
  ++gCounters.blocks;
  switch (gAllocatorMode) {
    case 1:
      return static_cast<Ptr>(gMalloc(static_cast<size_t>(size)));
    case 2: {
      // Asks for 8 bytes more than the caller did and returns the address behind them: for 100
      // bytes, 108 are allocated and the result is 8 past their start.
      auto* p = NewPtrLocked(static_cast<uint32_t>(size) + sizeof(BlockHeader));
      if (!p) return nullptr;
      const BlockHeader header{size, tag};
      std::memcpy(p, &header, sizeof header);
      gCounters.bytes += size;
      return p + sizeof(BlockHeader);
    }
    case 3: {
      Ptr p = NewGuardedBlock(size, tag);
      if (p) gCounters.bytes += size;
      return p;
    }
    default:
      return NewPtrLocked(static_cast<uint32_t>(size));
  }
}

Ptr KivoNewBlockClear(int32_t size, OSType tag) {
  Ptr p;
  if (gAllocatorMode == 0) {
    if (size < 0) return nullptr;
    ++gCounters.blocks;
    gCounters.bytes += size;
    p = NewPtrLocked(static_cast<uint32_t>(size));
  } else {
    p = KivoNewBlock(size, tag);
  }
  // Clears just the caller's bytes, so a header or guards around them stay intact.
  if (p) std::memset(p, 0, static_cast<size_t>(size));
  return p;
}

void KivoCheckBlockGuards(const void* p) {
  if (p) CheckGuards(p);
}

void KivoDisposeBlock(void* p) {
  if (!p) return;
  --gCounters.blocks;
  switch (gAllocatorMode) {
    case 1:
      KivoFree(p);
      break;
    case 2:
      gCounters.bytes -= HeaderOf(p)->size;
      // The header's address is the one allocated, so that is what gets freed.
      DisposePtrLocked(reinterpret_cast<Ptr>(HeaderOf(p)));
      break;
    case 3:
      gCounters.bytes -= HeaderOf(p)->size;
      DisposeGuardedBlock(p);
      break;
    default:
      DisposePtrLocked(static_cast<Ptr>(p));
      break;
  }
}

// --- Handles -----------------------------------------------------------------

Handle NewHandle(int32_t size, OSType tag) {
  if (size < 0) return nullptr;
  gCounters.bytes += size;
  ++gCounters.handles;
  switch (gAllocatorMode) {
    case 1: {
      auto* record = static_cast<PlainHandleRecord*>(gMalloc(sizeof(PlainHandleRecord)));
      if (!record) return nullptr;
      // `data` is the record's first field, so dereferencing the handle yields the data address as
      // in mode 0.
      record->size = static_cast<uint32_t>(size);
      record->data = size ? gMalloc(static_cast<size_t>(size)) : nullptr;
      if (size && !record->data) {
        KivoFree(record);
        return nullptr;
      }
      return reinterpret_cast<Handle>(record);
    }
    case 2: {
      // The header is part of the record's data, so even a handle of size 0 has a non-null data
      // pointer in this mode.
      Handle h = NewRecordHandle(size + static_cast<int32_t>(sizeof(BlockHeader)));
      if (!h) return nullptr;
      const BlockHeader header{size, tag};
      std::memcpy(*h, &header, sizeof header);
      MoveMasterPastHeader(RecordOf(h));
      return h;
    }
    case 3: {
      // The handle is a separately allocated pointer to a guarded block; a resize can replace the
      // block while this cell stays.
      auto** cell = static_cast<Ptr*>(gMalloc(sizeof(Ptr)));
      if (!cell) return nullptr;
      *cell = KivoNewBlock(size, tag);
      if (!*cell) {
        std::free(cell);
        return nullptr;
      }
      return cell;
    }
    default:
      return NewRecordHandle(size);
  }
}

Handle NewHandleClear(int32_t size, OSType tag) {
  Handle h = NewHandle(size, tag);
  // The data pointer may be null for size 0, hence the second test.
  if (h && *h) std::memset(*h, 0, static_cast<size_t>(size));
  return h;
}

void DisposeHandle(Handle h) {
  if (!h) return;
  // The size has to be read first, as the steps below free the place it is stored in.
  gCounters.bytes -= GetHandleSize(h);
  --gCounters.handles;
  switch (gAllocatorMode) {
    case 1: {
      auto* record = reinterpret_cast<PlainHandleRecord*>(h);
      KivoFree(record->data);
      KivoFree(record);
      break;
    }
    case 2:
      // Disposal frees the record's data pointer, so it must point at the header again.
      MoveMasterToHeader(RecordOf(h));
      DisposeRecordHandle(RecordOf(h));
      break;
    case 3:
      KivoDisposeBlock(*h);
      std::free(h);
      break;
    default:
      DisposeRecordHandle(RecordOf(h));
      break;
  }
}

int32_t GetHandleSize(Handle h) {
  // Null and empty handles both give 0, so callers need no test of their own before asking.
  if (!h || !*h) return 0;
  switch (gAllocatorMode) {
    case 1:
      return static_cast<int32_t>(reinterpret_cast<PlainHandleRecord*>(h)->size);
    case 2:
      return static_cast<int32_t>(RecordOf(h)->size - sizeof(BlockHeader));
    case 3:
      return HeaderOf(*h)->size;
    default:
      return static_cast<int32_t>(RecordOf(h)->size);
  }
}

void SetHandleSize(Handle h, int32_t size) {
  if (!h || size < 0) {
    // A null handle gives memWZErr and a negative size memFullErr; in both cases nothing is
    // resized.
    gMemError = h ? memFullErr : memWZErr;
    return;
  }
  const int32_t old = GetHandleSize(h);
  switch (gAllocatorMode) {
    case 1: {
      auto* record = reinterpret_cast<PlainHandleRecord*>(h);
      gMemError = noErr;
      if (size == 0) {
        KivoFree(record->data);
        record->data = nullptr;
      } else {
        void* moved = KivoRealloc(record->data, static_cast<uint32_t>(size));
        // The old data and size are kept when the new memory can't be had.
        if (!moved) {
          gMemError = memFullErr;
          return;
        }
        record->data = moved;
      }
      record->size = static_cast<uint32_t>(size);
      break;
    }
    case 2: {
      MasterPointer* record = RecordOf(h);
      // The tag is saved because the header is written anew after the resize.
      const uint32_t tag = record->data ? HeaderOf(record->data)->tag : 0;
      MoveMasterToHeader(record);
      KivoLockMemory();
      ResizeRecordData(record, static_cast<uint32_t>(size) + sizeof(BlockHeader));
      KivoUnlockMemory();
      if (record->data && record->size >= sizeof(BlockHeader) && gMemError == noErr) {
        const BlockHeader header{size, tag};
        std::memcpy(record->data, &header, sizeof header);
      }
      // Done after a failed resize as well, since the old data is still there and the handle must
      // again point past the header.
      MoveMasterPastHeader(record);
      break;
    }
    case 3: {
      gMemError = noErr;
      Ptr data = *h;
      // Equal total lengths also mean equal front guards, so the data can stay where it is. Sizes
      // 100 to 199 all make 1544 bytes, and 1500 to 4095 all make 12296.
      if (GuardedLength(old) == GuardedLength(size)) {
        // Bytes given up become rear guard and need the guard value: going from 150 to 120 refills
        // 30 bytes. When growing, former guard bytes become data.
        if (size < old) std::memset(data + size, kGuardByte, static_cast<size_t>(old - size));
        HeaderOf(data)->size = size;
        GuardedBlocks()[data] = size;
      } else {
        // The new block exists before the old one is released, so a failure leaves the handle
        // unchanged.
        Ptr moved = KivoNewBlock(size, HeaderOf(data)->tag);
        if (!moved) {
          gMemError = memFullErr;
          return;
        }
        // Copies the smaller of the two sizes; bytes added by growth are not cleared.
        std::memcpy(moved, data, static_cast<size_t>(size < old ? size : old));
        // Disposing of the old block checks its guards, so damage done before the resize is
        // reported here.
        KivoDisposeBlock(data);
        *h = moved;
      }
      break;
    }
    default:
      KivoLockMemory();
      ResizeRecordData(RecordOf(h), static_cast<uint32_t>(size));
      KivoUnlockMemory();
      break;
  }
  if (gMemError == noErr) gCounters.bytes += size - old;
}

Handle KivoDuplicateHandle(Handle h) {
  if (!h) return nullptr;
  const int32_t size = GetHandleSize(h);
  // The copy gets its own fixed tag, not that of the source.
  Handle copy = NewHandle(size, FourCC("none"));
  if (!copy) return nullptr;
  BlockMove(*h, *copy, size);
  return copy;
}

OSErr PtrAndHand(const void* p, Handle h, int32_t n) {
  if (!h || n == 0) return noErr;
  if (n < 0) {
    // Refused before the handle changes: a negative count would shrink it.
    KivoErrorMessage("BlockMove negatif");
    return noErr;
  }
  const int32_t old = GetHandleSize(h);
  // The handle grows first and the bytes then go to the old end: adding 8 to a 16-byte handle
  // writes bytes 16 to 23.
  SetHandleSize(h, old + n);
  if (gMemError != noErr) return gMemError;
  if (p != *h + old) KivoMoveBytes(*h + old, p, n);
  return noErr;
}

OSErr HandAndHand(Handle source, Handle destination) {
  if (!source || !destination) {
    gMemError = memWZErr;
    return noErr;
  }
  const int32_t n = GetHandleSize(source);
  if (n == 0) return noErr;
  const int32_t old = GetHandleSize(destination);
  SetHandleSize(destination, old + n);
  // The result is noErr on every path, so a caller learns of a failure from MemError.
  if (gMemError != noErr) return noErr;
  // The source is dereferenced after the resize, so a handle can be appended to itself: 10 bytes
  // become 20, with the second half read from the moved data.
  if (*source != *destination + old) KivoMoveBytes(*destination + old, *source, n);
  return noErr;
}

void HLock(Handle h) {
  // Locking pins nothing, as data moves only on a resize; the call serves as a point where mode 3
  // checks the guards.
  CheckHandleGuards(h);
  gMemError = noErr;
}

void HUnlock(Handle h) {
  CheckHandleGuards(h);
  gMemError = noErr;
}

int8_t HGetState(Handle h) {
  CheckHandleGuards(h);
  gMemError = noErr;
  // No lock state is kept, so the answer is 0 whatever was set before.
  return 0;
}

void HSetState(Handle h, int8_t) { CheckHandleGuards(h); }

// --- Byte moves --------------------------------------------------------------

void BlockMove(const void* source, void* destination, int32_t n) {
  if (n < 0) {
    KivoErrorMessage("BlockMove negatif");
    return;
  }
  if (n == 0 || source == destination) return;
  // memmove is used so that overlapping ranges copy correctly.
  std::memmove(destination, source, static_cast<size_t>(n));
}

void* KivoMoveBytes(void* destination, const void* source, int32_t n) {
  if (n > 0) std::memmove(destination, source, static_cast<size_t>(n));
  // Returns the address just past the source bytes, not the destination, so that a caller can go
  // on reading from there.
  return const_cast<char*>(static_cast<const char*>(source)) + n;
}

void* KivoFillBytes(void* p, int32_t n, uint8_t value) {
  if (n > 0) std::memset(p, value, static_cast<size_t>(n));
  // Returns the address just past the filled bytes.
  return static_cast<char*>(p) + n;
}

int32_t KivoMaxBlockSize() { return kMaxBlockSize; }

OSErr PurgeSpace(int32_t* total, int32_t* contiguous) {
  gMemError = noErr;
  // Both answers are constants and don't depend on the memory in use.
  if (total) *total = 16000000;
  if (contiguous) *contiguous = KivoMaxBlockSize();
  return noErr;
}
