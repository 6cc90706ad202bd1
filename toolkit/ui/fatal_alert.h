// The fatal error alert of the window layer: "The program has encountered an error:", the message, "Quit" and the default "Continue".
#pragma once

#include <cstdint>

enum : int16_t { kKivoAlertContinue = 1, kKivoAlertQuit = 2 };

// Shows the alert as an alert-class window in front of all and waits for a
// click on a button, Return or Enter (Continue) or Escape (Quit); gives up
// with Continue after `timeoutTicks` (0: never). The window is disposed and
// the current port restored before it returns the answer.
int16_t KivoRunFatalAlert(const char* message, uint32_t timeoutTicks);
