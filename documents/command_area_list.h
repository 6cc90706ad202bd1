// Command areas of the document's pages: the list of each page, the hit test, the editor, their drawing, their application to the page image and their block in the document file.
#pragma once

#include "recognition/command_areas.h"
#include "toolkit/base/types.h"

struct PageDocument;

constexpr uint32_t kAireEfface = 1;  // erase area; kAireImposeGlyphe (2) is a symbol area
// Edge bits of the hit test.
constexpr int16_t kBordGauche = 1;
constexpr int16_t kBordDroit = 2;
constexpr int16_t kBordHaut = 4;
constexpr int16_t kBordBas = 8;
// Margin of the hit test around an area, and the least size of an area, in page-image pixels.
constexpr int16_t kMargeAire = 8;
constexpr int16_t kTailleMinAire = 8;

// The page's number of areas; 0 outside the pages or without areas.
int16_t NbAiresCommande(int16_t page);
// Area n of the page; null outside.
AireCommande* AireDeLaPage(int16_t page, int16_t n);
// Appends an all-zero area to the page; its index, or -1 (no such page, no memory).
int16_t AjouteAireCommande(int16_t page);
// Frees the page's areas.
void LibereAiresCommande(int16_t page);
// Removes area n of the page; "DeleteAireCommande : bad index" outside the list.
void DeleteAireCommande(int16_t page, int16_t n);

// The page's areas follow its image turned by quarter turns clockwise (1,
// 2 for a half turn, 3 anticlockwise), the image `largeur` x `hauteur`
// pixels before the turn: each area stays over what it covered.
void TourneAiresCommande(int16_t page, int16_t quarts, int16_t largeur, int16_t hauteur);

// Hit test on the current page at a point of the page image: the first area
// whose rect grown by 8 pixels holds the point; edges get the bits of the
// edges nearer than 8 pixels.
bool TrouveAireCommande(Point pt, int16_t* index, int16_t* bords);

// The current image honours the current page's areas: erase areas are
// erased, symbol areas of 9 x 9 pixels or more painted black.
void AppliqueAiresCommande();
// What a recognition applies, so that an area changes only what lies inside
// it: the staves are found on the clean page; the erase areas are erased
// from the current image, which the rest of the run reads; a symbol area
// goes only to its own staff (PorteeDeLAire), whose classifier takes the
// ink inside it for its symbol, and is painted into that staff's images
// (the one without its lines and the one with them, their top-left corner
// at `origine` of the page) only when it holds no ink once the lines are
// out: a block painted over ink would join the lines and symbols that cross
// the area's edges.
void AppliqueAiresEffacement();
void AppliqueAiresSymbolesPortee(int16_t portee, KivoPort* sansLignes, KivoPort* avecLignes, Point origine);
// Once the staves are found: a staff whose lines lie wholly inside an erase
// area is taken out of the page's staves. False when none is left.
bool RetirePorteesEffacees();
// The current image exists and the current page has an erase or symbol area.
bool PageAAiresCommandeActives();

// Drawing over the page view, in the current port (window coordinates).
void DessineAireCommande(const AireCommande* aire);
void DessineAiresCommande();

// The editor: a click in the page view at a point of the page image, by the
// tool palette's tool (shift or the secondary button: delete).
void EditeAiresCommande(Point pt);
// Moves area n of the current page with the mouse (edges 0), or the edges flagged.
void DeplaceAireCommande(int16_t n, int16_t bords);
// Rect conversions between the page image and the page window (through the
// application's hooks; the same coordinates without them).
void RectPageVersFenetre(Rect* r);
void RectFenetreVersPage(Rect* r);

// The areas' blocks of a page block of the document file.
bool EcritAiresCommande(const PageDocument* entree);
// Reads one "DebutAireCommande" block into a new area of the last page.
bool LitAiresCommande();
