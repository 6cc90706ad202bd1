// The document window of the shell: the page image scaled to the window, or an empty page.
#pragma once

#include "toolkit/base/types.h"

#include "toolkit/ui/windows.h"

// Opens the window (the title of the application), showing the page of the
// image file when one is given and loads; false when the window cannot be had.
bool OuvreFenetreDocument(const char* fichier);
void FermeFenetreDocument();
WindowPtr FenetreDocument();
// Draws the window's content (update events).
void DessineFenetreDocument();
// The window took a new size.
void RedimensionneFenetreDocument(int16_t largeur, int16_t hauteur);
