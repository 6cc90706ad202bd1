// The menu bar: loading the language's menus and the three submenus, every item's enabled and checked state, and the language command.
#include <cstring>
#include <string>

#include "app/app_utilities.h"
#include "app/commands/commands.h"
#include "app/error_dialog.h"
#include "app/external_programs.h"
#include "app/language_file.h"
#include "app/page_window.h"
#include "app/settings/beam_window.h"
#include "app/windows/page_list_window.h"
#include "app/windows/tool_palette.h"
#include "documents/document.h"
#include "documents/recent_files.h"
#include "services/app_strings.h"
#include "toolkit/base/memory.h"
#include "toolkit/text/kivo_string.h"
#include "toolkit/ui/menus.h"
#include "toolkit/ui/scrap.h"

namespace {

// Items of the menus whose state follows the document and the windows.
constexpr int16_t kItemEnregistrer = 3;
constexpr int16_t kItemEnregistrerSous = 4;
constexpr int16_t kItemEditeurPartition = 7;
// The language string whose "%s" receives the path read from the editor's link.
constexpr int16_t kChaineEditeurPartition = 18;
// The scrap type whose presence enables both paste items of the Edit menu.
constexpr OSType kTypePagePressePapier = FourCC("Tsfs");

// Takes a menu's position k in the language's bar, not its id; item 0 stands for the whole menu.
void Active(int16_t k, int16_t item, bool actif) { ActiveItemMenu(IdMenu(k), actif, item); }

void Coche(int16_t k, int16_t item, bool coche) {
  if (MenuHandle menu = GetMenuHandle(IdMenu(k))) CheckMenuItem(menu, item, coche);
}

// The sibling editor's item names the editor when its link exists.
void MetAJourEditeurPartition() {
  char chemin[256] = {0}, vide[256] = {0};
  // A result of 0 means there is no link: the item is disabled and keeps whatever text it had.
  if (LitLienEditeurPartition(chemin, vide) == 0) {
    Active(kMenuFichier, kItemEditeurPartition, false);
    return;
  }
  std::string texte = GetChaineLangue(kChaineEditeurPartition);
  // Only the first "%s" is replaced, and by plain substitution, so a percent sign in the path is
  // never read as a format. A string without the mark is shown as it is; an empty one leaves the
  // old text.
  const size_t trou = texte.find("%s");
  if (trou != std::string::npos) texte.replace(trou, 2, chemin);
  if (!texte.empty())
    if (MenuHandle menu = GetMenuHandle(IdMenu(kMenuFichier)))
      KivoSetMenuItemTextUtf8(menu, kItemEditeurPartition, texte.c_str());
  Active(kMenuFichier, kItemEditeurPartition, true);
}

void MetAJourMenuImage() {
  const PageDocument* page = PageDuDocument(ListePages.PageCourante);
  const bool image = page && ListePages.ImageCourante;
  // Without an image the whole menu is disabled, and the early return leaves its items' old marks
  // until an image is back.
  Active(kMenuImage, 0, image);
  if (!image) return;
  // NbRotations counts clockwise quarter turns modulo 4, so at most one of the three turns is
  // checked and 0 checks none. An anticlockwise turn from 0 gives (0 - 1) & 3 = 3, which checks
  // item 5.
  Coche(kMenuImage, 3, page->NbRotations == 2);
  Coche(kMenuImage, 4, page->NbRotations == 1);
  Coche(kMenuImage, 5, page->NbRotations == 3);
  Coche(kMenuImage, 7, page->VideoInverse != 0);
  Coche(kMenuImage, 9, page->MangeMarge != 0);
  Coche(kMenuImage, 11, page->Depoussiere != 0);
  Coche(kMenuImage, 15, page->Seuillage != 0);
  Active(kMenuImage, 16, page->Seuillage != 0);
  Active(kMenuImage, 17, page->Seuillage != 0);
  // The level runs from 1 to 5 and each step item goes off at its end: at 5 only item 13 stays
  // enabled, at 1 only item 12, and both are off without despeckling.
  Active(kMenuImage, 12, page->Depoussiere && page->NiveauDepoussiere < 5);
  Active(kMenuImage, 13, page->Depoussiere && page->NiveauDepoussiere > 1);
}

// This submenu has a fixed id, so it is looked up without IdMenu. Item n stands for language n -
// 1.
void MetAJourMenuLangue() {
  MenuHandle menu = GetMenuHandle(kMenuLangue);
  if (!menu) return;
  const int16_t n = CountMenuItems(menu);
  for (int16_t item = 1; item <= n; ++item) {
    const auto langue = static_cast<int16_t>(item - 1);
    ActiveItemMenu(kMenuLangue, LangueDisponible(langue), item);
    CheckMenuItem(menu, item, langue == LangueInterface);
  }
}

}  // namespace

