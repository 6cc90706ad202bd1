// Calls that other parts of the application provide; bodies here do nothing until they land.
#include "app/pending/s31_pending.h"

void MetAJourMenus() {}
bool TesteArretClavier() { return false; }
