// Every fixture page recognised through the page drivers (PNG pages one by one, PDF pieces whole) with the time of each stage, beside a plain pipeline on the same page (decode to grey, threshold, union-find labelling, row run lengths) and loading the pages alone; a page of two voices in 12/8 beside one as full in 4/4, whose bars' fit grows with their notes; and a staff cut-out recognised clean and under dust.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "app/page_window.h"
#include "bench/support/bench_folder.h"
#include "bench/support/plain_page.h"
#include "documents/document.h"
#include "documents/document_files.h"
#include "documents/page_drivers.h"
#include "documents/page_selection.h"
#include "documents/preferences.h"
#include "documents/recognition_settings.h"
#include "recognition/page_loading.h"
#include "recognition/recognition_offscreens.h"
#include "recognition/staff_table.h"
#include "recognition/tuning.h"
#include "services/app_strings.h"
#include "services/application_colours.h"
#include "services/temporary_files.h"
#include "toolkit/base/memory.h"
#include "toolkit/gtk/image_decoding.h"
#include "toolkit/gtk/pdf.h"
#include "toolkit/text/fonts.h"
#include "toolkit/text/text.h"

namespace {

const char* const kPieces[] = {
    "02-BlueBells",      "BWV-127", "Czerny_Op_821_No_002", "GiulianiOp100No12", "J95000-Banzai-Bushi",
    "JPM069-Asaku-Tomo", "anke",    "anna-magdalena-05",    "knjze12monferD",    "liszt-consolation-no1",
};

// The full-size PNG pages (300 dpi), and two short pages whose clef search inside bars works hardest: a staff
// whose bars change their clef once or twice among their notes, and one whose rests score as bass clefs.
const char* const kPngPages[] = {
    "02-BlueBells",        "BWV-127",
    "Czerny_Op_821_No_002", "GiulianiOp100No12-page1",
    "GiulianiOp100No12-page2", "J95000-Banzai-Bushi",
    "JPM069-Asaku-Tomo",   "anke",
    "anna-magdalena-05",   "knjze12monferD",
    "liszt-consolation-no1", "clef-changes-in-a-bar",
    "rests-not-clefs",
};

// Two full pages of two voices in eighths a staff, heads often a second apart: 33 bars of 12/8 and 44 bars of
// 4/4, as many notes a page. The bars of 12/8 are long, and a bar that fits no way was searched through
// every list of changes, which grows with the bar's notes far faster than with the page's.
const char* const kPagesVoix[] = {"twelve-eight-voices", "four-four-voices"};

std::string gSortie;

// Times are the process's processor time: on a shared machine the wall
// clock also counts the turns of the other programs.
struct Clock {
  using time_point = double;
  static double now() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1000.0 + static_cast<double>(t.tv_nsec) / 1e6;
  }
};
double MsSince(double t) { return Clock::now() - t; }

void Start() {
  static bool started = false;
  if (started) return;
  const Rect screen{0, 0, 600, 800};
  KivoInitGraphics(&screen);
  KivoInstallImageDecoding();
  InitCouleursApplication();
  KivoSetFontsFolder(ZINT_APP_DIR "/Fonts");
  KivoInstallTextHooks();
  // The result and music files go to a folder of the run's own, removed at its end.
  gSortie = BenchFolder();
  DefinitDossierSortie(gSortie.c_str());
  InitPreferences(&PreferencesApplication);
  PreferencesApplication.ChargeAuto = 0;
  InitConfigReconnaissance(&ListePages.Config);
  InitReglagesDefaut();
  LangueInterface = kLangueAnglais;
  ListePages.PageCourante = -1;
  started = true;
}

