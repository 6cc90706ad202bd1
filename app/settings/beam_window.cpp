// The beam-parameters window and its two value bars.
#include "app/settings/beam_window.h"

#include <cstdio>
#include <cstring>

#include "app/app_utilities.h"
#include "app/dialog_items.h"
#include "app/page_window.h"
#include "app/palette_positions.h"
#include "app/windows/tool_palette.h"
#include "recognition/tuning.h"
#include "services/app_strings.h"
#include "toolkit/base/resources.h"
#include "toolkit/graphics/colour.h"
#include "toolkit/pictures/pictures.h"
#include "toolkit/text/text.h"
#include "toolkit/ui/toolbox_utils.h"
#include "toolkit/ui/windows.h"

namespace {

// Shows two sliders that write straight into the live recognition settings, with no copy and no
// confirm step. BarreDeItem ties a dialog item to its setting and range, and drawing, labelling
// and clicking all start from it. A click turns the mouse position into a value, stores it and
// redraws the bar from the stored value. A single window pointer decides whether the window counts
// as open.
constexpr int16_t kProcFenetre = 1073;
constexpr Rect kBornesFenetre{200, 200, 256, 550};
constexpr int16_t kHautLibelle = 16;
constexpr int16_t kPoliceLibelle = 3;
constexpr int16_t kTailleLibelle = 9;

// Null while the window is closed. Opening fills it and FermeDialogueAccroches clears it, and the
// other functions test it before touching the window.
DialogPtr gFenetre = nullptr;

void DessineBarre(WindowPtr window, int16_t item) {
  BarreAccroche barre{};
  if (!BarreDeItem(item, &barre)) return;
  auto* dialogue = reinterpret_cast<DialogPtr>(window);
  KivoPort* sauve = nullptr;
  GetPort(&sauve);
  SetPort(&dialogue->window.port);
  ForeColor(blackColor);
  BackColor(whiteColor);
  Rect r;
  GetRectItem(dialogue, item, &r);
  EraseRect(&r);

  Rect rectBarre;
  RectBarreAccroche(&r, &rectBarre);
  // Pixels per unit of value. With a bar 290 pixels wide and the range 0.1 to 3.0 this is about
  // 100, so a value of 2.0 falls about 190 pixels from the left edge.
  const float echelle = static_cast<float>(rectBarre.right - rectBarre.left) / (barre.maximum - barre.minimum);
  auto x = static_cast<int16_t>(rectBarre.left + (*barre.valeur - barre.minimum) * echelle);
  // A setting outside the bar's range would put the split outside the bar, so it is held at the
  // nearer end.
  if (x < rectBarre.left) x = rectBarre.left;
  if (x > rectBarre.right) x = rectBarre.right;
  // The Resource Manager keeps the pictures once loaded.
  Handle pleine = GetPicture(kImageBarrePleine);
  Handle vide = GetPicture(kImageBarreVide);
  const Rect avant{rectBarre.top, rectBarre.left, rectBarre.bottom, x};
  const Rect apres{rectBarre.top, x, rectBarre.bottom, static_cast<int16_t>(rectBarre.right - 1)};
  // Both pictures are drawn over the whole bar rect and only the clip changes, so they stay
  // aligned and neither is squeezed as the value moves.
  RgnHandle clip = ClipSurRect(&avant);
  if (pleine) DrawPicture(reinterpret_cast<PicHandle>(pleine), &rectBarre);
  ClipRect(&apres);
  if (vide) DrawPicture(reinterpret_cast<PicHandle>(vide), &rectBarre);
  RestaureClip(clip);

  char libelle[300];
  LibelleBarreAccroche(item, libelle, sizeof libelle);
  SetFonteTexte(kPoliceLibelle, kTailleLibelle, 0);
  // Light on the dark look's dark ground; the string list's text is UTF-8.
  CouleurTexteDialogue();
  MoveTo(static_cast<int16_t>(r.left + 8), static_cast<int16_t>(r.top + 12));
  KivoDrawUtf8Text(libelle, 0, static_cast<int32_t>(std::strlen(libelle)));
  ForeColor(blackColor);
  SetPort(sauve);
}

}  // namespace

// The record points at the setting itself, so writing through valeur changes the recognition at
// once. For an unknown item the record is left untouched.
bool BarreDeItem(int16_t item, BarreAccroche* barre) {
  ParametresReconnaissance& p = ReglagesReconnaissance();
  if (item == 1) {
    *barre = BarreAccroche{&p.AccrocheLargeurMinimaleBarre, 0.1f, 3.0f, 2.0f};
  } else if (item == 2) {
    *barre = BarreAccroche{&p.AccrochePenteLimite, 0.01f, 1.0f, 0.5f};
  } else {
    return false;
  }
  return true;
}

void RectBarreAccroche(const Rect* item, Rect* barre) {
  *barre = *item;
  barre->top = static_cast<int16_t>(barre->top + kHautLibelle);
}

