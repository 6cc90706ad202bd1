// Theme atlas cutting: locating the cells of a theme's atlas image, cutting them into the theme record's images, light layers, frame pieces and brushes, tinting them with the theme's global colour, and deriving frame margins.
//
// The atlas is one image of cells. Its header pixels steer the cell finder:
// the key colour at (0, 0) marks transparent pixels; M at (0, 1), N at (1, 1)
// and the adjust colour at (1, 0) draw the separators or markers; the pixel
// (0, 2) tells the layout: M there means grid lines, anything else marker
// runs. Coordinates below are (x, y), rows and columns of cells count from 1.
#pragma once

#include <initializer_list>

#include "toolkit/themes/theme_images.h"

// The atlas pixels: native 0xAARRGGBB words (alpha ignored).
struct KivoThemeAtlas {
  const uint8_t* base;
  int32_t rowBytes;
  int32_t width;
  int32_t height;
};

// The atlas of a decoded 32-bit off-screen; false when it has no such pixels.
bool KivoThemeAtlasOf(KivoPort* port, KivoThemeAtlas* atlas);
// The colour (0xRRGGBB) of a pixel; reads outside the image give a value no
// pixel has (0xFFFFFFFF).
uint32_t KivoThemeAtlasPixel(const KivoThemeAtlas* atlas, int32_t x, int32_t y);

// Bounds of the cell (row, column): top and left inclusive, bottom and right
// exclusive. False when the cell is not in the atlas.
bool KivoFindThemeAtlasCell(const KivoThemeAtlas* atlas, int32_t row, int32_t column, Rect* cell);

// The tint of the images being cut: the global colour ('tval' 1; 33 none) and
// what the reference colour ('rgbc' 0) gives.
struct KivoThemeTint {
  uint16_t globalColour;
  bool on;
  int16_t brightness;
  uint8_t high;  // channel masks: 4 red, 2 green, 1 blue
  uint8_t low;
  uint8_t middle;
};
constexpr uint8_t kTintRed = 4, kTintGreen = 2, kTintBlue = 1;
// Prepares the tint from the reference colour (null: tint off).
void KivoPrepareThemeTint(const RGBColor* reference, uint16_t globalColour, KivoThemeTint* tint);
// The pixel (0xRRGGBB) through the tint.
uint32_t KivoTintThemePixel(const KivoThemeTint* tint, uint32_t rgb);
// The tint the cutters use (set by KivoCutThemeAtlas; tests set it directly).
void KivoSetThemeTint(const KivoThemeTint* tint);

// The cutters. Images and light layers keep the top-left 64 x 64 of a larger
// cell, brushes the top-left 128 x 128. out holds the record and *size its
// exact size. Image pixels are native 0x00RRGGBB words (what CopyBits reads);
// brush pixels are the bytes 0, red, green, blue (what pixel patterns read).
bool KivoCutThemeIcon(const KivoThemeAtlas* atlas, int32_t row, int32_t column, uint8_t* out, uint32_t* size);
bool KivoCutThemeLightCell(const KivoThemeAtlas* atlas, int32_t row, int32_t column, uint8_t* out, uint32_t* size,
                           bool inverted);
bool KivoCutThemeBrush(const KivoThemeAtlas* atlas, int32_t row, uint8_t* out, uint32_t* size);
// Cells (row, 1), (row, 2) ... as 'tico' (id << 8) + offset, one offset per
// cell; the next two cells as the inverted and plain light layers of the id.
void KivoCutThemeWidgetRow(KivoTheme* theme, const KivoThemeAtlas* atlas, int32_t row, uint32_t id,
                           std::initializer_list<uint32_t> offsets);
// The 3 x 3 block at (row, column) as the frame pieces of the kind and state,
// then its margins ('twsh' kind).
void KivoCutThemeFrame(const KivoThemeAtlas* atlas, int32_t row, int32_t column, uint16_t kind, uint8_t state,
                       bool withCentre, KivoTheme* theme);
// The 3 x 3 block as inverted light layers (variant 0), the block after it as
// plain ones (variant 1).
void KivoCutThemeFrameLight(const KivoThemeAtlas* atlas, int32_t row, int32_t column, uint16_t kind,
                            KivoTheme* theme);
// The margins of a kind and state from its stored pieces (a Rect already in
// the theme for the kind wins).
void KivoDeriveThemeFrameMargins(KivoTheme* theme, uint16_t kind, uint8_t state);

// Cuts the whole atlas table into the theme: the atlas cutter of the loader.
void KivoCutThemeAtlas(KivoTheme* theme, KivoPort* atlas);
// Cuts the atlas table from pixels already described (the fuzz harness).
void KivoCutThemeAtlasPixels(KivoTheme* theme, const KivoThemeAtlas* atlas);
