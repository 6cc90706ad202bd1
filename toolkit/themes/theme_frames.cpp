// Framed theme rectangles: the framed-rectangle primitive and its light passes, the hand-drawn primitives 1000-1010, and the edit-text and list-box frames built on them.
#include <algorithm>

#include "toolkit/base/error_message.h"
#include "toolkit/graphics/colour.h"
#include "toolkit/graphics/graphics_hooks.h"
#include "toolkit/pictures/pictures.h"
#include "toolkit/themes/hand_drawn_windows.h"
#include "toolkit/themes/theme_controls.h"
#include "toolkit/themes/themes.h"

namespace {

// While these are null, image themes get no framed rectangles or light passes from the methods
// below.
KivoFramedRectBody gImageFramed = nullptr;
KivoFrameLightBody gImageLight = nullptr;

bool Dark() { return KivoIsDarkMode(); }
float Grey(float dark, float light) { return Dark() ? dark : light; }

// Works on a copy; a negative amount shrinks the rect, as the inner line of the group frame does.
Rect Grown(Rect r, int16_t by) {
  InsetRect(&r, static_cast<int16_t>(-by), static_cast<int16_t>(-by));
  return r;
}

}  // namespace

void KivoSetImageFrameBodies(KivoFramedRectBody framed, KivoFrameLightBody light) {
  gImageFramed = framed;
  gImageLight = light;
}

// For hand-drawn themes each nonzero value is one pixel more than the widest growth
// KivoMacDrawThemePrimitive uses for that kind: 2, 1 and 3. Change both together.
int16_t KivoThemeFrameOutset(uint16_t kind) {
  if (KivoThemeDrawsByHand()) {
    switch (kind) {
      case kThemeFrameEditText: return 3;
      case kThemeFrameListBox: return 2;
      case kThemeFrameFocusRing: return 4;
      default: return 0;
    }
  }
  KivoThemeFrameMargins m{};
  uint32_t size = sizeof m;
  // Margins of an unexpected size are ignored as a whole, so no half-filled record is used.
  if (KivoGetProperty(KivoGetCurrentTheme(), kThemeMarginsType, kind, &size, &m) != noErr || size != sizeof m)
    return 0;
  // One number has to cover all sides, so the largest margin wins: 2, 3, 2 and -1 give 3. The
  // added 0 keeps the result from going negative.
  return std::max({m.margin.top, m.margin.left, m.margin.bottom, m.margin.right, int16_t{0}});
}

void KivoMacDrawThemePrimitive(const Rect* rect, uint16_t kind, ThemeDrawState state, uint16_t style) {
  if (!rect || !qd.thePort) return;
  Rect r = *rect;
  // Moves the rect from content to frame coordinates; contentInsets holds the vertical shift
  // first, while OffsetRect takes the horizontal one first.
  OffsetRect(&r, qd.thePort->contentInsets[1], qd.thePort->contentInsets[0]);
  // The scope must live until the drawing is done. Its margin of 5 leaves room for the focus ring,
  // which lies 3 outside the rect.
  KivoMacFrameScope scope(Grown(r, 5));
  switch (kind) {
    case kThemeFrameEditText: {
      const Rect outer = Grown(r, 2);
      KivoFrameRectGreyF(&outer, 1, Grey(0.2f, 0.96f));
      const Rect inner = Grown(r, 1);
      KivoFrameRectGreyF(&inner, 1, Grey(0.3f, 0.61f));
      break;
    }
    case kThemeFrameListBox: {
      const Rect outer = Grown(r, 1);
      KivoFrameRectGreyF(&outer, 1, 0.67f);
      break;
    }
    case kThemeFrameFocusRing:
      if (style == 4) {
        const Rect ring = Grown(r, 2);
        KivoFrameRoundRectF(&ring, Dark() ? 0xFF0000 : 0x5C9DDA, 4, 2);
      } else {
        const Rect ring = Grown(r, 3);
        const float g = Grey(0.17f, 0.93f);
        // Rounds the grey to a byte and repeats it in red, green and blue: 0.93 gives 237, or
        // 0xEDEDED.
        const uint32_t c = static_cast<uint32_t>(g * 255 + 0.5f) * 0x010101u;
        KivoFrameRoundRectF(&ring, c, 4, 2);
      }
      break;
    case kThemeFramePrimaryGroup: {
      KivoFrameRoundRectGreyF(&r, 1, 3, Grey(0.1f, 0.78f));
      // The second line goes inward, so a group frame stays within its rect and needs no outset.
      const Rect inner = Grown(r, -1);
      KivoFrameRoundRectGreyF(&inner, 1, 3, Grey(0.2f, 0.87f));
      break;
    }
    case kThemeFramePushButton: KivoMacDrawBezel(kMacBezelPush, state, 0, &r, -1, 3); break;
    // Kinds 1006 to 1008 share one bezel, which differs from the push button only in its smaller
    // corner radius.
    case 1006:
    case kThemeFrameBevelButton:
    case 1008: KivoMacDrawBezel(kMacBezelPush, state, 0, &r, -1, 1); break;
    case kThemeFrameFrontTab: KivoMacDrawBezel(kMacBezelTab, state, 1, &r, -1, 3); break;
    case kThemeFrameBackTab: KivoMacDrawBezel(kMacBezelTab, state, 0, &r, -1, 3); break;
    default: SystemDependantLog("KivoMacDrawThemeBox type %d not processed\n", kind); break;
  }
}

void KivoDrawThemeFramedRect(bool frameMode, bool fillCentre, const Rect* r, bool frameOffset, uint16_t kind,
                             ThemeDrawState state, uint16_t adornment) {
  if (!r) return;
  if (KivoThemeDrawsByHand()) {
    // Kinds from 1000 up are the primitives above, with the adornment passed as style, so 4
    // colours the focus ring. Lower kinds are window boxes. The mode, centre and offset flags have
    // no effect in hand-drawn themes.
    if (kind >= 1000) KivoMacDrawThemePrimitive(r, kind, state, adornment);
    else KivoMacDrawThemeBox(r, static_cast<int16_t>(kind), state);
    return;
  }
  if (gImageFramed) gImageFramed(frameMode, fillCentre, r, frameOffset, kind, state, adornment);
}

void KivoDrawThemeFrameLight(const Rect* r, uint16_t kind, int16_t variant) {
  // Hand-drawn themes have no light layers.
  if (r && !KivoThemeDrawsByHand() && gImageLight) gImageLight(r, kind, variant);
}

namespace {

// The order matters: light variant 0 goes beneath the frame and variant 1 over it. In hand-drawn
// themes only the middle call draws.
void DrawWidgetFrame(const Rect* r, uint16_t kind, ThemeDrawState state) {
  KivoDrawThemeFrameLight(r, kind, 0);
  KivoDrawThemeFramedRect(false, false, r, false, kind, state, 0);
  KivoDrawThemeFrameLight(r, kind, 1);
}

}  // namespace

void KivoDrawThemeEditTextFrame(const Rect* r, ThemeDrawState state) {
  DrawWidgetFrame(r, kThemeFrameEditText, state);
}

void KivoDrawThemeListBoxFrame(const Rect* r, ThemeDrawState state) { DrawWidgetFrame(r, kThemeFrameListBox, state); }
