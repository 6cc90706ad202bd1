// Buttons of image themes: push, bevel and pop-up buttons framed by theme pieces, check boxes and radio buttons from theme images, then the label and the focus ring.
#pragma once

#include "toolkit/themes/appearance.h"

// The image index of a button (active: 4 under the mouse, else 1; other
// states their number) and of its label (active: 4 under the mouse, 5
// default, else 1).
uint8_t KivoThemeButtonImageIndex(ThemeDrawState state, uint16_t adornment);
uint8_t KivoThemeButtonLabelIndex(ThemeDrawState state, uint16_t adornment);
// Draws the label through the current theme's effect for the kind and the
// label index of the draw information ('ttxe' target x 256 + index), once per
// entry; false (nothing drawn) when the theme has no such effect.
bool KivoDrawThemeButtonLabelEffect(const Rect* content, uint16_t kind, const ThemeButtonDrawInfo* info,
                                     ThemeButtonLabelProc label, uint32_t data);
// The check-box or radio box of a button kind inside the bounds.
Rect KivoThemeCheckBoxRect(const Rect* bounds, uint16_t kind);

void KivoDrawThemeButton(const Rect* bounds, uint16_t kind, const ThemeButtonDrawInfo* info,
                         const ThemeButtonDrawInfo* previous, ThemeEraseProc erase, ThemeButtonLabelProc label,
                         uint32_t data);
