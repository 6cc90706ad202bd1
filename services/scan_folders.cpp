// The scans' own folders in the temporary folder: made new for each scan, locked while they stand, and the ones a stopped run left removed at the next start.
#include "services/scan_folders.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "toolkit/base/error_message.h"

namespace {

constexpr char kPrefixeScan[] = "Scan-";
constexpr size_t kLongueurPrefixe = sizeof kPrefixeScan - 1;
// Where earlier versions judged every scan, under one name.
constexpr char kAncienDossierScan[] = "Scan";

// A name as mkdtemp makes them from "Scan-XXXXXX", or the earlier versions' folder.
bool NomDossierScan(const char* nom) {
  if (std::strcmp(nom, kAncienDossierScan) == 0) return true;
  if (std::strncmp(nom, kPrefixeScan, kLongueurPrefixe) != 0 || std::strlen(nom) != kLongueurPrefixe + 6) return false;
  for (const char* c = nom + kLongueurPrefixe; *c; ++c)
    if (!std::isalnum(static_cast<unsigned char>(*c))) return false;
  return true;
}

bool NomSimple(const char* nom) {
  return nom && nom[0] && !std::strchr(nom, '/') && std::strcmp(nom, ".") != 0 && std::strcmp(nom, "..") != 0;
}

// The entries of an open folder, "." and ".." left out.
std::vector<std::string> Entrees(int fd) {
  std::vector<std::string> noms;
  const int copie = fcntl(fd, F_DUPFD_CLOEXEC, 0);
  DIR* d = copie >= 0 ? fdopendir(copie) : nullptr;
  if (!d) {
    if (copie >= 0) close(copie);
    return noms;
  }
  while (const dirent* e = readdir(d))
    if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0) noms.emplace_back(e->d_name);
  closedir(d);
  return noms;
}

}  // namespace

bool CreeDossierScan(const char* temporaire, DossierScan* dossier) {
  if (!dossier) return false;
  dossier->fd = -1;
  dossier->chemin[0] = 0;
  if (!temporaire || !temporaire[0]) {
    errno = ENOENT;
    return false;
  }
  const size_t n = std::strlen(temporaire);
  char modele[sizeof dossier->chemin];
  const int ecrit = std::snprintf(modele, sizeof modele, "%s%s%sXXXXXX", temporaire, temporaire[n - 1] == '/' ? "" : "/",
                                  kPrefixeScan);
  if (ecrit < 0 || static_cast<size_t>(ecrit) >= sizeof modele) {
    errno = ENAMETOOLONG;
    return false;
  }
  if (!mkdtemp(modele)) return false;
  const int fd = open(modele, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0 || flock(fd, LOCK_EX | LOCK_NB) != 0) {
    const int erreur = errno;
    if (fd >= 0) close(fd);
    rmdir(modele);
    errno = erreur;
    return false;
  }
  dossier->fd = fd;
  std::snprintf(dossier->chemin, sizeof dossier->chemin, "%s", modele);
  return true;
}

void SupprimeDossierScan(DossierScan* dossier, const char* nom) {
  if (!dossier || dossier->fd < 0) return;
  if (NomSimple(nom)) unlinkat(dossier->fd, nom, 0);
  // Removed while still locked: no start meanwhile takes it for a stopped run's.
  if (rmdir(dossier->chemin) != 0) SystemDependantLog("Scan folder [%s] kept: %s", dossier->chemin, std::strerror(errno));
  close(dossier->fd);
  dossier->fd = -1;
  dossier->chemin[0] = 0;
}

void PurgeDossiersScan(const char* temporaire) {
  if (!temporaire || !temporaire[0]) return;
  const int parent = open(temporaire, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (parent < 0) return;
  for (const std::string& nom : Entrees(parent)) {
    if (!NomDossierScan(nom.c_str())) continue;
    // A folder, never a link to one; a scan's folder that a running program
    // holds locked is its own.
    const int fd = openat(parent, nom.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) continue;
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
      close(fd);
      continue;
    }
    for (const std::string& entree : Entrees(fd)) {
      struct stat etat {};
      if (fstatat(fd, entree.c_str(), &etat, AT_SYMLINK_NOFOLLOW) == 0 && !S_ISDIR(etat.st_mode))
        unlinkat(fd, entree.c_str(), 0);
    }
    if (unlinkat(parent, nom.c_str(), AT_REMOVEDIR) == 0) SystemDependantLog("Scan folder [%s] left by a stopped run removed", nom.c_str());
    close(fd);
  }
  close(parent);
}
