// The application's own controls: the scroll bar of definition 500 drawn through the theme's track services, theme buttons with a text label, and empty pop-up menus.
#pragma once

#include "toolkit/themes/appearance.h"
#include "toolkit/ui/controls.h"
#include "toolkit/ui/dialogs.h"
#include "toolkit/ui/menus.h"

// The scroll bar's definition number and the procID of its variant 0.
constexpr int16_t kDefinitionAscenseur = 500;
constexpr int16_t kProcIDAscenseur = kDefinitionAscenseur * 16;
// Reference values: the theme's own thumb, or a thumb labelled with value + 1.
// Any other reference of a horizontal bar is a ProcLibelleAscenseur.
constexpr int64_t kPouceTheme = -2;
constexpr int64_t kPouceNumerote = -1;
// Writes the thumb's label (at most 255 bytes and the terminator).
using ProcLibelleAscenseur = void (*)(ControlHandle controle, char* texte);

// Message 27 answers this code.
constexpr int32_t kReponseAscenseurOK = 0x206F6B20;  // ' ok '

// A scroll bar of definition 500 on the dialog item's rect, in place of the
// item; reference 0 stands for kPouceNumerote. Null when it can't be made.
ControlHandle CreeAscenseur(WindowPtr fenetre, int16_t item, int16_t valeur, int16_t minimum, int16_t maximum,
                            int64_t reference, ControlActionProcPtr action);
// Registers definition 500 with the control manager (once per process).
void EnregistreDefinitionAscenseur();
// The definition's messages, the port set to the control's window.
int32_t DefinitionAscenseur(int16_t message, ControlHandle controle, int32_t param);
// Stores the creation properties of a control made from a description:
// 'boun', 'valu', 'visi', 'max ', 'min ', 'refc', stopping at the first failure.
int16_t CreeAscenseurProprietes(ControlHandle controle, int16_t gauche, int16_t haut, int16_t droite, int16_t bas,
                                bool visible, int32_t valeur, int32_t maximum, int32_t minimum, int64_t reference);

// The track description of the bar; true when it is horizontal. The theme's
// drag rect and the control's bounds go where asked (null: not wanted).
bool RemplitPisteAscenseur(ControlHandle controle, bool actif, ThemeTrackDrawInfo* info, Rect* bornes,
                           Rect* rectGlisse);
void DessineAscenseur(ControlHandle controle, int16_t partie);
int16_t TesteAscenseur(ControlHandle controle, Point point);
// Follows a drag of the thumb until the button goes up; the action runs
// with part 129 each time the value changes.
void SuitPouceAscenseur(ControlHandle controle);
// The thumb's rect (the labelled thumb or the theme's); false without one.
bool RectPouceAscenseur(ControlHandle controle, Rect* r);

// A pop-up-style theme button (kind 5) with the label at its left edge.
OSStatus DessineBoutonTheme(const Rect* r, const char* libelle, int16_t drapeaux = 0);
// A theme push button labelled with the UTF-8 text; kinds 0, 1 and 3 (the
// theme's normal, small and mini buttons), drawn only with theme backgrounds.
void DessineBoutonTexte(DialogPtr dialogue, const Rect* r, const char* texte, bool presse, bool inactif,
                        int16_t genre);
// An empty hierarchical menu of that id.
MenuHandle CreeMenuPopup(int16_t menuId);
