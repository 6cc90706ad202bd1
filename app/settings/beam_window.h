// The beam-parameters window: a floating window whose two value bars set the recognition's minimum beam width and beam slope limit.
#pragma once

#include "toolkit/ui/dialogs.h"
#include "toolkit/ui/events.h"

// The window's item list and its labels (1050 + language).
constexpr int16_t kListeItemsAccroches = 1901;
constexpr int16_t kListeTextesAccroches = 1050;
// The bar's two pictures: the part up to the value and the part after it.
constexpr int16_t kImageBarrePleine = 131;
constexpr int16_t kImageBarreVide = 132;

// One value bar: the tuning value it sets, its range, and the value shown as 100%.
struct BarreAccroche {
  float* valeur;
  float minimum;
  float maximum;
  float reference;
};
// Item 1 the minimum beam width, item 2 the beam slope limit; null for others.
bool BarreDeItem(int16_t item, BarreAccroche* barre);
// The bar's rect: the item's rect less its top 16 pixels.
void RectBarreAccroche(const Rect* item, Rect* barre);
// The value at a horizontal position over the bar, kept within its range.
float ValeurBarreAccroche(const BarreAccroche& barre, const Rect& rectBarre, int16_t h);
// The label: the item's text and " (%2d%%)" of the value against its reference.
void LibelleBarreAccroche(int16_t item, char* texte, size_t taille);

// Opens the window when it is closed; the window either way.
DialogPtr OuvreDialogueAccroches();
// Closes the window when open, else opens it (View menu).
void BasculeDialogueAccroches();
// Disposes of the window when it is this one.
void FermeDialogueAccroches(WindowPtr window);
bool DialogueAccrochesOuvert();
bool EstDialogueAccroches(const KivoPort* port);
// The window's content in global coordinates and true when open.
bool GetRectDialogueAccroches(Rect* r);
void RedessineDialogueAccroches();
// A hit on the window's items: false when the dialog is not this window.
bool ClicDialogueAccroches(DialogPtr dialogue, const EventRecord* event, int16_t item);
// The window's activate hook: nothing to do.
void ActiveDialogueAccroches(DialogPtr dialogue, bool actif);
