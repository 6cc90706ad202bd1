// Drawing the result overlay of the recognised demonstration page over the page at zoom 1, beside copying the page alone into the same port.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "app/page_window_state.h"
#include "app/result_overlay.h"
#include "bench/support/bench_folder.h"
#include "bench/support/recognition_start.h"
#include "documents/document.h"
#include "documents/document_files.h"
#include "documents/page_drivers.h"
#include "documents/preferences.h"
#include "recognition/page_analysis.h"
#include "recognition/page_image.h"
#include "recognition/recognition_offscreens.h"
#include "recognition/staff_table.h"
#include "services/app_strings.h"
#include "services/temporary_files.h"
#include "toolkit/base/memory.h"
#include "toolkit/graphics/copybits.h"
#include "toolkit/graphics/offscreens.h"
#include "toolkit/gtk/image_decoding.h"
#include "toolkit/text/fonts.h"
#include "toolkit/text/text.h"

namespace {

constexpr const char* kPage = "anna-magdalena-05.png";

// The page recognised once through the page drivers, its image in grey, and
// a 32-bit port of the page's size to draw in.
struct Scene {
  KivoOffscreen* page = nullptr;
  KivoOffscreen* rendu = nullptr;
  bool ok = false;
  Scene() {
    StartRecognitionBench();
    KivoSetFontsFolder(ZINT_APP_DIR "/Fonts");
    KivoInstallTextHooks();
    if (BenchFolder().empty()) return;
    DefinitDossierSortie(BenchFolder().c_str());
    InitPreferences(&PreferencesApplication);
    InitConfigReconnaissance(&ListePages.Config);
    LangueInterface = kLangueAnglais;
    ListePages.Pages = NewHandleClear(sizeof(PageDocument), FourCC("NHMD"));
    ListePages.NbPages = 1;
    ListePages.PageCourante = 0;
    PageDocument* p = PageDuDocument(0);
    const std::string dossier = std::string(ZINT_TEST_DATA) + "/recognition/";
    std::snprintf(p->LibPath, sizeof p->LibPath, "%s", dossier.c_str());
    std::snprintf(p->NomFichier, sizeof p->NomFichier, "%s", kPage);
    p->NumPage = 1;
    p->Seuillage = 1;
    KivoOffscreen* decode = KivoLoadImageFileToOffscreen((dossier + kPage).c_str());
    if (!decode) return;
    page = ConvertitOffscreen32En8(decode);
    KivoDisposeOffscreen(decode);
    if (!page) return;
    SeuilleOffscreen(page, kSeuilPageDefaut);
    ListePages.ImageCourante = DupliqueOffscreen(page);
    if (!ReconnaitPage(0) || AnalysePage.NbPortees == 0) return;
    rendu = KivoNewOffscreen(KivoOffscreenWidth(page), KivoOffscreenHeight(page), 32, 1);
    ok = rendu != nullptr;
  }
  ~Scene() {
    if (rendu) KivoDisposeOffscreen(rendu);
    if (page) KivoDisposeOffscreen(page);
  }
};

Scene& TheScene() {
  static Scene scene;
  return scene;
}

void CopiePage(Scene& s) {
  const Rect bornes{0, 0, KivoOffscreenHeight(s.page), KivoOffscreenWidth(s.page)};
  SetPort(s.rendu);
  ForeColor(33);
  BackColor(30);
  CopyBits(GetPortBitMapForCopyBits(s.page), GetPortBitMapForCopyBits(s.rendu), &bornes, &bornes, srcCopy, nullptr);
}

// The page copied, then every staff's overlay drawn: clef, key and time,
// heads, stems, beams, ties and bars.
void BM_OverlayWholePage(benchmark::State& state) {
  Scene& s = TheScene();
  if (!s.ok) {
    state.SkipWithError("the demonstration page could not be recognised");
    return;
  }
  gPageFenetre = EtatFenetrePage{};
  for (auto _ : state) {
    CopiePage(s);
    DessineResultatsPage(s.rendu, true);
  }
  state.counters["staves"] = AnalysePage.NbPortees;
}
BENCHMARK(BM_OverlayWholePage)->Unit(benchmark::kMillisecond);

// The page copied alone: what the overlay adds to a redraw.
void BM_PageCopyAlone(benchmark::State& state) {
  Scene& s = TheScene();
  if (!s.ok) {
    state.SkipWithError("the demonstration page could not be recognised");
    return;
  }
  for (auto _ : state) CopiePage(s);
}
BENCHMARK(BM_PageCopyAlone)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
