// Snapshots of the current port's drawing state, their restoring and the normal state: the defaults of the theme drawing-state slots.
#include "toolkit/base/memory.h"
#include "toolkit/graphics/colour.h"
#include "toolkit/graphics/graphics_hooks.h"
#include "toolkit/graphics/quickdraw.h"

namespace {

// The block behind a snapshot (tag 'KiD1'). The pixel patterns are copies
// owned by the block until a restore hands them to the port.
struct DrawingState {
  KivoVerbState verb;  // pen, colours, constants, indexes, pixel patterns
  Pattern bkPat;
  int16_t txFont;
  uint8_t txFace;
  uint8_t txCodePage;
  int16_t txMode;
  float txSize;
};

void DisposePatterns(DrawingState* s) {
  KivoGraphicsHooks& hooks = KivoGetGraphicsHooks();
  if (s->verb.pnPixPat) hooks.disposePixPat(s->verb.pnPixPat);
  if (s->verb.bkPixPat) hooks.disposePixPat(s->verb.bkPixPat);
  s->verb.pnPixPat = s->verb.bkPixPat = nullptr;
}

}  // namespace

OSErr KivoSaveDrawingState(Ptr* state) {
  if (!state) return paramErr;
  *state = nullptr;
  KivoPort* port = qd.thePort;
  if (!port) return paramErr;
  auto* s = reinterpret_cast<DrawingState*>(KivoNewBlockClear(sizeof(DrawingState), FourCC("KiD1")));
  if (!s) return memFullErr;
  KivoSaveVerbState(&s->verb);
  s->bkPat = port->bkPat;
  s->txFont = port->txFont;
  s->txFace = port->txFace;
  s->txCodePage = port->txCodePage;
  s->txMode = port->txMode;
  s->txSize = port->txSize;
  *state = reinterpret_cast<Ptr>(s);
  return noErr;
}

void KivoRestoreDrawingState(Ptr state, bool dispose) {
  if (!state) return;
  auto* s = reinterpret_cast<DrawingState*>(state);
  KivoPort* port = qd.thePort;
  if (port) {
    KivoVerbState verb = s->verb;
    if (!dispose) {
      // The snapshot keeps its own patterns for a later restore.
      KivoGraphicsHooks& hooks = KivoGetGraphicsHooks();
      verb.pnPixPat = verb.pnPixPat ? hooks.duplicatePixPat(verb.pnPixPat) : nullptr;
      verb.bkPixPat = verb.bkPixPat ? hooks.duplicatePixPat(verb.bkPixPat) : nullptr;
    } else {
      s->verb.pnPixPat = s->verb.bkPixPat = nullptr;  // handed to the port
    }
    KivoRestoreVerbState(&verb);
    port->bkPat = s->bkPat;
    port->txFont = s->txFont;
    port->txFace = s->txFace;
    port->txCodePage = s->txCodePage;
    port->txMode = s->txMode;
    port->txSize = s->txSize;
  }
  if (dispose) {
    DisposePatterns(s);
    KivoDisposeBlock(s);
  }
}

void KivoNormalizeDrawingState() {
  if (!qd.thePort) return;
  PenNormal();
  ForeColor(blackColor);
  BackColor(whiteColor);
  BackPat(&qd.white);
  TextFont(0);
  TextFace(0);
  TextSize(0.0f);
  TextMode(srcOr);
}
