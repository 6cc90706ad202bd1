// Command areas of a page as the recognition reads them: an area of kind 2 imposes one glyph code on the graphs it meets.
#pragma once

#include "toolkit/base/types.h"
#include "toolkit/graphics/quickdraw.h"

constexpr uint32_t kAireImposeGlyphe = 2;

// One command area (the page's `Aires` handle holds them end to end).
struct AireCommande {
  Rect Zone;        // page coordinates
  uint32_t Genre;   // 2 = imposes the glyph code
  uint32_t Glyphe;
};

// The page rect of staff i's lines: from its first to its last column, from
// its top line's highest sample to its bottom line's lowest. False (and an
// empty rect) for a staff without samples.
bool BandeLignesPortee(int16_t i, Rect* bande);
// The staff an area of the page belongs to: the one whose lines are
// nearest its middle row (0 when the middle row lies between a staff's top
// and bottom lines), the first of equals; -1 without staves.
int16_t PorteeDeLAire(const Rect& zone);
// Looks through the current page's areas for one of kind 2 with this glyph,
// belonging to the current staff, whose rectangle meets the bounds
// (staff-image coordinates, offset by the current staff's page origin); its
// centre in staff-image coordinates goes to `position`. False when the page
// has no areas or none matches.
bool CandidatDansAireExclue(uint32_t code, const Rect* bornes, Point* position);
