// Decoding of image files (PNG, JPEG, TIFF, BMP and the other formats the system's gdk-pixbuf reads) for the graphics layer's image slots.
#pragma once

#include <cstdint>

#include "toolkit/graphics/offscreens.h"

// Fills the graphics layer's decodeImage, drawImage and releaseImage slots
// with the gdk-pixbuf decoder; needs no display. Called once at start-up.
void KivoInstallImageDecoding();
