// The progress window's record, shared by its texts (services/progress.cpp) and its dialog (app/progress_window.cpp).
#pragma once

#include "toolkit/base/types.h"
#include "toolkit/ui/dialogs.h"

// Items of dialog 9000 + language.
enum : int16_t {
  kItemArret = 1,
  kItemFond = 2,
  kItemBarre = 3,
  kItemDocument = 4,
  kItemPage = 5,
  kItemNumeroPage = 6,
  kItemEcoule = 7,
  kItemEstime = 8,
  kItemPourcent = 9,
  kItemMessage = 10,
  kItemStatut = 11,
  kItemCouleur = 12,
  kItemPremierLibelle = 13,
  kItemDernierLibelle = 19,
};

struct FenetreProgressionRecord {
  DialogPtr fenetre;  // null while closed
  char message[256];       // item 10
  char statut[256];        // item 11
  char ligneCouleur[256];  // item 12
  int16_t couleur;         // 33 black, 205 red, 409 blue
  int16_t style;
  int16_t cadre;
  int16_t pourcent;
  char textePourcent[8];  // item 9
  bool messageAffiche;    // an error waits for Ok
  int16_t pagesATraiter;
  uint32_t tickDepart;
  int32_t secondesAffichees;
  char texteEcoule[16];  // item 7
  char texteEstime[16];  // item 8
};

extern FenetreProgressionRecord gProgression;

// Whether the program allows the window (AutoriseFenetreProgression).
bool FenetreProgressionAutorisee();
