// Smooth curves through a few points with a varying width, subdivided and drawn in fixed point (8 fraction bits).
#include <algorithm>
#include <cstdlib>

#include "recognition/ties.h"
#include "toolkit/graphics/quickdraw.h"

namespace {

// Draws a curve through successive points as short straight pen strokes. AjusteCourbe scales
// points and widths by 256, chooses a direction at both ends of each segment and derives a depth
// from its length. Subdivise then halves the segment to that depth, and DessinePiece strokes each
// final piece with the QuickDraw pen. Direction vectors share the point type, with their width
// left at 0.
struct Pf {
  int32_t x;
  int32_t y;
  int32_t w;
};

// Estimates the length without a square root: (300, 400) gives 400 + 150 = 550, where the true
// length is 500.
int32_t Longueur(int32_t dx, int32_t dy) {
  const int32_t a = std::abs(dx), b = std::abs(dy);
  return std::max(a, b) + std::min(a, b) / 2;
}

// Scales the vector to about 256, that is 1.0; a zero vector stays zero, which avoids the division
// by zero.
Pf Normalise(int32_t dx, int32_t dy) {
  const int32_t l = Longueur(dx, dy);
  if (l == 0) return {0, 0, 0};
  return {static_cast<int32_t>(static_cast<int64_t>(dx) * 256 / l),
          static_cast<int32_t>(static_cast<int64_t>(dy) * 256 / l), 0};
}

Pf Moyenne(const Pf& a, const Pf& b) { return {(a.x + b.x) / 2, (a.y + b.y) / 2, 0}; }

// Fixed-point product rounded by adding 128 before the shift.
int32_t Produit(int32_t a, int32_t b) { return static_cast<int32_t>((static_cast<int64_t>(a) * b + 128) >> 8); }

void DessinePiece(const Pf& a, const Pf& b) {
  int32_t w = (a.w + 128) >> 8;
  // A thin but nonzero width still draws one pixel, while a width of 0 gives an empty pen.
  if (a.w != 0) w = std::max(w, 1);
  PenSize(static_cast<int16_t>(w), static_cast<int16_t>(w));
  // The QuickDraw pen hangs below and right of its position, so half its size is taken off to
  // centre the stroke on the curve.
  const int32_t demi = (w << 8) / 2;
  MoveTo(static_cast<int16_t>((a.x - demi + 128) >> 8), static_cast<int16_t>((a.y - demi + 128) >> 8));
  LineTo(static_cast<int16_t>((b.x - demi + 128) >> 8), static_cast<int16_t>((b.y - demi + 128) >> 8));
}

// Both tangents point into the segment, ta from a and tb from b. The new middle averages k parts
// of the chord's middle with one point projected along each tangent, so a larger k flattens the
// curve. With a chord of 1024, both tangents (0, 256) and k = 2, it stands 2048 / 4 = 512 off the
// chord.
void Subdivise(const Pf& a, const Pf& ta, const Pf& b, const Pf& tb, int32_t profondeur, int32_t k) {
  if (profondeur <= 0) {
    DessinePiece(a, b);
    return;
  }
  const int32_t len = Longueur(b.x - a.x, b.y - a.y);
  Pf m;
  m.x = ((a.x + (b.x - a.x) / 2) * k + a.x + Produit(ta.x, len) + b.x + Produit(tb.x, len)) / (k + 2);
  m.y = ((a.y + (b.y - a.y) / 2) * k + a.y + Produit(ta.y, len) + b.y + Produit(tb.y, len)) / (k + 2);
  m.w = (a.w + b.w + 1) / 2;
  // This direction points back towards a, as the first half's end tangent must; the second half
  // starts from the same point and takes it negated.
  const Pf t = Moyenne(Normalise(a.x - m.x, a.y - m.y), Normalise(m.x - b.x, m.y - b.y));
  Subdivise(a, ta, m, t, profondeur - 1, k);
  Subdivise(m, Pf{-t.x, -t.y, 0}, b, tb, profondeur - 1, k);
}

}  // namespace

void AjusteCourbe(const PointCourbe* points, int16_t n, int32_t k, int32_t pas) {
  if (!points || n < 2) return;
  PenPat(&qd.black);
  constexpr int16_t kMax = 64;
  // Points past the 64th are ignored, as the local array holds no more.
  n = std::min(n, kMax);
  Pf P[kMax];
  for (int16_t i = 0; i < n; ++i) {
    P[i] = {points[i].x * 256, points[i].y * 256, points[i].largeur * 256};
    // Input widths are in tenths of a pixel: 25 becomes 6400 / 10 = 640, or 2.5 pixels.
    if (P[i].w != 0) P[i].w = std::max(1, P[i].w / 10);
  }
  pas = std::max(pas, 1);
  for (int16_t i = 0; i + 1 < n; ++i) {
    const Pf& a = P[i];
    const Pf& b = P[i + 1];
    Pf ta;
    if (i == 0) {
      ta = Normalise(P[1].x - P[0].x, P[1].y - P[0].y);
    } else {
      // Averaging unit directions gives a short neighbour as much weight as a long one. The
      // segment before computes the opposite vector at this point, so the two join without a
      // corner.
      const Pf m = Moyenne(Normalise(a.x - P[i - 1].x, a.y - P[i - 1].y), Normalise(b.x - a.x, b.y - a.y));
      ta = Normalise(m.x, m.y);
    }
    Pf tb;
    if (i + 2 >= n) {
      tb = Normalise(a.x - b.x, a.y - b.y);
    } else {
      const Pf m = Moyenne(Normalise(b.x - P[i + 2].x, b.y - P[i + 2].y), Normalise(a.x - b.x, a.y - b.y));
      tb = Normalise(m.x, m.y);
    }
    const int32_t len = Longueur(a.x - b.x, a.y - b.y);
    // An end point has one neighbour only, so its tangent aims at a point half a chord out along
    // the other end's tangent.
    if (i == 0)
      ta = Normalise(b.x + Produit(tb.x, len / 2) - a.x, b.y + Produit(tb.y, len / 2) - a.y);
    if (i + 2 >= n)
      tb = Normalise(a.x + Produit(ta.x, len / 2) - b.x, a.y + Produit(ta.y, len / 2) - b.y);
    int32_t profondeur = 0;
    // One halving for each factor of two: 80 pixels with a step of 10 gives 8, 4, 2, hence depth 3
    // and eight pieces.
    for (int32_t v = (len >> 8) / pas; v > 1; v /= 2) ++profondeur;
    Subdivise(a, ta, b, tb, profondeur, k);
  }
}
