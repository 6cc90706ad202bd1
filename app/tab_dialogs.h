// Tab dialogs: a modal dialog whose items are spread over panes chosen by a row of tabs, from a 'Tong' tab table and its 'Ongl' panes, each pane's item list swapped in whole.
#pragma once

#include <vector>

#include "toolkit/ui/dialogs.h"

// Fixed items of every pane's item list.
enum : int16_t {
  kItemOngletOK = 1,
  kItemOngletAnnuler = 2,
  kItemOngletPrecedent = 3,
  kItemOngletSuivant = 4,
  kItemOngletBande = 5,  // a user item replaced by the tabs control
};

// One pane of the current tab table.
struct EntreeOnglet {
  char titre[64];
  int16_t ditl;
  Rect onglet;  // where the pane's tab is measured to be
};

// The readers of the two resources, from their big-endian bytes: false for a
// truncated or damaged one (a negative count, a title without its end).
bool LitTableOnglets(const uint8_t* donnees, int32_t taille, std::vector<int16_t>* onglets);
bool LitOnglet(const uint8_t* donnees, int32_t taille, EntreeOnglet* entree);

// init(dialog, pane): fills a pane's items once it is shown.
using ProcInitOnglet = void (*)(DialogPtr dialogue, int16_t onglet);
// item(dialog, pane, validate): validate 1 before OK and before leaving the
// pane (false refuses), 0 on Cancel.
using ProcItemOnglet = bool (*)(DialogPtr dialogue, int16_t onglet, int16_t valide);
// other(dialog, pane, item): a hit on an item other than 1 to 5.
using ProcAutreItemOnglet = void (*)(DialogPtr dialogue, int16_t onglet, int16_t item);
// idle(dialog, pane): once per turn of the loop.
using ProcTacheOnglet = void (*)(DialogPtr dialogue, int16_t onglet);

// Runs the dialog until OK or Cancel; true for OK. `onglet` gives the first
// pane and receives the last one. A table that cannot be loaded fully (no
// 'Tong', a missing 'Ongl' or item list) refuses to open the dialog.
bool GereDialogueOnglets(int16_t dialogue, int16_t table, int16_t* onglet, ProcInitOnglet init, ProcItemOnglet item,
                         ProcAutreItemOnglet autre, ProcTacheOnglet tache);

// The current tab table while a tab dialog runs (tests and nested dialogs).
int16_t NombreOngletsCourant();
int16_t OngletCourant();
const EntreeOnglet* EntreeOngletCourante(int16_t onglet);
