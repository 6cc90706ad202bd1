// Selecting a page of a document: its image read back from the page's spool (the file unchanged) against decoding and cleaning the page file again; a quarter turn of the page, which loads it again, against turning its image alone.
#include <benchmark/benchmark.h>

#include <string>

#include "app/commands/commands.h"
#include "app/page_window.h"
#include "bench/support/recognition_start.h"
#include "documents/document.h"
#include "documents/page_selection.h"
#include "recognition/page_image.h"
#include "recognition/recognition_offscreens.h"
#include "recognition/tuning.h"
#include "services/application_colours.h"
#include "toolkit/gtk/image_decoding.h"

namespace {

// A full-size page (300 dpi).
constexpr const char* kPage = "anke.png";

void Start() { StartRecognitionBench(); }

// A one-page document of the fixture page, selected once so that it has its spool.
bool OuvrePage() {
  Start();
  VideDocument();
  const std::string dossier = std::string(ZINT_TEST_DATA) + "/recognition";
  return AjoutePage(dossier.c_str(), kPage) && ListePages.ImageCourante;
}

void Selection(benchmark::State& state, bool recharge) {
  if (!OuvrePage()) {
    state.SkipWithError("the fixture page can't be loaded");
    return;
  }
  for (auto _ : state) {
    if (!SelectionnePage(0, recharge)) state.SkipWithError("selection failed");
  }
  VideDocument();
  LibereVuePage();
}

// The page image from its spool: what selecting a page costs while the file is unchanged.
void BM_SelectionDepuisSpool(benchmark::State& state) { Selection(state, false); }
// Baseline: the page file decoded, thresholded and cleaned again at each selection.
void BM_SelectionRechargeFichier(benchmark::State& state) { Selection(state, true); }

// Image > Quarter Turn Clockwise: the page loaded again with its new turn.
void BM_QuartDeTour(benchmark::State& state) {
  if (!OuvrePage()) {
    state.SkipWithError("the fixture page can't be loaded");
    return;
  }
  for (auto _ : state) {
    GereMenuImage(4);
    if (!ListePages.ImageCourante) state.SkipWithError("the page was not loaded again");
  }
  VideDocument();
  LibereVuePage();
}

// Baseline: the page's image turned alone, as the command once did (its
// cleaning then no longer the turned page's).
void BM_QuartDeTourImageSeule(benchmark::State& state) {
  if (!OuvrePage()) {
    state.SkipWithError("the fixture page can't be loaded");
    return;
  }
  for (auto _ : state) {
    KivoOffscreen* tourne = QuartTourHoraireOffscreen(ListePages.ImageCourante);
    if (!tourne) state.SkipWithError("no memory for the turned image");
    DisposeOffscreen(&tourne);
  }
  VideDocument();
  LibereVuePage();
}

BENCHMARK(BM_SelectionDepuisSpool)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SelectionRechargeFichier)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QuartDeTour)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QuartDeTourImageSeule)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
