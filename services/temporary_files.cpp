// The temporary-file table: each open temporary file, which has no name on
// the disk, with the folder it was made in; and the user's files set aside
// while another takes their name.
//
// A file set aside is recorded in the temporary folder by a record locked
// (flock) by the process for as long as the file stays aside, and the kernel
// lets the lock go however the process ends: the start-up puts back the
// files of the records nobody holds (left by a crash or a kill), never those
// of a program that still runs.
#include "services/temporary_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "services/app_folders.h"
#include "services/app_strings.h"
#include "services/error_reporting.h"
#include "services/partial_files.h"
#include "services/run_records.h"
#include "toolkit/base/error_message.h"
#include "toolkit/base/files.h"
#include "toolkit/base/folders.h"
#include "toolkit/base/memory.h"

namespace {

struct EntreeTemporaire {
  FILE* fichier;
  char dossier[kKivoPathBufferSize];  // where it was made
};

EntreeTemporaire* gTable = nullptr;
int32_t gTaille = 0;
int32_t gCompteur = 0;

// The files set aside, as the signal handler reads them (entered whole, as
// the partial files are). A file that finds the table full is set aside all
// the same: its record brings it back at the next start.
constexpr int32_t kMisDeCoteMax = 4;
constexpr char kMarqueRecord[] = "Replaced-";
constexpr size_t kLongueurMarqueRecord = sizeof kMarqueRecord - 1;
constexpr char kMarqueMisDeCote[] = ".replaced-";
struct EntreeMisDeCote {
  char chemin[kTailleCheminPartiel];
  char cote[kTailleCheminPartiel];
  char record[kTailleCheminPartiel];
  bool remplacantConnu;
  RemplacantMisDeCote remplacant;
};
EntreeMisDeCote gMisDeCote[kMisDeCoteMax];
volatile sig_atomic_t gMisDeCotePris[kMisDeCoteMax];
// The program that ends with this one on a signal.
volatile sig_atomic_t gProgrammeLie = 0;
// The thread that installed the handler: the one that makes the files and
// holds the signals back while it enters them in the tables.
volatile sig_atomic_t gFilPrincipal = 0;

void NettoieTemporaires() {
  for (int32_t i = 0; i < gTaille; ++i)
    if (gTable[i].fichier) std::fclose(gTable[i].fichier);
  KivoDisposeBlock(gTable);
  gTable = nullptr;
  gTaille = 0;
}

EntreeTemporaire* EntreeLibre() {
  if (!gTable) std::atexit(NettoieTemporaires);
  for (int32_t i = 0; i < gTaille; ++i)
    if (!gTable[i].fichier) return &gTable[i];
  const int32_t taille = gTaille + 10;
  auto* table = reinterpret_cast<EntreeTemporaire*>(
      KivoNewBlockClear(taille * static_cast<int32_t>(sizeof(EntreeTemporaire)), FourCC("tmpf")));
  if (!table) return nullptr;
  if (gTable) std::memcpy(table, gTable, static_cast<size_t>(gTaille) * sizeof(EntreeTemporaire));
  // The new table is whole before it is seen, and the old one goes only
  // afterwards.
  EntreeTemporaire* ancienne = gTable;
  gTable = table;
  gTaille = taille;
  KivoDisposeBlock(ancienne);
  return &gTable[taille - 10];
}

// The application's temporary folder once it is made, else the system's (a
// program without the application's folders); false when neither is there.
bool CheminDossierTemporaire(char* dossier) {
  PushPath();
  const DossierApp& temporaire = DossiersApplication.Temporaire;
  const OSErr entre = temporaire.dossier != 0 ? KivoSetCurrentFolder(temporaire.volume, temporaire.dossier)
                                              : KivoUseTemporaryFolder();
  const bool pret = entre == noErr && KivoGetCurrentFolderPath(dossier);
  PopPath();
  return pret;
}

}  // namespace

SignauxFinRetenus::SignauxFinRetenus() {
  sigset_t fin;
  sigemptyset(&fin);
  sigaddset(&fin, SIGINT);
  sigaddset(&fin, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &fin, &avant_);
}

