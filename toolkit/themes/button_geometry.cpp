// Theme button content and background bounds, the pop-up arrow rect and drawing, effect text and text boxes.
#include "toolkit/themes/button_geometry.h"

#include <cstdarg>
#include <cstring>

#include "toolkit/base/error_message.h"
#include "toolkit/base/resources.h"
#include "toolkit/graphics/colour.h"
#include "toolkit/graphics/regions.h"
#include "toolkit/pictures/pictures.h"
#include "toolkit/text/text_edit.h"
#include "toolkit/themes/theme_images.h"
#include "toolkit/themes/themes.h"

namespace {

// While this is null KivoThemeImageSize fails, and the geometry below falls back on fixed widths:
// 11 for the pop-up arrow and 12 for the box image.
KivoThemeImageSizeProc gImageSize = nullptr;

// 'trct' margins of the current theme.
bool ExtraMargin(uint32_t index, Rect* out) {
  // Size goes in as the room available and is compared afterwards, so a property of another length
  // counts as missing. Callers set their defaults again after a failure, because out may have been
  // written by then.
  uint32_t size = sizeof *out;
  return KivoGetProperty(KivoGetCurrentTheme(), kThemeExtraMarginType, index, &size, out) == 0 && size == sizeof *out;
}

// The kinds laid out as a box with its content to the right. A kind that is in neither list and is
// not kPopupKind has its content bounds equal to its bounds.
bool IsBoxKind(uint16_t k) { return k == 1 || k == 2 || k == 13 || k == 14 || k == 19 || k == 20; }
bool IsPushKind(uint16_t k) { return k == 0 || k == 26 || k == 27; }
constexpr uint16_t kPopupKind = 5;
constexpr uint32_t kPopupArrowBase = 0x2600;  // 'tico' + orientation (or state); 'ticl' dark, + 1 light

}  // namespace

void KivoSetThemeImageSizeProc(KivoThemeImageSizeProc proc) { gImageSize = proc; }

// Writes the outputs only on success, so a caller can load a default first and ignore the result.
// Either output may be null.
bool KivoThemeImageSize(int16_t id, int16_t* width, int16_t* height) {
  int16_t w = 0, h = 0;
  if (!gImageSize || !gImageSize(id, &w, &h)) return false;
  if (width) *width = w;
  if (height) *height = h;
  return true;
}

// Insets count outwards: a positive one moves its edge out and a negative one moves it in. Bounds
// of 10, 10, 30, 90 (top, left, bottom, right) with -1 on each side become 11, 11, 29, 89.
Rect KivoApplyInsets(const Rect& b, const Rect& in) {
  return Rect{static_cast<int16_t>(b.top - in.top), static_cast<int16_t>(b.left - in.left),
              static_cast<int16_t>(b.bottom + in.bottom), static_cast<int16_t>(b.right + in.right)};
}

// Places the arrow against the right edge of the bounds. For bounds 0, 0, 20, 100 with the default
// width and insets, the left edge is 100 - 11 + 1 = 90 and the result is 1, 90, 19, 99.
void KivoGetThemePopupArrowRect(const Rect* bounds, int16_t index, Rect* arrow) {
  if (!bounds || !arrow) return;
  int16_t width = 11;
  Rect insets{-1, -1, -1, -1};
  // Margins are looked up only if the theme has an arrow image to go with them. Without one, the
  // default insets stay in force.
  if (KivoThemeImageSize(static_cast<int16_t>(kPopupArrowBase + index), &width, nullptr) && !ExtraMargin(1, &insets))
    insets = Rect{-1, -1, -1, -1};
  *arrow = Rect{static_cast<int16_t>(bounds->top - insets.top),
                static_cast<int16_t>(bounds->right - width - insets.left),
                static_cast<int16_t>(bounds->bottom + insets.bottom), static_cast<int16_t>(bounds->right + insets.right)};
}

