// Making a page of the document current: its image obtained (from its spool or its file) and its spooled staff table brought back.
#pragma once

#include "toolkit/base/types.h"

// Makes page n current: its image becomes the current image (obtained with
// ObtientImagePage, reload dropping the spool first) and its staff table is
// read back. Outside the pages no page is current. True when the image came.
bool SelectionnePage(int16_t n, bool recharge);
// Disposes of the current image; the page window shows none.
void FermeImageCourante();
// FermeImageCourante, and no page is current.
void LiberePageCourante();
