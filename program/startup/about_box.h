// The about box (dialog 2080) and its credits alert (139).
#pragma once

#include "toolkit/ui/dialogs.h"

struct ContexteDialogue;

constexpr int16_t kAlerteCredits = 139;

// Opens the about box drawn whole (the splash's picture on item 2, the
// scanner's line in item 4), without waiting; null when it cannot be opened.
DialogPtr OuvreAProposDe(ContexteDialogue* contexte);
// The about box: waits for OK; a click on the picture shows the credits.
void AProposDe();
