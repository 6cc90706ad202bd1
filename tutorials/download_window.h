// The download status window: a title, a status line and a Cancel button
// polled at most twice a second while a file comes over HTTP.
#pragma once

#include "toolkit/base/types.h"

// Opens the window (or reuses the open one) with the title; the flag is not
// used. Nothing opens when the application's resources lack the dialog.
void OuvreFenetreTelechargement(const char* titre, bool drapeau);
// Formats a status line (511 characters at most) into the window's status
// item when the window is open, then polls it: true when the user asked to
// cancel.
bool AfficheEtatTelechargement(const char* format, ...) __attribute__((format(printf, 1, 2)));
// False unless the window is open and half a second has passed since the
// last poll; then one event is handled: true for Cancel or the stop keys.
bool TesteAnnulationTelechargement();
void FermeFenetreTelechargement();
bool FenetreTelechargementOuverte();
// The status line last formatted (for the tests).
const char* DernierEtatTelechargement();
