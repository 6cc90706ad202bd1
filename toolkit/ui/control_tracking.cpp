// Control tracking: TrackControl follows the mouse after a click, hilites the part first hit, drags thumbs, repeats the action procedure and applies pending wheel steps.
#include <algorithm>

#include "toolkit/base/clock.h"
#include "toolkit/base/error_message.h"
#include "toolkit/themes/appearance.h"
#include "toolkit/ui/control_internal.h"
#include "toolkit/ui/events.h"

namespace {

int32_t gWheelStep = 0;

bool RealAction(ControlActionProcPtr action) { return action && action != kControlOwnAction; }

// A user pane that tracks by itself: its procedure is called again each time
// the mouse moves while the button is down.
void TrackUserPane(ControlHandle control, Point start, ControlActionProcPtr action) {
  ControlUserPaneTrackProc track = nullptr;
  if (GetControlData(control, 0, kControlUserPaneTrackTag, sizeof track, &track, nullptr) != noErr || !track) return;
  Ptr state = nullptr;
  GetThemeDrawingState(&state);
  track(control, start, action);
  Point last = start;
  while (StillDown()) {
    Point pt;
    GetMouse(&pt);
    if (pt.h != last.h || pt.v != last.v) {
      last = pt;
      track(control, pt, action);
    }
    Delay(1, nullptr);
  }
  if (state) SetThemeDrawingState(state, true);
}

// A pending wheel step moves the value before the action runs.
void ApplyWheelStep(ControlHandle control, int16_t part) {
  const int32_t step = gWheelStep;
  gWheelStep = 0;
  if (step < 2) return;
  if (!control || !*control) {
    KivoErrorMessage("SetControl32BitValue erreur");
    return;
  }
  const int64_t delta = part == kControlUpButtonPart ? 1 - step : step - 1;
  const KivoControlRecord& c = **control;
  SetControl32BitValue(control, static_cast<int32_t>(std::clamp<int64_t>(c.value + delta, c.minimum, c.maximum)));
}

}  // namespace

void KivoSetControlTrackStep(int32_t step) { gWheelStep = step; }
int32_t KivoGetControlTrackStep() { return gWheelStep; }

int16_t TrackControl(ControlHandle control, Point start, ControlActionProcPtr action) {
  if (!control || !*control || (*control)->hilite >= 254) return 0;
  OwnerPort port((*control)->owner);
  if ((*control)->visible && TestControl(control, start) == kControlIndicatorPart) {
    if (RealAction(action)) {
      do {
        action(control, kControlIndicatorPart);
        Delay(1, nullptr);
      } while (StillDown());
      return kControlIndicatorPart;
    }
    if (KivoCallControlDefProc(control, dragCntl, 1) != 0) {
      KivoCallControlDefProc(control, posCntl, 0);
      return kControlIndicatorPart;
    }
  }
  if (action == kControlOwnAction) action = (*control)->action;
  if ((*control)->procID == kControlUserPaneProc && (KivoGetControlFeatures(control) & kControlHandlesTracking))
    TrackUserPane(control, start, action);

  bool firstPass = true, inside = false, haveFirst = false;
  int16_t firstPart = 0, part = 0;
  uint32_t nextAction = 0;
  Point pt = start;
  do {
    const int16_t here = (*control)->visible ? TestControl(control, pt) : 0;
    if (!haveFirst) {
      firstPart = here;
      haveFirst = true;
    }
    const bool otherPart = here != 0 && here != firstPart;
    if (!otherPart) {
      part = here;
      if ((part != 0) != inside) {
        inside = !inside;
        HiliteControl(control, part);
      }
      // The action runs at once, again when the double-click time has
      // passed, then every 4 ticks.
      const uint32_t now = TickCount();
      if (firstPass || now >= nextAction) {
        nextAction = now + (firstPass ? static_cast<uint32_t>(GetDblTime()) : 4u);
        if (!action) {
          const KivoControlHooks& hooks = KivoGetControlHooks();
          if ((*control)->procID == kControlEditTextProc && hooks.dialogText) {
            if (TEHandle te = hooks.dialogText((*control)->owner)) {
              TEClick(pt, (KivoGetModifiers() & 0x200) != 0, te);
              if (hooks.refreshDialogFocus) hooks.refreshDialogFocus((*control)->owner);
            }
          }
        } else {
          ApplyWheelStep(control, part);
          if (RealAction(action)) action(control, part);
          else KivoCallControlDefProc(control, autoTrack, part);
        }
        firstPass = false;
      }
    }
    Button();
    GetMouse(&pt);
    Delay(1, nullptr);
  } while (StillDown());
  // The part is the one under the point where the button went up.
  GetMouse(&pt);
  const int16_t last = (*control)->visible ? TestControl(control, pt) : 0;
  part = last == firstPart ? last : 0;
  if (*control && (*control)->hilite) HiliteControl(control, 0);
  return part;
}
