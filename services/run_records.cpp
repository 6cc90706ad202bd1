// The records a run keeps of what it may leave behind: made whole and locked before their name is seen, and the ones no running program holds found for the next start.
#include "services/run_records.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

// The length must be exactly six, so a caller can pass all that follows its prefix: "abc1234" (7
// bytes) is refused, not cut. The cast keeps bytes above 127 within what isalnum accepts.
bool LettresTemporaires(const char* texte, size_t n) {
  if (!texte || n != 6) return false;
  for (size_t i = 0; i < n; ++i)
    if (!std::isalnum(static_cast<unsigned char>(texte[i]))) return false;
  return true;
}

// The model is taken by value because CreeRecord passes the same buffer as both `chemin` and
// `modele`; each try starts again from this copy, as mkostemp overwrites the X's.
int CreeFichierVerrouille(char* chemin, std::string modele) {
  for (int essai = 0; essai < 100; ++essai) {
    std::memcpy(chemin, modele.c_str(), modele.size() + 1);
    const int fd = mkostemp(chemin, O_CLOEXEC);
    if (fd < 0) return -1;
    struct stat etat {};
    while (flock(fd, LOCK_EX) != 0 && errno == EINTR) {
    }
    // A link count of 0 means the name was removed before the lock was had; a lock on that file
    // would protect nothing, so another is made.
    if (fstat(fd, &etat) == 0 && etat.st_nlink > 0) return fd;
    close(fd);
  }
  return -1;
}

namespace {

// Six letters or digits drawn at random, as mkostemp draws them.
void TireLettres(char lettres[7]) {
  static constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  unsigned char hasard[6] = {};
  // GRND_NONBLOCK fails rather than waits when the system has no randomness ready yet; the clock
  // and process number then stand in. A repeated name does no harm, since linkat refuses one that
  // exists.
  if (getrandom(hasard, sizeof hasard, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof hasard)) {
    timespec t {};
    clock_gettime(CLOCK_REALTIME, &t);
    unsigned long long v = static_cast<unsigned long long>(t.tv_nsec) ^ (static_cast<unsigned long long>(getpid()) << 20);
    for (unsigned char& c : hasard) {
      c = static_cast<unsigned char>(v);
      v = v * 6364136223846793005ULL + 1442695040888963407ULL;
    }
  }
  // The final NUL is not drawn, which leaves 62 characters: byte 200 gives 200 % 62 = 14, the
  // letter 'O'.
  for (int i = 0; i < 6; ++i) lettres[i] = kAlphabet[hasard[i] % (sizeof kAlphabet - 1)];
  lettres[6] = 0;
}

bool EcritTout(int fd, const std::string& texte) {
  // Emptied first, because a new try rewrites the same file with the text for other letters; fsync
  // comes last, so success means the text has reached the disk.
  return ftruncate(fd, 0) == 0 && pwrite(fd, texte.data(), texte.size(), 0) == static_cast<ssize_t>(texte.size()) &&
         fsync(fd) == 0;
}

}  // namespace

