// The abort flag with its poll, the progress and status output, and the trace hook.
#pragma once

#include "toolkit/base/types.h"

// The abort flag: set by the progress window's stop button (or a test), read
// by every long pass through its poll.
void SetInterruption(bool drapeau);
// Returns the abort flag; without windows there are no events to process.
bool TesteInterruption();

void AfficheProgression(int16_t pourcent);
void AfficheMessageProgression(int16_t n);
void AfficheStatut(void* fenetre, bool drapeau, const char* format, ...)
    __attribute__((format(printf, 3, 4)));
// Step texts of long passes; discarded.
void Trace(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Last values shown, for the tests of the passes that report progress.
int16_t DernierePourcentageProgression();
