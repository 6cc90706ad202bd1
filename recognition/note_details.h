// The passes that complete the notes of a staff: flags, tuplets, dots and ornaments, and the time-signature digits found by profile.
#pragma once

#include "toolkit/base/types.h"

// Each pass returns 1, or 0 when the user aborted.
int16_t TraiteCroches();
void ChercheCrochetsNote(int16_t note);
int16_t TraiteTuplets();
void TraiteTupletNote(int16_t note);
int16_t TraitePointes();
void TrouvePointes(int16_t note);
int16_t TraiteEffets();
void CalculeEffetNote(int16_t note);
// Digits 0-9 (and the plus sign) by their row profiles; 0 on abort.
int16_t ExtraitNombres(float interligne);
