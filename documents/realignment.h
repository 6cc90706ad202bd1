// Re-alignment of the conversion model: durations, chords, time signatures and
// the re-fitting of each bar's notes to its duration.
#pragma once

#include "documents/conversion.h"

// a x b / c rounded half up (the product in single precision, the rest in
// double), kept within the 32-bit range.
int32_t ArrondiProportion(int32_t a, int32_t b, int32_t c);
// A tuplet of n notes lasts as long as FacteurTuplet(n) ordinary ones.
int16_t FacteurTuplet(int16_t n);
// Base duration with its divisions, dots and tuplet applied.
int32_t CalculeDureeEffective(int32_t base, int16_t divisions, int16_t pointes, int16_t tuplet);
void CalculeDureeEffectiveNote(NoteConversion* note);
// Sum over the chords (runs of equal position in the bar) of the smallest
// non-zero effective duration of each.
int32_t DureeMesuree(const NoteConversion* notes, int32_t nombre);

// The three passes, in this order; each answers false when the user aborted.
bool RecaleAccords();
bool RecaleDivisionsTemporelles();
bool RecaleNotes();
// Fits one bar's notes to its duration; false when the user aborted.
bool RecaleNotesMesure(MesureConversion* mesure);
// Best score of the last bar fitted (-1 when no complete list was found), and the calls its search took.
int32_t MeilleurScoreRecalage();
int64_t AppelsRecalage();