SignauxFinRetenus::~SignauxFinRetenus() { pthread_sigmask(SIG_SETMASK, &avant_, nullptr); }

namespace {

// A file system that can't make a file with no name (NFS): made under a name
// of its own, "Zint<n>.tmp" (never one that is there), and unnamed at once,
// the signals held in between.
int CreeSansNom(const char* dossier) {
  const size_t longueur = std::strlen(dossier);
  const char* separateur = longueur && dossier[longueur - 1] == '/' ? "" : "/";
  const SignauxFinRetenus retenus;
  for (int32_t essai = 0; essai < 100000; ++essai) {
    char chemin[kKivoPathBufferSize];
    const int ecrits = std::snprintf(chemin, sizeof chemin, "%s%sZint%d.tmp", dossier, separateur,
                                     static_cast<int>(gCompteur++));
    if (ecrits < 0 || ecrits >= static_cast<int>(sizeof chemin)) break;
    const int fd = open(chemin, O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd >= 0) {
      unlink(chemin);
      return fd;
    }
    if (errno != EEXIST) break;
  }
  return -1;
}

}  // namespace

FILE* CreeFichierTemporaire() {
  char dossier[kKivoPathBufferSize] = {0};
  EntreeTemporaire* entree = CheminDossierTemporaire(dossier) ? EntreeLibre() : nullptr;
  // Made with no name in the folder: nothing of it outlives the program,
  // however the program ends, and no name of the folder is taken or freed.
  int fd = entree ? open(dossier, O_TMPFILE | O_RDWR | O_CLOEXEC, 0600) : -1;
  if (entree && fd < 0) fd = CreeSansNom(dossier);
  FILE* fichier = fd >= 0 ? fdopen(fd, "wb+") : nullptr;
  if (!fichier) {
    if (fd >= 0) close(fd);
    AfficheErreur("Can't open temporary file");
    return nullptr;
  }
  std::memcpy(entree->dossier, dossier, sizeof dossier);
  entree->fichier = fichier;
  return fichier;
}

void DisposeFichierTemporaire(FILE* fichier) {
  if (!fichier) return;
  for (int32_t i = 0; i < gTaille; ++i) {
    if (gTable[i].fichier != fichier) continue;
    std::fclose(fichier);
    gTable[i].fichier = nullptr;
    gTable[i].dossier[0] = 0;
    return;
  }
}

RemiseMisDeCote DecideRemise(const RemplacantMisDeCote* tenant, const RemplacantMisDeCote* remplacant) {
  if (!tenant) return RemiseMisDeCote::SousSonNom;
  const bool leRemplacant = remplacant && MemeIdentite(tenant->identite, remplacant->identite) &&
                            tenant->sec == remplacant->sec && tenant->nsec == remplacant->nsec;
  return leRemplacant ? RemiseMisDeCote::SurLeRemplacant : RemiseMisDeCote::ACote;
}

