// Theme button geometry, the pop-up arrow, effect text and text boxes shared by the drawing bodies.
#pragma once

#include <cstdint>

#include "toolkit/themes/appearance.h"

// The width and height of a theme image (ids as the image themes number
// them); the image-theme code installs it. Without one no image exists.
using KivoThemeImageSizeProc = bool (*)(int16_t id, int16_t* width, int16_t* height);
void KivoSetThemeImageSizeProc(KivoThemeImageSizeProc proc);
bool KivoThemeImageSize(int16_t id, int16_t* width, int16_t* height);

// Insets (top, left, bottom, right, as a Rect) grow a rect outwards:
// (left - inset.left, top - inset.top, right + inset.right, bottom + inset.bottom).
Rect KivoApplyInsets(const Rect& bounds, const Rect& insets);

void KivoGetThemeButtonContentBounds(const Rect* bounds, uint16_t kind, const ThemeButtonDrawInfo* info, Rect* content);
void KivoGetThemeButtonShadow(uint16_t kind, ThemeDrawState state, uint16_t adornment, Rect* insets);
void KivoGetThemeButtonBackgroundBounds(const Rect* bounds, uint16_t kind, const ThemeButtonDrawInfo* info,
                                        Rect* background);
void KivoGetThemePopupArrowRect(const Rect* bounds, int16_t index, Rect* arrow);
void KivoDrawThemePopupArrow(const Rect* bounds, uint16_t orientation, uint16_t size, ThemeDrawState state,
                             ThemeEraseProc erase, uint32_t eraseData);

// Effect vector types of KivoDrawEffectText.
enum : int16_t {
  kEffectVectorPlain = 1000,   // rect, uint32 a, uint32 b, data: callback(rect, a, b, 24)
  kEffectVectorLabel = 1001,   // rect, uint32 a, pointer b, data: callback(rect, a, b, data)
  kEffectVectorTitle = 1002,   // 1002-1004: rect, data: callback(rect, 24, 1, data)
  kEffectVectorMenu = 1003,
  kEffectVectorTab = 1004,
  kEffectVectorJustified = 1005,  // rect, uint16 a, data: callback(rect, a, 24, 1)
};
// The current theme's text effect 'ttxe' key; false when it has none or one
// without entries.
bool KivoGetThemeTextEffect(uint32_t key, KivoThemeTextEffect* effect);
using KivoEffectTextProc = void (*)(const Rect* rect, uintptr_t a, uintptr_t b, uintptr_t c);
// Draws through the callback once per entry of the effect, in the entry's
// colour, its rect moved by the entry's offsets and clipped to it (inside
// the clip in force). An unknown type is logged and draws nothing.
void KivoDrawEffectText(const KivoThemeTextEffect* effect, int16_t vectorType, KivoEffectTextProc callback, ...);

// The text (Mac Roman bytes) drawn in the box with the justification.
void KivoDrawTextBox(const char* text, int32_t length, const Rect* box, int16_t justification);
// The text a control title shows: past the first comma of an "ICON:" title
// longer than 5 bytes (the whole title without a comma).
const char* KivoControlTitleText(const char* title);
