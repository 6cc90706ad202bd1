// Narrowing the current port's clip for a while and putting it back.
#pragma once

#include "toolkit/graphics/quickdraw.h"

// Narrows the current port's clip to r; returns the saved clip.
RgnHandle ClipSurRect(const Rect* r);
// Puts the saved clip back and disposes of it.
void RestaureClip(RgnHandle sauve);
