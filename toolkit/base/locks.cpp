// Numbered locks. On this platform the primitives give no exclusion: every
// allocation and queue operation happens on the main thread, and the timer
// thread only runs its own tick. Each lock is created on first use and
// deleted at exit.
#include <cstdlib>

#include "toolkit/base/memory.h"
#include "toolkit/base/queues.h"

namespace {

uint8_t gMemoryLockCreated = 0;
uint8_t gFolderTableLockCreated = 0;
uint8_t gEventQueueLockCreated = 0;

void DeleteLockAtExit(uint8_t& created, int32_t n) {
  if (created == 1) {
    KivoDeleteLock(n);
    created = 0;
  }
}

void KivoDeleteMemoryLock() { DeleteLockAtExit(gMemoryLockCreated, 1); }
void KivoDeleteFolderTableLock() { DeleteLockAtExit(gFolderTableLockCreated, 4); }
void KivoDeleteEventQueueLock() { DeleteLockAtExit(gEventQueueLockCreated, 0); }

void EnterCreatingLock(uint8_t& created, int32_t n, void (*cleanup)()) {
  if (created != 1) {
    KivoCreateLock(n);
    created = 1;
    std::atexit(cleanup);
  }
  KivoEnterLock(n);
}

}  // namespace

int32_t KivoCreateLock(int32_t) { return 1; }
int32_t KivoDeleteLock(int32_t) { return 1; }
int32_t KivoEnterLock(int32_t) { return 1; }
int32_t KivoLeaveLock(int32_t) { return 1; }

void KivoLockMemory() { EnterCreatingLock(gMemoryLockCreated, 1, KivoDeleteMemoryLock); }
void KivoUnlockMemory() { KivoLeaveLock(1); }
void KivoLockFolderTable() { EnterCreatingLock(gFolderTableLockCreated, 4, KivoDeleteFolderTableLock); }
void KivoUnlockFolderTable() { KivoLeaveLock(4); }
void KivoLockEventQueue() { EnterCreatingLock(gEventQueueLockCreated, 0, KivoDeleteEventQueueLock); }
void KivoUnlockEventQueue() { KivoLeaveLock(0); }
