// What the toolkit's memory manager asks the heap for while a case runs, the largest block and the sum: cost bounds a test can assert without timing anything.
//
// A reader that trusts a size read from a file makes a huge block for it (an
// image, an unpacked block, a resampled view), or many blocks where one
// would do; the largest request and the sum of the requests tell whether the
// size was checked first. Off-screen buffers, handles and tagged blocks all
// go through the manager's heap procedure. Requests above `refuseAbove` are
// recorded and refused (as a full heap would), so that a case that would ask
// for gigabytes fails at once instead of running on.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdlib>

#include "toolkit/base/memory_testing.h"

class HeapRequests {
 public:
  explicit HeapRequests(size_t refuseAbove = size_t{256} << 20) {
    largest_ = total_ = 0;
    limit_ = refuseAbove;
    KivoSetMallocProc(Record);
  }
  ~HeapRequests() { KivoSetMallocProc(nullptr); }
  HeapRequests(const HeapRequests&) = delete;
  HeapRequests& operator=(const HeapRequests&) = delete;

  size_t largest() const { return largest_; }
  size_t total() const { return total_; }

 private:
  static void* Record(size_t size) {
    largest_ = std::max(largest_, size);
    total_ += size;
    return size > limit_ ? nullptr : std::malloc(size);
  }
  static inline size_t largest_ = 0;
  static inline size_t total_ = 0;
  static inline size_t limit_ = 0;
};
