// The places of the two floating windows kept between runs ("ZInTPalettes.cfg").
#pragma once

#include "toolkit/graphics/quickdraw.h"

constexpr const char* kFichierPalettes = "ZInTPalettes.cfg";

// What the file holds: each window's rect, when it was open.
struct PlacesPalettes {
  bool calcul;      // the beam-parameters window ("AirePaletteCalcul")
  Rect aireCalcul;
  bool outil;       // the tool palette ("AirePaletteOutil")
  Rect aireOutil;
};

// The file's block into `places` (cleared first); false when it is missing.
bool LitFichierPalettes(PlacesPalettes* places);
// Writes the block with each rect whose window is open; false on a failed write.
bool EcritFichierPalettes(const PlacesPalettes* places);

// The place a floating window takes when no file gives it one: in the work
// area's bottom-right corner, clear of the page list on the left and of the
// page's start at the page window's top-left, above the page window's
// scroll bar; `dessous` is the height kept free under it for the windows
// placed there before it. Its content rect, `largeur` by `hauteur`.
Rect PremierePlacePalette(int16_t largeur, int16_t hauteur, int16_t dessous);

// Start-up: opens each window the file names at its place (when that place
// still meets the window's screen), the tool palette at its default place
// when there is no file.
void LitPalettes();
// At exit, before the windows close: the places, once LitPalettes has read
// them (so that a start that failed earlier keeps the file).
void EcritPalettesSortie();
// Writes the places of the windows open now.
void EcritPalettes();
// Whether EcritPalettesSortie writes after LitPalettes (the tests turn it off).
void DefinitEcriturePalettesSortie(bool inscrire);
