// Decoding of image files (PNG, JPEG, TIFF, BMP and the other formats the system's gdk-pixbuf reads) for the graphics layer's image slots.
#pragma once

#include <cstdint>

#include "toolkit/graphics/offscreens.h"

// Fills the graphics layer's decodeImage, drawImage and releaseImage slots
// with the gdk-pixbuf decoder; needs no display. Called once at start-up.
void KivoInstallImageDecoding();

// Lowers (or, with 0, restores) the decoder's pixel limit (kKivoMaxImagePixels);
// for tests and fuzzing.
void KivoSetMaxImagePixels(int64_t pixels);
