// The mouse position that the pump reports, and the obscured cursor that a mouse move brings back.
#include "toolkit/ui/cursors.h"
#include "toolkit/ui/cursor_internal.h"
#include "toolkit/ui/events.h"

namespace {
Point gMouse{0, 0};
}  // namespace

void KivoGetGlobalMouse(Point* pt) {
  *pt = gMouse;
  KivoMouseMovedWhileObscured(gMouse);
}

void KivoSetMousePosition(Point pt, bool moveNative) {
  gMouse = pt;
  if (!moveNative) return;
  const KivoNativeEventSource* source = KivoGetNativeEventSource();
  if (source && source->warpPointer) source->warpPointer(pt);
}
