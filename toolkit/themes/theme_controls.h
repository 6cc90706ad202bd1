// The theme bodies of controls: track geometry and drawing, hand-drawn buttons and bezels, framed rectangles with the edit-text and list-box frames, tabs and tab panes.
#pragma once

#include "toolkit/themes/appearance.h"

// Frame kinds of the framed-rectangle primitive.
enum : uint16_t {
  kThemeFrameEditText = 1000,
  kThemeFrameListBox = 1001,
  kThemeFrameFocusRing = 1002,
  kThemeFramePrimaryGroup = 1003,
  kThemeFramePushButton = 1004,
  kThemeFramePopupButton = 1005,
  kThemeFrameBevelButton = 1007,
  kThemeFrameFrontTab = 1009,
  kThemeFrameBackTab = 1010,
};

// Track kinds and attribute bits of ThemeTrackDrawInfo.
enum : int16_t { kThemeScrollBarMedium = 0, kThemeScrollBarSmall = 1, kThemeSliderMedium = 2, kThemeSliderSmall = 6 };
constexpr uint16_t kThemeTrackHorizontal = 0x01, kThemeTrackRightToLeft = 0x02, kThemeTrackShowThumb = 0x04;
// Part codes of tracks.
enum : int16_t { kThemePartArrowBefore = 20, kThemePartArrowAfter = 21, kThemePartPageBefore = 22,
                 kThemePartPageAfter = 23, kThemePartThumb = 129 };
// Enable states: 0 active, 2 nothing to scroll, others inactive.
constexpr uint8_t kThemeTrackActive = 0, kThemeTrackDisabled = 1, kThemeTrackNothingToScroll = 2;

// ---------------------------------------------------------------------------
// Tracks (theme_tracks.cpp).

// Splits a track into its parts; every out rect may be null and the others
// are set empty first.
void GetTrackRects(const ThemeTrackDrawInfo* info, Rect* bounds, Rect* thumb, Rect* pageBefore, Rect* pageAfter,
                   Rect* arrowBefore, Rect* arrowAfter);
void KivoDrawThemeTrack(const ThemeTrackDrawInfo* info, RgnHandle ghost, ThemeEraseProc erase, uint32_t data);
bool KivoHitTestThemeTrack(const ThemeTrackDrawInfo* info, Point point, int16_t* part);
void KivoGetThemeTrackBounds(const ThemeTrackDrawInfo* info, Rect* r);
void KivoGetThemeTrackThumbRgn(const ThemeTrackDrawInfo* info, RgnHandle region);
void KivoGetThemeTrackDragRect(const ThemeTrackDrawInfo* info, Rect* r);
// The thumb's pixel along the travel for an offset, within [0, travel - 1].
void KivoGetThemeTrackThumbPositionFromOffset(const ThemeTrackDrawInfo* info, Point offset, int32_t* pixel);
// The value of a thumb pixel, within [min, max]; a travel of 1 or less gives the minimum.
void KivoGetThemeTrackThumbPositionFromRegion(const ThemeTrackDrawInfo* info, int32_t pixel, int32_t* value);
// Thumb travel along the track: its length less the thumb's.
int32_t KivoThemeTrackTravel(const ThemeTrackDrawInfo* info);
void KivoDrawThemeScrollBarArrows(const Rect* bounds, uint8_t enable, uint8_t press, bool horizontal, Rect* track);
void KivoGetThemeScrollBarTrackRect(const Rect* bounds, uint8_t enable, uint8_t press, bool horizontal, Rect* track);
bool KivoHitTestThemeScrollBarArrows(const Rect* bounds, uint8_t enable, uint8_t press, bool horizontal, Point point,
                                     Rect* track, int16_t* part);
// The hand-drawn track (no arrows).
void KivoMacDrawThemeTrack(const ThemeTrackDrawInfo* info, RgnHandle ghost, ThemeEraseProc erase, uint32_t data);

// ---------------------------------------------------------------------------
// Hand-drawn buttons (theme_buttons.cpp).

// Bezel shapes.
enum : int16_t { kMacBezelPush = 0, kMacBezelCheck = 1, kMacBezelRadio = 2, kMacBezelPopup = 5,
                 kMacBezelRound = 34, kMacBezelTab = 35 };
void KivoMacDrawThemeButton(const Rect* bounds, uint16_t kind, const ThemeButtonDrawInfo* info,
                            const ThemeButtonDrawInfo* previous, ThemeEraseProc erase, ThemeButtonLabelProc label,
                            uint32_t data);
// phase < 0: no pulsing. Draws in the rect as given (frame coordinates when
// called inside a KivoMacFrameScope).
void KivoMacDrawBezel(int16_t shape, ThemeDrawState state, uint16_t value, const Rect* r, int32_t phase, float radius);
void KivoMacGetThemeButtonContentBounds(const Rect* bounds, uint16_t kind, const ThemeButtonDrawInfo* info, Rect* out);
void KivoMacGetThemeButtonBackgroundBounds(const Rect* bounds, uint16_t kind, const ThemeButtonDrawInfo* info,
                                           Rect* out);
// Fills the rect with the window grey.
void KivoMacEraseBackground(const Rect* r);

// ---------------------------------------------------------------------------
// Framed rectangles (theme_frames.cpp).

void KivoDrawThemeFramedRect(bool frameMode, bool fillCentre, const Rect* r, bool frameOffset, uint16_t kind,
                             ThemeDrawState state, uint16_t adornment);
void KivoDrawThemeFrameLight(const Rect* r, uint16_t kind, int16_t variant);
void KivoDrawThemeEditTextFrame(const Rect* r, ThemeDrawState state);
void KivoDrawThemeListBoxFrame(const Rect* r, ThemeDrawState state);
// The hand-drawn primitives 1000-1010 around a content rect; style 4 gives
// the focus ring its accent colour.
void KivoMacDrawThemePrimitive(const Rect* r, uint16_t kind, ThemeDrawState state, uint16_t style);
// How far a frame kind reaches outside the rect it surrounds.
int16_t KivoThemeFrameOutset(uint16_t kind);
// The image-theme bodies put in front of the built-in ones (null: none).
using KivoFramedRectBody = void (*)(bool frameMode, bool fillCentre, const Rect* r, bool frameOffset, uint16_t kind,
                                    ThemeDrawState state, uint16_t adornment);
using KivoFrameLightBody = void (*)(const Rect* r, uint16_t kind, int16_t variant);
void KivoSetImageFrameBodies(KivoFramedRectBody framed, KivoFrameLightBody light);

// ---------------------------------------------------------------------------
// Tabs (theme_tabs.cpp).

void KivoDrawThemeTab(const Rect* r, uint16_t style, uint16_t direction, ThemeTabTitleProc proc, uint32_t data);
void KivoDrawThemeTabPane(const Rect* r, ThemeDrawState state);

// Puts the control bodies into both Appearance tables.
void KivoInstallThemeControls();
