// Synthetic staves for the symbol recognisers: five lines in an 8-bit recognition image, music-font glyphs drawn on them at the size found for the interline.
#pragma once

#include <cstdint>

#include "toolkit/graphics/offscreens.h"

// A white 8-bit image with a five-line staff, its staff record (staff 0,
// current) and the page analysis's two staff images; the lines are erased
// from the staff image as the staff pass does. `MusicSize` is the font size
// MesureGlyphesMusique gives for the interline.
struct GlyphStaff {
  int16_t Width = 0, Height = 0;
  float Top = 0.0f, Interline = 0.0f;
  int16_t MusicSize = 0;
  KivoOffscreen* Image = nullptr;  // lines kept while drawing
};

// Starts text (music font) and recognition once per process.
void InitGlyphStaffEnvironment();
GlyphStaff NewGlyphStaff(int16_t width, float interline, float top);
// Ink rectangle of a glyph at the staff's size relative to its pen point.
Rect GlyphInk(const GlyphStaff& s, int32_t code);
// Draws the glyph with its pen at (x, baseline); returns the ink rectangle drawn.
Rect DrawGlyph(GlyphStaff& s, int32_t code, int16_t x, int16_t baseline);
// Draws the glyph with its ink's top-left corner at (left, top).
Rect DrawGlyphInk(GlyphStaff& s, int32_t code, int16_t left, int16_t top);
void FillRect(GlyphStaff& s, int16_t left, int16_t top, int16_t right, int16_t bottom);
// Makes the staff image: the drawing with its lines erased; the drawing is
// kept as the image with lines. Call once after drawing.
void FinishGlyphStaff(GlyphStaff& s);
void DisposeGlyphStaff(GlyphStaff& s);