namespace {

// Renames `de` to `vers` where no file has that name (EEXIST otherwise); a
// file system that can't rename so (NFS) links then unlinks. Safe in a
// signal handler.
bool RenommeSansRemplacer(const char* de, const char* vers) {
  if (renameat2(AT_FDCWD, de, AT_FDCWD, vers, RENAME_NOREPLACE) == 0) return true;
  if (errno != EINVAL && errno != ENOSYS) return false;
  if (link(de, vers) != 0) return false;
  if (unlink(de) == 0) return true;
  const int erreur = errno;
  unlink(vers);
  errno = erreur;
  return false;
}

RemplacantMisDeCote RemplacantDe(const struct stat& etat) {
  return {IdentiteDeEtat(etat), static_cast<int64_t>(etat.st_ctim.tv_sec), static_cast<int64_t>(etat.st_ctim.tv_nsec)};
}

// The file a put-back found at the name, and the file that came out of it
// once the names were exchanged, are one, untouched: the same inode of the
// same device, its contents of the same time and size. (Not its change
// time: the exchange itself moves it on.) Safe in a signal handler.
bool MemeContenu(const struct stat& sorti, const struct stat& vu) {
  return MemeIdentite(IdentiteDeEtat(sorti), IdentiteDeEtat(vu)) && sorti.st_mtim.tv_sec == vu.st_mtim.tv_sec &&
         sorti.st_mtim.tv_nsec == vu.st_mtim.tv_nsec && sorti.st_size == vu.st_size;
}

// The record's line of the file that took the name, after the path: "taken
// by DEVICE INODE SECONDS.NANOSECONDS" (its change time) between two line
// ends. Its length, 0 when it does not fit.
size_t LigneRemplacant(const RemplacantMisDeCote& remplacant, char* ligne, size_t taille) {
  const int n = std::snprintf(ligne, taille, "\ntaken by %llu %llu %lld.%09lld\n",
                              static_cast<unsigned long long>(remplacant.identite.Peripherique),
                              static_cast<unsigned long long>(remplacant.identite.Inode),
                              static_cast<long long>(remplacant.sec), static_cast<long long>(remplacant.nsec));
  return n > 0 && static_cast<size_t>(n) < taille ? static_cast<size_t>(n) : 0;
}

// Reads the line of the file that took the name, as LigneRemplacant writes
// it, to the byte; false for any other text.
bool LitLigneRemplacant(const std::string& ligne, RemplacantMisDeCote* remplacant) {
  static constexpr char kDebut[] = "\ntaken by ";
  constexpr size_t kLongueurDebut = sizeof kDebut - 1;
  if (ligne.compare(0, kLongueurDebut, kDebut) != 0) return false;
  // The device, the inode, the seconds (signed) and nanoseconds of the
  // change time, each ended by its own character.
  static constexpr char kFins[4] = {' ', ' ', '.', '\n'};
  uint64_t champs[4] = {};
  bool negatif = false;
  size_t i = kLongueurDebut;
  for (int k = 0; k < 4; ++k) {
    if (k == 2 && i < ligne.size() && ligne[i] == '-') {
      negatif = true;
      ++i;
    }
    const size_t debut = i;
    for (; i < ligne.size() && ligne[i] >= '0' && ligne[i] <= '9'; ++i) {
      const uint64_t chiffre = static_cast<uint64_t>(ligne[i] - '0');
      if (champs[k] > (UINT64_MAX - chiffre) / 10) return false;
      champs[k] = champs[k] * 10 + chiffre;
    }
    if (i == debut || i >= ligne.size() || ligne[i] != kFins[k]) return false;
    ++i;
  }
  if (i != ligne.size() || champs[2] > static_cast<uint64_t>(INT64_MAX) || champs[3] > 999999999) return false;
  const int64_t secondes = static_cast<int64_t>(champs[2]);
  *remplacant = {{champs[0], champs[1], true}, negatif ? -secondes : secondes, static_cast<int64_t>(champs[3])};
  char relue[96];
  const size_t longueur = LigneRemplacant(*remplacant, relue, sizeof relue);
  return longueur == ligne.size() && ligne.compare(0, longueur, relue, longueur) == 0;
}

// What RemetSousSonNom answers: back under its name; left aside, the name
// held by another file; left aside, the name held by the file that took it
// but this file system unable to exchange two names in one step (nothing is
// ever put over a file the put-back did not see); or not moved at all
// (errno says why).
constexpr int kRemis = 1;
constexpr int kNomPris = 0;
constexpr int kSansEchange = 2;
constexpr int kImmobile = -1;

// Putting a file set aside back under its name, as DecideRemise rules: where
// no file has the name, moved there, never over a file made meanwhile; where
// the file that took it has it, the two names are exchanged in one step and
// what came out is looked at: the file looked at before, it goes; another (a
// file saved under the name between the look and the exchange), it gets its
// name back at once and the file set aside is left aside. Only calls safe in
// a signal handler.
int RemetSousSonNom(const char* cote, const char* chemin, const RemplacantMisDeCote* remplacant) {
  // (A name freed or taken between the look and the move is looked at
  // again, a few times.)
  for (int essai = 0; essai < 4; ++essai) {
    struct stat vu {};
    const bool libre = fstatat(AT_FDCWD, chemin, &vu, AT_SYMLINK_NOFOLLOW) != 0;
    if (libre && errno != ENOENT) return kImmobile;
    const RemplacantMisDeCote tenant = RemplacantDe(vu);
    switch (DecideRemise(libre ? nullptr : &tenant, remplacant)) {
      case RemiseMisDeCote::ACote:
        return kNomPris;
      case RemiseMisDeCote::SousSonNom:
        if (RenommeSansRemplacer(cote, chemin)) return kRemis;
        if (errno != EEXIST) return kImmobile;
        continue;
      case RemiseMisDeCote::SurLeRemplacant:
        break;
    }
    if (renameat2(AT_FDCWD, cote, AT_FDCWD, chemin, RENAME_EXCHANGE) != 0) {
      if (errno == ENOENT) continue;
      // (NFS, and other file systems without the exchange.)
      return errno == EINVAL || errno == ENOSYS || errno == EOPNOTSUPP ? kSansEchange : kImmobile;
    }
    struct stat sorti {};
    if (fstatat(AT_FDCWD, cote, &sorti, AT_SYMLINK_NOFOLLOW) == 0 && MemeContenu(sorti, vu)) {
      unlink(cote);
      return kRemis;
    }
    // A file saved under the name since the look: its name back, and the
    // file set aside back aside. (Should that fail, the record stays: the
    // next start finds that file aside and leaves it beside the name.)
    if (renameat2(AT_FDCWD, cote, AT_FDCWD, chemin, RENAME_EXCHANGE) != 0) return kImmobile;
    return kNomPris;
  }
  return kNomPris;
}

// Moves the file set aside beside `chemin` under a name the user sees, its
// extension last so that it opens as the file did: "NAME (earlier).EXT", or
// "NAME (earlier 2).EXT" and on when taken, never over a file. Its new path;
// empty when none could be had (errno says why).
std::string LaisseACote(const std::string& cote, const std::string& chemin) {
  const size_t barre = chemin.rfind('/');
  const std::string dossier = chemin.substr(0, barre + 1), nom = chemin.substr(barre + 1);
  const size_t point = nom.rfind('.');
  const bool extension = point != std::string::npos && point > 0;
  const std::string base = extension ? nom.substr(0, point) : nom, fin = extension ? nom.substr(point) : "";
  for (int n = 1; n < 100; ++n) {
    const std::string vers =
        dossier + base + (n == 1 ? std::string(" (earlier)") : " (earlier " + std::to_string(n) + ")") + fin;
    if (RenommeSansRemplacer(cote.c_str(), vers.c_str())) return vers;
    if (errno != EEXIST) return {};
  }
  errno = EEXIST;
  return {};
}

std::string NomDe(const std::string& chemin) { return chemin.substr(chemin.rfind('/') + 1); }

// An alert about a file set aside that did not go back under its name.
struct AlerteMisDeCote {
  int16_t numero;
  const char* anglais;
  std::string parametres[3];
};

void Affiche(const AlerteMisDeCote& alerte) {
  AfficheErreurAlerte(alerte.numero, alerte.anglais,
                      {alerte.parametres[0].c_str(), alerte.parametres[1].c_str(), alerte.parametres[2].c_str()});
}

// Where a file set aside that could not go back under its name stands now,
// said: beside it (`aCote`, its new path), the name held by a newer file or,
// on a file system without the exchange (`sansEchange`), by whichever file
// has it; or still aside (`erreur`, why).
AlerteMisDeCote AlerteNonRemis(const std::string& chemin, const std::string& cote, const std::string& aCote,
                               bool sansEchange, int erreur) {
  if (!aCote.empty() && sansEchange)
    return {kAlerteMisDeCoteSansEchange,
            "'^0' was set aside while a scan was saved under its name, and this file system can't put it back safely "
            "over the file that has that name now: that file is kept, and the earlier one is beside it as '^1'.",
            {chemin, NomDe(aCote), {}}};
  if (!aCote.empty())
    return {kAlerteMisDeCoteACote,
            "'^0' was set aside while a scan was saved under its name, and a newer file has that name now: the newer "
            "file is kept, and the earlier one is beside it as '^1'.",
            {chemin, NomDe(aCote), {}}};
  return {kAlerteMisDeCoteBloque,
          "'^0' was set aside as '^1' while a scan was saved under its name, and it can't be put back (^2): it stays "
          "under that name.",
          {chemin, NomDe(cote), std::strerror(erreur)}};
}

// A put-back outside the signal handler: under its name where RemetSousSonNom
// lets it go, else beside the file that has the name (LaisseACote). What
// RemetSousSonNom answered; `alerte` gets what to say when it is not back.
int RemetOuLaisseACote(const std::string& cote, const std::string& chemin, const RemplacantMisDeCote* remplacant,
                       AlerteMisDeCote* alerte) {
  const int fait = RemetSousSonNom(cote.c_str(), chemin.c_str(), remplacant);
  if (fait == kRemis) return fait;
  int erreur = errno;
  std::string aCote;
  if (fait != kImmobile) {
    aCote = LaisseACote(cote, chemin);
    erreur = errno;
  }
  *alerte = AlerteNonRemis(chemin, cote, aCote, fait == kSansEchange, erreur);
  return fait;
}

// The alerts of the start, shown once they can be seen.
std::vector<AlerteMisDeCote>& AlertesEnAttente() {
  static std::vector<AlerteMisDeCote> alertes;
  return alertes;
}

// What a record says: the file set aside, where it goes back, and the file
// that took its name when it is recorded.
struct RecordMisDeCote {
  std::string cote;
  std::string chemin;
  bool remplacantConnu = false;
  RemplacantMisDeCote remplacant;
};

// Reads a record of the letters `suffixe` (`n` bytes of `texte`, the whole
// file): text with no NUL, the path of ".NAME.replaced-" and those letters
// in an absolute folder, then the line of the file that took its name, or
// nothing (a record made before that file had the name). False for
// anything else (a record cut short, or not one of ours).
bool LitRecordMisDeCote(const char* texte, size_t n, const char* suffixe, RecordMisDeCote* record) {
  if (std::memchr(texte, 0, n)) return false;
  const std::string tout(texte, n), fin = std::string(kMarqueMisDeCote) + suffixe;
  const auto finitPar = [&fin](const std::string& t) {
    return t.size() > fin.size() && t.compare(t.size() - fin.size(), fin.size(), fin) == 0;
  };
  std::string cote = tout;
  if (!finitPar(tout)) {
    // The path, then its line, between the last two line ends.
    const size_t derniere = tout.size() ? tout.size() - 1 : 0;
    const size_t ligne = derniere > 0 ? tout.rfind('\n', derniere - 1) : std::string::npos;
    if (tout.empty() || tout[derniere] != '\n' || ligne == std::string::npos) return false;
    cote = tout.substr(0, ligne);
    if (!finitPar(cote) || !LitLigneRemplacant(tout.substr(ligne), &record->remplacant)) return false;
    record->remplacantConnu = true;
  }
  const size_t barre = cote.rfind('/');
  if (cote[0] != '/' || barre == std::string::npos) return false;
  const std::string nom = cote.substr(barre + 1);
  if (nom.size() <= 1 + fin.size() || nom[0] != '.') return false;
  const std::string remis = nom.substr(1, nom.size() - 1 - fin.size());
  if (remis == "." || remis == "..") return false;
  record->cote = cote;
  record->chemin = cote.substr(0, barre + 1) + remis;
  return true;
}

// The start's put-back of the file a record names (read whole): back under
// its name, or beside the file that has it now, or left where it is; what
// did not go back is said later.
void RemetFichierLaisse(const RecordMisDeCote& record) {
  struct stat fichier {};
  if (lstat(record.cote.c_str(), &fichier) != 0) {
    // No longer aside (kept, or already back): nothing to do; unless its
    // folder has gone, the file with it, wherever it is now.
    const bool absent = errno == ENOENT || errno == ENOTDIR;
    struct stat dossier {};
    const std::string parent = record.cote.substr(0, record.cote.rfind('/') + 1);
    if (absent && (stat(parent.c_str(), &dossier) != 0 || !S_ISDIR(dossier.st_mode))) {
      SystemDependantLog("File '%s' set aside by an earlier run: its folder is gone", record.chemin.c_str());
      AlertesEnAttente().push_back(
          {kAlerteMisDeCoteDossierParti,
           "'^0' was set aside as '^1' while a scan was saved under its name, and its folder is gone: it was not put "
           "back. If the folder was moved, the file is in it under that name.",
           {record.chemin, NomDe(record.cote), {}}});
    }
    return;
  }
  if (!S_ISREG(fichier.st_mode)) return;
  AlerteMisDeCote alerte{};
  const int remis = RemetOuLaisseACote(record.cote, record.chemin,
                                       record.remplacantConnu ? &record.remplacant : nullptr, &alerte);
  if (remis == kRemis) {
    SystemDependantLog("File '%s' set aside by an earlier run put back", record.chemin.c_str());
    return;
  }
  SystemDependantLog("File '%s' set aside by an earlier run not put back: %s", record.chemin.c_str(),
                     alerte.numero == kAlerteMisDeCoteBloque ? alerte.parametres[2].c_str()
                                                              : alerte.parametres[1].c_str());
  AlertesEnAttente().push_back(std::move(alerte));
}

}  // namespace

