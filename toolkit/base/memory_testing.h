// Test seam of the memory manager: the heap allocator it calls, so that tests
// can make allocations fail. A null procedure restores malloc.
#pragma once

#include <cstddef>

using KivoMallocProc = void* (*)(size_t size);
void KivoSetMallocProc(KivoMallocProc proc);
