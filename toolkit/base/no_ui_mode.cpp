// The toolkit's no-interface flag.
#include "toolkit/base/no_ui_mode.h"

namespace {
Boolean gNoUI = 0;
}

Boolean KivoIsNoUI() { return gNoUI; }
void KivoSetNoUI(Boolean flag) { gNoUI = flag ? 1 : 0; }
