// Test seam of the FPCT recorder: a size past which appends fail as a memory failure would.
#pragma once

#include <cstdint>

// 0 removes the limit.
void KivoSetFPCTAppendLimitForTest(int32_t bytes);