bool MetFichierDeCote(const char* chemin, FichierMisDeCote* mis) {
  if (!mis) return false;
  *mis = FichierMisDeCote{};
  const char* barre = chemin ? std::strrchr(chemin, '/') : nullptr;
  char dossier[kKivoPathBufferSize] = {0};
  if (!barre || chemin[0] != '/' || !barre[1] || std::strlen(chemin) >= sizeof mis->chemin ||
      !CheminDossierTemporaire(dossier))
    return false;
  // The name beside it (its six letters to come), which must fit.
  if (std::strlen(chemin) + 1 + std::strlen(kMarqueMisDeCote) + 6 >= sizeof mis->cote) return false;
  // From the record's creation to the file's entry in the table, SIGINT and
  // SIGTERM wait: a stop in between would leave a file that the handler
  // can't put back.
  const SignauxFinRetenus retenus;
  for (int essai = 0; essai < 100; ++essai) {
    // The file set aside takes the record's six letters: the record names
    // it whole, on the disk, before it moves (and no start ever finds the
    // record without that name, even after a kill).
    const int fd = CreeRecord(dossier, kMarqueRecord, [&](const char* lettres) {
      std::snprintf(mis->cote, sizeof mis->cote, "%.*s.%s%s%s", static_cast<int>(barre + 1 - chemin), chemin, barre + 1,
                    kMarqueMisDeCote, lettres);
      return std::string(mis->cote);
    }, mis->record, sizeof mis->record);
    if (fd < 0) break;
    const bool deplace = RenommeSansRemplacer(chemin, mis->cote);
    const int erreur = errno;
    if (deplace) {
      std::memcpy(mis->chemin, chemin, std::strlen(chemin) + 1);
      for (int32_t i = 0; i < kMisDeCoteMax; ++i) {
        if (gMisDeCotePris[i]) continue;
        std::memcpy(&gMisDeCote[i].chemin, mis->chemin, sizeof mis->chemin);
        std::memcpy(&gMisDeCote[i].cote, mis->cote, sizeof mis->cote);
        std::memcpy(&gMisDeCote[i].record, mis->record, sizeof mis->record);
        gMisDeCote[i].remplacantConnu = false;
        gMisDeCotePris[i] = 1;
        break;
      }
      mis->fd = fd;
      return true;
    }
    unlink(mis->record);
    close(fd);
    // (A file of that name beside it, left by an earlier run: other letters.)
    if (erreur != EEXIST) break;
  }
  *mis = FichierMisDeCote{};
  return false;
}

