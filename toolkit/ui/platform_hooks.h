// What the pump does for the application on activation and deactivation: the scrap and the pasteboard, screen changes.
#pragma once

// Activation: the pasteboard's text into the scrap, and the screens checked
// for a change. Deactivation: the scrap's text onto the pasteboard.
void KivoPlatformActivated();
void KivoPlatformDeactivated();
