// The scanner program's link: its argument vector, the wait dialog polling for its file, and the acquisition command.
#include "app/scanner_link.h"

#include <signal.h>
#include <strings.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/app_utilities.h"
#include "app/dialog_context.h"
#include "app/error_dialog.h"
#include "app/external_programs.h"
#include "app/file_dialogs.h"
#include "app/quality_dialogs.h"
#include "documents/document.h"
#include "documents/document_files.h"
#include "documents/preferences.h"
#include "documents/recent_files.h"
#include "recognition/page_loading.h"
#include "recognition/recognition_offscreens.h"
#include "services/app_folders.h"
#include "services/app_strings.h"
#include "services/scan_folders.h"
#include "services/temporary_files.h"
#include "toolkit/base/error_message.h"
#include "toolkit/base/folders.h"
#include "toolkit/base/regular_files.h"
#include "toolkit/base/string_utils.h"
#include "toolkit/gtk/program_windows.h"
#include "toolkit/ui/apple_events.h"

namespace {

std::string gProgrammeScanner;
// The scanner program started last, while it may still run (0 once it has
// ended or was ended).
pid_t gScanner = 0;

// The scanner program that may still run: SIGTERM and SIGINT end it with
// the application, which its exit would have done.
void RetientScanner(pid_t pid) {
  gScanner = pid;
  LieProgrammeAuxSignaux(pid);
}

// Whether the user asked to quit (the request waits in the queue).
bool QuitterDemande() {
  EventRecord demande{};
  return EventAvail(highLevelEventMask, &demande) && KivoRequestCode(&demande) == kKivoQuitRequest;
}

// A path in the folder.
std::string Dans(const char* dossier, const std::string& nom) {
  char chemin[2048];
  return ConstruitChemin(dossier, nom.c_str(), chemin, sizeof chemin) ? std::string(chemin) : std::string();
}

int64_t TailleDe(const std::string& chemin) {
  struct stat s {};
  if (stat(chemin.c_str(), &s) != 0 || !S_ISREG(s.st_mode)) return -1;
  return static_cast<int64_t>(s.st_size);
}

// The scanner writes under another name and renames when done; a file whose
// size is the same at two polls in a row is taken as whole all the same, so
// that one written in place is never taken half-written.
struct Attente {
  std::string chemin;
  int64_t taille = -1;
  bool Complet() {
    const int64_t maintenant = TailleDe(chemin);
    const bool stable = maintenant > 0 && maintenant == taille;
    taille = maintenant;
    return stable;
  }
};

// Why the scanner program ended: the last of its own messages ("Rexton: ..."),
// else its status.
std::string RaisonFin(const std::string& journal, int statut) {
  std::string raison;
  if (FILE* f = KivoFOpenRegularFile(journal.c_str(), nullptr, nullptr)) {
    char ligne[512];
    while (std::fgets(ligne, sizeof ligne, f)) {
      std::string l = ligne;
      while (!l.empty() && (l.back() == '\n' || l.back() == '\r')) l.pop_back();
      if (l.rfind("Rexton: ", 0) == 0) raison = l.substr(8);
    }
    std::fclose(f);
  }
  if (!raison.empty() && WIFEXITED(statut)) return raison;
  char texte[64];
  if (WIFSIGNALED(statut)) std::snprintf(texte, sizeof texte, "ended by signal %d", WTERMSIG(statut));
  else std::snprintf(texte, sizeof texte, "exit status %d", WEXITSTATUS(statut));
  return texte;
}

}  // namespace

std::string AutreExtension(const char* extension) {
  static constexpr const char* kPaires[][2] = {{"jpg", "jpeg"}, {"jpeg", "jpg"}, {"aiff", "aif"}, {"aif", "aiff"}};
  for (const auto& p : kPaires)
    if (extension && strcasecmp(extension, p[0]) == 0) return p[1];
  return {};
}

void DefinitProgrammeScanner(const char* chemin) { gProgrammeScanner = chemin ? chemin : ""; }

