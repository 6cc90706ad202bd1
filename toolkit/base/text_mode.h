// Whether the toolkit's zero-terminated strings are UTF-8 (read by file opening).
#pragma once

#include "toolkit/base/types.h"

// 1 at start: on this platform file names and the toolkit's strings are UTF-8.
Boolean KivoTextIsUTF8();
void KivoSetTextIsUTF8(Boolean flag);