bool NoteRemplacantMisDeCote(FichierMisDeCote* mis, const IdentiteFichier* ecrit) {
  if (!mis || mis->fd < 0) return false;
  struct stat etat {};
  if (lstat(mis->chemin, &etat) != 0 || !S_ISREG(etat.st_mode)) return false;
  const RemplacantMisDeCote identite = RemplacantDe(etat);
  if (ecrit && !MemeIdentite(identite.identite, *ecrit)) return false;
  char ligne[96];
  const size_t n = LigneRemplacant(identite, ligne, sizeof ligne);
  const off_t debut = static_cast<off_t>(std::strlen(mis->cote));
  const SignauxFinRetenus retenus;
  // Known to this run first, to its own put-back and to the signal
  // handler's, whatever the record can be told.
  mis->remplacant = identite;
  mis->remplacantConnu = true;
  for (int32_t i = 0; i < kMisDeCoteMax; ++i) {
    if (gMisDeCotePris[i] && std::strcmp(gMisDeCote[i].record, mis->record) == 0) {
      gMisDeCote[i].remplacant = identite;
      gMisDeCote[i].remplacantConnu = true;
      break;
    }
  }
  // On the disk before the program relies on it; a line not written whole
  // is taken back (a record cut there is read as not knowing the file).
  if (n == 0 || pwrite(mis->fd, ligne, n, debut) != static_cast<ssize_t>(n) ||
      ftruncate(mis->fd, debut + static_cast<off_t>(n)) != 0 || fsync(mis->fd) != 0) {
    if (ftruncate(mis->fd, debut) == 0) fsync(mis->fd);
    return false;
  }
  return true;
}

