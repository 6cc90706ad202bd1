// The pool of four 1024-byte conversion buffers, with fresh blocks beyond it.
#include "toolkit/base/memory.h"
#include "toolkit/base/text_encodings.h"

namespace {

struct PoolSlot {
  alignas(16) char bytes[kKivoTextBufferSize];
  uint8_t inUse;
  OSType user;  // tag of the current user, for inspection in a debugger
};
PoolSlot gPool[4];

}  // namespace

Ptr KivoGetTextBuffer(int32_t size, OSType tag) {
  if (size <= 0) return nullptr;
  if (size <= kKivoTextBufferSize) {
    for (PoolSlot& slot : gPool) {
      if (!slot.inUse) {
        slot.inUse = 1;
        slot.user = tag;
        return slot.bytes;
      }
    }
  }
  return KivoNewBlock(size, tag);
}

void KivoReleaseTextBuffer(void* buffer) {
  if (!buffer) return;
  for (PoolSlot& slot : gPool) {
    if (buffer == slot.bytes) {
      slot.inUse = 0;
      slot.user = 0;
      return;
    }
  }
  KivoDisposeBlock(buffer);
}
