// The UTF-8 flag of the toolkit's strings.
#include "toolkit/base/text_mode.h"

namespace {
Boolean gTextIsUTF8 = 1;
}

Boolean KivoTextIsUTF8() { return gTextIsUTF8; }
void KivoSetTextIsUTF8(Boolean flag) { gTextIsUTF8 = flag ? 1 : 0; }