void TermineScanner() {
  if (gScanner <= 0) return;
  int statut = 0;
  // Ended by itself meanwhile: nothing to stop (and its number may be another's by now).
  if (!ProgrammeTermine(gScanner, &statut)) kill(gScanner, SIGTERM);
  RetientScanner(0);
}
void OublieDossierScan() { OublieDossiersDialogues(); }

std::vector<std::string> ArgumentsScanner(const char* programme, const char* dossier, const char* base) {
  const PreferencesApplicationRecord& p = PreferencesApplication;
  std::vector<std::string> a = {programme, "-path", dossier, "-name", base, "-nbbits", "8", "-resolution", "200",
                                "-kind", std::to_string(p.ScanMode), "-filetype", p.FileType,
                                "-modequit", std::to_string(p.CloseRexton)};
  static constexpr const char* kOptions[] = {"-str_open_scanner", "-str_close_scanner", "-str_preview", "-str_cancel",
                                             "-str_scan"};
  for (int16_t i = 0; i < 5; ++i) {
    a.emplace_back(kOptions[i]);
    a.emplace_back(GetChaineLangue(static_cast<int16_t>(68 + i)));
  }
  return a;
}

namespace {

// The names the scanner program gives the scan `base`: with the "FileType"
// extension, and with its other spelling (empty when it has none).
struct NomsScan {
  std::string attendu;
  std::string autre;
};
NomsScan NomsDuScan(const char* base) {
  const std::string autre = AutreExtension(PreferencesApplication.FileType);
  return {std::string(base) + "." + PreferencesApplication.FileType, autre.empty() ? autre : base + ("." + autre)};
}

}  // namespace

bool LanceScanner(const char* dossierScan, const char* nom, int16_t* profondeur, int16_t* resolution) {
  if (profondeur) *profondeur = 1;
  if (resolution) *resolution = 200;
  if (!nom || !nom[0] || !dossierScan || !dossierScan[0]) return false;
  char base[513];
  char extension[513];
  DecoupeNomExtension(nom, base, extension);
  // The scanner program is given the folder as a folder's path, with its slash.
  const std::string avecBarre =
      dossierScan[std::strlen(dossierScan) - 1] == '/' ? dossierScan : std::string(dossierScan) + "/";
  const char* dossier = avecBarre.c_str();
  // (The folder is new: none of these names stands in it yet.)
  const NomsScan noms = NomsDuScan(base);
  const std::string cible = Dans(dossier, nom);

  std::string programme = gProgrammeScanner;
  if (programme.empty()) {
    char application[kKivoPathBufferSize] = {0};
    PushPath();
    SetApplicationPath();
    KivoGetCurrentFolderPath(application);
    PopPath();
    programme = Dans(application, "Rexton");
  }
  SystemDependantLog("Path to scan manager : [%s]", programme.c_str());
  SystemDependantLog("Scanning [%s%s]", dossier, nom);
  const std::vector<std::string> arguments = ArgumentsScanner(programme.c_str(), dossier, base);
  std::vector<const char*> argv;
  for (const std::string& a : arguments) argv.push_back(a.c_str());
  argv.push_back(nullptr);
  // What the scanner program says goes to its own file, so that the terminal
  // stays quiet and a failure can be told to the user.
  const std::string journal = Dans(dossier, kJournalScanner);
  // One scanner program at a time: one left open by the last scan would
  // hold the scanner. None outlives the application.
  TermineScanner();
  static const bool fin = std::atexit(TermineScanner) == 0;
  (void)fin;
  pid_t pid = 0;
  if (!LanceProgrammeJournal(argv.data(), journal.c_str(), &pid)) {
    std::remove(journal.c_str());
    AfficheErreur("Can't start the scanner program '%s'.", programme.c_str());
    return false;
  }
  RetientScanner(pid);

  Attente attentes[2] = {{Dans(dossier, noms.attendu)},
                         {noms.autre.empty() ? std::string() : Dans(dossier, noms.autre)}};
  ContexteDialogue contexte;
  const auto id = static_cast<int16_t>(kBaseDialogueScanner + LangueInterface);
  // Its only button, item 1, cancels: Escape too.
  if (DialogPtr attente = OuvreDialogue(id, kPlacementHautFenetre, false, false, true, &contexte))
    SetDialogCancelItem(attente, 1);
  bool arrive = false;
  bool fini = false;
  int statut = 0;
  bool abandon = false;
  for (bool attend = true; attend;) {
    int16_t item = kAucunItem;
    AttendEvenementDialogue(&contexte, &item);
    // A quit asked meanwhile gives up the scan as Cancel does; the request
    // stays for the main loop, which then quits.
    if (item == 1 || QuitterDemande()) {
      abandon = true;
      break;
    }
    // Seen before the files: a program that wrote its file and ended in
    // between leaves that file whole.
    if (!fini) fini = ProgrammeTermine(pid, &statut);
    if (fini) RetientScanner(0);
    // The user scans in the scanner program's window: none of ours hides it.
    if (!fini) KivoGtkHoldProgramInFront(pid);
    for (Attente& a : attentes) {
      if (a.chemin.empty() || !(a.Complet() || (fini && a.taille > 0))) continue;
      arrive = std::rename(a.chemin.c_str(), cible.c_str()) == 0;
      attend = false;
      break;
    }
    // A scanner program gone without a file leaves nothing to wait for.
    if (fini) break;
    if (attend && item == kAucunItem) usleep(20000);
  }
  FermeDialogue(&contexte);
  // Given up: the scanner program goes with the wait. Left open after its
  // scan, it stays for the next one, in its own place among the windows.
  if (abandon) TermineScanner();
  else if (!fini) KivoGtkReleaseProgram(pid);
  if (fini && !arrive && !(WIFEXITED(statut) && WEXITSTATUS(statut) == 0))
    AfficheErreur("The scanner program stopped without a scan: %s", RaisonFin(journal, statut).c_str());
  std::remove(journal.c_str());
  return arrive;
}

