// Probable characters of a staff: the candidate table, the extraction phases over the graph table, the recogniser dispatch and the selection of the best candidate.
#pragma once

#include <initializer_list>

#include "recognition/graphs.h"

// One candidate symbol: a music-font glyph code at a position with a score.
struct CarProb {
  uint8_t Utilise;     // 1 while the candidate stands
  uint8_t Marque;      // drop mark, acted on by SupprimeCarProbMarques
  uint16_t Graphe;     // index in the graph table
  Point Position;      // staff-image coordinates, centre of the recognised shape
  uint32_t Code;       // music-font glyph code
  int16_t Score;       // 32000 for a glyph imposed by a command area
};

// The candidate table of the current staff (never moved while it lives).
extern int16_t NbCarProb;
extern Handle TableauCarProb;  // CarProb entries
constexpr int16_t kScoreImpose = 32000;
// A recogniser that keeps the graph's mark is asked again; the extraction
// stops asking a graph after this many answers for one code.
constexpr int16_t kMaxAppelsGenre = 64;

// Candidate i; null outside the table.
CarProb* CarProbDe(int16_t i);
int16_t AjouteCarProb(int16_t graphe, uint32_t code, int16_t score, Point position);
void DisposeCarProb();
void SupprimeCarProb(int16_t i);
void SupprimeCarProbGraphe(int16_t i);
void MarqueCarProbGraphe(int16_t i);
void SupprimeCarProbMarques();
// Among used candidates in r (left <= h < right, top <= v < bottom) with one
// of the codes, the highest score above `minimum` (strictly; the first on
// ties). Returns its code and fills position, score and index (index may be
// null); 0 with score 0 when none (position and index untouched). With
// `retire` the candidate is taken out of use.
uint32_t MeilleurCarProb(bool retire, const Rect* r, Point* position, int16_t* score, int16_t* index,
                         int16_t minimum, std::initializer_list<uint32_t> codes);
// The first graph of the table whose bounds contain the point.
Graphe* GrapheEnPoint(int16_t h, int16_t v);

// The extraction of the current staff; false only when the user aborted.
bool ExtraitCaracteresProbables(float interligne);
// One code's recogniser over every graph but the specks (a speck only meets
// an area that imposes the code on it); false on abort.
bool ExtraitGenre(uint32_t code, float interligne);
// A speck: a graph narrower and shorter than an eighth of an interline, far
// below the smallest symbol (a dot, a fifth of an interline or more across).
// A page under a dot screen or dust holds tens of thousands of them; the
// extraction's passes over the graphs leave them out of their candidates.
bool EstPoussiere(const Graphe* graphe, float interligne);
// The dispatcher: the command areas first, then the code's recogniser.
int16_t ReconnaitCaractere(Graphe* graphe, uint32_t code, Point* position, float interligne);

// The two recognisers that belong to the extraction itself.
int16_t ReconnaitTrille(Graphe* graphe, Point* position, float interligne);       // code 96
int16_t ReconnaitAppogiature(Graphe* graphe, Point* position, float interligne);  // code 59
// The row-profile pass of the tuplet numbers 3, 4, 5, 6; false on abort.
bool ExtraitTupletsProfils(float interligne);
// The two filters applied once the graph table is gone.
void FiltreRuptures();
void FiltreSymbole212(float interlignePage);
