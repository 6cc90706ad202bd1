// The music file (extension "msf") that the score editors open: the converted
// model's parts, bars and notes as tagged text.
#pragma once

#include <cstddef>

#include "documents/conversion.h"
#include "toolkit/base/clock.h"

// Writes the whole file on the current tagged-text stream; true when the user
// did not abort.
bool EcritFichierMusique();
// The notes of one bar of a part: each under the clef kind in force where it stands, `clef` (the part's
// clef kind as the bar starts) up to the first of the bar's clefs.
bool EcritNotes(int16_t partie, const MesureConversion* mesure, uint16_t clef);
// The grace-note block of a note.
void EcritAppogiatures(uint16_t clef, int16_t partie, const NoteConversion* note);

// Key code: 1-7 sharps, 8-14 one to seven flats, 0 otherwise.
int16_t CodeTonalite(int16_t dieses, int16_t bemols);
// Vertical position in the music file of a staff position under a clef kind.
int16_t HauteurMusique(uint16_t clef, int16_t position);

// Date and time texts in the interface language.
void TexteDate(char* texte, size_t taille);
void TexteHeure(char* texte, size_t taille);
const char* TexteDateHeure();  // one static 128-byte buffer
// Test seam: a fixed date for the texts above; null returns to the clock.
void FixeDateTexteTest(const DateTimeRec* date);