void KivoGetThemeButtonContentBounds(const Rect* bounds, uint16_t kind, const ThemeButtonDrawInfo* info, Rect* out) {
  if (!bounds || !out) return;
  Rect insets{0, 0, 0, 0};
  if (IsBoxKind(kind)) {
    int16_t w = 12;
    KivoThemeImageSize(8705, &w, nullptr);
    if (kind == 13 || kind == 14) w = static_cast<int16_t>(w - 2);
    if (kind == 19 || kind == 20) w = static_cast<int16_t>(w - 4);
    // Negative, so the content starts to the right of the box with a gap of 4. With the default
    // width of 12, kinds 1 and 2 start 16 in, kinds 13 and 14 start 14 in, and kinds 19 and 20
    // start 12 in.
    insets.left = static_cast<int16_t>(-4 - (w > 2 ? w : 2));
  } else if (IsPushKind(kind)) {
    if (!ExtraMargin(2, &insets)) insets = Rect{4, 4, 4, 4};
  } else if (kind == kPopupKind) {
    if (!ExtraMargin(3, &insets)) insets = Rect{0, 0, 0, 0};
    Rect arrow;
    KivoGetThemePopupArrowRect(bounds, static_cast<int16_t>(info ? info->state : 0), &arrow);
    Rect r = KivoApplyInsets(*bounds, insets);
    // The right edge follows the arrow and not the bounds, so that the content never runs under
    // it. With the arrow's left edge at 90 and a right inset of 0, the content ends at 89.
    r.right = static_cast<int16_t>(arrow.left - 1 + insets.right);
    *out = r;
    return;
  }
  *out = KivoApplyInsets(*bounds, insets);
}

// Computes how far the background reaches beyond the button, as insets for KivoApplyInsets. Kinds
// other than push buttons get zeros, which makes their background equal to their bounds.
void KivoGetThemeButtonShadow(uint16_t kind, ThemeDrawState state, uint16_t adornment, Rect* insets) {
  if (!insets) return;
  *insets = Rect{0, 0, 0, 0};
  if (!IsPushKind(kind)) return;
  KivoThemeFrameMargins margins{};
  uint32_t size = sizeof margins;
  if (KivoGetProperty(KivoGetCurrentTheme(), kThemeMarginsType, 1004, &size, &margins) == 0 && size == sizeof margins)
    *insets = margins.margin;
  // The extra for a default button applies only while the state is not 0, so its background
  // changes size between inactive and active. Erase with the bounds that belong to the state last
  // drawn.
  if ((adornment & 0x01) && state != 0) {
    Rect extra;
    if (ExtraMargin(0, &extra)) {
      // The extra margin is added to the frame margin side by side: a frame margin of 2 and an
      // extra of 3 move that edge out by 5.
      insets->top = static_cast<int16_t>(insets->top + extra.top);
      insets->left = static_cast<int16_t>(insets->left + extra.left);
      insets->bottom = static_cast<int16_t>(insets->bottom + extra.bottom);
      insets->right = static_cast<int16_t>(insets->right + extra.right);
    } else {
      *insets = Rect{-1, -1, 1, 1};  // one pixel right and one down
    }
  }
}

void KivoGetThemeButtonBackgroundBounds(const Rect* bounds, uint16_t kind, const ThemeButtonDrawInfo* info,
                                        Rect* background) {
  if (!bounds || !background) return;
  Rect insets;
  KivoGetThemeButtonShadow(kind, info ? info->state : 0, info ? info->adornment : 0, &insets);
  *background = KivoApplyInsets(*bounds, insets);
}

void KivoDrawThemePopupArrow(const Rect* bounds, uint16_t orientation, uint16_t, ThemeDrawState, ThemeEraseProc erase,
                             uint32_t eraseData) {
  if (!bounds || !qd.thePort) return;
  if (erase) erase(bounds, eraseData, 24, true);
  Ptr state = nullptr;
  // A null state marks that nothing was saved, and the restore at the end is then skipped. The
  // save comes after the erase, so changes the erase procedure makes to the port are not undone
  // here.
  if (GetThemeDrawingState(&state) != noErr) state = nullptr;
  if (!KivoDrawThemeLayeredImage(kPopupArrowBase, orientation, bounds)) {
    // The theme may have left its own colours or patterns in the port. The picture and the
    // triangle need plain black on white.
    NormalizeThemeDrawingState();
    ForeColor(blackColor);
    BackColor(whiteColor);
    if (Handle picture = GetResource(FourCC("PICT"), -9009)) {
      DrawPicture(picture, bounds);
    } else {
      // Neither image nor picture: a small black triangle pointing down (or
      // up, for orientation 1) in the middle of the bounds.
      const int16_t cx = static_cast<int16_t>((bounds->left + bounds->right) / 2);
      const int16_t cy = static_cast<int16_t>((bounds->top + bounds->bottom) / 2);
      for (int16_t i = 0; i < 4; ++i) {
        // The four rows are 7, 5, 3 and 1 pixels wide, from i = 0 to 3. For orientation 1 the
        // widest is at cy + 1 and the rows climb to cy - 2; otherwise they run down from cy - 2 to
        // cy + 1.
        const int16_t y = orientation == 1 ? static_cast<int16_t>(cy + 1 - i) : static_cast<int16_t>(cy - 2 + i);
        MoveTo(static_cast<int16_t>(cx - 3 + i), y);
        LineTo(static_cast<int16_t>(cx + 3 - i), y);
      }
    }
  }
  if (state) SetThemeDrawingState(state, true);
}

