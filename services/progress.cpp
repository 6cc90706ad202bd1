// The abort flag and its poll, the texts of the progress window (kept while it is closed), the time estimate, the status output and the trace hook.
#include "services/progress.h"

#include <algorithm>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include "services/app_strings.h"
#include "services/cursors_keys.h"
#include "services/interface_hooks.h"
#include "services/progress_internal.h"
#include "toolkit/base/clock.h"
#include "toolkit/base/error_message.h"
#include "toolkit/graphics/quickdraw.h"
#include "toolkit/ui/dialog_events.h"
#include "toolkit/ui/events.h"

FenetreProgressionRecord gProgression{};

namespace {

bool gAutorisee = false;
bool gInterruption = false;
// The press that set the flag (a stop key or the mouse button) is still
// down: one press is one stop, so a work that clears the flag and goes on
// (the writing of a stopped batch's music) is not stopped again by the key
// or the button still held, nor by the key's repeats.
bool gAppuiArret = false;
uint32_t gDernierPoll = 0;
uint32_t gDerniereTacheSysteme = 0;
InterruptionTestProc gProcTest = nullptr;
char gErreurProgression[512];
int32_t gPagesTraitees = 0;
int32_t gDureeTotale = 0;
int32_t* gNbPagesTraites = &gPagesTraitees;
int32_t* gDureeTraitementTotal = &gDureeTotale;

// Key codes of the key map.
constexpr int16_t kToucheCommande = 55;
constexpr int16_t kTouchePoint = 43;
constexpr int16_t kToucheArretPoint = 47;  // the full stop's key, which the queue's Command-period carries
constexpr int16_t kToucheEchappement = 53;

// Copies at most 255 bytes and the NUL, never cutting a UTF-8 character.
void CopieTexte(char (&cible)[256], const char* texte) {
  size_t n = texte ? strnlen(texte, sizeof cible) : 0;
  if (n == sizeof cible) {
    n = sizeof cible - 1;
    while (n > 0 && (static_cast<unsigned char>(texte[n]) & 0xC0) == 0x80) --n;
  }
  if (n) std::memcpy(cible, texte, n);
  cible[n] = 0;
}

// A line the user must read before the window closes: in the window, or
// without one on standard error and in the log.
void MontreLigneAttendue(const char* texte, int32_t couleur, int32_t style) {
  if (!gProgression.fenetre) {
    if (!KivoLogEchoes()) std::fprintf(stderr, "%s\n", texte);
    SystemDependantLog("%s", texte);
  }
  DefinitTexteProgression(texte, couleur, style, 0);
  gProgression.messageAffiche = true;
}

// A stop key (Escape, Command-period) typed since the last poll: a key held
// down shows in the key map, one typed between two polls only in the queue.
// The stop keys are taken from the queue, the other keys put back as they
// came, for the program once the work is done.
bool ToucheArretTapee() {
  std::vector<EventRecord> autres;
  bool arret = false;
  EventRecord e{};
  while (GetNextEvent(keyDownMask, &e)) {
    if (KivoIsCancelKey(&e)) arret = true;
    else autres.push_back(e);
  }
  for (const EventRecord& k : autres) {
    EvQEl* element = nullptr;
    if (PPostEvent(k.what, k.message, &element) != noErr || !element) continue;
    element->evtQWhen = k.when;
    element->evtQWhere = k.where;
    element->evtQModifiers = k.modifiers;
  }
  return arret;
}

// A stop key or the mouse button down, as the events read so far left
// them (this reads none).
bool AppuiArretTenu() {
  return KivoGetButtonState() != 0 || TesteTouche(kToucheEchappement) ||
         (TesteTouche(kToucheCommande) && (TesteTouche(kTouchePoint) || TesteTouche(kToucheArretPoint)));
}

}  // namespace

void SetInterruption(bool drapeau) {
  if (drapeau) {
    AfficheStatutIndex(7);
    Interface().SurligneBoutonArret();
  }
  gInterruption = drapeau;
}

bool TesteInterruption() {
  if (gInterruption) return true;
  if (gProcTest && gProcTest()) gInterruption = true;
  const uint32_t maintenant = TickCount();
  if (!gInterruption && maintenant - gDernierPoll > 2) {
    TraiteEvenementsProgression();
    gDernierPoll = TickCount();
  }
  return gInterruption;
}

