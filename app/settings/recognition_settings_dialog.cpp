// The recognition settings dialog: two panes over a working copy of a document's settings, with import, save as standard and defaults.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/app_utilities.h"
#include "app/dialog_items.h"
#include "app/error_dialog.h"
#include "app/file_dialogs.h"
#include "app/settings/settings_dialogs.h"
#include "app/tab_dialogs.h"
#include "documents/document.h"
#include "documents/tagged_text.h"
#include "services/app_folders.h"
#include "services/app_strings.h"
#include "services/error_reporting.h"
#include "toolkit/base/files.h"
#include "toolkit/base/regular_files.h"

namespace {

// Edits a document's recognition settings on the working copy gCopie, and reads such settings out
// of document files. DialogueReglagesReconnaissance fills the copy from the caller's record and
// copies it back only on OK; in between, the tab runner works through RemplitOnglet, ItemOnglet
// and AutreItem. A click changes just the control, so LitOngletCourant must run before the copy is
// used for anything. Import goes from ImporteConfigDocument, which opens the file, to
// ImporteConfigFlux, which finds the block. The test procedure kept here also serves the
// preferences dialog.
enum : int16_t {
  kItemImporter = 6,
  kItemStandard = 7,
  kItemDefauts = 8,
  kItemAide = 9,
  // Pane 0.
  kItemArmature = 10,  // 10, 11, 12: ModeArmature 0, 1, 2
  kItemClef = 13,      // 13, 14, 15: RechercherClef 0, 1, 2
  kItemAbregee = 16,
  // Pane 1.
  kItemTailleGrace = 12,
};

// Pane 1's check boxes and the fields they show.
struct CaseReglage {
  int16_t item;
  uint8_t ConfigReconnaissance::*champ;
};
// Used to fill, read and toggle pane 1, so a new check box needs only a row here. Item 12 has none
// because it is the grace note number field.
constexpr CaseReglage kCasesSymboles[] = {
    {10, &ConfigReconnaissance::TigeObligatoire},     {11, &ConfigReconnaissance::AutoriserAppogiatures},
    {13, &ConfigReconnaissance::AutoriserTuplets},    {14, &ConfigReconnaissance::AutoriserCorpsInverse},
    {15, &ConfigReconnaissance::AutoriserEffets},     {16, &ConfigReconnaissance::AutoriserLiaisons},
    {17, &ConfigReconnaissance::AutoriserRondes},     {18, &ConfigReconnaissance::AutoriserRuptures},
    {19, &ConfigReconnaissance::calculerTailleTige},
};

// One copy for the whole file, so only one of these dialogs can be open at a time.
ConfigReconnaissance gCopie;
// Outlives the dialog: the runner gets its address, and the next opening starts from the value
// left here.
int16_t gOnglet = 0;
ProcTacheOnglet gTacheTest = nullptr;

// The radio of the group (first, first + 2) that is on, highest first: its
// value 0..2, or the value kept when none is.
int32_t LitGroupeRadio(DialogPtr dialogue, int16_t premier, int32_t garde) {
  for (int16_t i = 2; i >= 0; --i)
    if (GetValeurControle(dialogue, static_cast<int16_t>(premier + i))) return i;
  return garde;
}

// "%hd" of a number field: 0 when empty or not a number.
int16_t LitCourtItem(DialogPtr dialogue, int16_t item) {
  char texte[256] = {0};
  GetValItem(dialogue, item, texte);
  short valeur = 0;
  return std::sscanf(texte, "%hd", &valeur) == 1 ? valeur : 0;
}

void RemplitOnglet(DialogPtr dialogue, int16_t onglet) {
  if (onglet == 0) {
    // A value outside 0..2 (read from a file as it stands) leaves its group off.
    for (int16_t i = 0; i < 3; ++i) {
      // Each radio is set from its own comparison, so at most one of a group is on: ModeArmature 1
      // turns on item 11 and turns off 10 and 12.
      SetValeurControle(dialogue, static_cast<int16_t>(kItemArmature + i), gCopie.ModeArmature == i);
      SetValeurControle(dialogue, static_cast<int16_t>(kItemClef + i), gCopie.RechercherClef == i);
    }
    SetValeurControle(dialogue, kItemAbregee, gCopie.NotationAbregee != 0);
  } else {
    for (const CaseReglage& c : kCasesSymboles) SetValeurControle(dialogue, c.item, gCopie.*c.champ != 0);
    SetShortItem(dialogue, kItemTailleGrace, gCopie.PourcentGraceNote);
  }
}

void LitOngletCourant(DialogPtr dialogue, int16_t onglet) {
  if (onglet == 0) {
    // The present value is passed as the fallback, so one that no radio can show survives: a 7
    // read from a file leaves the group off, and reading the pane gives 7 back.
    gCopie.ModeArmature = LitGroupeRadio(dialogue, kItemArmature, gCopie.ModeArmature);
    gCopie.RechercherClef = LitGroupeRadio(dialogue, kItemClef, gCopie.RechercherClef);
    gCopie.NotationAbregee = GetValeurControle(dialogue, kItemAbregee) != 0;
  } else {
    for (const CaseReglage& c : kCasesSymboles) gCopie.*c.champ = GetValeurControle(dialogue, c.item) != 0;
    gCopie.PourcentGraceNote = LitCourtItem(dialogue, kItemTailleGrace);
  }
}

bool ItemOnglet(DialogPtr dialogue, int16_t onglet, int16_t valide) {
  if (valide) LitOngletCourant(dialogue, onglet);
  return true;
}

// Takes the index of the question in the settings text list for the interface language, and
// returns the user's answer.
bool Confirme(int16_t texte) {
  return DemandeConfirmation(nullptr, 0, GetChaineIndex(static_cast<int16_t>(kListeTextesReglages + LangueInterface), texte));
}

void AutreItem(DialogPtr dialogue, int16_t onglet, int16_t item) {
  switch (item) {
    case kItemImporter: {
      char nom[256] = {0};
      // A cancelled file dialog skips the import, and the pane is refilled only when a block was
      // found. The import goes into the copy, so the document's own record still waits for OK.
      if (DialogueChargeListe(nom) && ImporteConfigDocument(nom, &gCopie)) RemplitOnglet(dialogue, onglet);
      // Runs however the import ended, a cancelled file dialog included.
      SetApplicationPath();
      return;
    }
    case kItemStandard:
      if (Confirme(kTexteConfirmeStandard)) {
        // Clicks since the pane was filled are only in its controls; without this read the
        // standard would be saved without them.
        LitOngletCourant(dialogue, onglet);
        // Done at once, not on OK: cancelling the dialog afterwards does not take it back.
        EcritConfigStandard(&gCopie);
      }
      return;
    case kItemDefauts:
      if (Confirme(kTexteConfirmeDefauts)) {
        // Resets the fields of both panes, although only the one on show has to be refilled here.
        InitConfigReconnaissance(&gCopie);
        RemplitOnglet(dialogue, onglet);
      }
      return;
    case kItemAide:
      OuvreAide("configdoc.htm");
      return;
    default:
      break;
  }
  // The four common items have returned by now. What is left depends on the pane: item 13 is a
  // clef radio on pane 0 and the tuplets box on pane 1.
  if (onglet == 0) {
    if (item >= kItemArmature && item < kItemArmature + 3) SelectionneRadio(dialogue, kItemArmature, kItemArmature + 2, item);
    if (item >= kItemClef && item < kItemClef + 3) SelectionneRadio(dialogue, kItemClef, kItemClef + 2, item);
    if (item == kItemAbregee) BasculeControle(dialogue, item);
    return;
  }
  for (const CaseReglage& c : kCasesSymboles)
    if (c.item == item) BasculeControle(dialogue, item);
}

}  // namespace

