// The abort flag, the progress output and the trace hook of the windowless shell.
#include "app/progress.h"

namespace {
bool gInterruption = false;
int16_t gPourcent = 0;
}  // namespace

void SetInterruption(bool drapeau) { gInterruption = drapeau; }

bool TesteInterruption() { return gInterruption; }

void AfficheProgression(int16_t pourcent) { gPourcent = pourcent; }

void AfficheMessageProgression(int16_t) {}

void AfficheStatut(void*, bool, const char*, ...) {}

void Trace(const char*, ...) {}

int16_t DernierePourcentageProgression() { return gPourcent; }
