// Calls that other parts of the application provide; bodies here do nothing until they land.
#pragma once

#include "toolkit/base/types.h"

// The image-quality dialog of the current page.
void DialogueQualiteImage();
