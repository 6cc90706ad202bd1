// The cursors of the application's resource file and the tests of the key map.
#pragma once

#include "toolkit/base/types.h"

// Cursors of the application resource file ('CURS').
constexpr int16_t kCurseurFleche = 128;
constexpr int16_t kCurseurAttente = 129;
constexpr int16_t kCurseurSpecial = 130;
// Sets the cursor of that id: nothing when it is the current one; else the
// previous cursor is released and the resource loaded and set.
void SetCurseur(int16_t id);
// The id set last (0 before any).
int16_t CurseurCourant();
// Forgets the cursor cache (tests, the end of the program).
void LibereCurseur();

// Keys of the toolkit's key map (virtual key codes).
bool TesteTouche(int16_t code);
bool TesteCommande();   // key 55
bool TesteMajuscule();  // key 56
bool BoutonEnfonce();
// The wait cursor of a long task, and the arrow back at its end.
void CurseurAttente();
void CurseurFleche();
