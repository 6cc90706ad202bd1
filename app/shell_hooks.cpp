// The shell's windows installed in the interface hooks of the floors below it.
#include "app/shell_hooks.h"

#include "app/key_time_dialog.h"
#include "app/page_window.h"
#include "app/progress_window.h"
#include "app/result_overlay.h"
#include "services/interface_hooks.h"

// Builds a table of function pointers to the page window, result overlay, key and time dialog and
// progress window, and hands it to DefinitCrochetsInterface, so that lower layers can call these
// windows without including their headers. Run it before anything that relies on those hooks. The
// entries must follow the order in which CrochetsInterface declares its members, as C++ designated
// initialisers require; a member not named here takes its default value.
void InstalleCrochetsInterface() {
  const CrochetsInterface crochets{
      .MontreFenetrePage = MontreFenetrePage,
      .RedessineFenetrePage = RedessineFenetrePage,
      .AjustePageFenetre = AjustePageFenetre,
      .CentrePageSurPoint = CentrePageSurPoint,
      .DefinitOffscreenPage = DefinitOffscreenPage,
      .OffscreenPage = OffscreenPage,
      .SetPortFenetrePage = SetPortFenetrePage,
      .GetRectVuePage = GetRectVuePage,
      .SurlignePortee = SurlignePortee,
      .SetPorteeCourante = SetPorteeCourante,
      .SetDrapeauTraitementPage = SetDrapeauTraitementPage,
      .RazMarquesVisibles = RazMarquesVisibles,
      .DessineResultatPortee = DessineResultatPortee,
      .DialogueArmatureMesure = DialogueArmatureMesure,
      .OuvreDialogueProgression = OuvreDialogueProgression,
      .FermeDialogueProgression = FermeDialogueProgression,
      .RedessineItemProgression = RedessineItemProgression,
      .SurligneBoutonArret = SurligneBoutonArret,
      .AttendBoutonOk = AttendBoutonOk,
      .ClicFenetreProgression = ClicFenetreProgression,
  };
  DefinitCrochetsInterface(&crochets);
}
