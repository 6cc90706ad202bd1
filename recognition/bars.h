// The bar table of a staff: bar lines found among its vertical lines, breaks and repeat signs on bars, and the notes' places in their bars.
#pragma once

#include "recognition/bar_record.h"
#include "toolkit/base/types.h"

// InsereMesure's answer when a bar already stands near x.
constexpr int16_t kMesureProche = -1;
// InsereMesure's and AjouteMesure's answer when the table could not grow.
constexpr int16_t kMesureEchec = -2;

// Bar i of a staff; null outside its table.
MesurePortee* MesureDe(int16_t portee, int16_t i);
// Appends a zeroed bar; its index, or kMesureEchec.
int16_t AjouteMesure(int16_t portee);
// Appends a bar at x (unsorted) unless a bar lies closer than two of the
// staff's interlines; its index, kMesureProche or kMesureEchec.
int16_t InsereMesure(int16_t portee, int16_t x);
void SupprimeMesure(int16_t portee, int16_t index);
// Sorts by x, smallest first.
void TrieMesures(int16_t portee);
void DisposeMesures(int16_t portee);
// Number of leading bars whose x is below x, minus 1.
int16_t MesureDeX(int16_t portee, int16_t x);

// The bar pass of the current staff (its vertical lines and probable
// characters). False when the user aborted or the table could not grow.
bool RechercheBarresMesure();

// The clef changes printed inside the bars of staff `portee` (interline `il`), between their notes: each
// holds from where it stands (its PositionClefH) on, the notes left of it keep the clef before. A bar's
// first clef (at its start or among its notes) is its Cle's, the further ones its ClefsSuivantes.
void LitClefsDansMesures(int16_t portee, float il);

// Bars aligned across each system, then every staff's note positions.
bool CalculePosMesures();
// Bar index and position (thousandths of the bar's width) of every note of
// the staff. A note right of the last bar line, or on a staff of one bar,
// belongs to the last bar.
bool CalculePosMesureNotesPortee(int16_t portee);

// The core over a sorted list of bar x: the bar and position of a note at x.
// False when there is no bar.
bool PositionDansMesure(const int16_t* barres, int16_t nbBarres, int16_t x, int16_t* mesure, int16_t* position);
