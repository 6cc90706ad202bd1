// TextEdit's view of the event layer: the event calls and the scrap handed to the text layer's hook table.
#include "toolkit/ui/text_edit_events.h"

#include "toolkit/base/clock.h"
#include "toolkit/text/text_edit.h"
#include "toolkit/ui/cursors.h"
#include "toolkit/ui/events.h"
#include "toolkit/ui/scrap.h"

void KivoInstallTextEditEvents() {
  KivoTEEventHooks& h = KivoGetTEEventHooks();
  h.button = Button;
  h.stillDown = StillDown;
  h.getMouse = GetMouse;
  h.getKeys = GetKeys;
  h.tickCount = TickCount;
  h.doubleTime = GetDblTime;
  h.caretTime = GetCaretTime;
  h.delayTicks = [](uint32_t ticks) { Delay(ticks, nullptr); };
  h.zeroScrap = ZeroScrap;
  h.putScrap = Putscrap;
  h.getScrap = Getscrap;
  h.eventExtraMode = KivoGetEventExtraMode;
  h.takeEventExtra = KivoTakeEventExtra;
  h.obscureCursor = ObscureCursor;
}
