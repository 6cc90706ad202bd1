// The player's step bar: drawn into the current port, and the step under a
// click on it.
#pragma once

#include "toolkit/graphics/quickdraw.h"

// Frames the bar item and draws the thumb of step `etape` (0 when negative)
// of `nombre`; with no steps the inside is grey.
void DessineBarreEtapes(const Rect* item, int16_t etape, int16_t nombre);
// The step under a click at h; 0 without steps or left of the bar, at most
// the last step.
int16_t EtapeSousClicBarre(int16_t h, const Rect* barre, int16_t nombre);
