// Pixel coordinates and rectangles taken from interline multiples, as the recognition passes measure their windows.
#pragma once

#include "toolkit/graphics/quickdraw.h"

// Pixel coordinate of an interline multiple: truncated toward zero.
inline int16_t Px(float v) { return static_cast<int16_t>(v); }

// Rectangle (left, top, right, bottom) from float coordinates.
inline Rect RectLTRB(float l, float t, float r, float b) {
  Rect x;
  x.left = Px(l);
  x.top = Px(t);
  x.right = Px(r);
  x.bottom = Px(b);
  return x;
}
