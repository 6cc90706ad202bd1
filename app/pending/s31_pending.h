// Calls that other parts of the application provide; bodies here do nothing until they land.
#pragma once

// Recomputes every menu item's state.
void MetAJourMenus();
// True when the user asks to stop from the keyboard.
bool TesteArretClavier();
