// Making a page of the document current: its image loaded and its spooled staff table brought back.
#pragma once

#include "toolkit/base/types.h"

// Makes page n current, loads its image as the current page image (the old
// one is disposed of) and its staff table; true when the image is loaded.
bool SelectionnePage(int16_t n, bool montre);
// Disposes of the current page image; no page is current.
void LiberePageCourante();
