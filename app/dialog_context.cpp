// Opening, placing, polling and closing the application's dialogs.
#include "app/dialog_context.h"

#include <cstring>

#include "app/error_dialog.h"
#include "app/page_window.h"
#include "services/app_strings.h"
#include "toolkit/base/resources.h"
#include "toolkit/text/fonts.h"
#include "toolkit/ui/dialog_events.h"
#include "toolkit/ui/screens.h"
#include "toolkit/ui/toolbox_utils.h"
#include "toolkit/ui/window_accessors.h"
#include "toolkit/ui/windows.h"

namespace {

constexpr uint32_t kClasseFlottante = 105;
constexpr uint32_t kClasseModale = 103;
constexpr int16_t kTaillePoliceDialogue = 9;

ActivationFenetreProc gActivationFenetre = nullptr;

int16_t gFonteDialogue = -1;  // looked up once

// The title bar's height: the top of the content less the top of the frame.
int16_t HauteurTitre(WindowPtr window) {
  Rect structure;
  CarboniseGetWindowStructureBounds(window, &structure);
  return static_cast<int16_t>(window->port.globalTop - structure.top);
}

void FixePoliceDialogue(DialogPtr dialogue) {
  dialogue->txFont = FonteDialogue();
  dialogue->txSize = kTaillePoliceDialogue;
  dialogue->txFace = 0;
  TextFont(dialogue->txFont);
  TextSize(kTaillePoliceDialogue);
  TextFace(0);
}

// Item 2 of the application's dialogs is their Cancel, when it is a button
// that takes clicks.
bool EstBoutonAnnuler(DialogPtr dialogue) {
  const DialogItemEntry* entree = KivoGetDialogItemEntry(dialogue, 2);
  return entree && !(entree->type & kItemDisableBit) && (entree->type & 0x7F) == kButtonDialogItem;
}

}  // namespace

int16_t FonteDialogue() {
  if (gFonteDialogue < 0) {
    gFonteDialogue = 3;
    if (LangueInterface == kLangueJaponais) {
      const int16_t osaka = KivoGetFontNumber("Osaka");
      if (osaka > 0) gFonteDialogue = osaka;
    }
  }
  return gFonteDialogue;
}

bool EstFenetreFlottante(WindowPtr window) {
  if (!window) return false;
  uint32_t classe = 0;
  KivoGetWindowClass(window, &classe);
  return classe == kClasseFlottante;
}

namespace {

// The first window from `w` on that is visible and neither floating nor
// without a class.
WindowPtr PremiereFenetreDocument(WindowPtr w) {
  for (; w; w = w->nextWindow) {
    if (!w->visible) continue;
    uint32_t classe = 0;
    KivoGetWindowClass(w, &classe);
    if (classe != 0 && classe != kClasseFlottante) return w;
  }
  return nullptr;
}

// The window a dialog `largeur` wide is placed over: the front window, or,
// when it is too narrow to hold the dialog (the page list), the first
// window behind it that can. None when no window can: the dialog then stands
// as one without a window does, where a narrow window at the screen's edge
// would push it off the screen.
WindowPtr FenetreDePlacement(WindowPtr devant, int16_t largeur) {
  for (WindowPtr w = devant; w; w = PremiereFenetreDocument(w->nextWindow))
    if (w->port.portRect.right - w->port.portRect.left >= largeur) return w;
  return nullptr;
}

}  // namespace

WindowPtr FenetreDevant() { return PremiereFenetreDocument(KivoGetWindowList()); }

void DefinitProcActivationFenetre(ActivationFenetreProc proc) { gActivationFenetre = proc; }

void HiliteFenetresApplication(WindowPtr fenetre) {
  for (WindowPtr w = KivoGetWindowList(); w; w = w->nextWindow) {
    if (EstFenetreFlottante(w)) continue;
    const bool actif = w == fenetre;
    if (static_cast<bool>(w->hilited) == actif) continue;
    // HiliteWindow records the window as the active or the last deactivated one.
    HiliteWindow(w, actif);
    if (gActivationFenetre) gActivationFenetre(w, actif);
  }
}

