// The application's error dialog and its question alerts.
#pragma once

#include "services/error_reporting.h"
#include "toolkit/base/types.h"

struct KivoWindowRecord;

// Makes the error path show dialog 1000 (the program calls it once a display
// is open). A missing dialog 1000 makes the error end the program with 1
// after writing the text to standard error and the log.
void InitDialogueErreur();
// The text shown by the last error dialog (UTF-8), as its box shows it: the
// paths it quotes give up their middle, down to two lines each and further
// while the whole text would not fit, so that what it says of them shows.
const char* TexteDialogueErreur();

// A question alert: buttons are strings 1 to 3 of `liste`, string 4 the
// format of the message (applied to `texte`), string 5 the secondary text,
// all UTF-8. Returns the number of the button pressed.
int16_t AlerteTexte(KivoWindowRecord* fenetre, int16_t genre, int16_t liste, const char* texte);
// AlerteTexte(fenetre, 1, 2040 + language, texte); true for button 1.
bool DemandeConfirmation(KivoWindowRecord* fenetre, int16_t drapeau, const char* texte);
bool AlerteIndex(int16_t n);
bool AlerteIndexFenetre(int16_t n);

// The error dialog opened on a text (what the error path shows), for the
// callers that run it themselves; null when dialog 1000 cannot be opened.
struct ContexteDialogue;
struct KivoDialogRecord;
KivoDialogRecord* OuvreDialogueErreur(const char* texte, ContexteDialogue* contexte);
