// The error dialog (dialog 1000) shown on the error path once a display is open, and the question alerts over the toolkit's standard alert.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "app/dialog_context.h"
#include "app/dialog_items.h"
#include "app/error_dialog.h"
#include "app/app_utilities.h"
#include "app/page_window.h"
#include "services/app_strings.h"
#include "toolkit/base/resources.h"
#include "toolkit/graphics/colour.h"
#include "toolkit/text/kivo_string.h"
#include "toolkit/text/text_edit.h"
#include "toolkit/text/text_shortening.h"
#include "toolkit/themes/appearance.h"
#include "toolkit/ui/kivo_alert.h"
#include "toolkit/ui/toolbox_utils.h"

namespace {

constexpr int16_t kItemTexteErreur = 2;
constexpr int16_t kBaseBoutonsAlerte = 2040;

// The text of the error dialog, in UTF-8, as its item shows it.
std::string gMessage;

// The text in UTF-8, for display: a Mac Roman or Shift-JIS byte takes up to three bytes in UTF-8.
std::string TexteAffichage(const char* texte) {
  if (!texte) texte = "";
  std::vector<char> affiche(3 * std::strlen(texte) + 1);
  std::snprintf(affiche.data(), affiche.size(), "%s", texte);
  ConvertitChaineAffichage(affiche.data(), static_cast<int32_t>(affiche.size()));
  return affiche.data();
}

// The font the message is measured and drawn in.
void PoliceTexteErreur() {
  TextFont(0);
  TextSize(12);
  TextFace(0);
}

// String n of a list: the application's strings, else the lists of the
// open resource files.
void ChaineListe(int16_t liste, int16_t n, char texte[256]) {
  std::snprintf(texte, 256, "%s", GetChaineIndex(liste, n));
  if (!texte[0]) GetIndString(texte, liste, n);
}

void DessineTexteErreur(WindowPtr fenetre, int16_t) {
  KivoPort* sauve = nullptr;
  GetPort(&sauve);
  SetPort(&fenetre->port);
  Rect r;
  GetRectItem(reinterpret_cast<DialogPtr>(fenetre), kItemTexteErreur, &r);
  // The text sits on the dialog's own background.
  SetThemeBackground(static_cast<uint16_t>(fenetre->themeBrush), 32, true);
  PoliceTexteErreur();
  EraseRect(&r);
  // Light on the dark look's dark ground.
  CouleurTexteDialogue();
  TETextBox(gMessage.data(), static_cast<int32_t>(gMessage.size()), nullptr, &r, false, false, 0, kTEEncodingUTF8);
  ForeColor(blackColor);
  TextFont(3);
  TextSize(9);
  TextFace(0);
  SetPort(sauve);
}

void DialogueErreur(const char* texte) {
  ContexteDialogue contexte;
  if (!OuvreDialogueErreur(texte, &contexte)) return;
  int16_t item = kAucunItem;
  do {
    AttendEvenementDialogue(&contexte, &item);
  } while (item < 1);
  FermeDialogue(&contexte);
}

}  // namespace

DialogPtr OuvreDialogueErreur(const char* texte, ContexteDialogue* contexte) {
  if (!GetResource(FourCC("DLOG"), kDialogueErreur)) {
    // Without its dialog the error could only call itself again.
    EcritErreurConsole(texte);
    EcritErreurConsole("Bad resource file : DLOG 1000 not found");
    std::exit(1);
  }
  gMessage = TexteAffichage(texte);
  DialogPtr dialogue = OuvreDialogue(kDialogueErreur, kPlacementTiersEcran, false, false, true, contexte);
  if (!dialogue) return nullptr;
  DefAfficheItem(dialogue, kItemTexteErreur, DessineTexteErreur);
  // The whole message in its box: the paths it quotes give up their middle,
  // so that what it says after them shows.
  KivoPort* sauve = nullptr;
  GetPort(&sauve);
  SetPort(&dialogue->window.port);
  const int16_t police = dialogue->window.port.txFont;
  const float taille = dialogue->window.port.txSize;
  const uint8_t style = dialogue->window.port.txFace;
  PoliceTexteErreur();
  Rect boite;
  GetRectItem(dialogue, kItemTexteErreur, &boite);
  gMessage = KivoFitQuotedTextsInBox(gMessage, boite);
  TextFont(police);
  TextSize(taille);
  TextFace(style);
  SetPort(sauve);
  // Escape closes it as OK does: item 2 is the text.
  SetDialogCancelItem(dialogue, 1);
  ShowWindow(&dialogue->window);
  DrawDialog(dialogue);
  return dialogue;
}

void InitDialogueErreur() { DefinitProcAfficheErreur(DialogueErreur); }

const char* TexteDialogueErreur() { return gMessage.c_str(); }

int16_t AlerteTexte(KivoWindowRecord* fenetre, int16_t genre, int16_t liste, const char* texte) {
  if (!texte) texte = "";
  std::vector<char> message(std::strlen(texte) + 256);
  char boutons[3][256], format[256], secondaire[256];
  for (int16_t i = 0; i < 3; ++i) ChaineListe(liste, static_cast<int16_t>(i + 1), boutons[i]);
  ChaineListe(liste, 4, format);
  ChaineListe(liste, 5, secondaire);
  // The list's format places the text once, through its first "%s".
  const char* marque = std::strstr(format, "%s");
  if (marque) {
    std::snprintf(message.data(), message.size(), "%.*s%s%s", static_cast<int>(marque - format), format, texte,
                  marque + 2);
  } else {
    std::snprintf(message.data(), message.size(), "%s", texte);
  }
  CurseurFleche();
  return KivoAlert(fenetre, genre, message.data(), secondaire, boutons[0], boutons[1], boutons[2], kKivoTextUTF8);
}

bool DemandeConfirmation(KivoWindowRecord* fenetre, int16_t, const char* texte) {
  // The whole question, for display.
  const std::string question = TexteAffichage(texte);
  auto liste = static_cast<int16_t>(kBaseBoutonsAlerte + LangueInterface);
  char bouton[256];
  ChaineListe(liste, 1, bouton);
  if (!bouton[0]) liste = kBaseBoutonsAlerte + kLangueAnglais;  // languages without their own buttons
  return AlerteTexte(fenetre, 1, liste, question.c_str()) == 1;
}

bool AlerteIndex(int16_t n) { return DemandeConfirmation(nullptr, 0, GetChaineLangue(n)); }

bool AlerteIndexFenetre(int16_t n) {
  char texte[512];
  std::snprintf(texte, sizeof texte, "%s", GetChaineLangue(n));
  return DemandeConfirmation(FenetreDevant(), 0, texte);
}
