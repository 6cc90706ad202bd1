// Vertical lines of a staff (bar lines and stems), the beam search along them and the stem search of note heads.
#pragma once

#include "recognition/staff_record.h"
#include "toolkit/graphics/offscreens.h"

constexpr uint16_t kLigneNonClassee = 0;
constexpr uint16_t kLigneBarreMesure = 65534;
// Stem kinds 1..4: up right, up left, down right, down left of the head.
constexpr uint16_t kTigeHautDroite = 1;
constexpr uint16_t kTigeHautGauche = 2;
constexpr uint16_t kTigeBasDroite = 3;
constexpr uint16_t kTigeBasGauche = 4;

struct LigneVerticale {
  uint16_t Type;
  int16_t Haut;         // top y
  int16_t x;            // leftmost column the trace passed through
  int16_t Hauteur;      // rows
  int16_t Largeur;      // mean run width, at least 1
  int16_t NbAccroches;  // beams stacked where a beam group meets the line
  int16_t NumAccroche;  // the group that set it
};
static_assert(sizeof(LigneVerticale) == 14);

// Line n of the staff; null outside its table.
LigneVerticale* LigneVerticaleDe(int16_t portee, int16_t n);
// Traces the thin vertical strokes of the current staff's image into its
// table; false when the image cannot be duplicated.
bool RechercheLignesVerticales();
// The same on a given image for a given staff.
bool RechercheLignesVerticalesImage(int16_t portee, KivoOffscreen* image);
int16_t AjouteLigneVerticale(int16_t portee);
void DisposeLignesVerticales(int16_t portee);
void SetTypeLigneVert(int16_t portee, int16_t n, uint16_t type);
void SetTypeLignesVertX(int16_t portee, int16_t x1, int16_t x2, uint16_t type);

// Beam groups of the current staff: their stacked-bar counts written on the
// lines they meet, their ink erased; false when the filtered image cannot be made.
bool RechercheAccroches();
bool RechercheAccrochesImage(int16_t portee, KivoOffscreen* image);
// Traces, checks, records and erases one group from (x, y) of the filtered
// image; true when the group was accepted. finColonne, when given, receives
// the row after the pieces traced in column x: a refused group is refused
// again from any of their ink pixels, nothing having changed.
bool TraceAccroche(KivoOffscreen* image, int16_t numero, int16_t portee, uint8_t* pixelsImage,
                   KivoOffscreen* filtre, int16_t x, int16_t y, int32_t* finColonne = nullptr);
// The stem of a head at (x, y): its kind (0 = none), length, beam count and
// group number; lines near the chosen one are typed with the kind.
uint16_t ChercheTige(int16_t portee, int16_t x, int16_t y, int16_t* longueur, int16_t* nbAccroches,
                     int16_t* numAccroche);
