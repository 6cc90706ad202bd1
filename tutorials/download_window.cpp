// The download status window (dialog 2090 + language): item 1 Cancel, 2 the
// title, 3 the status line, 4 the bar area.
#include "tutorials/download_window.h"

#include <cstdarg>
#include <cstdio>

#include "app/dialog_context.h"
#include "app/dialog_items.h"
#include "services/app_strings.h"
#include "services/progress.h"
#include "toolkit/base/clock.h"
#include "toolkit/base/resources.h"
#include "toolkit/graphics/colour.h"
#include "toolkit/graphics/quickdraw.h"
#include "toolkit/ui/events.h"

namespace {

constexpr int16_t kItemAnnuler = 1;
constexpr int16_t kItemTitre = 2;
constexpr int16_t kItemEtat = 3;
constexpr int16_t kItemBarre = 4;
// Counted in TickCount ticks, about sixty a second, so events are looked at roughly twice a
// second.
constexpr uint32_t kIntervallePoll = 30;

ContexteDialogue gContexte{};
uint32_t gProchainPoll = 0;
char gEtat[512] = {};

// The bar area: erased in the window background of the theme.
void DessineZoneBarre(WindowPtr fenetre, int16_t item) {
  KivoPort* avant = nullptr;
  GetPort(&avant);
  SetPort(&fenetre->port);
  Rect r;
  GetRectItem(reinterpret_cast<DialogPtr>(fenetre), item, &r);
  const RGBColor fond = KivoIsDarkMode() ? RGBColor{0, 0, 0} : RGBColor{0xFFFF, 0xFFFF, 0xFFFF};
  RGBBackColor(&fond);
  EraseRect(&r);
  // The back colour belongs to the port, so it is set back to white before the caller's port
  // returns.
  BackColor(whiteColor);
  SetPort(avant);
}

}  // namespace

bool FenetreTelechargementOuverte() { return gContexte.dialogue != nullptr; }

void OuvreFenetreTelechargement(const char* titre, bool) {
  const auto id = static_cast<int16_t>(kBaseFenetreTelechargement + LangueInterface);
  // A call while the window is already open skips the creation and only changes the title and
  // restarts the polling.
  if (!gContexte.dialogue) {
    // Without the dialog (a windowless run) there is nothing to show.
    Handle modele = GetResource(FourCC("DLOG"), id);
    if (!modele) return;
    OuvreDialogue(id, kPlacementTiersEcran, false, false, true, &gContexte);
    if (!gContexte.dialogue) return;
  }
  SetTexteItem(gContexte.dialogue, kItemTitre, titre ? titre : "");
  TesteAnnulationTelechargement();
  DefAfficheItem(gContexte.dialogue, kItemBarre, DessineZoneBarre);
  // Zero lets the next status call poll at once instead of waiting out the interval the test above
  // may have started.
  gProchainPoll = 0;
}

// The text is formatted even with no window, so DernierEtatTelechargement still has it; the result
// is then false. Text beyond 511 bytes is cut.
bool AfficheEtatTelechargement(const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::vsnprintf(gEtat, sizeof gEtat, format, args);
  va_end(args);
  if (gContexte.dialogue) SetTexteItem(gContexte.dialogue, kItemEtat, gEtat);
  return TesteAnnulationTelechargement();
}

bool TesteAnnulationTelechargement() {
  // After a poll at tick 1000, calls up to tick 1030 return false without looking at events, and
  // 1031 polls again. False therefore doesn't prove that no cancel is waiting.
  if (!gContexte.dialogue || TickCount() <= gProchainPoll) return false;
  gProchainPoll = TickCount() + kIntervallePoll;
  KivoPort* avant = nullptr;
  GetPort(&avant);
  SetPort(&gContexte.dialogue->window.port);
  int16_t item = kAucunItem;
  AttendEvenementDialogue(&gContexte, &item);
  // A cancel is returned by this one call and not remembered, and the window stays open, so the
  // caller must act on it.
  const bool annule = item == kItemAnnuler || TesteArretClavier();
  SetPort(avant);
  return annule;
}

void FermeFenetreTelechargement() {
  if (!gContexte.dialogue) return;
  FermeDialogue(&gContexte);
  // The null pointer is what marks the window as closed for the other functions; gEtat keeps its
  // last text.
  gContexte.dialogue = nullptr;
}

// Points into the shared buffer, which the next AfficheEtatTelechargement overwrites; empty before
// the first one.
const char* DernierEtatTelechargement() { return gEtat; }
