// The start-up splash window (dialog 2050 + language).
#pragma once

// Shows the splash when the preferences ask for it: 180 ticks on the screen
// at start-up (the demarrage flag), or until the mouse button is pressed.
void AfficheSplash(bool demarrage);
// The splash's duration at start-up, in ticks, from the moment it shows.
constexpr unsigned kDureeSplash = 180;
// Draws the splash's picture and version into item 2 of the dialog (its port current).
struct KivoDialogRecord;
void DessineSplash(KivoDialogRecord* dialogue);
