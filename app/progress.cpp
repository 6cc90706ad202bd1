// The abort flag, the progress output and the trace hook of the windowless shell.
#include "app/progress.h"

#include <cstdio>

#include "toolkit/base/error_message.h"

// Keeps the abort flag and the last progress values in memory, where long passes poll the one and
// tests read back the others. Errors also go to the log; status texts, progress messages and
// traces are discarded.
bool SonsAutorises = true;

namespace {
bool gInterruption = false;
InterruptionTestProc gProcTest = nullptr;
int16_t gPourcent = 0;
char gErreurProgression[1024];
}  // namespace

void SetInterruption(bool drapeau) { gInterruption = drapeau; }

bool TesteInterruption() {
  // Once the procedure answers true the flag stays set, and it isn't asked again until
  // SetInterruption clears the flag.
  if (!gInterruption && gProcTest && gProcTest()) gInterruption = true;
  return gInterruption;
}

void DefinitProcInterruptionTest(InterruptionTestProc proc) { gProcTest = proc; }

void AfficheProgression(int16_t pourcent) { gPourcent = pourcent; }

void AfficheMessageProgression(int16_t) {}

void AfficheStatut(void*, bool, const char*, ...) {}

void AfficheErreurProgression(const char* message) {
  JoueSonApplication(1);
  std::snprintf(gErreurProgression, sizeof gErreurProgression, "%s", message ? message : "");
  // Written here only when the log doesn't echo, so the text isn't shown twice.
  if (!KivoLogEchoes()) std::fprintf(stderr, "%s\n", gErreurProgression);
  SystemDependantLog("%s", gErreurProgression);
}

void Trace(const char*, ...) {}

void TracePortee(int16_t) {}

int16_t DernierePourcentageProgression() { return gPourcent; }

const char* DerniereErreurProgression() { return gErreurProgression; }

void EffaceDerniereErreurProgression() { gErreurProgression[0] = 0; }