void GetRectEcranFenetre(WindowPtr window, Rect* r) { KivoGetWindowScreenRect(window, nullptr, r); }

Point PlaceDialogue(int32_t placement, const Rect& ecran, int16_t largeur, int16_t hauteur, WindowPtr fenetre) {
  if ((placement == kPlacementSurFenetre || placement == kPlacementHautFenetre) && !fenetre)
    placement = kPlacementTiersEcran;
  int32_t h = 0, v = 0;
  if (placement == kPlacementSurFenetre) {
    // Over the front window's content, wherever that window is.
    const Rect& p = fenetre->port.portRect;
    h = ((p.right - p.left) - largeur) / 2;
    if (h < 0) h = 0;
    h += fenetre->port.globalLeft;
    v = fenetre->port.globalTop + ((p.bottom - p.top) - hauteur) / 2;
  } else if (placement == kPlacementHautFenetre) {
    Rect f;
    CarboniseGetWindowStructureBounds(fenetre, &f);
    h = (f.right + f.left) / 2 - largeur / 2;
    v = f.top + 2 * HauteurTitre(fenetre);
  } else {
    h = (ecran.right + ecran.left) / 2 - largeur / 2;
    if (h < 0) h = 0;
    v = GetMBarHeight() + ((ecran.bottom - ecran.top) - hauteur) / 3;
  }
  // Inside the usable screen; the right and bottom edges win.
  if (h < ecran.left) h = ecran.left;
  if (v < ecran.top) v = ecran.top;
  if (h + largeur > ecran.right) h = ecran.right - largeur;
  if (v + hauteur > ecran.bottom) v = ecran.bottom - hauteur;
  return Point{static_cast<int16_t>(v), static_cast<int16_t>(h)};
}

DialogPtr OuvreDialogue(int16_t id, int32_t placement, bool, bool, bool devant, ContexteDialogue* contexte) {
  const WindowPtr fenetre = FenetreDevant();
  std::memset(contexte, 0, sizeof *contexte);
  contexte->devant = devant;
  GetPort(&contexte->portSauve);

  DialogPtr dialogue = GetNewDialog(id, nullptr, kInFrontOfAll);
  if (!dialogue) {
    AfficheErreur("Bad resource file : DLOG %d not found", id);
    ExitToShell();
    return nullptr;
  }
  SetPort(&dialogue->window.port);
  SelectWindow(&dialogue->window);
  const Rect s = KivoMainScreenBounds();
  const Rect& w = dialogue->window.port.portRect;
  const int16_t largeur = static_cast<int16_t>(w.right - w.left), hauteur = static_cast<int16_t>(w.bottom - w.top);
  int32_t h = ((s.right - s.left) - largeur) / 2;
  if (h < 0) h = 0;
  const int32_t v = GetMBarHeight() + ((s.bottom - s.top) - hauteur) / 2;
  MoveWindow(&dialogue->window, static_cast<int16_t>(h), static_cast<int16_t>(v), true);

  contexte->dialogue = dialogue;
  contexte->id = id;
  KivoRegisterMagicSlot(&contexte->magic);
  SetWRefCon(&dialogue->window, reinterpret_cast<uint64_t>(&contexte->magic));
  CarboniseSetMagicWindow(&dialogue->window, kMagicDialogue);

  CurseurFleche();
  int16_t type = 0;
  GetDialogItem(dialogue, 1, &type, nullptr, nullptr);
  if ((type & 127) == kButtonDialogItem) SetDialogDefaultItem(dialogue, 1);
  FixePoliceDialogue(dialogue);

  if (devant) {
    CarboniseSetWindowClass(&dialogue->window, kClasseModale);
    HiliteWindow(&dialogue->window, true);
    if (placement != kPlacementCentreEcran) {
      Rect ecran;
      GetRectEcranFenetre(&dialogue->window, &ecran);
      const Point p = PlaceDialogue(placement, ecran, largeur, hauteur, FenetreDePlacement(fenetre, largeur));
      FixePoliceDialogue(dialogue);
      MoveWindow(&dialogue->window, p.h, p.v, devant);
    }
  }
  return dialogue;
}

