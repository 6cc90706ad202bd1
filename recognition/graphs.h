// Connected-component graphs of a staff image: the graph table, run lists, derived sub-shapes, merged shapes and the small geometric queries.
#pragma once

#include <vector>

#include "toolkit/graphics/offscreens.h"

// One horizontal run of a graph row.
struct RunGraphe {
  int16_t Centre;    // staff-image x, (first + last) / 2
  int16_t Longueur;  // pixels
  int16_t Pris;      // taken flag, 0 = free
};

// The runs of one row, left to right.
struct RangeeGraphe {
  int16_t NbRuns;
  RunGraphe* Runs;
};

struct BouleGraphe {
  uint8_t Drapeau;
  int16_t x;          // centre x
  int16_t Rangee;     // row, relative to the graph's top
  int16_t Diametre;
  int16_t Score;      // always 100
  BouleGraphe* Suivant;
};

struct TraitVerticalGraphe {
  uint8_t Drapeau;
  int16_t x1, y1;     // first row
  int16_t x2, y2;     // row after the last
  int16_t LongueurMoyenne;
  TraitVerticalGraphe* Suivant;
};

struct BrinGraphe {
  uint8_t Drapeau;
  int16_t x1, y1;
  int16_t x2, y2;     // last row
  int16_t EcartDroite;
  int16_t EcartGauche;
  int16_t LongueurMoyenne;
  BrinGraphe* Suivant;
};

struct TraitEpaisGraphe {
  uint8_t Drapeau;
  int16_t x1, y1;     // first row
  int16_t x2, y2;     // last row
  int16_t NbRangees;
  TraitEpaisGraphe* Suivant;
};

// One connected component of ink (or a shape built from several).
struct Graphe {
  uint32_t Tag;           // 0 for a graph of the table; the caller's code for a shape
  uint8_t Marque;         // 1 = free for recognition, 0 = consumed
  Rect Bornes;            // right and bottom exclusive
  int16_t Compteur;       // per-pass counter of the recognisers
  int32_t NbPixels;
  Rect BornesSauvees;
  int16_t NbBoules;       // -1 until built
  BouleGraphe* Boules;
  int16_t NbTraitsVerticaux;
  TraitVerticalGraphe* TraitsVerticaux;
  int16_t NbBrins;
  BrinGraphe* Brins;
  int16_t NbTraitsEpais;
  TraitEpaisGraphe* TraitsEpais;
  int16_t NbRangees;      // bottom - top
  RangeeGraphe* Rangees;  // one per row; row pointers and runs lie in one block
};

// The graph table of the current staff (index = graph reference).
extern int16_t NbGraphes;
extern Handle TableauGraphes;  // Graphe* entries
constexpr int16_t kMaxGraphes = 32767;
// Stack of the fill: starts at 5000 entries, grows by 500, stops growing
// once above 20000 (pushes beyond are dropped).
constexpr int32_t kPileGrapheInitiale = 5000;
constexpr int32_t kPileGrapheIncrement = 500;
constexpr int32_t kPileGrapheLimite = 20000;

// Graph i of the table; null outside it.
Graphe* GrapheDeTable(int16_t i);
// The indexes of the table's graphs whose bounds meet r (right and bottom
// exclusive), in table order; read from an index of the table by places.
void GraphesDansRect(const Rect& r, std::vector<int16_t>* indices);
// Builds the table from the current staff's image; false when it cannot be
// duplicated (the table is then empty).
bool ConstruitTableauGraphes();
// Builds the table from any 8-bit image, seeding from column `xDepart`.
bool ConstruitTableauGraphesImage(KivoOffscreen* image, int16_t xDepart);
void DisposeTableauGraphes();
int16_t AjouteSlotGraphe();
// Fills the component of the ink pixel (x, y) of the (work) off-screen and
// builds its record; its pixels end green.
Graphe* CreeGraphe(KivoOffscreen* offscreen, int16_t x, int16_t y);
void DisposeGraphe(Graphe* graphe);
void MarqueGraphe(Graphe* graphe, uint8_t marque);
void EffaceMarquesRuns(Graphe* graphe);

inline int16_t LargeurGraphe(const Graphe* g) { return static_cast<int16_t>(g->Bornes.right - g->Bornes.left); }

// Run queries on a row of the graph (0 = its top row).
int16_t RunContenant(const Graphe* graphe, int16_t x, int16_t rangee);
int16_t RunProche(const Graphe* graphe, int16_t x, int16_t rangee);
bool RunsSeTouchent(int16_t c1, int16_t h1, int16_t c2, int16_t h2);

// The derived lists, built on first use.
int16_t CompteSegmentsGraphe(Graphe* graphe);
int16_t CompteTraitsVerticauxGraphe(Graphe* graphe);
int16_t CompteBrinsGraphe(Graphe* graphe);
int16_t CompteTraitsEpaisGraphe(Graphe* graphe);

// Shapes.
Graphe* ExtraitFormeRect(const Rect* r, bool effaceMarques, uint32_t tag);
Graphe* FusionneGraphes(const Graphe* a, const Graphe* b);
// The ink of the table's graphs inside r (right and bottom exclusive), cut
// at its edges, as one shape tagged `tag` and free for recognition; null
// when r holds no ink.
Graphe* ExtraitFormeDecoupee(const Rect* r, uint32_t tag);
// Pixels of g inside r.
int32_t EncreGrapheDansRect(const Graphe* g, const Rect& r);
bool TesteDimensionsForme(const Graphe* forme, float wmin, float wmax, float hmin, float hmax);

// Geometry.
float DistancePoints(float x1, float y1, float x2, float y2);
BouleGraphe* ChercheSegmentProche(Graphe* graphe, int16_t x, int16_t y);
BouleGraphe* PlusGrosseBoule(Graphe* graphe);
BouleGraphe* BouleLaPlusBasse(Graphe* graphe);
TraitVerticalGraphe* PlusLongTraitVertical(Graphe* graphe);
bool EstTraitVerticalSeul(Graphe* graphe, int16_t moins, int16_t plus, float interligne);
void CompteTraitsBords(Graphe* graphe, int16_t* gauche, int16_t* droite, int16_t* haut, int16_t* bas,
                       float interligne);
bool SurGrilleDemiInterligne(float d, float h);

// Staff geometry the derived lists read; a null graph-independent hook so the
// lists can be built on shapes outside a staff (tools, tests).
struct GeometrieGraphes {
  float Interligne;   // used when no staff is current
  float LigneHaut;    // top-line y
  int16_t NbLignes;
};
// With a geometry set, the derived lists use it instead of the current staff.
void FixeGeometrieGraphes(const GeometrieGraphes* geometrie);
float InterligneGraphe(int16_t x);
float LigneHautGraphe(int16_t x);
int16_t NbLignesGraphe();
