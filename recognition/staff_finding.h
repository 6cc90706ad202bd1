// Staff finding: the staves of a page image, their interline, line samples and the page-quality scores.
#pragma once

#include <vector>

#include "toolkit/graphics/offscreens.h"

// One line-run sequence: a stretch of one column in which thin ink runs
// follow each other at a regular spacing (the lines of a staff as a column
// meets them).
struct SuiteLignes {
  int16_t Portee;     // staff index, 0 until assigned
  int16_t x;
  int16_t PremiereLigne;
  int16_t NbLignes;
  float Espacement;   // mean distance between consecutive lines
};

// Finds the staves of an 8-bit page of ink and background pixels and fills
// the staff table and the page-analysis record. The off-screen is disposed
// in every case (the caller's variable is not cleared). True when at least
// one staff was found, the mean interline is at least 1.0 and the user did
// not abort.
bool RecherchePortees(KivoOffscreen* page);

// Mean staff-line thickness of the (filtered) page; fills the sequence table
// and adds the page's long blank runs to `blancsLongs` (one entry per row).
float RecherchePositionLignePortee(KivoOffscreen* page, int32_t* blancsLongs);

// The stages, each over the published page, for the tests and the benchmark.
// Noise score 0..1000 of a page of ink and background.
int16_t ScoreBruitPage(const uint8_t* base, int32_t rowBytes, int32_t largeur, int32_t hauteur);
// In place: a pixel stays ink when the n pixels from it rightwards are ink
// (only those left in the row near the right edge).
void FiltreHorizontalPage(uint8_t* base, int32_t rowBytes, int32_t largeur, int32_t hauteur, int32_t n);
// The staff search proper over the sequences; false when the user aborted.
bool RechercheBandesPortees(KivoOffscreen* page, int32_t* blancsLongs);
// The line count of a staff from its sequences (the columns `gauche` to
// `droite` its extent): a vote where five lines weigh twice and six three
// times. A sixth line must be a straight line across the staff; where it is
// not (a long slur one interline above or below the staff), the six-line
// sequences lose that line and count as five before the vote is taken again.
int16_t NombreLignesPortee(const std::vector<SuiteLignes*>& siennes, int16_t gauche, int16_t droite);
// Straightness score 0..1000 of the staff table.
int16_t ScoreRectitude();

// The sequences of the current search (held for its length only).
std::vector<SuiteLignes>& SequencesRecherche();
