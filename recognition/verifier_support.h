// Small helpers shared by the symbol recognisers: staff geometry at a graph, stroke taking, rectangles from interline multiples.
#pragma once

#include <cmath>
#include <cstdlib>

#include "recognition/graphs.h"
#include "recognition/interline_rect.h"
#include "recognition/profiles.h"
#include "toolkit/base/memory.h"

namespace verif {

// Pixel coordinate of an interline multiple: truncated toward zero.
inline int16_t px(float v) { return Px(v); }
using ::RectLTRB;

// The staff's top line at column x (staff-image coordinates).
inline float LigneHaut(int16_t x) { return LigneHautGraphe(x); }

inline bool SeRencontrent(const Rect& a, const Rect& b) {
  return std::max(a.left, b.left) < std::min(a.right, b.right) && std::max(a.top, b.top) < std::min(a.bottom, b.bottom);
}

inline Point CentreRect(const Rect& r) {
  Point p;
  p.v = static_cast<int16_t>((r.top + r.bottom) / 2);
  p.h = static_cast<int16_t>((r.left + r.right) / 2);
  return p;
}

inline int16_t LongueurTrait(const TraitVerticalGraphe* t) { return static_cast<int16_t>(t->y2 - t->y1); }

// The longest flagged thin vertical stroke, taken (its flag cleared).
inline TraitVerticalGraphe* PrendPlusLongTrait(Graphe* g) {
  TraitVerticalGraphe* t = PlusLongTraitVertical(g);
  if (t) t->Drapeau = 0;
  return t;
}

// Stroke lies within il / 4 of vertical.
inline bool TraitVertical(const TraitVerticalGraphe* t, float il) { return std::abs(t->x1 - t->x2) <= il / 4.0f; }

// 100 x ink / box area of a graph (pixel count of the graph itself).
inline float Remplissage(const Graphe* g) { return TauxRemplissage(g); }

// Frees a profile array of the profile functions; nothing for none.
inline void LibereProfil(int16_t* p) {
  if (p) DisposePtr(reinterpret_cast<Ptr>(p));
}

}  // namespace verif
