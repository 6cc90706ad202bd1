// Lists inside dialogs.
#include "app/dialog_lists.h"

#include <cstdio>
#include <cstring>

#include "app/dialog_context.h"
#include "app/error_dialog.h"
#include "toolkit/base/clock.h"
#include "toolkit/base/memory.h"
#include "toolkit/graphics/colour.h"
#include "toolkit/graphics/regions.h"
#include "toolkit/text/text.h"
#include "toolkit/themes/appearance.h"

namespace {

// Builds and runs one-column text lists that fill a dialog item's box, with a scroll bar on the
// right and alternating row colours. The colours live in a handle kept as the list's user data,
// made by CreeListeItem, read by PrepareFondCellule and freed by DisposeListeItem. Adding text
// grows the list as needed. Its drawing flag stays off, so changes show when DessineListeItem
// runs; that function and ClicListeItem switch the flag on briefly and put it back. Port, font and
// theme state are saved around the work and restored in reverse order.
constexpr OSType kTagCouleurs = FourCC("ludt");
constexpr int16_t kLargeurDefilement = 16;
constexpr int16_t kTailleTexteListe = 10;
// In ticks: at 60 a second, 1200 is 20 seconds between two "list full" messages.
constexpr uint32_t kIntervalleMessagePlein = 1200;
constexpr RGBColor kBlanc{65535, 65535, 65535};
constexpr RGBColor kBleuClair{60672, 62208, 65024};

// Tick count before which the message is held back, shared by all lists; 0 lets the first one
// through at once.
uint32_t gProchainMessagePlein = 0;

Handle CouleursDe(ListHandle liste) { return reinterpret_cast<Handle>(KivoLGetUserData(liste)); }

// Keeps the current port and the theme's drawing state around list work,
// with the list's port current, the list's text state, a white pen and back.
class EtatListe {
 public:
  // The list's port must be current before PrepareDessinListe, which saves and changes the font of
  // the current port.
  explicit EtatListe(ListHandle liste) {
    GetPort(&port_);
    SetPort(&(*liste)->port->port);
    PrepareDessinListe(&texte_);
    GetThemeDrawingState(&theme_);
    NormalizeThemeDrawingState();
    ForeColor(whiteColor);
    BackColor(whiteColor);
  }
  // Undoes the constructor in reverse, with the list's port still current until the last step.
  // Running at scope exit, it also covers the early returns of functions that hold an EtatListe.
  ~EtatListe() {
    if (theme_) SetThemeDrawingState(theme_, true);
    RestaureDessinListe(&texte_);
    SetPort(port_);
  }
  EtatListe(const EtatListe&) = delete;
  EtatListe& operator=(const EtatListe&) = delete;

 private:
  KivoPort* port_ = nullptr;
  EtatDessinListe texte_{};
  Ptr theme_ = nullptr;
};

// Default cell drawing, used when CreeListeItem gets no procedure. A hilite message repaints the
// whole cell like a draw message, so the inversion is applied to a fresh background and never
// stacks on an earlier one.
void DessineCellule(int16_t message, bool selection, const Rect* rect, Cell cellule, int16_t debut, int16_t longueur,
                    ListHandle liste) {
  if (message != lDrawMsg && message != lHiliteMsg) return;
  EtatDessinListe sauve;
  PrepareDessinListe(&sauve);
  // The normal row colour is asked for even in a selected cell, since the selection is laid over
  // the finished text below.
  PrepareFondCellule(liste, cellule, false);
  MoveTo(static_cast<int16_t>(rect->left + 4), static_cast<int16_t>(rect->bottom - 2));
  if (longueur > 0 && (*liste)->cells) KivoDrawUtf8Text(*(*liste)->cells, debut, longueur);
  if (selection) {
    RGBColor hilite = KivoListHiliteColor();
    RGBBackColor(&hilite);
    InvertRect(rect);
  }
  RestaureDessinListe(&sauve);
}

}  // namespace

// Saves the font and size alone, and accepts null when nothing needs saving. Colours and face are
// set to fixed values here and again in RestaureDessinListe, so a caller's own are not brought
// back.
void PrepareDessinListe(EtatDessinListe* sauve) {
  KivoPort* port = nullptr;
  GetPort(&port);
  if (sauve) *sauve = port ? EtatDessinListe{port->txFont, port->txSize} : EtatDessinListe{};
  BackColor(whiteColor);
  ForeColor(blackColor);
  TextFont(FonteDialogue());
  TextSize(kTailleTexteListe);
  TextFace(0);
}

void RestaureDessinListe(const EtatDessinListe* sauve) {
  if (sauve) {
    TextFont(sauve->fonte);
    TextSize(sauve->taille);
  }
  TextFace(0);
  BackColor(whiteColor);
  ForeColor(blackColor);
}

