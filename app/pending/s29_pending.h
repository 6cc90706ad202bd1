// Calls that other parts of the application provide; bodies here do nothing until they land.
#pragma once

#include "toolkit/graphics/quickdraw.h"
#include "toolkit/ui/windows.h"

// The beam-parameters window.
WindowPtr OuvreDialogueAccroches();
bool GetRectDialogueAccroches(Rect* r);
void RedessineDialogueAccroches();
// The tool palette.
WindowPtr CreePalette();
bool GetRectPalette(Rect* r);
