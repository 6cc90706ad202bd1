// The application's colour table from palette 'pltt' 128, the colour-choice swatches of the dialogs and the pop-up grid that picks a colour index.
#include "app/colour_palette.h"

#include "app/app_utilities.h"
#include "app/custom_controls.h"
#include "app/dialog_items.h"
#include "app/error_dialog.h"
#include "services/app_strings.h"
#include "toolkit/base/clock.h"
#include "toolkit/base/memory.h"
#include "toolkit/graphics/colour.h"
#include "toolkit/ui/dialog_events.h"
#include "toolkit/ui/events.h"
#include "toolkit/ui/toolbox_utils.h"
#include "toolkit/ui/windows.h"

namespace {

constexpr int16_t kCellule = 10;
constexpr int16_t kColonnes = 32;
constexpr int16_t kCellules = 256;
constexpr uint32_t kClasseGrille = 103;
constexpr int16_t kChaineSansCouleur = 257;
constexpr int16_t kListeSansCouleur = 1900;

RGBColor* gTable = nullptr;
int16_t gNombre = 0;
PaletteHandle gPalette = nullptr;  // kept with the table

Rect RectCellule(int16_t i) {
  const auto gauche = static_cast<int16_t>((i % kColonnes) * kCellule);
  const auto haut = static_cast<int16_t>((i / kColonnes) * kCellule);
  Rect r{haut, gauche, static_cast<int16_t>(haut + kCellule), static_cast<int16_t>(gauche + kCellule)};
  return r;
}

// A cell past the end of a short palette shows the standard colour of its
// index, which is what drawing with that index gives.
RGBColor CouleurCellule(int16_t i) {
  RGBColor c{};
  if (gTable && i < gNombre) c = gTable[i];
  else KivoGetIndexedColor(i, &c);
  return c;
}

int16_t CelluleSous(Point p) {
  if (p.h < 0 || p.v < 0 || p.h >= kColonnes * kCellule) return -1;
  const int32_t i = (p.v / kCellule) * kColonnes + p.h / kCellule;
  return i >= 0 && i < kCellules ? static_cast<int16_t>(i) : static_cast<int16_t>(-1);
}

void CadreXor(int16_t i) {
  if (i < 0 || i >= kCellules) return;
  const Rect r = RectCellule(i);
  PenSize(1, 1);
  PenMode(10);
  FrameRect(&r);
  PenMode(8);
}

// The cell under the mouse, followed with its frame while the button is down.
int16_t SuitBoutonEnfonce(int16_t chaude) {
  Point p{};
  while (StillDown()) {
    CadreXor(chaude);
    int16_t ici = chaude;
    while (ici == chaude && StillDown()) {
      GetMouse(&p);
      ici = CelluleSous(p);
      Delay(1, nullptr);
    }
    CadreXor(chaude);
    GetMouse(&p);
    chaude = CelluleSous(p);
  }
  GetMouse(&p);
  return CelluleSous(p);
}

// Opened by a click, the button already up: the grid stays until the next
// press, the cell under the mouse framed meanwhile. -1 when Escape or
// Ctrl+. leave it.
int16_t AttendPression(int16_t chaude) {
  CadreXor(chaude);
  for (;;) {
    EventRecord e{};
    if (GetNextEvent(mDownMask | keyDownMask, &e)) {
      if (e.what == mouseDown) break;
      if (KivoIsCancelKey(&e)) {
        CadreXor(chaude);
        return -1;
      }
    }
    Point p{};
    GetMouse(&p);
    const int16_t ici = CelluleSous(p);
    if (ici != chaude) {
      CadreXor(chaude);
      chaude = ici;
      CadreXor(chaude);
    }
    Delay(1, nullptr);
  }
  CadreXor(chaude);
  return SuitBoutonEnfonce(chaude);
}

}  // namespace

void DessineGrilleCouleurs(int16_t courante) {
  for (int16_t i = 0; i < kCellules; ++i) {
    Rect r = RectCellule(i);
    InsetRect(&r, 1, 1);
    if (i == 0) {
      ForeColor(33);
      FillRect(&r, &qd.gray);
    } else {
      // Painted with the fore colour: the grid's window erases with its
      // theme's background, whatever the back colour.
      const RGBColor c = CouleurCellule(i);
      RGBForeColor(&c);
      PaintRect(&r);
    }
  }
  const RGBColor blanc{0xFFFF, 0xFFFF, 0xFFFF};
  RGBBackColor(&blanc);
  ForeColor(33);
  if (courante >= 1 && courante < kCellules) {
    Rect r = RectCellule(courante);
    InsetRect(&r, 1, 1);
    FrameRect(&r);
  }
}

