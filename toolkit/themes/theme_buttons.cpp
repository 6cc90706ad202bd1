// Hand-drawn buttons: push, bevel, pop-up, check and radio boxes as anti-aliased bezels in light and dark, their content and background bounds, labels and focus ring.
#include <algorithm>

#include "toolkit/base/error_message.h"
#include "toolkit/graphics/colour.h"
#include "toolkit/graphics/graphics_hooks.h"
#include "toolkit/pictures/pictures.h"
#include "toolkit/themes/hand_drawn_windows.h"
#include "toolkit/themes/theme_controls.h"
#include "toolkit/themes/theme_image_buttons.h"
#include "toolkit/themes/themes.h"

namespace {

// Draws buttons by hand in two layers. KivoMacDrawThemeButton works out background and content
// bounds, shifts them by the port's insets, and inside a KivoMacFrameScope erases and calls
// KivoMacDrawBezel with a shape chosen from the button kind. Once that scope has closed, the label
// and focus ring go on top in plain port coordinates. The dark setting is read again at each draw,
// so no colours are kept between calls.
bool Dark() { return KivoIsDarkMode(); }
float Grey(float dark, float light) { return Dark() ? dark : light; }

// The kind groups don't overlap, so the order in which they are tested doesn't matter. The three
// push kinds differ only in how far their bezel is inset.
bool IsPush(uint16_t kind) { return kind == 0 || kind == 26 || kind == 27; }
bool IsCheck(uint16_t kind) { return kind == 1 || kind == 13 || kind == 19; }
bool IsRadio(uint16_t kind) { return kind == 2 || kind == 14 || kind == 20; }
bool IsBevel(uint16_t kind) { return kind == 3 || kind == 8 || kind == 9 || kind == 15; }
bool IsPopup(uint16_t kind) { return kind == 5 || kind == 17 || kind == 18; }

// The colour between a and b at t (0..1), channel by channel.
uint32_t Mix(uint32_t a, uint32_t b, float t) {
  uint32_t out = 0;
  for (int shift = 0; shift < 24; shift += 8) {
    const auto ca = static_cast<float>((a >> shift) & 0xFF), cb = static_cast<float>((b >> shift) & 0xFF);
    // Adding 0.5 rounds to nearest: green 0xA4 to 0x63 at t = 0.5 gives 131.5, stored as 132. A t
    // outside 0..1 could spill into the neighbouring channel.
    out |= static_cast<uint32_t>(ca + (cb - ca) * t + 0.5f) << shift;
  }
  return out;
}

// What stands pressed or chosen in the dark look: the theme's selection
// colour (its menu bar's selected brush), else the look's own deep blue. A
// bright cyan there would outshine the white label on it.
uint32_t DarkSelection() {
  constexpr uint16_t kSelectedBrush = 101;
  RGBColor c{};
  uint32_t size = sizeof c;
  if (KivoGetProperty(KivoGetCurrentTheme(), kThemeBrushColourType, kSelectedBrush, &size, &c) == noErr &&
      size == sizeof c)
    return (static_cast<uint32_t>(c.red >> 8) << 16) | (static_cast<uint32_t>(c.green >> 8) << 8) | (c.blue >> 8);
  return 0x2F6FD0;
}

// The 12 x 12 box of a check box or radio button: at the left, vertically centred.
Rect BoxOf(const Rect& bounds) {
  // A height of 20 puts the box 4 pixels down. Bounds lower than 12 let it stick out evenly: a
  // height of 10 starts it 1 pixel above.
  const auto top = static_cast<int16_t>(bounds.top + (bounds.bottom - bounds.top - 12) / 2);
  return Rect{top, bounds.left, static_cast<int16_t>(top + 12), static_cast<int16_t>(bounds.left + 12)};
}

void FillGreys(const Rect* r, float radius, float g1, float g2, float g3, float g4) {
  KivoFillRoundRectGradientF(0, r, radius, g1, g2, g3, g4);
}

}  // namespace

void KivoMacEraseBackground(const Rect* r) {
  if (r) KivoFillRectGreyF(r, Grey(0.17f, 0.93f));
}

