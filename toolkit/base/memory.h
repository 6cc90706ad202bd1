// Memory manager: tagged blocks, pointers, relocatable handles, the memory
// error word, byte moves and the numbered locks.
#pragma once

#include "toolkit/base/types.h"

// Memory error word values.
constexpr OSErr memFullErr = -108;   // out of memory
constexpr OSErr memWZErr = -111;     // not a block or handle of the manager

// Error word.
OSErr MemError();
void KivoClearMemError();
void KivoSetMemError(OSErr code);

// Allocator modes: 0 normal, 1 plain malloc, 2 tagged headers, 3 guarded.
// The mode must be fixed before the first allocation and not changed while
// any block or handle of the manager is alive.
void KivoSetAllocatorMode(int32_t mode);
int32_t KivoGetAllocatorMode();

// The system allocator under the plain-allocation mode (sizes of 32 bits).
void* KivoMalloc(uint32_t size);
void* KivoRealloc(void* p, uint32_t size);
void KivoFree(void* p);

// Plain heap blocks.
Ptr NewPtr(uint32_t size);
Ptr NewPtrLocked(uint32_t size);
void DisposePtr(Ptr p);
void DisposePtrLocked(Ptr p);

// Tagged blocks: the allocation interface of the toolkit and the application.
Ptr KivoNewBlock(int32_t size, OSType tag);
Ptr KivoNewBlockClear(int32_t size, OSType tag);
void KivoDisposeBlock(void* p);
void KivoCheckBlockGuards(const void* p);

// Relocatable handles.
Handle NewHandle(int32_t size, OSType tag);
Handle NewHandleClear(int32_t size, OSType tag);
void DisposeHandle(Handle h);
int32_t GetHandleSize(Handle h);
void SetHandleSize(Handle h, int32_t size);
Handle KivoDuplicateHandle(Handle h);
OSErr PtrAndHand(const void* p, Handle h, int32_t n);
OSErr HandAndHand(Handle source, Handle destination);
void HLock(Handle h);
void HUnlock(Handle h);
int8_t HGetState(Handle h);
void HSetState(Handle h, int8_t state);

// Byte moves and figures.
void BlockMove(const void* source, void* destination, int32_t n);
void* KivoMoveBytes(void* destination, const void* source, int32_t n);
void* KivoFillBytes(void* p, int32_t n, uint8_t value);
int32_t KivoMaxBlockSize();
OSErr PurgeSpace(int32_t* total, int32_t* contiguous);

// Numbered locks: 0 event and timer queues, 1 memory manager, 4 folder table.
// On this platform the primitives give no exclusion and return 1.
int32_t KivoCreateLock(int32_t n);
int32_t KivoDeleteLock(int32_t n);
int32_t KivoEnterLock(int32_t n);
int32_t KivoLeaveLock(int32_t n);
void KivoLockMemory();
void KivoUnlockMemory();
void KivoLockFolderTable();
void KivoUnlockFolderTable();

// Diagnostic counters (bytes handed out, tagged blocks, handles).
struct KivoMemoryCounters {
  int64_t bytes;
  int64_t blocks;
  int64_t handles;
};
KivoMemoryCounters KivoGetMemoryCounters();

// Memory-shortage hook, called once when an allocation fails, before the
// single retry. Returns 1; frees nothing.
int32_t KivoGrowZone();
