// The abort poll as the recognition's tight loops call it: TesteInterruption
// (a tick read, the full poll at most every 3 ticks) against a plain flag
// read and a bare tick read, measured in the same run.
#include <benchmark/benchmark.h>

#include "services/progress.h"
#include "toolkit/base/clock.h"

namespace {

volatile bool gFlag = false;

void BM_PlainFlagRead(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(gFlag);
}
BENCHMARK(BM_PlainFlagRead);

void BM_TickCountRead(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(TickCount());
}
BENCHMARK(BM_TickCountRead);

void BM_TesteInterruption(benchmark::State& state) {
  SetInterruption(false);
  for (auto _ : state) benchmark::DoNotOptimize(TesteInterruption());
}
BENCHMARK(BM_TesteInterruption);

}  // namespace

BENCHMARK_MAIN();