ListHandle CreeListeItem(DialogPtr dialogue, int16_t item, ProcAfficheItem afficheItem, ListDefProc afficheCellule,
                         const RGBColor* couleur1, const RGBColor* couleur2, bool) {
  Rect vue;
  GetRectItem(dialogue, item, &vue);
  InsetRect(&vue, 1, 1);
  // Leaves room inside the frame for the scroll bar: a box from 10 to 210 is inset to 11 to 209,
  // and the cells then end at 193.
  vue.right = static_cast<int16_t>(vue.right - kLargeurDefilement);
  // No rows and one column; rows appear as texts are added.
  const Rect donnees{0, 0, 0, 1};
  const ListDefSpec spec = KivoMakeListDefSpec(afficheCellule ? afficheCellule : DessineCellule);
  ListHandle liste = nullptr;
  if (LNew(&vue, &donnees, Point{0, 0}, &spec, &dialogue->window, false, false, false, true, &liste) != noErr || !liste)
    return nullptr;
  Handle couleurs = NewHandleClear(sizeof(CouleursListe), kTagCouleurs);
  // Without this handle the list still works: PrepareFondCellule then finds no colours and uses
  // white.
  if (couleurs) {
    auto* c = reinterpret_cast<CouleursListe*>(*couleurs);
    c->paire = couleur1 ? *couleur1 : kBlanc;
    c->impaire = couleur2 ? *couleur2 : kBleuClair;
    KivoLSetUserData(liste, reinterpret_cast<uint64_t>(couleurs));
  }
  if (afficheItem) DefAfficheItem(dialogue, item, afficheItem);
  return liste;
}

// Takes the caller's variable by address and clears it, so a second call does nothing. The colours
// go first because they are reached through the list.
void DisposeListeItem(ListHandle* liste) {
  if (!liste || !*liste) return;
  if (Handle couleurs = CouleursDe(*liste)) DisposeHandle(couleurs);
  KivoLSetUserData(*liste, 0);
  LDispose(*liste);
  *liste = nullptr;
}

void SetCelluleTexte(ListHandle liste, Cell cellule, const char* texte) {
  if (!liste || cellule.v < 0 || cellule.h < 0) return;
  EtatListe etat(liste);
  // The limit is on the total size of the cell data, checked before any growth. Once it is reached
  // the text is dropped, even for an existing cell, and the message appears at most once per
  // interval.
  if ((*liste)->cells && GetHandleSize((*liste)->cells) >= kDonneesListeMax) {
    if (TickCount() >= gProchainMessagePlein) {
      AfficheErreur("Too many cell in array.");
      gProchainMessagePlein = TickCount() + kIntervalleMessagePlein;
    }
    return;
  }
  // Row 9999 lies past the end, so each call appends one row. Setting row 3 in a list with one row
  // adds three; a negative result gives up.
  while (cellule.v >= (*liste)->dataBounds.bottom)
    if (LAddRow(1, 9999, liste) < 0) return;
  while (cellule.h >= (*liste)->dataBounds.right)
    if (LAddColumn(1, 9999, liste) < 0) return;
  // The length must fit an int16_t, hence the 32767 cap; a null text stores an empty cell.
  const auto longueur = static_cast<int16_t>(texte ? strnlen(texte, 32767) : 0);
  LSetCell(texte, longueur, cellule, liste);
}

// Rows start at 0, so `bottom` is the first free one: with four rows the text goes to row 4, which
// SetCelluleTexte creates.
void AjouteCelluleTexte(ListHandle liste, const char* texte) {
  if (!liste) return;
  SetCelluleTexte(liste, Cell{(*liste)->dataBounds.bottom, 0}, texte);
}

void AjouteShortCellule(ListHandle liste, int16_t valeur) {
  char texte[16];
  std::snprintf(texte, sizeof texte, "%hd", valeur);
  AjouteCelluleTexte(liste, texte);
}

// `texte` needs 255 bytes. `longueur` carries the capacity in and the copied length out, and a
// null list gives an empty text.
void GetCelluleTexte(ListHandle liste, Cell cellule, char* texte) {
  int16_t longueur = 254;
  texte[0] = 0;
  if (!liste) return;
  LGetCell(texte, &longueur, cellule, liste);
  texte[longueur >= 0 && longueur <= 254 ? longueur : 0] = 0;
}

int16_t GetShortCellule(ListHandle liste, Cell cellule) {
  char texte[255];
  short valeur = 0;
  GetCelluleTexte(liste, cellule, texte);
  return std::sscanf(texte, "%hd", &valeur) == 1 ? valeur : 0;
}

// The first selected row, searching from the top, or -1 for a null list or no selection.
int16_t GetSelectionListe(ListHandle liste) {
  Cell cellule{0, 0};
  if (!liste || !LGetSelect(true, &cellule, liste)) return -1;
  return cellule.v;
}

