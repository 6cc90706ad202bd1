// Soft drop shadows under polygons and ovals: the shape painted n times in a blend, each one pixel nearer its place.
#include "app/soft_shadows.h"

#include "toolkit/graphics/colour.h"

namespace {

constexpr int16_t kModeMelange = 32;
constexpr int16_t kModeCopie = 8;
constexpr int32_t kNoir = 33;
// Each pass darkens by this much: the layers add up towards the centre.
constexpr RGBColor kOpacite{0x1FFF, 0x1FFF, 0x1FFF};

// One blended black pass of the shape in the current port.
template <typename Peint>
void Couche(Peint peint) {
  ForeColor(kNoir);
  PenMode(kModeMelange);
  OpColor(&kOpacite);
  peint();
  ForeColor(kNoir);
  PenMode(kModeCopie);
}

}  // namespace

void DessineOmbrePolygone(Handle polygone, int16_t n) {
  if (!polygone || n <= 0) return;
  OffsetPoly(polygone, n, n);
  for (int16_t i = 0; i < n; ++i) {
    Couche([polygone] { PaintPoly(polygone); });
    OffsetPoly(polygone, -1, -1);
  }
}

void DessineOmbreOvale(const Rect* r, int16_t n) {
  if (!r || n <= 0) return;
  Rect ovale = *r;
  OffsetRect(&ovale, n, n);
  for (int16_t i = 0; i < n; ++i) {
    Couche([&ovale] { PaintOval(&ovale); });
    OffsetRect(&ovale, -1, -1);
  }
}