bool TermineFichierMisDeCote(FichierMisDeCote* mis, bool remet) {
  if (!mis || mis->fd < 0) return false;
  int fait = kRemis;
  AlerteMisDeCote alerte{};
  {
    const SignauxFinRetenus retenus;
    if (remet) {
      fait = RemetOuLaisseACote(mis->cote, mis->chemin, mis->remplacantConnu ? &mis->remplacant : nullptr, &alerte);
    } else {
      fait = unlink(mis->cote) == 0 || errno == ENOENT ? kRemis : kImmobile;
    }
    for (int32_t i = 0; i < kMisDeCoteMax; ++i) {
      if (gMisDeCotePris[i] && std::strcmp(gMisDeCote[i].record, mis->record) == 0) {
        gMisDeCotePris[i] = 0;
        break;
      }
    }
    // A file that could not be moved keeps its record: the next start tries
    // again. One that could not be removed loses it: the next start must
    // not put it back over the file kept under its name.
    if (fait != kImmobile || !remet) unlink(mis->record);
    close(mis->fd);
  }
  // Said once the signals are let go (the alert waits for the user).
  if (remet && fait != kRemis && fait != kImmobile) Affiche(alerte);
  *mis = FichierMisDeCote{};
  return fait == kRemis;
}

void RemetFichiersMisDeCote(const char* dossier) {
  const auto record = [](const char* nom) {
    return std::strlen(nom) == kLongueurMarqueRecord + 6 &&
           std::strncmp(nom, kMarqueRecord, kLongueurMarqueRecord) == 0 && LettresTemporaires(nom + kLongueurMarqueRecord, 6);
  };
  // A record a running program holds is its own. One that does not read as
  // a record of this program's is no proof of anything: it stays as it is,
  // whatever its name, and so does whatever it names.
  PourFichiersLaisses(dossier, record, [](int fdDossier, const std::string& nom, int fd) {
    std::string texte;
    RecordMisDeCote lu;
    if (!LitFichierEntier(fd, kTailleCheminPartiel + 95, &texte) ||
        !LitRecordMisDeCote(texte.data(), texte.size(), nom.c_str() + kLongueurMarqueRecord, &lu)) {
      SystemDependantLog("Record '%s' names no file set aside: left as it is, nothing moved", nom.c_str());
      return;
    }
    RemetFichierLaisse(lu);
    unlinkat(fdDossier, nom.c_str(), 0);
  });
}

