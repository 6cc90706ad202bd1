// recognise: runs the page drivers on image and PDF files and writes their result and music files, printing per page the staves, bars and notes found and the time of each pass.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "documents/document.h"
#include "documents/document_files.h"
#include "documents/page_drivers.h"
#include "documents/page_selection.h"
#include "documents/preferences.h"
#include "documents/recognition_settings.h"
#include "documents/tagged_text.h"
#include "recognition/bars.h"
#include "recognition/page_analysis.h"
#include "recognition/page_loading.h"
#include "recognition/staff_table.h"
#include "recognition/tuning.h"
#include "services/app_strings.h"
#include "services/application_colours.h"
#include "services/interface_hooks.h"
#include "services/temporary_files.h"
#include "toolkit/base/memory.h"
#include "toolkit/graphics/quickdraw.h"
#include "toolkit/gtk/image_decoding.h"
#include "toolkit/text/fonts.h"
#include "toolkit/text/text.h"
#include "tools/recognise_batch.h"
#include "tools/recognition_dump.h"
#include "tools/tool_messages.h"

namespace {

const char* gDump = nullptr;
std::string gNomDump;
std::string gPolice;
bool gDumpEchoue = false;

// The outputs of the file being recognised are written into a private folder
// inside the output folder and renamed into place together once both are
// whole: a failure (or an interruption) leaves no half-written file, and an
// older result stays as it was. The paths are kept in fixed buffers so that
// the signal handler can remove them.
char gDossierTemporaire[PATH_MAX + 32];
// Each input file's outputs go into a folder of their own inside it, so that
// worker processes recognising files of one base name never meet.
char gDossierFichier[PATH_MAX + 64];
char gResultatTemporaire[PATH_MAX + 320];
char gMusiqueTemporaire[PATH_MAX + 320];

void Usage(FILE* flux) {
  std::fprintf(flux,
               "usage: recognise [-j WORKERS] [-o OUTPUT-FOLDER] [-s SETTINGS.cfg] [-f FONTS-FOLDER] [-d DUMP-FOLDER] FILE...\n"
               "  Recognises every page of each image or PDF file into FILE.msb and FILE.msf\n"
               "  in the output folder (default: the current folder). With -d, each page's\n"
               "  staves and notes are written as text and drawn over the page into a PNG.\n"
               "  Two files of one base name in a run are written as NAME, NAME-2, ...\n"
               "  -j: files recognised at once, in worker processes (default: the processors).\n"
               "  --help shows this text, --version the program's version.\n"
               "  Exit status: 0 all files recognised, 1 a file failed, 2 a usage error.\n");
}

int ErreurUsage(const char* format, const char* valeur) {
  std::fprintf(stderr, "recognise: ");
  std::fprintf(stderr, format, valeur);
  std::fprintf(stderr, "\nTry 'recognise --help' for more information.\n");
  return 2;
}

void EffaceSortiesTemporaires() {
  if (gResultatTemporaire[0]) unlink(gResultatTemporaire);
  if (gMusiqueTemporaire[0]) unlink(gMusiqueTemporaire);
}

// The process the user started; the workers are forked from it.
pid_t gProcessusPrincipal = 0;

// Removes a folder with what it holds, two levels deep (the run's folder,
// its per-file folders and their files), with calls that are safe in a
// signal handler.
void EffaceDossierSurSignal(int parent, const char* nom, int niveau) {
  const int fd = openat(parent, nom, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd >= 0) {
    char tampon[4096];
    for (;;) {
      const ssize_t n = getdents64(fd, tampon, sizeof tampon);
      if (n <= 0) break;
      for (ssize_t p = 0; p < n;) {
        const auto* entree = reinterpret_cast<const dirent64*>(tampon + p);
        p += entree->d_reclen;
        const char* e = entree->d_name;
        if (e[0] == '.' && (e[1] == 0 || (e[1] == '.' && e[2] == 0))) continue;
        // A folder refuses to be unlinked as a file.
        if (unlinkat(fd, e, 0) != 0 && niveau > 0) EffaceDossierSurSignal(fd, e, niveau - 1);
      }
    }
    close(fd);
  }
  unlinkat(parent, nom, AT_REMOVEDIR);
}

// SIGINT and SIGTERM: the workers are stopped (each removes its own files),
// the temporary files go (only calls that are safe in a handler), then the
// signal ends the program as it would have. Both signals are held while it
// runs, so that Ctrl-C and a SIGTERM together clean up once.
void SurSignal(int signal) {
  const bool principal = getpid() == gProcessusPrincipal;
  if (principal) StopWorkersOnSignal();
  EffaceSortiesTemporaires();
  EffaceFichiersTemporairesSurSignal();
  if (gDossierFichier[0]) rmdir(gDossierFichier);
  if (principal && gDossierTemporaire[0]) EffaceDossierSurSignal(AT_FDCWD, gDossierTemporaire, 1);
  std::signal(signal, SIG_DFL);
  std::raise(signal);
}

void InstalleSurSignal() {
  struct sigaction action {};
  action.sa_handler = SurSignal;
  sigemptyset(&action.sa_mask);
  sigaddset(&action.sa_mask, SIGINT);
  sigaddset(&action.sa_mask, SIGTERM);
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
}

void FinTemporaires() {
  EffaceSortiesTemporaires();
  if (gDossierFichier[0]) rmdir(gDossierFichier);
  if (gDossierTemporaire[0]) rmdir(gDossierTemporaire);
  gDossierTemporaire[0] = 0;
}

// A folder named by an option must exist and take new files.
bool VerifieDossier(const char* quoi, const char* chemin) {
  struct stat s {};
  const char* vu = chemin[0] ? chemin : ".";
  if (stat(vu, &s) != 0) {
    std::fprintf(stderr, "recognise: %s not found: %s\n", quoi, vu);
    return false;
  }
  if (!S_ISDIR(s.st_mode)) {
    std::fprintf(stderr, "recognise: %s is not a folder: %s\n", quoi, vu);
    return false;
  }
  // A file is made and removed: the only test that holds for every user and
  // every file system (a read-only one, or permissions root passes over).
  std::string essai = std::string(vu) + "/.recognise-probe-XXXXXX";
  const int fd = mkstemp(essai.data());
  if (fd < 0) {
    std::fprintf(stderr, "recognise: can't write into the %s: %s (%s)\n", quoi, vu, std::strerror(errno));
    return false;
  }
  close(fd);
  unlink(essai.c_str());
  return true;
}

// The settings file is one "DebutConfig ... FinConfig" block of keys each
// followed by a whole number; anything else is refused before it is read.
bool ReglagesLisibles(const char* chemin) {
  FILE* f = std::fopen(chemin, "rb");
  if (!f) return false;
  FILE* avant = SetFluxTexte(f);
  char mot[64];
  bool ok = LitMot(mot, sizeof mot - 1) && std::strcmp(mot, "DebutConfig") == 0;
  bool fin = false;
  while (ok && !fin) {
    if (!LitMot(mot, sizeof mot - 1)) {
      ok = false;
    } else if (std::strcmp(mot, "FinConfig") == 0) {
      fin = true;
    } else {
      char valeur[64];
      char* reste = nullptr;
      ok = LitMot(valeur, sizeof valeur - 1) && valeur[0] && (std::strtol(valeur, &reste, 10), *reste == 0);
    }
  }
  SetFluxTexte(avant);
  std::fclose(f);
  return ok && fin;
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
  if (gDump && !EcritDumpPage(gDump, gNomDump.c_str(), page, gPolice.c_str())) {
    std::fprintf(stderr, "recognise: can't write the dump of page %d into %s\n", page + 1, gDump);
    gDumpEchoue = true;
  }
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

std::string SansExtension(const std::string& nom) {
  const size_t point = nom.rfind('.');
  return point == std::string::npos ? nom : nom.substr(0, point);
}

// The file named on the command line, checked before any work: false with a
// message when it can't be recognised at all.
bool FichierAcceptable(const char* donne, const char* chemin, const std::string& dossier, const std::string& nom) {
  const size_t champDossier = sizeof ListePages.DossierDocument - 1, champNom = sizeof(PageDocument::NomFichier) - 1;
  if (std::strlen(donne) >= PATH_MAX || dossier.size() > champDossier || nom.size() > champNom) {
    std::fprintf(stderr, "recognise: path too long: %s\n", donne);
    return false;
  }
  struct stat s {};
  if (stat(chemin, &s) != 0) {
    if (errno == ENAMETOOLONG) std::fprintf(stderr, "recognise: path too long: %s\n", donne);
    else if (errno == ENOENT || errno == ENOTDIR) std::fprintf(stderr, "recognise: not found: %s\n", donne);
    else std::fprintf(stderr, "recognise: can't read %s: %s\n", donne, std::strerror(errno));
    return false;
  }
  if (S_ISDIR(s.st_mode)) {
    std::fprintf(stderr, "recognise: %s is a folder, not an image or PDF file\n", donne);
    return false;
  }
  if (access(chemin, R_OK) != 0) {
    std::fprintf(stderr, "recognise: can't read %s: %s\n", donne, std::strerror(errno));
    return false;
  }
  if (s.st_size == 0) {
    std::fprintf(stderr, "recognise: %s is empty\n", donne);
    return false;
  }
  // The name travels in the result file as a quoted string, which cannot
  // hold a double quote; a control character would cut its line.
  for (const char c : nom) {
    if (c == '"' || static_cast<unsigned char>(c) < 32 || c == 127) {
      std::fprintf(stderr,
                   "recognise: can't name a result after %s: its name holds a double quote or a control "
                   "character; rename the file\n",
                   donne);
      return false;
    }
  }
  return true;
}

// The output name of the run not yet given: NAME, else NAME-2, NAME-3...
std::string NomLibre(const std::string& base, std::set<std::string>* donnes) {
  std::string nom = base;
  for (int n = 2; donnes->count(nom); ++n) nom = base + "-" + std::to_string(n);
  donnes->insert(nom);
  return nom;
}

bool PlaceSorties(const std::string& sortie, const std::string& nom) {
  const std::string dossier = sortie.empty() ? std::string(".") : sortie;
  const std::string resultat = dossier + "/" + nom + ".msb", musique = dossier + "/" + nom + ".msf";
  if (std::rename(gResultatTemporaire, resultat.c_str()) != 0) {
    std::fprintf(stderr, "recognise: can't write %s: %s\n", resultat.c_str(), std::strerror(errno));
    return false;
  }
  if (std::rename(gMusiqueTemporaire, musique.c_str()) != 0) {
    std::fprintf(stderr, "recognise: can't write %s: %s\n", musique.c_str(), std::strerror(errno));
    std::remove(resultat.c_str());
    return false;
  }
  gResultatTemporaire[0] = gMusiqueTemporaire[0] = 0;
  std::printf("  wrote %s and %s\n", resultat.c_str(), musique.c_str());
  return true;
}

// The output folder, and the name each input file's outputs take there (the
// names are handed out in the order of the files before any is recognised).
std::string gSortie;
std::vector<std::string> gNomsSortie;

// The file's absolute path (the PDF layer opens files by URI), its folder and name.
const char* CheminAbsolu(const char* donne, char absolu[PATH_MAX], std::string* dossier, std::string* nom) {
  const char* chemin = std::strlen(donne) < PATH_MAX && realpath(donne, absolu) ? absolu : donne;
  SepareChemin(chemin, dossier, nom);
  return chemin;
}

void FinDossierFichier() {
  if (gDossierFichier[0]) rmdir(gDossierFichier);
  gDossierFichier[0] = 0;
}

bool ReconnaitFichier(int index, const char* donne) {
  char absolu[PATH_MAX];
  std::string dossier, nom;
  const char* chemin = CheminAbsolu(donne, absolu, &dossier, &nom);
  if (!FichierAcceptable(donne, chemin, dossier, nom)) return false;
  gNomDump = SansExtension(nom);
  const std::string base = SansExtension(nom);
  std::snprintf(gDossierFichier, sizeof gDossierFichier, "%s/%d", gDossierTemporaire, index);
  if (mkdir(gDossierFichier, 0700) != 0) {
    std::fprintf(stderr, "recognise: can't write into the output folder: %s\n", std::strerror(errno));
    gDossierFichier[0] = 0;
    return false;
  }
  DefinitDossierSortie(gDossierFichier);
  std::snprintf(gResultatTemporaire, sizeof gResultatTemporaire, "%s/%s.msb", gDossierFichier, base.c_str());
  std::snprintf(gMusiqueTemporaire, sizeof gMusiqueTemporaire, "%s/%s.msf", gDossierFichier, base.c_str());
  const int16_t pages = NbPagesFichier(dossier.c_str(), nom.c_str());
  if (pages <= 0) {
    std::fprintf(stderr, "recognise: %s is no image or PDF file this program can read\n", donne);
    FinDossierFichier();
    return false;
  }
  for (int16_t i = 0; i < pages; ++i) {
    const int16_t entree = AjouteEntreePage();
    PageDocument* p = PageDuDocument(entree);
    if (!p) {
      FinDossierFichier();
      return false;
    }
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
  gDumpEchoue = false;
  bool ok;
  if (pages == 1) {
    const auto t = std::chrono::steady_clock::now();
    ok = SelectionnePage(0, true);
    const double chargement = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t).count();
    if (!ok) {
      RapportPage(0, false);
      std::fprintf(stderr, "recognise: can't read %s as an image or PDF page\n", donne);
    } else {
      const_cast<TempsPage&>(TempsDernierePage()).Chargement = chargement;
      ok = ReconnaitPage(0);
    }
  } else {
    ok = ReconnaitLot();
  }
  // Both files, or neither.
  ok = ok && access(gResultatTemporaire, F_OK) == 0 && access(gMusiqueTemporaire, F_OK) == 0;
  if (ok) ok = PlaceSorties(gSortie, gNomsSortie[static_cast<size_t>(index)]);
  EffaceSortiesTemporaires();
  gResultatTemporaire[0] = gMusiqueTemporaire[0] = 0;
  FinDossierFichier();
  const double total = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - debut).count();
  std::printf("  %s: conversion %.0f ms, total %.0f ms\n", ok ? "written" : "FAILED", TempsDernierePage().Conversion,
              total);
  if (!ok) std::fprintf(stderr, "recognise: %s: recognition failed, nothing written\n", donne);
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
  return ok && !gDumpEchoue;
}

}  // namespace

