// Objects drawn over a step's frame: text balloons with an anti-aliased
// outline, and the magnifier.
#pragma once

#include "toolkit/graphics/quickdraw.h"
#include "tutorials/project.h"

// Draws one object into the current port by its kind (0 balloon, 3
// magnifier; pictures and music excerpts draw nothing). bounds: the frame.
void DessineObjetEtapeType(const Rect* bounds, const StyleLigne* objet);
void DessineBulle(const Rect* bounds, const StyleLigne* objet);
// The magnifier (kind 3).
void DessineObjetEtape(const Rect* bounds, const StyleLigne* objet);

// The balloon outline: plain drawing (MoveTo, LineTo, Line), or, when
// smooth, anti-aliased lines.
void TraceContourBulle(const Rect* bounds, const Rect* r, Point p1, Point p2, bool smooth);

// Anti-aliased pen: positions in 8.8 fixed point, width in 1/256 pixel.
void DefinitPenLisse(const RGBColor* couleur, int32_t largeur);
void MoveToLisse(int16_t h, int16_t v);
void LineToLisse(const Rect* bounds, int16_t h, int16_t v);
void LineLisse(const Rect* bounds, int16_t dh, int16_t dv);
// One anti-aliased line between 8.8 fixed-point points.
void DessineLigneLisse(const Rect* bounds, int32_t x0, int32_t y0, int32_t x1, int32_t y1, const RGBColor* couleur,
                       int32_t largeur);
// Blends one pixel of the current port's 32-bit pixels with the colour at a
// coverage out of 256; nothing outside the bounds.
void PointLisse(const Rect* bounds, int32_t x, int32_t y, const RGBColor* couleur, int32_t couverture);
