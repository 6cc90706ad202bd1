// The recognition progress window: dialog 9000 + language, the drawing of its items (texts, the two-picture bar, the coloured line), the stop button and the wait for Ok.
#include <cstdio>
#include <cstring>
#include <string>

#include "app/progress_window.h"
#include "app/app_utilities.h"
#include "app/dialog_context.h"
#include "app/dialog_items.h"
#include "documents/document.h"
#include "documents/document_files.h"
#include "services/app_strings.h"
#include "services/progress.h"
#include "services/progress_internal.h"
#include "toolkit/base/clock.h"
#include "toolkit/base/memory.h"
#include "toolkit/base/resources.h"
#include "toolkit/graphics/colour.h"
#include "toolkit/graphics/port_scope.h"
#include "toolkit/graphics/quickdraw.h"
#include "toolkit/graphics/regions.h"
#include "toolkit/pictures/pictures.h"
#include "toolkit/text/text.h"
#include "toolkit/text/text_shortening.h"
#include "toolkit/themes/appearance.h"
#include "toolkit/ui/controls.h"
#include "toolkit/ui/events.h"
#include "toolkit/ui/toolbox_utils.h"
#include "toolkit/ui/window_accessors.h"
#include "toolkit/ui/windows.h"

namespace {

ContexteDialogue gContexte;
// The bar's pictures, loaded once and kept for the process's life.
Handle gImagesBarre[2] = {nullptr, nullptr};

constexpr int16_t kImageFait = 131;
constexpr int16_t kImageAFaire = 132;
constexpr int16_t kListeLibelles = 9000;
constexpr uint8_t kNormal = 0;
constexpr uint8_t kGras = 1;

// A copy of the picture's data, owned here rather than by the resource file.
Handle CopieImage(int16_t id) {
  Handle ressource = GetPicture(id);
  if (!ressource) return nullptr;
  const int32_t taille = GetHandleSize(ressource);
  Handle copie = NewHandle(taille, FourCC("PICT"));
  if (copie) std::memcpy(*copie, *ressource, static_cast<size_t>(taille));
  return copie;
}

void ChargeImagesBarre() {
  if (!gImagesBarre[0]) gImagesBarre[0] = CopieImage(kImageFait);
  if (!gImagesBarre[1]) gImagesBarre[1] = CopieImage(kImageAFaire);
}

// Erases the item's rect with the window's background (item 2 clipped to it).
void EffaceItem(DialogPtr d, const Rect& r) {
  RgnHandle clip = NewRgn();
  GetClip(clip);
  ClipRect(&r);
  Rect fond;
  GetRectItem(d, kItemFond, &fond);
  SetThemeBackground(static_cast<uint16_t>(d->window.themeBrush), 32, true);
  EraseRect(&fond);
  SetClip(clip);
  DisposeRgn(clip);
}

float LargeurTexte(const std::string& texte) {
  return KivoTextWidthUtf8(texte.c_str(), 0, static_cast<int32_t>(texte.size()));
}

// A text wider than `largeur` in the port's font gives up characters of
// the file's path it quotes, else of its middle, for an ellipsis.
void AjusteLargeur(char* texte, size_t taille, int16_t largeur) {
  const std::string court = KivoShortenText(texte, largeur, LargeurTexte);
  std::snprintf(texte, taille, "%s", court.c_str());
}

// The text at the left of the rect, its base line 2 pixels above the bottom.
void DessineTexteItem(DialogPtr d, int16_t item, const char* texte, uint8_t style) {
  Rect r;
  GetRectItem(d, item, &r);
  EffaceItem(d, r);
  char affiche[512];
  std::snprintf(affiche, sizeof affiche, "%s", texte ? texte : "");
  ConvertitChaineAffichage(affiche, sizeof affiche);
  TextFont(FonteDialogue());
  TextSize(d->txSize);
  TextFace(style);
  AjusteLargeur(affiche, sizeof affiche, static_cast<int16_t>(r.right - r.left));
  RgnHandle clip = NewRgn();
  GetClip(clip);
  ClipRect(&r);
  MoveTo(r.left, static_cast<int16_t>(r.bottom - 2));
  KivoDrawUtf8Text(affiche, 0, static_cast<int32_t>(std::strlen(affiche)));
  SetClip(clip);
  DisposeRgn(clip);
  TextFace(0);
  ForeColor(blackColor);
}

// The document's path, or interface string 11 for an untitled document.
void TexteDocument(char* texte, size_t taille) {
  if (ListePages.NomDocument[0])
    ConstruitChemin(ListePages.DossierDocument, ListePages.NomDocument, texte, taille);
  else
    std::snprintf(texte, taille, "%s", GetChaineLangue(11));
}

void DessineBarre(DialogPtr d) {
  Rect r;
  GetRectItem(d, kItemBarre, &r);
  const auto coupe = static_cast<int16_t>(r.left + static_cast<double>(gProgression.pourcent) * (r.right - r.left) / 100.0);
  RgnHandle clip = NewRgn();
  GetClip(clip);
  const Rect fait{r.top, r.left, r.bottom, coupe};
  const Rect aFaire{r.top, coupe, r.bottom, static_cast<int16_t>(r.right - 1)};
  const Rect parts[2] = {fait, aFaire};
  for (int i = 0; i < 2; ++i) {
    if (parts[i].right <= parts[i].left) continue;
    ClipRect(&parts[i]);
    if (gImagesBarre[i]) {
      DrawPicture(reinterpret_cast<PicHandle>(gImagesBarre[i]), &r);
    } else {
      ForeColor(i == 0 ? blueColor : whiteColor);
      PaintRect(&r);
      ForeColor(blackColor);
    }
  }
  SetClip(clip);
  DisposeRgn(clip);
}

void DessineItemProgression(WindowPtr fenetre, int16_t item) {
  DialogPtr d = gProgression.fenetre;
  if (!d || fenetre != &d->window) return;
  KivoPortScope port(&gProgression.fenetre->window.port);
  char texte[1600];
  switch (item) {
    case kItemBarre:
      DessineBarre(d);
      break;
    case kItemDocument:
      TexteDocument(texte, sizeof texte);
      DessineTexteItem(d, item, texte, kGras);
      break;
    case kItemPage: {
      const PageDocument* page = ListePages.PageCourante >= 0 ? PageDuDocument(ListePages.PageCourante) : nullptr;
      DessineTexteItem(d, item, page ? page->NomFichier : "", kGras);
      break;
    }
    case kItemNumeroPage:
      std::snprintf(texte, sizeof texte, "%d/%d", ListePages.PageCourante + 1, ListePages.NbPages);
      DessineTexteItem(d, item, texte, kGras);
      break;
    case kItemEcoule:
      DessineTexteItem(d, item, gProgression.texteEcoule, kNormal);
      break;
    case kItemEstime: {
      FormateDuree(EstimationProgression(), gProgression.texteEstime, sizeof gProgression.texteEstime);
      const RGBColor bleu{12000, 12000, 32000};
      RGBForeColor(&bleu);
      DessineTexteItem(d, item, gProgression.texteEstime, kNormal);
      break;
    }
    case kItemPourcent:
      DessineTexteItem(d, item, gProgression.textePourcent, kNormal);
      break;
    case kItemMessage:
      DessineTexteItem(d, item, gProgression.message, kNormal);
      break;
    case kItemStatut:
      DessineTexteItem(d, item, gProgression.statut, kNormal);
      break;
    case kItemCouleur: {
      ForeColor(gProgression.couleur ? gProgression.couleur : blackColor);
      DessineTexteItem(d, item, gProgression.ligneCouleur, static_cast<uint8_t>(gProgression.style));
      if (gProgression.cadre) {
        Rect r;
        GetRectItem(d, item, &r);
        FrameRect(&r);
      }
      break;
    }
    default:
      if (item >= kItemPremierLibelle && item <= kItemDernierLibelle) {
        const auto liste = static_cast<int16_t>(kListeLibelles + LangueInterface);
        DessineTexteItem(d, item, GetChaineIndex(liste, static_cast<int16_t>(item - kItemPremierLibelle + 1)), kNormal);
      }
      break;
  }
}

ControlHandle BoutonArret() {
  DialogPtr d = gProgression.fenetre;
  if (!d) return nullptr;
  Rect r;
  GetRectItem(d, kItemArret, &r);
  ControlHandle bouton = nullptr;
  const Point coin{static_cast<int16_t>(r.top + 2), static_cast<int16_t>(r.left + 2)};
  FindControl(coin, &d->window, &bouton);
  return bouton;
}

}  // namespace

