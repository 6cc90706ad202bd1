// The application's sounds and the switch that allows them.
#pragma once

#include "toolkit/base/types.h"

// Application sounds (1 the error sound, 2 the finish sound), played only
// while sounds are allowed; the windowless shell has no sound to play.
extern bool SonsAutorises;
void JoueSonApplication(int16_t n);
// Application sounds of the sounds folder: 0 "Intro.aif", 1 "error.aif",
// 2 "Finish.aif"; played only while SonsAutorises is set.
const char* NomSonApplication(int16_t n);
// The start-up hook of the sound module: nothing to do.
void InitSons();