void AttendEvenementDialogue(ContexteDialogue* contexte, int16_t* itemHit, Point* point) {
  *itemHit = kAucunItem;
  DialogPtr dialogue = contexte->dialogue;
  if (!dialogue->window.visible) ShowHide(&dialogue->window, true);
  // The dialog waited on stands in front of the application's windows,
  // whatever came forward since it opened (a page's window, brought forward
  // by its load while a batch's summary waits for its Ok): clicks meant for
  // it would go to the window over it.
  if (FenetreDevant() != &dialogue->window && !EstFenetreFlottante(&dialogue->window))
    SelectWindow(&dialogue->window);

  EventRecord event{};
  // A request (quit, open or print documents) is no dialog's: it waits in
  // the queue for the main loop.
  WaitNextEvent(everyEvent & ~highLevelEventMask, &event, 1, nullptr);
  WindowPtr fenetre = nullptr;
  const int16_t partie = FindWindow(event.where, &fenetre);
  if (point && fenetre) {
    Point local = event.where;
    local.h = static_cast<int16_t>(local.h - fenetre->port.globalLeft + fenetre->port.portRect.left);
    local.v = static_cast<int16_t>(local.v - fenetre->port.globalTop + fenetre->port.portRect.top);
    *point = local;
  }
  // A click in another window of the application is no answer; a window
  // manager raised that window at the click: the dialog comes back over it.
  if (event.what == mouseDown && fenetre && fenetre != &dialogue->window && !EstFenetreFlottante(fenetre))
    SelectWindow(&dialogue->window);
  if (event.what == osEvt && ((event.message >> 24) & 0xFF) == 1) {
    *itemHit = (event.message & 1) ? kItemReprise : kItemSuspension;
    return;
  }
  if (event.what == kKivoWindowCloseEvent) {
    // The desktop's close of the dialog is its Cancel.
    if (KivoCloseEventWindow(&event) == &dialogue->window && EstBoutonAnnuler(dialogue)) *itemHit = 2;
    return;
  }
  if (event.what == mouseDown && partie == inDrag) {
    const Rect limites = KivoDesktopBounds();
    DragWindow(&dialogue->window, event.where, &limites);
    return;
  }
  if (!IsDialogEvent(&event)) return;
  if (event.what == keyDown || event.what == autoKey) {
    if (contexte->filtre && contexte->filtre(contexte, &event, itemHit)) return;
    auto c = static_cast<char>(event.message & 0xFF);
    if (c == 13 || c == 3) {
      *itemHit = 1;
      return;
    }
    if (event.modifiers & cmdKey) {
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
      if (c == 'C' || c == 'V' || c == 'X') {
        if (c == 'C') DialogCopy(dialogue);
        if (c == 'V') DialogPaste(dialogue);
        if (c == 'X') DialogCut(dialogue);
        return;
      }
    }
  }
  DialogPtr touche = nullptr;
  int16_t item = 0;
  if (DialogSelect(&event, &touche, &item) && touche == dialogue) *itemHit = item;
}

void FermeDialogue(ContexteDialogue* contexte) {
  DialogPtr dialogue = contexte->dialogue;
  if (!dialogue) return;
  if (!GetResource(FourCC("DITL"), contexte->id)) AfficheErreur("DITL %d non trouve", contexte->id);
  // The dialog's port must not stay current once it is gone.
  KivoPort* courant = nullptr;
  GetPort(&courant);
  if ((contexte->devant || courant == &dialogue->window.port) && contexte->portSauve) SetPort(contexte->portSauve);
  SetWRefCon(&dialogue->window, 0);
  KivoUnregisterMagicSlot(&contexte->magic);
  DisposeDialog(dialogue);
  contexte->dialogue = nullptr;
  // The window left in front takes the clicks again.
  if (WindowPtr devant = FenetreDevant()) SelectWindow(devant);
  HiliteFenetresApplication(FenetreDevant());
}
