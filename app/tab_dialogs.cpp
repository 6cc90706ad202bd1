// Tab dialogs over 'Tong' and 'Ongl' resources.
#include "app/tab_dialogs.h"

#include <cstring>

#include "app/dialog_context.h"
#include "app/dialog_items.h"
#include "app/error_dialog.h"
#include "app/page_window.h"
#include "toolkit/base/memory.h"
#include "toolkit/base/resources.h"
#include "toolkit/text/text.h"
#include "toolkit/ui/toolbox_utils.h"

namespace {

// Runs a modal dialog whose items are swapped as a whole when the user picks another pane.
// GereDialogueOnglets sets aside the shared table gTable, has ChargeTable fill a new one from the
// resources, then loops on item hits until OK or Cancel. MontreOnglet installs a pane's item list
// and has PoseBandeOnglets rebuild the tab strip inside it; ChangeOnglet first asks the item
// callback whether the current pane may be left. The helpers that show panes count on a loaded
// gTable with at least one pane.
constexpr OSType kTagTable = FourCC("NHMD");
constexpr int16_t kTailleMesure = 10;
constexpr int16_t kTaillePolice = 9;
constexpr int16_t kMargeOnglets = 8;
constexpr int16_t kBordOnglet = 28;

// The current table, saved and restored around a nested tab dialog.
struct TableOnglets {
  Handle table = nullptr;  // EntreeOnglet per pane
  int16_t nombre = 0;
  // Counts panes from 0, while the tabs control counts from 1.
  int16_t courant = 0;
};
TableOnglets gTable;

// The result points into the table's own block, so it is good no longer than the table. With three
// panes, 0 to 2 give an entry and 3 gives null.
EntreeOnglet* Entree(int16_t onglet) {
  if (!gTable.table || onglet < 0 || onglet >= gTable.nombre) return nullptr;
  return reinterpret_cast<EntreeOnglet*>(*gTable.table) + onglet;
}

// Copies the resource out, so the parsers work on the vector and not on the handle. On failure the
// vector keeps its former contents.
bool ResourceBytes(ResType type, int16_t id, std::vector<uint8_t>* bytes) {
  Handle h = GetResource(type, id);
  if (!h || !*h) return false;
  const uint8_t* p = reinterpret_cast<const uint8_t*>(*h);
  bytes->assign(p, p + GetHandleSize(h));
  return true;
}

bool ListeItemsExiste(int16_t ditl) { return GetResource(FourCC("DITL"), ditl) != nullptr; }

// Reads the table and its panes into gTable; false when the dialog cannot run.
bool ChargeTable(DialogPtr dialogue, int16_t tableID) {
  CurseurFleche();
  std::vector<uint8_t> octets;
  std::vector<int16_t> onglets;
  // LitTableOnglets accepts a count of zero, so emptiness is refused here: MontreOnglet needs a
  // pane to show.
  if (!ResourceBytes(FourCC("Tong"), tableID, &octets) || !LitTableOnglets(octets.data(), static_cast<int32_t>(octets.size()), &onglets) ||
      onglets.empty())
    return false;
  // From here on a failure leaves the block in gTable, and GereDialogueOnglets disposes of it on
  // its way out.
  gTable.table = NewHandleClear(static_cast<int32_t>(sizeof(EntreeOnglet) * onglets.size()), kTagTable);
  if (!gTable.table) return false;
  gTable.nombre = static_cast<int16_t>(onglets.size());
  KivoPort* port = nullptr;
  GetPort(&port);
  // TextWidth measures with the current port's font, so the dialog's port and font are set first.
  // Errors in the loop break out instead of returning, which lets the caller's port be restored
  // below.
  SetPort(&dialogue->window.port);
  TextFont(FonteDialogue());
  TextSize(kTailleMesure);
  Rect bande;
  GetRectItem(dialogue, kItemOngletBande, &bande);
  int16_t gauche = static_cast<int16_t>(bande.left + kMargeOnglets);
  bool complet = true;
  for (int16_t i = 0; i < gTable.nombre && complet; ++i) {
    EntreeOnglet lu{};
    if (!ResourceBytes(FourCC("Ongl"), onglets[static_cast<size_t>(i)], &octets) ||
        !LitOnglet(octets.data(), static_cast<int32_t>(octets.size()), &lu)) {
      AfficheErreur("La ressource 'Tong' d'id %d indexe sur un 'Ongl' inconnu d'id %d", tableID,
                    onglets[static_cast<size_t>(i)]);
      complet = false;
      break;
    }
    if (!ListeItemsExiste(lu.ditl)) {
      AfficheErreur("DITL %d non trouve", lu.ditl);
      complet = false;
      break;
    }
    // The tabs are laid end to end. With the strip's left at 10 and a title 40 wide, the first tab
    // is 40 + 28 = 68 wide and runs from 18 to 86, where the next one starts.
    const auto largeur = static_cast<int16_t>(TextWidth(lu.titre, 0, static_cast<int16_t>(std::strlen(lu.titre))) + kBordOnglet);
    SetRect(&lu.onglet, gauche, bande.top, static_cast<int16_t>(gauche + largeur), bande.bottom);
    gauche = static_cast<int16_t>(gauche + largeur);
    *Entree(i) = lu;
  }
  SetPort(port);
  return complet;
}

// Item 5 becomes a tabs control over its box, one tab per pane.
void PoseBandeOnglets(DialogPtr dialogue) {
  DialogItemEntry* e = KivoGetDialogItemEntry(dialogue, kItemOngletBande);
  if (!e) return;
  KivoItemControlSpec spec{};
  spec.bounds = e->box;
  spec.procID = kControlTabSmallProc;
  spec.maximum = gTable.nombre;
  spec.type = kResourceCtrlDialogItem;
  Handle nouveau = KivoNewDialogItemControl(dialogue, kItemOngletBande, &spec, nullptr);
  // The old control goes before the entry takes the new one; assigning first would lose the old
  // handle.
  KivoDisposeDialogControl(e->control);
  e->control = nouveau;
  e->type = kResourceCtrlDialogItem;
  ControlHandle bande = ControleDeItem(dialogue, kItemOngletBande);
  if (!bande) return;
  KivoControlFontStyle style{};
  style.flags = 15;
  style.font = FonteDialogue();
  style.size = kTaillePolice;
  SetControlData(bande, 0, kControlFontStyleTag, sizeof style, &style);
  for (int16_t i = 0; i < gTable.nombre; ++i) {
    uint8_t info[kControlTabInfoSize] = {};
    std::memcpy(info + 4, Entree(i)->titre, std::strlen(Entree(i)->titre));
    // Pane 0 is tab 1, so both the tab part here and the control's value below are the pane index
    // plus one.
    SetControlData(bande, static_cast<int16_t>(i + 1), kControlTabInfoTag, sizeof info, info);
  }
  SetControlMaximum(bande, gTable.nombre);
  SetControlValue(bande, static_cast<int16_t>(gTable.courant + 1));
  ShowControl(bande);
}

// Out-of-range panes are brought to the nearest end: of three panes, 7 shows pane 2 and -1 shows
// pane 0.
void MontreOnglet(DialogPtr dialogue, int16_t onglet) {
  if (onglet >= gTable.nombre) onglet = static_cast<int16_t>(gTable.nombre - 1);
  if (onglet < 0) onglet = 0;
  gTable.courant = onglet;
  // This removes the tab strip too, which is why PoseBandeOnglets has to run again after the new
  // list is appended.
  RemoveDialogItems(dialogue, 1, CountDITL(dialogue), true);
  KivoAppendDITLByID(dialogue, Entree(onglet)->ditl, 2);
  int16_t type = 0;
  GetDialogItem(dialogue, kItemOngletOK, &type, nullptr, nullptr);
  // The mask drops the 128 bit that marks a disabled item, so a disabled OK button still becomes
  // the default.
  if ((type & 127) == kButtonDialogItem) SetDialogDefaultItem(dialogue, kItemOngletOK);
  // The items taken away held the cancel item: Escape cancels every pane.
  SetDialogCancelItem(dialogue, kItemOngletAnnuler);
  PoseBandeOnglets(dialogue);
  KivoPort* port = nullptr;
  GetPort(&port);
  SetPort(&dialogue->window.port);
  EraseRect(&dialogue->window.port.portRect);
  DrawDialog(dialogue);
  // The whole pane is left to update, not only the rects of the items
  // taken away.
  InvalRect(&dialogue->window.port.portRect);
  SetPort(port);
}

// Leaves the current pane for `cible` when the item procedure accepts it.
void ChangeOnglet(DialogPtr dialogue, int16_t cible, ProcItemOnglet item, ProcInitOnglet init) {
  if (item && !item(dialogue, gTable.courant, 1)) {
    // The tab strip goes back to the pane that stays.
    if (ControlHandle bande = ControleDeItem(dialogue, kItemOngletBande))
      SetControlValue(bande, static_cast<int16_t>(gTable.courant + 1));
    return;
  }
  MontreOnglet(dialogue, cible);
  // MontreOnglet has already updated gTable.courant, so init receives the pane really shown, after
  // clamping.
  if (init) init(dialogue, gTable.courant);
}

}  // namespace

