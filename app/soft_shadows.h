// Soft drop shadows under polygons and ovals: the shape painted n times in a blend, each one pixel nearer its place.
#pragma once

#include "toolkit/graphics/quickdraw.h"

// The shadow of the polygon, n pixels deep; the polygon ends where it started.
void DessineOmbrePolygone(Handle polygone, int16_t n);
// The shadow of the oval in the rect, n pixels deep.
void DessineOmbreOvale(const Rect* r, int16_t n);
