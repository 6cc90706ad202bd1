// Benchmark: the graph table of every staff of a fixture page against a plain two-pass union-find labelling of the same images.
#include <benchmark/benchmark.h>

#include <cstring>
#include <numeric>
#include <vector>

#include "app/application_colours.h"
#include "recognition/graphs.h"
#include "recognition/page_analysis.h"
#include "recognition/page_image.h"
#include "recognition/recognition_offscreens.h"
#include "recognition/staff_finding.h"
#include "recognition/staff_table.h"
#include "recognition/tuning.h"
#include "toolkit/gtk/image_decoding.h"

namespace {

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
  if (!staves.empty()) return staves;
  const Rect screen{0, 0, 600, 800};
  KivoInitGraphics(&screen);
  KivoInstallImageDecoding();
  InitCouleursApplication();
  InitReglagesDefaut();
  KivoOffscreen* page = LoadPage();
  KivoOffscreen* copy = DupliqueOffscreen(page);
  if (!page || !RecherchePortees(copy)) return staves;
  for (int16_t s = 0; s < AnalysePage.NbPortees; ++s) {
    const Portee* p = PorteeDeLaPage(s);
    const Rect z{p->Zone.top, p->Zone.left, p->Zone.bottom, p->Zone.right};
    KivoOffscreen* staff = CreeOffscreen(static_cast<int16_t>(z.right - z.left), static_cast<int16_t>(z.bottom - z.top), 8);
    const uint8_t* source = GetPixelsOffscreen(page);
    const int32_t rbSource = PixelsRowBytes;
    uint8_t* destination = GetPixelsOffscreen(staff);
    CopieLignes8Bits(source + static_cast<intptr_t>(z.top) * rbSource + z.left, rbSource, destination, PixelsRowBytes,
                     z.right - z.left, z.bottom - z.top);
    staves.push_back(staff);
  }
  DisposeOffscreen(&page);
  return staves;
}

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
  state.counters["graphs/page"] = static_cast<double>(graphs) / static_cast<double>(state.iterations());
}
BENCHMARK(GraphTable)->Unit(benchmark::kMillisecond);

int32_t Find(std::vector<int32_t>& parent, int32_t a) {
  while (parent[static_cast<size_t>(a)] != a) a = parent[static_cast<size_t>(a)] = parent[static_cast<size_t>(parent[static_cast<size_t>(a)])];
  return a;
}

// Two-pass 8-connected labelling with union-find: labels only, no runs.
int32_t UnionFindLabels(KivoOffscreen* image, std::vector<int32_t>& labels, std::vector<int32_t>& parent) {
  const uint8_t* base = GetPixelsOffscreen(image);
  const int32_t rb = PixelsRowBytes, w = PixelsBornes.right, h = PixelsBornes.bottom;
  labels.assign(static_cast<size_t>(w) * h, 0);
  parent.assign(1, 0);
  const uint8_t ink = CouleurNoir;
  for (int32_t y = 0; y < h; ++y) {
    for (int32_t x = 0; x < w; ++x) {
      if (base[static_cast<intptr_t>(y) * rb + x] != ink) continue;
      int32_t l = 0;
      auto join = [&](int32_t n) {
        if (n == 0) return;
        if (l == 0) {
          l = n;
        } else {
          const int32_t a = Find(parent, l), b = Find(parent, n);
          if (a != b) parent[static_cast<size_t>(std::max(a, b))] = std::min(a, b);
        }
      };
      if (x > 0) join(labels[static_cast<size_t>(y) * w + x - 1]);
      if (y > 0) {
        for (int32_t dx = -1; dx <= 1; ++dx)
          if (x + dx >= 0 && x + dx < w) join(labels[static_cast<size_t>(y - 1) * w + x + dx]);
      }
      if (l == 0) {
        l = static_cast<int32_t>(parent.size());
        parent.push_back(l);
      }
      labels[static_cast<size_t>(y) * w + x] = l;
    }
  }
  int32_t count = 0;
  for (size_t i = 1; i < parent.size(); ++i) count += Find(parent, static_cast<int32_t>(i)) == static_cast<int32_t>(i);
  for (int32_t& l : labels) l = l ? Find(parent, l) : 0;
  return count;
}

void UnionFind(benchmark::State& state) {
  auto& staves = Staves();
  if (staves.empty()) return state.SkipWithError("no staff found");
  std::vector<int32_t> labels, parent;
  int64_t components = 0;
  for (auto _ : state) {
    for (KivoOffscreen* s : staves) components += UnionFindLabels(s, labels, parent);
    benchmark::DoNotOptimize(labels.data());
  }
  state.counters["components/page"] = static_cast<double>(components) / static_cast<double>(state.iterations());
}
BENCHMARK(UnionFind)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
