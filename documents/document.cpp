// The open document's state.
#include "documents/document.h"

ListePagesRecord ListePages;
