// Helpers of the note passes: rectangles from interline multiples and the stem direction of a note.
#pragma once

#include "recognition/interline_rect.h"
#include "recognition/note_record.h"
#include "toolkit/graphics/quickdraw.h"

namespace passes {

using ::Px;
using ::RectLTRB;

// Stem kinds 1 and 2 rise from the head; 3, 4 and stemless notes go down.
inline bool TigeMonte(const NotePortee* n) { return n->Queue == kQueueNormale || n->Queue == kQueueHautGauche; }

}  // namespace passes
