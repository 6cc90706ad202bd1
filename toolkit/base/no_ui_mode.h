// Whether the toolkit runs without interface (tools, tests, batch runs).
#pragma once

#include "toolkit/base/types.h"

// 0 at start.
Boolean KivoIsNoUI();
void KivoSetNoUI(Boolean flag);