void SignaleFichiersNonRemis() {
  // (Taken first: an alert's own events never show one twice.)
  std::vector<AlerteMisDeCote> alertes;
  alertes.swap(AlertesEnAttente());
  for (const AlerteMisDeCote& alerte : alertes) Affiche(alerte);
}

int32_t NbFichiersMisDeCote() {
  int32_t n = 0;
  for (int32_t i = 0; i < kMisDeCoteMax; ++i) n += gMisDeCotePris[i] != 0;
  return n;
}

int32_t TailleFichier(FILE* fichier) {
  if (!fichier) return -1;
  const long position = std::ftell(fichier);
  if (std::fseek(fichier, 0, SEEK_END) != 0) return -1;
  const long taille = std::ftell(fichier);
  std::fseek(fichier, position, SEEK_SET);
  return taille > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<int32_t>(taille);
}

void EffaceFichiersTemporairesSurSignal() {
  const int erreur = errno;
  // (The temporary files have no name: they go with the process.)
  EffaceFichiersPartielsSurSignal();
  for (int32_t i = 0; i < kMisDeCoteMax; ++i) {
    if (!gMisDeCotePris[i]) continue;
    // Back where the put-back's rule lets it go; otherwise its record stays
    // and the next start does the rest, and says it.
    const EntreeMisDeCote& mis = gMisDeCote[i];
    if (RemetSousSonNom(mis.cote, mis.chemin, mis.remplacantConnu ? &mis.remplacant : nullptr) == kRemis)
      unlink(mis.record);
  }
  errno = erreur;
}