bool LitTableOnglets(const uint8_t* donnees, int32_t taille, std::vector<int16_t>* onglets) {
  onglets->clear();
  if (!donnees || taille < 2) return false;
  const auto nombre = static_cast<int16_t>(KivoBigEndian16At(donnees));
  // The layout is a 16-bit count, then one 16-bit id per pane. Bytes 00 02 03 E8 03 E9 give ids
  // 1000 and 1001; a count of 2 needs 6 bytes, and extra bytes are ignored.
  if (nombre < 0 || taille < 2 + 2 * static_cast<int32_t>(nombre)) return false;
  for (int16_t i = 0; i < nombre; ++i) onglets->push_back(static_cast<int16_t>(KivoBigEndian16At(donnees + 2 + 2 * i)));
  return true;
}

bool LitOnglet(const uint8_t* donnees, int32_t taille, EntreeOnglet* entree) {
  *entree = EntreeOnglet{};
  if (!donnees || taille <= 0) return false;
  const auto* fin = static_cast<const uint8_t*>(std::memchr(donnees, 0, static_cast<size_t>(taille)));
  if (!fin) return false;
  const auto longueur = static_cast<int32_t>(fin - donnees);
  // Besides the title, its zero and the two bytes of the item list id must fit: a title of 2
  // characters needs 5 bytes.
  if (longueur + 3 > taille) return false;
  // A long title is cut to 63 bytes to leave room for the final zero. The id is still read after
  // the full title, at fin + 1.
  const int32_t garde = longueur < 63 ? longueur : 63;
  std::memcpy(entree->titre, donnees, static_cast<size_t>(garde));
  entree->titre[garde] = 0;
  entree->ditl = static_cast<int16_t>(KivoBigEndian16At(fin + 1));
  return true;
}

