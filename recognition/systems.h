// Systems of the page: grouping of staves, bar alignment across a system and the part heights of the result file.
#pragma once

#include <vector>

#include "recognition/page_analysis.h"

// Groups the staves of the current page into systems (staves whose gap is
// inked near their left end on more than 70% of its rows by ink that comes
// out of one of the two staves: a brace, a bracket, a bar line), gives each
// its place, and sets the system count, staves per system and the first
// system's indentation. False without a page image or profile memory.
bool DoAnalyseSystemes();
// Aligns the bars of the staves of each system and numbers the bars across
// the page. False when a bar table could not grow.
bool AligneMesuresSystemes();

// Mean staff-zone height and base line, in mean interlines, of the staves whose
// place in their system is `place`. False, outputs untouched, when there is none.
bool CalculeHauteurPortee(const AnalysePageRecord* page, int16_t place, float* hauteur,
                          float* ligneBase);

// One column of the bar alignment: the bars of several staves of a system
// that stand at one place in the music, as (place, x) in increasing place.
struct PaireMesure {
  int16_t Place;
  int16_t x;
};
using ColonneMesure = std::vector<PaireMesure>;
using TableauPosMesure = std::vector<ColonneMesure>;

// Adds a bar at x of the staff at `place` (interline il) to the columns.
void AjouteBarreColonnes(TableauPosMesure& table, int16_t place, int16_t x, float il);
// Spacing irregularity of the columns' first x: mean absolute deviation of the
// gaps; 500 for one column, 9999.9 for none.
float IrregulariteEspacement(const TableauPosMesure& table);
// Removes the lone columns that spoil the spacing and completes the others
// with the system's places (increasing).
void ElagueColonnes(TableauPosMesure& table, const std::vector<int16_t>& places);
