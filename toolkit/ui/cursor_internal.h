// Cursor state shared with the mouse position.
#pragma once

#include "toolkit/graphics/quickdraw.h"

// Ends the obscured state once the mouse is away from where it was obscured.
void KivoMouseMovedWhileObscured(Point now);
