// Memory manager against the C heap: allocate/free pairs and growth by steps.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <vector>

#include "toolkit/base/memory.h"

namespace {

// Times rounds of allocation and release through four allocators, then the growth of one block in
// small steps through two. A pair round fills its whole array before releasing anything, so 1000
// blocks are alive at once. The arrays are created before the timed loop and stay out of the
// figures. An item is one allocate/release pair or one growth step.
constexpr int kBatch = 1000;          // live blocks per round
constexpr int32_t kBlockSize = 64;    // bytes per block
constexpr int32_t kGrowStep = 16;     // bytes added per growth step
// Growth ends at 4096 * 16 = 65536 bytes.
constexpr int32_t kGrowSteps = 4096;  // steps per handle

void NewDisposeHandle(benchmark::State& state) {
  std::vector<Handle> handles(kBatch);
  for (auto _ : state) {
    for (auto& h : handles) h = NewHandle(kBlockSize, FourCC("bnch"));
    benchmark::DoNotOptimize(handles.data());
    for (auto h : handles) DisposeHandle(h);
  }
  state.SetItemsProcessed(state.iterations() * kBatch);
}

void NewDisposePtr(benchmark::State& state) {
  std::vector<Ptr> ptrs(kBatch);
  for (auto _ : state) {
    for (auto& p : ptrs) p = NewPtr(kBlockSize);
    benchmark::DoNotOptimize(ptrs.data());
    for (auto p : ptrs) DisposePtr(p);
  }
  state.SetItemsProcessed(state.iterations() * kBatch);
}

void NewDisposeBlock(benchmark::State& state) {
  std::vector<Ptr> ptrs(kBatch);
  for (auto _ : state) {
    for (auto& p : ptrs) p = KivoNewBlock(kBlockSize, FourCC("bnch"));
    benchmark::DoNotOptimize(ptrs.data());
    for (auto p : ptrs) KivoDisposeBlock(p);
  }
  state.SetItemsProcessed(state.iterations() * kBatch);
}

void MallocFree(benchmark::State& state) {
  std::vector<void*> ptrs(kBatch);
  for (auto _ : state) {
    for (auto& p : ptrs) p = std::malloc(kBlockSize);
    // Compilers may drop a malloc whose result is only freed; exposing the array keeps the calls.
    benchmark::DoNotOptimize(ptrs.data());
    for (auto p : ptrs) std::free(p);
  }
  state.SetItemsProcessed(state.iterations() * kBatch);
}

void SetHandleSizeGrowth(benchmark::State& state) {
  for (auto _ : state) {
    Handle h = NewHandle(0, FourCC("bnch"));
    for (int32_t i = 1; i <= kGrowSteps; ++i) {
      // The block may move as it grows, so the write below goes through h again. It touches the
      // last byte of the new size: for i = 3, index 47 of 48.
      SetHandleSize(h, i * kGrowStep);
      (*h)[i * kGrowStep - 1] = 1;
    }
    DisposeHandle(h);
  }
  state.SetItemsProcessed(state.iterations() * kGrowSteps);
}

void ReallocGrowth(benchmark::State& state) {
  for (auto _ : state) {
    // realloc on null acts as malloc, so the first step needs no special case.
    char* p = nullptr;
    for (int32_t i = 1; i <= kGrowSteps; ++i) {
      p = static_cast<char*>(std::realloc(p, static_cast<size_t>(i * kGrowStep)));
      p[i * kGrowStep - 1] = 1;
    }
    std::free(p);
  }
  state.SetItemsProcessed(state.iterations() * kGrowSteps);
}

}  // namespace

BENCHMARK(NewDisposeHandle);
BENCHMARK(NewDisposePtr);
BENCHMARK(NewDisposeBlock);
BENCHMARK(MallocFree);
BENCHMARK(SetHandleSizeGrowth);
BENCHMARK(ReallocGrowth);
BENCHMARK_MAIN();