void RedessineItemProgression(int16_t item) {
  if (gProgression.fenetre) DessineItemProgression(&gProgression.fenetre->window, item);
}

bool OuvreDialogueProgression(const char* nom) {
  const auto id = static_cast<int16_t>(kBaseFenetreProgression + LangueInterface);
  if (!FenetreProgressionAutorisee() || !RessourceExiste(FourCC("DLOG"), id)) return false;
  ChargeImagesBarre();
  DialogPtr d = OuvreDialogue(id, kPlacementTiersEcran, false, false, false, &gContexte);
  if (!d) return false;
  gProgression.fenetre = d;
  if (nom) {
    char titre[256];
    char format[256];
    std::snprintf(format, sizeof format, "%s", GetChaineLangue(8));
    ConvertitChaineAffichage(format, sizeof format);
    // The interface string places the name through its first "%s".
    const char* marque = std::strstr(format, "%s");
    if (marque)
      std::snprintf(titre, sizeof titre, "%.*s%s%s", static_cast<int>(marque - format), format, nom, marque + 2);
    else
      std::snprintf(titre, sizeof titre, "%s", nom);
    SetWTitle(&d->window, titre);
  }
  for (int16_t item = kItemBarre; item <= kItemDernierLibelle; ++item) DefAfficheItem(d, item, DessineItemProgression);
  const Rect tout = d->window.port.portRect;
  SetRectItem(d, kItemFond, &tout);
  ShowWindow(&d->window);
  {
    KivoPortScope port(&gProgression.fenetre->window.port);
    EffaceItem(d, tout);
  }
  DrawDialog(d);
  DrawControls(&d->window);
  RedessineItemProgression(kItemBarre);
  return true;
}

