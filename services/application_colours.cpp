// The pixel values of the page images, taken from the standard colour table at start-up.
#include "services/application_colours.h"

#include "toolkit/graphics/colour.h"
#include "toolkit/graphics/offscreens.h"

// Looks each colour up in the table of a temporary 8-bit offscreen and keeps its index; the values
// below hold until then.
uint8_t CouleurNoir = 255;
uint8_t CouleurBlanc = 0;
uint8_t CouleurRouge = 1;
uint8_t CouleurVert = 2;
uint8_t CouleurBleu = 3;
uint8_t CouleurGris = 4;
uint8_t CouleurMarge = 5;

namespace {

uint8_t IndexOf(uint16_t red, uint16_t green, uint16_t blue) {
  const RGBColor c{red, green, blue};
  return static_cast<uint8_t>(Color2Index(&c));
}

}  // namespace

void InitCouleursApplication() {
  KivoPort* remembered = qd.thePort;
  KivoOffscreen* port = KivoNewOffscreen(8, 8, 8, 1);
  // Without an offscreen the lookups go through the port already current.
  if (port) SetPort(port);
  CouleurNoir = IndexOf(0, 0, 0);
  CouleurBlanc = IndexOf(65535, 65535, 65535);
  CouleurRouge = IndexOf(65535, 0, 0);
  CouleurVert = IndexOf(0, 65535, 0);
  CouleurBleu = IndexOf(0, 0, 65535);
  CouleurGris = IndexOf(50000, 50000, 50000);
  CouleurMarge = IndexOf(65280, 65280, 52224);
  // Restored before the offscreen is disposed of, which would otherwise still be the current port.
  SetPort(remembered);
  KivoDisposeOffscreen(port);
}
