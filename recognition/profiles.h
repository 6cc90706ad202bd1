// Shape profiles: column and row outlines of a shape, their normalisation, the elastic comparison with reference outlines, the fill ratio and run-count patterns.
#pragma once

#include "recognition/graphs.h"

// A reference outline: N samples in a length of N, `Etendue` the largest.
struct ContourReference {
  int16_t NbEchantillons;
  int16_t Etendue;
  const int16_t* Echantillons;
};

// A pair of reference edges (first and second) with their weights in
// hundredths (100 = weight 1).
struct PaireContours {
  ContourReference Premier;
  ContourReference Second;
  const int16_t* Poids1;
  const int16_t* Poids2;
};

// One element of a run-count pattern.
enum : int16_t {
  kMotifMoinsDe = -1,  // fewer runs than
  kMotifExactement = 0,
  kMotifPlusDe = 1,    // more runs than
  kMotifFin = 2,
};
struct ElementMotifRuns {
  int16_t Condition;
  int16_t NbRuns;
  int16_t Poids;
  int16_t LongueurMin;  // hundredths of the scale
  int16_t LongueurMax;
};

// Column profile: first and last row whose free run covers each column
// (-1 for none). The arrays are new pointers the caller disposes of; one
// that cannot be allocated is null.
void ProfilColonnes(const Graphe* forme, int16_t** haut, int16_t** bas);
// Row profile: smallest run start and largest run end of each row (image x;
// -1 for an empty row). Both null when either cannot be allocated.
void ProfilRangees(const Graphe* forme, int16_t** gauche, int16_t** droite);
// In place: both edges become distances inwards from the shape's sides.
void NormaliseProfil(int16_t* premier, int16_t* second, int16_t n);
// 0..500: one edge of n values (m the shape's extent across) against a reference.
int16_t ScoreContour(const int16_t* profil, int16_t n, int16_t m, const ContourReference* reference,
                     const int16_t* poids, float interligne);
int16_t ScorePaireContours(const int16_t* premier, const int16_t* second, int16_t n, int16_t m,
                           const ContourReference* reference1, const ContourReference* reference2,
                           const int16_t* poids1, const int16_t* poids2, float interligne);
// Both edges of a pair at once (0..1000).
int16_t ScorePaire(const int16_t* premier, const int16_t* second, int16_t n, int16_t m, const PaireContours& paire,
                   float interligne);
// 100 x pixel count / (width x height); 0 for an empty box.
float TauxRemplissage(const Graphe* graphe);
// 0..scoreTotal: how well the rows' run counts follow the pattern.
int32_t ScoreMotifRuns(const Graphe* forme, const ElementMotifRuns* motif, int32_t scoreTotal, float echelle);
