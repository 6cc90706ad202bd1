// The application's error dialog, its question alerts and the memory error check.
#pragma once

#include "toolkit/base/types.h"

struct KivoWindowRecord;

// Formats the text (1023 characters at most) and shows it in the error dialog.
void AfficheErreur(const char* format, ...) __attribute__((format(printf, 1, 2)));
// String n of the interface list (1000 + language), shown as it stands.
void AfficheErreurIndex(int16_t n);
// Formats into 511 characters and shows the result as it stands; the window
// and the flag are not used.
void AfficheErreurFenetre(KivoWindowRecord* fenetre, int16_t drapeau, const char* format, ...)
    __attribute__((format(printf, 3, 4)));
void AfficheErreurIndexFenetre(int16_t n);

// The dialog procedure: the window layer installs its own; the default writes
// the text to standard error and the log. Returns the previous procedure.
using AfficheErreurProc = void (*)(const char* texte);
AfficheErreurProc DefinitProcAfficheErreur(AfficheErreurProc proc);
// What the default procedure does: standard error (unless the log already
// echoes there) and the log.
void EcritErreurConsole(const char* texte);

// Makes the error path show dialog 1000 (the program calls it once a display
// is open). A missing dialog 1000 makes the error end the program with 1
// after writing the text to standard error and the log.
void InitDialogueErreur();
// The text shown by the last error dialog (UTF-8).
const char* TexteDialogueErreur();

// A question alert: buttons are strings 1 to 3 of `liste`, string 4 the
// format of the message (applied to `texte`), string 5 the secondary text.
// Returns the number of the button pressed.
int16_t AlerteTexte(KivoWindowRecord* fenetre, int16_t genre, int16_t liste, const char* texte);
// AlerteTexte(fenetre, 1, 2040 + language, texte); true for button 1.
bool DemandeConfirmation(KivoWindowRecord* fenetre, int16_t drapeau, const char* texte);
bool AlerteIndex(int16_t n);
bool AlerteIndexFenetre(int16_t n);

// Shows the memory manager's error when there is one; true when there was.
bool VerifieErreurMemoire();

// The error dialog opened on a text (what the error path shows), for the
// callers that run it themselves; null when dialog 1000 cannot be opened.
struct ContexteDialogue;
struct KivoDialogRecord;
KivoDialogRecord* OuvreDialogueErreur(const char* texte, ContexteDialogue* contexte);
