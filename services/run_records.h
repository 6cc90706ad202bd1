// The records a run keeps in the temporary folder of the files it may leave behind (a partial file, a file set aside): made locked before the file they name, and read by a later start once no running program holds them.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

// True when the `n` bytes of `texte` are six letters or digits, as mkostemp
// makes them.
bool LettresTemporaires(const char* texte, size_t n);

// Makes a file of the model (its last six "X" replaced) into `chemin`,
// locked from its first moment: a start-up's clean-up that took it before
// the lock (it holds the lock while it removes) leaves it without a name,
// and another name is made. Its descriptor; -1 when none can be made.
int CreeFichierVerrouille(char* chemin, std::string modele);

// Makes the record `prefixe` and six letters in the folder `dossier`,
// holding the text `texte` gives for those letters: its name comes to be
// only once that text is whole on the disk, its lock already held (so that
// no start ever finds it empty or unheld while this program runs; where the
// file system can't make a file without a name, it is written just after its
// making, under its lock). Its path goes into `chemin` (`taille` bytes); its
// descriptor, which holds the lock, or -1 with nothing made.
int CreeRecord(const char* dossier, const char* prefixe, const std::function<std::string(const char* lettres)>& texte,
               char* chemin, size_t taille);

// Calls traite(fdDossier, nom, fd) on each file of the folder whose name
// `retenu` accepts and that a run which ended left there: a plain file that
// nobody holds (it is locked here, through fd), still under that name (its
// owner renames or removes it before it lets go). Nothing else is touched.
void PourFichiersLaisses(const char* dossier, bool (*retenu)(const char* nom),
                         const std::function<void(int fdDossier, const std::string& nom, int fd)>& traite);

// Reads the open file from its start into `texte`: false when it holds more
// than `maximum` bytes or can't be read.
bool LitFichierEntier(int fd, size_t maximum, std::string* texte);
