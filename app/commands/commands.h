// The application's commands: event dispatch, the window fan-outs, the menu bar and its commands, and the two recognition commands.
#pragma once

#include <cstdint>

#include "toolkit/ui/dialogs.h"
#include "toolkit/ui/events.h"
#include "toolkit/ui/menus.h"
#include "toolkit/ui/windows.h"

// ---------------------------------------------------------------------------
// Event dispatch.

// Dispatches one event of the main loop by its kind.
void TraiteEvenement(EventRecord* event);
// The application-in-front flag: 1 after a resume event, 0 after a suspend.
bool EstApplicationActive();
// Selects the window (when not null) and brings the menus up to date; true.
bool SelectionneFenetre(WindowPtr fenetre);
// The limits of a window's grow: at least 64 wide and 32 high, at most the
// screen's size.
Rect LimitesAgrandissement();

// ---------------------------------------------------------------------------
// Window fan-outs: each module acts only when the window is its own.

void FermeFenetre(WindowPtr fenetre);
void RedimensionneFenetre(WindowPtr fenetre);
void ActiveFenetre(WindowPtr fenetre, bool actif);
void ClicFenetre(WindowPtr fenetre, EventRecord* event, int16_t item);
// The tool palette and the beam-parameters window.
bool EstFenetreFlottanteApplication(WindowPtr fenetre);
// Makes the page window's and the page-list window's activate handlers
// follow every hilite change of HiliteFenetresApplication.
void InstalleActivationFenetres();
// Makes a window sized from outside (the window manager) laid out as after
// a drag of its grow box.
void InstalleTailleExterieure();

// ---------------------------------------------------------------------------
// Menus. Menu k of the language's bar has the id language x 1000 + 1000 + k.

constexpr int16_t kMenuApplication = 0;
constexpr int16_t kMenuFichier = 1;
constexpr int16_t kMenuEdition = 2;
constexpr int16_t kMenuAcquisition = 3;
constexpr int16_t kMenuImage = 4;
constexpr int16_t kMenuTraitement = 5;
constexpr int16_t kMenuAffichage = 6;
constexpr int16_t kMenuAires = 7;
constexpr int16_t kMenuAide = 8;
constexpr int16_t kMenuLangue = 127;
constexpr int16_t kMenuRecents = 128;
constexpr int16_t kMenuSupplementaire = 129;
constexpr int16_t kMenuIgnore = 1050;

// The id of menu k of the current language.
int16_t IdMenu(int16_t k);
// The command word of an item: (menu id << 16) | item.
constexpr int32_t CommandeMenu(int16_t menu, int16_t item) {
  return static_cast<int32_t>((static_cast<uint32_t>(static_cast<uint16_t>(menu)) << 16) | static_cast<uint16_t>(item));
}

// Loads the menu bar 1000 + language and the submenus 127-129; false when
// the menu bar is missing.
bool ChargeMenus();
// Recomputes every item's enabled and checked state.
void MetAJourMenus();
// Runs a command, (menu id << 16) | item; then unhighlights the menu title
// and brings the menus up to date.
void GereMenu(int32_t commande);
// Enables or disables an item of the menu of that id (0: the whole menu).
void ActiveItemMenu(int16_t menu, bool actif, int16_t item);
// Appends an item (its text in the language's encoding), checked on demand.
void AjouteItemMenu(MenuHandle menu, const char* texte, bool coche);
// The language menu's command.
void ChangeLangue(int16_t langue);

void GereMenuApplication(int16_t item);
void GereMenuFichier(int16_t item);
void GereMenuEdition(int16_t item);
void GereMenuAcquisition(int16_t item);
void GereMenuImage(int16_t item);
void GereMenuTraitement(int16_t item);
void GereMenuAffichage(int16_t item);
void GereMenuAires(int16_t item);
void GereMenuAide(int16_t item);
// Opens entry item - 1 of the recent-files menu.
void GereMenuRecents(int16_t item);

// Adds an image or PDF file as pages; only when pages were added is the
// file recorded among the recent files (when asked) and the document
// marked modified. False when nothing was added.
bool AjouteFichierPages(const char* dossier, const char* nom, bool recent);
// Empties the document and ends the process with status 0, when the save
// prompt allows it (the File menu's Quit); returns when the user cancels.
void QuitteApplication();

// ---------------------------------------------------------------------------
// Recognition commands (the Processing menu, the space key).

void ReconnaitPageCourante();
bool ReconnaitToutesPages();

// The program's parts that the menus and the event dispatch reach: the
// about box, the release before quitting and the tutorials window. The
// program's start-up installs them; a null member does nothing (no window,
// false).
struct CrochetsProgramme {
  void (*AProposDe)();
  void (*LibereAvantSortie)();
  bool (*FenetreTutorielsOuverte)();
  DialogPtr (*OuvreFenetreTutoriels)();
  void (*FermeFenetreTutoriels)(WindowPtr fenetre);
  void (*BasculeFenetreTutoriels)();
  bool (*ToucheFenetreTutoriels)(EventRecord* event);
  bool (*ClicDansFenetreTutoriels)(WindowPtr fenetre, EventRecord* event, int16_t item);
};
void DefinitCrochetsProgramme(const CrochetsProgramme* crochets);
const CrochetsProgramme& Programme();
