// recognise: runs the page drivers on image and PDF files and on the pages of document files, and writes their result and music files, printing per page the staves, bars and notes found and the time of each pass.
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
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
#include "documents/lfs_file.h"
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
#include "toolkit/base/error_message.h"
#include "toolkit/base/memory.h"
#include "toolkit/base/regular_files.h"
#include "toolkit/base/user_folders.h"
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
               "  in the output folder (default: the current folder); a document (.lfs), its\n"
               "  pages with its own settings, as one batch. With -d, each page's\n"
               "  staves and notes are written as text and drawn over the page into a PNG.\n"
               "  Two files of one base name in a run are written as NAME, NAME-2, ...\n"
               "  Options may stand before or after the files; after -- every argument is a file.\n"
               "  -j: files recognised at once, in worker processes (default: the processors).\n"
               "  -f: the folder of the music font STambrel.ttf the symbols are measured in\n"
               "  (default: the application folder's Fonts).\n"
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

// The run's folder is locked (flock) for as long as the run lasts, its
// workers sharing the lock; the kernel lets it go however the run ends.
// A name as mkdtemp makes them: ".recognise-" and six letters or digits.
constexpr char kPrefixeDossierRun[] = ".recognise-";

bool NomDossierRun(const char* nom) {
  const size_t prefixe = sizeof kPrefixeDossierRun - 1;
  if (std::strlen(nom) != prefixe + 6 || std::strncmp(nom, kPrefixeDossierRun, prefixe) != 0) return false;
  for (size_t i = prefixe; i < prefixe + 6; ++i)
    if (!std::isalnum(static_cast<unsigned char>(nom[i]))) return false;
  return true;
}

// Removes the run folders of the output folder that no running recognise
// holds: those a killed run left, with the half-written files inside.
void PurgeDossiersRun(const char* sortie) {
  const int dossier = open(sortie, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dossier < 0) return;
  std::vector<std::string> noms;
  if (DIR* liste = fdopendir(dup(dossier))) {
    while (const dirent* entree = readdir(liste))
      if (NomDossierRun(entree->d_name)) noms.emplace_back(entree->d_name);
    closedir(liste);
  }
  for (const std::string& nom : noms) {
    const int fd = openat(dossier, nom.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) continue;
    // Locked by nobody, and the name still that folder's (a run removes its
    // folder before it lets the lock go).
    struct stat etat {}, parNom {};
    if (flock(fd, LOCK_EX | LOCK_NB) == 0 && fstat(fd, &etat) == 0 &&
        fstatat(dossier, nom.c_str(), &parNom, AT_SYMLINK_NOFOLLOW) == 0 && parNom.st_ino == etat.st_ino &&
        parNom.st_dev == etat.st_dev)
      EffaceDossierSurSignal(dossier, nom.c_str(), 1);
    close(fd);
  }
  close(dossier);
}

