// The application's folders: found or made once at start-up, and made current by name before a file is opened.
#pragma once

#include <cstdio>

#include "toolkit/base/files.h"
#include "toolkit/base/types.h"

// A folder as the toolkit names it: a volume reference and a folder id.
struct DossierApp {
  int16_t volume;
  int32_t dossier;
};

struct DossiersApp {
  DossierApp Application;        // the folder current at start (it holds "Rsrc")
  DossierApp Preferences;        // "Velmar Preferences" in the user's preferences folder
  DossierApp Temporaire;         // "Temporary/" in the preferences folder
  DossierApp Docs;               // "Docs/ZInT" in the documents root once copied, else the application's "Docs/"
  DossierApp Data;               // "Data/" of the application folder
  DossierApp Polices;            // "Fonts/" of the application folder
  DossierApp Sons;               // "Sounds/" of the application folder
  DossierApp RacineDocuments;    // named by "PathUser.cfg", else the user's documents folder
  DossierApp DocumentsFabricant; // "Velmar Documents" in the documents root
  DossierApp Produit;            // "ZInT" in the maker's documents folder
  DossierApp Sortie;             // "Results" in the product folder
  DossierApp Documents;          // "Documents" in the product folder
  DossierApp Video;              // "Video/" in the product folder
  // The paths the start wanted for the temporary and the results folders,
  // whether or not it could make them, and the documents root the results
  // folder stands in (each empty when the folder above it was not found):
  // a folder removed since is made again there, and one that can't be is
  // named with its reason.
  char CheminTemporaire[kKivoPathBufferSize];
  char CheminSortie[kKivoPathBufferSize];
  char CheminRacine[kKivoPathBufferSize];
};
extern DossiersApp DossiersApplication;

// Finds or creates every folder above, copies the demos and the docs to the
// user's documents, writes "ZintPathv2.cfg" and leaves the application's
// "Rsrc" folder current. The argument is not used.
void InitDossiers(void* inutilise);

// Each makes its folder current; a failure shows "Can't set ... path : err %d"
// and leaves the current folder as it was.
void SetApplicationPath();
void SetPreferencePath();
void SetTemporaryPath();
void SetDocsPath();
void SetOutputPath();
void SetVideoPath();
// The same without a message.
void SetFontsPath();
void SetSoundsPath();

// Makes sure the sub-folder of the current folder exists: 0, or the toolkit's
// error number. The folder id and the created flag are given when asked for;
// the current folder is the same afterwards.
OSErr CreeRepertoire(const char* nom, int32_t* dossier, bool* cree);

// Whether the path names a folder the program can write into. One that is
// missing (and not named by a link) is made, with the folders missing above
// it as far as `racine`, a folder holding it (null, or one that does not
// hold it: the path's own folder alone). False when there is none, with
// why in `raison`, naming the path that stands in the way ("'/home/a/Results'
// is a file, not a folder").
bool AssureDossier(const char* chemin, const char* racine, char* raison, size_t taille);

// The results folder's path and the documents root it stands in, as the
// start wanted them (made or not): empty when no documents folder was found.
void CheminDossierResultats(char* chemin, size_t taille, char* racine, size_t tailleRacine);

// The temporary folder's path (no final '/'), made again when it was removed
// since the start: the program's own files go there, never into another
// folder. False, with why in `raison`, when there is none (never made, or
// its name now stands for something that is no folder).
bool AssureDossierTemporaire(char* chemin, size_t taille, char* raison, size_t tailleRaison);

// Opens a file of the preferences folder; the current folder is the same
// afterwards. Null when it cannot be opened.
FILE* OuvreFichierPreferences(const char* nom, const char* mode);

// The full path of a help page of the language's help folder (string 2 of
// the interface list) in the docs folder, with no doubled '/'.
void CheminAide(int16_t langue, const char* page, char* chemin, size_t taille);
