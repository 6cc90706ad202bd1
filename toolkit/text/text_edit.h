// TextEdit as the drawing wrappers reach it: the edit-record handle, the text-box, update and key slots, and the wrappers that run them under a normalised theme drawing state.
#pragma once

#include "toolkit/base/types.h"
#include "toolkit/graphics/quickdraw.h"

// The edit record; TextEdit defines it.
struct TERec;
using TEHandle = TERec**;

// The fields of an edit record that the themed frame uses: the record's own
// port, where it keeps the caller's port, and where it keeps the saved theme
// drawing state. Null pointers: the record has no such field.
struct KivoTEFrameFields {
  KivoPort* recordPort;
  KivoPort** callerPort;
  Ptr* themeState;
};

// The TextEdit calls the wrappers need, filled by TextEdit at start-up. Every
// slot starts with a working default; KivoResetTextEditSlots restores them.
struct KivoTextEditSlots {
  // Draws text in the box: erases eraseRect in the back colour when it is
  // given and not empty, breaks lines again (relayout), centres the lines
  // vertically in the box (centre); encoding 4 is UTF-8, other values one
  // byte per character. Default: the text layer's string drawing, wrapped at
  // the box's width and clipped to it.
  void (*textBox)(const void* text, int32_t length, const Rect* eraseRect, const Rect* box, bool relayout,
                  bool centre, int16_t justification, int32_t encoding);
  // Redraws the record's text within the rect. Default: nothing.
  void (*update)(const Rect* r, TEHandle te);
  // Handles one key; the answer goes back to TEKey's caller. Default: 0.
  int16_t (*keyCore)(int16_t key, TEHandle te);
  // Default: no fields (the wrappers keep the port and state themselves).
  KivoTEFrameFields (*frameFields)(TEHandle te);
};

KivoTextEditSlots& KivoGetTextEditSlots();
void KivoResetTextEditSlots();

// Text in the rect (inset on both axes by `inset` when non-zero) under a
// normalised drawing state; with a colour the rect is first erased in it.
// mode: the text's encoding (4 UTF-8).
void KivoTextBoxNormal(const void* text, int32_t length, const Rect* rect, int16_t justification,
                       const RGBColor* colour, int16_t inset, int32_t mode);
// The update and the key handling in the record's port under a normalised
// drawing state with a white pen pattern; the caller's port is current again
// afterwards.
void KivoTEUpdateNormal(const Rect* r, TEHandle te);
int16_t TEKey(int16_t key, TEHandle te);
