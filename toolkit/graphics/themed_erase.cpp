// Erasing a rect, region or polygon in a given colour under a normalised theme drawing state, and the dialog theme background.
#include "toolkit/graphics/colour.h"
#include "toolkit/graphics/graphics_hooks.h"
#include "toolkit/graphics/quickdraw.h"
#include "toolkit/graphics/regions.h"

namespace {

// The common frame of the erase wrappers: colours saved, the theme state
// saved and normalised with a white pen pattern and the colour as back
// colour, the shape erased, everything put back.
template <typename Erase>
void EraseWithColor(const RGBColor* colour, Erase erase) {
  if (!qd.thePort || !colour) return;
  RGBColor back, fore;
  GetBackColor(&back);
  GetForeColor(&fore);
  RGBBackColor(colour);
  KivoGraphicsHooks& hooks = KivoGetGraphicsHooks();
  Ptr state = nullptr;
  if (hooks.getThemeDrawingState(&state) == noErr) {
    hooks.normalizeThemeDrawingState();
    KivoPenWhite();
    RGBBackColor(colour);
    erase();
    hooks.setThemeDrawingState(state, true);
  }
  RGBBackColor(&back);
  RGBForeColor(&fore);
}

}  // namespace

void KivoEraseRectWithColor(const Rect* r, const RGBColor* colour) {
  if (r) EraseWithColor(colour, [r] { EraseRect(r); });
}

void KivoEraseRgnWithColor(RgnHandle rgn, const RGBColor* colour) {
  if (rgn) EraseWithColor(colour, [rgn] { EraseRgn(rgn); });
}

void KivoErasePolyWithColor(Handle poly, const RGBColor* colour) {
  if (poly) EraseWithColor(colour, [poly] { ErasePoly(poly); });
}

void KivoEraseRectNormal(const Rect* r) {
  if (!qd.thePort) return;
  RGBColor back;
  GetBackColor(&back);
  KivoEraseRectWithColor(r, &back);
}

void KivoSetDialogThemeBackground() {
  KivoPort* port = qd.thePort;
  if (!port) return;
  const bool colour = port->kind != 255 && port->kind != 254;
  KivoGetGraphicsHooks().setThemeBackground(1, static_cast<int16_t>(port->depth), colour);
}
