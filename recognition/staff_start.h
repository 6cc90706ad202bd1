// The start of a staff (clef, key signature, time signature), the accidentals of the notes and the staff position of a head.
#pragma once

#include "recognition/key_signature.h"
#include "recognition/note_record.h"
#include "toolkit/graphics/offscreens.h"

// True to go on with a recognition: at once when the mode is not 0. In mode
// 0 the key and time signature dialog asks for the key and time imposed on
// every staff (ListePages.TonaliteForcee, NbNoteRefParMesure,
// NbNoteRefParRonde); false when the user cancelled it.
bool DemandeArmature();

// Clef, key and time of staff `portee`, stored in its record.
void TraiteArmature(int16_t portee, KivoOffscreen* image);
// One window of the staff's start; 1 when anything was found.
int16_t TraiteArmaturePortee(int16_t portee, int16_t x, int16_t largeur, KivoOffscreen* image, bool clefRequise,
                             Armature* armature);
// A clef change in the columns [x, x + largeur) of a staff whose notes are read: its clef fields go into
// `armature`, the rest of it is left as it is. False when none is there.
bool LitClefChangement(int16_t portee, int16_t x, int16_t largeur, Armature* armature);
// True when the clef candidate of glyph `code` at p (its left side) of staff `portee` has the printed
// shape of a clef change, measured in the staff image: a bass clef's body tops out at the top line and
// its two dots stand right of it, one each side of the F line; a rest or a note group that scores as a
// bass clef has neither. A treble clef's tall shape is its verifier's to judge: true.
bool FormeDeClefChangement(int16_t portee, uint32_t code, Point p, float il);
// True when column x of staff `portee` lies in a clef change (a treble or Ut clef that would be read as
// one), within half a clef's width of its left side: the stroke down a treble clef, or an Ut clef's
// bars, reach across the staff as a bar line does, and are none.
bool TraitDeClef(int16_t portee, int16_t x);
int16_t LitArmatureAlterations(Armature* armature, int16_t portee, KivoOffscreen* image);
// The time right of armature->FinX: its two numbers, or the common-time or cut-time sign; 1 when read.
// The lower number is a power of two. `apresBarre`: right of a bar line, whose staff's notes are read,
// where a time stands only with its two numbers on the middle line's two sides, one over the other,
// or its sign centred on the middle line, and on no kept note's ink.
// Right of a bar line the heads read on the numbers of a time read go with it.
int16_t LitChiffrage(Armature* armature, int16_t portee, KivoOffscreen* image, bool apresBarre);
// The x of the middle of the leftmost time standing in the columns [x, x + largeur) of staff `portee`:
// a digit with its middle about an interline under the top line over one about an interline over the
// bottom line, at most an interline aside; 0 when none stands there.
int16_t MilieuChiffrage(int16_t portee, int16_t x, int16_t largeur);
int16_t LitChiffrageAbrege(Armature* armature, int16_t portee, KivoOffscreen* image, bool apresBarre);

// Accidental of a new head at (x, y): its code (2 none), score and graph.
int32_t CalculeAlteration(int16_t portee, int16_t x, int16_t y, int16_t position, int16_t* score, int16_t* graphe);
int32_t CalculeAlterationAppogiature(int16_t portee, int16_t x, int16_t y, int16_t position, int16_t* score,
                                     int16_t* graphe);
// The accidentals left in the rectangle go to the nearest heads on their
// right; 0 when the user aborted.
int16_t TraiteAlteration(const Rect* rectPortee);

// Staff position of (x, y) in half-interline steps down from the top line;
// with `lignesSup`, heads outside the staff count the ledger lines of the
// staff image with its lines. False when no position can be given.
bool PositionNotePortee(int16_t portee, int16_t x, int16_t y, int16_t* position, bool lignesSup);
// Columns of thin line ink on `rangee` walking both ways from x.
int16_t MesureLigneSupplementaire(int16_t portee, const uint8_t* pixels, int16_t x, int16_t rangee, float i);

// Note i of a staff; null outside its table.
NotePortee* NoteDe(int16_t portee, int16_t i);
