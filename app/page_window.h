// The page window (dialog 2000): the current page zoomed and scrolled, its tool buttons, the conversions between page and window coordinates and the services that the recognition drivers draw through.
//
// Without the window (the recognition tool, tests) the same calls keep a
// windowless view: a one-pixel port stands for it and every conversion and
// drawing call leaves the points alone or draws nowhere.
#pragma once

#include "services/cursors_keys.h"
#include "services/port_clips.h"
#include "toolkit/base/types.h"
#include "toolkit/graphics/quickdraw.h"
// The progress window's frame of a run (OuvreFenetreProgression...).
#include "services/progress.h"
#include "toolkit/ui/dialogs.h"
#include "toolkit/ui/events.h"

struct Armature;

// Items of dialog 2000.
constexpr int16_t kDialoguePage = 2000;
constexpr int16_t kItemVuePage = 1;
constexpr int16_t kItemAscenseurH = 2;
constexpr int16_t kItemAscenseurV = 3;
constexpr int16_t kItemTaillePage = 4;
constexpr int16_t kPremierBoutonPage = 5;
constexpr int16_t kDernierBoutonPage = 11;
// The smallest zoom factor (page pixels per window pixel): a step that would
// take it lower is refused, so that nothing divides by zero or less.
constexpr float kZoomMinimum = 0.1f;

// Creation, showing and closing.
void CreeFenetrePage();
void MontreFenetrePage();
void BasculeFenetrePage();
void FermeFenetrePage(WindowPtr window);
bool FenetrePageOuverte();
DialogPtr FenetrePage();
// The page view's port becomes current: the window's when it is open, else
// a one-pixel off-screen port (drawing there shows nowhere).
void SetPortFenetrePage();
KivoPort* GetPortFenetrePage();
// The view item's rect; without the window the page's bounds.
void GetRectVuePage(Rect* r);
// Frees the windowless page view's port (end of the program, tests).
void LibereVuePage();

// Content.
// The off-screen the page window shows (no copy is taken); null for none.
void DefinitOffscreenPage(KivoPort* offscreen);
KivoPort* OffscreenPage();
void RedessineFenetrePage();
void ConstruitTitreDocument();
// The title ConstruitTitreDocument gives the window, built whether or not
// the window is open (UTF-8, at most 255 bytes).
void TexteTitreDocument(char* titre, size_t taille);

// Zoom and scrolling.
void ZoomPage(float pas);
void ZoomUnitePage();
float ZoomFenetrePage();
void AjustePageFenetre();
void RangeFenetrePage();
void CentrePageSurPoint(int16_t h, int16_t v);
void AjusteAscenseursPage(DialogPtr window);
void ReplaceAscenseursPage(DialogPtr window, bool deplace);
void PlaceItemsFenetrePage(DialogPtr window);
// The smallest factor the view can draw a page of that size at: kZoomMinimum,
// or more for a page whose far side would pass the window's 16-bit
// coordinates magnified. Zooming in stops there.
float ZoomMinimumPage(int32_t largeurPage, int32_t hauteurPage);
// The scroll maxima for a page in a view at zoom z: page - view x z,
// truncated, never below 0, in 32 bits.
int32_t MaximumAscenseurPage(int32_t page, int32_t vue, float z);
// The zoom that fits the page in the view: the larger of the two ratios,
// never below kZoomMinimum; 0 when a size is empty.
float ZoomAjuste(int32_t largeurPage, int32_t hauteurPage, int32_t largeurVue, int32_t hauteurVue);
// The scroll values (horizontal, vertical) and the last ones the view drew at.
void GetValeursAscenseursPage(int32_t* h, int32_t* v);
void ActionAscenseurPage(ControlHandle control, int16_t part);

// Event calls of the shell's dispatcher.
bool ClicFenetrePage(WindowPtr window, EventRecord* event, int16_t item);
void ActiveFenetrePage(WindowPtr window, bool active);
bool GetSourisPage(Point* point);
// The draw procedures of the items.
void DessineVuePage(WindowPtr window, int16_t item);
void DessinePageZoomee();
void DessineBoutonOutilPage(WindowPtr window, int16_t item);
void ClicBoutonOutilPage(int16_t item);
// The view's rect, taken as the current port's clip; returns the saved clip.
RgnHandle ClipVuePage();

// Toggles.
void BasculeMarques();
bool MarquesVisibles();
int16_t RazMarquesVisibles();
void BasculeResultats();
void BasculeElementsSupprimes();
bool ResultatsVisibles();
bool ElementsSupprimesVisibles();

// Conversions between page and window coordinates.
bool PointFenetreVersPage(Point* point);
void PointPageVersFenetre(Point* point);
// Rect corners converted one by one; the document model reaches them as
// RectPageVersFenetre and RectFenetreVersPage through its hooks.
void ConvertitRectPageVersFenetre(Rect* r);
void ConvertitRectFenetreVersPage(Rect* r);
// A point relative to the current staff's image, in window coordinates.
void PointPorteeVersFenetre(Point* point);

// Services of the recognition drivers and the overlay.
// Inverts the staff-relative rect on the page view; a second call removes it.
void SurlignePortee(const Rect* r);
// Makes the staff current in the page window; returns the previous one.
int16_t SetPorteeCourante(int16_t portee);
int16_t PorteeCourantePage();
bool SetCentrageAutorise(bool autorise);
void MoveToPortee(int16_t h, int16_t v);
void LineToPortee(int16_t h, int16_t v);
void LinePortee(int16_t dh, int16_t dv);
void SetDrapeauTraitementPage(bool drapeau);
void VideMarquePortee(int16_t portee, void* p);
void VideMarqueRect(const Rect* r, int16_t couleur);


