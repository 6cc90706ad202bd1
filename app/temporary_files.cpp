// The temporary-file table: each open temporary file with the path it is deleted by.
#include "app/temporary_files.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/error_dialog.h"
#include "toolkit/base/files.h"
#include "toolkit/base/folders.h"
#include "toolkit/base/memory.h"

namespace {

// Keeps a growable table of open temporary files, so that they can be closed and deleted by their
// owner or at exit, or just unlinked from a signal handler. CreeFichierTemporaire gets a slot from
// EntreeLibre and claims it by storing the stream; a null stream marks a free slot, which
// DisposeFichierTemporaire restores.
struct EntreeTemporaire {
  FILE* fichier;
  char chemin[kKivoPathBufferSize];
};

EntreeTemporaire* gTable = nullptr;
int32_t gTaille = 0;
// Rises with every name tried and is not reset when a file is deleted.
int32_t gCompteur = 0;

void NettoieTemporaires() {
  for (int32_t i = 0; i < gTaille; ++i) {
    if (!gTable[i].fichier) continue;
    std::fclose(gTable[i].fichier);
    std::remove(gTable[i].chemin);
  }
  KivoDisposeBlock(gTable);
  gTable = nullptr;
  gTaille = 0;
}

EntreeTemporaire* EntreeLibre() {
  // Registered while there is no table yet, so growing from 10 to 20 entries does not register it
  // again.
  if (!gTable) std::atexit(NettoieTemporaires);
  for (int32_t i = 0; i < gTaille; ++i)
    if (!gTable[i].fichier) return &gTable[i];
  const int32_t taille = gTaille + 10;
  auto* table = reinterpret_cast<EntreeTemporaire*>(
      KivoNewBlockClear(taille * static_cast<int32_t>(sizeof(EntreeTemporaire)), FourCC("tmpf")));
  if (!table) return nullptr;
  if (gTable) std::memcpy(table, gTable, static_cast<size_t>(gTaille) * sizeof(EntreeTemporaire));
  KivoDisposeBlock(gTable);
  gTable = table;
  gTaille = taille;
  // The first of the ten new slots: when 10 are full, the size becomes 20 and this is index 10.
  return &gTable[taille - 10];
}

}  // namespace

FILE* CreeFichierTemporaire() {
  char dossier[kKivoPathBufferSize] = {0};
  PushPath();
  const bool dossierPret = KivoUseTemporaryFolder() == noErr && KivoGetCurrentFolderPath(dossier);
  PopPath();
  EntreeTemporaire* entree = dossierPret ? EntreeLibre() : nullptr;
  if (!entree) {
    AfficheErreur("Can't open temporary file");
    return nullptr;
  }
  const size_t longueur = std::strlen(dossier);
  const char* separateur = longueur && dossier[longueur - 1] == '/' ? "" : "/";
  // The name is taken with an exclusive creation, so that two programs
  // sharing the temporary folder never open one file.
  for (int32_t essai = 0; essai < 100000; ++essai) {
    const int ecrits = std::snprintf(entree->chemin, sizeof entree->chemin, "%s%sZint%d.tmp", dossier,
                                     separateur, static_cast<int>(gCompteur++));
    // A path that does not fit is given up, since the cut name would denote another file.
    if (ecrits < 0 || ecrits >= static_cast<int>(sizeof entree->chemin)) break;
    const int fd = open(entree->chemin, O_RDWR | O_CREAT | O_EXCL, 0600);
    if (fd < 0) {
      // A taken name moves on to the next number; other errors end the search.
      if (errno == EEXIST) continue;
      break;
    }
    // The slot counts as taken from here, once the stream exists.
    entree->fichier = fdopen(fd, "wb+");
    if (entree->fichier) return entree->fichier;
    close(fd);
    std::remove(entree->chemin);
    break;
  }
  entree->chemin[0] = 0;
  AfficheErreur("Can't open temporary file");
  return nullptr;
}

void PurgeFichiersTemporaires() {
  // The folder is reopened for each deletion and its first match taken, so no listing is walked
  // while it changes. Stopping on a failed removal matters: the same file would otherwise come up
  // forever.
  for (;;) {
    DirectoryListing listing;
    if (KivoOpenDirectory("Zint*.tmp", 0, &listing) == 0) return;
    char nom[sizeof listing.name];
    std::snprintf(nom, sizeof nom, "%s", listing.name);
    KivoCloseDirectory(&listing);
    if (std::remove(nom) != 0) return;
  }
}

void DisposeFichierTemporaire(FILE* fichier) {
  if (!fichier) return;
  for (int32_t i = 0; i < gTaille; ++i) {
    if (gTable[i].fichier != fichier) continue;
    std::fclose(fichier);
    std::remove(gTable[i].chemin);
    gTable[i].fichier = nullptr;
    gTable[i].chemin[0] = 0;
    return;
  }
}

int32_t TailleFichier(FILE* fichier) {
  if (!fichier) return -1;
  const long position = std::ftell(fichier);
  if (std::fseek(fichier, 0, SEEK_END) != 0) return -1;
  const long taille = std::ftell(fichier);
  std::fseek(fichier, position, SEEK_SET);
  // Lengths beyond 32 bits are capped: a 3 GB file gives 2147483647.
  return taille > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<int32_t>(taille);
}

void EffaceFichiersTemporairesSurSignal() {
  for (int32_t i = 0; i < gTaille; ++i)
    if (gTable[i].fichier && gTable[i].chemin[0]) unlink(gTable[i].chemin);
}

int32_t NbEntreesFichiersTemporaires() { return gTaille; }

// The path lies in the table itself, so it must not be kept past a later creation, which may move
// the table, or the file's disposal.
const char* CheminFichierTemporaire(FILE* fichier) {
  for (int32_t i = 0; fichier && i < gTaille; ++i)
    if (gTable[i].fichier == fichier) return gTable[i].chemin;
  return nullptr;
}

int32_t NbFichiersTemporaires() {
  int32_t n = 0;
  for (int32_t i = 0; i < gTaille; ++i) n += gTable[i].fichier != nullptr;
  return n;
}
