// Colour tables of the page-image passes: brightness and complement of each colour index.
#pragma once

#include "toolkit/graphics/offscreens.h"

// R + G + B (0..196605) of each of the 256 indices, read with the off-screen current.
void LuminositesTable(KivoOffscreen* offscreen, int32_t luminosite[256]);
// Index of the complementary colour (65535 - R, 65535 - G, 65535 - B) of each index.
void ComplementsTable(KivoOffscreen* offscreen, uint8_t complement[256]);
