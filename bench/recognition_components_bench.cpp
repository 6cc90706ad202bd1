// Benchmark: the graph table of every staff of a fixture page against a plain two-pass union-find labelling of the same images.
#include <benchmark/benchmark.h>

#include <cstring>
#include <numeric>
#include <vector>

#include "bench/support/plain_page.h"
#include "bench/support/recognition_start.h"
#include "recognition/graphs.h"
#include "recognition/page_analysis.h"
#include "recognition/page_image.h"
#include "recognition/recognition_offscreens.h"
#include "recognition/staff_finding.h"
#include "recognition/staff_table.h"
#include "recognition/tuning.h"
#include "services/application_colours.h"
#include "toolkit/gtk/image_decoding.h"

namespace {

// Decodes to 32 bits, converts to 8 and thresholds the result in place. The decoded image is
// disposed whether or not the conversion worked; the caller owns the page, or gets null.
KivoOffscreen* LoadPage() {
  KivoOffscreen* decode = KivoLoadImageFileToOffscreen(ZINT_TEST_DATA "/recognition/anna-magdalena-05.png");
  if (!decode) return nullptr;
  KivoOffscreen* page = ConvertitOffscreen32En8(decode);
  KivoDisposeOffscreen(decode);
  if (page) SeuilleOffscreen(page, kSeuilPageDefaut);
  return page;
}

// The staff images of the fixture page, cut at their zone rectangles.
std::vector<KivoOffscreen*>& Staves() {
  static std::vector<KivoOffscreen*> staves;
  // Only a successful cut is remembered: an empty list makes the next call load and search again.
  if (!staves.empty()) return staves;
  StartRecognitionBench();
  KivoOffscreen* page = LoadPage();
  // The staff search disposes the image it is given, so it gets a copy and the page stays whole
  // for cutting.
  KivoOffscreen* copy = DupliqueOffscreen(page);
  if (!page || !RecherchePortees(copy)) return staves;
  for (int16_t s = 0; s < AnalysePage.NbPortees; ++s) {
    const Portee* p = PorteeDeLaPage(s);
    const Rect z{p->Zone.top, p->Zone.left, p->Zone.bottom, p->Zone.right};
    KivoOffscreen* staff = CreeOffscreen(static_cast<int16_t>(z.right - z.left), static_cast<int16_t>(z.bottom - z.top), 8);
    const uint8_t* source = GetPixelsOffscreen(page);
    // GetPixelsOffscreen leaves the row bytes in a global, so the page's value is saved before the
    // call for the staff replaces it.
    const int32_t rbSource = PixelsRowBytes;
    uint8_t* destination = GetPixelsOffscreen(staff);
    // The first pixel is top rows down and left bytes in: with top 100, left 20 and 2480 bytes a
    // row, at 248020.
    CopieLignes8Bits(source + static_cast<intptr_t>(z.top) * rbSource + z.left, rbSource, destination, PixelsRowBytes,
                     z.right - z.left, z.bottom - z.top);
    staves.push_back(staff);
  }
  DisposeOffscreen(&page);
  return staves;
}

// Times building the graph table of each staff in turn. The table is global, so its count is read
// before the next staff is built, and one disposal at the end of each turn is timed too.
void GraphTable(benchmark::State& state) {
  auto& staves = Staves();
  if (staves.empty()) return state.SkipWithError("no staff found");
  int64_t graphs = 0;
  for (auto _ : state) {
    for (KivoOffscreen* s : staves) {
      ConstruitTableauGraphesImage(s, 0);
      graphs += NbGraphes;
    }
    DisposeTableauGraphes();
  }
  state.counters["staves"] = static_cast<double>(staves.size());
  // The count grows over all turns, so it is divided by their number to give one page's graphs.
  state.counters["graphs/page"] = static_cast<double>(graphs) / static_cast<double>(state.iterations());
}
BENCHMARK(GraphTable)->Unit(benchmark::kMillisecond);

void UnionFind(benchmark::State& state) {
  auto& staves = Staves();
  if (staves.empty()) return state.SkipWithError("no staff found");
  // Declared outside the loop so that their storage can be reused from staff to staff.
  std::vector<int32_t> labels, parent;
  int64_t components = 0;
  for (auto _ : state) {
    for (KivoOffscreen* s : staves) {
      const uint8_t* pixels = GetPixelsOffscreen(s);  // sets the bounds and row bytes read below
      // Right and bottom serve as width and height, which holds because the staff images' bounds
      // start at 0.
      components += UnionFindLabels(pixels, PixelsBornes.right, PixelsBornes.bottom, PixelsRowBytes, CouleurNoir,
                                    labels, parent);
    }
    benchmark::DoNotOptimize(labels.data());
  }
  state.counters["components/page"] = static_cast<double>(components) / static_cast<double>(state.iterations());
}
BENCHMARK(UnionFind)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
