// Calls that other parts of the application provide; bodies here do nothing until they land.
#include "app/pending/s26d_pending.h"

bool DialogueChargeListe(char*) { return false; }
bool LitConfigEditeurExterne(char*, char*) { return false; }
bool EcritConfigEditeurExterne() { return false; }
void DessineItemCouleur(DialogPtr, int16_t, int16_t) {}
bool ChoisitCouleurPalette(int16_t, int16_t*) { return false; }
int16_t DessineBoutonTheme(const Rect*, const char*, bool) { return 0; }
