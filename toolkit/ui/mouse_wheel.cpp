// The mouse wheel sent as an event to the window under the mouse, and, when no handler takes it, a click on the arrow of the window's best-placed vertical scroll bar.
#include <cstdlib>
#include <vector>

#include "toolkit/base/property_lists.h"
#include "toolkit/ui/controls.h"
#include "toolkit/ui/event_handlers.h"
#include "toolkit/ui/events.h"
#include "toolkit/ui/window_effects.h"
#include "toolkit/ui/windows.h"

namespace {

// A control with this feature bit takes wheel clicks like a scroll bar.
constexpr uint32_t kTakesWheelFeature = 0x1000000;

bool TakesWheel(ControlHandle control) {
  const KivoControlRecord& c = **control;
  if (!c.visible) return false;
  return c.procID == scrollBarProc || c.procID == kControlScrollBarProc || c.procID == kControlScrollBarLiveProc ||
         (KivoGetControlFeatures(control) & kTakesWheelFeature) != 0;
}

// With the window's port current: a mouse down and up posted on the arrow of
// the scroll bar that the wheel means, |delta| steps to repeat; 0 when the
// window has no vertical bar.
int32_t ClickScrollBarArrow(WindowPtr w, Point where, int32_t delta) {
  std::vector<Rect> bars;
  for (ControlHandle c = KivoGetFirstControl(w); c && *c; c = (*c)->nextControl)
    if (TakesWheel(c)) bars.push_back((*c)->bounds);
  Point local = where;
  GlobalToLocal(&local);
  const int32_t best = KivoPickWheelBar(local, bars.data(), static_cast<int32_t>(bars.size()));
  if (best < 0) return 0;
  Point click = KivoWheelClickPoint(&bars[static_cast<size_t>(best)], delta);
  LocalToGlobal(&click);
  Point saved{};
  KivoGetGlobalMouse(&saved);
  KivoSetMousePosition(click, false);
  KivoSetControlTrackStep(std::abs(delta));
  PostEvent(mouseDown, 0);
  PostEvent(mouseUp, 0);
  KivoSetMousePosition(saved, false);
  return 1;
}

}  // namespace

int32_t KivoMouseWheel(int32_t delta) {
  Point where{};
  KivoGetGlobalMouse(&where);
  WindowPtr w = nullptr;
  if (FindWindow(where, &w) == inMenuBar) w = FrontWindow();
  if (!w) return 0;
  KivoPort* remembered = qd.thePort;
  SetPort(&w->port);
  const KivoEventTarget target{w, w->eventHandlers, FourCC("mous"), 10};
  PropertyList* parameters = KivoNewPropertyList();
  const int16_t location[2] = {where.v, where.h};
  const uint32_t modifiers = KivoModifiersFromNativeFlags(KivoGetNativeModifierFlags());
  const uint16_t axis = 1;
  const int32_t amount = -delta;
  SetEventParameter(parameters, FourCC("mloc"), FourCC("qdpt"), sizeof location, location);
  SetEventParameter(parameters, FourCC("kmod"), FourCC("magn"), sizeof modifiers, &modifiers);
  SetEventParameter(parameters, FourCC("mwax"), FourCC("mwax"), sizeof axis, &axis);
  SetEventParameter(parameters, FourCC("mwdl"), FourCC("long"), sizeof amount, &amount);
  int32_t handled = KivoSendEventToTarget(&target, parameters) == kEventNotHandledErr ? 0 : 1;
  KivoReleasePropertyList(parameters);
  if (!handled) handled = ClickScrollBarArrow(w, where, delta);
  SetPort(remembered);
  return handled;
}