// Makes the run's folder in the output folder and locks it; false when
// none could be made. A purge of another run that took the folder between
// its making and its lock leaves it removed: another name.
bool CreeDossierRun(const char* sortie) {
  for (int essai = 0; essai < 100; ++essai) {
    char modele[sizeof gDossierTemporaire];
    std::snprintf(modele, sizeof modele, "%s/%sXXXXXX", sortie, kPrefixeDossierRun);
    if (!mkdtemp(modele)) return false;
    const int fd = open(modele, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    struct stat etat {};
    if (fd >= 0) {
      while (flock(fd, LOCK_EX) != 0 && errno == EINTR) {
      }
      if (fstat(fd, &etat) == 0 && etat.st_nlink > 0) {
        // Named for the handler only once the folder is there; the lock is
        // kept to the end of the run.
        std::memcpy(gDossierTemporaire, modele, sizeof modele);
        return true;
      }
      close(fd);
    }
    rmdir(modele);
  }
  errno = EEXIST;
  return false;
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

// Why a file could not be made in a folder that is there: a folder such as
// /proc answers "No such file or directory", which would mislead.
const char* PourquoiPasEcrit(int erreur) {
  return erreur == ENOENT ? "it takes no new files" : std::strerror(erreur);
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
    std::fprintf(stderr, "recognise: can't write into the %s: %s (%s)\n", quoi, vu, PourquoiPasEcrit(errno));
    return false;
  }
  close(fd);
  unlink(essai.c_str());
  return true;
}

bool CleReglage(const char* mot) {
  for (int16_t k = 0; CleConfigReconnaissance(k); ++k)
    if (std::strcmp(mot, CleConfigReconnaissance(k)) == 0) return true;
  return false;
}

// The settings file is one "DebutConfig ... FinConfig" block of the
// settings' keys each followed by a whole number; anything else is refused
// before it is read, with a message that says why.
bool ReglagesLisibles(const char* chemin) {
  // Read as every file is: a regular file only (a device would be read
  // without end, a pipe waited on for ever), refused at once with what it is.
  OSErr refus = noErr;
  FILE* f = KivoFOpenRegularFile(chemin, nullptr, &refus);
  if (!f) {
    const int pourquoi = errno;
    if (refus == kKivoFolderNotFileErr || refus == kKivoDeviceNotFileErr || refus == kKivoPipeNotFileErr)
      std::fprintf(stderr, "recognise: the settings file %s %s\n", chemin, KivoRegularFileReason(refus));
    else
      std::fprintf(stderr, "recognise: can't read the settings file %s: %s\n", chemin, std::strerror(pourquoi));
    return false;
  }
  FILE* avant = SetFluxTexte(f);
  char mot[64];
  bool ok = LitMot(mot, sizeof mot - 1) && std::strcmp(mot, "DebutConfig") == 0;
  bool fin = false;
  std::string inconnue;
  while (ok && !fin) {
    if (!LitMot(mot, sizeof mot - 1)) {
      ok = false;
    } else if (std::strcmp(mot, "FinConfig") == 0) {
      fin = true;
    } else {
      if (inconnue.empty() && !CleReglage(mot)) inconnue = mot;
      char valeur[64];
      char* reste = nullptr;
      ok = LitMot(valeur, sizeof valeur - 1) && valeur[0] && (std::strtol(valeur, &reste, 10), *reste == 0);
    }
  }
  SetFluxTexte(avant);
  std::fclose(f);
  if (!ok || !fin) {
    std::fprintf(stderr,
                 "recognise: can't read the settings file %s: it is not one DebutConfig ... FinConfig block of "
                 "keys and whole numbers\n",
                 chemin);
    return false;
  }
  if (!inconnue.empty()) {
    std::string connues;
    for (int16_t k = 0; CleConfigReconnaissance(k); ++k) connues += std::string(k ? ", " : "") + CleConfigReconnaissance(k);
    std::fprintf(stderr, "recognise: the settings file %s has an unknown key '%s' (the keys are %s)\n", chemin,
                 inconnue.c_str(), connues.c_str());
    return false;
  }
  return true;
}

bool LitReglages(const char* chemin) {
  FILE* f = KivoFOpenRegularFile(chemin, nullptr, nullptr);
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
  // A page that failed has no count to give (the reason is on standard error).
  if (reussi) {
    std::printf("  page %d: ok, %d staves, %d systems, %d bars, %d notes (%d kept); ", page + 1, AnalysePage.NbPortees,
                AnalysePage.NbSystemes, mesures, notes, gardees);
  } else {
    std::printf("  page %d: FAILED; ", page + 1);
  }
  std::printf("load %.0f ms, staves %.0f ms, symbols %.0f ms, systems %.0f ms\n", t.Chargement, t.Portees,
              t.Symboles, t.Systemes);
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
  // Opened as every page is: a regular file only, told from what the open
  // gave (a device would be read without end, a pipe waited on for ever).
  int descripteur = -1;
  int64_t taille = 0;
  const OSErr etat = KivoOpenRegularFile(chemin, &descripteur, &taille);
  if (etat == noErr) close(descripteur);
  const char* autre = etat == kKivoFolderNotFileErr   ? "a folder"
                      : etat == kKivoDeviceNotFileErr ? "a device"
                      : etat == kKivoPipeNotFileErr   ? "a pipe or a socket"
                                                      : nullptr;
  if (autre) {
    std::fprintf(stderr, "recognise: %s is %s, not an image or PDF file\n", donne, autre);
    return false;
  }
  if (etat != noErr) {
    // The look at the name says why it did not open.
    struct stat s {};
    const int pourquoi = stat(chemin, &s) != 0 ? errno : access(chemin, R_OK) != 0 ? errno : EIO;
    if (pourquoi == ENAMETOOLONG) std::fprintf(stderr, "recognise: path too long: %s\n", donne);
    else if (pourquoi == ENOENT || pourquoi == ENOTDIR) std::fprintf(stderr, "recognise: not found: %s\n", donne);
    else std::fprintf(stderr, "recognise: can't read %s: %s\n", donne, std::strerror(pourquoi));
    return false;
  }
  if (taille == 0) {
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

// The output folder as given and as an absolute path, the input files as
// absolute paths, and the name each input file's outputs take (handed out
// in the order of the files before any is recognised).
std::string gSortie, gSortieAbsolue;
std::vector<std::string> gChemins;
std::vector<std::string> gNomsSortie;

// The file of the folder: the two joined by one '/'.
std::string Dans(const std::string& dossier, const std::string& nom) {
  return dossier.empty() || dossier.back() == '/' ? dossier + nom : dossier + "/" + nom;
}

bool PlaceSorties(const std::string& sortie, const std::string& nom) {
  // Named as the folder was given; renamed into it by its absolute path.
  const std::string dossier = sortie.empty() ? std::string(".") : sortie;
  const std::string resultat = Dans(dossier, nom + ".msb"), musique = Dans(dossier, nom + ".msf");
  const std::string vraiResultat = Dans(gSortieAbsolue, nom + ".msb"), vraieMusique = Dans(gSortieAbsolue, nom + ".msf");
  if (std::rename(gResultatTemporaire, vraiResultat.c_str()) != 0) {
    std::fprintf(stderr, "recognise: can't write %s: %s\n", resultat.c_str(), std::strerror(errno));
    return false;
  }
  if (std::rename(gMusiqueTemporaire, vraieMusique.c_str()) != 0) {
    std::fprintf(stderr, "recognise: can't write %s: %s\n", musique.c_str(), std::strerror(errno));
    std::remove(vraiResultat.c_str());
    return false;
  }
  gResultatTemporaire[0] = gMusiqueTemporaire[0] = 0;
  std::printf("  wrote %s and %s\n", resultat.c_str(), musique.c_str());
  return true;
}

// The file's absolute path (the PDF layer opens files by URI), its folder and name.
const char* CheminAbsolu(const char* donne, char absolu[PATH_MAX], std::string* dossier, std::string* nom) {
  const char* chemin = std::strlen(donne) < PATH_MAX && realpath(donne, absolu) ? absolu : donne;
  SepareChemin(chemin, dossier, nom);
  return chemin;
}

// The file's pages, their spools and the staves found go.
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
}

void FinDossierFichier() {
  if (gDossierFichier[0]) rmdir(gDossierFichier);
  gDossierFichier[0] = 0;
}

bool ReconnaitFichier(int index, const char* donne) {
  char absolu[PATH_MAX];
  std::string dossier, nom;
  const char* chemin = CheminAbsolu(gChemins[static_cast<size_t>(index)].c_str(), absolu, &dossier, &nom);
  if (!FichierAcceptable(donne, chemin, dossier, nom)) return false;
  // The dump's files take the output name of the input (NAME-2 for the
  // second of one base name), as its result and music files do.
  gNomDump = gNomsSortie[static_cast<size_t>(index)];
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
  // A document: its pages with their settings and its own, recognised as
  // one batch named after it (as Recognise All Pages does); the settings of
  // the run come back for the files after it.
  const bool document = TesteExtension(nom.c_str(), "lfs");
  const ListePagesRecord avant = ListePages;
  if (document && !ChargeDocumentLfs(dossier.c_str(), nom.c_str(), true)) {
    std::fprintf(stderr, "recognise: can't read the document %s (the reason is above)\n", donne);
    FinDossierFichier();
    FermeDocument();
    ListePages = avant;
    return false;
  }
  const int16_t pages = document ? ListePages.NbPages : NbPagesFichier(dossier.c_str(), nom.c_str());
  if (pages <= 0) {
    std::fprintf(stderr, document ? "recognise: the document %s has no page\n"
                                  : "recognise: %s is no image or PDF file this program can read\n",
                 donne);
    FinDossierFichier();
    FermeDocument();
    ListePages = avant;
    return false;
  }
  for (int16_t i = 0; i < pages && !document; ++i) {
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
  const auto debut = std::chrono::steady_clock::now();
  gDumpEchoue = false;
  bool ok;
  if (pages == 1 && !document) {
    // The page is read before anything is printed of it: a file that is no
    // image it can read is said in one line, and what the reading found
    // wrong goes to the log.
    const auto t = std::chrono::steady_clock::now();
    KivoSetLogEcho(nullptr);
    ok = SelectionnePage(0, true);
    KivoSetLogEcho("recognise");
    const double chargement = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t).count();
    if (!ok) {
      if (DernierePageTropGrande())
        std::fprintf(stderr, "recognise: can't read %s: its page is over the image size limit\n", donne);
      else if (DernierePageTronquee())
        std::fprintf(stderr, "recognise: can't read %s: it is cut short (its image ends before its last row)\n", donne);
      else
        std::fprintf(stderr, "recognise: can't read %s: it is no image or PDF file this program can read\n", donne);
      FinDossierFichier();
      FermeDocument();
      return false;
    }
    std::printf("%s: 1 page\n", chemin);
    const_cast<TempsPage&>(TempsDernierePage()).Chargement = chargement;
    ok = ReconnaitPage(0);
  } else {
    std::printf(pages == 1 ? "%s: %d page\n" : "%s: %d pages\n", chemin, pages);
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
  FermeDocument();
  ListePages = avant;
  return ok && !gDumpEchoue;
}

}  // namespace

int main(int argc, char** argv) {
  KivoIgnoreRelativeXdgFolders();
  const char* sortie = "";
  const char* reglages = nullptr;
  const char* polices = nullptr;
  const char* travailleurs = nullptr;
  // Options may stand before or after the file names; after "--" every
  // argument is a file.
  std::vector<char*> fichiers;
  bool options = true;
  for (int i = 1; i < argc; ++i) {
    const char* option = argv[i];
    if (!options || option[0] != '-' || option[1] == 0) {
      fichiers.push_back(argv[i]);
      continue;
    }
    if (!std::strcmp(option, "--")) {
      options = false;
      continue;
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
  if (fichiers.empty()) return ErreurUsage("%s", "no file to recognise");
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
    if (!ReglagesLisibles(reglages)) return 2;
  }
  // Every path is made absolute, and the work is done from the root: the
  // engine makes folders current by their paths, which a working folder
  // deeper than those paths hold would refuse.
  char ici[PATH_MAX] = "";
  const auto absolu = [&](const char* chemin) {
    return chemin[0] == '/' || !ici[0] ? std::string(chemin) : std::string(ici) + "/" + chemin;
  };
  if (!getcwd(ici, sizeof ici)) {
    ici[0] = 0;
    bool relatif = sortie[0] != '/';
    for (const char* chemin : {reglages, polices, static_cast<const char*>(gDump)})
      relatif = relatif || (chemin && chemin[0] != '/');
    for (const char* fichier : fichiers) relatif = relatif || fichier[0] != '/';
    if (relatif) {
      std::fprintf(stderr, "recognise: can't read the current folder's path (%s): give absolute paths\n",
                   std::strerror(errno));
      return 2;
    }
  }
  const std::string policesDonne = polices ? polices : ZINT_APP_DIR "/Fonts";
  static std::string dump, fontes, config;
  if (gDump) gDump = (dump = absolu(gDump)).c_str();
  if (polices) polices = (fontes = absolu(polices)).c_str();
  if (reglages) reglages = (config = absolu(reglages)).c_str();
  for (const char* fichier : fichiers) gChemins.push_back(absolu(fichier));
  const std::string dossierSortie = sortie;
  char sortieAbsolue[PATH_MAX];
  if (!realpath(sortie[0] ? sortie : ".", sortieAbsolue)) std::snprintf(sortieAbsolue, sizeof sortieAbsolue, "%s", sortie);
  gSortieAbsolue = sortieAbsolue;
  gProcessusPrincipal = getpid();
  InstalleSurSignal();
  PurgeDossiersRun(sortieAbsolue);
  if (!CreeDossierRun(sortieAbsolue)) {
    std::fprintf(stderr, "recognise: can't write into the output folder %s: %s\n", sortie[0] ? sortie : ".",
                 PourquoiPasEcrit(errno));
    return 2;
  }
  std::atexit(FinTemporaires);
  if (chdir("/") != 0) {
    std::fprintf(stderr, "recognise: can't work from the root folder: %s\n", std::strerror(errno));
    return 2;
  }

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
  // The symbols are measured in the music font of the fonts folder: without
  // it the measures would be those of another font.
  int16_t musique = 0;
  if (!KivoFontNameExists("STambrel", &musique)) {
    std::fprintf(stderr, "recognise: the fonts folder %s holds no music font STambrel.ttf that can be read\n",
                 policesDonne.c_str());
    return 2;
  }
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
  for (const std::string& fichier : gChemins) {
    char resolu[PATH_MAX];
    std::string dossier, nom;
    CheminAbsolu(fichier.c_str(), resolu, &dossier, &nom);
    // Only a file that is there takes a name; a missing one fails alone.
    gNomsSortie.push_back(access(fichier.c_str(), F_OK) == 0 ? NomLibre(SansExtension(nom), &donnes) : std::string());
  }
  const int echecs =
      RecogniseBatch(fichiers.data(), static_cast<int>(fichiers.size()), workers, ReconnaitFichier);
  LibereVueSansFenetre();
  return echecs ? 1 : 0;
}
