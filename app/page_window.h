// The page window as the recognition drivers use it: the page shown, the current staff, its highlight and the result overlay.
#pragma once

#include "toolkit/base/types.h"
#include "toolkit/graphics/quickdraw.h"
// The progress window's frame of a run (OuvreFenetreProgression...).
#include "app/progress.h"

struct Armature;

// The off-screen the page window shows (no copy is taken); null for none.
void DefinitOffscreenPage(KivoPort* offscreen);
KivoPort* OffscreenPage();
void MontreFenetrePage();
void AjustePageFenetre();
void RedessineFenetrePage();
// The page view's port becomes current: the window's when it is open, else
// a one-pixel off-screen port (drawing there shows nowhere). GetRectVuePage
// gives the page's bounds either way.
void SetPortFenetrePage();
void GetRectVuePage(Rect* r);
// Frees the windowless page view's port (end of the program, tests).
void LibereVuePage();

// Makes the staff current in the page window; returns the previous one.
int16_t SetPorteeCourante(int16_t portee);
// Inverts the staff rectangle on the page view; a second call removes it.
void SurlignePortee(const Rect* r);
void SetDrapeauTraitementPage(bool drapeau);
void CentrePageSurPoint(Point pt);
void VideMarquePortee(int16_t portee, void* p);

// The recognised content of a staff over the page, and the start of a staff;
// nothing is drawn yet.
void DessineResultatPortee(int16_t mode, int16_t portee, int16_t a, int16_t b);
void DessineDebutPortee(int16_t portee, const Armature* cle);

// Narrows the current port's clip to r; returns the saved clip.
RgnHandle ClipSurRect(const Rect* r);
// Puts the saved clip back and disposes of it.
void RestaureClip(RgnHandle sauve);

void CurseurAttente();
void CurseurFleche();
