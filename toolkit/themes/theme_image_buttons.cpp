// Buttons drawn from theme images: the bodies of push, bevel, pop-up, check-box and radio buttons, their label and focus ring.
#include "toolkit/themes/theme_image_buttons.h"

#include "toolkit/base/error_message.h"
#include "toolkit/base/resources.h"
#include "toolkit/graphics/colour.h"
#include "toolkit/pictures/pictures.h"
#include "toolkit/text/text.h"
#include "toolkit/themes/button_geometry.h"
#include "toolkit/themes/theme_controls.h"
#include "toolkit/themes/theme_image_frames.h"

namespace {

// Draws a themed button in layers, each painted over the one before: erased background, body,
// label, focus ring. KivoDrawThemeButton sorts the kind number into a body family, then draws the
// body either as a theme frame or as a check-box or radio image with a picture to fall back on.
// The label goes through the theme's text effect when there is one and is otherwise drawn plainly
// by the caller's procedure. While an effect runs, that procedure sits in gEffectLabel, so effect
// drawing depends on this one shared variable.
enum class Body { kNone, kPush, kBevel, kPopup, kCheck, kRadio, kUnsupported };

// A kind outside these lists gets no body, yet KivoDrawThemeButton still erases behind it and
// draws its label and focus ring.
Body BodyOf(uint16_t kind) {
  switch (kind) {
    case 0: case 26: case 27: return Body::kPush;
    case 3: case 8: case 9: return Body::kBevel;
    case 5: case 17: case 18: return Body::kPopup;
    case 1: case 13: case 19: return Body::kCheck;
    case 2: case 14: case 20: return Body::kRadio;
    case 4: case 6: case 7: case 21: case 22: case 23: case 24: return Body::kUnsupported;
    default: return Body::kNone;
  }
}

// The light pass, the frame and the light pass of a frame kind around r.
void Framed(const Rect& r, uint16_t frameKind, ThemeDrawState state, uint16_t adornment, bool fill) {
  // Layer 0 is the black one and has to lie under the frame pieces; layer 1 is white and goes on
  // top of them.
  KivoDrawThemeFrameLight(&r, frameKind, 0);
  KivoDrawThemeFramedRect(false, fill, &r, false, frameKind, state, adornment);
  KivoDrawThemeFrameLight(&r, frameKind, 1);
}

void PopupArrow(const Rect& background, ThemeDrawState state) {
  Rect r;
  KivoGetThemePopupArrowRect(&background, static_cast<int16_t>(state), &r);
  DrawThemePopupArrow(&r, 1, static_cast<uint16_t>(r.right - r.left), state, nullptr, 0);
}

// The caller's label procedure while an effect draws through it.
ThemeButtonLabelProc gEffectLabel = nullptr;

// Adapts the effect code's generic integer arguments to the typed label procedure. They must
// arrive in the order KivoDrawThemeButtonLabelEffect passes them: kind, info pointer, data.
void EffectLabel(const Rect* r, uintptr_t kind, uintptr_t info, uintptr_t data) {
  if (gEffectLabel)
    gEffectLabel(r, static_cast<uint16_t>(kind), reinterpret_cast<const ThemeButtonDrawInfo*>(info),
                 static_cast<uint32_t>(data), 24, true);
}

// The 'ttxe' target of a button kind's label.
uint32_t LabelTarget(uint16_t kind) {
  // Variants of a button share one target so that a theme describes their label once. The result
  // is multiplied by 256 and the label index added: kind 13 under the mouse gives 1 * 256 + 4 =
  // 260.
  switch (kind) {
    case 11: case 12: case 26: case 27: return 0;
    case 13: case 19: return 1;
    case 14: case 20: return 2;
    default: return kind;
  }
}

// Tries the theme image first and falls back to a picture resource. Only value 1 selects the "on"
// artwork; 0, 2 or anything else selects the "off" one.
void CheckOrRadio(const Rect& bounds, uint16_t kind, const ThemeButtonDrawInfo& info, bool radio) {
  const Rect box = KivoThemeCheckBoxRect(&bounds, kind);
  EraseRect(&box);
  PenNormal();
  ForeColor(blackColor);
  BackColor(whiteColor);
  // An inactive radio button shows its inactive image like a check box does.
  const uint32_t base = radio ? (info.value == 1 ? 0x2500u : 0x2400u) : (info.value == 1 ? 0x2200u : 0x2100u);
  if (KivoDrawThemeLayeredImage(base, KivoThemeButtonImageIndex(info.state, info.adornment), &box)) return;
  // Without a theme image an inactive control stays an erased box, because the fallback pictures
  // are not used for it.
  if (info.state == kThemeStateInactive) return;
  const int16_t picture = radio ? (info.value == 1 ? -9018 : -9017) : (info.value == 1 ? -9016 : -9015);
  if (Handle h = GetResource(FourCC("PICT"), picture)) {
    // The picture is drawn in a normalised state with black on white, then the former state comes
    // back. A null snapshot marks a failed save and skips the restore.
    Ptr snapshot = nullptr;
    if (GetThemeDrawingState(&snapshot) != noErr) snapshot = nullptr;
    NormalizeThemeDrawingState();
    ForeColor(blackColor);
    BackColor(whiteColor);
    DrawPicture(h, &box);
    if (snapshot) SetThemeDrawingState(snapshot, true);
  }
  // The fallback picture depends only on the button type and value, so this outline is what shows
  // the press. It uses the normal pen and black colour set at the top.
  if (info.state == kThemeStatePressed) FrameRect(&box);
}

}  // namespace

// The default bit 0x01 does not change the body image: an active button with adornment 0x01 still
// gives 1.
uint8_t KivoThemeButtonImageIndex(ThemeDrawState state, uint16_t adornment) {
  if (state == kThemeStateActive) return (adornment & 0x40) ? 4 : 1;
  return static_cast<uint8_t>(state);
}

