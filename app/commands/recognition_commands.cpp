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
#include "documents/page_drivers.h"
#include "documents/page_selection.h"
#include "documents/preferences.h"
#include "documents/result_file.h"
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

// Questions of the alert list: a page's music over a batch's file, a
// batch's music over a page's, and a page's over another page's.
constexpr int16_t kQuestionPageSurLot = 12;
constexpr int16_t kQuestionLotSurPage = 13;
constexpr int16_t kQuestionPageSurAutrePage = 22;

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

// The question whether to replace the music file (^0, its full path; ^1
// the file of the page whose music it holds): true when the user agrees.
bool RemplacementConfirme(int16_t question, const char* musique, const char* autrePage) {
  char chemin[1100];
  if (!CheminFichierDossier(kDossierSortie, musique, chemin, sizeof chemin))
    std::snprintf(chemin, sizeof chemin, "%s", musique);
  const char* const parametres[] = {chemin, autrePage};
  char texte[1400];
  RemplaceParametres(GetChaineAlerte(question), parametres, 2, texte, sizeof texte);
  return Crochets().Confirme && Crochets().Confirme(texte);
}

// A batch replaces a music file that a page's recognition wrote only when
// the user agrees: true to go on.
bool LotRemplaceAccepte(const char* musique) {
  return AuteurFichierMusique(musique) != kAuteurPage || RemplacementConfirme(kQuestionLotSurPage, musique, "");
}

// A page's music file is named after its file, so another page can name
// the same one (song.pdf's first page and song.png, song.pdf's second page
// and song-2.png). The page replaces the music of a batch, or of a page of
// another file, only when the user agrees; its own it replaces unasked.
bool PageRemplaceAccepte(const char* musique, const char* fichierPage) {
  char auteur[sizeof PageDocument::NomFichier];
  switch (AuteurFichierMusique(musique, auteur, sizeof auteur)) {
    case kAuteurLot: return RemplacementConfirme(kQuestionPageSurLot, musique, "");
    case kAuteurPage:
      return strcasecmp(auteur, fichierPage) == 0 || RemplacementConfirme(kQuestionPageSurAutrePage, musique, auteur);
    default: return true;
  }
}

}  // namespace

void DefinitProcLanceEditeur(LanceEditeurProc proc) { gLanceEditeur = proc ? proc : LanceEditeurPartition; }

void ReconnaitPageCourante() {
  if (!PageDuDocument(ListePages.PageCourante) && PageDuDocument(ListePages.PageMarquee))
    SelectionnePage(ListePages.PageMarquee, false);
  if (!PageDuDocument(ListePages.PageCourante)) return;
  char musique[sizeof PageDocument::NomFichier + 8];
  NomMusiquePage(ListePages.PageCourante, musique, sizeof musique);
  if (!PageRemplaceAccepte(musique, PageDuDocument(ListePages.PageCourante)->NomFichier)) return;
  // Shown marks are taken out of the page image by swapping ink and mark
  // back: on a page not yet thresholded the mark's grey is also a grey of the
  // scan, which must stay as it was.
  if (MarquesVisibles()) BasculeMarques();
  const bool reconnue = DemandeArmature() && ReconnaitPage(ListePages.PageCourante);
  OublieTouchesTapees();
  if (reconnue && EditeurApresReconnaissance(false)) gLanceEditeur();
}

bool ReconnaitToutesPages() {
  if (ListePages.NbPages == 0) return false;
  char musique[sizeof ListePages.NomDocument + 16];
  NomMusiqueLot(musique, sizeof musique);
  if (!LotRemplaceAccepte(musique) || !DemandeArmature()) return false;
  const bool resultat = ReconnaitLot(musique);
  OublieTouchesTapees();
  if (!resultat) return false;
  // The notification names the music file written, which an untitled
  // document's path would not.
  if (PreferencesApplication.Notification) KivoNotify(DernierFichierMusique(), "ZInT", "End of  process.", "glass");
  if (EditeurApresReconnaissance(true)) gLanceEditeur();
  return resultat;
}
