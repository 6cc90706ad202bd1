// Window frames of image themes: the frame, the title, the title-bar widgets and the grow boxes drawn from theme images, with their fallbacks.
#pragma once

#include "toolkit/themes/appearance.h"

void KivoDrawThemeWindowFrame(int16_t kind, const Rect* content, ThemeDrawState state,
                              const ThemeWindowMetrics* metrics, uint32_t attributes, ThemeTitleProc proc,
                              uint32_t data);
void KivoDrawThemeTitleBarWidget(int16_t kind, const Rect* content, ThemeDrawState state,
                                 const ThemeWindowMetrics* metrics, uint32_t attributes, uint16_t widget);

// The title a window is drawn with: the window code copies it here (at most
// 1023 bytes) before drawing its frame, and passes KivoDrawWindowTitleText as
// the title procedure; the callback's data is not read.
void KivoSetWindowTitleForDrawing(const char* title);
const char* KivoGetWindowTitleForDrawing();
void KivoDrawWindowTitleText(const Rect* box, ThemeDrawState state, int16_t depth, bool colour, uint32_t data);
// The part of a title that is shown: after "ICON:<n>," the text, else all of it.
const char* KivoShownWindowTitle(const char* title);

void KivoDrawThemeStandaloneGrowBox(Point origin, int16_t direction, bool small, ThemeDrawState state);
void KivoDrawThemeStandaloneNoGrowBox(Point origin, int16_t direction, bool small, ThemeDrawState state);
void KivoGetThemeStandaloneGrowBoxBounds(Point origin, int16_t direction, bool small, Rect* bounds);
// 33 (black) in dark mode, else 30 (white).
int32_t KivoGetThemeBackgroundColor();
// The colour icon id drawn as a title icon when the theme has no image.
void KivoSetTitleIconID(int16_t id);

// Puts the image-theme bodies (window frames, widgets, grow boxes, edit-text
// and list-box frames, buttons) into the image Appearance table.
void KivoInstallImageThemeBodies();
