// Calls that other parts of the application provide; bodies here do nothing until they land.
#pragma once

#include "toolkit/base/types.h"
#include "toolkit/graphics/quickdraw.h"
#include "toolkit/ui/windows.h"

// The image-quality dialog of the current page and its quality word.
void DialogueQualiteImage();
const char* TexteQualitePageCourante();
// The image menu's commands (item 4: a clockwise quarter turn).
void GereMenuImage(int16_t item);
// The processing menu's first command.
void ReconnaitPageCourante();
// The page-list window.
bool FenetreListePagesOuverte();
bool GetBoundsListePages(Rect* r);
// The file-drop handler of the page and page-list windows.
int16_t DeposeFichier(WindowPtr window, Point where, const char* path, int32_t unused);
