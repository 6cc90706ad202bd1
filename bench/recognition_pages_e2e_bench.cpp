// Every fixture piece recognised from its PDF through the page drivers, with the time of each stage per page (load, staves, symbols, systems, conversion), against loading the pages alone.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "app/app_strings.h"
#include "app/application_colours.h"
#include "app/page_window.h"
#include "app/temporary_files.h"
#include "documents/document.h"
#include "documents/document_files.h"
#include "documents/page_selection.h"
#include "documents/preferences.h"
#include "documents/recognition_settings.h"
#include "recognition/page_drivers.h"
#include "recognition/page_loading.h"
#include "recognition/staff_table.h"
#include "recognition/tuning.h"
#include "toolkit/base/memory.h"
#include "toolkit/gtk/image_decoding.h"
#include "toolkit/text/fonts.h"
#include "toolkit/text/text.h"

namespace {

const char* const kPieces[] = {
    "02-BlueBells",      "BWV-127", "Czerny_Op_821_No_002", "GiulianiOp100No12", "J95000-Banzai-Bushi",
    "JPM069-Asaku-Tomo", "anke",    "anna-magdalena-05",    "knjze12monferD",    "liszt-consolation-no1",
};

std::string gSortie;

void Start() {
  static bool started = false;
  if (started) return;
  const Rect screen{0, 0, 600, 800};
  KivoInitGraphics(&screen);
  KivoInstallImageDecoding();
  InitCouleursApplication();
  KivoSetFontsFolder(ZINT_APP_DIR "/Fonts");
  KivoInstallTextHooks();
  char modele[] = "/tmp/zint-e2e-XXXXXX";
  if (mkdtemp(modele)) gSortie = modele;
  DefinitDossierSortie(gSortie.c_str());
  InitPreferences(&PreferencesApplication);
  PreferencesApplication.ChargeAuto = 0;
  InitConfigReconnaissance(&ListePages.Config);
  InitReglagesDefaut();
  LangueInterface = kLangueAnglais;
  ListePages.PageCourante = -1;
  started = true;
}

// The document table of one fixture PDF; its page count.
int16_t OuvreDocument(const char* piece) {
  const std::string dossier = std::string(ZINT_TEST_DATA) + "/recognition/";
  const std::string nom = std::string(piece) + ".pdf";
  const int16_t pages = NbPagesFichier(dossier.c_str(), nom.c_str());
  if (pages <= 0) return 0;
  for (int16_t i = 0; i < pages; ++i) {
    PageDocument* p = PageDuDocument(AjouteEntreePage());
    if (!p) return 0;
    std::snprintf(p->LibPath, sizeof p->LibPath, "%s", dossier.c_str());
    std::snprintf(p->NomFichier, sizeof p->NomFichier, "%s", nom.c_str());
    p->NumPage = static_cast<int16_t>(i + 1);
    p->Seuillage = 1;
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
  }
  EffacePortees();
  DisposeHandle(ListePages.Pages);
  ListePages.Pages = nullptr;
  ListePages.NbPages = 0;
  ListePages.PageCourante = -1;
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

// Whole recognition of a piece (every page and the conversion), as the batch command runs it.
void BM_Recognise(benchmark::State& state) {
  Start();
  const char* piece = kPieces[state.range(0)];
  state.SetLabel(piece);
  DefinitRapportPage(AjoutePage);
  TempsPage total{};
  int16_t pages = 0;
  int64_t echecs = 0;
  for (auto _ : state) {
    state.PauseTiming();
    pages = OuvreDocument(piece);
    gSomme = TempsPage{};
    gPagesReussies = 0;
    state.ResumeTiming();
    if (!ReconnaitLot()) ++echecs;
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
  state.counters["pages"] = pages;
  state.counters["failed"] = static_cast<double>(echecs);
  state.counters["load_ms"] = total.Chargement / n;
  state.counters["staves_ms"] = total.Portees / n;
  state.counters["symbols_ms"] = total.Symboles / n;
  state.counters["systems_ms"] = total.Systemes / n;
  state.counters["convert_ms"] = total.Conversion / static_cast<double>(state.iterations());  // once per document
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
BENCHMARK_MAIN();
