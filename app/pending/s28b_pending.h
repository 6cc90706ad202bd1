// Calls that other parts of the application provide; bodies here do nothing until they land.
#pragma once

#include "toolkit/graphics/quickdraw.h"
#include "toolkit/ui/windows.h"

void RangeFenetrePage();
void OuvreFichierDialogue();
bool AcquierePages();
int16_t ReconnaitToutesPages();
void MetAJourMenus();
void DeposeFichier(WindowPtr fenetre, Point point, const char* chemin, int32_t inutile);