// Menu 1 is 1001 in language 0 and 3001 in language 2. The result follows LangueInterface, so an
// id kept across a language change no longer names a menu of the bar.
int16_t IdMenu(int16_t k) { return static_cast<int16_t>(LangueInterface * 1000 + 1000 + k); }

bool ChargeMenus() {
  // The toolkit speaks the interface language too: the application menu's
  // own items (Hide, Show All, Quit) follow the menus.
  KivoSetLanguage(LangueInterface);
  const auto barre = static_cast<int16_t>(1000 + LangueInterface);
  Handle liste = GetNewMBar(barre);
  // Leaving here keeps the present bar in place, since nothing has been installed yet.
  if (!liste) return false;
  SetMenuBar(liste);
  DisposeHandle(liste);
  for (const int16_t id : {kMenuLangue, kMenuRecents, kMenuSupplementaire}) {
    MenuHandle menu = GetMenu(id);
    if (!menu) {
      // A missing submenu is reported and passed over; the bar is still completed and the function
      // still returns true.
      AfficheErreur("Can't found menu");
      continue;
    }
    // The position -1 installs the menu as a submenu, reachable through an item, without a title
    // in the bar.
    InsertMenu(menu, -1);
  }
  DrawMenuBar();
  LibereRessource(FourCC("MBAR"), barre);
  // Comes after the loop, which has put the recent-files menu in place.
  ConstruitMenuFichiersRecents();
  return true;
}

void ActiveItemMenu(int16_t id, bool actif, int16_t item) {
  MenuHandle menu = GetMenuHandle(id);
  if (!menu) return;
  if (actif) {
    EnableMenuItem(menu, item);
  } else {
    DisableMenuItem(menu, item);
  }
}

void AjouteItemMenu(MenuHandle menu, const char* texte, bool coche) {
  if (!menu || !texte) return;
  // The text is set as it stands: a name's metacharacters are not commands.
  const int16_t item = static_cast<int16_t>(CountMenuItems(menu) + 1);
  // The "x" is a placeholder for the real text. The item's number is worked out before the
  // insertion: with 5 items, the new one goes after the fifth and becomes 6.
  if (InsertMenuItem(menu, "x", CountMenuItems(menu)) != noErr) return;
  KivoSetMenuItemTextUtf8(menu, item, texte);
  if (coche) CheckMenuItem(menu, item, true);
}

// Everything is read afresh from the document, the windows and the scrap, with nothing remembered
// between calls. A change made outside GereMenu therefore shows only once this has run again.
void MetAJourMenus() {
  const bool pages = ListePages.NbPages != 0;
  const bool pageCourante = PageDuDocument(ListePages.PageCourante) != nullptr;
  Active(kMenuFichier, kItemEnregistrer, true);
  Active(kMenuFichier, kItemEnregistrerSous, pages);
  MetAJourEditeurPartition();
  Active(kMenuAcquisition, 3, false);
  Active(kMenuAcquisition, 4, false);
  Active(kMenuEdition, 1, AnnulationPossible());
  for (const int16_t item : {3, 4, 6}) Active(kMenuEdition, item, pageCourante);
  // With a null handle Getscrap only reports the size of the data; a missing type gives no
  // positive value.
  const bool pagePressePapier = Getscrap(nullptr, kTypePagePressePapier, nullptr) > 0;
  Active(kMenuEdition, 5, pagePressePapier);
  Active(kMenuEdition, 7, pagePressePapier);
  MetAJourMenuImage();
  Active(kMenuTraitement, 1, pages);
  Active(kMenuTraitement, 2, pages);
  const bool pageOuverte = FenetrePageOuverte();
  Coche(kMenuAffichage, 1, pageOuverte);
  Coche(kMenuAffichage, 2, FenetreListePagesOuverte());
  // A missing hook counts as a closed window.
  Coche(kMenuAffichage, 3, Programme().FenetreTutorielsOuverte && Programme().FenetreTutorielsOuverte());
  Coche(kMenuAffichage, 4, PaletteOuverte());
  Coche(kMenuAffichage, 5, DialogueAccrochesOuvert());
  Coche(kMenuAffichage, 14, MarquesVisibles());
  Coche(kMenuAffichage, 15, ResultatsVisibles());
  Coche(kMenuAffichage, 16, ElementsSupprimesVisibles());
  for (int16_t item = 8; item <= 12; ++item) Active(kMenuAffichage, item, pageOuverte);
  MetAJourMenuLangue();
  DrawMenuBar();
}

void ChangeLangue(int16_t langue) {
  // A language without interface strings would leave no menu bar.
  if (langue < 0 || !LangueDisponible(langue)) return;
  // Must be set before ChargeMenus, which derives the bar's id from it, as every IdMenu call does
  // afterwards.
  LangueInterface = langue;
  ChargeMenus();
  EcritLangue(langue);
  ConstruitTitreDocument();
  RedessineFenetrePage();
}
