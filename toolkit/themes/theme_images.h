// Theme images: fetching them from the current theme into fixed slots, and the primitives that put them on the screen (masked images, grey through light layers, three-slice rows and columns, images stretched by their middle, frame margins).
//
// A theme image ('tico', 'tbed') is int16 width, int16 height, then width x
// height pixels as native 0x00RRGGBB words, row by row, then a mask plane of
// the same size whose red, green and blue weigh the image against what lies
// under it. A light layer ('ticl') is the first plane alone; it is never drawn
// as a picture but serves as the mask through which a flat grey is painted.
#pragma once

#include "toolkit/themes/appearance.h"
#include "toolkit/themes/themes.h"

constexpr int32_t kThemeImageMax = 64;  // widest and tallest cut of a cell
constexpr int32_t kThemeImageBytes = 4 + kThemeImageMax * kThemeImageMax * 8;
constexpr int32_t kThemeLightImageBytes = 4 + kThemeImageMax * kThemeImageMax * 4;

// A slot that holds the largest image with its mask (or a light layer).
struct KivoThemeImageSlot {
  alignas(4) uint8_t bytes[kThemeImageBytes];
};
struct KivoThemeLightSlot {
  alignas(4) uint8_t bytes[kThemeLightImageBytes];
};


// Sizes of an image record (mask included) and of a light layer.
inline int32_t KivoThemeImageSize(int32_t width, int32_t height) { return 4 + width * height * 8; }
inline int32_t KivoThemeLightImageSize(int32_t width, int32_t height) { return 4 + width * height * 4; }

// Width and height of a fetched record.
void KivoThemeImageDimensions(const uint8_t* image, int16_t* width, int16_t* height);

// Copies the current theme's value into the slot of slotSize bytes. False
// ("not found") when the theme has no such value, or when it would not fit the
// slot or is not a well-formed record of its type; the slot is then left as it
// was.
bool KivoFetchThemeImage(OSType type, uint32_t index, KivoThemeImageSlot* slot);
bool KivoFetchThemeLight(OSType type, uint32_t index, KivoThemeLightSlot* slot);
// Width and height of the current theme's image 'tico' id, read without
// fetching it; false when it has none that a slot would take.
bool KivoThemeImageExtent(int16_t id, int16_t* width, int16_t* height);
// The image base + index between the light layers base (painted black) and
// base + 1 (painted white), scaled to r; false when the theme lacks the image.
bool KivoDrawThemeLayeredImage(uint32_t base, uint32_t index, const Rect* r);
// Whether the current theme has the value (size not checked).
bool KivoThemeHasValue(OSType type, uint32_t index);

// Draws the image scaled to the rectangle through its mask; alpha also writes
// the mask into the destination's alpha (frames drawn in a window's frame).
void KivoDrawThemeImage(const uint8_t* image, const Rect* dst, bool alpha);
// Paints the grey level through the layer (or the first plane of an image)
// scaled to the rectangle. Nothing is drawn when the grey buffer cannot be had.
void KivoPaintThemeLight(const uint8_t* layer, const Rect* dst, uint8_t grey);
// Three-slice rows and columns; each slice may be null, insets may be null.
// A middle slice of width (height) 0 is never tiled.
void KivoDrawThemeImageRow(const uint8_t* left, const uint8_t* middle, const uint8_t* right, const Rect* dst,
                           const Rect* insets, bool stretch, bool alpha);
void KivoDrawThemeImageColumn(const uint8_t* top, const uint8_t* middle, const uint8_t* bottom, const Rect* dst,
                              const Rect* insets, bool stretch, bool alpha);
void KivoPaintThemeLightRow(const uint8_t* left, const uint8_t* middle, const uint8_t* right, const Rect* dst,
                            const Rect* insets, bool stretch, uint8_t grey);
// The image widened by stretching its middle columns.
void KivoDrawThemeImageStretched(const uint8_t* image, const Rect* dst);

// The margin record of a frame or window kind with its shifts applied: the
// theme's 'twsh', the built-in margins when it has none, the hand-drawn look's
// when the theme draws by hand.
void KivoGetThemeRectResource(uint16_t kind, KivoThemeFrameMargins* out);
// Its Rect, plus the frame offset on every side for kinds below 3 with the flag.
void KivoGetThemeMetricRect(uint16_t kind, bool frameOffset, Rect* out);
// (red << 16) + (green << 8) + blue.
inline uint32_t KivoPackRGB24(uint8_t red, uint8_t green, uint8_t blue) {
  return (static_cast<uint32_t>(red) << 16) + (static_cast<uint32_t>(green) << 8) + blue;
}

// Runs draw with the port switched to its frame: frame coordinates (the
// buffer's top-left is 0, 0), the visible region opened to the whole buffer and
// the clip kept on the same pixels; the touched frame rect is invalidated.
void KivoDrawInPortFrame(const Rect* touched, void (*draw)(void* data), void* data);
