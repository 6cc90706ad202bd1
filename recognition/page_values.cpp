// Pixel-value passes of a page image: inversion, exchange of two values, clearing of marks.
#include "recognition/page_image.h"
#include "recognition/page_pixels.h"
#include "recognition/recognition_offscreens.h"
#include "services/application_colours.h"
#include "services/error_reporting.h"
#include "toolkit/graphics/colour.h"

namespace {

// Replaces every pixel of the published image through the table.
void AppliqueTable(uint8_t* base, const uint8_t table[256]) {
  // Bounds and row bytes come from the globals that GetPixelsOffscreen last set, so base must come
  // from the latest call; the callers below make it in the argument list, once their table is
  // built.
  const int32_t largeur = PixelsBornes.right - PixelsBornes.left;
  for (int32_t y = 0; y < PixelsBornes.bottom - PixelsBornes.top; ++y) {
    uint8_t* ligne = base + static_cast<size_t>(y) * PixelsRowBytes;
    for (int32_t x = 0; x < largeur; ++x) ligne[x] = table[ligne[x]];
  }
}

}  // namespace

void LuminositesTable(KivoOffscreen* offscreen, int32_t luminosite[256]) {
  // Index2Color reads the colour table of the current port, so the off-screen is made current for
  // the loop and the previous port is put back after it.
  KivoPort* remembered = qd.thePort;
  SetPort(offscreen);
  for (int32_t i = 0; i < 256; ++i) {
    RGBColor c;
    Index2Color(i, &c);
    luminosite[i] = c.red + c.green + c.blue;
  }
  SetPort(remembered);
}

void ComplementsTable(KivoOffscreen* offscreen, uint8_t complement[256]) {
  KivoPort* remembered = qd.thePort;
  SetPort(offscreen);
  for (int32_t i = 0; i < 256; ++i) {
    RGBColor c;
    Index2Color(i, &c);
    const RGBColor inverse{static_cast<uint16_t>(65535 - c.red), static_cast<uint16_t>(65535 - c.green),
                           static_cast<uint16_t>(65535 - c.blue)};
    // The port's table may lack the exact complement; Color2Index then gives a near match, so
    // inverting twice need not restore the page.
    complement[i] = static_cast<uint8_t>(Color2Index(&inverse));
  }
  SetPort(remembered);
}

int16_t InverseOffscreen(KivoOffscreen* offscreen) {
  if (!offscreen) return 1;
  if (offscreen->depth != 8 || offscreen->kind != 0) AfficheErreur("Bad offscreen depth\n");
  uint8_t complement[256];
  ComplementsTable(offscreen, complement);
  AppliqueTable(GetPixelsOffscreen(offscreen), complement);
  return 1;
}

void EchangeValeursPixels(KivoOffscreen* offscreen, int16_t a, int16_t b) {
  if (!offscreen) return;
  uint8_t table[256];
  // Starts as the identity so that values other than a and b pass unchanged. Both are exchanged in
  // one pass over the pixels, and a equal to b changes nothing.
  for (int32_t i = 0; i < 256; ++i) table[i] = static_cast<uint8_t>(i);
  table[static_cast<uint8_t>(a)] = static_cast<uint8_t>(b);
  table[static_cast<uint8_t>(b)] = static_cast<uint8_t>(a);
  AppliqueTable(GetPixelsOffscreen(offscreen), table);
}

void EffaceMarques(KivoOffscreen* offscreen) {
  if (!offscreen) return;
  uint8_t table[256];
  for (int32_t i = 0; i < 256; ++i) table[i] = static_cast<uint8_t>(i);
  // Grey marks become ink again, not background; the other values are kept.
  table[CouleurGris] = CouleurNoir;
  AppliqueTable(GetPixelsOffscreen(offscreen), table);
}
