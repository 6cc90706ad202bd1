// Theme tabs and tab panes: front and back tabs as framed rectangles with their labels, and the bevelled grey pane under them.
#include "toolkit/graphics/colour.h"
#include "toolkit/text/text.h"
#include "toolkit/themes/button_geometry.h"
#include "toolkit/themes/theme_controls.h"
#include "toolkit/themes/themes.h"

namespace {

void GreyFore(uint16_t grey) {
  const RGBColor c{grey, grey, grey};
  RGBForeColor(&c);
}

void FramedWidget(const Rect* r, uint16_t kind) {
  KivoDrawThemeFrameLight(r, kind, 0);
  KivoDrawThemeFramedRect(false, true, r, false, kind, kThemeStateActive, 0);
  KivoDrawThemeFrameLight(r, kind, 1);
}

// The pane is lighter when the theme has its menu bar image for the state.
uint16_t PaneGrey(ThemeDrawState state) {
  uint32_t size = 0;
  const bool image =
      KivoGetProperty(KivoGetCurrentTheme(), kThemeImageType, 0x2700 + state, &size, nullptr) == noErr;
  return image ? 0xE000 : 0xC000;
}

constexpr uint32_t kTabEffect = 1000;  // 'ttxe' target of tab labels, + style

// The caller's label procedure and data while an effect draws through it.
struct TabLabel {
  ThemeTabTitleProc proc;
  uint32_t data;
};
TabLabel gTabLabel{nullptr, 0};

void TabLabelPass(const Rect* r, uintptr_t style, uintptr_t direction, uintptr_t depth) {
  if (gTabLabel.proc)
    gTabLabel.proc(r, static_cast<uint16_t>(style), static_cast<uint16_t>(direction), static_cast<int16_t>(depth), true,
                   gTabLabel.data);
}

}  // namespace

void KivoDrawThemeTab(const Rect* rect, uint16_t style, uint16_t direction, ThemeTabTitleProc proc, uint32_t data) {
  if (!rect || !qd.thePort) return;
  Ptr snapshot = nullptr;
  if (GetThemeDrawingState(&snapshot) != noErr) return;
  Rect r = *rect;
  r.top = static_cast<int16_t>(r.top + 1);
  if (style == 3) {
    r.right = static_cast<int16_t>(r.right + 1);
    FramedWidget(&r, kThemeFrameFrontTab);
    // The line that joins the front tab to the pane.
    GreyFore(0xE000);
    MoveTo(static_cast<int16_t>(r.left + 1), r.bottom);
    LineTo(static_cast<int16_t>(r.right - 1), r.bottom);
    r.right = static_cast<int16_t>(r.right - 1);
  } else {
    r.left = static_cast<int16_t>(r.left + 1);
    FramedWidget(&r, kThemeFrameBackTab);
  }
  SetThemeDrawingState(snapshot, false);
  InsetRect(&r, 2, 2);
  if (proc) {
    KivoBeginThemeText();
    UseThemeFont(150, 0);
    KivoThemeTextEffect effect;
    if (KivoGetThemeTextEffect(kTabEffect * 256 + style, &effect)) {
      const TabLabel outer = gTabLabel;
      gTabLabel = TabLabel{proc, data};
      KivoDrawEffectText(&effect, kEffectVectorPlain, TabLabelPass, &r, uint32_t{style}, uint32_t{direction},
                         uintptr_t{0});
      gTabLabel = outer;
    } else {
      proc(&r, style, direction, 24, true, data);
    }
    KivoEndThemeText();
  }
  SetThemeDrawingState(snapshot, true);
}

void KivoDrawThemeTabPane(const Rect* rect, ThemeDrawState state) {
  if (!rect || !qd.thePort) return;
  Rect r = *rect;
  r.right = static_cast<int16_t>(r.right - 2);
  r.bottom = static_cast<int16_t>(r.bottom - 2);
  if (r.top + 4 >= r.bottom || r.left + 4 >= r.right) return;
  Ptr snapshot = nullptr;
  if (GetThemeDrawingState(&snapshot) != noErr) return;
  NormalizeThemeDrawingState();  // the erase uses the back colour, not a brush
  const uint16_t grey = PaneGrey(state);
  const RGBColor back{grey, grey, grey};
  RGBBackColor(&back);
  EraseRect(&r);
  GreyFore(0x9000);
  FrameRect(&r);
  GreyFore(0xB000);
  MoveTo(r.right, static_cast<int16_t>(r.top + 1));
  LineTo(r.right, r.bottom);
  LineTo(static_cast<int16_t>(r.left + 1), r.bottom);
  GreyFore(0xC000);
  MoveTo(static_cast<int16_t>(r.right + 1), static_cast<int16_t>(r.top + 1));
  LineTo(static_cast<int16_t>(r.right + 1), static_cast<int16_t>(r.bottom + 1));
  LineTo(static_cast<int16_t>(r.left + 1), static_cast<int16_t>(r.bottom + 1));
  SetThemeDrawingState(snapshot, true);
}