void NomPageScannee(const char* dossier, const char* extension, char* nom, size_t taille) {
  char base[513] = "page";
  if (ListePages.NomDocument[0]) DecoupeNomExtension(ListePages.NomDocument, base, nullptr);
  const auto pris = [&] {
    for (int16_t i = 0; i < ListePages.NbPages; ++i)
      if (KivoCompareNoCase(PageDuDocument(i)->NomFichier, nom) == 0) return true;
    struct stat etat {};
    return lstat(Dans(dossier, nom).c_str(), &etat) == 0;
  };
  for (int n = ListePages.NbPages + 1; n < 100000; ++n) {
    std::snprintf(nom, taille, "%s-%d.%s", base, n, extension);
    if (!pris()) return;
  }
}

namespace {

// The quality answer for the scanned file: 1 keep, 2 scan again, 0 give up.
int16_t QualiteScan(const char* dossierScanner) {
  if (!PreferencesApplication.AccicheQualiteNllePage) return 1;
  PageDocument page;
  InitPageDocument(&page);
  KivoCopyStringMax(page.LibPath, dossierScanner, sizeof page.LibPath);
  KivoCopyStringMax(page.NomFichier, kFichierScan, sizeof page.NomFichier);
  page.NumPage = 1;
  KivoPort* image = ChargeImagePage(&page);
  return image ? DialogueDetailQualiteImage(image) : 1;
}

// Whether the scan is a page, judged before anything is written beside the
// user's files: moved, under the name `nom` chosen for it, into its own
// folder (made for it in the temporary folder), and loaded there as a page
// is (a refusal names the file as the user typed it), while the folder
// chosen is as it was. Its path there when it is a page; empty, once refused.
std::string ScanJuge(const DossierScan& dossier, const std::string& scan, const char* nom) {
  const std::string juge = Dans(dossier.chemin, nom);
  if (juge.empty() || std::rename(scan.c_str(), juge.c_str()) != 0) {
    AfficheErreur("Can't copy file '%s' to '%s'", scan.c_str(), juge.c_str());
    return {};
  }
  PageDocument page;
  InitPageDocument(&page);
  KivoCopyStringMax(page.LibPath, dossier.chemin, sizeof page.LibPath);
  KivoCopyStringMax(page.NomFichier, nom, sizeof page.NomFichier);
  page.NumPage = 1;
  KivoPort* image = ChargeImagePage(&page);
  if (!image) return {};
  DisposeOffscreen(&image);
  return juge;
}

// The judged scan copied under a temporary name beside `nom` of the folder,
// which it takes once whole, and kept once added as a page. A file of that
// name that the user agreed to replace stands aside meanwhile (see
// MetFichierDeCote: a stop or a kill never loses it) and comes back when the
// scan can't be written or added, over the scan only (a file saved under
// that name meanwhile keeps it); so does the folder as it was.
bool AjouteScan(const std::string& juge, const char* dossier, const char* nom) {
  const std::string cible = Dans(dossier, nom);
  // The judged scan as its open found it: no more bytes than its size then.
  int64_t taille = 0;
  FILE* source = KivoFOpenRegularFile(juge.c_str(), &taille, nullptr);
  EcritureFichier ecriture;
  FILE* copie = source ? DebutEcritureFichier(kCheminDonne, cible.c_str(), &ecriture) : nullptr;
  bool copiee = copie != nullptr;
  char tampon[65536];
  int64_t reste = taille;
  while (copie && reste > 0) {
    const size_t lus = std::fread(tampon, 1, static_cast<size_t>(std::min<int64_t>(reste, sizeof tampon)), source);
    if (lus == 0) break;
    copiee = std::fwrite(tampon, 1, lus, copie) == lus && copiee;
    reste -= static_cast<int64_t>(lus);
  }
  copiee = copiee && reste == 0 && !std::ferror(source);
  if (source) std::fclose(source);
  FichierMisDeCote ancien;
  struct stat etat {};
  const bool remplace = copiee && lstat(cible.c_str(), &etat) == 0;
  if (remplace) copiee = MetFichierDeCote(cible.c_str(), &ancien);
  if (copiee) {
    // The scan takes the name, and the record of the file set aside learns
    // which file took it, with no stop in between: a stop or a kill from
    // then on puts the user's file back over the scan only, never over a
    // file saved under that name since.
    // The scan is known by the file written (its identity holds through
    // the rename): the run puts the user's file back over that file only.
    const SignauxFinRetenus retenus;
    struct stat ecrit {};
    const IdentiteFichier scan = remplace && fstat(ecriture.fd, &ecrit) == 0 ? IdentiteDeEtat(ecrit) : IdentiteFichier{};
    copiee = TermineEcritureFichier(&ecriture);
    // A record that can't learn it (its disk full) leaves this run knowing
    // it all the same; only a kill before the page is added would leave the
    // user's file beside the scan, and the next start says so.
    if (copiee && remplace && !NoteRemplacantMisDeCote(&ancien, &scan))
      SystemDependantLog("The record of '%s' set aside does not name the scan that took its name (%s)", cible.c_str(),
                         std::strerror(errno));
  } else if (copie) {
    AbandonneEcritureFichier(&ecriture);
  }
  if (!copiee) {
    if (remplace) TermineFichierMisDeCote(&ancien, true);
    AfficheErreur("Can't copy file '%s' to '%s'", juge.c_str(), cible.c_str());
    return false;
  }
  const bool ajoute = AjoutePage(dossier, nom);
  if (remplace) {
    TermineFichierMisDeCote(&ancien, !ajoute);
  } else if (!ajoute) {
    std::remove(cible.c_str());
  }
  return ajoute;
}

// Saves the scan (in the scanner program's folder) under a name the user
// confirms and adds it as a page. The name is checked, then the scan judged
// a page under it in a folder made for it in the temporary folder, before
// anything is written: a name the document refuses (a page of it already)
// or a scan it refuses leaves the folder as it was.
bool GardeScan(const char* dossierTemporaire, const char* dossierScanner) {
  const std::string scan = Dans(dossierScanner, kFichierScan);
  // Read as a page is: a regular file only, never waited on.
  const OSErr etat = EtatFichierPage(scan.c_str());
  if (etat != noErr) {
    if (etat == fnfErr) AfficheErreur("Can't open '%s' for reading", scan.c_str());
    else SignaleFichierPage(scan.c_str(), etat);
    return false;
  }
  // The scanned page is a page image: its chooser starts where images were
  // last chosen or saved.
  DossierDepartDialogue(kGenreImages);
  char depart[kKivoPathBufferSize] = {0};
  KivoGetCurrentFolderPath(depart);
  char nom[kTailleNomSauve];
  NomPageScannee(depart, PreferencesApplication.FileType, nom, sizeof nom);
  bool ajoute = false;
  if (DialogueSauveFichier(nom)) {
    RetientDossierDialogue(kGenreImages);
    char dossier[kKivoPathBufferSize] = {0};
    KivoGetCurrentFolderPath(dossier);
    // The scan is judged only in a folder made for it: without one it is given up.
    DossierScan jugement;
    const bool accepte = FichierPageAccepte(dossier, nom);
    if (accepte && !CreeDossierScan(dossierTemporaire, nom, &jugement))
      AfficheErreur("The scan is given up: no folder for it can be made in '%s' (%s)", dossierTemporaire,
                    std::strerror(errno));
    std::string juge;
    if (accepte && jugement.fd >= 0 && !(juge = ScanJuge(jugement, scan, nom)).empty() &&
        AjouteScan(juge, dossier, nom)) {
      if (PageDocument* page = PageDuDocument(ListePages.PageCourante)) page->Seuillage = 0;
      if (Crochets().TitreFenetrePage) Crochets().TitreFenetrePage();
      AjouteFichierRecent(1, dossier, nom);
      MarqueDocumentModifie();
      ajoute = true;
    }
    SupprimeDossierScan(&jugement);
  }
  return ajoute;
}

}  // namespace

