// The menu commands: GereMenu splits a command into its menu and item and runs the handler of that menu.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/app_utilities.h"
#include "app/commands/commands.h"
#include "app/dialog_context.h"
#include "app/external_programs.h"
#include "app/file_dialogs.h"
#include "app/last_document.h"
#include "app/page_clipboard.h"
#include "app/page_window.h"
#include "app/scanner_link.h"
#include "app/settings/beam_window.h"
#include "app/settings/settings_dialogs.h"
#include "app/windows/page_list_window.h"
#include "app/windows/tool_palette.h"
#include "documents/command_area_list.h"
#include "documents/document.h"
#include "documents/lfs_file.h"
#include "documents/recent_files.h"
#include "documents/recognition_settings.h"
#include "services/app_folders.h"
#include "toolkit/base/files.h"
#include "toolkit/base/folders.h"
#include "toolkit/ui/menus.h"

namespace {

// Shows a folder of the application, or a sub-folder of it, in the file browser.
void MontreDossier(const DossierApp& dossier, const char* sousDossier) {
  char chemin[kKivoPathBufferSize] = {0};
  // A failed lookup or an empty path ends quietly; only a failure to show the folder is reported.
  if (KivoGetFolderPath(dossier.volume, dossier.dossier, chemin) == 0 || !chemin[0]) return;
  std::string complet = chemin;
  if (complet.back() != '/') complet += '/';
  // The path handed on ends in a slash either way: "/a/b" with "Demos" becomes "/a/b/Demos/", and
  // a null sub-folder leaves "/a/b/".
  if (sousDossier) complet += std::string(sousDossier) + "/";
  // A desktop without a file browser, or one that failed, is told.
  const int32_t montre = KivoRevealFolder(complet.c_str());
  // Only 1 counts as shown; any other result is passed to the message together with the path.
  if (montre != 1) SignaleOuvertureImpossible(complet.c_str(), montre);
}

}  // namespace

// A command of 0, as from a disabled key or a menu released without a choice, matches no handler
// and only reaches the two closing calls. With language 0, menu 1001 and item 3 run
// GereMenuFichier(3).
void GereMenu(int32_t commande) {
  // The shift is done unsigned, so the high word comes down without copies of the sign bit.
  const auto menu = static_cast<int16_t>(static_cast<uint32_t>(commande) >> 16);
  const auto item = static_cast<int16_t>(commande & 0xFFFF);
  using Gestionnaire = void (*)(int16_t);
  // The order in which the language's menus are compared.
  static constexpr struct {
    int16_t k;
    Gestionnaire gestionnaire;
  } kMenus[] = {{kMenuApplication, GereMenuApplication}, {kMenuFichier, GereMenuFichier},
                {kMenuEdition, GereMenuEdition},         {kMenuAcquisition, GereMenuAcquisition},
                {kMenuImage, GereMenuImage},             {kMenuTraitement, GereMenuTraitement},
                {kMenuAires, GereMenuAires},             {kMenuAffichage, GereMenuAffichage},
                {kMenuAide, GereMenuAide}};
  bool fait = false;
  // Each id is computed for the language in force, so a command built with another language's id
  // finds no handler here.
  for (const auto& m : kMenus) {
    if (menu != IdMenu(m.k)) continue;
    m.gestionnaire(item);
    fait = true;
    break;
  }
  if (!fait) {
    if (menu == kMenuLangue) {
      // Items count from 1 and languages from 0, so item 1 selects language 0.
      ChangeLangue(static_cast<int16_t>(item - 1));
    } else if (menu == kMenuRecents) {
      GereMenuRecents(item);
    }
    // kMenuIgnore and kMenuSupplementaire carry no command.
  }
  // Reached after each handler that returns, even one the user cancelled, so the title does not
  // stay highlighted. A quit that goes through ends the process before this line.
  HiliteMenu(0);
  MetAJourMenus();
}

void GereMenuApplication(int16_t item) {
  const int16_t id = IdMenu(kMenuApplication);
  // The whole menu is disabled while the about box or the help runs, then enabled again below. The
  // id is taken once, so both calls address the same menu.
  ActiveItemMenu(id, false, 0);
  if (item == 1) {
    if (Programme().AProposDe) Programme().AProposDe();
  } else if (item == 2) {
    OuvreAide(nullptr);
  }
  // Other items would be desk accessories, which this system has none of.
  ActiveItemMenu(id, true, 0);
}

void GereMenuFichier(int16_t item) {
  switch (item) {
    case 1:
      // Cancelling the save prompt leaves the document, its undo state and its settings untouched.
      if (!DemandeSauveDocument()) break;
      DisposeAnnulation();
      VideDocument();
      // The page image is detached before the redraws, so that they show the emptied document
      // rather than the old page.
      DefinitOffscreenPage(nullptr);
      RedessineFenetrePage();
      RedessineListePages();
      ConstruitTitreDocument();
      ChargeConfigStandard(&ListePages.Config);
      // Follows the reload of the standard settings, so that the dialog is redrawn from the new
      // values.
      RedessineDialogueAccroches();
      EcritDernierFichierScan("", "");
      break;
    case 2:
      if (DemandeSauveDocument()) OuvreListeDialogue();
      break;
    case 3:
      SauveDocumentLfs(false);
      break;
    case 4:
      SauveDocumentLfs(true);
      break;
    case 7:
      LanceEditeurPartition();
      break;
    case 8:
      LanceEditeurExterne();
      break;
    case 10:
      DialoguePreferences();
      break;
    case 12:
      // Comes back only when the user cancels the save prompt.
      QuitteApplication();
      break;
    default:
      break;
  }
}

