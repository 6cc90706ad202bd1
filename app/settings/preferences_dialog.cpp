// The preferences dialog: five panes over a working copy of the application's preferences.
#include <cstdio>
#include <cstring>

#include "app/app_utilities.h"
#include "app/colour_palette.h"
#include "app/custom_controls.h"
#include "app/dialog_items.h"
#include "app/error_dialog.h"
#include "app/external_programs.h"
#include "app/settings/settings_dialogs.h"
#include "app/tab_dialogs.h"
#include "documents/document.h"
#include "documents/document_files.h"
#include "documents/preferences.h"
#include "services/app_strings.h"
#include "toolkit/ui/events.h"
#include "toolkit/ui/menus.h"

namespace {

using P = PreferencesApplicationRecord;

// Lets the user edit the application's preferences on gCopie, a file-wide working copy that
// DialoguePreferences loads from PreferencesApplication and writes back only when the tab runner
// returns true. The runner is given three callbacks: RemplitOnglet puts the copy into a pane's
// controls, ItemOnglet reads them back, and AutreItem reacts to the other items. Check boxes,
// radios and the number field reach the copy only through LitOngletCourant, while the pop-up menus
// and colours write to it at once. Item numbers restart on each pane, so an item means something
// only together with its pane.
enum : int16_t {
  kItemDefauts = 6,
  kItemAide = 7,
  // Pane 0.
  kItemChoixEditeur = 13,
  kItemEditeur = 14,
  // Pane 1.
  kItemTypeFichier = 11,
  kItemModeScan = 12,
  // Pane 2.
  kItemChargeAuto = 8,  // 8, 9, 10: ChargeAuto 0, 1, 2
  // Pane 3.
  kItemProfondeur = 8,
  // Pane 4: the four colours.
  kItemCouleur = 8,
};

constexpr int16_t kProfondeurMinimale = 8;
constexpr int16_t kPaletteCouleurs = 128;
constexpr int16_t kMenuTypeFichier = 240;
constexpr int16_t kMenuModeScan = 241;
// The position gives the menu item (index 0 is item 1), and the string itself is what FileType
// stores and is compared with.
constexpr const char* kTypesFichier[] = {"bmp", "png", "tiff", "jpeg"};

// Ties a control to its field through a pointer to member, so that filling and reading a pane
// share one table and a new check box needs a row here. Its clicks must also be let through in
// AutreItem.
struct CasePreference {
  int16_t onglet;
  int16_t item;
  uint8_t P::*champ;
};
// The check boxes of every pane.
constexpr CasePreference kCases[] = {
    {0, 8, &P::AccicheQualiteTitre}, {0, 9, &P::AccicheQualiteNllePage}, {0, 10, &P::AutoriseSons},
    {0, 11, &P::ZoomWindows},        {0, 12, &P::SplashScreen},          {0, 15, &P::ChargerDernierDocument},
    {0, 16, &P::Notification},       {1, 8, &P::TwainFileTransfert},     {1, 9, &P::TwainDebug},
    {1, 10, &P::TwainAssist},        {1, 13, &P::CloseRexton},           {2, 11, &P::TeslirPremierPlan},
    {2, 12, &P::JoueAussitot},
};
// In the order of items 8 to 11 on pane 4: the index is the item minus kItemCouleur, so item 10 is
// index 2, CouleurNoteSupprimee.
int16_t P::*const kCouleurs[] = {&P::CouleurNoteOk, &P::CouleurNoteModifiee, &P::CouleurNoteSupprimee, &P::CouleurAires};

P gCopie;
int16_t gOnglet = 0;

// The list is chosen by language and the text by n: with LangueInterface at 2, the texts come from
// list 1122.
const char* TexteReglage(int16_t n) {
  return GetChaineIndex(static_cast<int16_t>(kListeTextesReglages + LangueInterface), n);
}

// The labels of pane 1's two buttons and the colour swatches of pane 4.
void DessineTypeFichier(WindowPtr window, int16_t item) {
  Rect r;
  GetRectItem(reinterpret_cast<DialogPtr>(window), item, &r);
  DessineBoutonTheme(&r, gCopie.FileType, true);
}
// Reads the copy each time it draws, so a new choice needs only the field changed and the item
// invalidated. Mode 2 shows text 5, kTexteModeScan + 2.
void DessineModeScan(WindowPtr window, int16_t item) {
  Rect r;
  GetRectItem(reinterpret_cast<DialogPtr>(window), item, &r);
  DessineBoutonTheme(&r, TexteReglage(static_cast<int16_t>(kTexteModeScan + gCopie.ScanMode)), true);
}
void DessineCouleur(WindowPtr window, int16_t item) {
  // The range test keeps an item outside the four swatches from indexing past kCouleurs.
  const int16_t n = static_cast<int16_t>(item - kItemCouleur);
  if (n >= 0 && n < 4) DessineItemCouleur(reinterpret_cast<DialogPtr>(window), item, gCopie.*kCouleurs[n]);
}

// The editor comes from LitConfigEditeurExterne, not from gCopie. When that returns false, texte
// is still all zeros and the field is shown blank.
void RemplitEditeur(DialogPtr dialogue) {
  char nom[256] = {0};
  char dossier[782] = {0};
  char texte[1040] = {0};
  if (LitConfigEditeurExterne(nom, dossier)) ConstruitChemin(dossier, nom, texte, sizeof texte);
  SetTexteItem(dialogue, kItemEditeur, texte);
}

void RemplitOnglet(DialogPtr dialogue, int16_t onglet) {
  for (const CasePreference& c : kCases)
    if (c.onglet == onglet) SetValeurControle(dialogue, c.item, gCopie.*c.champ != 0);
  switch (onglet) {
    case 0:
      RemplitEditeur(dialogue);
      break;
    case 1:
      // The -1 ends the item list. Items 8 and 9 are hidden but still have rows in kCases, so
      // their values go from the copy to the controls and back unchanged.
      SetItemsVisibles(dialogue, false, 8, 9, 14, 15, -1);
      DefAfficheItem(dialogue, kItemTypeFichier, DessineTypeFichier);
      DefAfficheItem(dialogue, kItemModeScan, DessineModeScan);
      break;
    case 2:
      // The radios are consecutive, so the value is the offset: ChargeAuto 1 turns on item 9.
      SelectionneRadio(dialogue, kItemChargeAuto, kItemChargeAuto + 2,
                       static_cast<int16_t>(kItemChargeAuto + gCopie.ChargeAuto));
      break;
    case 3:
      SetShortItem(dialogue, kItemProfondeur, gCopie.ProfondeurMaxCalcul);
      break;
    case 4:
      for (int16_t i = 0; i < 4; ++i) DefAfficheItem(dialogue, static_cast<int16_t>(kItemCouleur + i), DessineCouleur);
      break;
    default:
      break;
  }
  DrawDialog(dialogue);
}

// The reverse of RemplitOnglet for what the controls hold. Pane 4 needs nothing here, nor do pane
// 1's two menus, since their choices are already in the copy.
void LitOngletCourant(DialogPtr dialogue, int16_t onglet) {
  for (const CasePreference& c : kCases)
    if (c.onglet == onglet) gCopie.*c.champ = GetValeurControle(dialogue, c.item) != 0;
  if (onglet == 2) {
    // If none of the three radios is on, ChargeAuto keeps its earlier value.
    for (int16_t i = 0; i < 3; ++i)
      if (GetValeurControle(dialogue, static_cast<int16_t>(kItemChargeAuto + i))) gCopie.ChargeAuto = i;
  } else if (onglet == 3) {
    char texte[256] = {0};
    GetValItem(dialogue, kItemProfondeur, texte);
    short valeur = 0;
    // Text that is not a number counts as 0 and is then raised to the minimum: "12" gives 12,
    // while "5" and an empty field both give 8.
    if (std::sscanf(texte, "%hd", &valeur) != 1) valeur = 0;
    gCopie.ProfondeurMaxCalcul = valeur < kProfondeurMinimale ? kProfondeurMinimale : valeur;
  }
}

// The controls are read only when valide is nonzero; otherwise the copy stays as it was. Returning
// true puts up no objection, whatever the pane holds.
bool ItemOnglet(DialogPtr dialogue, int16_t onglet, int16_t valide) {
  if (valide) LitOngletCourant(dialogue, onglet);
  return true;
}

// A pop-up menu of the texts at the mouse, the current one checked and
// preselected: the item chosen (from 1), 0 for none.
int16_t ChoisitDansMenu(int16_t id, const char* const* textes, int16_t nombre, int16_t courant) {
  MenuHandle menu = NewMenu(id, "");
  if (!menu) return 0;
  for (int16_t i = 0; i < nombre; ++i) {
    // AppendMenu gives a special meaning to some characters in its text, so each item is added
    // blank and its real text set afterwards.
    AppendMenu(menu, " ");
    KivoSetMenuItemTextUtf8(menu, static_cast<int16_t>(i + 1), textes[i]);
  }
  if (courant >= 1 && courant <= nombre) CheckMenuItem(menu, courant, true);
  // With -1 the menu joins the menu list without appearing in the bar, which PopUpMenuSelect
  // needs.
  InsertMenu(menu, -1);
  Point souris{};
  GetMouse(&souris);
  // GetMouse answers in the coordinates of the current port, but the pop-up is placed in screen
  // coordinates.
  LocalToGlobal(&souris);
  const int32_t choix = PopUpMenuSelect(menu, souris.v, souris.h, courant >= 1 ? courant : 1);
  // The menu leaves the menu list before its memory goes, so the list never holds a freed handle.
  DeleteMenu(id);
  DisposeMenu(menu);
  // The low word is the item and the high word the menu id; a menu left without a choice gives 0.
  return static_cast<int16_t>(choix & 0xFFFF);
}

void ChoisitTypeFichier(DialogPtr dialogue) {
  // Stays 0 when FileType matches none of the four: nothing is checked, the menu opens on its
  // first item, and the field keeps its text unless a choice is made.
  int16_t courant = 0;
  for (int16_t i = 0; i < 4; ++i)
    if (std::strcmp(gCopie.FileType, kTypesFichier[i]) == 0) courant = static_cast<int16_t>(i + 1);
  const int16_t choix = ChoisitDansMenu(kMenuTypeFichier, kTypesFichier, 4, courant);
  if (choix < 1 || choix > 4) return;
  std::snprintf(gCopie.FileType, sizeof gCopie.FileType, "%s", kTypesFichier[choix - 1]);
  InvalideItem(dialogue, kItemTypeFichier);
}

void ChoisitModeScan(DialogPtr dialogue) {
  // Each text is copied: the string lookup hands out one shared buffer.
  char modes[3][256];
  const char* textes[3];
  for (int16_t i = 0; i < 3; ++i) {
    std::snprintf(modes[i], sizeof modes[i], "%s", TexteReglage(static_cast<int16_t>(kTexteModeScan + i)));
    textes[i] = modes[i];
  }
  // Modes count from 0 and menu items from 1: mode 2 is passed as item 3, and choosing item 3
  // stores 2 again.
  const int16_t choix = ChoisitDansMenu(kMenuModeScan, textes, 3, static_cast<int16_t>(gCopie.ScanMode + 1));
  if (choix < 1 || choix > 3) return;
  gCopie.ScanMode = static_cast<int16_t>(choix - 1);
  InvalideItem(dialogue, kItemModeScan);
}

// The defaults and help items have the same numbers on each pane, so they are handled before the
// switch, which must know the pane: item 8 is a check box on pane 0, a radio on pane 2 and a
// swatch on pane 4.
void AutreItem(DialogPtr dialogue, int16_t onglet, int16_t item) {
  if (item == kItemDefauts) {
    if (DemandeConfirmation(nullptr, 0, TexteReglage(kTexteConfirmeDefauts))) {
      // Only the working copy is reset, for all panes at once; the application's record waits for
      // OK.
      InitPreferences(&gCopie);
      RemplitOnglet(dialogue, onglet);
    }
    return;
  }
  if (item == kItemAide) {
    OuvreAide("configuration.htm");
    return;
  }
  switch (onglet) {
    case 0:
      if (item == kItemChoixEditeur || item == kItemEditeur) {
        if (EcritConfigEditeurExterne()) RemplitOnglet(dialogue, onglet);
        return;
      }
      if ((item >= 8 && item <= 12) || item == 15 || item == 16) BasculeControle(dialogue, item);
      return;
    case 1:
      // The scanner's quitting (13) toggles like the other check boxes: the
      // dialog layer leaves every check box to its caller.
      if ((item >= 8 && item <= 10) || item == 13) BasculeControle(dialogue, item);
      if (item == kItemTypeFichier) ChoisitTypeFichier(dialogue);
      if (item == kItemModeScan) ChoisitModeScan(dialogue);
      return;
    case 2:
      if (item >= kItemChargeAuto && item <= kItemChargeAuto + 2)
        SelectionneRadio(dialogue, kItemChargeAuto, kItemChargeAuto + 2, item);
      if (item == 11 || item == 12) BasculeControle(dialogue, item);
      return;
    case 4:
      if (item >= kItemCouleur && item < kItemCouleur + 4) {
        // The palette works on a local value, so the field changes only when a colour is accepted.
        int16_t couleur = gCopie.*kCouleurs[item - kItemCouleur];
        if (ChoisitCouleurPalette(kPaletteCouleurs, &couleur)) gCopie.*kCouleurs[item - kItemCouleur] = couleur;
        RedessineItem(dialogue, item);
      }
      return;
    default:
      return;
  }
}

}  // namespace

bool DialoguePreferences() {
  // Each opening starts again from the live record, which drops whatever a cancelled dialog left
  // in the copy.
  gCopie = PreferencesApplication;
  const auto id = static_cast<int16_t>(kBaseDialoguePreferences + LangueInterface);
  if (GereDialogueOnglets(id, id, &gOnglet, RemplitOnglet, ItemOnglet, AutreItem, TacheReglagesTest())) {
    // The record must be replaced first: the title hook and EcritPreferences are given no argument
    // and so cannot see the copy.
    PreferencesApplication = gCopie;
    if (Crochets().TitreFenetrePage) Crochets().TitreFenetrePage();
    EcritPreferences();
  }
  return true;
}

int16_t OngletPreferencesCourant() { return gOnglet; }
