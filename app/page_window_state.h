// The page window's process-wide values, shared by its files.
#pragma once

#include "toolkit/graphics/quickdraw.h"
#include "toolkit/ui/controls.h"
#include "toolkit/ui/dialogs.h"

struct EtatFenetrePage {
  DialogPtr fenetre = nullptr;
  KivoPort* page = nullptr;       // the off-screen shown; null for none
  ControlHandle ascH = nullptr;   // item 2: page x at the view's left edge
  ControlHandle ascV = nullptr;   // item 3: page y at the view's top edge
  float zoom = 1.0f;              // page pixels per window pixel
  int32_t dernierH = 0;           // scroll values the view last drew at
  int32_t dernierV = 0;
  int32_t gardeH = 0;             // scroll values of the last page shown, kept
  int32_t gardeV = 0;             // while no page is (a page change passes by none)
  bool marques = false;
  bool resultats = true;          // the result overlay
  bool supprimes = true;          // elements in state 2 drawn too
  bool centrage = false;
  Rect boutonAide{0, 0, 0, 0};    // colour icon 131 of the empty-window hint
  Rect libelleAide{0, 0, 0, 0};   // its label, which opens the help as the icon does
  bool traitement = false;
};

extern EtatFenetrePage gPageFenetre;
