// The application's cursor cache and its key-map tests.
#include "services/cursors_keys.h"

#include "toolkit/ui/cursors.h"
#include "toolkit/ui/events.h"

namespace {

int16_t gCurseurId = 0;
CursHandle gCurseur = nullptr;

}  // namespace

// The cursor handles belong to the cursor manager's cache, so the one set
// before is not disposed of here.
void SetCurseur(int16_t id) {
  if (id == gCurseurId) return;
  gCurseurId = id;
  gCurseur = GetCursor(id);
  if (gCurseur) SetCursor(*gCurseur);
}

int16_t CurseurCourant() { return gCurseurId; }

void LibereCurseur() {
  gCurseurId = 0;
  gCurseur = nullptr;
}

void CurseurFleche() { SetCurseur(kCurseurFleche); }
void CurseurAttente() { SetCurseur(kCurseurAttente); }

bool TesteTouche(int16_t code) {
  KeyMap touches;
  GetKeys(touches);
  const int mot = (code >> 5) & 3;
  return (touches[mot] >> ((code ^ 24) & 31)) & 1;
}

bool TesteCommande() { return TesteTouche(55); }
bool TesteMajuscule() { return TesteTouche(56); }
bool BoutonEnfonce() { return StillDown(); }
