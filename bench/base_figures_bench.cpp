// The figures of the files written and read with a point whatever the locale:
// the toolkit's writer and reader beside printf's and strtof's, which follow
// the process locale, on the same 4096 floats of the files' kinds.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "toolkit/base/figures.h"

namespace {

constexpr int kCount = 4096;

// Bar widths, staff heights and scales: a few units with 3 decimals and more.
const std::vector<float>& Floats() {
  static const std::vector<float> values = [] {
    std::vector<float> v;
    uint32_t seed = 7;
    for (int i = 0; i < kCount; ++i) {
      seed = seed * 1103515245 + 12345;
      v.push_back(static_cast<float>((seed >> 8) % 400000) / 13331.0f);
    }
    return v;
  }();
  return values;
}

const std::vector<std::string>& Texts() {
  static const std::vector<std::string> texts = [] {
    std::vector<std::string> t;
    char text[64];
    for (const float v : Floats()) {
      std::snprintf(text, sizeof text, "%.3f", static_cast<double>(v));
      t.emplace_back(text);
    }
    return t;
  }();
  return texts;
}

void BM_FiguresWriteFixed(benchmark::State& state) {
  char text[64];
  for (auto _ : state)
    for (const float v : Floats())
      benchmark::DoNotOptimize(KivoFormatFixedFigure(static_cast<double>(v), 3, text, sizeof text));
  state.SetItemsProcessed(state.iterations() * kCount);
}
BENCHMARK(BM_FiguresWriteFixed);

void BM_SnprintfFixed(benchmark::State& state) {
  char text[64];
  for (auto _ : state)
    for (const float v : Floats())
      benchmark::DoNotOptimize(std::snprintf(text, sizeof text, "%.3f", static_cast<double>(v)));
  state.SetItemsProcessed(state.iterations() * kCount);
}
BENCHMARK(BM_SnprintfFixed);

void BM_FiguresRead(benchmark::State& state) {
  for (auto _ : state)
    for (const std::string& t : Texts()) benchmark::DoNotOptimize(KivoReadFigureFloatOrComma(t.c_str()));
  state.SetItemsProcessed(state.iterations() * kCount);
}
BENCHMARK(BM_FiguresRead);

void BM_Strtof(benchmark::State& state) {
  for (auto _ : state)
    for (const std::string& t : Texts()) benchmark::DoNotOptimize(std::strtof(t.c_str(), nullptr));
  state.SetItemsProcessed(state.iterations() * kCount);
}
BENCHMARK(BM_Strtof);

}  // namespace

BENCHMARK_MAIN();