namespace {

// SIGTERM and SIGINT: the temporary files go and the tied program is ended
// (only calls safe in a handler), then the signal ends the program as it
// would have.
void SurSignalFin(int signal) {
  // A stop may come to any thread that does not hold it back (the toolkit's
  // timer, the desktop's helper threads) while the main thread is between a
  // file's creation and its entry: it goes on to the main thread, which
  // takes it once that file is entered.
  const pid_t fil = static_cast<pid_t>(gFilPrincipal);
  if (fil > 0 && static_cast<pid_t>(syscall(SYS_gettid)) != fil) {
    const int erreur = errno;
    const bool passe = syscall(SYS_tgkill, getpid(), fil, signal) == 0;
    errno = erreur;
    // (A main thread that is no more cannot take it: this one does.)
    if (passe) return;
  }
  EffaceFichiersTemporairesSurSignal();
  // Only a child still running: a number already reaped may be another's.
  const pid_t lie = static_cast<pid_t>(gProgrammeLie);
  int etat = 0;
  if (lie > 0 && waitpid(lie, &etat, WNOHANG) == 0) kill(lie, SIGTERM);
  std::signal(signal, SIG_DFL);
  std::raise(signal);
}

}  // namespace

void LieProgrammeAuxSignaux(pid_t pid) { gProgrammeLie = pid > 0 ? pid : 0; }

void EffaceFichiersTemporairesAuxSignaux() {
  gFilPrincipal = static_cast<sig_atomic_t>(syscall(SYS_gettid));
  struct sigaction action {};
  action.sa_handler = SurSignalFin;
  sigemptyset(&action.sa_mask);
  for (int signal : {SIGTERM, SIGINT}) {
    struct sigaction avant {};
    // A signal the starter chose to ignore stays ignored.
    if (sigaction(signal, nullptr, &avant) == 0 && avant.sa_handler == SIG_IGN) continue;
    sigaction(signal, &action, nullptr);
  }
}

int32_t NbEntreesFichiersTemporaires() { return gTaille; }

const char* DossierFichierTemporaire(FILE* fichier) {
  for (int32_t i = 0; fichier && i < gTaille; ++i)
    if (gTable[i].fichier == fichier) return gTable[i].dossier;
  return nullptr;
}

int32_t NbFichiersTemporaires() {
  int32_t n = 0;
  for (int32_t i = 0; i < gTaille; ++i) n += gTable[i].fichier != nullptr;
  return n;
}
