// Calls that other parts of the application provide; bodies here do nothing until they land.
#include "app/pending/s28a_pending.h"

void DialogueQualiteImage() {}
const char* TexteQualitePageCourante() { return "..."; }
void GereMenuImage(int16_t) {}
void ReconnaitPageCourante() {}
bool FenetreListePagesOuverte() { return false; }
bool GetBoundsListePages(Rect*) { return false; }
int16_t DeposeFichier(WindowPtr, Point, const char*, int32_t) { return 0; }
