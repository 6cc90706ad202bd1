// The largest block the toolkit's memory manager asks the heap for while a case runs: a cost bound a test can assert without timing anything.
//
// A reader that trusts a size read from a file makes one huge block for it
// (an image, an unpacked block, a resampled view); the largest request tells
// whether the size was checked first. Off-screen buffers, handles and tagged
// blocks all go through the manager's heap procedure. Requests above
// `refuseAbove` are recorded and refused (as a full heap would), so that a
// case that would ask for gigabytes fails at once instead of running on.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdlib>

#include "toolkit/base/memory_testing.h"

class LargestAllocation {
 public:
  explicit LargestAllocation(size_t refuseAbove = size_t{256} << 20) {
    largest_ = 0;
    limit_ = refuseAbove;
    KivoSetMallocProc(Record);
  }
  ~LargestAllocation() { KivoSetMallocProc(nullptr); }
  LargestAllocation(const LargestAllocation&) = delete;
  LargestAllocation& operator=(const LargestAllocation&) = delete;

  size_t bytes() const { return largest_; }

 private:
  static void* Record(size_t size) {
    largest_ = std::max(largest_, size);
    return size > limit_ ? nullptr : std::malloc(size);
  }
  static inline size_t largest_ = 0;
  static inline size_t limit_ = 0;
};