// The document table of one fixture file (a PDF piece or a PNG page); its page count.
int16_t OuvreDocument(const char* piece, const char* extension = ".pdf") {
  const std::string dossier = std::string(ZINT_TEST_DATA) + "/recognition/";
  const std::string nom = std::string(piece) + extension;
  const int16_t pages = NbPagesFichier(dossier.c_str(), nom.c_str());
  if (pages <= 0) return 0;
  for (int16_t i = 0; i < pages; ++i) {
    PageDocument* p = PageDuDocument(AjouteEntreePage());
    if (!p) return 0;
    std::snprintf(p->LibPath, sizeof p->LibPath, "%s", dossier.c_str());
    std::snprintf(p->NomFichier, sizeof p->NomFichier, "%s", nom.c_str());
    p->NumPage = static_cast<int16_t>(i + 1);
    p->Seuillage = EstFichierPdf(nom.c_str()) ? 1 : 0;
  }
  std::snprintf(ListePages.DossierDocument, sizeof ListePages.DossierDocument, "%s", dossier.c_str());
  std::snprintf(ListePages.NomDocument, sizeof ListePages.NomDocument, "%s", nom.c_str());
  return pages;
}

void FermeDocument() {
  LiberePageCourante();
  for (int16_t i = 0; i < ListePages.NbPages; ++i) {
    PageDocument* p = PageDuDocument(i);
    DisposeFichierTemporaire(p->FichierPortees);
    p->FichierPortees = nullptr;
    FermeFichierImagePage(p);
  }
  EffacePortees();
  DisposeHandle(ListePages.Pages);
  ListePages.Pages = nullptr;
  ListePages.NbPages = 0;
  ListePages.PageCourante = -1;
}

// The plain pipeline on a PDF page rendered at the recognition's first scale:
// render, grey, threshold, labelling and runs. Its time in ms, 0 on failure.
double PlainPipelinePdfPage(const char* piece, int16_t number) {
  const std::string path = std::string(ZINT_TEST_DATA) + "/recognition/" + piece + ".pdf";
  const auto t = Clock::now();
  KivoPDFDocument* document = KivoOpenPDF(path.c_str(), nullptr);
  if (!document) return 0.0;
  KivoPDFPage* p = KivoGetPDFPage(document, number);
  Rect box{};
  OSErr error = noErr;
  KivoOffscreen* render = p && KivoGetPDFPageRect(p, &box) == noErr && box.bottom > 0
                              ? KivoRenderPDFPage(p, kHauteurPagePdf / box.bottom, &error)
                              : nullptr;
  KivoClosePDF(document);
  if (!render) return 0.0;
  PlainPage page;
  page.width = render->bufferWidth;
  page.height = render->bufferHeight;
  page.grey.resize(static_cast<size_t>(page.width) * page.height);
  for (int32_t y = 0; y < page.height; ++y) {
    const auto* row = reinterpret_cast<const uint32_t*>(render->contentBase + static_cast<int64_t>(y) * render->rowStride);
    for (int32_t x = 0; x < page.width; ++x) {
      const uint32_t c = row[x];
      page.grey[static_cast<size_t>(y) * page.width + x] =
          static_cast<uint8_t>((((c >> 16) & 0xFF) * 77 + ((c >> 8) & 0xFF) * 150 + (c & 0xFF) * 29) >> 8);
    }
  }
  KivoDisposeOffscreen(render);
  std::vector<uint8_t> ink;
  PlainThreshold(page, 128, &ink);
  std::vector<int32_t> labels, parent, runs;
  benchmark::DoNotOptimize(UnionFindLabels(ink.data(), page.width, page.height, page.width, 1, labels, parent));
  benchmark::DoNotOptimize(RowRunLengths(ink, page.width, page.height, &runs));
  return MsSince(t);
}

// Stage times summed over the pages of one run.
TempsPage gSomme{};
int32_t gPagesReussies = 0;
void AjoutePage(int16_t, bool reussi) {
  const TempsPage& t = TempsDernierePage();
  gSomme.Chargement += t.Chargement;
  gSomme.Portees += t.Portees;
  gSomme.Symboles += t.Symboles;
  gSomme.Systemes += t.Systemes;
  gPagesReussies += reussi ? 1 : 0;
}

