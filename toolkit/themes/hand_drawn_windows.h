// The hand-drawn window look of themes that draw by hand: window frames, round title-bar widgets and their regions, grow boxes.
#pragma once

#include "toolkit/graphics/offscreens.h"
#include "toolkit/themes/appearance.h"

// While it lives, the current port draws in frame coordinates (the whole
// buffer, content offset by the port's insets): over the content within its
// clip and visible regions, over the frame around the content within its
// clip region; at the end the touched rect (frame coordinates) is marked for
// redisplay and the port put back.
class KivoMacFrameScope {
 public:
  explicit KivoMacFrameScope(const Rect& touched);
  ~KivoMacFrameScope();
  KivoMacFrameScope(const KivoMacFrameScope&) = delete;
  KivoMacFrameScope& operator=(const KivoMacFrameScope&) = delete;

 private:
  KivoPort* port_ = nullptr;
  RgnHandle vis_ = nullptr;
  RgnHandle clip_ = nullptr;
  int16_t savedMode_ = 0;
  Rect touched_;
};

// The rect of a title-bar widget in a frame rect (close, collapse, zoom from
// the left); false with an empty rect when the window lacks it.
bool KivoMacThemeTitleBarWidgetRect(int16_t kind, const Rect* frame, uint32_t attributes, uint16_t widget, Rect* r);
// Draws the frame of the kind around the content of the current port (whose
// insets hold the frame); false for kinds that have no frame.
bool KivoMacDrawThemeBox(const Rect* content, int16_t kind, ThemeDrawState state);
void KivoMacDrawThemeWindowFrame(int16_t kind, const Rect* content, ThemeDrawState state,
                                 const ThemeWindowMetrics* metrics, uint32_t attributes, ThemeTitleProc proc,
                                 uint32_t data);
void KivoMacDrawThemeTitleBarWidget(int16_t kind, const Rect* content, ThemeDrawState state,
                                    const ThemeWindowMetrics* metrics, uint32_t attributes, uint16_t widget);
void KivoMacGetThemeWindowRegion(int16_t kind, const Rect* content, ThemeDrawState state,
                                 const ThemeWindowMetrics* metrics, uint32_t attributes, int16_t code, RgnHandle region);
void KivoMacDrawThemeStandaloneGrowBox(Point origin, int16_t direction, bool small, ThemeDrawState state);
void KivoMacDrawThemeStandaloneNoGrowBox(Point origin, int16_t direction, bool small, ThemeDrawState state);
// Where a hand-drawn title goes in a title bar from left to right: centred,
// else from leftmost; a title that does not fit there before the width of
// "..." loses characters at its head (down to one) and is drawn from byte
// `first` behind "..." at leftmost. Measured in the current port's font.
struct KivoTitlePlacement {
  float x;
  bool ellipsis;
  int32_t first;
};
KivoTitlePlacement KivoPlaceHandDrawnTitle(const char* title, float left, float right, float leftmost);
// Where the application's icon in hand-drawn titles (attribute 0x800) comes
// from: a new 32-bit off-screen of the rect's size at the scale, drawn by the
// platform, or null. The window layer installs it with the platform's icons.
using KivoTitleIconSource = KivoOffscreen* (*)(const Rect* rect, int16_t scale);
void KivoSetTitleIconSource(KivoTitleIconSource source);
// Forgets the widget glyph images (and whether they were reported missing).
void KivoForgetWidgetGlyphs();
// Puts these bodies into the hand-drawn Appearance table.
void KivoInstallHandDrawnWindows();