// Reads into a local copy and checks its size and count first, so the caller's effect is unchanged
// when the result is false.
bool KivoGetThemeTextEffect(uint32_t key, KivoThemeTextEffect* effect) {
  if (!effect) return false;
  KivoThemeTextEffect stored{};
  uint32_t size = sizeof stored;
  if (KivoGetProperty(KivoGetCurrentTheme(), kThemeTextEffectType, key, &size, &stored) != noErr ||
      size != sizeof stored || stored.count <= 0)
    return false;
  *effect = stored;
  return true;
}

// Draws the text once per vector of the effect, each time moved and in that vector's colour, with
// later copies on top. The variable arguments start with the rectangle, and the rest must have
// exactly the types read below for the vector type. A plain int where uintptr_t is read would be
// undefined behaviour.
void KivoDrawEffectText(const KivoThemeTextEffect* effect, int16_t vectorType, KivoEffectTextProc callback, ...) {
  if (vectorType < kEffectVectorPlain || vectorType > kEffectVectorJustified) {
    SystemDependantLog("KivoDrawEffectText : type de vecteur inconnu");
    return;
  }
  va_list args;
  va_start(args, callback);
  const Rect* rect = va_arg(args, const Rect*);
  uintptr_t a = 0, b = 0, data = 0;
  switch (vectorType) {
    case kEffectVectorPlain:
      a = va_arg(args, uint32_t);
      b = va_arg(args, uint32_t);
      data = va_arg(args, uintptr_t);
      break;
    case kEffectVectorLabel:
      a = va_arg(args, uint32_t);
      b = reinterpret_cast<uintptr_t>(va_arg(args, void*));
      data = va_arg(args, uintptr_t);
      break;
    case kEffectVectorJustified:
      // Narrow integers are promoted to int when passed through the ellipsis, so the value is read
      // as an int and then cut back to 16 bits.
      a = static_cast<uint16_t>(va_arg(args, int));
      data = va_arg(args, uintptr_t);
      break;
    default: data = va_arg(args, uintptr_t); break;
  }
  va_end(args);
  // Checked only after va_end, so that leaving early does not skip it.
  if (!effect || !callback || !rect || effect->count <= 0 || !qd.thePort) return;
  RgnHandle saved = NewRgn();
  GetClip(saved);
  RgnHandle clip = NewRgn();
  // The count comes from theme data. The limit keeps the index between 0 and 4 however large the
  // stored count is.
  const int16_t count = effect->count < 5 ? effect->count : 5;
  for (int16_t i = 0; i < count; ++i) {
    const KivoThemeEffectVector& v = effect->vectors[i];
    RGBForeColor(&v.colour);
    Rect moved = *rect;
    OffsetRect(&moved, v.a, v.b);
    RectRgn(clip, &moved);
    // Each copy is limited to its moved rectangle and also to the clip the caller had set, so a
    // shifted copy cannot paint outside that clip.
    SectRgn(clip, saved, clip);
    SetClip(clip);
    switch (vectorType) {
      case kEffectVectorPlain: callback(&moved, a, b, 24); break;
      case kEffectVectorLabel: callback(&moved, a, b, data); break;
      case kEffectVectorJustified: callback(&moved, a, 24, 1); break;
      default: callback(&moved, 24, 1, data); break;
    }
  }
  SetClip(saved);
  DisposeRgn(clip);
  DisposeRgn(saved);
}

void KivoDrawTextBox(const char* text, int32_t length, const Rect* box, int16_t justification) {
  if (!text || !box || length <= 0) return;
  TETextBox(text, length, nullptr, box, true, true, justification, 2);
}

const char* KivoControlTitleText(const char* title) {
  if (!title) return "";
  // The length test requires at least one character after the prefix. "ICON:128,Save" gives
  // "Save", while "ICON:128" has no comma and comes back whole. The result points into title, so
  // it lives only as long as title does.
  if (std::strlen(title) > 5 && std::strncmp(title, "ICON:", 5) == 0) {
    const char* comma = std::strchr(title, ',');
    return comma ? comma + 1 : title;
  }
  return title;
}
