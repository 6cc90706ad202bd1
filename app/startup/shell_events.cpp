// The shell's event handling: windows dragged, closed, grown and redrawn, menu commands and their keys, and the quit request.
#include "app/startup/shell_events.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/app_strings.h"
#include "app/app_utilities.h"
#include "app/error_dialog.h"
#include "app/page_window.h"
#include "documents/document.h"
#include "toolkit/ui/dialogs.h"
#include "app/startup/main_application.h"
#include "toolkit/base/files.h"
#include "toolkit/base/memory.h"
#include "toolkit/base/resources.h"
#include "toolkit/ui/events.h"
#include "toolkit/ui/menus.h"
#include "toolkit/ui/screens.h"
#include "toolkit/ui/window_accessors.h"
#include "toolkit/ui/windows.h"

namespace {

// Menu k of the language's bar has the id language x 1000 + 1000 + k.
constexpr int16_t kMenuApplication = 0;
constexpr int16_t kMenuFichier = 1;
constexpr int16_t kItemAide = 2;
constexpr int16_t kItemOuvrir = 2;
constexpr int16_t kItemQuitter = 12;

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
      if (TrackGoAway(fenetre, e->where)) FermeFenetrePage(fenetre);
      break;
    case inGrow: {
      const Rect limites{160, 160, 32000, 32000};
      const int32_t taille = GrowWindow(fenetre, e->where, &limites);
      if (taille) {
        SizeWindow(fenetre, static_cast<int16_t>(taille & 0xFFFF), static_cast<int16_t>(taille >> 16), true);
        PlaceItemsFenetrePage(FenetrePage());
      }
      break;
    }
    case inContent: {
      if (fenetre != FrontWindow()) SelectWindow(fenetre);
      if (fenetre != GetDialogWindow(FenetrePage())) break;
      KivoPort* avant = nullptr;
      GetPort(&avant);
      SetPortWindowPort(fenetre);
      Point local = e->where;
      GlobalToLocal(&local);
      // FindDialogItem counts items from 0.
      const auto item = static_cast<int16_t>(FindDialogItem(FenetrePage(), local) + 1);
      SetPort(avant);
      if (item > 0) ClicFenetrePage(fenetre, e, item);
      break;
    }
    default:
      break;
  }
}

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
  char dossier[2048];
  std::snprintf(dossier, sizeof dossier, "%s", reponse.name);
  char* barre = std::strrchr(dossier, '/');
  if (!barre) return;
  *barre = 0;
  AjoutePage(dossier[0] ? dossier : "/", barre + 1);
}

}  // namespace

bool ChargeMenus() {
  Handle barre = GetNewMBar(static_cast<int16_t>(1000 + LangueInterface));
  if (!barre) return false;
  SetMenuBar(barre);
  DisposeHandle(barre);
  DrawMenuBar();
  return true;
}

void GereMenu(int32_t commande) {
  const auto menu = static_cast<int16_t>(commande >> 16);
  const auto item = static_cast<int16_t>(commande & 0xFFFF);
  if (menu == MenuDeLangue(kMenuApplication) && item == kItemAide) {
    OuvreAide(nullptr);
  } else if (menu == MenuDeLangue(kMenuFichier)) {
    if (item == kItemOuvrir) OuvreFichier();
    if (item == kItemQuitter) QuitteApplication();
  }
  HiliteMenu(0);
}

void QuitteApplication() {
  FermeFenetrePage(GetDialogWindow(FenetrePage()));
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
        const int32_t commande = MenuKey(static_cast<int16_t>(e->message & 0xFF));
        if (commande) GereMenu(commande);
      } else if ((e->message & 0xFF) == '+') {
        ZoomPage(0.1f);
      } else if ((e->message & 0xFF) == '-') {
        ZoomPage(-0.1f);
      }
      break;
    case updateEvt: {
      WindowPtr fenetre = reinterpret_cast<WindowPtr>(static_cast<uintptr_t>(e->message));
      if (!fenetre) break;
      if (fenetre == GetDialogWindow(FenetrePage())) {
        BeginUpdate(fenetre);
        DrawDialog(FenetrePage());
        EndUpdate(fenetre);
        break;
      }
      BeginUpdate(fenetre);
      EndUpdate(fenetre);
      break;
    }
    case activateEvt:
      ActiveFenetrePage(reinterpret_cast<WindowPtr>(static_cast<uintptr_t>(e->message)), (e->modifiers & 1) != 0);
      break;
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
