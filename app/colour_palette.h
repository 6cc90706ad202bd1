// The application's colour table from palette 'pltt' 128, the colour-choice swatches of the dialogs and the pop-up grid that picks a colour index.
#pragma once

#include "toolkit/graphics/quickdraw.h"
#include "toolkit/ui/dialogs.h"

// The palette resource of the colour table, and the one kind of picker.
constexpr int16_t kPaletteCouleurs = 128;
constexpr int16_t kGenrePalette256 = 128;
// The swatch of an inactive item, whatever its colour.
constexpr int16_t kCouleurInactive = 247;

// Builds the table from palette 128 once; without the palette, says
// "RSRC Palette not found" through the error display and ends the process.
void ChargePaletteCouleurs();
// The table (one RGB entry per palette entry) and its entry count; null
// before ChargePaletteCouleurs.
const RGBColor* TableCouleursApplication(int16_t* nombre);
// Frees the table (end of the program, tests).
void LiberePaletteCouleurs();

// The colour item of the dialog: its swatch, active when the item is
// enabled and the application is in front.
void DessineItemCouleur(DialogPtr dialogue, int16_t item, int16_t couleur);
// A theme button with the colour's swatch; an index below 1 shows the
// label of "no colour" instead, an inactive swatch is grey (247).
void DessineBoutonCouleur(const Rect* r, int16_t couleur, bool actif);

// The 32 x 8 grid of the table's colours, opened under the mouse with the
// current colour's cell under it. True when the button went up over a cell:
// that cell's index goes into *couleur (kind 128 only). Without a window,
// false and *couleur unchanged.
bool ChoisitCouleurPalette(int16_t genre, int16_t* couleur);
// Draws the grid into the current port from its top-left: every cell in
// its colour, cell 0 (no colour) grey-patterned, the current index framed.
void DessineGrilleCouleurs(int16_t courante);
// The grid's rect in global coordinates for the mouse point and the current
// index, kept on the screen the grid touches.
void RectGrilleCouleurs(Point souris, int16_t couleur, Rect* r);