// Whole recognition of a document (every page and the conversion), as the batch command runs it: a PDF piece or
// a PNG page (`extension`).
void Reconnait(benchmark::State& state, const char* piece, const char* extension) {
  Start();
  state.SetLabel(piece);
  DefinitRapportPage(AjoutePage);
  TempsPage total{};
  int16_t pages = 0;
  int64_t echecs = 0;
  double recognition = 0.0;
  for (auto _ : state) {
    state.PauseTiming();
    pages = OuvreDocument(piece, extension);
    gSomme = TempsPage{};
    gPagesReussies = 0;
    state.ResumeTiming();
    const auto t = Clock::now();
    if (!ReconnaitLot()) ++echecs;
    recognition += MsSince(t);
    state.PauseTiming();
    total.Chargement += gSomme.Chargement;
    total.Portees += gSomme.Portees;
    total.Symboles += gSomme.Symboles;
    total.Systemes += gSomme.Systemes;
    total.Conversion += TempsDernierePage().Conversion;
    FermeDocument();
    state.ResumeTiming();
  }
  DefinitRapportPage(nullptr);
  const double n = static_cast<double>(state.iterations()) * std::max<int16_t>(pages, 1);
  double plain = 0.0;
  if (std::strcmp(extension, ".pdf") == 0) {
    for (int16_t i = 1; i <= pages; ++i) plain += PlainPipelinePdfPage(piece, i);
    plain /= std::max<int16_t>(pages, 1);
  } else {
    const std::string path = std::string(ZINT_TEST_DATA) + "/recognition/" + piece + extension;
    const auto t = Clock::now();
    if (PlainPipelinePng(path.c_str()) >= 0) plain = MsSince(t);
  }
  state.counters["page_ms"] = recognition / n;
  state.counters["plain_ms"] = plain;
  state.counters["ratio"] = plain > 0.0 ? recognition / n / plain : 0.0;
  state.counters["pages"] = pages;
  state.counters["failed"] = static_cast<double>(echecs);
  state.counters["load_ms"] = total.Chargement / n;
  state.counters["staves_ms"] = total.Portees / n;
  state.counters["symbols_ms"] = total.Symboles / n;
  state.counters["systems_ms"] = total.Systemes / n;
  state.counters["convert_ms"] = total.Conversion / static_cast<double>(state.iterations());  // once per document
}

void BM_Recognise(benchmark::State& state) { Reconnait(state, kPieces[state.range(0)], ".pdf"); }

// The page of 12/8 beside the page of 4/4: convert_ms is the bars' fit.
void BM_RecogniseTwoVoicePage(benchmark::State& state) { Reconnait(state, kPagesVoix[state.range(0)], ".png"); }

// One PNG page of the fixtures recognised as the recognise program does it
// (load, threshold, every pass, the music file written), `prepare` applied to
// its image once loaded; its time in ms, its stage times added to `total` and
// a failure counted in `echecs`.
template <typename Prepare>
double ReconnaitPng(const char* page, TempsPage* total, int64_t* echecs, Prepare&& prepare) {
  OuvreDocument(page, ".png");
  const auto t = Clock::now();
  bool ok = SelectionnePage(0, true) && ListePages.ImageCourante;
  if (ok) prepare(ListePages.ImageCourante);
  ok = ok && ReconnaitPage(0);
  const double ms = MsSince(t);
  if (!ok) ++*echecs;
  const TempsPage& stages = TempsDernierePage();
  total->Portees += stages.Portees;
  total->Symboles += stages.Symboles;
  total->Systemes += stages.Systemes;
  FermeDocument();
  return ms;
}

void CompteursEtapes(benchmark::State& state, const TempsPage& total, int64_t echecs) {
  const double n = static_cast<double>(state.iterations());
  state.counters["failed"] = static_cast<double>(echecs);
  state.counters["staves_ms"] = total.Portees / n;
  state.counters["symbols_ms"] = total.Symboles / n;
  state.counters["systems_ms"] = total.Systemes / n;
}

