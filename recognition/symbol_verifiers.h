// Recognisers of single music-font glyphs: each takes a graph, an out position and the staff's interline and returns a score (0: not this symbol).
#pragma once

#include "recognition/graphs.h"

// Accidentals (codes 35/73, 98, 105, 110/233).
int16_t VerifieDiese(Graphe* graphe, uint32_t code, Point* position, float interligne);
int16_t VerifieBemol(Graphe* graphe, Point* position, float interligne);
int16_t VerifieBemolAppogiature(Graphe* graphe, Point* position, float interligne);
int16_t VerifieBecarre(Graphe* graphe, uint32_t code, Point* position, float interligne);
// Clefs (38, 63) and the common-time and cut-time signs (99, 67).
int16_t VerifieClefSol(Graphe* graphe, Point* position, float interligne);
int16_t VerifieClefFa(Graphe* graphe, Point* position, float interligne);
int16_t VerifieChiffrageAbrege(Graphe* graphe, uint32_t code, Point* position, float interligne);
// Note heads: filled (207, one blob per call), whole (119) and half (250),
// one ring per call.
int16_t VerifieNoire(Graphe* graphe, Point* position, float interligne);
int16_t VerifieRonde(Graphe* graphe, Point* position, float interligne);
int16_t VerifieBlanche(Graphe* graphe, Point* position, float interligne);
// The score of a filled-head blob of diameter d, and back: the diameter, no larger than the one the
// score is best for, that a filled head's score was given for.
int16_t ScoreTeteNoire(float diametre, float interligne);
float DiametreTeteNoire(int16_t score, float interligne);
// Ornaments (109, 77, 181, 160), the dot (46), repeat signs (93, 125) and
// the two rupture codes that are never proposed (210, 211).
int16_t VerifieMordant(Graphe* graphe, uint32_t code, Point* position, float interligne);
int16_t VerifiePoint(Graphe* graphe, Point* position, float interligne);
int16_t VerifieRupture(Graphe* graphe, uint32_t code, Point* position, float interligne);
int16_t VerifieRuptureVide(Graphe* graphe, Point* position, float interligne);
// Code 212 (repeat the previous bar) and code 66 (no check of its own).
bool EstGlyphe212(uint32_t code);
int16_t VerifieSymbole212(Graphe* graphe, Point* position, float interligne);
int16_t VerifieSymbole66(Graphe* graphe, Point* position, float interligne);

// One ring (enclosed background) of a shape and the ink around it; x in
// image columns, rows relative to the shape's top.
struct AnneauForme {
  int16_t Gauche, Droite;  // ink extent around the hole, exclusive right
  int16_t Haut, Bas;       // rows, exclusive bottom
  int16_t TrouGauche, TrouDroite, TrouHaut, TrouBas;
  int32_t TrouPixels;      // the hole's area
};
// The rings of a shape, top to bottom; returns their count (at most `max`). With `lignes`, the pixels
// of the staff image before its lines were erased (published bounds), the erased line pixels inside the
// shape's box count as ink too.
int16_t ChercheAnneaux(const Graphe* forme, AnneauForme* anneaux, int16_t max, const uint8_t* lignes = nullptr);

// Rests.
bool TestePositionSilence(int16_t x, int16_t y, float interligne);
int16_t ReconnaitSoupir(Graphe* graphe, Point* position, float interligne);
// The quarter-rest score of a raw profile comparison (0 below 450).
int16_t ScoreSoupir(int32_t brut);
int16_t ReconnaitSilenceCrochets(Graphe* graphe, Point* position, int16_t crochets, float interligne,
                                 float hauteurMin, float hauteurMax, float rapport);
int16_t ReconnaitPause(Graphe* graphe, Point* position, int16_t ligne, float interligne);

// Flags.
int16_t ReconnaitCroche(Graphe* graphe, int16_t crochets, Point* position, float interligne);
int16_t ScanCrochetsColonne(const int16_t* profil, int16_t n, int16_t* score, int16_t* sens, int16_t* centre,
                            bool* depuisHaut, bool* depuisBas, float interligne);
int16_t ScanCrochetsSens(const int16_t* profil, int16_t n, int16_t direction, int16_t* score, int16_t* centre,
                         bool* sansEncre, float interligne);
