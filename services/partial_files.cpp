// Partial files: each written beside its final name, recorded in the temporary folder before it exists, removed by a stop's signal with its record, and, after a kill, by the next start through that record alone.
#include "services/partial_files.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "services/app_folders.h"
#include "services/run_records.h"
#include "services/temporary_files.h"
#include "toolkit/base/error_message.h"
#include "toolkit/base/file_writes.h"
#include "toolkit/base/files.h"

namespace {

constexpr char kMarquePartiel[] = ".partial-";
constexpr char kPrefixeRecord[] = "Partial-";
constexpr size_t kLongueurPrefixeRecord = sizeof kPrefixeRecord - 1;

// The partial files being written, as the signal handler reads them: an
// entry's paths are whole before it is marked taken. A file that finds the
// table full is written all the same; its record lets the next start take
// it if the program is stopped meanwhile.
constexpr int32_t kPartielsMax = 16;
struct EntreePartiel {
  char partiel[kTailleCheminPartiel];
  char record[kTailleCheminPartiel];  // empty for a file written with no record
};
EntreePartiel gPartiels[kPartielsMax];
volatile sig_atomic_t gPartielsPris[kPartielsMax];

// Every partial file being written with a record, and the record's
// descriptor, which holds its lock until the file is renamed or removed.
struct RecordOuvert {
  std::string partiel;
  std::string record;
  int fd;
};
std::vector<RecordOuvert> gRecords;

// The folder of the records: the application's temporary folder, made again
// when it was removed since the start. False in a program that has none,
// and when it can't be had now (said in the log).
bool DossierRecords(char* dossier, size_t taille) {
  if (DossiersApplication.Temporaire.dossier == 0 && !DossiersApplication.CheminTemporaire[0]) return false;
  char raison[kKivoPathBufferSize + 256];
  if (AssureDossierTemporaire(dossier, taille, raison, sizeof raison)) return true;
  SystemDependantLog("A partial file is written with no record: %s", raison);
  return false;
}

// Creates the file of that name, locked from its first moment; -1 when it
// can't be had (errno EEXIST when the name is taken, or when a clean-up of
// another program took it before its lock).
int OuvrePartiel(const char* chemin) {
  const int fd = open(chemin, O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) return -1;
  while (flock(fd, LOCK_EX) != 0 && errno == EINTR) {
  }
  struct stat etat {};
  if (fstat(fd, &etat) == 0 && etat.st_nlink > 0) return fd;
  close(fd);
  errno = EEXIST;
  return -1;
}

// "Partial-" and six letters or digits.
bool NomRecordPartiel(const char* nom) {
  return std::strncmp(nom, kPrefixeRecord, kLongueurPrefixeRecord) == 0 &&
         LettresTemporaires(nom + kLongueurPrefixeRecord, std::strlen(nom) - kLongueurPrefixeRecord);
}

// Reads a record of the letters `lettres` (its whole text): true, with the
// partial file's path, only for an absolute path with no NUL whose last
// name is a non-empty NAME, ".partial-" and those letters.
bool LitRecordPartiel(const std::string& texte, const char* lettres, std::string* chemin) {
  if (texte.empty() || texte[0] != '/' || texte.size() >= kTailleCheminPartiel ||
      texte.find('\0') != std::string::npos)
    return false;
  const std::string fin = std::string(kMarquePartiel) + lettres;
  const std::string nom = texte.substr(texte.rfind('/') + 1);
  if (nom.size() <= fin.size() || nom.compare(nom.size() - fin.size(), fin.size(), fin) != 0) return false;
  *chemin = texte;
  return true;
}

// Removes the partial file a record names when it is still the file the
// program made: a plain file, held by no running program, under that name.
// False when its record must stay for a later start (a running program
// holds the file, or it can't be looked at now).
bool EffacePartielLaisse(const std::string& chemin) {
  const size_t barre = chemin.rfind('/');
  const std::string dossier = barre == 0 ? "/" : chemin.substr(0, barre), nom = chemin.substr(barre + 1);
  const auto parti = [] { return errno == ENOENT || errno == ENOTDIR; };
  const int fdDossier = open(dossier.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fdDossier < 0) return parti();
  bool fait = true;
  const int fd = openat(fdDossier, nom.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
  if (fd < 0) {
    // Gone, or something else than a file has the name (a link): not its.
    fait = parti() || errno == ELOOP;
  } else {
    struct stat etat {}, parNom {};
    if (fstat(fd, &etat) == 0 && S_ISREG(etat.st_mode)) {
      if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        fait = false;
      } else if (fstatat(fdDossier, nom.c_str(), &parNom, AT_SYMLINK_NOFOLLOW) == 0 && parNom.st_ino == etat.st_ino &&
                 parNom.st_dev == etat.st_dev && unlinkat(fdDossier, nom.c_str(), 0) == 0) {
        SystemDependantLog("Partial file '%s' left by an earlier run removed", chemin.c_str());
      }
    }
    close(fd);
  }
  close(fdDossier);
  return fait;
}

}  // namespace

