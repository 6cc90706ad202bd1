// The current port's clip narrowed to a rect and put back.
#include "services/port_clips.h"

#include "toolkit/graphics/regions.h"

RgnHandle ClipSurRect(const Rect* r) {
  RgnHandle sauve = NewRgn();
  if (sauve) GetClip(sauve);
  if (r) ClipRect(r);
  return sauve;
}

void RestaureClip(RgnHandle sauve) {
  if (!sauve) return;
  SetClip(sauve);
  DisposeRgn(sauve);
}
