// The shell's event handling: windows dragged, closed, grown and redrawn, menu commands and their keys, and the quit request.
#include "app/startup/shell_events.h"

#include <cstdlib>
#include <cstring>

#include "app/app_strings.h"
#include "app/app_utilities.h"
#include "app/dialog_items.h"
#include "app/error_dialog.h"
#include "app/startup/document_window.h"
#include "app/startup/main_application.h"
#include "toolkit/base/files.h"
#include "toolkit/base/memory.h"
#include "toolkit/base/resources.h"
#include "toolkit/ui/events.h"
#include "toolkit/ui/menus.h"
#include "toolkit/ui/screens.h"
#include "toolkit/ui/windows.h"
#include "tutorials/tutorials_window.h"

namespace {

// Menu k of the language's bar has the id language x 1000 + 1000 + k.
constexpr int16_t kMenuApplication = 0;
constexpr int16_t kMenuFichier = 1;
// The same number as kItemOuvrir, but in another menu, so GereMenu compares the menu id before the
// item.
constexpr int16_t kItemAide = 2;
constexpr int16_t kItemOuvrir = 2;
constexpr int16_t kItemQuitter = 12;

// With language 1, the File menu (k = 1) is 2001.
int16_t MenuDeLangue(int16_t k) { return static_cast<int16_t>(LangueInterface * 1000 + 1000 + k); }

void ClicFenetre(EventRecord* e) {
  WindowPtr fenetre = nullptr;
  const int16_t partie = FindWindow(e->where, &fenetre);
  switch (partie) {
    case inMenuBar:
      GereMenu(MenuSelect(e->where));
      break;
    case inDrag: {
      const Rect limite = KivoDesktopBounds();
      DragWindow(fenetre, e->where, &limite);
      break;
    }
    case inGoAway:
      // True only if the button is released inside the close box; moving off it cancels the close.
      if (!TrackGoAway(fenetre, e->where)) break;
      if (fenetre == FenetreDocument()) FermeFenetreDocument();
      FermeFenetreTutoriels(fenetre);
      break;
    case inGrow: {
      // In a Rect's order of top, left, bottom, right: at least 120 pixels each way, at most
      // 32000.
      const Rect limites{120, 120, 32000, 32000};
      const int32_t taille = GrowWindow(fenetre, e->where, &limites);
      // The new height is in the high word and the width in the low one; 0 means the size did not
      // change. 0x01F40190 is 500 high and 400 wide.
      if (taille && fenetre == FenetreDocument())
        RedimensionneFenetreDocument(static_cast<int16_t>(taille & 0xFFFF), static_cast<int16_t>(taille >> 16));
      break;
    }
    case inContent:
      // The click is not used up by bringing the window forward: in the tutorials window it goes
      // on to act on the item under it.
      if (fenetre != FrontWindow()) SelectWindow(fenetre);
      if (FenetreTutoriels() && fenetre == &FenetreTutoriels()->window) {
        const KivoPort& port = fenetre->port;
        // From screen to window coordinates: a click at v = 150 in a port whose globalTop is 100
        // and portRect.top 0 is at 50.
        const Point local{static_cast<int16_t>(e->where.v - port.globalTop + port.portRect.top),
                          static_cast<int16_t>(e->where.h - port.globalLeft + port.portRect.left)};
        auto* dialogue = reinterpret_cast<DialogPtr>(fenetre);
        // FindDialogItem counts from 0 and gives -1 for no item; adding 1 gives the usual item
        // number, with 0 for none. A disabled item is also passed on as 0.
        auto item = static_cast<int16_t>(FindDialogItem(dialogue, local) + 1);
        if (item > 0 && !ItemActif(dialogue, item)) item = 0;
        ClicDansFenetreTutoriels(fenetre, e, item);
      }
      break;
    default:
      break;
  }
}

// The message holds a handle that this function must free. The code is copied out first; a handle
// shorter than 4 bytes leaves it at 0.
void Requete(const EventRecord* e) {
  Handle donnees = reinterpret_cast<Handle>(static_cast<uintptr_t>(e->message));
  if (!donnees) return;
  uint32_t code = 0;
  if (GetHandleSize(donnees) >= 4) std::memcpy(&code, *donnees, 4);
  DisposeHandle(donnees);
  if (code == kKivoQuitRequest) QuitteApplication();
}

void OuvreFichier() {
  StandardFileReply reponse{};
  KivoGetFileForOpen(&reponse, nullptr);
  if (!reponse.good) return;
  // The old window has to go first, or OuvreFenetreDocument would return at once without loading
  // the file. Cancelling the file dialog returns earlier and keeps the present page.
  FermeFenetreDocument();
  OuvreFenetreDocument(reponse.name);
}

}  // namespace

bool ChargeMenus() {
  Handle barre = GetNewMBar(static_cast<int16_t>(1000 + LangueInterface));
  if (!barre) return false;
  SetMenuBar(barre);
  // SetMenuBar makes its own copy of the list, so this handle is released here.
  DisposeHandle(barre);
  DrawMenuBar();
  return true;
}

// Takes the menu id in the high word and the item in the low one, as MenuSelect and MenuKey return
// them. With language 0, menu 1001 and item 12 quit. A command of 0 matches nothing and only
// clears the highlight.
void GereMenu(int32_t commande) {
  const auto menu = static_cast<int16_t>(commande >> 16);
  const auto item = static_cast<int16_t>(commande & 0xFFFF);
  if (menu == MenuDeLangue(kMenuApplication) && item == kItemAide) {
    OuvreAide(nullptr);
  } else if (menu == MenuDeLangue(kMenuFichier)) {
    if (item == kItemOuvrir) OuvreFichier();
    if (item == kItemQuitter) QuitteApplication();
  }
  // Choosing a command leaves its menu title highlighted until this call.
  HiliteMenu(0);
}

// Does not return: std::exit ends the program, so the window and what LibereAvantSortie frees must
// be released before it.
void QuitteApplication() {
  FermeFenetreDocument();
  LibereAvantSortie();
  std::exit(0);
}

void TraiteEvenement(EventRecord* e) {
  switch (e->what) {
    case mouseDown:
      ClicFenetre(e);
      break;
    case keyDown:
    case autoKey:
      if (e->modifiers & cmdKey) {
        // The low byte of the message is the character. Keys pressed without Command go to the
        // tutorials window instead.
        const int32_t commande = MenuKey(static_cast<int16_t>(e->message & 0xFF));
        if (commande) GereMenu(commande);
      } else {
        ToucheFenetreTutoriels(e);
      }
      break;
    case updateEvt: {
      WindowPtr fenetre = reinterpret_cast<WindowPtr>(static_cast<uintptr_t>(e->message));
      if (!fenetre) break;
      // Drawing has to sit between BeginUpdate and EndUpdate: BeginUpdate clears the update
      // region, and without it the same event would keep coming back.
      BeginUpdate(fenetre);
      if (fenetre == FenetreDocument()) DessineFenetreDocument();
      if (FenetreTutoriels() && fenetre == &FenetreTutoriels()->window) DessineFenetreTutoriels();
      EndUpdate(fenetre);
      break;
    }
    case kMenuSelectEvent:
      GereMenu(static_cast<int32_t>(e->message));
      break;
    case kHighLevelEvent:
      Requete(e);
      break;
    default:
      break;
  }
}