void FermeDialogueProgression() {
  if (!gProgression.fenetre) return;
  FermeDialogue(&gContexte);
  gProgression.fenetre = nullptr;
}

void SurligneBoutonArret() {
  if (ControlHandle bouton = BoutonArret()) HiliteControlRef(bouton, 1);
}

void AttendBoutonOk() {
  ControlHandle bouton = BoutonArret();
  if (bouton) SetControlTitle(bouton, "Ok");
  // The line awaiting Ok is there to be read: the clicks meant for Stop are
  // no answer (the second click of a double click on Stop that comes as the
  // button turns into Ok, or one that waited in the queue while the work
  // ended). Ok stays inactive, and takes no press made, for the
  // double-click time after it shows.
  const uint32_t pret = TickCount() + static_cast<uint32_t>(GetDblTime());
  bool actif = false;
  if (bouton) HiliteControlRef(bouton, 255);
  int16_t item = kAucunItem;
  while (gProgression.fenetre && item != kItemArret) {
    if (!actif) {
      // (A click in another window is no click meant for Stop: the wait
      // takes it, and brings the window back over the one clicked.)
      EventRecord clic{};
      WindowPtr sous = nullptr;
      while (EventAvail(mDownMask, &clic) && static_cast<int32_t>(clic.when - pret) < 0 &&
             FindWindow(clic.where, &sous) != inDesk && sous == &gProgression.fenetre->window)
        GetNextEvent(mDownMask, &clic);
      if (static_cast<int32_t>(TickCount() - pret) >= 0) {
        actif = true;
        if (bouton) HiliteControlRef(bouton, 0);
      }
    }
    AttendEvenementDialogue(&gContexte, &item);
    // Return, which answers for the default button, waits as well.
    if (!actif && item == kItemArret) item = kAucunItem;
    RedessineItemProgression(kItemCouleur);
  }
}

int16_t ClicFenetreProgression() {
  DialogPtr d = gProgression.fenetre;
  if (!d) return 0;
  int16_t item = 0;
  {
    KivoPortScope port(&gProgression.fenetre->window.port);
    // A click made between two polls is only in the queue: its place is
    // taken; a button held down is where the mouse is.
    EventRecord clic{};
    const bool enAttente = EventAvail(mDownMask, &clic);
    Point local = clic.where;
    if (enAttente) GlobalToLocal(&local);
    else GetMouse(&local);
    WindowPtr sous = nullptr;
    // A queued click counts only where the window is in front (not one in
    // another window that hides it).
    if (!enAttente || (FindWindow(clic.where, &sous) == inContent && sous == &d->window))
      item = static_cast<int16_t>(FindDialogItem(d, local) + 1);
    if (item != kItemArret && Button()) {
      Point global = local;
      LocalToGlobal(&global);
      WindowPtr fenetre = nullptr;
      if (FindWindow(global, &fenetre) == inDrag && fenetre) DragWindow(fenetre, global, nullptr);
    }
    FlushEvents(mDownMask, 0);
  }
  return item;
}
