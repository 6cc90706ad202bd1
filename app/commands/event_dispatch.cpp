// Event dispatch: menu commands and command keys, the page shortcuts, window parts under a click, suspend and resume, high-level events and dialog events.
#include <cstdint>

#include "app/commands/commands.h"
#include "app/dialog_items.h"
#include "app/page_window.h"
#include "documents/document.h"
#include "toolkit/graphics/port_scope.h"
#include "toolkit/graphics/quickdraw.h"
#include "toolkit/ui/apple_events.h"
#include "toolkit/ui/dialog_events.h"
#include "toolkit/ui/menus.h"
#include "toolkit/ui/screens.h"
#include "toolkit/ui/window_accessors.h"

namespace {

// Routes one event of the main loop to the code that answers it. TraiteEvenement deals with keys,
// clicks, suspend and resume, menu choices and desktop closes, then leaves what remains to the
// dialog code at its end. Choices from the bar, a command key or a kMenuSelectEvent all end in
// GereMenu; the close box and the desktop's close both end in FermeFenetre. The flag below is
// written only by suspend and resume events and stays false until the first resume.
bool gApplicationActive = false;

constexpr uint8_t kToucheEffacement = 8;
constexpr uint8_t kToucheEspace = 32;
constexpr uint8_t kTouchePlus = 43;
constexpr uint8_t kToucheMoins = 45;

// The mouse now, in global coordinates.
Point SourisGlobale() {
  Point p{};
  GetMouse(&p);
  LocalToGlobal(&p);
  return p;
}

void TraiteTouche(EventRecord* e) {
  const auto caractere = static_cast<uint8_t>(e->message & 0xFF);
  if (e->modifiers & cmdKey) {
    // The states first, so that a disabled command gives 0.
    MetAJourMenus();
    GereMenu(MenuKey(caractere));
    return;
  }
  // An open tutorials window sees the key first; when it takes it, the page shortcuts below do not
  // run. Command keys have already returned above.
  if (Programme().ToucheFenetreTutoriels && Programme().ToucheFenetreTutoriels(e)) return;
  switch (caractere) {
    case kToucheEffacement:
      // The undo state must be taken while the page still exists. A held key comes back as
      // autoKey, so each repeat records and deletes again.
      MemoriseAnnulation(kAnnulationDocument);
      SupprimePageCourante();
      break;
    case kToucheEspace:
      ReconnaitPageCourante();
      break;
    case kTouchePlus:
      ZoomPage(0.1f);
      break;
    case kToucheMoins:
      ZoomPage(-0.1f);
      break;
    default:
      break;
  }
}

void Agrandit(WindowPtr fenetre) {
  SelectionneFenetre(fenetre);
  const Rect limites = LimitesAgrandissement();
  // The new size comes back packed, height in the high word and width in the low one, and 0 means
  // unchanged. For 640 x 480 it is 0x01E00280: the low word 0x0280 is 640, the high word 0x01E0 is
  // 480.
  const int32_t taille = GrowWindow(fenetre, SourisGlobale(), &limites);
  if (taille == 0) return;
  SizeWindowImpl(fenetre, static_cast<int16_t>(taille & 0xFFFF), static_cast<int16_t>(taille >> 16), true);
  RedimensionneFenetre(fenetre);
}

void ClicContenu(WindowPtr fenetre, EventRecord* e) {
  if (EstFenetreFlottanteApplication(fenetre)) {
    SelectWindow(fenetre);
  } else {
    SelectionneFenetre(fenetre);
  }
  int16_t item = 0;
  if (fenetre->windowKind == 2) {
    DialogPtr dialogue = GetDialogFromWindow(fenetre);
    // GlobalToLocal converts for the current port, so the dialog's port must be current before the
    // point is turned into dialog coordinates.
    KivoPortScope port(GetDialogPort(dialogue));
    Point p = e->where;
    GlobalToLocal(&p);
    // FindDialogItem counts from 0 and gives -1 outside the items; adding 1 yields the item
    // number, or 0 for none.
    item = static_cast<int16_t>(FindDialogItem(dialogue, p) + 1);
    // A click on a disabled item is passed on as item 0, so the window still hears of it but no
    // item reacts.
    if (item > 0 && !ItemActif(dialogue, item)) item = 0;
  }
  ClicFenetre(fenetre, e, item);
  // A click may have changed what the menus offer (an area drawn can be
  // undone): they show it at once.
  MetAJourMenus();
}

void TraiteClic(EventRecord* e) {
  WindowPtr fenetre = nullptr;
  const int16_t partie = FindWindow(e->where, &fenetre);
  switch (partie) {
    case inMenuBar:
      // The states are recomputed before tracking, so the menu that drops down shows the present
      // ones.
      MetAJourMenus();
      GereMenu(MenuSelect(e->where));
      break;
    case inSysWindow:
      SystemClick(e, fenetre);
      break;
    case inContent:
      if (fenetre) ClicContenu(fenetre, e);
      break;
    case inDrag:
      DragWindow(fenetre, SourisGlobale(), nullptr);
      break;
    case inGrow:
      if (fenetre) Agrandit(fenetre);
      break;
    case inGoAway:
      // TrackGoAway follows the mouse until release; leaving the box before then cancels the
      // close.
      if (TrackGoAway(fenetre, e->where)) FermeFenetre(fenetre);
      break;
    case inZoomIn:
    case inZoomOut:
      SelectionneFenetre(fenetre);
      if (fenetre && TrackBox(fenetre, e->where, partie)) {
        KivoPortScope port(GetWindowPort(fenetre));
        ZoomWindow(fenetre, partie, false);
        RedimensionneFenetre(fenetre);
      }
      break;
    default:
      break;
  }
}

void TraiteSystemeExploitation(const EventRecord* e) {
  // The high byte 1 marks suspend and resume; other system events are ignored. Bit 0 then tells
  // them apart: 0x01000001 is a resume, 0x01000000 a suspend.
  if ((e->message >> 24) != 1) return;
  gApplicationActive = (e->message & 1) != 0;
  if (!gApplicationActive) return;
  CurseurFleche();
  VerifieFichiersPagesModifies();
}

// A window that is not a dialog keeps its picture in its port: its update
// only has to be acknowledged.
bool ValideMiseAJour(const EventRecord* e) {
  if (e->what != updateEvt) return false;
  WindowPtr fenetre = reinterpret_cast<WindowPtr>(static_cast<uintptr_t>(e->message));
  if (!fenetre || fenetre->windowKind == 2) return false;
  // This pair empties the window's update region; without it the same update event would keep
  // coming back.
  BeginUpdate(fenetre);
  EndUpdate(fenetre);
  return true;
}

}  // namespace