// One PNG page recognised as the recognise program does it; beside it, the
// plain pipeline on the same file, timed in the same iteration.
void BM_RecognisePng(benchmark::State& state) {
  Start();
  const char* page = kPngPages[state.range(0)];
  state.SetLabel(page);
  const std::string path = std::string(ZINT_TEST_DATA) + "/recognition/" + page + ".png";
  double recognition = 0.0, plain = 0.0;
  int64_t echecs = 0;
  TempsPage total{};
  for (auto _ : state) {
    const double ms = ReconnaitPng(page, &total, &echecs, [](KivoOffscreen*) {});
    const auto t = Clock::now();
    if (PlainPipelinePng(path.c_str()) < 0) ++echecs;
    plain += MsSince(t);
    recognition += ms;
    state.SetIterationTime(ms / 1000.0);
  }
  CompteursEtapes(state, total, echecs);
  state.counters["plain_ms"] = plain / static_cast<double>(state.iterations());
  state.counters["ratio"] = plain > 0.0 ? recognition / plain : 0.0;
}

// Dust laid over a loaded page image: 1 a dot screen (one ink pixel every 3
// columns on every third row, as a halftone background leaves after
// thresholding), 2 specks (3 % of the pixels turned, from a fixed seed), 3 fine
// dust (one ink pixel every 8 columns on every eighth row, whose dots line up
// down the staff as tall as its bar lines).
void Poussiere(KivoOffscreen* image, int64_t genre) {
  uint8_t* base = GetPixelsOffscreen(image);
  const int32_t w = PixelsBornes.right - PixelsBornes.left, h = PixelsBornes.bottom - PixelsBornes.top;
  uint32_t graine = 12345;
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x) {
      uint8_t& p = base[static_cast<size_t>(y) * PixelsRowBytes + x];
      if (genre == 1 && x % 3 == 0 && y % 3 == 0) p = CouleurNoir;
      if (genre == 3 && x % 8 == 0 && y % 8 == 0) p = CouleurNoir;
      graine = graine * 1664525u + 1013904223u;
      if (genre == 2 && (graine >> 8) % 100 < 3) p = p == CouleurBlanc ? CouleurNoir : CouleurBlanc;
    }
}

// One staff cut-out (2480 x 326) recognised whole, clean (0) and under dust
// (1, 2, 3; see Poussiere) in the same run: the dust should cost about what the
// clean page costs, not a symbol search over every speck for every candidate.
void BM_DustyStaff(benchmark::State& state) {
  Start();
  const char* const kGenres[] = {"clean", "dot screen every 3 px", "3% specks", "a dot every 8 px"};
  state.SetLabel(kGenres[state.range(0)]);
  double recognition = 0.0;
  int64_t echecs = 0;
  TempsPage total{};
  for (auto _ : state) {
    const double ms = ReconnaitPng("staff-liszt-treble-change", &total, &echecs,
                                   [&](KivoOffscreen* image) { Poussiere(image, state.range(0)); });
    recognition += ms;
    state.SetIterationTime(ms / 1000.0);
  }
  CompteursEtapes(state, total, echecs);
  state.counters["page_ms"] = recognition / static_cast<double>(state.iterations());
}

// Baseline: only loading each page of the piece (PDF rendered to the 8-bit page image).
void BM_LoadPagesOnly(benchmark::State& state) {
  Start();
  const char* piece = kPieces[state.range(0)];
  state.SetLabel(piece);
  for (auto _ : state) {
    state.PauseTiming();
    const int16_t pages = OuvreDocument(piece);
    state.ResumeTiming();
    for (int16_t i = 0; i < pages; ++i) benchmark::DoNotOptimize(SelectionnePage(i, true));
    state.PauseTiming();
    FermeDocument();
    state.ResumeTiming();
  }
}

}  // namespace

BENCHMARK(BM_LoadPagesOnly)->DenseRange(0, 9)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_Recognise)->DenseRange(0, 9)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_RecogniseTwoVoicePage)->DenseRange(0, 1)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_RecognisePng)->DenseRange(0, 12)->Unit(benchmark::kMillisecond)->Iterations(2)->UseManualTime();
BENCHMARK(BM_DustyStaff)->DenseRange(0, 3)->Unit(benchmark::kMillisecond)->Iterations(2)->UseManualTime();
BENCHMARK_MAIN();
