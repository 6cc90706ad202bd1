// The program's temporary files: created in the temporary folder, closed and deleted by their owner.
#pragma once

#include <cstdio>

#include "toolkit/base/types.h"

// Creates and opens ("wb+") the next free "Zint<n>.tmp" of the temporary
// folder; shows "Can't open temporary file" and returns null when none can be had.
FILE* CreeFichierTemporaire();
// Closes and deletes a file made by CreeFichierTemporaire; null or a file
// that is not one of them does nothing.
void DisposeFichierTemporaire(FILE* fichier);
// Deletes every "Zint*.tmp" left in the current folder (the temporary folder
// at start-up) by an earlier run; stops at the first that cannot be removed.
void PurgeFichiersTemporaires();
// Length of an open file, -1 for none; the file position is kept.
int32_t TailleFichier(FILE* fichier);
// Deletes every temporary file still open, with calls safe in a signal
// handler (the files themselves are left to the ending process).
void EffaceFichiersTemporairesSurSignal();
// Entries of the table (10 at the first use, 10 more whenever all are taken).
int32_t NbEntreesFichiersTemporaires();
// The full path of an open temporary file; null for a file not in the table.
const char* CheminFichierTemporaire(FILE* fichier);
// Number of temporary files open now (for the tests).
int32_t NbFichiersTemporaires();
