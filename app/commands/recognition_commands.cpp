// The two recognition commands: the current page, or every page of the document into one result, then the notification and the hand-off to the score editor.
#include <cstring>

#include "app/app_strings.h"
#include "app/commands/commands.h"
#include "app/commands/recognition_commands.h"
#include "app/external_programs.h"
#include "app/page_window.h"
#include "documents/document.h"
#include "documents/document_files.h"
#include "documents/page_selection.h"
#include "documents/preferences.h"
#include "recognition/page_drivers.h"
#include "recognition/staff_start.h"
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
// lends them its first page's name for the run.
class NomLot {
 public:
  NomLot() {
    std::memcpy(avant_, ListePages.NomDocument, sizeof avant_);
    const PageDocument* premiere = PageDuDocument(0);
    if (ListePages.NomDocument[0] || !premiere) return;
    std::memcpy(ListePages.NomDocument, premiere->NomFichier, sizeof premiere->NomFichier);
    ChangeExtension(ListePages.NomDocument, sizeof ListePages.NomDocument, "lfs");
  }
  ~NomLot() { std::memcpy(ListePages.NomDocument, avant_, sizeof avant_); }
  NomLot(const NomLot&) = delete;
  NomLot& operator=(const NomLot&) = delete;

 private:
  char avant_[sizeof ListePages.NomDocument];
};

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
  bool resultat = false;
  {
    NomLot nom;
    resultat = ReconnaitLot();
  }
  OublieTouchesTapees();
  if (!resultat) return false;
  if (PreferencesApplication.Notification) {
    char chemin[1600];
    ConstruitChemin(ListePages.DossierDocument, ListePages.NomDocument, chemin, sizeof chemin);
    KivoNotify(chemin, "ZInT", "End of  process.", "glass");
  }
  if (EditeurApresReconnaissance(true)) gLanceEditeur();
  return resultat;
}
