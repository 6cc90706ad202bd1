// Calls that other parts of the application provide; bodies here do nothing until they land.
#include "app/pending/s29_pending.h"

WindowPtr OuvreDialogueAccroches() { return nullptr; }
bool GetRectDialogueAccroches(Rect*) { return false; }
void RedessineDialogueAccroches() {}
WindowPtr CreePalette() { return nullptr; }
bool GetRectPalette(Rect*) { return false; }
