// The two recognition commands: the current page, or every page of the document into one result, then the notification and the hand-off to the score editor.
#include <cstdio>
#include <cstring>

#include "app/commands/recognition_commands.h"
#include "app/commands/commands.h"
#include "app/external_programs.h"
#include "app/page_window.h"
#include "documents/document.h"
#include "documents/document_files.h"
#include "documents/page_drivers.h"
#include "documents/page_selection.h"
#include "documents/preferences.h"
#include "recognition/staff_start.h"
#include "services/app_strings.h"
#include "toolkit/gtk/desktop_services.h"

namespace {

LanceEditeurProc gLanceEditeur = LanceEditeurPartition;

// Keys typed while a run held the interface are not commands for what
// follows it (a Backspace would delete a page).
void OublieTouchesTapees() { FlushEvents(keyDownMask | autoKeyMask, 0); }

bool EditeurApresReconnaissance(bool lot) {
  const int32_t charge = PreferencesApplication.ChargeAuto;
  return PreferencesApplication.TeslirPremierPlan && (charge == 1 || (lot && charge == 2));
}

// The batch's result files are named after the document; an untitled one
// lends them its first page's name, without taking it for its own.
const char* NomResultatsLot() {
  if (ListePages.NomDocument[0]) return ListePages.NomDocument;
  const PageDocument* premiere = PageDuDocument(0);
  return premiere ? premiere->NomFichier : "";
}

}  // namespace

void DefinitProcLanceEditeur(LanceEditeurProc proc) { gLanceEditeur = proc ? proc : LanceEditeurPartition; }

void ReconnaitPageCourante() {
  if (!PageDuDocument(ListePages.PageCourante) && PageDuDocument(ListePages.PageMarquee))
    SelectionnePage(ListePages.PageMarquee, false);
  if (!PageDuDocument(ListePages.PageCourante)) return;
  // Shown marks are taken out of the page image by swapping ink and mark
  // back: on a page not yet thresholded the mark's grey is also a grey of the
  // scan, which must stay as it was.
  if (MarquesVisibles()) BasculeMarques();
  const bool reconnue = DemandeArmature() && ReconnaitPage(ListePages.PageCourante);
  OublieTouchesTapees();
  if (reconnue && EditeurApresReconnaissance(false)) gLanceEditeur();
}

bool ReconnaitToutesPages() {
  if (ListePages.NbPages == 0 || !DemandeArmature()) return false;
  char nom[sizeof ListePages.NomDocument];
  std::snprintf(nom, sizeof nom, "%s", NomResultatsLot());
  const bool resultat = ReconnaitLot(nom);
  OublieTouchesTapees();
  if (!resultat) return false;
  // The notification names the music file written, which an untitled
  // document's path would not.
  if (PreferencesApplication.Notification) KivoNotify(DernierFichierMusique(), "ZInT", "End of  process.", "glass");
  if (EditeurApresReconnaissance(true)) gLanceEditeur();
  return resultat;
}
