// What the recognition engine and the documents ask of the application's windows (the page window, a staff's result drawn over it, the key and time signature dialog, the progress window), through a table the shell fills at start-up.
#pragma once

#include "toolkit/base/types.h"
#include "toolkit/graphics/quickdraw.h"

// Without the shell (the recognise tool, the tests of the lower floors) each
// member keeps its windowless answer: the page shown is only kept, the view
// is a one-pixel off-screen port (drawing there shows nowhere) whose rect is
// the page's bounds, no dialog is asked, no window opens, the rest does
// nothing.
struct CrochetsInterface {
  // The page window.
  void (*MontreFenetrePage)();
  void (*RedessineFenetrePage)();
  void (*AjustePageFenetre)();
  void (*CentrePageSurPoint)(int16_t h, int16_t v);
  void (*DefinitOffscreenPage)(KivoPort* offscreen);
  KivoPort* (*OffscreenPage)();
  void (*SetPortFenetrePage)();
  void (*GetRectVuePage)(Rect* r);
  void (*SurlignePortee)(const Rect* r);
  // The staff the page view draws relative to; returns the previous one.
  int16_t (*SetPorteeCourante)(int16_t portee);
  void (*SetDrapeauTraitementPage)(bool drapeau);
  // Hides the marks shown over the page; returns 1.
  int16_t (*RazMarquesVisibles)();
  // A staff's result drawn over the page view; returns the next bar number
  // (`numero` as it came when nothing is drawn).
  int16_t (*DessineResultatPortee)(KivoPort* port, int16_t portee, bool dessine, int16_t numero);
  // The key and time signature question; false when it was not answered.
  bool (*DialogueArmatureMesure)(int16_t* tonalite, int16_t* numerateur, int16_t* denominateur);
  // The progress window: opening it (false when it can't be shown), closing
  // it, redrawing an item while it is open, hiliting the stop button, waiting
  // for its "Ok", and the item clicked while the button is down (0: none).
  bool (*OuvreDialogueProgression)(const char* nom);
  void (*FermeDialogueProgression)();
  void (*RedessineItemProgression)(int16_t item);
  void (*SurligneBoutonArret)();
  void (*AttendBoutonOk)();
  int16_t (*ClicFenetreProgression)();
};

// Installs the table; its null members (and a null table) take the
// windowless answers.
void DefinitCrochetsInterface(const CrochetsInterface* crochets);
// The table in force, every member set.
const CrochetsInterface& Interface();
// The windowless view's port made current: one pixel, where a page-sized port
// would cost a page of 32-bit pixels cleared for nothing. The shell's page
// window uses it while it is closed.
void SetPortVueSansFenetre();
// Frees the windowless view's port (the end of a tool, tests).
void LibereVueSansFenetre();
