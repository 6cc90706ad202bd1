// The about box: the splash's picture and version, the scanner's line, and the credits alert behind the picture.
#include "program/startup/about_box.h"

#include <cstdio>

#include "app/dialog_context.h"
#include "app/dialog_items.h"
#include "program/startup/splash.h"
#include "services/app_strings.h"
#include "services/progress.h"
#include "toolkit/ui/dialog_events.h"
#include "toolkit/ui/window_accessors.h"
#include "toolkit/ui/windows.h"

namespace {

void DessineImageAPropos(WindowPtr fenetre, int16_t) {
  KivoPort* avant = qd.thePort;
  SetPort(&fenetre->port);
  DessineSplash(GetDialogFromWindow(fenetre));
  SetPort(avant);
}

}  // namespace

DialogPtr OuvreAProposDe(ContexteDialogue* contexte) {
  DialogPtr dialogue = OuvreDialogue(kDialogueAPropos, kPlacementCentreEcran, false, false, true, contexte);
  if (!dialogue) return nullptr;
  DefAfficheItem(dialogue, 2, DessineImageAPropos);
  // Escape closes it as OK does: item 2, the picture, shows the credits.
  SetDialogCancelItem(dialogue, 1);
  ShowWindow(&dialogue->window);
  // Its texts in the interface's language: the dialog itself is one for all.
  SetTexteItem(dialogue, 3, GetChaineMessage(kMessageAPropos));
  SetTexteItem(dialogue, 4, GetChaineMessage(kMessageScannerAPropos));
  SetPort(&dialogue->window.port);
  DrawDialog(dialogue);
  JoueSonApplication(0);
  return dialogue;
}

void AProposDe() {
  ContexteDialogue contexte;
  if (!OuvreAProposDe(&contexte)) return;
  for (;;) {
    int16_t item = kAucunItem;
    AttendEvenementDialogue(&contexte, &item);
    if (item == 1) break;
    if (item == 2) {
      char credits[256];
      std::snprintf(credits, sizeof credits, "%s", GetChaineMessage(kMessageCredits));
      ParamText(credits, "", "", "");
      Alert(kAlerteCredits, nullptr, 1);
    }
  }
  FermeDialogue(&contexte);
}
