// Calls that other parts of the application provide; bodies here do nothing until they land.
#include "app/pending/s28b_pending.h"

void RangeFenetrePage() {}
void OuvreFichierDialogue() {}
bool AcquierePages() { return false; }
int16_t ReconnaitToutesPages() { return 0; }
void MetAJourMenus() {}
void DeposeFichier(WindowPtr, Point, const char*, int32_t) {}