// State 4 is the hover look, which KivoMacDrawThemeButton passes in place of active. A negative
// phase means no pulse, and a value of 1 means chosen.
void KivoMacDrawBezel(int16_t shape, ThemeDrawState state, uint16_t value, const Rect* r, int32_t phase, float radius) {
  if (!r || EmptyRect(r)) return;
  const bool dark = Dark();
  // Half the shorter side makes the ends fully round, whatever radius the caller passed: a 12 x 12
  // radio box gets 6.
  if (shape == kMacBezelRadio || shape == kMacBezelRound)
    radius = static_cast<float>(std::min(r->right - r->left, r->bottom - r->top)) / 2;
  const bool activeShape = state == kThemeStateActive || state == 4;
  if (phase >= 0 && activeShape) {
    // The default button pulses: t runs 0 -> 1 -> 0 every 80 steps.
    float t = static_cast<float>(phase % 80) * 0.025f;
    // Folds the second half of the cycle back: phase 40 gives 1, and phase 60 gives 1.5, folded to
    // 0.5.
    if (t > 1) t = 2 - t;
    uint32_t c1, c2, c3;
    if (dark) {
      c1 = c2 = c3 = Mix(0x00A4FF, 0x0063FF, t);
    } else {
      c1 = Mix(0xE1F7FF, 0xCBE1F3, t);
      c2 = Mix(0x88C6FB, 0x70ADEF, t);
      c3 = Mix(0xCEF5FE, 0xBCE0F3, t);
    }
    KivoFillRoundRectColorsF(0, r, c1, c2, c3, radius);
    KivoFrameRoundRectF(r, dark ? 0x999999 : 0x4D56AC, 0.5f, radius);
    // Leaves before the marks below, so a pulsing shape never gets a check or dot.
    return;
  }
  if (state == kThemeStateInactive) {
    FillGreys(r, radius, Grey(0.30f, 0.96f), Grey(0.28f, 0.94f), Grey(0.28f, 0.92f), Grey(0.26f, 0.93f));
    KivoFrameRoundRectGreyF(r, 0.5f, radius, Grey(0.1f, 0.8f));
  } else {
    const bool hover = state == 4;
    if (hover && (shape == kMacBezelPush || shape == kMacBezelTab)) {
      if (dark) KivoFillRoundRectColorsF(0, r, 0x00B6FF, 0x00B6FF, 0x00B6FF, radius);
      else KivoFillRoundRectColorsF(0, r, 0xE5E5E5, 0xD8D8D8, 0xC8C8C8, radius);
    } else if (state == kThemeStatePressed) {
      if (shape == kMacBezelPush || value == 1) {
        const uint32_t selection = DarkSelection();
        if (dark) KivoFillRoundRectColorsF(0, r, selection, selection, selection, radius);
        else KivoFillRoundRectColorsF(0, r, 0xB2CAE9, 0x8CBAEF, 0xBCE1F3, radius);
      } else {
        FillGreys(r, radius, 0.8f, 0.77f, 0.73f, 0.7f);
      }
    } else if (value == 1 && shape != kMacBezelPopup) {
      KivoFillRoundRectColorsF(0, r, 0x00A4FF, 0x00A4FF, 0x00A4FF, radius);
    } else {
      FillGreys(r, radius, Grey(0.31f, 1.0f), Grey(0.33f, 0.96f), Grey(0.37f, 0.93f), Grey(0.40f, 0.95f));
    }
    if (hover) KivoFrameRoundRectGreyF(r, 0.5f, radius, 0.6f);
    else if (value != 1) KivoFrameRoundRectGreyF(r, 0.5f, radius, Grey(0.10f, 0.35f));
    else KivoFrameRoundRectF(r, dark ? 0x999999 : 0x4D56AC, 0.5f, radius);
  }
  // Inactive shapes reach this point too, so a checked box keeps its mark when its window is
  // inactive.
  if (value != 1) return;
  const auto w = static_cast<float>(r->right - r->left);
  const float cx = static_cast<float>(r->left + r->right) / 2;
  const float cy = static_cast<float>(r->top + r->bottom) / 2;
  if (shape == kMacBezelCheck) {
    const uint32_t ink = dark ? 0xC0F2FF : 0x0F0F0F;
    // The stroke scales with the box width. For a 12 x 12 box at the origin, y is 8.4 and the mark
    // runs from (3, 5.4) down to (6, 8.4) and up to (10.5, 2.4).
    const float y = cy + w / 5;
    KivoDrawLineF(ink, cx - w / 4, y - w / 4, cx, y, 2);
    KivoDrawLineF(ink, cx, y, cx + 3 * w / 8, y - w / 2, 2);
  } else if (shape == kMacBezelRadio) {
    const auto h = static_cast<int16_t>(cx), v = static_cast<int16_t>(cy);
    const Rect dot{static_cast<int16_t>(v - 2), static_cast<int16_t>(h - 2), static_cast<int16_t>(v + 2),
                   static_cast<int16_t>(h + 2)};
    KivoFillOvalF(&dot, dark ? 0xBDF2FF : 0x000000);
  }
}

void KivoMacGetThemeButtonContentBounds(const Rect* bounds, uint16_t kind, const ThemeButtonDrawInfo*, Rect* out) {
  if (!bounds || !out) return;
  *out = *bounds;
  // The offsets are the 12 pixel box plus a gap of 4, 2 or 0 for the label. Push kinds instead
  // grow the content by 4 on each side.
  if (kind == 1 || kind == 2) out->left = static_cast<int16_t>(out->left + 16);
  else if (kind == 13 || kind == 14) out->left = static_cast<int16_t>(out->left + 14);
  else if (kind == 19 || kind == 20) out->left = static_cast<int16_t>(out->left + 12);
  else if (IsPush(kind)) InsetRect(out, -4, -4);
  else if (kind == 5) {
    InsetRect(out, 2, 2);
    // Measured from the original bounds, so exactly 19 pixels stay free at the right and the inset
    // of 2 isn't added to them.
    out->right = static_cast<int16_t>(bounds->right - 19);
  }
}

