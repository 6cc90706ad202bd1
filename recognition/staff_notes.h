// The per-staff symbol driver: the staff's probable characters turned into its note table (heads, chords, shared stems, grace notes, rests), then flags, ties, bars and accidentals.
#pragma once

#include "recognition/note_record.h"
#include "toolkit/base/types.h"

// The running note counter of a recognition command (1 at its start).
extern uint32_t CompteurNotes;
void RazCompteurNotes();

// Beams, probable characters, clef and key, then the notes of the current
// staff; the staff is drawn over the page view. 1 when every step succeeded.
int16_t ReconnaitSymbolesPortee();
// Notes, tuplets, dots and effects; stops at the first pass that fails.
int16_t TraiteNotesPortee();
// The notes of the current staff from its probable characters (see above).
int16_t TraiteNotes();

// Grows the staff's note table by one cleared record (no accidental); its
// index, or -1 when the table can't grow.
int16_t AjouteNotePortee(int16_t portee);
// Creates the note of probable character `carProb` at (x, y), staff-image
// coordinates. The note's index, -1 when its staff position can't be given
// or -2 when the note table can't grow.
int16_t CreeNotePortee(int16_t carProb, int16_t portee, bool efface, int16_t x, int16_t y, uint32_t glyphe,
                       int16_t score, bool silence, bool tige);
constexpr int16_t kNoteTableEchec = -2;
