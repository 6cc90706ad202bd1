// The item operations of the application's dialogs: texts, numbers with the language's decimal sign, control values, visibility, enabling, boxes, redrawing and user-item drawing.
#pragma once

#include "toolkit/ui/controls.h"
#include "toolkit/ui/dialogs.h"

// What GetReelItem gives for an empty text: -9.999e102 narrowed to a float.
extern const float kReelSansValeur;

// An item's drawing procedure (the toolkit's user-item procedure).
using ProcAfficheItem = ControlItemDrawProc;

void GetRectItem(DialogPtr dialogue, int16_t item, Rect* r);
void PlaceControleSurItem(DialogPtr dialogue, int16_t item, ControlHandle controle);
// Only for user items; others are reported.
void DefAfficheItem(DialogPtr dialogue, int16_t item, ProcAfficheItem proc);
bool ItemActif(DialogPtr dialogue, int16_t item);
void SetItemVisible(DialogPtr dialogue, int16_t item, bool montre);
bool ItemVisible(DialogPtr dialogue, int16_t item);
// The items listed after `montre`, up to the first negative number.
void SetItemsVisibles(DialogPtr dialogue, int montre, ...);
// Items premier to dernier - 1.
void SetPlageItemsVisibles(DialogPtr dialogue, bool montre, int16_t premier, int16_t dernier);

// Text items get the text (254 characters at most), control items it as
// their title. Returns 1.
int16_t SetTexteItem(DialogPtr dialogue, int16_t item, const char* texte);
// A text item's text or a control item's title (255 bytes with the
// terminator); other kinds are reported and give 0.
int16_t GetValItem(DialogPtr dialogue, int16_t item, char* texte);
int16_t GetShortItem(DialogPtr dialogue, int16_t item);
void SetShortItem(DialogPtr dialogue, int16_t item, int16_t valeur);
// Reads ',' as '.', whatever the process locale; an empty text or a lone
// '.' gives kReelSansValeur.
float GetReelItem(DialogPtr dialogue, int16_t item);
// "%g" in the C locale, with ',' for the decimal point in every interface
// language but English (whatever the process locale).
void SetReelItem(DialogPtr dialogue, int16_t item, float valeur);
// Items premier to dernier - 1 as lines of a scrolling list: each takes the
// text of the next, and `texte` goes into the last.
void DecaleTextesItems(DialogPtr dialogue, int16_t premier, int16_t dernier, const char* texte);

bool SetValeurControle(DialogPtr dialogue, int16_t item, int16_t valeur);
int16_t GetValeurControle(DialogPtr dialogue, int16_t item);
// Items premier to dernier inclusive: 1 for `choisi`, 0 for the others.
void SelectionneRadio(DialogPtr dialogue, int16_t premier, int16_t dernier, int16_t choisi);
void BasculeControle(DialogPtr dialogue, int16_t item);
void SetRectItem(DialogPtr dialogue, int16_t item, const Rect* r);
// Enabling and disabling; an edit field disabled becomes static text, and
// static text enabled becomes an edit field.
void ActiveItem(DialogPtr dialogue, int16_t item, bool actif);
void RedessineItem(DialogPtr dialogue, int16_t item);
void InvalideItem(DialogPtr dialogue, int16_t item);
// A scroll bar over the item, put in its place.
ControlHandle CarboniseSetNewControl(DialogPtr dialogue, int16_t item, int16_t valeur, int16_t minimum,
                                     int16_t maximum);
// Tracks a click on a control of the dialog; `aRedessiner` (when above 0)
// is redrawn as the value changes.
void SuitControleDefilement(DialogPtr dialogue, int16_t aRedessiner, Point point);

// The real control of an item, null when the item has none (or only the
// dialog layer's placeholder).
ControlHandle ControleDeItem(DialogPtr dialogue, int16_t item);

// Text for display: kept when it already is UTF-8, else read as Mac Roman
// (Shift-JIS for Japanese) and converted, within `taille` bytes.
char* ConvertitChaineAffichage(char* texte, int32_t taille);
