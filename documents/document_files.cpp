// Opening the documents area's files by full path with stdio, and replacing a
// file only after it was written whole. The file layer will take this over.
#include "documents/document_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "services/app_folders.h"
#include "services/error_reporting.h"
#include "services/partial_files.h"
#include "toolkit/base/error_message.h"
#include "toolkit/base/file_writes.h"
#include "toolkit/base/files.h"
#include "toolkit/base/user_folders.h"

namespace {

char gDossierSortie[1024] = "";
// The folder holding the output folder, as far as a missing one is made again.
char gRacineSortie[1024] = "";
int64_t gLimiteEcriture = -1;
int16_t gFluxEpargnes = 0;

bool PreferencesFolder(char* chemin, size_t taille) {
  char base[1024];
  if (KivoGetUserPreferencesPath(base, sizeof base) != noErr) return false;
  const int n = std::snprintf(chemin, taille, "%s/%s", base, kKivoMakerPreferencesFolder);
  return n >= 0 && static_cast<size_t>(n) < taille;
}

// A stream that refuses every byte past the test limit, as a full disk does.
struct LimitedStream {
  int fd;
  int64_t remaining;
};

ssize_t LimitedWrite(void* cookie, const char* buffer, size_t size) {
  auto* stream = static_cast<LimitedStream*>(cookie);
  if (static_cast<int64_t>(size) > stream->remaining) {
    errno = ENOSPC;
    return -1;
  }
  const ssize_t written = write(stream->fd, buffer, size);
  if (written > 0) stream->remaining -= written;
  return written;
}

int LimitedClose(void* cookie) {
  auto* stream = static_cast<LimitedStream*>(cookie);
  const int result = close(stream->fd);
  delete stream;
  return result;
}

FILE* OpenWriteStream(int fd) {
  if (gLimiteEcriture < 0) return fdopen(fd, "wb");
  if (gFluxEpargnes > 0) {
    --gFluxEpargnes;
    return fdopen(fd, "wb");
  }
  auto* stream = new LimitedStream{fd, gLimiteEcriture};
  cookie_io_functions_t functions = {nullptr, LimitedWrite, nullptr, LimitedClose};
  FILE* flux = fopencookie(stream, "wb", functions);
  if (!flux) delete stream;
  return flux;
}

}  // namespace

bool ConstruitChemin(const char* dossier, const char* nom, char* chemin, size_t taille) {
  const size_t n = dossier ? std::strlen(dossier) : 0;
  const char* separateur = n == 0 || dossier[n - 1] == '/' ? "" : "/";
  const int ecrit = std::snprintf(chemin, taille, "%s%s%s", n ? dossier : "", separateur, nom ? nom : "");
  return ecrit >= 0 && static_cast<size_t>(ecrit) < taille;
}

bool TexteTient(const char* texte, size_t taille, const char* quoi) {
  if (std::strlen(texte) < taille) return true;
  AfficheErreur("The %s '%s' is too long (%zu characters at most)", quoi, texte, taille - 1);
  return false;
}

void DefinitDossierSortie(const char* chemin, const char* racine) {
  // A path that does not fit names no folder rather than another one.
  if (std::snprintf(gDossierSortie, sizeof gDossierSortie, "%s", chemin ? chemin : "") >=
      static_cast<int>(sizeof gDossierSortie))
    gDossierSortie[0] = 0;
  if (std::snprintf(gRacineSortie, sizeof gRacineSortie, "%s", racine ? racine : "") >=
      static_cast<int>(sizeof gRacineSortie))
    gRacineSortie[0] = 0;
}

bool DossierSortieUtilisable() {
  char raison[2400];
  if (!gDossierSortie[0]) {
    std::snprintf(raison, sizeof raison, "There is no folder for the results: they can't be written");
  } else if (AssureDossier(gDossierSortie, gRacineSortie[0] ? gRacineSortie : nullptr, raison, sizeof raison)) {
    return true;
  } else {
    const size_t n = std::strlen(raison);
    std::snprintf(raison + n, sizeof raison - n, ": the results can't be written");
  }
  SystemDependantLog("Results folder refused: %s", raison);
  AfficheErreur("%s", raison);
  return false;
}

const char* DossierSortie() { return gDossierSortie; }

bool NomSimple(const char* nom) {
  return nom && nom[0] && !std::strchr(nom, '/') && std::strcmp(nom, ".") != 0 && std::strcmp(nom, "..") != 0;
}