int CreeRecord(const char* dossier, const char* prefixe, const std::function<std::string(const char* lettres)>& texte,
               char* chemin, size_t taille) {
  if (!dossier || !dossier[0] || !prefixe || !chemin || taille == 0) return -1;
  chemin[0] = 0;
  const size_t longueur = std::strlen(dossier);
  const char* separateur = dossier[longueur - 1] == '/' ? "" : "/";
  // Written whole and locked while it has no name, then linked under its
  // name: a start sees it whole and held, or not at all.
  const int fd = open(dossier, O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  if (fd >= 0) {
    while (flock(fd, LOCK_EX) != 0 && errno == EINTR) {
    }
    char lien[64];
    // Linking through /proc, with the symbolic link followed, is how a file opened with O_TMPFILE
    // gets a name.
    std::snprintf(lien, sizeof lien, "/proc/self/fd/%d", fd);
    for (int essai = 0; essai < 100; ++essai) {
      char lettres[7];
      TireLettres(lettres);
      const int n = std::snprintf(chemin, taille, "%s%s%s%s", dossier, separateur, prefixe, lettres);
      if (n < 0 || static_cast<size_t>(n) >= taille || !EcritTout(fd, texte(lettres))) break;
      if (linkat(AT_FDCWD, lien, AT_FDCWD, chemin, AT_SYMLINK_FOLLOW) == 0) return fd;
      // (Taken: other letters. Anything else, /proc missing included: made
      // as below.)
      if (errno != EEXIST) break;
    }
    close(fd);
    chemin[0] = 0;
  }
  // A file system that can't: made under its name, locked, then written.
  const int n = std::snprintf(chemin, taille, "%s%s%sXXXXXX", dossier, separateur, prefixe);
  if (n < 0 || static_cast<size_t>(n) >= taille) {
    chemin[0] = 0;
    return -1;
  }
  // Room for the whole path was checked above, as mkostemp replaces the X's in place without
  // lengthening it.
  const int fdNomme = CreeFichierVerrouille(chemin, chemin);
  if (fdNomme < 0) {
    chemin[0] = 0;
    return -1;
  }
  // The path is `n` characters long and ends in the drawn letters: with n = 30 they start at index
  // 24.
  if (EcritTout(fdNomme, texte(chemin + n - 6))) return fdNomme;
  // Kept for the caller, since unlink and close may change errno. The name goes before the close,
  // while the lock is still held.
  const int erreur = errno;
  unlink(chemin);
  close(fdNomme);
  chemin[0] = 0;
  errno = erreur;
  return -1;
}

void PourFichiersLaisses(const char* dossier, bool (*retenu)(const char* nom),
                         const std::function<void(int fdDossier, const std::string& nom, int fd)>& traite) {
  if (!dossier || !dossier[0] || !retenu) return;
  const int fdDossier = open(dossier, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fdDossier < 0) return;
  std::vector<std::string> noms;
  // closedir closes the descriptor it was given, so the listing uses a copy and `fdDossier` stays
  // open for openat. Names are gathered first, so `traite` can remove files without disturbing the
  // listing.
  const int copie = fcntl(fdDossier, F_DUPFD_CLOEXEC, 0);
  if (DIR* liste = copie >= 0 ? fdopendir(copie) : nullptr) {
    while (const dirent* entree = readdir(liste))
      if (retenu(entree->d_name)) noms.emplace_back(entree->d_name);
    closedir(liste);
  } else if (copie >= 0) {
    close(copie);
  }
  for (const std::string& nom : noms) {
    // O_NONBLOCK keeps a FIFO of that name from blocking the open, and O_NOFOLLOW refuses a
    // symbolic link.
    const int fd = openat(fdDossier, nom.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0) continue;
    struct stat etat {}, parNom {};
    // The name is compared only after the lock is had: the owner may have renamed or removed the
    // file between the open and the lock.
    if (fstat(fd, &etat) == 0 && S_ISREG(etat.st_mode) && flock(fd, LOCK_EX | LOCK_NB) == 0 &&
        fstatat(fdDossier, nom.c_str(), &parNom, AT_SYMLINK_NOFOLLOW) == 0 && parNom.st_ino == etat.st_ino &&
        parNom.st_dev == etat.st_dev)
      traite(fdDossier, nom, fd);
    // Closing also lets the lock go, so `traite` must finish its work before it returns and leave
    // `fd` open.
    close(fd);
  }
  close(fdDossier);
}

bool LitFichierEntier(int fd, size_t maximum, std::string* texte) {
  if (!texte) return false;
  // One byte more than allowed is asked for, to tell a full file from one too long: with a maximum
  // of 100, a 150-byte file stops at 101 and gives false. An empty file gives true and an empty
  // text.
  texte->assign(maximum + 1, '\0');
  size_t lus = 0;
  while (lus < texte->size()) {
    const ssize_t n = pread(fd, texte->data() + lus, texte->size() - lus, static_cast<off_t>(lus));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      texte->clear();
      return false;
    }
    if (n == 0) break;
    lus += static_cast<size_t>(n);
  }
  texte->resize(lus);
  return lus <= maximum;
}
