// The tool palette: a floating window with the three tools of the command-area editing and a scrolling grid of music symbols, and the page window's cursor that follows the tool.
#pragma once

#include "toolkit/ui/controls.h"
#include "toolkit/ui/dialogs.h"
#include "toolkit/ui/events.h"

// Items of item list 1900.
enum : int16_t {
  kItemAscenseurPalette = 1,
  kItemOutil0Palette = 2,
  kItemOutil1Palette = 3,
  kItemOutil2Palette = 4,
  kItemGrillePalette = 6,
};
// The grid: 2 rows of 26 columns of 32-pixel cells.
constexpr int16_t kCellulesPalette = 52;
constexpr int16_t kColonnesPalette = 26;
constexpr int16_t kCotePalette = 32;
// The palette's content: 400 x 80.
constexpr int16_t kLargeurPalette = 400;
constexpr int16_t kHauteurPalette = 80;

// Opens the palette when it is closed; the palette either way.
WindowPtr CreePalette();
// Closes the palette when open, opens it when closed (view menu).
void BasculePalette();
// Disposes the window when it is the palette.
void FermePalette(WindowPtr fenetre);
bool PaletteOuverte();
// True when the palette is open and the port is its port.
bool EstPortPalette(KivoPort* port);
// The window's bounds; false while closed.
bool GetRectPalette(Rect* r);
// The current tool (0 draw, 1 delete, 2 move) and the selected symbol's
// music-font code (0 none); both survive closing.
int16_t GetOutilPalette();
int16_t GetSymbolePalette();
// The code of grid cell `index` (0 empty); 0 outside the grid.
int16_t CodeCellulePalette(int16_t index);

// A click on an item of the palette: false for another window.
bool ClicPalette(WindowPtr fenetre, EventRecord* evenement, int16_t item);
void ActivePalette(WindowPtr fenetre, bool actif);
// Lays the grid and its scroll bar out for the window's size.
void PlaceItemsPalette(WindowPtr fenetre);
void ChoisitOutilPalette(WindowPtr fenetre, int16_t item);
// The symbol of the cell under the local point, and tool 0.
void ChoisitSymbolePalette(WindowPtr fenetre, Point point);
// The grid's scroll bar action.
void ActionAscenseurPalette(ControlHandle controle, int16_t partie);

// Drawing: a cell button with its colour icon (none below 1); a tool
// button (items 2 to 4); the grid (item 6).
void DessineCellulePalette(const Rect* r, int16_t icone, bool selectionne, bool actif);
void DessineOutilPalette(WindowPtr fenetre, int16_t item);
void DessineGrillePalette(WindowPtr fenetre, int16_t item);

// The page window's cursor at a point of the page image, by tool: 139 draw,
// 132 delete (also while shift or the second button is down), and for the
// move tool the edge of the command area under the point.
void AjusteCurseurPage(Point point);
// The cursor AjusteCurseurPage sets for the tool, shift state and edges
// (edges < 0: no area under the point).
int16_t CurseurOutilPage(int16_t outil, bool majuscule, int16_t bords);