// The mouse bit wins over the default bit, so an active button with adornment 0x41 gives 4, not 5.
uint8_t KivoThemeButtonLabelIndex(ThemeDrawState state, uint16_t adornment) {
  if (state == kThemeStateActive) return (adornment & 0x40) ? 4 : (adornment & 0x01) ? 5 : 1;
  return static_cast<uint8_t>(state);
}

// Each false return comes before any drawing, so the caller can then draw the plain label without
// painting it twice.
bool KivoDrawThemeButtonLabelEffect(const Rect* content, uint16_t kind, const ThemeButtonDrawInfo* info,
                                     ThemeButtonLabelProc label, uint32_t data) {
  if (!content || !info || !label) return false;
  KivoThemeTextEffect effect;
  if (!KivoGetThemeTextEffect(LabelTarget(kind) * 256 + KivoThemeButtonLabelIndex(info->state, info->adornment),
                              &effect))
    return false;
  // The former procedure is kept and put back, so a label procedure that itself draws another
  // button with an effect does not lose its own entry.
  const ThemeButtonLabelProc outer = gEffectLabel;
  gEffectLabel = label;
  KivoDrawEffectText(&effect, kEffectVectorLabel, EffectLabel, content, uint32_t{kind}, static_cast<const void*>(info),
                     uintptr_t{data});
  gEffectLabel = outer;
  return true;
}

// Puts the box at the left edge, centred vertically. With bounds from 10 to 30 and a height of 12,
// top is 10 + (20 - 12) / 2 = 14 and bottom 26. Bounds lower than the box let it stick out above
// and below.
Rect KivoThemeCheckBoxRect(const Rect* bounds, uint16_t kind) {
  // The smaller kinds are cut down from the theme image's size: a 12-pixel image gives 8 for kind
  // 19. Without an image each kind gets 12, and a tiny image never yields less than 2.
  const int16_t shrink = (kind == 13 || kind == 14) ? 2 : (kind == 19 || kind == 20) ? 4 : 0;
  int16_t iw = 12, ih = 12;
  const bool image = KivoThemeImageExtent(0x2201, &iw, &ih);
  int16_t w = image ? static_cast<int16_t>(iw - shrink) : 12, h = image ? static_cast<int16_t>(ih - shrink) : 12;
  if (w < 2) w = 2;
  if (h < 2) h = 2;
  const auto top = static_cast<int16_t>(bounds->top + (bounds->bottom - bounds->top - h) / 2);
  return Rect{top, bounds->left, static_cast<int16_t>(top + h), static_cast<int16_t>(bounds->left + w)};
}

void KivoDrawThemeButton(const Rect* bounds, uint16_t kind, const ThemeButtonDrawInfo* info,
                         const ThemeButtonDrawInfo*, ThemeEraseProc erase, ThemeButtonLabelProc label,
                         uint32_t data) {
  if (!bounds || !info || !qd.thePort) return;
  Ptr snapshot = nullptr;
  if (GetThemeDrawingState(&snapshot) != noErr) snapshot = nullptr;
  // The background is measured with the default and focus bits (0x01 and 0x04) set, whatever the
  // button has now, so that erasing also covers a ring left from an earlier drawing.
  ThemeButtonDrawInfo widest = *info;
  widest.adornment = 0x05;
  Rect background = *bounds;
  GetThemeButtonBackgroundBounds(bounds, kind, &widest, &background);
  if (erase) erase(&background, 0, 24, true);
  Rect content = *bounds;
  GetThemeButtonContentBounds(bounds, kind, info, &content);
  switch (BodyOf(kind)) {
    case Body::kPush: {
      Rect r = *bounds;
      // Kinds 26 and 27 shrink the rectangle before framing: a height of 20 becomes 16 for kind 26
      // and 12 for kind 27.
      const int16_t inset = kind == 27 ? 4 : kind == 26 ? 2 : 0;
      InsetRect(&r, inset, inset);
      Framed(r, kThemeFramePushButton, info->state, info->adornment, true);
      break;
    }
    case Body::kBevel: Framed(*bounds, kThemeFrameBevelButton, info->state, info->adornment, true); break;
    case Body::kPopup:
      // The pop-up frame and its arrow both use the background rectangle, not the bounds, so they
      // stay aligned with each other.
      Framed(background, kThemeFramePopupButton, info->state, info->adornment, true);
      PopupArrow(background, info->state);
      break;
    case Body::kCheck: CheckOrRadio(*bounds, kind, *info, false); break;
    case Body::kRadio: CheckOrRadio(*bounds, kind, *info, true); break;
    case Body::kUnsupported: SystemDependantLog("KivoDrawThemeButton : type non supporte"); break;
    case Body::kNone: break;
  }
  if (label) {
    KivoBeginThemeText();
    if (!KivoDrawThemeButtonLabelEffect(&content, kind, info, label, data)) {
      if (info->state != kThemeStateInactive) {
        ForeColor(blackColor);
        // Only kind 0 moves its plain label when pressed; kinds 26 and 27 share the push body but
        // keep the label in place.
        if (kind == 0 && info->state == kThemeStatePressed) OffsetRect(&content, 1, 1);
      } else {
        KivoForeColorRGB24(KivoIsDarkMode() ? 0x606060 : 0x606020);
      }
      label(&content, kind, info, data, 24, true);
    }
    KivoEndThemeText();
  }
  // The atlas holds the focus ring in its active state only: an inactive
  // ring would find no pieces and never show.
  if (info->adornment & 0x04) Framed(content, kThemeFrameFocusRing, kThemeStateActive, 0, false);
  if (snapshot) SetThemeDrawingState(snapshot, true);
}
