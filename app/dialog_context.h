// The application's dialogs: opening one from its resources and placing it, polling it for one event at a time, closing it, and the front window and dialog font they use.
#pragma once

#include "toolkit/ui/dialogs.h"
#include "toolkit/ui/events.h"

struct ContexteDialogue;
// Called on key-down and auto-key events before the default key handling;
// true when it consumed the key.
using FiltreToucheDialogue = bool (*)(ContexteDialogue* contexte, EventRecord* event, int16_t* itemHit);

// One per open dialog, owned by the caller; it must stay valid until
// FermeDialogue (the dialog window's refCon points at `magic`).
struct ContexteDialogue {
  uint64_t magic;          // 'DIAL' once the dialog is open
  int16_t id;              // the 'DLOG' the dialog came from
  FiltreToucheDialogue filtre;
  DialogPtr dialogue;
  KivoPort* portSauve;     // the current port when the dialog was opened
  uint8_t devant;          // the front flag given to OuvreDialogue
};

constexpr uint64_t kMagicDialogue = FourCC("DIAL");

// Dialog ids.
constexpr int16_t kDialogueErreur = 1000;
constexpr int16_t kDialogueTutoriels = 184;
constexpr int16_t kDialogueAPropos = 2080;
constexpr int16_t kBaseDialogueScanner = 1040;
constexpr int16_t kBaseDialogueArmure = 2040;
constexpr int16_t kBaseFenetreDemarrage = 2050;
constexpr int16_t kBaseDialoguePremiersPas = 2060;
constexpr int16_t kBaseDialogueQualiteScan = 2070;
constexpr int16_t kBaseFenetreTelechargement = 2090;
constexpr int16_t kBaseFenetreProgression = 9000;

// Hit codes of AttendEvenementDialogue besides item numbers.
constexpr int16_t kAucunItem = -1;
constexpr int16_t kItemReprise = -6;     // the application came back to the front
constexpr int16_t kItemSuspension = -7;  // another application came to the front

// Placements of OuvreDialogue.
enum : int32_t {
  kPlacementCentreEcran = 0,   // where the first centring on the main screen put it
  kPlacementTiersEcran = 1,    // centred across the screen, a third of the way down
  kPlacementSurFenetre = 2,    // centred over the front window
  kPlacementHautFenetre = 3,   // centred across the front window, near its top
};

// Loads the 'DLOG', places it and fills the context (cleared first). A
// missing 'DLOG' is reported and ends the program. `devant` set: the dialog
// is a modal one, hilited, and FermeDialogue makes the saved port current.
DialogPtr OuvreDialogue(int16_t id, int32_t placement, bool inutile1, bool inutile2, bool devant,
                        ContexteDialogue* contexte);
// Handles one event: the hit item, or kAucunItem, kItemReprise, kItemSuspension.
// With `point`, the mouse in the event window's local coordinates. Requests
// (kind 23: quit, open or print documents) stay in the queue.
void AttendEvenementDialogue(ContexteDialogue* contexte, int16_t* itemHit, Point* point = nullptr);
void FermeDialogue(ContexteDialogue* contexte);

// The frontmost visible window that has a class and is not a floating one.
WindowPtr FenetreDevant();
// The font of dialog texts: 3, or "Osaka" for Japanese when it is installed.
int16_t FonteDialogue();
// Floating windows (the tool palette, the beam parameters).
bool EstFenetreFlottante(WindowPtr window);
// Walks the window list from the front: every window that is not floating is
// hilited when it is `fenetre` and unhilited otherwise. Each window whose
// state changed is handed with its new state to the activation procedure.
void HiliteFenetresApplication(WindowPtr fenetre);
using ActivationFenetreProc = void (*)(WindowPtr fenetre, bool actif);
// The procedure told of every hilite change (the windows that follow it); null for none.
void DefinitProcActivationFenetre(ActivationFenetreProc proc);

// The usable rectangle of the screen that holds the window: its device
// bounds, below the menu bar whichever screen it is.
void GetRectEcranFenetre(WindowPtr window, Rect* r);

// Where a dialog of the given size goes (global top-left of its content) for
// a placement, inside the usable rectangle `ecran`. `fenetre` is the front
// window (placements 2 and 3; without one, placement 1 is used).
Point PlaceDialogue(int32_t placement, const Rect& ecran, int16_t largeur, int16_t hauteur, WindowPtr fenetre);
