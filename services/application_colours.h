// The pixel values of the page images: colour-table indices of ink, background and the marks.
#pragma once

#include "toolkit/base/types.h"

// Indices of the standard colour table, set once at start-up by
// InitCouleursApplication and compared by equality by the recognition passes.
extern uint8_t CouleurNoir;    // ink
extern uint8_t CouleurBlanc;   // background
extern uint8_t CouleurRouge;   // red mark
extern uint8_t CouleurVert;    // green mark
extern uint8_t CouleurBleu;    // blue mark
extern uint8_t CouleurGris;    // grey mark (RGB 50000, 50000, 50000)
extern uint8_t CouleurMarge;   // margin mark (RGB 65280, 65280, 52224)

// Takes the values from the colour table (nearest index of each colour, with
// an 8-bit port current); needs the graphics layer started.
void InitCouleursApplication();
