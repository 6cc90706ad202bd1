// Page loading (PNG and PDF), cleaning and staff finding of a fixture page, stage by stage, against a plain pass over the pixels.
#include <benchmark/benchmark.h>

#include <cstring>

#include "app/application_colours.h"
#include "documents/document.h"
#include "recognition/page_image.h"
#include "recognition/page_loading.h"
#include "recognition/page_quality.h"
#include "recognition/recognition_offscreens.h"
#include "recognition/staff_finding.h"
#include "recognition/staff_table.h"
#include "recognition/tuning.h"
#include "toolkit/gtk/image_decoding.h"
#include "bench/support/recognition_start.h"

namespace {

constexpr const char* kPage = "BWV-127";

void Start() { StartRecognitionBench(); }

PageDocument Page(const char* extension) {
  PageDocument p{};
  std::snprintf(p.LibPath, sizeof p.LibPath, "%s/recognition/", ZINT_TEST_DATA);
  std::snprintf(p.NomFichier, sizeof p.NomFichier, "%s.%s", kPage, extension);
  p.NumPage = 1;
  p.ForceEchellePdf = 1.0f;  // the automatic rule is measured apart
  return p;
}

// A thresholded copy of the PNG page, made once.
KivoOffscreen* ThresholdedPage() {
  static KivoOffscreen* page = nullptr;
  if (!page) {
    PageDocument p = Page("png");
    ChargeFichierGraphique(&p, &page);
    SeuilleOffscreen(page, kSeuilPageDefaut);
  }
  return page;
}

void BM_LoadPng(benchmark::State& state) {
  Start();
  for (auto _ : state) {
    PageDocument p = Page("png");
    KivoOffscreen* image = nullptr;
    ChargeFichierGraphique(&p, &image);
    DisposeOffscreen(&image);
  }
}

void BM_LoadPdf(benchmark::State& state) {
  Start();
  for (auto _ : state) {
    PageDocument p = Page("pdf");
    KivoOffscreen* image = nullptr;
    ChargeFichierGraphique(&p, &image);
    DisposeOffscreen(&image);
  }
}

// Baseline: read every pixel of the page once.
void BM_BaselineReadEveryPixel(benchmark::State& state) {
  Start();
  KivoOffscreen* page = ThresholdedPage();
  for (auto _ : state) {
    const uint8_t* base = GetPixelsOffscreen(page);
    uint64_t sum = 0;
    for (int32_t y = 0; y < PixelsBornes.bottom; ++y)
      for (int32_t x = 0; x < PixelsBornes.right; ++x) sum += base[static_cast<size_t>(y) * PixelsRowBytes + x];
    benchmark::DoNotOptimize(sum);
  }
}

// A stage run on a fresh copy of the thresholded page each time.
template <typename Stage>
void RunOnCopy(benchmark::State& state, Stage stage) {
  Start();
  KivoOffscreen* page = ThresholdedPage();
  for (auto _ : state) {
    state.PauseTiming();
    KivoOffscreen* copy = DupliqueOffscreen(page);
    state.ResumeTiming();
    stage(copy);
    state.PauseTiming();
    if (copy) DisposeOffscreen(&copy);
    state.ResumeTiming();
  }
}

void BM_Threshold(benchmark::State& state) { RunOnCopy(state, [](KivoOffscreen* o) { SeuilleOffscreen(o, kSeuilPageDefaut); }); }
void BM_Margins(benchmark::State& state) { RunOnCopy(state, [](KivoOffscreen* o) { SupprimeMarges(o); }); }
void BM_Despeckle3(benchmark::State& state) { RunOnCopy(state, [](KivoOffscreen* o) { DepoussiereOffscreen(o, 3); }); }
// Baseline: the counting walk started from every pixel, without the shortcut.
void BM_Despeckle3WalkEveryPixel(benchmark::State& state) {
  RunOnCopy(state, [](KivoOffscreen* o) {
    uint8_t* base = GetPixelsOffscreen(o);
    DepoussiereImageParMarche({base, PixelsRowBytes, PixelsBornes.right - PixelsBornes.left,
                               PixelsBornes.bottom - PixelsBornes.top},
                              3, CouleurNoir, CouleurBlanc, CouleurRouge);
  });
}
void BM_NoiseScore(benchmark::State& state) {
  RunOnCopy(state, [](KivoOffscreen* o) {
    uint8_t* base = GetPixelsOffscreen(o);
    benchmark::DoNotOptimize(ScoreBruitPage(base, PixelsRowBytes, PixelsBornes.right, PixelsBornes.bottom));
  });
}
void BM_HorizontalFilter(benchmark::State& state) {
  RunOnCopy(state, [](KivoOffscreen* o) {
    uint8_t* base = GetPixelsOffscreen(o);
    FiltreHorizontalPage(base, PixelsRowBytes, PixelsBornes.right, PixelsBornes.bottom, 10);
  });
}
void BM_ColumnScans(benchmark::State& state) {
  RunOnCopy(state, [](KivoOffscreen* o) {
    uint8_t* base = GetPixelsOffscreen(o);
    FiltreHorizontalPage(base, PixelsRowBytes, PixelsBornes.right, PixelsBornes.bottom, 10);
    std::vector<int32_t> blanks(static_cast<size_t>(PixelsBornes.bottom), 0);
    benchmark::DoNotOptimize(RecherchePositionLignePortee(o, blanks.data()));
    SequencesRecherche().clear();
  });
}
void BM_WholeStaffFinding(benchmark::State& state) {
  RunOnCopy(state, [](KivoOffscreen*& o) {
    EffacePortees();
    RecherchePortees(o);  // disposes the page
    o = nullptr;
  });
}

// The page's quality as the page window's title asks for it: the staff
// search of the page thresholded first (its baseline: BM_WholeStaffFinding,
// which starts from the thresholded page).
void BM_QualityOfAThresholdedPage(benchmark::State& state) {
  RunOnCopy(state, [](KivoOffscreen*& o) {
    benchmark::DoNotOptimize(CalculeQualiteImage(o));  // disposes the page
    o = nullptr;
  });
}

}  // namespace

BENCHMARK(BM_LoadPng)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadPdf)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BaselineReadEveryPixel)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Threshold)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Margins)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Despeckle3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Despeckle3WalkEveryPixel)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NoiseScore)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HorizontalFilter)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ColumnScans)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WholeStaffFinding)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QualityOfAThresholdedPage)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