bool CheminFichierDossier(int16_t dossier, const char* nom, char* chemin, size_t taille) {
  if (!nom || !chemin || taille == 0) return false;
  char dossierChemin[1024] = "";
  if (dossier != kCheminDonne) {
    if (!NomSimple(nom)) return false;
    if (dossier == kDossierPreferences) {
      if (!PreferencesFolder(dossierChemin, sizeof dossierChemin)) return false;
    } else {
      // No output folder: no file of it, never one of the working folder.
      if (!gDossierSortie[0]) return false;
      std::snprintf(dossierChemin, sizeof dossierChemin, "%s", gDossierSortie);
    }
  }
  if (dossierChemin[0] != 0) return ConstruitChemin(dossierChemin, nom, chemin, taille);
  const int n = std::snprintf(chemin, taille, "%s", nom);
  return n >= 0 && static_cast<size_t>(n) < taille;
}

FILE* OuvreFichierDossier(int16_t dossier, const char* nom, const char* mode) {
  char chemin[1024];
  if (!CheminFichierDossier(dossier, nom, chemin, sizeof chemin)) return nullptr;
  if (dossier == kDossierPreferences && mode && mode[0] != 'r') {
    char dossierChemin[1024];
    if (PreferencesFolder(dossierChemin, sizeof dossierChemin)) SystemDependantMakeDir(dossierChemin);
  }
  // A file read (a settings file, a result file) is a regular file or is
  // taken as absent, the reason logged; one written or appended to is a
  // regular file or nothing yet, never a pipe its open would wait on nor a
  // link it would write through (the reason logged too).
  if (mode && mode[0] == 'r' && !std::strchr(mode, '+')) return KivoFOpenToRead(chemin, nullptr, nullptr);
  return mode ? KivoFOpenToWrite(chemin, mode, nullptr) : nullptr;
}

FILE* DebutEcritureFichier(int16_t dossier, const char* nom, EcritureFichier* ecriture) {
  if (!ecriture) return nullptr;
  ecriture->flux = nullptr;
  ecriture->fd = -1;
  ecriture->temporaire[0] = 0;
  if (!CheminFichierDossier(dossier, nom, ecriture->chemin, sizeof ecriture->chemin)) {
    return nullptr;
  }
  if (dossier == kDossierPreferences) {
    char dossierChemin[1024];
    if (PreferencesFolder(dossierChemin, sizeof dossierChemin)) SystemDependantMakeDir(dossierChemin);
  }
  // The file's own descriptor holds its lock until it is renamed into
  // place; the stream writes through a second one.
  const int fd = CreeFichierPartiel(ecriture->chemin, ecriture->temporaire, sizeof ecriture->temporaire);
  if (fd < 0) return nullptr;
  fchmod(fd, KivoNewFileMode());
  const int fdFlux = fcntl(fd, F_DUPFD_CLOEXEC, 0);
  FILE* flux = fdFlux >= 0 ? OpenWriteStream(fdFlux) : nullptr;
  if (!flux) {
    if (fdFlux >= 0) close(fdFlux);
    TermineFichierPartiel(fd, ecriture->temporaire, nullptr, false);
    ecriture->temporaire[0] = 0;
    return nullptr;
  }
  ecriture->fd = fd;
  ecriture->flux = flux;
  return flux;
}

bool TermineEcritureFichier(EcritureFichier* ecriture) {
  if (!ecriture || !ecriture->flux) return false;
  bool ok = std::ferror(ecriture->flux) == 0;
  ok = std::fflush(ecriture->flux) == 0 && ok;
  ok = fsync(ecriture->fd) == 0 && ok;
  ok = std::fclose(ecriture->flux) == 0 && ok;
  ecriture->flux = nullptr;
  ok = TermineFichierPartiel(ecriture->fd, ecriture->temporaire, ecriture->chemin, ok);
  ecriture->fd = -1;
  ecriture->temporaire[0] = 0;
  return ok;
}

void AbandonneEcritureFichier(EcritureFichier* ecriture) {
  if (!ecriture) return;
  if (ecriture->flux) std::fclose(ecriture->flux);
  ecriture->flux = nullptr;
  if (ecriture->fd >= 0) TermineFichierPartiel(ecriture->fd, ecriture->temporaire, nullptr, false);
  ecriture->fd = -1;
  ecriture->temporaire[0] = 0;
}

void DefinitLimiteEcritureTest(int64_t octets, int16_t epargnes) {
  gLimiteEcriture = octets;
  gFluxEpargnes = octets < 0 ? 0 : epargnes;
}
