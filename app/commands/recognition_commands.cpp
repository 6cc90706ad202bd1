// The two recognition commands: the current page, or every page of the document into one result, then the notification and the hand-off to the score editor.
#include <strings.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "app/commands/recognition_commands.h"
#include "app/commands/commands.h"
#include "app/external_programs.h"
#include "app/page_window.h"
#include "documents/document.h"
#include "documents/document_files.h"
#include "documents/music_owner.h"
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

// True when the music file is the one a page of the document writes.
bool MusiqueDUnePage(const char* musique) {
  for (int16_t i = 0; i < ListePages.NbPages; ++i) {
    char page[sizeof PageDocument::NomFichier + 8];
    NomMusiquePage(i, page, sizeof page);
    if (strcasecmp(page, musique) == 0) return true;
  }
  return false;
}

// The batch's music file is named after the document; an untitled one
// lends it its first page's name, without taking it for its own. It never
// takes the name of a page's own music file (a page's recognition names its
// file after the page): "-all" then follows the name, and a number when
// that is a page's too.
void NomMusiqueLot(char* musique, size_t taille) {
  const PageDocument* premiere = PageDuDocument(0);
  const char* nom = ListePages.NomDocument[0] ? ListePages.NomDocument : premiere ? premiere->NomFichier : "";
  const char* barre = std::strrchr(nom, '/');
  char racine[sizeof ListePages.NomDocument];
  std::snprintf(racine, sizeof racine, "%s", barre ? barre + 1 : nom);
  if (std::strchr(racine, '.')) ChangeExtension(racine, sizeof racine, nullptr);
  std::string nomLot = std::string(racine) + ".msf";
  for (int n = 1; MusiqueDUnePage(nomLot.c_str()) && n < 1000; ++n)
    nomLot = std::string(racine) + "-all" + (n == 1 ? "" : "-" + std::to_string(n)) + ".msf";
  std::snprintf(musique, taille, "%s", nomLot.c_str());
}

// Asks the question, if any, that the run must ask before its music
// replaces the music file (^0, its full path; ^1 what the file holds): true
// to go on.
bool RemplacementAccepte(int16_t run, const char* musique) {
  char detenteur[2100];
  const int16_t question = QuestionRemplacementMusique(run, musique, detenteur, sizeof detenteur);
  if (!question) return true;
  char chemin[1100];
  if (!CheminFichierDossier(kDossierSortie, musique, chemin, sizeof chemin))
    std::snprintf(chemin, sizeof chemin, "%s", musique);
  const char* const parametres[] = {chemin, detenteur};
  char texte[3600];
  RemplaceParametres(GetChaineAlerte(question), parametres, 2, texte, sizeof texte);
  return Crochets().Confirme && Crochets().Confirme(texte);
}

}  // namespace

void DefinitProcLanceEditeur(LanceEditeurProc proc) { gLanceEditeur = proc ? proc : LanceEditeurPartition; }

void ReconnaitPageCourante() {
  if (!PageDuDocument(ListePages.PageCourante) && PageDuDocument(ListePages.PageMarquee))
    SelectionnePage(ListePages.PageMarquee, false);
  if (!PageDuDocument(ListePages.PageCourante)) return;
  // Without its output folder nothing is asked and nothing run: why is said once.
  if (!DossierSortieUtilisable()) return;
  char musique[sizeof PageDocument::NomFichier + 8];
  NomMusiquePage(ListePages.PageCourante, musique, sizeof musique);
  if (!RemplacementAccepte(ListePages.PageCourante, musique)) return;
  // Shown marks are taken out of the page image by swapping ink and mark
  // back: on a page not yet thresholded the mark's grey is also a grey of the
  // scan, which must stay as it was.
  if (MarquesVisibles()) BasculeMarques();
  const bool reconnue = DemandeArmature() && ReconnaitPage(ListePages.PageCourante);
  OublieTouchesTapees();
  if (reconnue && EditeurApresReconnaissance(false)) gLanceEditeur();
}

bool ReconnaitToutesPages() {
  if (ListePages.NbPages == 0 || !DossierSortieUtilisable()) return false;
  char musique[sizeof ListePages.NomDocument + 16];
  NomMusiqueLot(musique, sizeof musique);
  if (!RemplacementAccepte(kRunLot, musique) || !DemandeArmature()) return false;
  const bool resultat = ReconnaitLot(musique);
  OublieTouchesTapees();
  if (!resultat) return false;
  // The notification names the music file written, which an untitled
  // document's path would not.
  if (PreferencesApplication.Notification) KivoNotify(DernierFichierMusique(), "ZInT", "End of  process.", "glass");
  if (EditeurApresReconnaissance(true)) gLanceEditeur();
  return resultat;
}
