// The loading bar drawn while a project file loads.
#include "toolkit/graphics/colour.h"
#include "toolkit/graphics/quickdraw.h"
#include "tutorials/project.h"

namespace {

KivoPort* gPortBarre = nullptr;
Rect gZoneBarre{};
int32_t gMaxBarre = 1;

constexpr int32_t kCouleurBarre = 409;  // blue
constexpr int32_t kCouleurNoire = 33;

}  // namespace

// The port is kept as a pointer, so it must outlive the drawing; the zone is copied, and a null
// one keeps the earlier zone.
void DefinitZoneBarreProgression(KivoPort* port, const Rect* zone) {
  gPortBarre = port;
  if (zone) gZoneBarre = *zone;
}

// A maximum of zero or less turns the drawing off.
void DefinitMaxBarreProgression(const char*, int32_t maximum) { gMaxBarre = maximum; }

int16_t DessineBarreProgression(int32_t valeur) {
  if (!gPortBarre || gMaxBarre <= 0) return 0;
  // Clamping keeps the fill inside the frame.
  if (valeur > gMaxBarre) valeur = gMaxBarre;
  if (valeur < 0) valeur = 0;
  Rect r;
  SetRect(&r, static_cast<int16_t>(gZoneBarre.left + 16), static_cast<int16_t>(gZoneBarre.bottom - 64),
          static_cast<int16_t>(gZoneBarre.right - 32), static_cast<int16_t>(gZoneBarre.bottom - 32));
  KivoPort* precedent = nullptr;
  GetPort(&precedent);
  SetPort(gPortBarre);
  ForeColor(kCouleurNoire);
  FrameRect(&r);
  InsetRect(&r, 2, 2);
  const int32_t largeur = r.right - r.left;
  // Going through double avoids overflowing 32 bits in the product: a width of 200 at 50 out of
  // 200 gives 50 pixels.
  r.right = static_cast<int16_t>(r.left + static_cast<int32_t>(static_cast<double>(largeur) * valeur / gMaxBarre));
  ForeColor(kCouleurBarre);
  PaintRect(&r);
  ForeColor(kCouleurNoire);
  SystemTask();
  // Gives the caller back the port it was drawing in.
  SetPort(precedent);
  return 0;
}

void FinBarreProgression() {}
