// Music-font glyph measurement (the font size that fits a staff) and two path utilities.
#pragma once

#include "toolkit/graphics/offscreens.h"

// Side of the measuring box at a point size: max(256, size); the pen stands
// at (side / 2, 2 x side / 3) so that every glyph of the music font fits.
int16_t CoteBoiteGlyphe(float taille);
// Renders one glyph of the music font at the size and returns its 8-bit
// rendering (null on failure, the rectangle untouched); the rectangle takes
// in every inked pixel (inclusive bounds), starting from the pen point.
KivoOffscreen* MesureGlyphe(int16_t code, float taille, Rect* r);
// The same measurement without the 8-bit rendering; false on failure.
bool MesureEncreGlyphe(int16_t code, float taille, Rect* r);
// The point size at which the treble clef is 7 interlines tall; 0 on failure.
int16_t MesureGlyphesMusique(float interligne);
// The ink height of the treble clef at a point size of [0, 600), as the
// size search reads it: measured once for the fonts folder in use; -2 when
// the rendering failed, -1 for a size out of range.
int32_t HauteurCleMusique(int16_t taille);

// Splits a path at its last '/': the folder keeps its trailing '/'. Either
// output may be null; sizes are those of the buffers.
void DecoupeChemin(const char* chemin, char* dossier, int32_t tailleDossier, char* nom, int32_t tailleNom);
// Makes the folder (by path, else by directory id) current; true when done
// or when neither is given.
bool TesteDossier(void* inutilise, const char* chemin, int32_t dossierId);