void KivoMacGetThemeButtonBackgroundBounds(const Rect* bounds, uint16_t kind, const ThemeButtonDrawInfo* info,
                                           Rect* out) {
  if (!bounds || !out) return;
  *out = *bounds;
  // Insets of a default button (top -1, left -1, bottom +1, right +1) applied
  // outwards move it one pixel right and down.
  if (IsPush(kind) && info && (info->adornment & 0x01) && info->state != kThemeStateInactive) OffsetRect(out, 1, 1);
}

void KivoMacDrawThemeButton(const Rect* bounds, uint16_t kind, const ThemeButtonDrawInfo* info,
                            const ThemeButtonDrawInfo*, ThemeEraseProc erase, ThemeButtonLabelProc label,
                            uint32_t data) {
  if (!bounds || !info || !qd.thePort) return;
  Rect background, content;
  KivoMacGetThemeButtonBackgroundBounds(bounds, kind, info, &background);
  KivoMacGetThemeButtonContentBounds(bounds, kind, info, &content);
  ThemeDrawState state = info->state;
  // Only the local state becomes hover. The label procedure and the label effect get info
  // unchanged and still see active.
  if (state == kThemeStateActive && (info->adornment & 0x40)) state = 4;
  const int16_t* in = qd.thePort->contentInsets;
  const auto toFrame = [in](Rect r) {
    // contentInsets holds the vertical inset first, while OffsetRect takes the horizontal distance
    // first, hence the swapped indices.
    OffsetRect(&r, in[1], in[0]);
    return r;
  };
  Rect touched = toFrame(background);
  const Rect body = toFrame(*bounds);
  // A default push button's background is shifted by one pixel and no longer covers the body, so
  // both are joined. The extra pixel all round leaves room for the anti-aliased edge.
  UnionRect(&touched, &body, &touched);
  InsetRect(&touched, -1, -1);
  {
    KivoMacFrameScope scope(touched);
    // The erase procedure is not called here; passing one only asks for the standard grey
    // background.
    if (erase) {
      const Rect r = toFrame(background);
      KivoMacEraseBackground(&r);
    }
    const bool isDefault = (info->adornment & 0x01) != 0;
    if (IsPush(kind)) {
      Rect r = toFrame(*bounds);
      // A smaller push kind shrinks inside the same bounds: 100 x 28 with kind 27 is drawn as 92 x
      // 20.
      const int16_t inset = kind == 26 ? 2 : kind == 27 ? 4 : 0;
      InsetRect(&r, inset, inset);
      // For push buttons, info->value is the pulse step of a default button and not a chosen
      // state; the bezel's value is 1 only while pressed.
      KivoMacDrawBezel(kMacBezelPush, state, state == kThemeStatePressed ? 1 : 0, &r,
                       isDefault ? static_cast<int32_t>(info->value) : -1, 3);
    } else if (IsCheck(kind) || IsRadio(kind)) {
      const Rect r = toFrame(BoxOf(*bounds));
      KivoMacDrawBezel(IsCheck(kind) ? kMacBezelCheck : kMacBezelRadio, state, info->value & 1, &r, -1,
                       IsCheck(kind) ? 2.0f : 6.0f);
    } else if (IsBevel(kind)) {
      const Rect r = toFrame(*bounds);
      // Bevels borrow the push shape with squarer corners but pass their own value, so a bevel can
      // stay chosen when it isn't pressed.
      KivoMacDrawBezel(kMacBezelPush, state, info->value, &r, -1, 1);
    } else if (IsPopup(kind)) {
      const Rect r = toFrame(*bounds);
      KivoMacDrawBezel(kMacBezelPopup, state, info->value, &r, -1, 2);
    } else if (kind == 34) {
      const Rect r = toFrame(*bounds);
      KivoMacDrawBezel(kMacBezelRound, state, info->value, &r, -1, 0);
    } else {
      // An unknown kind only loses its bezel; its background, label and focus ring are still
      // drawn.
      SystemDependantLog("KivoMacDrawThemeButton() inKind %d not processed\n", kind);
    }
  }
  // A theme's label effect draws the label in its own colours and offsets.
  if (label && !KivoDrawThemeButtonLabelEffect(&content, kind, info, label, data)) {
    if (info->state == kThemeStateInactive) KivoForeColorRGB24(0x9D9D9D);
    else ForeColor(Dark() ? whiteColor : blackColor);
    Rect r = content;
    // Moves the label with the pressed button. The shift is made on a copy, so the focus ring
    // below stays where it was.
    if (IsPush(kind) && info->state == kThemeStatePressed) OffsetRect(&r, 1, 1);
    label(&r, kind, info, data, 24, true);
  }
  if (info->adornment & 0x04) KivoMacDrawThemePrimitive(&content, kThemeFrameFocusRing, info->state, 4);
}