void AutoriseFenetreProgression(bool autorise) { gAutorisee = autorise; }
bool FenetreProgressionAutorisee() { return gAutorisee; }

void DefinitCompteursPages(int32_t* nbPagesTraites, int32_t* dureeTraitementTotal) {
  gNbPagesTraites = nbPagesTraites ? nbPagesTraites : &gPagesTraitees;
  gDureeTraitementTotal = dureeTraitementTotal ? dureeTraitementTotal : &gDureeTotale;
}

void DefinitProcInterruptionTest(InterruptionTestProc proc) { gProcTest = proc; }

void Attente(int32_t ticks) { KivoSystemTaskDelay(ticks); }

bool TesteArretClavier() {
  const bool commande = TesteTouche(kToucheCommande);
  if ((commande && TesteTouche(kTouchePoint)) || TesteTouche(kToucheEchappement)) return true;
  return commande && Button();
}

void TraiteEvenementsProgression() {
  // The press of the last stop, once let go, no longer counts.
  if (gAppuiArret && !AppuiArretTenu()) gAppuiArret = false;
  // A click on the stop button shorter than the time between two polls is
  // seen by its mouse-down in the queue.
  EventRecord clic{};
  if (gProgression.fenetre && !gAppuiArret && (Button() || EventAvail(mDownMask, &clic))) {
    if (Interface().ClicFenetreProgression() == kItemArret) {
      SetInterruption(true);
      gAppuiArret = true;
    }
  }
  // The stop keys stop the work the window shows, as its stop button does.
  if (gProgression.fenetre && !gInterruption) {
    const bool tapee = ToucheArretTapee();  // taken from the queue in any case
    if (!gAppuiArret && (tapee || TesteArretClavier())) {
      SetInterruption(true);
      gAppuiArret = true;
    }
  }
  if (gProgression.fenetre) {
    const auto secondes = static_cast<int32_t>((TickCount() - gProgression.tickDepart) / 60);
    if (secondes != gProgression.secondesAffichees) {
      gProgression.secondesAffichees = secondes;
      FormateDuree(secondes, gProgression.texteEcoule, sizeof gProgression.texteEcoule);
      Interface().RedessineItemProgression(kItemEcoule);
    }
  }
  const uint32_t maintenant = TickCount();
  if (maintenant - gDerniereTacheSysteme > 2) {
    SystemTask();
    gDerniereTacheSysteme = maintenant;
  }
}

void FormateDuree(int32_t secondes, char* texte, size_t taille) {
  if (!texte || taille == 0) return;
  if (secondes < 0) secondes = 0;
  std::snprintf(texte, taille, "%d:%02d", secondes / 60, secondes % 60);
}

int32_t EstimationProgression() {
  const int64_t moyenne =
      *gNbPagesTraites > 0 ? *gDureeTraitementTotal / *gNbPagesTraites : 1200;
  const int64_t secondes = moyenne * gProgression.pagesATraiter / 60;
  return secondes > INT32_MAX ? INT32_MAX : static_cast<int32_t>(secondes);
}

void OuvreFenetreProgression(int16_t nbPages, const char* nom) {
  if (gProgression.fenetre) {
    SelectWindow(&gProgression.fenetre->window);
    DrawDialog(gProgression.fenetre);
    Interface().RedessineItemProgression(kItemBarre);
    return;
  }
  gProgression.ligneCouleur[0] = 0;
  gProgression.messageAffiche = false;
  // A new run shows nothing of the last one's progress, should it stop
  // before its first step.
  gProgression.message[0] = 0;
  gProgression.pourcent = 0;
  std::snprintf(gProgression.textePourcent, sizeof gProgression.textePourcent, "%d%%", 0);
  if (nbPages > 0) gProgression.pagesATraiter = nbPages;
  gProgression.statut[0] = 0;
  gProgression.tickDepart = TickCount();
  gProgression.secondesAffichees = 0;
  FormateDuree(0, gProgression.texteEcoule, sizeof gProgression.texteEcoule);
  FormateDuree(EstimationProgression(), gProgression.texteEstime, sizeof gProgression.texteEstime);
  Interface().OuvreDialogueProgression(nom);
}

