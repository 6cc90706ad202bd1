// The toolkit's live objects counted before and after a case, for the leaks LeakSanitizer cannot see.
//
// An off-screen, handle or region that a case forgets to dispose often stays
// reachable (an off-screen on the recognition engine's live list, a region
// held by a live port, a handle in a cache), so LeakSanitizer reports nothing
// at exit. Taking LiveObjects::Now() before a case and checking
// NothingLeft(before) after it catches such a leak on the path it comes from.
// Caches that a path fills once for the process (fonts, the resampling cache)
// must be warmed by running the path once before counting.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>

#include "toolkit/base/memory.h"
#include "toolkit/graphics/offscreens.h"
#include "toolkit/graphics/regions.h"

struct LiveObjects {
  int64_t offscreens = 0;
  int64_t regions = 0;
  int64_t handles = 0;
  int64_t blocks = 0;

  static LiveObjects Now() {
    const KivoMemoryCounters memory = KivoGetMemoryCounters();
    return LiveObjects{KivoLiveOffscreenCount(), KivoLiveRegionCount(), memory.handles, memory.blocks};
  }
};

// Success when every count is back where it was; otherwise the counts that
// grew (or shrank) and by how much.
inline ::testing::AssertionResult NothingLeft(const LiveObjects& before) {
  const LiveObjects after = LiveObjects::Now();
  std::ostringstream changes;
  const auto compare = [&](const char* what, int64_t was, int64_t is) {
    if (was != is) changes << " " << what << " " << was << " -> " << is << ";";
  };
  compare("off-screens", before.offscreens, after.offscreens);
  compare("regions", before.regions, after.regions);
  compare("handles", before.handles, after.handles);
  compare("blocks", before.blocks, after.blocks);
  if (changes.str().empty()) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "live objects left:" << changes.str();
}
