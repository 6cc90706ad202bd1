// The program's temporary files: created in the temporary folder, closed and deleted by their owner.
#pragma once

#include <sys/types.h>

#include <cstdio>

#include "toolkit/base/types.h"

// Creates and opens ("wb+") the next free "Zint<n>.tmp" of the application's
// temporary folder (the system's before the application's folders are made),
// locked for as long as it is open; shows "Can't open temporary file" and
// returns null when none can be had.
FILE* CreeFichierTemporaire();
// Closes and deletes a file made by CreeFichierTemporaire; null or a file
// that is not one of them does nothing.
void DisposeFichierTemporaire(FILE* fichier);
// Deletes every "Zint*.tmp" of the current folder (the temporary folder at
// start-up) left by an earlier run: those no running program holds.
void PurgeFichiersTemporaires();
// Length of an open file, -1 for none; the file position is kept.
int32_t TailleFichier(FILE* fichier);
// Deletes every temporary and partial file still open, with calls safe in a
// signal handler (the files themselves are left to the ending process).
void EffaceFichiersTemporairesSurSignal();
// SIGTERM and SIGINT delete the temporary and partial files still open, end
// the program tied to them (below), then end the program as they would have
// (one the starter ignores stays ignored).
void EffaceFichiersTemporairesAuxSignaux();
// A program this one started that must not outlive it (the scanner program
// while it runs), or 0 for none: SIGTERM and SIGINT send it SIGTERM, when it
// is still a running child of this process.
void LieProgrammeAuxSignaux(pid_t pid);
// A file written whole under a temporary name beside its final one,
// "NAME.partial-XXXXXX" (the result and music files, the documents and the
// preferences): locked by the process that writes it for as long as it is
// open, removed by SIGTERM and SIGINT with the temporary files, and by the
// purge of its folder at a later start when the process ended otherwise.
// Creates the file for `chemin` (mode 0600, close-on-exec) and writes its
// name into `temporaire`; its descriptor, or -1 with nothing made (a name
// of kTailleCheminPartiel bytes or more included).
constexpr size_t kTailleCheminPartiel = 1100;
int CreeFichierPartiel(const char* chemin, char* temporaire, size_t taille);
// Ends it: renamed over `chemin` when `garde` (true when that succeeded),
// else removed; the descriptor is closed, the lock let go.
bool TermineFichierPartiel(int fd, const char* temporaire, const char* chemin, bool garde);
// Removes the folder's partial files that no running program holds (left by
// a run that was killed or crashed).
void PurgeFichiersPartiels(const char* dossier);
// The partial files being written now (for the tests).
int32_t NbFichiersPartiels();
// Entries of the table (10 at the first use, 10 more whenever all are taken).
int32_t NbEntreesFichiersTemporaires();
// The full path of an open temporary file; null for a file not in the table.
const char* CheminFichierTemporaire(FILE* fichier);
// Number of temporary files open now (for the tests).
int32_t NbFichiersTemporaires();