bool ImporteConfigFlux(FILE* flux, ConfigReconnaissance* config) {
  if (!flux) return false;
  // LitMot takes no stream, so the file is made the current text source here. The previous source
  // is put back before returning, found or not, so that a caller in the middle of reading another
  // text can go on.
  FILE* precedent = SetFluxTexte(flux);
  char mot[256];
  bool trouve = false;
  while (!trouve && LitMot(mot, 255)) trouve = std::strcmp(mot, "DebutConfig") == 0;
  // Reading resumes just after the "DebutConfig" word, so the block reader starts on the block's
  // first word. Without that word config is not touched.
  if (trouve) LitBlocConfigReconnaissance(config);
  SetFluxTexte(precedent);
  return trouve;
}

bool ImporteConfigDocument(const char* chemin, ConfigReconnaissance* config) {
  if (!chemin) return false;
  // The document chosen is read as a document is: a regular file only, and
  // one that stands for anything else is said for what it is, at once.
  OSErr refus = noErr;
  FILE* flux = KivoFOpenToRead(chemin, nullptr, &refus);
  // Only these three refusals bring up a message; for other failures to open, the caller just gets
  // false.
  if (refus == kKivoFolderNotFileErr || refus == kKivoDeviceNotFileErr || refus == kKivoPipeNotFileErr)
    AfficheErreurAlerte(kAlerteDocumentPasFichier,
                        "'^0' is not read: a document is a file, and this is a folder, a device or a pipe", {chemin});
  if (!flux) return false;
  const bool trouve = ImporteConfigFlux(flux, config);
  // ImporteConfigFlux leaves the stream open, so it is closed here on both outcomes.
  std::fclose(flux);
  return trouve;
}

// config must not be null: it is read before the dialog opens.
bool DialogueReglagesReconnaissance(ConfigReconnaissance* config) {
  gCopie = *config;
  const auto id = static_cast<int16_t>(kBaseDialogueReglages + LangueInterface);
  // On Cancel neither the record nor the document's modified state is touched.
  if (GereDialogueOnglets(id, id, &gOnglet, RemplitOnglet, ItemOnglet, AutreItem, gTacheTest)) {
    *config = gCopie;
    MarqueDocumentModifie();
  }
  return true;
}

int16_t OngletReglagesCourant() { return gOnglet; }

// Set it before opening a dialog: the pointer is handed to the runner when the dialog starts.
void DefinitTacheReglagesTest(ProcTacheOnglet tache) { gTacheTest = tache; }
ProcTacheOnglet TacheReglagesTest() { return gTacheTest; }
