// The progress window's record, shared by its texts (progress.cpp) and its dialog (progress_window.cpp).
#pragma once

#include "app/dialog_context.h"
#include "toolkit/base/types.h"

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
  ContexteDialogue contexte;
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

// Redraws an item when the window is open.
void RedessineItemProgression(int16_t item);
// Opens dialog 9000 + language with its drawing procedures; false when the
// window can't be shown (not allowed, or no dialog resource).
bool OuvreDialogueProgression(const char* nom);
void FermeDialogueProgression();
// Hilites the stop button (part 1).
void SurligneBoutonArret();
// Waits for a click on the stop button, now titled "Ok".
void AttendBoutonOk();
// The item under the mouse when the button is down in the window (0: none);
// a press on the title bar drags the window. Flushes the mouse-downs.
int16_t ClicFenetreProgression();
