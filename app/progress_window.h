// The progress window's dialog, reached by the progress texts through the interface hooks.
#pragma once

#include "toolkit/base/types.h"

// Redraws an item when the window is open.
void RedessineItemProgression(int16_t item);
// Opens dialog 9000 + language with its drawing procedures; false when the
// window can't be shown (not allowed, or no dialog resource).
bool OuvreDialogueProgression(const char* nom);
void FermeDialogueProgression();
// Hilites the stop button (part 1).
void SurligneBoutonArret();
// Waits for a click on the stop button, now titled "Ok".
void AttendBoutonOk();
// The item clicked in the window (0: none): where the first mouse-down
// waiting in the queue was, or under the mouse while the button is down; a
// press held on the title bar drags the window. Flushes the mouse-downs.
int16_t ClicFenetreProgression();
