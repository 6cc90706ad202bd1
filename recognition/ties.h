// Ties and slurs of a staff: traced above and below the staff and attached to notes, ties between the lines found from the heads; smooth curves drawn in fixed point.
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
struct NotePortee;
// A kept head (no rest, no grace note) of the staff: what a tie may join.
bool TeteGardee(const NotePortee& n);
// Ties the heads that a tie joins between the staff lines, found on the
// staff's image with the lines kept: each untied head to the next head of its
// position when no note lies between them on the arc's side and a thin arc
// runs from one to the other beside them.
void LieTetesDansPortee(int16_t portee, KivoOffscreen* avecLignes, NotePortee* notes, int16_t nb, float I);

// A point of a curve: position and width, pixels.
struct PointCourbe {
  int32_t x;
  int32_t y;
  int32_t largeur;
};
// Draws a smooth curve through the points in the current port (flatness k,
// step in pixels of the finest pieces).
void AjusteCourbe(const PointCourbe* points, int16_t n, int32_t k, int32_t pas);
