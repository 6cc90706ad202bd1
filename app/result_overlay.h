// The result overlay: the recognised clefs, keys, times, notes, ties and bars of each staff drawn over the page in the music font, coloured by their edit state.
#pragma once

#include "toolkit/base/types.h"
#include "toolkit/graphics/quickdraw.h"

struct Armature;

// Every staff of the page in order, the bar numbers running across them.
void DessineResultatsPage(KivoPort* port, bool dessine);
// One staff into the port (the page window's when null); returns the
// running bar number advanced past the staff's numbered bars.
int16_t DessineResultatPortee(KivoPort* port, int16_t portee, bool dessine, int16_t numero);
// A staff start: clef, key signature and time signature.
void DessineDebutPortee(int16_t portee, const Armature* cle);
// Fore colour of the edit state and the music font at the staff's size / Z.
void CouleurPoliceElement(int16_t portee, int16_t etat);
// y of the step (half interlines below the top line) at column x.
int16_t PosYPas(int16_t portee, int16_t x, int16_t pas);
// Where element i is drawn: its x and the y of its step (or its own y for a rest).
void PositionElement(int16_t portee, int16_t i, int16_t* h, int16_t* v);
void DessineElement(int16_t portee, int16_t i);
void DessineLiaisons(int16_t portee);
int16_t DessineMesures(int16_t portee, int16_t numero);
// The key-signature glyphs of a start record: at most its table's length,
// ending early at an empty entry (kind 0 and score 0).
int16_t NbAlterationsDessinees(const Armature* cle);
