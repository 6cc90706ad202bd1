// The accessor layer's control entries: finding and tracking through a window reference, hiliting, the focusable feature and the font style.
#include "toolkit/ui/window_accessors.h"

#include "toolkit/ui/controls.h"

namespace {

// The bit is set or cleared on its own in KivoSetControlFocusable, so a control's other feature
// bits come through unchanged.
constexpr uint32_t kFocusableFeature = 0x4;

}  // namespace

// A null window answers 0 and leaves *control unwritten, so a caller must test the part code
// before using the control. KivoFindControlCore passes the window on without this test.
int16_t FindControlRef(Point point, WindowPtr window, ControlHandle* control) {
  return window ? FindControl(point, window, control) : 0;
}

int16_t TrackControlRef(ControlHandle control, Point point, ControlActionProcPtr action) {
  return TrackControl(control, point, action);
}

int16_t KivoFindControlCore(Point point, WindowPtr window, ControlHandle* control) {
  return FindControl(point, window, control);
}

int16_t KivoTrackControlCore(ControlHandle control, Point point, ControlActionProcPtr action) {
  return TrackControl(control, point, action);
}

void HiliteControlRef(ControlHandle control, int16_t state) { HiliteControl(control, state); }

// The result is the pointer held in the record, not a copy. A null or emptied handle gives null.
PropertyList* GetControlProperties(ControlHandle control) {
  return control && *control ? (*control)->properties : nullptr;
}

// The two flags change places here: draw comes first in this entry, visible first in
// SetControlVisibility.
void SetControlVisibilityCore(ControlHandle control, bool draw, bool visible) {
  SetControlVisibility(control, visible, draw);
}

void KivoSetControlFocusable(ControlHandle control, bool on) {
  const uint32_t features = KivoGetControlFeatures(control);
  KivoSetControlFeatures(control, on ? features | kFocusableFeature : features & ~kFocusableFeature);
}

OSErr SetControlFontStyle(ControlHandle control, const KivoControlFontStyle* style) {
  if (!control || !*control || !style) return paramErr;
  KivoControlRecord& c = **control;
  if (c.owner) {
    Rect area = c.bounds;
    // A negative inset enlarges: 10..20 becomes 9..21, so a one-pixel border around the control is
    // redrawn too.
    InsetRect(&area, -1, -1);
    InvalWindowRect(c.owner, &area);
  }
  KivoControlFontStyle& f = c.fontStyle;
  // The flags are replaced whole, but a field is copied just when its bit is set, so a field left
  // out keeps its old value with its bit now clear.
  f.flags = style->flags;
  if (style->flags & 1) f.font = style->font;
  if (style->flags & 2) f.size = style->size;
  if (style->flags & 4) f.style = style->style;
  if (style->flags & 8) {
    f.foreColor = style->foreColor;
    f.backColor = style->backColor;
  }
  return noErr;
}