int CreeFichierPartiel(const char* chemin, char* temporaire, size_t taille) {
  if (!chemin || !chemin[0] || !temporaire || taille == 0) return -1;
  temporaire[0] = 0;
  std::string complet = chemin;
  if (chemin[0] != '/') {
    char ici[PATH_MAX];
    if (!getcwd(ici, sizeof ici)) return -1;
    complet = std::string(ici) + (ici[std::strlen(ici) - 1] == '/' ? "" : "/") + chemin;
  }
  const std::string modele = complet + kMarquePartiel + "XXXXXX";
  if (modele.size() >= taille || modele.size() >= kTailleCheminPartiel) return -1;
  char dossier[kKivoPathBufferSize] = {0};
  const bool recorde = DossierRecords(dossier, sizeof dossier);
  // From the record's creation to the file's entry in the table, SIGINT and
  // SIGTERM wait: a stop in between would leave a file the handler can't see.
  const SignauxFinRetenus retenus;
  char record[kTailleCheminPartiel] = {0};
  int fdRecord = -1, fd = -1;
  for (int essai = 0; recorde && essai < 100 && fd < 0; ++essai) {
    // The record first, on the disk; the file takes its six letters.
    fdRecord = CreeRecord(dossier, kPrefixeRecord, [&complet](const char* lettres) {
      return complet + kMarquePartiel + lettres;
    }, record, sizeof record);
    if (fdRecord < 0) {
      // (The file is written all the same: the user's work comes first.)
      SystemDependantLog("A partial file is written with no record: none can be made in '%s' (%s)", dossier,
                         std::strerror(errno));
      record[0] = 0;
      fd = CreeFichierVerrouille(temporaire, modele);
      break;
    }
    std::snprintf(temporaire, taille, "%s%s%s", complet.c_str(), kMarquePartiel, record + std::strlen(record) - 6);
    fd = OuvrePartiel(temporaire);
    if (fd >= 0) break;
    const int erreur = errno;
    unlink(record);
    close(fdRecord);
    fdRecord = -1;
    record[0] = 0;
    // (A file of that name, left there: other letters.)
    if (erreur != EEXIST) break;
  }
  if (!recorde) fd = CreeFichierVerrouille(temporaire, modele);
  if (fd < 0) {
    temporaire[0] = 0;
    return -1;
  }
  for (int32_t i = 0; i < kPartielsMax; ++i) {
    if (gPartielsPris[i]) continue;
    std::memcpy(gPartiels[i].partiel, temporaire, std::strlen(temporaire) + 1);
    std::memcpy(gPartiels[i].record, record, std::strlen(record) + 1);
    gPartielsPris[i] = 1;
    break;
  }
  if (fdRecord >= 0) gRecords.push_back({temporaire, record, fdRecord});
  return fd;
}

bool TermineFichierPartiel(int fd, const char* temporaire, const char* chemin, bool garde) {
  if (fd < 0 || !temporaire || !temporaire[0]) return false;
  const SignauxFinRetenus retenus;
  // Renamed or removed while it is still locked, so that no clean-up of
  // another program can take it in between; its record goes after it.
  const bool remplace = garde && chemin && std::rename(temporaire, chemin) == 0;
  const int erreur = errno;
  if (!remplace) unlink(temporaire);
  for (int32_t i = 0; i < kPartielsMax; ++i) {
    if (gPartielsPris[i] && std::strcmp(gPartiels[i].partiel, temporaire) == 0) {
      gPartielsPris[i] = 0;
      break;
    }
  }
  for (auto r = gRecords.begin(); r != gRecords.end(); ++r) {
    if (r->partiel != temporaire) continue;
    unlink(r->record.c_str());
    close(r->fd);
    gRecords.erase(r);
    break;
  }
  close(fd);
  errno = erreur;
  return remplace;
}

void InstalleFichiersPartiels() {
  static const KivoPartialFileProcs kProcs{CreeFichierPartiel, TermineFichierPartiel};
  KivoSetPartialFileProcs(&kProcs);
}

void PurgeFichiersPartiels(const char* temporaire) {
  PourFichiersLaisses(temporaire, NomRecordPartiel, [](int fdDossier, const std::string& nom, int fd) {
    std::string texte, chemin;
    if (!LitFichierEntier(fd, kTailleCheminPartiel, &texte) ||
        !LitRecordPartiel(texte, nom.c_str() + kLongueurPrefixeRecord, &chemin)) {
      SystemDependantLog("Record '%s' names no partial file: left as it is", nom.c_str());
      return;
    }
    if (EffacePartielLaisse(chemin)) unlinkat(fdDossier, nom.c_str(), 0);
  });
}

int32_t NbFichiersPartiels() {
  int32_t n = 0;
  for (int32_t i = 0; i < kPartielsMax; ++i) n += gPartielsPris[i] != 0;
  return n;
}

void EffaceFichiersPartielsSurSignal() {
  for (int32_t i = 0; i < kPartielsMax; ++i) {
    if (!gPartielsPris[i]) continue;
    unlink(gPartiels[i].partiel);
    if (gPartiels[i].record[0]) unlink(gPartiels[i].record);
  }
}
