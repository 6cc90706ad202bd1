// The BMP reader: uncompressed 1, 4, 8 and 24-bit and RLE8 Windows bitmaps into 8-bit page images.
#pragma once

#include "toolkit/graphics/offscreens.h"

// True when the file opens and begins with "BM".
bool EstFichierBMP(const char* chemin);
// The image as an 8-bit off-screen of colour-table indices, or null.
KivoOffscreen* ChargeBMP(const char* chemin);
// The same from bytes in memory; the refusal's text goes to `erreur` (256 bytes).
KivoOffscreen* DecodeBMP(const uint8_t* octets, int32_t taille, char* erreur);
// The refusal text of the last ChargeBMP ("" after a success).
const char* DerniereErreurBMP();
