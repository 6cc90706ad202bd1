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

// Looks through the current page's areas for one of kind 2 with this glyph
// whose rectangle meets the bounds (staff-image coordinates, offset by the
// current staff's page origin); its centre in staff-image coordinates goes
// to `position`. False when the page has no areas or none matches.
bool CandidatDansAireExclue(uint32_t code, const Rect* bornes, Point* position);
