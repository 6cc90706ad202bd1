// The abort flag with its poll, the progress and status output, the trace hook and the sound switch.
#pragma once

#include "toolkit/base/types.h"

// The abort flag: set by the progress window's stop button (or a test), read
// by every long pass through its poll.
void SetInterruption(bool drapeau);
// Returns the abort flag; without windows there are no events to process.
bool TesteInterruption();
// Test seam: a procedure asked at every poll while the flag is clear; true
// sets the flag (the stop button pressed at that moment). Null for none.
using InterruptionTestProc = bool (*)();
void DefinitProcInterruptionTest(InterruptionTestProc proc);

void AfficheProgression(int16_t pourcent);
void AfficheMessageProgression(int16_t n);
void AfficheStatut(void* fenetre, bool drapeau, const char* format, ...)
    __attribute__((format(printf, 3, 4)));
// A run's error: the error sound, the text in the progress window, and Ok
// awaited at the end of the run. Windowless: standard error and the log.
void AfficheErreurProgression(const char* message);
// Step texts of long passes; discarded.
void Trace(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Called when a staff's bar table is processed; does nothing.
void TracePortee(int16_t portee);

// Application sounds (1 the error sound, 2 the finish sound), played only
// while sounds are allowed; the windowless shell has no sound to play.
extern bool SonsAutorises;
void JoueSonApplication(int16_t n);

// Last values shown, for the tests of the passes that report progress.
int16_t DernierePourcentageProgression();
// The last progress error text (empty when none since the last clear).
const char* DerniereErreurProgression();
void EffaceDerniereErreurProgression();
