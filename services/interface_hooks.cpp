// The table of the shell's window calls and its windowless answers.
#include "services/interface_hooks.h"

#include "toolkit/graphics/offscreens.h"

namespace {

// Routes window calls through one table of function pointers, gCrochets, which starts as the
// windowless answers and is refilled member by member when a table is installed. Callers go
// through Interface() and need no null check on a member. The windowless answers share the page
// last given, the current staff and a one-pixel port made on first use.
KivoPort* gPage = nullptr;
KivoOffscreen* gVue = nullptr;
// Stays -1 until a staff is set, so the first call of PorteeSansFenetre returns -1.
int16_t gPortee = -1;

void Rien() {}

void DefinitPageSansFenetre(KivoPort* offscreen) { gPage = offscreen; }
KivoPort* PageSansFenetre() { return gPage; }

int16_t PorteeSansFenetre(int16_t portee) {
  const int16_t avant = gPortee;
  gPortee = portee;
  return avant;
}

void RectSansFenetre(Rect* r) {
  if (!r) return;
  *r = Rect{0, 0, 1, 1};
  // Bottom comes before right: a page 800 wide and 600 high gives {0, 0, 600, 800}.
  if (gPage) *r = Rect{0, 0, KivoOffscreenHeight(gPage), KivoOffscreenWidth(gPage)};
}

constexpr CrochetsInterface kSansFenetre{
    .MontreFenetrePage = Rien,
    .RedessineFenetrePage = Rien,
    .AjustePageFenetre = Rien,
    .CentrePageSurPoint = [](int16_t, int16_t) {},
    .DefinitOffscreenPage = DefinitPageSansFenetre,
    .OffscreenPage = PageSansFenetre,
    .SetPortFenetrePage = SetPortVueSansFenetre,
    .GetRectVuePage = RectSansFenetre,
    .SurlignePortee = [](const Rect*) {},
    .SetPorteeCourante = PorteeSansFenetre,
    .SetDrapeauTraitementPage = [](bool) {},
    .RazMarquesVisibles = []() -> int16_t { return 1; },
    .DessineResultatPortee = [](KivoPort*, int16_t, bool, int16_t numero) { return numero; },
    .DialogueArmatureMesure = [](int16_t*, int16_t*, int16_t*) { return false; },
    .OuvreDialogueProgression = [](const char*) { return false; },
    .FermeDialogueProgression = Rien,
    .RedessineItemProgression = [](int16_t) {},
    .SurligneBoutonArret = Rien,
    .AttendBoutonOk = Rien,
    .ClicFenetreProgression = []() -> int16_t { return 0; },
};

CrochetsInterface gCrochets = kSansFenetre;

// Each member of `source` that is set, else the windowless one.
template <typename Membre>
void Prend(Membre CrochetsInterface::* membre, const CrochetsInterface* source) {
  // Falls back to kSansFenetre, not to the member in force, so a second table inherits nothing
  // from the first.
  gCrochets.*membre = source && source->*membre ? source->*membre : kSansFenetre.*membre;
}

}  // namespace

// A member added to the table needs its line here, or it would keep its old value whatever `c`
// holds.
void DefinitCrochetsInterface(const CrochetsInterface* c) {
  Prend(&CrochetsInterface::MontreFenetrePage, c);
  Prend(&CrochetsInterface::RedessineFenetrePage, c);
  Prend(&CrochetsInterface::AjustePageFenetre, c);
  Prend(&CrochetsInterface::CentrePageSurPoint, c);
  Prend(&CrochetsInterface::DefinitOffscreenPage, c);
  Prend(&CrochetsInterface::OffscreenPage, c);
  Prend(&CrochetsInterface::SetPortFenetrePage, c);
  Prend(&CrochetsInterface::GetRectVuePage, c);
  Prend(&CrochetsInterface::SurlignePortee, c);
  Prend(&CrochetsInterface::SetPorteeCourante, c);
  Prend(&CrochetsInterface::SetDrapeauTraitementPage, c);
  Prend(&CrochetsInterface::RazMarquesVisibles, c);
  Prend(&CrochetsInterface::DessineResultatPortee, c);
  Prend(&CrochetsInterface::DialogueArmatureMesure, c);
  Prend(&CrochetsInterface::OuvreDialogueProgression, c);
  Prend(&CrochetsInterface::FermeDialogueProgression, c);
  Prend(&CrochetsInterface::RedessineItemProgression, c);
  Prend(&CrochetsInterface::SurligneBoutonArret, c);
  Prend(&CrochetsInterface::AttendBoutonOk, c);
  Prend(&CrochetsInterface::ClicFenetreProgression, c);
}

const CrochetsInterface& Interface() { return gCrochets; }

void SetPortVueSansFenetre() {
  // Made once and kept; if that fails, the current port stays as it was and the next call tries
  // again.
  if (!gVue) gVue = KivoNewOffscreen(1, 1, 32, 1);
  if (gVue) SetPort(gVue);
}

void LibereVueSansFenetre() {
  if (!gVue) return;
  KivoPort* courant = nullptr;
  GetPort(&courant);
  // The port about to be freed must not stay current, so the screen's port replaces it first.
  if (courant == gVue) SetPort(KivoGetScreenPort());
  KivoDisposeOffscreen(gVue);
  // Cleared so that a later SetPortVueSansFenetre makes a new port.
  gVue = nullptr;
}
