// The project player: frames rebuilt from step data (run-length 16-bit
// pixels, XOR difference frames, a one-frame cache), the recorded cursor, the
// step timing driven one tick per turn of the main loop, sounds and music.
#pragma once

#include "toolkit/base/types.h"
#include "tutorials/project.h"

void ReinitialiseLecteur(VueTexte* projet);
void ArreteLecteur(VueTexte* projet);
void PauseLecteur(VueTexte* projet);
void RepriseLecteur(VueTexte* projet);
bool LecteurEnPause(const VueTexte* projet);
void AllerEtapeLecteur(VueTexte* projet, int16_t k);
int16_t EtapeAfficheeLecteur(const VueTexte* projet);
// One tick of the player at the current tick count.
void TickLecteurProjet(VueTexte* projet);
// Stops the player and frees every step: the project is empty afterwards.
void VideProjetLecteur(VueTexte* projet);

// The window the player shows into: a port and, when set, what is copied
// there after each change of the display off-screen (at the project's
// destination rectangle). Null: nothing is shown outside the off-screen.
void DefinitPortLecteur(KivoPort* port);

// A new 32-bit off-screen holding the frame of step i, or null (outside the
// steps, a difference frame that refers to itself or a later step, no memory).
// The caller disposes it.
KivoOffscreen* ImageEtape(VueTexte* projet, int16_t i);
// The 16-bit pixels of a step's frame data: exactly width x height pixels,
// unpacked when packed; missing pixels are 0 and pixels past the frame are
// dropped. False when the data is absent.
bool DecompacteImageEtape(Handle donnees, bool compactee, int32_t nbPixels, uint16_t* pixels);
// Draws a recorded cursor image (mask plane, then a 16-bit colour plane or a
// second 1-bit plane) at the rectangle, clipped to the off-screen; an image
// shorter than its planes draws nothing.
void DessineCurseurEtape(KivoOffscreen* offscreen, Handle image, const Rect* rect);
// Copies the source into the port at the destination, reduced (never
// enlarged) and centred when reduced; without a part, the bare strips of the
// destination are painted grey; with a part at scale 1, only that part.
void CopieImageFenetre(KivoOffscreen* source, const Rect* part, KivoPort* port, const Rect* destination);
void AfficheImageLecteur(VueTexte* projet, const Rect* destination);

// Step sounds ('snd ' resources of the resource file current at loading).
void DefinitFichierRessourcesLecteur(int16_t refNum);
void JoueSonEtape(int16_t n);
void JoueSonRessource(int16_t id);
// Writes the step's first music object to "VLBuilder.mus" in the temporary
// folder and hands its path to the score-player hook.
void ExporteMusiqueEtape(VueTexte* projet, int16_t i);
using LecteurMusiqueProc = void (*)(const char* chemin);
void DefinitLecteurMusique(LecteurMusiqueProc proc);

// Test seams: the tick clock (null: TickCount) and the sound player (null:
// the resource sound player).
void DefinitHorlogeLecteur(uint32_t (*horloge)());
void DefinitJoueurSons(void (*joueur)(int16_t id));
