// The page-list window (dialog 2010): every page of the document as an icon with its number and file name, the insertion point between pages and the buttons that open, scan, delete and recognise pages.
#pragma once

#include "toolkit/ui/dialogs.h"
#include "toolkit/ui/events.h"

// Items of dialog 2010.
enum : int16_t {
  kItemListePages = 1,
  kItemAscenseurListePages = 2,
  kItemTailleListePages = 3,
  kItemOuvrirListePages = 4,
  kItemNumeriserListePages = 5,
  kItemSupprimerListePages = 6,
  kItemReconnaitreListePages = 7,
  kItemBandeListePages = 8,
};

// Opens the window when it is closed (GetNewDialog 2010 at the screen's left).
void CreeFenetreListePages();
// Closes the window when open, opens it when closed (view menu).
void BasculeFenetreListePages();
// Disposes the window when it is the page-list window.
void FermeFenetreListePages(WindowPtr fenetre);
bool FenetreListePagesOuverte();
DialogPtr GetPortListePages();
// The window's bounds; false while closed.
bool GetBoundsListePages(Rect* r);
// Scroll bar, list and grow box drawn again; nothing while closed.
void RedessineListePages();
// The document's modified mark on the window's frame (the window opens with
// the document's state); nothing while closed.
void MarqueListePagesModifiee(bool modifie);
// At the screen's left edge under the menu bar, down to the screen's bottom.
void RangeFenetreListePages();
// Lays the items out for the window's size; the icons are made again at
// the new width.
void PlaceItemsListePages(DialogPtr fenetre);
// A click on an item of the window: false for another window.
bool ClicFenetreListePages(DialogPtr fenetre, EventRecord* evenement, int16_t item);
void ActiveFenetreListePages(DialogPtr fenetre, bool actif);

// The width of the icons (the list's width less 40; 0 while closed).
int16_t LargeurIconesListePages();
// The icon rect of page i (for i at the page count or past it, a one-pixel
// high slot); false with an empty rect above the first page shown.
bool RectIconePage(int16_t i, Rect* r);
// A click in the list at a local point: selects a page or sets the
// insertion point between pages.
void ClicListePages(Point point);
// Item 1's drawing procedure.
void DessineListePages(WindowPtr fenetre, int16_t item);
