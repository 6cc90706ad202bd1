// Lists inside dialogs: a one-column text list over a user item, drawn with alternating row colours, its cells read and written as text or numbers, clicks and selection.
#pragma once

#include "app/dialog_items.h"
#include "toolkit/ui/lists.h"

// The colours of a dialog list's rows, kept in the list's user data.
struct CouleursListe {
  RGBColor paire;     // even rows
  RGBColor impaire;   // odd rows
  uint8_t reserve[8];
};
static_assert(sizeof(CouleursListe) == 20);

// Past this many bytes of cell data no cell is added.
constexpr int32_t kDonneesListeMax = 32001;

// A list over the user item; null when the toolkit cannot make it. Null
// procedures and colours take the defaults (white and light blue rows).
ListHandle CreeListeItem(DialogPtr dialogue, int16_t item, ProcAfficheItem afficheItem, ListDefProc afficheCellule,
                         const RGBColor* couleur1, const RGBColor* couleur2, bool inutile);
void DisposeListeItem(ListHandle* liste);

// Adds rows (and columns) until the cell exists, then stores the text.
void SetCelluleTexte(ListHandle liste, Cell cellule, const char* texte);
void AjouteCelluleTexte(ListHandle liste, const char* texte);
void AjouteShortCellule(ListHandle liste, int16_t valeur);
// At most 254 bytes, zero-terminated.
void GetCelluleTexte(ListHandle liste, Cell cellule, char* texte);
int16_t GetShortCellule(ListHandle liste, Cell cellule);
// The first selected row, -1 for none.
int16_t GetSelectionListe(ListHandle liste);
// Selects only the row (none for -1) and scrolls it into view.
void SelectionneListe(ListHandle liste, int16_t rangee);
// A mouse-down in the list's item; true for a double click.
bool ClicListeItem(ListHandle liste, int16_t item, Point point);

// The drawing state of list drawing, and its restoration.
struct EtatDessinListe {
  int16_t fonte;
  float taille;
};
void PrepareDessinListe(EtatDessinListe* sauve);
void RestaureDessinListe(const EtatDessinListe* sauve);
// Paints a cell's background in its row's colour (the selection colour when
// `selection` is set).
void PrepareFondCellule(ListHandle liste, Cell cellule, bool selection);
// The list with its frame; for the item's drawing procedure.
void DessineListeItem(DialogPtr dialogue, ListHandle liste);
void SetDessinListe(ListHandle liste, bool dessin);