namespace {

// Makes the folder the scanner program writes into, in the temporary folder:
// made new for this scan and marked with every name the program and the
// scanner program put there (the scan under its two spellings, the name it
// is renamed to, the scanner program's journal), so that nothing of the
// user's in the temporary folder, whatever its name, is ever replaced or
// removed, and a start after a kill removes those names and nothing else.
bool CreeDossierScanner(const char* temporaire, DossierScan* dossier) {
  char base[513];
  DecoupeNomExtension(kFichierScan, base, nullptr);
  const NomsScan scan = NomsDuScan(base);
  std::vector<const char*> noms = {kFichierScan, kJournalScanner, scan.attendu.c_str()};
  if (!scan.autre.empty()) noms.push_back(scan.autre.c_str());
  return CreeDossierScanPour(temporaire, noms.data(), static_cast<int>(noms.size()), dossier);
}

}  // namespace

bool AcquierePages() {
  PushPath();
  bool resultat = false;
  for (bool encore = true; encore;) {
    encore = false;
    // The scanner program writes into a folder made for the scan in the
    // temporary folder (made again when it was removed), never into
    // another: without it the scan is given up before the scanner program
    // starts.
    char temporaire[kKivoPathBufferSize] = {0};
    char raison[2400];
    if (!AssureDossierTemporaire(temporaire, sizeof temporaire, raison, sizeof raison)) {
      AfficheErreur("The scan is given up: %s", raison);
      break;
    }
    DossierScan scanner;
    if (!CreeDossierScanner(temporaire, &scanner)) {
      AfficheErreur("The scan is given up: no folder for it can be made in '%s' (%s)", temporaire,
                    std::strerror(errno));
      break;
    }
    // (The scanner program starts in the temporary folder, the program's
    // own, which it leaves as it is.)
    if (KivoChdir(temporaire) != 0) {
      AfficheErreur("The scan is given up: '%s' can't be entered (%s)", temporaire, std::strerror(errno));
      SupprimeDossierScan(&scanner);
      break;
    }
    int16_t profondeur = 0;
    int16_t resolution = 0;
    if (LanceScanner(scanner.chemin, kFichierScan, &profondeur, &resolution)) {
      const int16_t reponse = QualiteScan(scanner.chemin);
      if (reponse == 2) encore = true;
      if (reponse == 1) resultat = GardeScan(temporaire, scanner.chemin);
    }
    SupprimeDossierScan(&scanner);
  }
  PopPath();
  SetCurseur(kCurseurFleche);
  return resultat;
}