bool EstApplicationActive() { return gApplicationActive; }

bool SelectionneFenetre(WindowPtr fenetre) {
  if (fenetre) {
    SelectWindow(fenetre);
    MetAJourMenus();
  }
  return true;
}

Rect LimitesAgrandissement() {
  Rect limites = KivoMainScreenBounds();
  // GrowWindow reads this rect as sizes, not as a place: top and left are the least height and
  // width, bottom and right the greatest.
  limites.top = 32;
  limites.left = 64;
  return limites;
}

void TraiteEvenement(EventRecord* e) {
  switch (e->what) {
    case kHighLevelEvent:
      AEProcessEvent(e);
      return;
    case keyDown:
    case autoKey:
      TraiteTouche(e);
      return;
    case mouseDown:
      TraiteClic(e);
      return;
    case osEvt:
      TraiteSystemeExploitation(e);
      return;
    case kMenuSelectEvent:
      GereMenu(static_cast<int32_t>(e->message & 0xFFFFFFFFu));
      return;
    case kKivoWindowCloseEvent:
      // The desktop's close: the path of the close box.
      if (WindowPtr fenetre = KivoCloseEventWindow(e)) FermeFenetre(fenetre);
      return;
    default:
      break;
  }
  // Updates of plain windows are consumed first, so DialogSelect receives only events that belong
  // to dialogs.
  if (ValideMiseAJour(e) || !IsDialogEvent(e)) return;
  if (e->what == activateEvt)
    ActiveFenetre(reinterpret_cast<WindowPtr>(static_cast<uintptr_t>(e->message)), (e->modifiers & activeFlag) != 0);
  DialogSelect(e, nullptr, nullptr);
}
