// Files of the documents area: the output and preferences folders, opening by
// full path, and whole-file replacement through a temporary file.
#pragma once

#include <cstddef>
#include <cstdio>

#include "toolkit/base/types.h"

// Folders the documents area opens its files in. A file of a folder is
// named by a plain name; kCheminDonne takes a full path, as given.
constexpr int16_t kCheminDonne = 0;         // a path the user chose (a document, a scan) or a tool was given
constexpr int16_t kDossierSortie = 1;       // result and music files
constexpr int16_t kDossierPreferences = 2;  // "Velmar Preferences" in the user's preferences

// The output folder: every result and music file is written there, and
// nowhere else. `chemin` names it; with none (an empty path, the default)
// nothing is written at all, never into the working folder. `racine`, a
// folder holding it, bounds what is made again when it is missing (null:
// the output folder alone).
void DefinitDossierSortie(const char* chemin, const char* racine = nullptr);
const char* DossierSortie();
// Asked by every run before it writes a result or a music file: true when
// the output folder is a folder it can write into, made again when it was
// removed (as the start makes it). Otherwise shows why, once ("'/home/a/
// Results' is a file, not a folder: the results can't be written"), logs
// it, and answers false: the run writes nothing.
bool DossierSortieUtilisable();

// A plain name: not empty, no '/', neither "." nor "..": a name that stays
// in the folder it is joined to.
bool NomSimple(const char* nom);
// Full path of a file of one of the folders: every file the documents area
// reads or writes in the output or the preferences folder is named here. A
// name that is not plain (NomSimple) is refused, so that nothing named after
// a page or a document lands outside its folder; kCheminDonne gives the path
// as it is. False when refused, when it does not fit or the folder cannot be
// found (there is no output folder).
bool CheminFichierDossier(int16_t dossier, const char* nom, char* chemin, size_t taille);

// "folder/name" (the name alone for an empty folder) into the buffer; false
// when it does not fit.
bool ConstruitChemin(const char* dossier, const char* nom, char* chemin, size_t taille);
// True when the text fits a field of taille bytes; otherwise shows "The <what>
// '...' is too long" and answers false: a text is refused, never cut.
bool TexteTient(const char* texte, size_t taille, const char* quoi);

// Opens a file of one of the folders with a stdio mode ("rb", "wb"); writing
// into the preferences folder creates the folder first. A file read is read
// only when it is a regular file (KivoFOpenToRead: anything else at the name
// is logged and taken as absent); one written or appended to ("a+") must be
// one or be missing (KivoFOpenToWrite: a link at the name is not written
// through). Null on failure.
FILE* OuvreFichierDossier(int16_t dossier, const char* nom, const char* mode);

// A file written whole into a partial file beside it ("NAME.partial-XXXXXX",
// see services/temporary_files.h), which replaces the old file only when
// every byte was written and the stream closed cleanly.
struct EcritureFichier {
  FILE* flux;
  int fd;  // the partial file's own descriptor, which holds its lock
  char chemin[1024];
  char temporaire[1040];
};

// Opens the temporary file; null (and nothing created) on failure.
FILE* DebutEcritureFichier(int16_t dossier, const char* nom, EcritureFichier* ecriture);
// Flushes and closes the stream; on success the file replaces the old one, on
// any failure the temporary file is removed and the old file stays. True on success.
bool TermineEcritureFichier(EcritureFichier* ecriture);
// Closes and removes the temporary file; the old file stays.
void AbandonneEcritureFichier(EcritureFichier* ecriture);

// Test seam: streams opened by DebutEcritureFichier fail once this many bytes
// were written (a full disk), the first `epargnes` streams opened excepted.
// Negative: no limit.
void DefinitLimiteEcritureTest(int64_t octets, int16_t epargnes = 0);
