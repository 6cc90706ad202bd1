// Whole-image operations on 8-bit page off-screens: thresholding, despeckling, margins, inversion, turns, conversion and run filtering.
#pragma once

#include "toolkit/graphics/offscreens.h"

// Level used by the page drivers on an unthresholded page.
constexpr int32_t kSeuilPageDefaut = 97536;
// The range of a page's threshold level: it is compared with R + G + B of
// 16-bit components, so a level outside 0 to 3 x 65535 makes every pixel alike.
constexpr int32_t kSeuilMinimum = 0;
constexpr int32_t kSeuilMaximum = 3 * 65535;
// The despeckle levels the Image menu offers; a level past the last is held to it.
constexpr int16_t kNiveauDepoussiereMinimum = 1;
constexpr int16_t kNiveauDepoussiereMaximum = 5;

// Every pixel that is not background becomes ink when R + G + B of its colour
// is below the level, else background.
void SeuilleOffscreen(KivoOffscreen* offscreen, int32_t niveau);
// Removes ink specks and fills background holes of at most `niveau` pixels
// (held to kNiveauDepoussiereMaximum).
void DepoussiereOffscreen(KivoOffscreen* offscreen, int16_t niveau);
// Paints dark scan margins (columns, top and bottom rows) with the margin mark.
void SupprimeMarges(KivoOffscreen* offscreen);
// Percentage of dark pixels (brightness below 128 of 255); 0 for an empty image.
float PourcentageEncre(KivoOffscreen* offscreen);
// The same from the number of pixels of each index, already counted.
float PourcentageEncreCompte(KivoOffscreen* offscreen, const int64_t compte[256]);
// Replaces each pixel by the index of its complementary colour; returns 1.
int16_t InverseOffscreen(KivoOffscreen* offscreen);
// Every pixel a becomes b and every b becomes a.
void EchangeValeursPixels(KivoOffscreen* offscreen, int16_t a, int16_t b);
// Every grey-mark pixel becomes ink.
void EffaceMarques(KivoOffscreen* offscreen);
// A new 8-bit off-screen of the nearest colour-table indices of a 32-bit one;
// null when the source is not 32 bits deep or memory lacks.
KivoOffscreen* ConvertitOffscreen32En8(KivoOffscreen* source);
// The same conversion straight from an image file, a band of rows at a time,
// with no 32-bit copy of the page; `compte` gets the number of pixels of each
// index. Null when the file is not an image the platform decodes (pictures
// go through the 32-bit off-screen), when the band reader refused it for
// good (KivoImageRowsRefusal says why), or when memory lacks.
KivoOffscreen* ChargeImageEn8(const char* chemin, int64_t compte[256]);
// The same conversion from a PDF page rendered at `facteur` pixels per point
// a band of rows at a time (KivoRenderPDFPageRows), with no 32-bit copy of
// the page. Null with *erreur set when the page cannot be rendered or memory
// lacks.
struct KivoPDFPage;
KivoOffscreen* RendPagePdfEn8(KivoPDFPage* page, float facteur, OSErr* erreur);
// Half turn in place; returns 0.
int16_t DemiTourOffscreen(KivoOffscreen* offscreen);
// Quarter turns into a new off-screen (width and height exchanged).
KivoOffscreen* QuartTourHoraireOffscreen(KivoOffscreen* offscreen);
KivoOffscreen* QuartTourAntihoraireOffscreen(KivoOffscreen* offscreen);
// A blank copy in which a pixel is ink when the v pixels from it downwards
// and the h pixels from it rightwards are all ink in the source.
KivoOffscreen* FiltreRunsEncre(KivoOffscreen* offscreen, int16_t h, int16_t v);

// Plain cores over an 8-bit buffer (no port, no globals), tested alone.
struct ImageOctets {
  uint8_t* pixels;
  int32_t rowBytes;
  int32_t largeur;
  int32_t hauteur;
};
// Despeckle of one buffer with given ink, background and walk-mark values.
void DepoussiereImage(const ImageOctets& image, int16_t niveau, uint8_t encre, uint8_t fond, uint8_t marque);
// The same despeckle with the counting walk run from every pixel, without the
// shortcut for pixels that have enough same-valued neighbours: the model that
// the tests and the benchmark compare against.
void DepoussiereImageParMarche(const ImageOctets& image, int16_t niveau, uint8_t encre, uint8_t fond,
                               uint8_t marque);
