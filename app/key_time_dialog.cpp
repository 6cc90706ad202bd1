// The key and time signature dialog with its staff preview.
#include "app/key_time_dialog.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/app_utilities.h"
#include "app/dialog_context.h"
#include "app/dialog_items.h"
#include "services/app_strings.h"
#include "toolkit/text/fonts.h"
#include "toolkit/text/text.h"

namespace {

// Runs a dialog where a scroll bar picks one of fifteen keys and two fields take a time signature.
// Scroll positions and key codes are separate numberings, and both conversion functions go through
// the same table. DialogueArmatureMesure loads the controls from the caller's values, loops until
// OK or Cancel, then reads the controls back after OK. The preview keeps no state: each drawing
// rereads the scroll bar, so its range and value are set before the window is shown.
enum : int16_t {
  kItemOK = 1,
  kItemAnnuler = 2,
  kItemApercu = 3,
  kItemDefilement = 4,
  kItemNumerateur = 5,
  kItemDenominateur = 6,
};

// Indexed by scroll position: 0 gives code 7 (seven sharps), 7 gives code 0 (none), 8 gives code 8
// (one flat). Each code appears once, so the lookup can be reversed.
constexpr int16_t kTonalites[kNbTonalites] = {7, 6, 5, 4, 3, 2, 1, 0, 8, 9, 10, 11, 12, 13, 14};
// Staff steps (half line spaces above the bottom line) of the accidentals in
// the order they are written.
constexpr int16_t kPasDieses[7] = {8, 5, 9, 6, 3, 7, 4};
constexpr int16_t kPasBemols[7] = {4, 7, 3, 6, 2, 5, 1};

constexpr int16_t kTaillePortee = 64;
// One staff step is half of this; DessineApercu writes that half as a literal 3, so the two must
// change together.
constexpr int16_t kEcartLignes = 6;
constexpr int16_t kPremiereAlteration = 28;
constexpr int16_t kPasAlteration = 6;

void (*gTacheTest)(DialogPtr) = nullptr;

int16_t PoliceMusique() {
  int16_t numero = 0;
  KivoFontNameExists("STambrel", &numero);
  return numero;
}

void DessineCaractere(char c, int16_t h, int16_t v) {
  MoveTo(h, v);
  DrawChar(static_cast<unsigned char>(c));
}

// Item 3: the key of the scroll bar on a small treble staff, and its name.
void DessineApercu(WindowPtr window, int16_t item) {
  auto* dialogue = reinterpret_cast<DialogPtr>(window);
  KivoPort* sauve = nullptr;
  GetPort(&sauve);
  SetPort(&dialogue->window.port);
  Rect r;
  GetRectItem(dialogue, item, &r);
  EraseRect(&r);
  const int16_t tonalite = TonaliteDePosition(GetValeurControle(dialogue, kItemDefilement));

  SetFonteTexte(PoliceMusique(), kTaillePortee, 0);
  // The bottom staff line; the other four go up to y0 - 24, and the space below holds the key's
  // name.
  const auto y0 = static_cast<int16_t>(r.bottom - 32);
  for (int16_t i = 0; i < 5; ++i) {
    const auto y = static_cast<int16_t>(y0 - i * kEcartLignes);
    MoveTo(r.left, y);
    LineTo(r.right, y);
  }
  DessineCaractere('&', static_cast<int16_t>(r.left + 4), y0);
  const bool dieses = tonalite < 8;
  // Code 10 gives 3 flats. Code 0 counts as sharps with a count of zero, so no accidental is
  // drawn.
  const int16_t nombre = dieses ? tonalite : static_cast<int16_t>(tonalite - 7);
  for (int16_t i = 0; i < nombre && i < 7; ++i) {
    const int16_t pas = dieses ? kPasDieses[i] : kPasBemols[i];
    // The third sharp (i = 2, step 9) goes at r.left + 40 and y0 - 27, just above the top line.
    DessineCaractere(dieses ? '#' : 'b', static_cast<int16_t>(r.left + kPremiereAlteration + i * kPasAlteration),
                     static_cast<int16_t>(y0 - pas * 3));
  }

  SetFonteTexte(FonteDialogue(), 12, 0);
  FrameRect(&r);
  char nom[256];
  std::snprintf(nom, sizeof nom, "%s",
                GetChaineIndex(static_cast<int16_t>(kListeNomsTonalites + LangueInterface), static_cast<int16_t>(tonalite + 1)));
  const Rect cadre{static_cast<int16_t>(r.bottom - 18), static_cast<int16_t>(r.left + 4), static_cast<int16_t>(r.bottom - 4),
                   static_cast<int16_t>(r.right - 4)};
  DessineTexteAligne(nom, static_cast<int32_t>(std::strlen(nom)), &cadre, 1, 0);
  SetFonteTexte(FonteDialogue(), 9, 0);
  SetPort(sauve);
}

// A field's whole text as a number above 0; false when it is not one.
bool LitNombreItem(DialogPtr dialogue, int16_t item, int16_t* valeur) {
  char texte[256] = {0};
  GetValItem(dialogue, item, texte);
  char* fin = nullptr;
  const long n = std::strtol(texte, &fin, 10);
  while (fin && (*fin == ' ' || *fin == '\t')) ++fin;
  // Trailing blanks are accepted, but "3/4" stops at the slash and fails. A field of blanks only
  // gets past the pointer test and is refused because n is 0. The upper bound keeps the cast to 16
  // bits exact.
  if (fin == texte || !fin || *fin != 0 || n < 1 || n > 32767) return false;
  *valeur = static_cast<int16_t>(n);
  return true;
}

}  // namespace

