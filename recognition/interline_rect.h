// Pixel coordinates and rectangles taken from interline multiples, as the recognition passes measure their windows.
#pragma once

#include "toolkit/graphics/quickdraw.h"

// A measure as a 16-bit value: truncated toward zero, held to the 16-bit
// range, 0 when it is not a number. A page side reaches 32767 pixels, so a
// window or tolerance reaching past the page's edge stops at that edge.
inline int16_t Tronque16(double v) {
  if (!(v == v)) return 0;
  return v >= 32767.0 ? int16_t{32767} : v <= -32768.0 ? int16_t{-32768} : static_cast<int16_t>(v);
}

// Pixel coordinate of an interline multiple: truncated toward zero.
inline int16_t Px(float v) { return Tronque16(v); }

// Rectangle (left, top, right, bottom) from float coordinates.
inline Rect RectLTRB(float l, float t, float r, float b) {
  Rect x;
  x.left = Px(l);
  x.top = Px(t);
  x.right = Px(r);
  x.bottom = Px(b);
  return x;
}