int main(int argc, char** argv) {
  const char* sortie = "";
  const char* reglages = nullptr;
  const char* polices = nullptr;
  const char* travailleurs = nullptr;
  int i = 1;
  for (; i < argc && argv[i][0] == '-' && argv[i][1] != 0; ++i) {
    const char* option = argv[i];
    if (!std::strcmp(option, "--")) {
      ++i;
      break;
    }
    if (!std::strcmp(option, "-h") || !std::strcmp(option, "--help")) {
      Usage(stdout);
      return 0;
    }
    if (!std::strcmp(option, "--version")) {
      std::printf("recognise (ZInT) %s\n", ZINT_VERSION);
      return 0;
    }
    const char** valeur = !std::strcmp(option, "-o")   ? &sortie
                          : !std::strcmp(option, "-s") ? &reglages
                          : !std::strcmp(option, "-f") ? &polices
                          : !std::strcmp(option, "-d") ? &gDump
                          : !std::strcmp(option, "-j") ? &travailleurs
                                                       : nullptr;
    if (!valeur) return ErreurUsage("unknown option '%s'", option);
    if (i + 1 >= argc) return ErreurUsage("option '%s' needs a value", option);
    *valeur = argv[++i];
  }
  if (i >= argc) return ErreurUsage("%s", "no file to recognise");
  int workers = DefaultWorkerCount();
  if (travailleurs) {
    char* reste = nullptr;
    const long n = std::strtol(travailleurs, &reste, 10);
    if (!travailleurs[0] || *reste || n < 1 || n > 1024)
      return ErreurUsage("the worker count must be a number from 1 to 1024, not '%s'", travailleurs);
    workers = static_cast<int>(n);
  }
  // Everything the run needs is checked before the first page is read.
  if (!VerifieDossier("output folder", sortie)) return 2;
  if (gDump && !VerifieDossier("dump folder", gDump)) return 2;
  if (polices) {
    struct stat s {};
    if (stat(polices, &s) != 0 || !S_ISDIR(s.st_mode)) {
      std::fprintf(stderr, "recognise: fonts folder not found: %s\n", polices);
      return 2;
    }
  }
  if (reglages) {
    if (access(reglages, F_OK) != 0) {
      std::fprintf(stderr, "recognise: settings file not found: %s\n", reglages);
      return 2;
    }
    if (!ReglagesLisibles(reglages)) {
      std::fprintf(stderr,
                   "recognise: can't read the settings file %s: it is not one DebutConfig ... FinConfig block of "
                   "keys and whole numbers\n",
                   reglages);
      return 2;
    }
  }
  const std::string dossierSortie = sortie;
  // Absolute, so that no change of the current folder can lose it.
  char sortieAbsolue[PATH_MAX];
  if (!realpath(sortie[0] ? sortie : ".", sortieAbsolue)) std::snprintf(sortieAbsolue, sizeof sortieAbsolue, "%s", sortie);
  gProcessusPrincipal = getpid();
  InstalleSurSignal();
  char modele[sizeof gDossierTemporaire];
  std::snprintf(modele, sizeof modele, "%s/.recognise-XXXXXX", sortieAbsolue);
  // Named for the handler only once the folder is there.
  if (mkdtemp(modele)) std::memcpy(gDossierTemporaire, modele, sizeof modele);
  if (!gDossierTemporaire[0]) {
    std::fprintf(stderr, "recognise: can't write into the output folder %s: %s\n", sortie[0] ? sortie : ".",
                 std::strerror(errno));
    return 2;
  }
  std::atexit(FinTemporaires);

  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  InstalleMessagesOutil("recognise");
  const Rect ecran{0, 0, 600, 800};
  KivoInitGraphics(&ecran);
  KivoInstallImageDecoding();
  InitCouleursApplication();
  // The interface texts (messages, date names) of the application's resources.
  if (OuvreFichierRessources(ZINT_APP_DIR "/zint.rsr") < 0)
    std::fprintf(stderr, "recognise: can't open %s\n", ZINT_APP_DIR "/zint.rsr");
  KivoSetFontsFolder(polices ? polices : ZINT_APP_DIR "/Fonts");
  gPolice = std::string(polices ? polices : ZINT_APP_DIR "/Fonts") + "/STambrel.ttf";
  KivoInstallTextHooks();
  DefinitDossierSortie(gDossierTemporaire);
  InitPreferences(&PreferencesApplication);
  PreferencesApplication.ChargeAuto = 0;
  InitConfigReconnaissance(&ListePages.Config);
  InitReglagesDefaut();
  LangueInterface = kLangueAnglais;
  ListePages.PageCourante = -1;
  if (reglages && !LitReglages(reglages)) {
    std::fprintf(stderr, "recognise: can't read the settings file %s\n", reglages);
    return 2;
  }
  DefinitRapportPage(RapportPage);
  gSortie = dossierSortie;
  std::set<std::string> donnes;
  for (int k = i; k < argc; ++k) {
    char absolu[PATH_MAX];
    std::string dossier, nom;
    CheminAbsolu(argv[k], absolu, &dossier, &nom);
    // Only a file that is there takes a name; a missing one fails alone.
    gNomsSortie.push_back(access(argv[k], F_OK) == 0 ? NomLibre(SansExtension(nom), &donnes) : std::string());
  }
  const int echecs = RecogniseBatch(argv + i, argc - i, workers, ReconnaitFichier);
  LibereVueSansFenetre();
  return echecs ? 1 : 0;
}
