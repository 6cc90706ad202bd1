// The folders where a scan is judged before it is kept: each made for one scan alone in the temporary folder, locked while it stands, and removed by the next start when a stopped run left it.
#pragma once

#include "toolkit/base/files.h"

// A scan's folder ("Scan-XXXXXX"): nobody else's, for its name is made new.
struct DossierScan {
  int fd = -1;                         // the folder's own descriptor, which holds its lock
  char chemin[kKivoPathBufferSize]{};  // its path
};

// Makes a scan's folder in the folder `temporaire` (the temporary folder),
// locked by this process for as long as it stands. False, with nothing made
// and errno saying why, when it can't be.
bool CreeDossierScan(const char* temporaire, DossierScan* dossier);
// Removes the folder with the file `nom` (a plain name; null for none) that
// was put in it, and nothing else: a folder that holds more stays, for the
// next start. Its lock goes with it.
void SupprimeDossierScan(DossierScan* dossier, const char* nom);
// Removes the scan folders of `temporaire` that no running program holds
// (those a run ended by a kill or a crash left), with the files in them,
// and so the folder "Scan" where earlier versions judged their scans; a
// folder found within one stays, and so does the one holding it.
void PurgeDossiersScan(const char* temporaire);