int16_t TonaliteDePosition(int16_t position) {
  return position >= 0 && position < kNbTonalites ? kTonalites[position] : kTonalites[0];
}

int16_t PositionDeTonalite(int16_t tonalite) {
  for (int16_t i = 0; i < kNbTonalites; ++i)
    if (kTonalites[i] == tonalite) return i;
  return 0;
}

bool DialogueArmatureMesure(int16_t* tonalite, int16_t* numerateur, int16_t* denominateur) {
  ContexteDialogue contexte;
  DialogPtr dialogue = OuvreDialogue(static_cast<int16_t>(kBaseDialogueArmure + LangueInterface), kPlacementSurFenetre,
                                     false, false, true, &contexte);
  if (!dialogue) return false;
  // The range 0 to 14 matches the table's indexes, so a scroll value converts directly to a key
  // code.
  CarboniseSetNewControl(dialogue, kItemDefilement, 0, 0, kNbTonalites - 1);
  SetValeurControle(dialogue, kItemDefilement, PositionDeTonalite(*tonalite));
  DefAfficheItem(dialogue, kItemApercu, DessineApercu);
  // Written through the caller's pointers before the loop, so these defaults remain even after
  // Cancel.
  if (*numerateur < 1) *numerateur = 4;
  if (*denominateur < 1) *denominateur = 4;
  SetShortItem(dialogue, kItemNumerateur, *numerateur);
  SetShortItem(dialogue, kItemDenominateur, *denominateur);
  ShowWindow(&dialogue->window);
  DrawDialog(dialogue);

  int16_t item = kAucunItem;
  do {
    if (gTacheTest) gTacheTest(dialogue);
    Point point{};
    AttendEvenementDialogue(&contexte, &item, &point);
    if (item == kItemDefilement) SuitControleDefilement(dialogue, kItemApercu, point);
  } while (item != kItemOK && item != kItemAnnuler);

  if (item == kItemOK) {
    *tonalite = TonaliteDePosition(GetValeurControle(dialogue, kItemDefilement));
    // Both fields are read into locals first, so "6" over "x" changes neither number.
    int16_t n = 0, d = 0;
    // A field that is no number keeps the time signature the caller had.
    if (LitNombreItem(dialogue, kItemNumerateur, &n) && LitNombreItem(dialogue, kItemDenominateur, &d)) {
      *numerateur = n;
      *denominateur = d;
    }
  }
  FermeDialogue(&contexte);
  return item == kItemOK;
}

void DefinitTacheArmatureTest(void (*tache)(DialogPtr dialogue)) { gTacheTest = tache; }