int16_t NombreOngletsCourant() { return gTable.nombre; }
int16_t OngletCourant() { return gTable.courant; }
const EntreeOnglet* EntreeOngletCourante(int16_t onglet) { return Entree(onglet); }

bool GereDialogueOnglets(int16_t dialogueID, int16_t tableID, int16_t* onglet, ProcInitOnglet init,
                         ProcItemOnglet item, ProcAutreItemOnglet autre, ProcTacheOnglet tache) {
  // A callback may open another tab dialog: the nested run works on a fresh table and puts this
  // one back at its end.
  const TableOnglets sauve = gTable;
  gTable = TableOnglets{};
  ContexteDialogue contexte;
  DialogPtr dialogue = OuvreDialogue(dialogueID, kPlacementTiersEcran, false, false, true, &contexte);
  bool ok = false;
  if (dialogue && ChargeTable(dialogue, tableID)) {
    ShowWindow(&dialogue->window);
    MontreOnglet(dialogue, onglet ? *onglet : 0);
    if (init) init(dialogue, gTable.courant);
    int16_t touche = kAucunItem;
    do {
      if (tache) tache(dialogue, gTable.courant);
      Point clic{};
      AttendEvenementDialogue(&contexte, &touche, &clic);
      switch (touche) {
        case kItemOngletOK:
          // A refusal changes the hit to kAucunItem, which keeps the loop running on the same
          // pane.
          if (item && !item(dialogue, gTable.courant, 1)) touche = kAucunItem;
          break;
        case kItemOngletAnnuler:
          if (item) item(dialogue, gTable.courant, 0);
          break;
        case kItemOngletPrecedent:
          // Previous and next wrap around: with three panes, previous from 0 goes to 2 and next
          // from 2 goes to 0.
          ChangeOnglet(dialogue, static_cast<int16_t>(gTable.courant > 0 ? gTable.courant - 1 : gTable.nombre - 1),
                       item, init);
          break;
        case kItemOngletSuivant:
          ChangeOnglet(dialogue, static_cast<int16_t>(gTable.courant + 1 < gTable.nombre ? gTable.courant + 1 : 0),
                       item, init);
          break;
        case kItemOngletBande: {
          // The tab under the click becomes the control's value.
          ControlHandle bande = ControleDeItem(dialogue, kItemOngletBande);
          // A click that hits no tab leaves the value alone, so the target equals the current pane
          // and nothing changes.
          if (bande && TestControl(bande, clic) > 0) SetControlValue(bande, TestControl(bande, clic));
          const int16_t cible = bande ? static_cast<int16_t>(GetControlValue(bande) - 1) : -1;
          if (cible >= 0 && cible != gTable.courant) ChangeOnglet(dialogue, cible, item, init);
          break;
        }
        default:
          if (touche > kItemOngletBande && autre) autre(dialogue, gTable.courant, touche);
          break;
      }
    } while (touche != kItemOngletOK && touche != kItemOngletAnnuler);
    ok = touche == kItemOngletOK;
  }
  if (dialogue) FermeDialogue(&contexte);
  // The last pane is reported after Cancel as well as OK. It must be read before gTable is
  // replaced by the saved table.
  if (onglet && gTable.nombre > 0) *onglet = gTable.courant;
  if (gTable.table) DisposeHandle(gTable.table);
  gTable = sauve;
  return ok;
}
