// Selecting a page of a document: its image read back from the page's spool (the file unchanged) against decoding and cleaning the page file again; a quarter turn of the page, which loads it again, against turning its image alone; the check of a page entering a document of many pages (one file, one page, whatever its name), and the reading of a document file of thousands of pages, each checked so, against comparing names alone.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/commands/commands.h"
#include "app/page_window.h"
#include "bench/support/bench_folder.h"
#include "bench/support/recognition_start.h"
#include "documents/document.h"
#include "documents/lfs_file.h"
#include "documents/page_selection.h"
#include "recognition/page_image.h"
#include "recognition/recognition_offscreens.h"
#include "recognition/tuning.h"
#include "services/application_colours.h"
#include "toolkit/base/memory.h"
#include "toolkit/base/string_utils.h"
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

// The document of `nombre` pages of the bench folder, each a file of its
// own (empty files: the check reads no image), and the entry of another
// file of that folder.
bool DocumentDePages(PageDocument* entree, int16_t nombre) {
  if (BenchFolder().empty()) return false;
  VideDocument();
  ListePages.Pages = NewHandleClear(nombre * static_cast<int32_t>(sizeof(PageDocument)), FourCC("NHMD"));
  if (!ListePages.Pages) return false;
  ListePages.NbPages = nombre;
  for (int16_t i = 0; i < nombre; ++i) {
    PageDocument* p = PageDuDocument(i);
    std::snprintf(p->LibPath, sizeof p->LibPath, "%s", BenchFolder().c_str());
    std::snprintf(p->NomFichier, sizeof p->NomFichier, "page-%04d.png", i);
    p->NumPage = 1;
    std::ofstream(BenchFolder() + "/" + p->NomFichier);
  }
  *entree = PageDocument{};
  std::snprintf(entree->LibPath, sizeof entree->LibPath, "%s", BenchFolder().c_str());
  std::snprintf(entree->NomFichier, sizeof entree->NomFichier, "new.png");
  entree->NumPage = 1;
  std::ofstream(BenchFolder() + "/new.png");
  return true;
}

// The check of every way in: the entry's name, then whether its file is a
// page's (the same path, or the same device and inode, each page's file
// read at the check) or has a page's name.
void PageEntrant(benchmark::State& state, int16_t nombre) {
  PageDocument entree;
  if (!DocumentDePages(&entree, nombre)) {
    state.SkipWithError("no bench folder");
    return;
  }
  for (auto _ : state) {
    if (PageRefusee(&entree, -1)) state.SkipWithError("the new page was refused");
  }
  VideDocument();
}

// Baseline: the pages' names alone compared with the entry's, as the check
// once passed over every file of another name.
void NomsSeuls(benchmark::State& state, int16_t nombre) {
  PageDocument entree;
  if (!DocumentDePages(&entree, nombre)) {
    state.SkipWithError("no bench folder");
    return;
  }
  for (auto _ : state) {
    int16_t pareils = 0;
    for (int16_t i = 0; i < ListePages.NbPages; ++i)
      if (KivoCompareNoCase(PageDuDocument(i)->NomFichier, entree.NomFichier) == 0) ++pareils;
    benchmark::DoNotOptimize(pareils);
  }
  VideDocument();
}

void BM_PageEntrantDocument200(benchmark::State& state) { PageEntrant(state, 200); }
void BM_NomsSeulsDocument200(benchmark::State& state) { NomsSeuls(state, 200); }
void BM_PageEntrantDocument2000(benchmark::State& state) { PageEntrant(state, 2000); }
void BM_NomsSeulsDocument2000(benchmark::State& state) { NomsSeuls(state, 2000); }

// A document file of this many pages, each a file of its own.
constexpr int16_t kPagesLecture = 2000;

// The folder of the document file of kPagesLecture pages (empty files: the
// reading reads no image, no page being current), written once; empty when
// it can't be made.
const std::string& DocumentLecture() {
  static const std::string dossier = [] {
    if (BenchFolder().empty()) return std::string();
    const std::string d = BenchFolder() + "/lecture";
    std::filesystem::create_directories(d);
    std::ofstream document(d + "/grand.lfs");
    document << "DebutDocument\nNumPage -1\nDebutListe\n";
    for (int16_t i = 0; i < kPagesLecture; ++i) {
      char nom[32];
      std::snprintf(nom, sizeof nom, "p%04d.png", i);
      std::ofstream(d + "/" + nom);
      document << "DebutPage LibPath \"" << d << "\" NomFichier \"" << nom << "\" NumPage 1 FinPage\n";
    }
    document << "FinListe\nFinDocument\n";
    return document ? d : std::string();
  }();
  return dossier;
}

// Opening the document: each page read and checked as it enters (its name,
// then whether its file is a page's, or has a page's name).
void BM_LectureDocument2000(benchmark::State& state) {
  Start();
  if (DocumentLecture().empty()) {
    state.SkipWithError("no bench folder");
    return;
  }
  for (auto _ : state) {
    if (!ChargeDocumentLfs(DocumentLecture().c_str(), "grand.lfs", true) || ListePages.NbPages != kPagesLecture)
      state.SkipWithError("the document was not read whole");
  }
  VideDocument();
}

// Baseline: the same pairs compared by name alone, each page's name with
// the names of the pages before it, in the document read.
void BM_NomsSeulsLecture2000(benchmark::State& state) {
  Start();
  if (DocumentLecture().empty() || !ChargeDocumentLfs(DocumentLecture().c_str(), "grand.lfs", true)) {
    state.SkipWithError("no bench folder");
    return;
  }
  for (auto _ : state) {
    int32_t pareils = 0;
    for (int16_t n = 0; n < ListePages.NbPages; ++n)
      for (int16_t i = 0; i < n; ++i)
        if (KivoCompareNoCase(PageDuDocument(i)->NomFichier, PageDuDocument(n)->NomFichier) == 0) ++pareils;
    benchmark::DoNotOptimize(pareils);
  }
  VideDocument();
}

BENCHMARK(BM_SelectionDepuisSpool)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SelectionRechargeFichier)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QuartDeTour)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QuartDeTourImageSeule)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PageEntrantDocument200)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_NomsSeulsDocument200)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PageEntrantDocument2000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_NomsSeulsDocument2000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LectureDocument2000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NomsSeulsLecture2000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
