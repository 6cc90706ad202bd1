// Small routines the application shell shares: drawing helpers, screens, resources and help pages.
#pragma once

#include "services/cursors_keys.h"
#include "services/error_reporting.h"
#include "services/sounds.h"
#include "toolkit/base/types.h"
#include "toolkit/graphics/quickdraw.h"

// Waits while the button stays down and the mouse at the point; the point
// receives the last mouse position (local coordinates of the current port).
void AttendDeplacement(Point* point);

// Drawing in the current port (16-bit colour components, or percents).
void CouleurRGB(uint16_t r, uint16_t g, uint16_t b);
void CouleurPourcent(int16_t r, int16_t g, int16_t b);
void FondPourcent(int16_t r, int16_t g, int16_t b);
// The dialog background: the theme's when themes draw backgrounds, else white.
void FondDialogue();
// The text colour on a dialog's background: black, white in the dark look.
void CouleurTexteDialogue();
void EffaceRectBlanc(const Rect* r);
// Paints a translucent green over the rect.
void SurligneRect(const Rect* r);
// Inverts the rect with the highlight colour.
void InverseRectSurlignage(const Rect* r);
// Dims the rect with a white grey pattern.
void GriseRect(const Rect* r);
// Colour icon ('cicn') id at the rect's top-left; the rect painted when the
// icon is missing. DessineIcone32 does the same in the 32 x 32 rect at (x, y).
void DessineIconeCouleur(const Rect* r, int16_t id);
void DessineIcone32(int16_t id, int16_t x, int16_t y);
// The origin of a 64-pixel pattern scrolled by the offset: the remainder of
// -offset by 64 with the sign of the dividend (70 gives -6, -70 gives 6).
int16_t OrigineMotif(int16_t decalage);
// Paints the rect with pixel pattern id ('ppat', kept while the id stays the
// same) scrolled by the offset (x, y); the rect erased without the pattern.
void DessineFondMotif(int16_t x, int16_t y, const Rect* r, int16_t id);
// Forgets the pattern kept by DessineFondMotif.
void LibereMotif();
// The text wrapped in the rect, each line left-aligned (just 0), right-aligned
// (-1) or centred (other values, leading blanks skipped); the first base line
// at the top plus the font's ascent, the next ones lower by the line height
// plus the gap.
void DessineTexteAligne(const char* texte, int32_t longueur, const Rect* r, int16_t just, int16_t ecart);
// The themed text box of the text on a white background.
void DessineTexteBoite(const char* texte, int32_t longueur, const Rect* r, int16_t just);
// Left column of 12 pixels for a bullet (when asked) and the rect inset by 4, 2.
void DecoupeRectPuce(Rect* r, Rect* puce);
// Each coordinate divided by the factor and truncated.
void DiviseRect(Rect* r, int16_t facteur);
void SetFonte(int16_t police, int16_t taille);
void SetFonteTexte(int16_t police, int16_t taille, uint8_t style);

// Screens: the main screen's rect, and the same below the menu bar (its
// height, 32 when the theme gives none). EcranDuRect: the first screen that
// meets the rect (below the menu bar for the main one) and true; else the
// main screen below the menu bar and false.
void RectEcranPrincipal(Rect* r);
void GetRectEcranPrincipal(Rect* r);
bool EcranDuRect(const Rect* r, Rect* ecran);
bool EstRectSurEcran(const Rect* r);
// The usable rect of the window's screen, for the toolkit's window placement.
struct KivoWindowRecord;
void GetRectEcranHook(KivoWindowRecord* window, Rect* r);
// Keeps a window rect within the desktop's sides and its screen's work area.
void ContraintRectEcran(Rect* r);

// Resources: whether one exists (loaded and released), and the same with
// "Libere ressource : 'TYPE' # id non trouve" when it does not.
bool RessourceExiste(ResType type, int16_t id);
bool LibereRessource(ResType type, int16_t id);
Handle GetResourceApp(ResType type, int16_t id);
void ReleaseResourceApp(Handle h);
// The styled text of 'TEXT' id (and 'styl' id when there is one) in a new
// styled TextEdit record for the rect, font 14 size 12, black on white;
// null when the text is missing.
struct TERec;
TERec** ChargeTexteStyle(int16_t id, const Rect* r);
// The text centred in the rect.
void DessineTexteCentre(const char* texte, const Rect* r);
// Adds delta to the control's value kept within 0 and its maximum; the
// change applied.
struct KivoControlRecord;
int16_t AjouteValeurControle(KivoControlRecord** controle, int16_t delta);
// The hook for application control definition procedures: none, so the
// toolkit's own are used.
void* GetProcControleApplication(int16_t genre);
// The size box at the item rect's top-left, active when the dialog's window
// is the front window.
struct KivoDialogRecord;
void DessineGrowBox(KivoDialogRecord* dialogue, int16_t item);
// Selects the whole text of an edit-text item.
void SelectionneTexteItem(KivoDialogRecord* dialogue, int16_t item);
// The text mode while dialog lists draw: 1 sets (1, 4), 0 sets (0, 0), any
// other restores the mode saved on the first call; nothing on a system older
// than 0x0850.
void ModeTexteListe(int32_t mode);


// Opens the help page (null: "index.htm") of the interface language in the
// browser; "Can't open file '%s'" when it is missing or no browser takes
// it, "No program is registered to open '%s'." when the desktop has none.
// A page whose name stands for no file (a folder, a device, a pipe) or
// that can't be opened for reading is said with the reason, in the
// interface language (SignaleFichierRefuse).
void OuvreAide(const char* page);
// Tells why a file or folder did not open, by the desktop's answer
// (kKivoNoApplication: no program is registered for it), naming it.
void SignaleOuvertureImpossible(const char* chemin, int32_t reponse);
// Shows "Not implemented"; 0.
int16_t NonImplemente();
// The project player's slots that this shell leaves empty.
void VideClicTutoriel(bool drapeau);
void VideFenetreTutoriel();
void VideEtapeProjet();
void VideStyleMusique();
int16_t VideFichierMusique(const char* fichier);
// The slot for drawing a BMP picture: "DrawBMP non implemente" in the
// caller's error text (256 bytes); 0.
int16_t DrawBMPNonImplemente(char* erreur);

// Frees and clears the caller's variable; nothing for none.
void DisposeHandleEtRaz(Handle* h);
void DisposePtrEtRaz(Ptr* p);
