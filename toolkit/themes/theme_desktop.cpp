// The desktop background: the theme's background picture, decoded once per change of its bytes, stretched under the menu bar or tiled.
#include "toolkit/base/memory.h"
#include "toolkit/graphics/colour.h"
#include "toolkit/graphics/copybits.h"
#include "toolkit/graphics/offscreens.h"
#include "toolkit/themes/theme_internal.h"

namespace {

// The cached picture is known by the size and byte sum of its source data. A count of -1 matches
// no real size, so the first request decodes.
struct PictureCache {
  KivoOffscreen* picture = nullptr;
  int32_t count = -1;
  uint32_t sum = 0;
};
PictureCache gCache;

// The desktop without a picture: a quiet slate blue.
constexpr RGBColor kDesktopColour{0x4A00, 0x5A00, 0x6A00};

}  // namespace

// Returns the cached offscreen, or null when the theme has no picture data or decoding gives none.
// The cache keeps ownership: callers must not dispose the result, and it dies once the theme's
// bytes change or the cache is disposed.
KivoOffscreen* KivoGetThemeBackgroundPicture() {
  uint32_t size = 0;
  // With no buffer this call only asks for the size; the bytes are fetched below, once the handle
  // exists.
  if (KivoGetProperty(KivoGetCurrentTheme(), kThemePictureType, 0, &size, nullptr) != noErr) return nullptr;
  Handle data = NewHandle(static_cast<int32_t>(size), FourCC("Asl2"));
  if (!data) return nullptr;
  if (size) KivoGetProperty(KivoGetCurrentTheme(), kThemePictureType, 0, &size, *data);
  uint32_t sum = 0;
  const auto* bytes = reinterpret_cast<const uint8_t*>(*data);
  for (uint32_t i = 0; i < size; ++i) sum = (sum + bytes[i]) & 0x7FFFFFFF;
  // A decode that gave no picture leaves the pointer null, so the next call tries again even with
  // unchanged bytes.
  if (static_cast<int32_t>(size) != gCache.count || sum != gCache.sum || !gCache.picture) {
    KivoDisposeOffscreen(gCache.picture);
    gCache.picture = KivoImageToOffscreen(data);
    gCache.count = static_cast<int32_t>(size);
    gCache.sum = sum;
  }
  DisposeHandle(data);
  return gCache.picture;
}

void KivoDisposeThemeBackgroundPicture() {
  KivoDisposeOffscreen(gCache.picture);
  // Resetting the count and sum together with the pointer keeps the disposed offscreen from being
  // returned or disposed again.
  gCache = PictureCache{};
}

void KivoDrawDesktopBackgroundInto(KivoPort* desktop) {
  if (!desktop) return;
  KivoPort* saved = nullptr;
  GetPort(&saved);
  SetPort(desktop);
  const Rect area = desktop->portRect;
  KivoOffscreen* picture = KivoGetThemeBackgroundPicture();
  Rect bounds{};
  if (!picture || !KivoGetPortPixels(picture, &bounds, nullptr, nullptr)) {
    RGBForeColor(&kDesktopColour);
    BackColor(whiteColor);
    PenPat(&qd.black);
    PenMode(patCopy);
    PaintRect(&area);
    SetPort(saved);
    return;
  }
  // CopyBits tints its source with the port's colours; black on white copies the picture
  // unchanged.
  ForeColor(blackColor);
  BackColor(whiteColor);
  const int16_t width = KivoOffscreenWidth(picture), height = KivoOffscreenHeight(picture);
  const Rect source{0, 0, height, width};
  // Only a stored value of 1 stretches; a theme without the value is tiled.
  uint8_t type[2] = {0, 0};
  uint32_t size = sizeof type;
  const bool stretch = KivoGetProperty(KivoGetCurrentTheme(), kThemeValueType, kThemeBackgroundTypeValue, &size,
                                       type) == noErr && type[0] == 1;
  if (stretch) {
    int16_t menuBar = 0;
    GetThemeMenuBarHeight(&menuBar);
    Rect target = area;
    // The picture also spans the menu bar's height above the area: with a top of 0, a bottom of
    // 600 and a bar of 20, it is scaled to rows -20 to 600.
    target.top = static_cast<int16_t>(target.top - menuBar);
    CopyBits(&picture->portBits, &desktop->portBits, &source, &target, srcCopy, nullptr);
  } else if (width > 0 && height > 0) {
    // The size check above matters because a step of 0 would never end. Tiles start at the area's
    // top left and may run past its edges: 256-wide tiles on an 800-wide area start at 0, 256, 512
    // and 768.
    for (int32_t v = area.top; v < area.bottom; v += height) {
      for (int32_t h = area.left; h < area.right; h += width) {
        const Rect target{static_cast<int16_t>(v), static_cast<int16_t>(h), static_cast<int16_t>(v + height),
                          static_cast<int16_t>(h + width)};
        CopyBits(&picture->portBits, &desktop->portBits, &source, &target, srcCopy, nullptr);
      }
    }
  }
  SetPort(saved);
}

void KivoDrawDesktopBackground() {
  KivoPort* desktop = KivoGetDesktopPort();
  if (!desktop || !KivoGetPortPixels(desktop, nullptr, nullptr, nullptr)) return;
  KivoDrawDesktopBackgroundInto(desktop);
}
