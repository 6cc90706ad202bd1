// The tutorials window (dialog 184): the tutorial list with its filters, search
// and download buttons, and the project player with its step bar and buttons.
#pragma once

#include <vector>

#include "toolkit/base/types.h"
#include "toolkit/ui/dialogs.h"
#include "toolkit/ui/events.h"
#include "tutorials/project.h"

// Items of dialog 184.
enum : int16_t {
  kItemTutoListe = 1,     // the list, or the player area
  kItemTutoBarre = 2,     // the step bar
  kItemTutoPremier = 3,
  kItemTutoPrecedent = 4,
  kItemTutoJouer = 5,
  kItemTutoPause = 6,
  kItemTutoSuivant = 7,
  kItemTutoMusique = 8,
  kItemTutoRetour = 9,
  kItemTutoMiseAJour = 10,
  kItemTutoManquants = 11,
  kItemTutoLangues = 12,
  kItemTutoNonVus = 13,
  kItemTutoRecherche = 14,
  kItemTutoDrag = 15,
};

bool FenetreTutorielsOuverte();
// Opens the window in list mode (or brings it forward) and returns it.
DialogPtr OuvreFenetreTutoriels();
// Closes the window when the given window is it.
void FermeFenetreTutoriels(WindowPtr fenetre);
// The menu command: closes the window when open, else opens it.
void BasculeFenetreTutoriels();
// The tutorial tick of the main loop: the player, the step bar, the cursor
// over the window and the delayed search.
void IdleTutoriels();
// A key for the window when it is in front: true when handled.
bool ToucheFenetreTutoriels(EventRecord* event);
// A click on an item of the window (local point in the event's where is not
// needed: the event's global point is used); true when the window is this one.
bool ClicDansFenetreTutoriels(WindowPtr fenetre, EventRecord* event, int16_t item);
// Draws the whole window (update events).
void DessineFenetreTutoriels();

// The window's state, for the tests.
DialogPtr FenetreTutoriels();
bool ModeLecteurTutoriels();
VueTexte* ProjetTutoriels();
// The table rows shown by the list, in list order.
const std::vector<int16_t>& LignesListeTutoriels();
int16_t SelectionListeTutoriels();
// Opens tutorial row i as the play button does.
void OuvreTutoriel(int16_t i);
