// The scans' own folders in the temporary folder: made new for each scan, locked and marked with the files the program puts there before use, and the ones a stopped run left removed at the next start, when their mark shows them the program's.
#include "services/scan_folders.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "services/run_records.h"
#include "toolkit/base/error_message.h"

namespace {

constexpr char kPrefixeScan[] = "Scan-";
constexpr size_t kLongueurPrefixe = sizeof kPrefixeScan - 1;
// The mark a scan folder holds: "ZInT scan folder DEVICE INODE" (the
// folder's own) on its line, then for each file the program puts in it the
// length of its name on its line and that name, a line apart.
constexpr char kMarque[] = ".zint-scan";
constexpr char kDebutMarque[] = "ZInT scan folder";

void (*gAvantVerrou)(const char*) = nullptr;

// A name as mkdtemp makes them from "Scan-XXXXXX".
bool NomDossierScan(const char* nom) {
  return std::strncmp(nom, kPrefixeScan, kLongueurPrefixe) == 0 &&
         LettresTemporaires(nom + kLongueurPrefixe, std::strlen(nom) - kLongueurPrefixe);
}

bool NomSimple(const char* nom) {
  return nom && nom[0] && !std::strchr(nom, '/') && std::strcmp(nom, ".") != 0 && std::strcmp(nom, "..") != 0;
}

// A name the program may put in a scan folder: a plain name, not the mark's,
// short enough for the record.
bool NomDeFichierScan(const std::string& nom) {
  return nom.size() < sizeof DossierScan::noms[0] && nom.find('\0') == std::string::npos && NomSimple(nom.c_str()) &&
         nom != kMarque;
}

bool MemeFichier(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// The mark's first line for the folder of that status.
std::string DebutMarque(const struct stat& dossier) {
  return std::string(kDebutMarque) + " " + std::to_string(static_cast<unsigned long long>(dossier.st_dev)) + " " +
         std::to_string(static_cast<unsigned long long>(dossier.st_ino)) + "\n";
}

std::string Marque(const struct stat& dossier, const std::vector<std::string>& noms) {
  std::string texte = DebutMarque(dossier);
  for (size_t i = 0; i < noms.size(); ++i) texte += (i ? "\n" : "") + std::to_string(noms[i].size()) + "\n" + noms[i];
  return texte;
}

// The file names the mark of the folder `dossier` gives (its whole text):
// false for any other text, a mark cut short or of another folder (one
// copied here) included.
bool LitMarque(const std::string& texte, const struct stat& dossier, std::vector<std::string>* noms) {
  const std::string debut = DebutMarque(dossier);
  if (texte.compare(0, debut.size(), debut) != 0) return false;
  noms->clear();
  for (size_t position = debut.size(); position < texte.size() || noms->empty();) {
    if (noms->size() == kNomsDossierScan) return false;
    if (!noms->empty()) {
      if (texte[position] != '\n') return false;
      ++position;
    }
    const size_t ligne = texte.find('\n', position);
    if (ligne == std::string::npos || ligne == position || ligne - position > 3) return false;
    size_t longueur = 0;
    for (size_t i = position; i < ligne; ++i) {
      if (texte[i] < '0' || texte[i] > '9') return false;
      longueur = longueur * 10 + static_cast<size_t>(texte[i] - '0');
    }
    if (longueur > texte.size() - ligne - 1) return false;
    noms->push_back(texte.substr(ligne + 1, longueur));
    if (!NomDeFichierScan(noms->back())) return false;
    position = ligne + 1 + longueur;
  }
  return Marque(dossier, *noms) == texte;
}

// The mark of the open folder, when it is a plain file that reads as the
// mark of that very folder: the names of the files it was made for.
bool LitMarqueDe(int fd, const struct stat& dossier, std::vector<std::string>* noms) {
  const int marque = openat(fd, kMarque, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (marque < 0) return false;
  struct stat etat {};
  std::string texte;
  const size_t plusLongue = DebutMarque(dossier).size() + kNomsDossierScan * (8 + sizeof DossierScan::noms[0]);
  const bool lu = fstat(marque, &etat) == 0 && S_ISREG(etat.st_mode) && LitFichierEntier(marque, plusLongue, &texte) &&
                  LitMarque(texte, dossier, noms);
  close(marque);
  return lu;
}

// Writes the mark into the open folder, on the disk before it returns.
bool EcritMarque(int fd, const struct stat& dossier, const std::vector<std::string>& noms) {
  const int marque = openat(fd, kMarque, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (marque < 0) return false;
  const std::string texte = Marque(dossier, noms);
  const bool ecrit = write(marque, texte.data(), texte.size()) == static_cast<ssize_t>(texte.size()) && fsync(marque) == 0;
  const int erreur = errno;
  close(marque);
  errno = erreur;
  return ecrit;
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

void DefinitAvantVerrouDossierScan(void (*appel)(const char* chemin)) { gAvantVerrou = appel; }

bool CreeDossierScan(const char* temporaire, const char* nom, DossierScan* dossier) {
  return CreeDossierScanPour(temporaire, &nom, 1, dossier);
}

bool CreeDossierScanPour(const char* temporaire, const char* const* lesNoms, int nombre, DossierScan* dossier) {
  if (!dossier) return false;
  *dossier = DossierScan{};
  std::vector<std::string> noms;
  for (int i = 0; lesNoms && i < nombre && i < kNomsDossierScan; ++i)
    if (lesNoms[i] && NomDeFichierScan(lesNoms[i])) noms.emplace_back(lesNoms[i]);
  if (nombre < 1 || nombre > kNomsDossierScan || noms.size() != static_cast<size_t>(nombre)) {
    errno = EINVAL;
    return false;
  }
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
  for (int essai = 0; essai < 100; ++essai) {
    char chemin[sizeof modele];
    std::memcpy(chemin, modele, sizeof modele);
    if (!mkdtemp(chemin)) return false;
    const int fd = open(chemin, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
      // (Removed already: made again.)
      if (errno == ENOENT) continue;
      const int erreur = errno;
      rmdir(chemin);
      errno = erreur;
      return false;
    }
    if (gAvantVerrou) gAvantVerrou(chemin);
    while (flock(fd, LOCK_EX) != 0 && errno == EINTR) {
    }
    // Looked at once locked: removed before the lock (by another program),
    // or its name now another's, it is not this scan's folder: made again.
    struct stat etat {}, parNom {};
    if (fstat(fd, &etat) != 0 || etat.st_nlink == 0 || lstat(chemin, &parNom) != 0 || !MemeFichier(etat, parNom)) {
      close(fd);
      continue;
    }
    // Marked before anything is put in it.
    if (!EcritMarque(fd, etat, noms)) {
      const int erreur = errno;
      unlinkat(fd, kMarque, 0);
      rmdir(chemin);
      close(fd);
      errno = erreur;
      return false;
    }
    dossier->fd = fd;
    std::memcpy(dossier->chemin, chemin, sizeof chemin);
    for (size_t i = 0; i < noms.size(); ++i)
      std::snprintf(dossier->noms[i], sizeof dossier->noms[i], "%s", noms[i].c_str());
    dossier->nombreNoms = static_cast<int16_t>(noms.size());
    return true;
  }
  errno = ENOENT;
  return false;
}

void SupprimeDossierScan(DossierScan* dossier) {
  if (!dossier || dossier->fd < 0) return;
  for (int16_t i = 0; i < dossier->nombreNoms && i < kNomsDossierScan; ++i)
    if (NomSimple(dossier->noms[i])) unlinkat(dossier->fd, dossier->noms[i], 0);
  unlinkat(dossier->fd, kMarque, 0);
  // Removed while still locked: no start meanwhile takes it for a stopped run's.
  if (rmdir(dossier->chemin) != 0 && errno != ENOENT)
    SystemDependantLog("Scan folder [%s] kept: %s", dossier->chemin, std::strerror(errno));
  close(dossier->fd);
  *dossier = DossierScan{};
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
    // Still the folder its name names, holding the mark of that folder.
    struct stat etat {}, parNom {};
    std::vector<std::string> fichiers;
    if (fstat(fd, &etat) != 0 || etat.st_nlink == 0 ||
        fstatat(parent, nom.c_str(), &parNom, AT_SYMLINK_NOFOLLOW) != 0 || !MemeFichier(etat, parNom) ||
        !LitMarqueDe(fd, etat, &fichiers)) {
      SystemDependantLog("Folder [%s] carries no mark of a scan folder of the program's: left as it is", nom.c_str());
      close(fd);
      continue;
    }
    // The files it was made for (plain files: nothing else under their
    // names is the program's), then the mark; the folder when nothing else
    // is in it.
    for (const std::string& nomFichier : fichiers) {
      struct stat fichier {};
      if (fstatat(fd, nomFichier.c_str(), &fichier, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(fichier.st_mode))
        unlinkat(fd, nomFichier.c_str(), 0);
    }
    unlinkat(fd, kMarque, 0);
    if (unlinkat(parent, nom.c_str(), AT_REMOVEDIR) == 0)
      SystemDependantLog("Scan folder [%s] left by a stopped run removed", nom.c_str());
    else
      SystemDependantLog("Scan folder [%s] left by a stopped run: its scan removed, the folder kept (%s)", nom.c_str(),
                         std::strerror(errno));
    close(fd);
  }
  close(parent);
}
