// Theme backgrounds: brushes made into background pixel patterns, from the theme's brush image or colour, cached per brush until the theme or the dark setting changes.
#include <cstring>

#include "toolkit/base/memory.h"
#include "toolkit/graphics/colour.h"
#include "toolkit/graphics/graphics_hooks.h"
#include "toolkit/graphics/offscreens.h"
#include "toolkit/themes/theme_internal.h"

namespace {

// Turns a brush number into a pixel pattern and makes it the current port's background. Black and
// white take a short path through plain background colours. Other brushes go through BuildBrush,
// which tries the theme's image first, then its colour, then a fixed grey, and ends in NewPattern.
// Patterns for brush numbers below kThemeBrushCacheSlots stay in gBrushCache, so
// KivoDisposeThemeBrushes has to run before a change of theme or dark setting can show.
PixPatHandle gBrushCache[kThemeBrushCacheSlots] = {};
int32_t gBuildCount = 0;
KivoStoreWindowBrushProc gStoreWindowBrush = nullptr;

// A pixel pattern of 32-bit pixels (byte 0 alpha, bytes 1-3 red, green,
// blue) holding a copy of the rows.
PixPatHandle NewPattern(int32_t width, int32_t height, const uint8_t* pixels) {
  const int32_t rowBytes = width * 4;
  PixPatHandle pattern = NewHandleClear(sizeof(PixPat), FourCC("AoF1"));
  Handle map = NewHandleClear(sizeof(PixMap), FourCC("AoF2"));
  Handle data = NewHandle(rowBytes * height, FourCC("Aos2"));
  // The three handles are checked together, so a failure of one releases whichever others were
  // obtained and nothing leaks.
  if (!pattern || !map || !data) {
    if (pattern) DisposeHandle(pattern);
    if (map) DisposeHandle(map);
    if (data) DisposeHandle(data);
    return nullptr;
  }
  std::memcpy(*data, pixels, static_cast<size_t>(rowBytes * height));
  PixMap* m = reinterpret_cast<PixMap*>(*map);
  // The high bit of rowBytes tells QuickDraw that this is a PixMap and not a one-bit BitMap: a
  // width of 64 gives 256, stored as 0x8100.
  m->bits.rowBytes = static_cast<int16_t>(rowBytes | 0x8000);
  m->bits.backingScale = 1;
  m->bits.bounds = Rect{0, 0, static_cast<int16_t>(height), static_cast<int16_t>(width)};
  m->pixelSize = 32;
  m->cmpCount = 3;
  m->cmpSize = 8;
  PixPat* record = reinterpret_cast<PixPat*>(*pattern);
  record->patType = 1;
  record->patMap = map;
  record->patData = data;
  ++gBuildCount;
  return pattern;
}

// The grey of a brush that has neither image nor colour.
uint16_t DefaultGrey(uint16_t brush) {
  // Only the high byte of a grey reaches the pixels: 11140 becomes 43, 60947 becomes 238 and
  // 0xC000 becomes 192.
  if (KivoThemeDrawsByHand()) return KivoIsDarkMode() ? 11140 : 60947;
  return brush == kThemeBrushMenuPane ? 0xF000 : 0xC000;
}

PixPatHandle ColourPattern(uint16_t brush) {
  RGBColor colour;
  uint32_t size = sizeof colour;
  // A property of another size is not a whole RGBColor, so it counts as missing and the grey is
  // used.
  if (KivoGetProperty(KivoGetCurrentTheme(), kThemeBrushColourType, brush, &size, &colour) != noErr ||
      size != sizeof colour) {
    const uint16_t grey = DefaultGrey(brush);
    colour = RGBColor{grey, grey, grey};
  }
  constexpr int32_t kSide = 64;
  // Static to keep 16384 bytes off the stack. Each call overwrites it, which works because
  // NewPattern copies the pixels.
  static uint8_t pixels[kSide * kSide * 4];
  for (int32_t i = 0; i < kSide * kSide; ++i) {
    pixels[4 * i] = 255;
    pixels[4 * i + 1] = static_cast<uint8_t>(colour.red >> 8);
    pixels[4 * i + 2] = static_cast<uint8_t>(colour.green >> 8);
    pixels[4 * i + 3] = static_cast<uint8_t>(colour.blue >> 8);
  }
  return NewPattern(kSide, kSide, pixels);
}

// The brush's pattern from its image or colour; the caller owns it.
PixPatHandle BuildBrush(uint16_t brush) {
  static uint8_t image[kThemeBrushImageBytes];
  uint32_t size = sizeof image;
  if (KivoGetProperty(KivoGetCurrentTheme(), kThemeBrushImageType, brush, &size, image) == noErr) {
    // An image that is malformed or can't be allocated falls through to the colour.
    if (PixPatHandle pattern = KivoNewThemePixPat(image, static_cast<int32_t>(size))) return pattern;
  }
  return ColourPattern(brush);
}

}  // namespace

PixPatHandle KivoNewThemePixPat(const uint8_t* image, int32_t size) {
  if (!image || size < 4) return nullptr;
  int16_t width, height;
  std::memcpy(&width, image, 2);
  std::memcpy(&height, image + 2, 2);
  // Limiting both sides first also keeps the product in the next check small. A 2 x 2 image needs
  // 4 + 16 = 20 bytes.
  if (width <= 0 || height <= 0 || width > kThemeBrushImageMax || height > kThemeBrushImageMax) return nullptr;
  if (size < 4 + width * height * 4) return nullptr;
  return NewPattern(width, height, image + 4);
}

bool KivoSetThemeBackground(uint16_t brush) {
  if (brush == kThemeBrushBlack || brush == kThemeBrushWhite) {
    BackPat(&qd.white);
    BackColor(brush == kThemeBrushBlack ? blackColor : whiteColor);
    return true;
  }
  if (brush >= kThemeBrushCacheSlots) {
    // Outside the cache: built for this call alone.
    if (PixPatHandle pattern = BuildBrush(brush)) {
      BackPixPat(pattern);
      KivoDisposePattern(pattern);
    }
    return true;
  }
  // A failed build leaves the slot null, so the next call tries again; meanwhile the port keeps
  // its old background.
  if (!gBrushCache[brush]) gBrushCache[brush] = BuildBrush(brush);
  if (gBrushCache[brush]) BackPixPat(gBrushCache[brush]);
  return true;
}

int32_t KivoSetThemeWindowBackground(KivoPort* window, uint16_t brush, bool update) {
  KivoPort* saved = nullptr;
  GetPort(&saved);
  if (window) SetPort(window);
  if (gStoreWindowBrush && window) gStoreWindowBrush(window, brush);
  SetThemeBackground(brush, 24, true);
  // Uses the current port and not the window argument, so a null window erases whatever port was
  // already set.
  if (update && qd.thePort) {
    const Rect r = qd.thePort->portRect;
    EraseRect(&r);
    KivoGetGraphicsHooks().addRectToUpdateRgn(&r);
  }
  SetPort(saved);
  return 1;
}

void KivoDisposeThemeBrushes() {
  for (PixPatHandle& slot : gBrushCache) {
    if (slot) KivoDisposePattern(slot);
    slot = nullptr;
  }
}

// Counts every successful NewPattern, cached or not, and is not reset when the cache is emptied.
int32_t KivoThemeBrushBuildCount() { return gBuildCount; }

void KivoSetStoreWindowBrushProc(KivoStoreWindowBrushProc proc) { gStoreWindowBrush = proc; }