void AfficheMessageProgression(int16_t n) {
  CopieTexte(gProgression.message, GetChaineIndex(static_cast<int16_t>(kListeProgression + LangueInterface), n));
  Interface().RedessineItemProgression(kItemMessage);
}

void AfficheProgression(int16_t pourcent) {
  if (pourcent < 0) pourcent = 0;
  if (pourcent > 100) pourcent = 100;
  gProgression.pourcent = pourcent;
  std::snprintf(gProgression.textePourcent, sizeof gProgression.textePourcent, "%d%%", pourcent);
  Interface().RedessineItemProgression(kItemPourcent);
  Interface().RedessineItemProgression(kItemBarre);
}

void DefinitTexteProgression(const char* texte, int32_t couleur, int32_t style, int32_t cadre) {
  CopieTexte(gProgression.ligneCouleur, texte);
  gProgression.couleur = static_cast<int16_t>(couleur);
  gProgression.style = static_cast<int16_t>(style);
  gProgression.cadre = static_cast<int16_t>(cadre);
  Interface().RedessineItemProgression(kItemCouleur);
}

void AfficheErreurProgression(const char* format, ...) {
  JoueSonApplication(1);
  va_list arguments;
  va_start(arguments, format);
  if (format)
    std::vsnprintf(gErreurProgression, sizeof gErreurProgression, format, arguments);
  else
    gErreurProgression[0] = '\0';
  va_end(arguments);
  MontreLigneAttendue(gErreurProgression, 205, 1);
}

void AfficheBilanProgression(const char* texte) { MontreLigneAttendue(texte ? texte : "", 409, 0); }

namespace {

// A counter read from a document may stand anywhere in its range: it stops
// at the top instead of wrapping, and a negative one counts as none.
int32_t SommeBornee(int32_t compteur, int32_t ajout) {
  const int64_t somme = int64_t{std::max(compteur, 0)} + std::max(ajout, 0);
  return static_cast<int32_t>(std::min<int64_t>(somme, INT32_MAX));
}

}  // namespace

void AjoutePageTraitee(int32_t ticks) {
  *gNbPagesTraites = SommeBornee(*gNbPagesTraites, 1);
  *gDureeTraitementTotal = SommeBornee(*gDureeTraitementTotal, ticks);
  FormateDuree(EstimationProgression(), gProgression.texteEstime, sizeof gProgression.texteEstime);
  Interface().RedessineItemProgression(kItemEstime);
}

void AttendOkProgression() {
  if (gProgression.fenetre && gProgression.messageAffiche) Interface().AttendBoutonOk();
  if (gProgression.fenetre) Interface().FermeDialogueProgression();
  gProgression.fenetre = nullptr;
  gProgression.messageAffiche = false;
  FlushEvents(mDownMask, 0);
}

DialogPtr FenetreProgression() { return gProgression.fenetre; }

void AfficheStatut(void*, bool, const char* format, ...) {
  char texte[512];
  va_list arguments;
  va_start(arguments, format);
  if (format)
    std::vsnprintf(texte, sizeof texte, format, arguments);
  else
    texte[0] = '\0';
  va_end(arguments);
  CopieTexte(gProgression.statut, texte);
  Interface().RedessineItemProgression(kItemStatut);
}

// The list's text is data: a '%' in it is shown as it stands.
void AfficheStatutIndex(int16_t n) { AfficheStatut(nullptr, false, "%s", GetChaineAlerte(n)); }

void Trace(const char*, ...) {}

void TracePortee(int16_t) {}

int16_t DernierePourcentageProgression() { return gProgression.pourcent; }
const char* DernierMessageProgression() { return gProgression.message; }
const char* DerniereLigneStatut() { return gProgression.statut; }
const char* DerniereLigneCouleur() { return gProgression.ligneCouleur; }
const char* TexteEcouleProgression() { return gProgression.texteEcoule; }
const char* TexteEstimeProgression() { return gProgression.texteEstime; }
const char* DerniereErreurProgression() { return gErreurProgression; }
void EffaceDerniereErreurProgression() { gErreurProgression[0] = 0; }
