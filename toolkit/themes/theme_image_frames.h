// Framed theme rectangles from theme images: the nine-piece frame primitive, its light-layer passes, the built-in look of window kinds, and the edit-text and list-box frame bodies.
#pragma once

#include "toolkit/themes/theme_controls.h"  // the frame kinds
#include "toolkit/themes/theme_images.h"

// The image index of a frame in a state with an adornment (pressed 2, or 6
// under the mouse when the theme has that piece; active 4 under the mouse, 5
// default, else 1; other states their number).
uint8_t KivoThemeFrameStateIndex(uint16_t kind, ThemeDrawState state, uint16_t adornment);

// Draws the nine pieces of the kind and state around r (outside it, as far as
// the margins reach). frameMode draws in the current window port's frame,
// r being its content rect; fill also draws the centre piece; frameOffset
// adds the theme frame offset to kinds below 3. A kind without pieces gets its
// built-in look.
// The image body behind KivoDrawThemeFramedRect for themes drawn from images.
void KivoDrawThemeImageFramedRect(bool frameMode, bool fill, const Rect* r, bool frameOffset, uint16_t kind,
                                  ThemeDrawState state, uint16_t adornment);
// Paints the dark (variant 0, black) or light (1, white) layer of a frame:
// the image body behind KivoDrawThemeFrameLight.
void KivoDrawThemeImageFrameLight(const Rect* r, uint16_t kind, int16_t variant);
// The built-in look of frame kinds 1000-1010 belongs to the widget code; it
// installs it here (null: nothing is drawn for them). The window kinds' look
// is built in.
using KivoThemeFrameBuiltInProc = void (*)(const Rect* r, const Rect* margins, uint16_t kind, uint8_t stateIndex,
                                           uint16_t adornment);
void KivoSetThemeFrameBuiltInLook(KivoThemeFrameBuiltInProc proc);

// The built-in list-box look around r: shadow grey 0x7000 along the bottom
// and right, r less its last column and row framed in black.
void KivoDrawThemeListBoxLook(const Rect* r);
// The built-in look of the widget frame kinds 1000-1010 (r already grown by
// the margins); the widget code installs it.
void KivoDrawThemeWidgetFrameLook(const Rect* r, const Rect* margins, uint16_t kind, uint8_t stateIndex,
                                  uint16_t adornment);
