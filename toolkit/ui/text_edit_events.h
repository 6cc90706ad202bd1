// TextEdit's view of the event layer: the event calls and the scrap handed to the text layer's hook table.
#pragma once

// Puts Button, StillDown, GetMouse, GetKeys, TickCount, the double-click and
// caret times, Delay, the key event's extra text, ObscureCursor and the scrap into
// TextEdit's event hooks. Called at start-up, after the event layer is ready.
void KivoInstallTextEditEvents();
