// Calls that other parts of the application provide; bodies here do nothing until they land.
#pragma once

#include "toolkit/ui/dialogs.h"

// The open dialog for list documents: true when one was chosen, its name in
// the buffer (255 characters at most) and its folder made current.
bool DialogueChargeListe(char* nom);
// The external score editor's file: its first line (the name) and its second
// (the folder); true when the file exists.
bool LitConfigEditeurExterne(char* nom, char* dossier);
// Lets the user choose the external score editor; true when one was chosen.
bool EcritConfigEditeurExterne();
// A colour swatch item, and the colour grid popped up for palette `genre`.
void DessineItemCouleur(DialogPtr dialogue, int16_t item, int16_t couleur);
bool ChoisitCouleurPalette(int16_t genre, int16_t* couleur);
// A theme button of kind 5 in the rect with the label.
int16_t DessineBoutonTheme(const Rect* r, const char* libelle, bool actif);
