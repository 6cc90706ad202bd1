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