void ChargePaletteCouleurs() {
  if (gTable) return;
  PaletteHandle palette = GetNewPalette(kPaletteCouleurs);
  if (!palette) {
    AfficheErreur("RSRC Palette not found");
    ExitToShell();
    return;
  }
  const int16_t nombre = (*palette)->pmEntries > 0 ? (*palette)->pmEntries : 0;
  gTable = reinterpret_cast<RGBColor*>(NewPtr(static_cast<int32_t>(nombre) * 6 + 6));
  if (!gTable) {
    DisposeHandle(reinterpret_cast<Handle>(palette));
    return;
  }
  for (int16_t i = 0; i < nombre; ++i) gTable[i] = (*palette)->pmInfo[i].ciRGB;
  gNombre = nombre;
  gPalette = palette;
}

const RGBColor* TableCouleursApplication(int16_t* nombre) {
  if (nombre) *nombre = gNombre;
  return gTable;
}

void LiberePaletteCouleurs() {
  if (gTable) DisposePtr(reinterpret_cast<Ptr>(gTable));
  gTable = nullptr;
  gNombre = 0;
  if (gPalette) DisposeHandle(reinterpret_cast<Handle>(gPalette));
  gPalette = nullptr;
}

namespace {

// The label of an item without colour: interface string 257, else the
// palettes' own (1900 + language).
const char* LibelleSansCouleur() {
  const char* libelle = GetChaineLangue(kChaineSansCouleur);
  if (*libelle) return libelle;
  return GetChaineIndex(static_cast<int16_t>(kListeSansCouleur + LangueInterface), 1);
}

}  // namespace

void DessineBoutonCouleur(const Rect* r, int16_t couleur, bool actif) {
  if (!r) return;
  DessineBoutonTheme(r, couleur < 1 ? LibelleSansCouleur() : "");
  if (couleur < 1) return;
  const ThemeButtonDrawInfo info{kThemeStateActive, 1, 0};
  Rect contenu = *r;
  GetThemeButtonContentBounds(r, 5, &info, &contenu);
  // The content of a pop-up button keeps room on its right for an arrow
  // that this button has not: the colour fills the whole face, as wide an
  // edge on the right as on the left.
  contenu.right = static_cast<int16_t>(r->right - (contenu.left - r->left));
  // Painted with the fore colour: a dialog erases with its theme's
  // background pattern, whatever the back colour.
  RGBColor encre{}, c{};
  GetForeColor(&encre);
  KivoGetIndexedColor(actif ? couleur : kCouleurInactive, &c);
  RGBForeColor(&c);
  PaintRect(&contenu);
  RGBForeColor(&encre);
}

void DessineItemCouleur(DialogPtr dialogue, int16_t item, int16_t couleur) {
  if (!dialogue) return;
  Rect r{};
  GetRectItem(dialogue, item, &r);
  DessineBoutonCouleur(&r, couleur, ItemActif(dialogue, item) && KivoIsApplicationActive());
}

void RectGrilleCouleurs(Point souris, int16_t couleur, Rect* r) {
  const int16_t index = couleur < 0 ? 0 : couleur;
  const auto gauche = static_cast<int16_t>(souris.h - (index % kColonnes) * kCellule);
  const auto haut = static_cast<int16_t>(souris.v - (index / kColonnes) * kCellule);
  *r = Rect{haut, gauche, static_cast<int16_t>(haut + 8 * kCellule), static_cast<int16_t>(gauche + kColonnes * kCellule)};
  Rect ecran{};
  EcranDuRect(r, &ecran);
  if (r->right > ecran.right) OffsetRect(r, static_cast<int16_t>(ecran.right - r->right), 0);
  if (r->left < ecran.left) OffsetRect(r, static_cast<int16_t>(ecran.left - r->left), 0);
  if (r->bottom > ecran.bottom) OffsetRect(r, 0, static_cast<int16_t>(ecran.bottom - r->bottom));
  if (r->top < ecran.top) OffsetRect(r, 0, static_cast<int16_t>(ecran.top - r->top));
}

bool ChoisitCouleurPalette(int16_t genre, int16_t* couleur) {
  if (!couleur) return false;
  Point souris{};
  KivoGetGlobalMouse(&souris);
  Rect r{};
  RectGrilleCouleurs(souris, *couleur, &r);
  KivoPort* sauve = nullptr;
  GetPort(&sauve);
  WindowPtr fenetre = KivoNewClassWindow(&r, 2, true, kClasseGrille);
  if (!fenetre) return false;
  SetPort(&fenetre->port);
  DessineGrilleCouleurs(*couleur);
  Point p{};
  GetMouse(&p);
  int16_t chaude = CelluleSous(p);
  // A press held from the swatch picks where it is released; a click on
  // the swatch (a dialog item tracks its click until the release) leaves
  // the grid open for the next one.
  chaude = StillDown() ? SuitBoutonEnfonce(chaude) : AttendPression(chaude);
  // The grid's own clicks were the window's: none of them reaches the dialog
  // below it.
  FlushEvents(mDownMask | mUpMask, 0);
  DisposeWindow(fenetre);
  SetPort(sauve);
  if (chaude < 0 || chaude >= kCellules) return false;
  if (genre == kGenrePalette256) *couleur = chaude;
  return true;
}
