// Starting other programs: by an argument vector, never through a shell; the sibling score editor and the user's external editor.
#include "app/external_programs.h"

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "app/error_dialog.h"
#include "app/file_dialogs.h"
#include "documents/document.h"
#include "documents/document_files.h"
#include "services/app_strings.h"
#include "toolkit/base/folders.h"
#include "toolkit/base/program_spawn.h"
#include "toolkit/base/string_utils.h"

namespace {

// These lengths leave out the ending zero, so each buffer is declared one byte longer: 256 for the
// link and the name, 782 for the folder.
constexpr size_t kLongueurLien = 255;
constexpr size_t kLongueurNomEditeur = 255;
constexpr size_t kLongueurDossierEditeur = 781;

// Empty doubles as "not read yet": LitLienEditeurPartition opens the file only while this is
// empty.
char gLienEditeur[kLongueurLien + 1] = "";
// Programs started and not yet seen to end.
std::vector<pid_t> gLances;

// The program a path stands for: itself, or "bin/<name>" inside a folder.
std::string ProgrammeDe(const char* chemin) {
  std::string programme = chemin;
  struct stat s {};
  // A path that stat can't reach is passed on unchanged, so the start itself decides whether it
  // fails. For a folder, trailing slashes go first, or the name after the last slash would be
  // empty: "/opt/Score/" gives "/opt/Score/bin/Score".
  if (stat(chemin, &s) == 0 && S_ISDIR(s.st_mode)) {
    while (programme.size() > 1 && programme.back() == '/') programme.pop_back();
    const size_t barre = programme.rfind('/');
    programme += "/bin/" + programme.substr(barre == std::string::npos ? 0 : barre + 1);
  }
  return programme;
}

// Reads a line of at most `taille` characters into `texte`, without its end;
// the rest of a longer line is skipped. False at the end of the file.
bool LitLigne(FILE* flux, char* texte, size_t taille) {
  size_t n = 0;
  int c = 0;
  bool lu = false;
  while ((c = std::fgetc(flux)) != EOF) {
    // Set before the character is examined, so an empty line still counts as read; only an
    // immediate end of file gives false.
    lu = true;
    if (c == '\n') break;
    if (c == '\r') continue;
    // Reading goes on past the limit so that the next call starts on the next line. `texte` needs
    // taille + 1 bytes for the zero.
    if (n < taille) texte[n++] = static_cast<char>(c);
  }
  texte[n] = 0;
  return lu;
}

}  // namespace

void RamasseProgrammesFinis() {
  for (size_t i = 0; i < gLances.size();) {
    int statut = 0;
    // Zero means still running. A process id is dropped, and so is -1, since a child that can't be
    // waited for would otherwise stay in the list for good.
    if (waitpid(gLances[i], &statut, WNOHANG) != 0) {
      // The next entry slides into place i, so i must not advance here.
      gLances.erase(gLances.begin() + static_cast<long>(i));
    } else {
      ++i;
    }
  }
}

bool ProgrammeTermine(pid_t pid, int* statut) {
  int etat = 0;
  pid_t vu;
  // A signal can interrupt the call without saying anything about the child, so it is asked again.
  while ((vu = waitpid(pid, &etat, WNOHANG)) < 0 && errno == EINTR) {
  }
  if (vu == 0) return false;
  // Ended (or never ours): forgotten either way.
  std::erase(gLances, pid);
  // The status is 0 when this call did not reap the child itself, for instance because
  // RamasseProgrammesFinis collected it first.
  if (statut) *statut = vu == pid ? etat : 0;
  return true;
}

namespace {

// Starts the program, its output in `journal` when one is given.
bool Lance(const char* const* arguments, const char* journal, pid_t* pid) {
  RamasseProgrammesFinis();
  if (!arguments || !arguments[0] || !arguments[0][0]) return false;
  const std::string programme = ProgrammeDe(arguments[0]);
  std::vector<char*> argv;
  // argv borrows the buffer of `programme` and the caller's texts, so these must stay alive and
  // unchanged until the spawn call returns.
  argv.push_back(const_cast<char*>(programme.c_str()));
  for (const char* const* a = arguments + 1; *a; ++a) argv.push_back(const_cast<char*>(*a));
  argv.push_back(nullptr);
  pid_t lance = 0;
  const bool parti = journal ? KivoSpawnDetachedTo(programme.c_str(), argv.data(), journal, &lance)
                             : KivoSpawnDetached(programme.c_str(), argv.data(), &lance);
  if (!parti) return false;
  gLances.push_back(lance);
  if (pid) *pid = lance;
  return true;
}

}  // namespace

