// The shell's event handling until the full dispatcher stands: window drag, close and grow, updates, the menus' Quit, command keys.
#pragma once

#include <cstdint>

struct EventRecord;

// Handles one event of the loop.
void TraiteEvenement(EventRecord* event);
// Menu command (menu id << 16) | item.
void GereMenu(int32_t commande);
// Loads the menu bar 'MBAR' 1000 + language; false when it is missing.
bool ChargeMenus();
// Empties the document and ends the process with status 0.
[[noreturn]] void QuitteApplication();
