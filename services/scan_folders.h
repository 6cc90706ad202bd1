// The folders of the temporary folder where the scanner program writes a scan and where a scan is judged before it is kept: each made new for one scan, locked while it stands, marked as the program's with the files the program puts in it, and removed by the next start when a stopped run left it.
#pragma once

#include "toolkit/base/files.h"

// The most files a scan's folder is made for.
constexpr int kNomsDossierScan = 4;

// A scan's folder ("Scan-XXXXXX"): nobody else's, for its name is made new.
// It holds the program's mark (".zint-scan"), written through the locked
// folder before anything else is put in it, which names the folder (its
// device and inode) and the files the program puts in it (the scan's, and
// for the scanner program's folder its other names and its journal); a
// start takes nothing else as a scan folder, nor removes anything else from
// it.
struct DossierScan {
  int fd = -1;                         // the folder's own descriptor, which holds its lock
  char chemin[kKivoPathBufferSize]{};  // its path
  char noms[kNomsDossierScan][256]{};  // the files the program puts in it, the scan's first
  int16_t nombreNoms = 0;              // how many of them
};

// Makes a scan's folder for the file `nom` (a plain name) in the folder
// `temporaire` (the temporary folder), locked by this process for as long
// as it stands, and marked. A folder removed between its making and its
// lock (by another program) is made again. False, with nothing made and
// errno saying why, when it can't be (EINVAL for a name that is no plain
// name, or the mark's own).
bool CreeDossierScan(const char* temporaire, const char* nom, DossierScan* dossier);
// The same for the `nombre` files `noms` (1 to kNomsDossierScan plain names).
bool CreeDossierScanPour(const char* temporaire, const char* const* noms, int nombre, DossierScan* dossier);
// Removes the folder with the files it was made for and its mark, and
// nothing else: a folder that holds more stays. Its lock goes with it.
void SupprimeDossierScan(DossierScan* dossier);
// Removes the scan folders of `temporaire` that a run ended by a kill or a
// crash left: each "Scan-XXXXXX" that is a folder (not a link to one), that
// no running program holds, that its name still names, and that holds the
// program's mark of that very folder; from it only the plain files its mark
// names and the mark, then the folder when nothing else is left in it.
// Anything else stays whatever its name: the folder "Scan" where earlier
// versions judged their scans, which carries no mark, a folder of the
// user's, what the user put in a scan folder.
void PurgeDossiersScan(const char* temporaire);

// For the tests: called with the path of each scan folder made, between its
// making and its lock (null: none).
void DefinitAvantVerrouDossierScan(void (*appel)(const char* chemin));
