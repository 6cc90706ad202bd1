// The recognition engine's off-screens: tracked 8-bit images, the published pixel description and the spooled off-screen file.
#pragma once

#include <cstdio>

#include "toolkit/graphics/offscreens.h"

// The pixel description of the off-screen last passed to GetPixelsOffscreen;
// every pixel loop of the engine publishes its off-screen first and walks
// these bounds through this row length.
extern Rect PixelsBornes;
extern int32_t PixelsRowBytes;
extern int16_t PixelsProfondeur;

// A new off-screen at scale 1 on the live list, or null. A depth above 8 is
// reported and created all the same.
KivoOffscreen* CreeOffscreen(int16_t largeur, int16_t hauteur, int16_t profondeur);
// Unlinks the caller's off-screen from the live list, disposes it and clears
// the variable.
void DisposeOffscreen(KivoOffscreen** offscreen);
// Number of off-screens on the live list (for the tests).
int32_t NbOffscreensVivants();

// Publishes the off-screen's bounds, row bytes and depth; returns its pixels.
uint8_t* GetPixelsOffscreen(KivoOffscreen* offscreen);
// The pixel at (x, y) inside the published bounds; the background value outside.
int16_t GetPixelOffscreen(const uint8_t* base, int16_t x, int16_t y);
// Sets the pixel when (x, y) is inside the published bounds.
void SetPixelOffscreen(uint8_t* base, int16_t x, int16_t y, int16_t valeur);

// Same size and depth, erased to white; no pixel copied.
KivoOffscreen* CloneOffscreen(KivoOffscreen* offscreen);
// Same size, depth and pixels.
KivoOffscreen* DupliqueOffscreen(KivoOffscreen* offscreen);
// A 1-bit reduced copy of width x height: erased to white, then the whole
// source copied in by CopyBits in dither mode. One-bit images are held as
// white-first greys, so each icon point is the grey level of the source box
// it covers (0 white .. 255 black).
KivoOffscreen* CreeIconeOffscreen(KivoOffscreen* offscreen, int16_t largeur, int16_t hauteur);
// Transfer mode of the icon copy.
constexpr int16_t kModeTrame = 64;

// Puts an off-screen made elsewhere (a decoded image) on the live list, so
// that DisposeOffscreen finds it.
void InscritOffscreen(KivoOffscreen* offscreen);

// Plain row copies between 8-bit images: `hauteur` rows of `largeur` bytes.
void CopieLignes8Bits(const uint8_t* source, int32_t rowBytesSource, uint8_t* destination,
                      int32_t rowBytesDestination, int32_t largeur, int32_t hauteur);

// The spooled off-screen file: a 12-byte header (magic 0x1562159A, width,
// height, row bytes, depth; little-endian) then the pixel rows, top first.
constexpr uint32_t kMagicOffscreenTemporaire = 0x1562159A;
constexpr int32_t kTailleEnteteOffscreen = 12;
// A spool: a temporary file opened for update (CreeFichierTemporaire); its
// owner closes and deletes it with DisposeFichierTemporaire.
using FichierOffscreenTemporaire = FILE;

FichierOffscreenTemporaire* PushOffscreen(KivoOffscreen* offscreen);
bool ReadEnteteOffscreenFromFile(FichierOffscreenTemporaire* fichier, int16_t* largeur, int16_t* hauteur,
                                 int16_t* rowBytes, int16_t* profondeur);
int16_t GetOffscreenFromFile(FichierOffscreenTemporaire* fichier, KivoOffscreen* offscreen);
KivoOffscreen* PopOffscreen(FichierOffscreenTemporaire* fichier);
KivoOffscreen* DupliquePartieOffscreenFromFile(FichierOffscreenTemporaire* fichier, const Rect* r);
