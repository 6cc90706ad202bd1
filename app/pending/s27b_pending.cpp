// Calls that other parts of the application provide; bodies here do nothing until they land.
#include "app/pending/s27b_pending.h"

void DialogueQualiteImage() {}
