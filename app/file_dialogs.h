// The application's file dialogs: opening page images and list documents, choosing any file, saving a list document, and the list dialog's file filter.
#pragma once

#include "toolkit/base/types.h"

// The prompts of the open dialogs: the prompt, then filter names and patterns.
constexpr const char* kInviteChargeImage =
    "Load image:|BMP|*.bmp|TIFF|*.tiff|TIFF|*.tif|PNG|*.png|PDF|*.pdf|JPEG|*.jpg|JPEG|*.jpeg|All|*.*";
constexpr const char* kInviteChargeListe = "Load liste:|LFS file|*.lfs";
// The size of the save dialog's name buffer.
constexpr int32_t kTailleNomSauve = 777;

// The open dialogs: true when a file was chosen; its name (at most 255
// characters) goes into `nom` and its folder becomes current.
bool DialogueChargeImage(char* nom);
// List documents only: see FichierVisible with "LFS".
bool DialogueChargeListe(char* nom);
// Any file.
bool DialogueChargeFichier(char* nom);
// The save dialog with "File name :" and `nom` proposed: true when a name was
// given, copied into `nom` (kTailleNomSauve bytes, always ended by a zero)
// and its folder made current.
bool DialogueSauveFichier(char* nom);
bool DialogueSauveListe(char* nom);

// The folder becomes the file dialogs' default folder and the current one;
// the toolkit's error number.
OSErr DefinitDossierCourant(int16_t volume, int32_t dossier);

// The kinds of file the choosers pick; each chooser starts in the folder
// last used for its kind in this run, else in the user's documents folder
// ("Velmar Documents/ZInT/Documents"), never in the installation.
constexpr int16_t kGenreImages = 0;  // page images and PDF files, scanned pages
constexpr int16_t kGenreListes = 1;  // list documents
constexpr int16_t kGenreAutres = 2;  // any file (the external editor)
// Gives the file dialogs the kind's folder and makes it current.
void DossierDepartDialogue(int16_t genre);
// The current folder (where a chooser left the chosen file) becomes the kind's.
void RetientDossierDialogue(int16_t genre);
// The folder of that path becomes the kind's (a document opened or saved).
void RetientDossierDialogue(int16_t genre, const char* dossier);
// The list documents' folder, as the documents' hooks take it.
void DossierDepartDocuments();
void RetientDossierDocuments(const char* dossier);
// Forgets the folders kept (tests).
void OublieDossiersDialogues();

// A name's extension: the text after its first '.', at most 9 characters
// (the buffer holds 10); empty without a '.'.
void ExtensionFichier(const char* nom, char* extension);
// The list dialog's filter: a name without '.' is hidden; a name whose
// extension is in the comma-separated `exclues` is hidden; else it is shown
// when its extension is one of `acceptees` (case ignored).
bool FichierVisible(const char* nom, const char* acceptees, const char* exclues);

// The Acquisition menu's command: an image file added as pages of the document.
void OuvreFichierDialogue();
// The File menu's command: a list document opened from the documents folder.
void OuvreListeDialogue();