bool LanceProgramme(const char* const* arguments, pid_t* pid) { return Lance(arguments, nullptr, pid); }

bool LanceProgrammeJournal(const char* const* arguments, const char* journal, pid_t* pid) {
  return journal && Lance(arguments, journal, pid);
}

bool LanceApplication(const char* chemin, int16_t, int32_t, const char* argument) {
  if (!chemin) return false;
  // An empty argument becomes the null that ends the vector, so the program gets no argument
  // instead of an empty one.
  const char* arguments[] = {chemin, argument && argument[0] ? argument : nullptr, nullptr};
  return LanceProgramme(arguments);
}

int16_t LitLienEditeurPartition(char* chemin, char* second) {
  if (second) second[0] = 0;
  int16_t resultat = 2;
  // An empty kept path means that the file was not read yet.
  if (gLienEditeur[0] == 0) {
    FILE* flux = OuvreFichierDossier(kDossierPreferences, kFichierLienEditeur, "rb");
    if (!flux) {
      if (chemin) chemin[0] = 0;
      // Nothing is kept in this case, so a file created later is found by the next call.
      return 0;
    }
    size_t n = 0;
    int c = 0;
    while (n < kLongueurLien && (c = std::fgetc(flux)) != EOF && c >= 32) gLienEditeur[n++] = static_cast<char>(c);
    gLienEditeur[n] = 0;
    std::fclose(flux);
    resultat = 1;
  }
  if (chemin) KivoCopyStringMax(chemin, gLienEditeur, kLongueurLien + 1);
  return resultat;
}

void OublieLienEditeurPartition() { gLienEditeur[0] = 0; }

void LanceEditeurPartition() {
  char chemin[kLongueurLien + 1];
  char second[kLongueurLien + 1];
  if (LitLienEditeurPartition(chemin, second) == 0) return;
  PushPath();
  if (!LanceApplication(chemin, 0, 0, "")) AfficheErreur("Can't find '%s', please run it manually.", chemin);
  PopPath();
}

bool LitConfigEditeurExterne(char* nom, char* dossier) {
  // Both texts are emptied first, so they are valid strings even when the result is false.
  nom[0] = 0;
  dossier[0] = 0;
  FILE* flux = OuvreFichierDossier(kDossierPreferences, kFichierEditeurExterne, "rb");
  if (!flux) return false;
  LitLigne(flux, nom, kLongueurNomEditeur);
  LitLigne(flux, dossier, kLongueurDossierEditeur);
  std::fclose(flux);
  return true;
}

bool EcritConfigEditeurExterne() {
  PushPath();
  char nom[kLongueurNomEditeur + 1] = {0};
  DossierDepartDialogue(kGenreAutres);
  if (DialogueChargeFichier(nom)) {
    RetientDossierDialogue(kGenreAutres);
    char dossier[kKivoPathBufferSize] = {0};
    KivoGetCurrentFolderPath(dossier);
    EcritureFichier ecriture;
    if (FILE* flux = DebutEcritureFichier(kDossierPreferences, kFichierEditeurExterne, &ecriture)) {
      std::fprintf(flux, "%s\n%s\n", nom, dossier);
      TermineEcritureFichier(&ecriture);
    }
  }
  PopPath();
  // True also when the user cancels the dialog; the configuration file is then left as it was.
  return true;
}

void LanceEditeurExterne() {
  char nom[kLongueurNomEditeur + 1];
  char dossier[kLongueurDossierEditeur + 1];
  if (!LitConfigEditeurExterne(nom, dossier)) {
    AfficheErreurIndex(59);
    // The chosen editor is only recorded here; the next call starts it.
    EcritConfigEditeurExterne();
    return;
  }
  PushPath();
  std::string argument;
  // Without a page the argument stays empty, and LanceApplication then starts the editor with no
  // file.
  if (const PageDocument* page = ListePages.NbPages > 0 ? PageDuDocument(ListePages.PageCourante) : nullptr) {
    argument = page->LibPath;
    if (!argument.empty() && argument.back() != '/') argument += '/';
    argument += page->NomFichier;
  }
  // Room for the longest folder (781), a slash, the longest name (255) and the ending zero.
  char editeur[sizeof dossier + sizeof nom + 1];
  ConstruitChemin(dossier, nom, editeur, sizeof editeur);
  if (!LanceApplication(editeur, 0, 0, argument.c_str()))
    AfficheErreur("Can't run '%s', please launch it manually.", editeur);
  PopPath();
}
