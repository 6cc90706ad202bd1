// Rectangle and point arithmetic, and the conversion between local and screen coordinates.
#include <algorithm>

#include "toolkit/graphics/graphics_hooks.h"
#include "toolkit/graphics/quickdraw.h"

// Computes on half-open rectangles, where left and top are inside but right and bottom are not;
// the emptiness, overlap and hit tests rest on that. SectRect and UnionRect consult EmptyRect
// first, so an empty input never contributes its coordinates to a computed result. The coordinate
// conversions work through the current port, qd.thePort, whose origin is refreshed before it is
// read.
void SetRect(Rect* r, int16_t left, int16_t top, int16_t right, int16_t bottom) {
  r->top = top;
  r->left = left;
  r->bottom = bottom;
  r->right = right;
}

// Sides at or beyond the +-32000 sentinels stand for unbounded sides and are
// never moved.
void OffsetRect(Rect* r, int16_t dh, int16_t dv) {
  if (dh == 0 && dv == 0) return;
  // Each side is tested alone, so a half-unbounded rectangle changes width: -32000..100 moved by
  // 10 becomes -32000..110.
  if (r->left >= -31999) r->left = static_cast<int16_t>(r->left + dh);
  if (r->right < 32000) r->right = static_cast<int16_t>(r->right + dh);
  if (r->top >= -31999) r->top = static_cast<int16_t>(r->top + dv);
  if (r->bottom < 32000) r->bottom = static_cast<int16_t>(r->bottom + dv);
}

// Negative amounts grow the rectangle. Nothing clamps crossed sides: 0..10 inset by 6 gives 6..4,
// which EmptyRect reports as empty.
void InsetRect(Rect* r, int16_t dh, int16_t dv) {
  r->left = static_cast<int16_t>(r->left + dh);
  r->right = static_cast<int16_t>(r->right - dh);
  r->top = static_cast<int16_t>(r->top + dv);
  r->bottom = static_cast<int16_t>(r->bottom - dv);
}

bool EmptyRect(const Rect* r) { return r->left >= r->right || r->top >= r->bottom; }

bool SectRect(const Rect* a, const Rect* b, Rect* dst) {
  // Strict comparisons keep rectangles that only share an edge, such as 0..10 and 10..20, from
  // meeting.
  const bool meet = !EmptyRect(a) && !EmptyRect(b) && a->right > b->left && a->bottom > b->top &&
                    b->right > a->left && b->bottom > a->top;
  if (!meet) {
    if (dst) *dst = Rect{0, 0, 0, 0};
    return false;
  }
  if (dst) {
    // Built in a local first, so dst may be a or b.
    const Rect r{std::max(a->top, b->top), std::max(a->left, b->left), std::min(a->bottom, b->bottom),
                 std::min(a->right, b->right)};
    *dst = r;
  }
  return true;
}

void UnionRect(const Rect* a, const Rect* b, Rect* dst) {
  if (EmptyRect(a)) {
    *dst = *b;
  } else if (EmptyRect(b)) {
    *dst = *a;
  } else {
    const Rect r{std::min(a->top, b->top), std::min(a->left, b->left), std::max(a->bottom, b->bottom),
                 std::max(a->right, b->right)};
    *dst = r;
  }
}

bool EqualRect(const Rect* a, const Rect* b) {
  return a->top == b->top && a->left == b->left && a->bottom == b->bottom && a->right == b->right;
}

bool PtInRect(Point pt, const Rect* r) {
  return r->left <= pt.h && pt.h < r->right && r->top <= pt.v && pt.v < r->bottom;
}

bool EqualPt(Point a, Point b) { return a.h == b.h && a.v == b.v; }

void Pt2Rect(Point a, Point b, Rect* dst) {
  dst->left = std::min(a.h, b.h);
  // The +1 keeps the larger point inside the excluded edge; two equal points give a 1 by 1
  // rectangle.
  dst->right = static_cast<int16_t>(std::max(a.h, b.h) + 1);
  dst->top = std::min(a.v, b.v);
  dst->bottom = static_cast<int16_t>(std::max(a.v, b.v) + 1);
}

int16_t HiWord(int32_t x) { return static_cast<int16_t>(static_cast<uint32_t>(x) >> 16); }
int16_t LoWord(int32_t x) { return static_cast<int16_t>(x & 0xFFFF); }

int32_t KivoPackPoint(Point pt) {
  // Going through uint16_t stops a negative v from sign-extending over h: h = 1, v = -1 packs to
  // 0x0001FFFF.
  return static_cast<int32_t>((static_cast<uint32_t>(static_cast<uint16_t>(pt.h)) << 16) |
                              static_cast<uint16_t>(pt.v));
}

Point KivoUnpackPoint(int32_t packed) { return Point{LoWord(packed), HiWord(packed)}; }

void GlobalToLocal(Point* pt) {
  KivoPort* port = qd.thePort;
  SystemDependantUpdatePortOrigin(port);
  if (!port) return;
  pt->h = static_cast<int16_t>(pt->h + port->portRect.left - port->globalLeft);
  pt->v = static_cast<int16_t>(pt->v + port->portRect.top - port->globalTop);
}

void LocalToGlobal(Point* pt) {
  KivoPort* port = qd.thePort;
  if (!port) return;
  SystemDependantUpdatePortOrigin(port);
  // With portRect.left 20 and globalLeft 100, local 25 becomes 105.
  pt->h = static_cast<int16_t>(pt->h + port->globalLeft - port->portRect.left);
  pt->v = static_cast<int16_t>(pt->v + port->globalTop - port->portRect.top);
}
