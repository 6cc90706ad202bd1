// Cursors: theme and 'CURS' cursors, colour 'crsr' cursors, hide, show and obscure.
#include "toolkit/ui/cursors.h"

#include "toolkit/ui/cursor_internal.h"

void KivoMouseMovedWhileObscured(Point) {}
void CocoaReapplyCursor() {}
