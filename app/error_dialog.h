// The application's error dialog and the memory error check.
#pragma once

#include "toolkit/base/types.h"

// Formats the text (1023 characters at most) and shows it in the error dialog.
void AfficheErreur(const char* format, ...) __attribute__((format(printf, 1, 2)));

// The dialog procedure: the window layer installs its own; the default writes
// the text to standard error and the log. Returns the previous procedure.
using AfficheErreurProc = void (*)(const char* texte);
AfficheErreurProc DefinitProcAfficheErreur(AfficheErreurProc proc);

// Shows the memory manager's error when there is one; true when there was.
bool VerifieErreurMemoire();
