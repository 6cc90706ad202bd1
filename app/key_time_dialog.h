// The key and time signature dialog: the key chosen on a scroll bar over the fifteen keys with a staff preview, the time signature typed as two numbers.
#pragma once

#include "toolkit/base/types.h"

// Key codes: 0 to 7 that many sharps, 8 to 14 (code - 7) flats.
constexpr int16_t kNbTonalites = 15;
// Key names (1020 + language): string code + 1.
constexpr int16_t kListeNomsTonalites = 1020;

// The key code at a scroll position (0 seven sharps ... 7 none ... 14 seven
// flats), and the position of a code: 0 for a code outside the table.
int16_t TonaliteDePosition(int16_t position);
int16_t PositionDeTonalite(int16_t tonalite);

// Asks for the key and the time signature; true on OK. A numerator or
// denominator below 1 is shown (and kept) as 4. OK takes the key of the
// scroll bar and the two numbers; when either field is not a number above 0
// the two numbers stay as they were. Cancel changes nothing else.
bool DialogueArmatureMesure(int16_t* tonalite, int16_t* numerateur, int16_t* denominateur);

// Test seam: a procedure called once per turn of the dialog's loop (null for none).
struct KivoDialogRecord;
void DefinitTacheArmatureTest(void (*tache)(KivoDialogRecord* dialogue));
