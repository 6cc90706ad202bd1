// The mouse wheel sent as an event to the window under the mouse.
#include "toolkit/base/property_lists.h"
#include "toolkit/ui/event_handlers.h"
#include "toolkit/ui/events.h"
#include "toolkit/ui/windows.h"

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
  KivoSetProperty(parameters, FourCC("mloc"), FourCC("qdpt"), sizeof location, location);
  KivoSetProperty(parameters, FourCC("kmod"), FourCC("magn"), sizeof modifiers, &modifiers);
  KivoSetProperty(parameters, FourCC("mwax"), FourCC("mwax"), sizeof axis, &axis);
  KivoSetProperty(parameters, FourCC("mwdl"), FourCC("long"), sizeof amount, &amount);
  const int32_t result = KivoSendEventToTarget(&target, parameters);
  KivoReleasePropertyList(parameters);
  SetPort(remembered);
  return result == kEventNotHandledErr ? 0 : 1;
}
