// recognise: runs the page drivers on image and PDF files and writes their result and music files, printing per page the staves, bars and notes found and the time of each pass.
#include <climits>
#include <chrono>
#include <cstdlib>
#include <cstdio>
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
#include "documents/tagged_text.h"
#include "recognition/bars.h"
#include "recognition/page_analysis.h"
#include "recognition/page_drivers.h"
#include "recognition/page_loading.h"
#include "recognition/staff_table.h"
#include "recognition/tuning.h"
#include "toolkit/base/memory.h"
#include "toolkit/graphics/quickdraw.h"
#include "toolkit/gtk/image_decoding.h"
#include "toolkit/text/fonts.h"
#include "toolkit/text/text.h"
#include "tools/recognise_batch.h"
#include "tools/recognition_dump.h"

namespace {

const char* gDump = nullptr;
std::string gNomDump;
std::string gPolice;

void Usage() {
  std::fprintf(stderr,
               "usage: recognise [-j WORKERS] [-o OUTPUT-FOLDER] [-s SETTINGS.cfg] [-f FONTS-FOLDER] [-d DUMP-FOLDER] FILE...\n"
               "  Recognises every page of each image or PDF file into FILE.msb and FILE.msf\n"
               "  in the output folder (default: the current folder). With -d, each page's\n"
               "  staves and notes are written as text and drawn over the page into a PNG.\n"
               "  -j: files recognised at once, in worker processes (default: the processors).\n");
}

bool LitReglages(const char* chemin) {
  FILE* f = std::fopen(chemin, "rb");
  if (!f) return false;
  FILE* avant = SetFluxTexte(f);
  const bool ok = LitBlocConfigReconnaissance(&ListePages.Config);
  SetFluxTexte(avant);
  std::fclose(f);
  return ok;
}

void RapportPage(int16_t page, bool reussi) {
  int32_t mesures = 0, notes = 0, gardees = 0;
  for (int16_t i = 0; i < AnalysePage.NbPortees; ++i) {
    const Portee* p = PorteeDeLaPage(i);
    mesures += p->NbMesures > 0 ? p->NbMesures - 1 : 0;
    notes += p->NbNotes;
    const auto* n = p->Notes ? reinterpret_cast<const NotePortee*>(*p->Notes) : nullptr;
    for (int16_t k = 0; k < p->NbNotes; ++k) gardees += n[k].Etat != kNoteSupprimee;
  }
  const TempsPage& t = TempsDernierePage();
  std::printf("  page %d: %s, %d staves, %d systems, %d bars, %d notes (%d kept); "
              "load %.0f ms, staves %.0f ms, symbols %.0f ms, systems %.0f ms\n",
              page + 1, reussi ? "ok" : "FAILED", AnalysePage.NbPortees, AnalysePage.NbSystemes, mesures, notes,
              gardees, t.Chargement, t.Portees, t.Symboles, t.Systemes);
  if (gDump) EcritDumpPage(gDump, gNomDump.c_str(), page, gPolice.c_str());
}

void SepareChemin(const char* chemin, std::string* dossier, std::string* nom) {
  const char* barre = std::strrchr(chemin, '/');
  if (barre) {
    dossier->assign(chemin, static_cast<size_t>(barre - chemin + 1));
    *nom = barre + 1;
  } else {
    *dossier = "./";
    *nom = chemin;
  }
}

bool ReconnaitFichier(const char* donne) {
  // The PDF layer opens files by URI: the path is made absolute first.
  char absolu[PATH_MAX];
  const char* chemin = realpath(donne, absolu) ? absolu : donne;
  std::string dossier, nom;
  SepareChemin(chemin, &dossier, &nom);
  gNomDump = nom.substr(0, nom.rfind('.'));
  const int16_t pages = NbPagesFichier(dossier.c_str(), nom.c_str());
  if (pages <= 0) return false;
  for (int16_t i = 0; i < pages; ++i) {
    const int16_t entree = AjouteEntreePage();
    PageDocument* p = PageDuDocument(entree);
    if (!p) return false;
    std::snprintf(p->LibPath, sizeof p->LibPath, "%s", dossier.c_str());
    std::snprintf(p->NomFichier, sizeof p->NomFichier, "%s", nom.c_str());
    p->NumPage = static_cast<int16_t>(i + 1);
    // A PDF page is thresholded and switches whole notes on, as when a document takes it.
    MarquePagePdf(dossier.c_str(), nom.c_str(), entree);
  }
  std::snprintf(ListePages.DossierDocument, sizeof ListePages.DossierDocument, "%s", dossier.c_str());
  std::snprintf(ListePages.NomDocument, sizeof ListePages.NomDocument, "%s", nom.c_str());
  std::printf("%s: %d page%s\n", chemin, pages, pages > 1 ? "s" : "");
  const auto debut = std::chrono::steady_clock::now();
  bool ok;
  if (pages == 1) {
    const auto t = std::chrono::steady_clock::now();
    ok = SelectionnePage(0, true);
    const double chargement = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t).count();
    if (!ok) RapportPage(0, false);
    else {
      const_cast<TempsPage&>(TempsDernierePage()).Chargement = chargement;
      ok = ReconnaitPage(0);
    }
  } else {
    ok = ReconnaitLot();
  }
  const double total = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - debut).count();
  std::printf("  %s: conversion %.0f ms, total %.0f ms\n", ok ? "written" : "FAILED", TempsDernierePage().Conversion,
              total);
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
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  const char* sortie = "";
  const char* reglages = nullptr;
  const char* polices = nullptr;
  int workers = DefaultWorkerCount();
  int i = 1;
  for (; i < argc && argv[i][0] == '-'; ++i) {
    if (!std::strcmp(argv[i], "-o") && i + 1 < argc) sortie = argv[++i];
    else if (!std::strcmp(argv[i], "-s") && i + 1 < argc) reglages = argv[++i];
    else if (!std::strcmp(argv[i], "-f") && i + 1 < argc) polices = argv[++i];
    else if (!std::strcmp(argv[i], "-d") && i + 1 < argc) gDump = argv[++i];
    else if (!std::strcmp(argv[i], "-j") && i + 1 < argc && std::atoi(argv[i + 1]) > 0) workers = std::atoi(argv[++i]);
    else {
      Usage();
      return 2;
    }
  }
  if (i >= argc) {
    Usage();
    return 2;
  }
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  const Rect ecran{0, 0, 600, 800};
  KivoInitGraphics(&ecran);
  KivoInstallImageDecoding();
  InitCouleursApplication();
  KivoSetFontsFolder(polices ? polices : ZINT_APP_DIR "/Fonts");
  gPolice = std::string(polices ? polices : ZINT_APP_DIR "/Fonts") + "/STambrel.ttf";
  KivoInstallTextHooks();
  DefinitDossierSortie(sortie);
  InitPreferences(&PreferencesApplication);
  PreferencesApplication.ChargeAuto = 0;
  InitConfigReconnaissance(&ListePages.Config);
  InitReglagesDefaut();
  LangueInterface = kLangueAnglais;
  ListePages.PageCourante = -1;
  if (reglages && !LitReglages(reglages)) {
    std::fprintf(stderr, "recognise: can't read the settings file '%s'\n", reglages);
    return 2;
  }
  DefinitRapportPage(RapportPage);
  const int echecs = RecogniseBatch(argv + i, argc - i, workers, ReconnaitFichier);
  LibereVuePage();
  return echecs ? 1 : 0;
}
