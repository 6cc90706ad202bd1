// Ties and slurs of a staff: traced above and below the staff, attached to notes; smooth curves drawn in fixed point.
#pragma once

#include "toolkit/graphics/offscreens.h"

struct Liaison {
  uint8_t Cote;   // 1 = above the staff, 0 = below
  Point Debut;    // staff-image pixels
  Point Fin;
};
static_assert(sizeof(Liaison) == 10);

// The tie id counter (1 at the start of a page or batch).
extern int16_t NumeroLiaison;

Liaison* LiaisonDe(int16_t portee, int16_t n);
// Traces the ties of the current staff on a copy of its image with the lines
// kept, erasing them from the image without lines. True at once when ties
// are not searched; false when the copy cannot be made.
bool RechercheLiaisons();
bool RechercheLiaisonsImages(int16_t portee, KivoOffscreen* avecLignes, KivoOffscreen* sansLignes);
int16_t AjouteLiaison(int16_t portee);
void DisposeLiaisons(int16_t portee);
void RazNumeroLiaison();
// Attaches the ends of the current staff's ties to its notes; false when the
// user aborted.
bool AttacheLiaisonsNotes();
bool AttacheLiaisonsNotesPortee(int16_t portee);

// A point of a curve: position and width, pixels.
struct PointCourbe {
  int32_t x;
  int32_t y;
  int32_t largeur;
};
// Draws a smooth curve through the points in the current port (flatness k,
// step in pixels of the finest pieces).
void AjusteCourbe(const PointCourbe* points, int16_t n, int32_t k, int32_t pas);
