// Helpers of the note passes: rectangles from interline multiples and the stem direction of a note.
#pragma once

#include "recognition/note_record.h"
#include "toolkit/graphics/quickdraw.h"

namespace passes {

inline int16_t Px(float v) { return static_cast<int16_t>(v); }

inline Rect RectLTRB(float l, float t, float r, float b) {
  Rect x;
  x.left = Px(l);
  x.top = Px(t);
  x.right = Px(r);
  x.bottom = Px(b);
  return x;
}

// Stem kinds 1 and 2 rise from the head; 3, 4 and stemless notes go down.
inline bool TigeMonte(const NotePortee* n) { return n->Queue == kQueueNormale || n->Queue == kQueueHautGauche; }

}  // namespace passes
