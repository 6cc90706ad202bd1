// The BMP reader: uncompressed 1, 4, 8 and 24-bit and RLE8 Windows bitmaps into 8-bit page images.
#pragma once

#include "toolkit/graphics/offscreens.h"

// True when the file is a regular file that opens and begins with "BM".
bool EstFichierBMP(const char* chemin);
// The image as an 8-bit off-screen of colour-table indices, or null.
KivoOffscreen* ChargeBMP(const char* chemin);
// The inner reader of ChargeBMP: reads the headers of the open file again
// and converts its pixels into an 8-bit off-screen of the image rectangle
// (0, 0, width, |height|) that ChargeBMP read. A refusal gives null with its
// text in `erreur` (256 bytes): "BMP: Bad header.", "Can't extract
// bitMapInfo.", "Can't draw a %d bits BMP", or one about cut or malformed
// pixel data. Without an open file: "BMP: Bad header.". An RLE8 image whose
// end-of-bitmap code comes before its last row is cut short.
KivoOffscreen* DrawBMP(const Rect* image, char* erreur);
// The refusal text of the last ChargeBMP (DrawBMP's; "" after a success).
const char* DerniereErreurBMP();
// Why the last ChargeBMP gave no image: kImageCutShortErr when the file ends
// before its headers, palette or last row; kImageTooLargeErr over the pixel
// limit, or a file larger than an image file may be; kImageDecodeErr for
// another refusal, memFullErr, fnfErr when it did not open, or why it is no
// regular file (KivoOpenRegularFile's reason); noErr after a success.
OSErr DerniereRefusBMP();