// Deselects the first selected row before choosing another; a negative `rangee` just clears it.
void SelectionneListe(ListHandle liste, int16_t rangee) {
  if (!liste) return;
  const int16_t actuelle = GetSelectionListe(liste);
  if (actuelle >= 0) LSetSelect(false, Cell{actuelle, 0}, liste);
  if (rangee >= 0) {
    LSetSelect(true, Cell{rangee, 0}, liste);
    LAutoScroll(liste);
  }
}

bool ClicListeItem(ListHandle liste, int16_t item, Point point) {
  if (!liste) return false;
  // The list's window is taken to be the dialog itself, so the list must have been made in one.
  auto* dialogue = reinterpret_cast<DialogPtr>((*liste)->port);
  DialogItemEntry* e = KivoGetDialogItemEntry(dialogue, item);
  EtatListe etat(liste);
  // The scroll bar's column is not part of the item while the list tracks.
  const Rect boite = e ? e->box : Rect{};
  if (e) e->box.right = static_cast<int16_t>(e->box.right - kLargeurDefilement);
  // The selection is shown as the mouse moves (the list draws nothing else).
  const uint8_t dessin = (*liste)->drawing;
  (*liste)->drawing = 1;
  // Keeps control until the mouse is released; the narrowed box and the drawing flag are put back
  // afterwards. True means a double click.
  const bool double_clic = LClick(point, 0, liste);
  (*liste)->drawing = dessin;
  if (e) e->box = boite;
  return double_clic;
}

void PrepareFondCellule(ListHandle liste, Cell cellule, bool selection) {
  Rect r;
  LRect(&r, cellule, liste);
  RGBColor fond = kBlanc;
  if (selection) {
    fond = KivoListHiliteColor();
  } else if (Handle couleurs = CouleursDe(liste)) {
    const auto* c = reinterpret_cast<const CouleursListe*>(*couleurs);
    // Row 0 takes the first colour and row 1 the second, by the lowest bit of the row number.
    fond = (cellule.v & 1) ? c->impaire : c->paire;
  }
  // The plain colour, not the window's theme background pattern.
  Ptr theme = nullptr;
  GetThemeDrawingState(&theme);
  NormalizeThemeDrawingState();
  RGBBackColor(&fond);
  EraseRect(&r);
  if (theme) SetThemeDrawingState(theme, true);
  // Restoring the theme state also brings back its background, so the cell colour is set again for
  // whatever the caller draws next.
  RGBBackColor(&fond);
}

void DessineListeItem(DialogPtr dialogue, ListHandle liste) {
  if (!dialogue || !liste) return;
  KivoPort* port = nullptr;
  GetPort(&port);
  SetPort(&dialogue->window.port);
  RgnHandle clip = NewRgn();
  GetClip(clip);
  // Plain colours for the backgrounds, not the window's theme pattern.
  Ptr theme = nullptr;
  GetThemeDrawingState(&theme);
  NormalizeThemeDrawingState();
  EtatDessinListe sauve;
  PrepareDessinListe(&sauve);
  // The frame starts from the cells' view and is widened to take in the scroll bars present; it
  // also becomes the clip for the drawing below.
  Rect cadre = (*liste)->rView;
  Rect barre;
  if ((*liste)->vScroll) {
    GetControlBounds((*liste)->vScroll, &barre);
    cadre.right = barre.right;
  }
  if ((*liste)->hScroll) {
    GetControlBounds((*liste)->hScroll, &barre);
    cadre.bottom = barre.bottom;
  }
  DrawThemeListBoxFrame(&cadre, kThemeStateActive);
  ClipRect(&cadre);
  // The rows below the data keep the alternating colours.
  const Rect& visibles = (*liste)->visible;
  // With three data rows and visible rows up to 10, rows 3 to 9 are filled here; LUpdate draws the
  // real cells.
  for (int16_t rangee = (*liste)->dataBounds.bottom; rangee < visibles.bottom; ++rangee)
    for (int16_t colonne = visibles.left; colonne < visibles.right; ++colonne)
      PrepareFondCellule(liste, Cell{rangee, colonne}, false);
  ForeColor(whiteColor);
  BackColor(whiteColor);
  // The list is made with drawing off and nothing turns it on: its cells are
  // drawn here, while it is on for this update only.
  const uint8_t dessin = (*liste)->drawing;
  (*liste)->drawing = 1;
  LUpdate(dialogue->window.port.visRgn, liste);
  (*liste)->drawing = dessin;
  RestaureDessinListe(&sauve);
  if (theme) SetThemeDrawingState(theme, true);
  SetClip(clip);
  DisposeRgn(clip);
  SetPort(port);
}

// Neither argument has any effect: the drawing flag is managed by DessineListeItem and
// ClicListeItem.
void SetDessinListe(ListHandle, bool) {}