// The inverse of the scale in DessineBarre: 145 pixels into a 290-pixel bar with the range 0.1 to
// 3.0 gives about 1.55.
float ValeurBarreAccroche(const BarreAccroche& barre, const Rect& rectBarre, int16_t h) {
  const float largeur = rectBarre.right - rectBarre.left;
  // An empty bar would make the scale zero and the division below meaningless.
  if (largeur <= 0) return barre.minimum;
  const float echelle = largeur / (barre.maximum - barre.minimum);
  const float valeur = barre.minimum + static_cast<float>(h - rectBarre.left) / echelle;
  if (valeur < barre.minimum) return barre.minimum;
  if (valeur > barre.maximum) return barre.maximum;
  return valeur;
}

void LibelleBarreAccroche(int16_t item, char* texte, size_t taille) {
  BarreAccroche barre{};
  if (!BarreDeItem(item, &barre)) {
    if (taille) texte[0] = 0;
    return;
  }
  // The cast drops the fraction. A width of 1.0 against the reference 2.0 shows 50%, and the
  // maximum 3.0 shows 150%.
  const auto pourcent = static_cast<int>(*barre.valeur / barre.reference * 100.0f);
  std::snprintf(texte, taille, "%s (%2d%%)",
                GetChaineIndex(static_cast<int16_t>(kListeTextesAccroches + LangueInterface), item), pourcent);
}

DialogPtr OuvreDialogueAccroches() {
  if (gFenetre) return gFenetre;
  KivoPort* sauve = nullptr;
  GetPort(&sauve);
  Handle items = GetResource(FourCC("DITL"), kListeItemsAccroches);
  // Detached, the list belongs to the dialog and no longer to the Resource Manager, so disposing
  // of the window can't free a shared copy and the next opening loads its own.
  if (items) DetachResource(items);
  // Its first place stands above the tool palette's.
  const Rect bornes = PremierePlacePalette(static_cast<int16_t>(kBornesFenetre.right - kBornesFenetre.left),
                                           static_cast<int16_t>(kBornesFenetre.bottom - kBornesFenetre.top),
                                           kHauteurPalette + 24);
  // Created hidden, so that both bars have their drawing procedure before ShowWindow makes the
  // window visible.
  gFenetre = NewDialog(nullptr, &bornes, "", false, kProcFenetre, kInFrontOfAll, false, 0, items);
  if (gFenetre) {
    CarboniseSetWindowClass(&gFenetre->window, kFloatingWindowClass);
    SelectWindow(&gFenetre->window);
    DefAfficheItem(gFenetre, 1, DessineBarre);
    DefAfficheItem(gFenetre, 2, DessineBarre);
    ShowWindow(&gFenetre->window);
  }
  SetPort(sauve);
  return gFenetre;
}

void BasculeDialogueAccroches() {
  // Hidden with the program or miniaturised, the window is shown, not closed.
  if (gFenetre && KivoShowHiddenWindow(&gFenetre->window)) return;
  if (gFenetre) {
    FermeDialogueAccroches(&gFenetre->window);
  } else {
    OuvreDialogueAccroches();
  }
}

void FermeDialogueAccroches(WindowPtr window) {
  if (!gFenetre || window != &gFenetre->window) return;
  DisposeDialog(gFenetre);
  gFenetre = nullptr;
}

bool DialogueAccrochesOuvert() { return gFenetre != nullptr; }

bool EstDialogueAccroches(const KivoPort* port) { return gFenetre && port == &gFenetre->window.port; }

bool GetRectDialogueAccroches(Rect* r) {
  if (!gFenetre) return false;
  const KivoPort& port = gFenetre->window.port;
  *r = port.portRect;
  // Moves the local rect by the distance between its origin and the port's global position: a
  // local top of 0 with globalTop 100 gives a top of 100.
  OffsetRect(r, static_cast<int16_t>(port.globalLeft - port.portRect.left), static_cast<int16_t>(port.globalTop - port.portRect.top));
  return true;
}

void RedessineDialogueAccroches() {
  if (gFenetre) DrawDialog(gFenetre);
}

bool ClicDialogueAccroches(DialogPtr dialogue, const EventRecord* event, int16_t item) {
  if (!gFenetre || dialogue != gFenetre) return false;
  BarreAccroche barre{};
  // A hit on another item still belongs to this window, so it is reported as handled.
  if (!BarreDeItem(item, &barre)) return true;
  KivoPort* sauve = nullptr;
  GetPort(&sauve);
  // GlobalToLocal and GetMouse work in the current port, so it must be this window's for the whole
  // drag.
  SetPort(&dialogue->window.port);
  Point point = event->where;
  GlobalToLocal(&point);
  Rect r, rectBarre;
  GetRectItem(dialogue, item, &r);
  RectBarreAccroche(&r, &rectBarre);
  // Only the press has to fall inside the bar. The drag may then leave it, and ValeurBarreAccroche
  // holds the value at the end of the range.
  if (PtInRect(point, &rectBarre)) {
    // A click alone sets the value under it; a drag follows the mouse.
    do {
      GetMouse(&point);
      *barre.valeur = ValeurBarreAccroche(barre, rectBarre, point.h);
      DessineBarre(&dialogue->window, item);
      SystemTask();
    } while (StillDown());
  }
  SetPort(sauve);
  return true;
}

void ActiveDialogueAccroches(DialogPtr, bool) {}