// MetAJourMenus enables items 3, 4 and 6 only with a current page, and 5 and 7 only with a page on
// the scrap. A command key obeys the same states, because they are refreshed before MenuKey is
// asked.
void GereMenuEdition(int16_t item) {
  switch (item) {
    case 1: Annule(); break;
    case 3: Coupe(); break;
    case 4: Copie(); break;
    case 5: ColleRemplace(); break;
    case 6: SupprimePage(); break;
    case 7: Colle(); break;
    default: break;
  }
}

void GereMenuAcquisition(int16_t item) {
  switch (item) {
    // The dialog gets the address of the document's own settings, not of a copy made here.
    case 1: DialogueReglagesReconnaissance(&ListePages.Config); break;
    case 5: AcquierePages(); break;
    case 7: OuvreFichierDialogue(); break;
    default: break;
  }
}

void GereMenuTraitement(int16_t item) {
  if (item == 1) ReconnaitPageCourante();
  if (item == 2) ReconnaitToutesPages();
}

void GereMenuAffichage(int16_t item) {
  switch (item) {
    case 1: BasculeFenetrePage(); break;
    case 2: BasculeFenetreListePages(); break;
    case 3:
      if (Programme().BasculeFenetreTutoriels) Programme().BasculeFenetreTutoriels();
      break;
    case 4: BasculePalette(); break;
    case 5: BasculeDialogueAccroches(); break;
    // Takes the same path as the close box, applied to the window in front.
    case 7: FermeFenetre(FenetreDevant()); break;
    // The two zoom items use the same steps as the plus and minus keys.
    case 8: ZoomPage(0.1f); break;
    case 9: ZoomPage(-0.1f); break;
    case 10:
      RangeFenetrePage();
      RangeFenetreListePages();
      break;
    case 11: AjustePageFenetre(); break;
    case 12: ZoomUnitePage(); break;
    case 14: BasculeMarques(); break;
    case 15: BasculeResultats(); break;
    case 16: BasculeElementsSupprimes(); break;
    default: break;
  }
}

void GereMenuAires(int16_t item) {
  if (item != 1) return;
  MarqueDocumentModifie();
  // Only the current page's areas are freed; other pages keep theirs. The redraw comes after, so
  // that the freed areas leave the window.
  LibereAiresCommande(ListePages.PageCourante);
  RedessineFenetrePage();
}

void GereMenuAide(int16_t item) {
  switch (item) {
    case 1: OuvreAide(nullptr); break;
    case 2:
      if (Programme().OuvreFenetreTutoriels) Programme().OuvreFenetreTutoriels();
      break;
    case 3: MontreDossier(DossiersApplication.Produit, "Demos"); break;
    case 4: MontreDossier(DossiersApplication.Docs, nullptr); break;
    default: break;
  }
}

void GereMenuRecents(int16_t item) {
  int32_t genre = 0;
  char dossier[781] = {0}, nom[64] = {0};
  // Menu item 1 is entry 0 of the list. An item without an entry does nothing.
  if (!TrouveFichierRecent(static_cast<int16_t>(item - 1), &genre, dossier, nom)) return;
  // An image is added to the open document, so it needs no save prompt; a document file replaces
  // the open one and asks first.
  if (genre == kRecentImage) {
    // Opening from this menu leaves the entry where it stands.
    if (!AjouteFichierPages(dossier, nom, false)) SupprimeFichierRecent(nom);
    return;
  }
  // The question comes before the load, and a cancel keeps both the open document and the recent
  // entry.
  if (!DemandeSauveDocument()) return;
  if (ChargeDocumentLfs(dossier, nom, true)) {
    EcritDernierFichierScan(dossier, nom);
  } else {
    // A document that could not be loaded loses its place in the recent files, as an image that
    // added no pages does above.
    SupprimeFichierRecent(nom);
  }
}

bool AjouteFichierPages(const char* dossier, const char* nom, bool recent) {
  // Everything below depends on pages having been added: a failure leaves the view, the recent
  // files and the modified mark as they were.
  if (!AjoutePage(dossier, nom)) return false;
  // The page opened is shown whole, as Open Image shows it.
  AjustePageFenetre();
  if (recent) AjouteFichierRecent(kRecentImage, dossier, nom);
  MarqueDocumentModifie();
  return true;
}

void QuitteApplication() {
  if (!DemandeSauveDocument()) return;
  VideDocument();
  // The hook runs once the document is empty and is the last step before the exit, so it must not
  // count on any page still being there.
  if (Programme().LibereAvantSortie) Programme().LibereAvantSortie();
  // std::exit does not unwind the callers, so destructors of their local objects, such as a port
  // scope, do not run.
  std::exit(0);
}
