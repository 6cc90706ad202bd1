// The arithmetic of window show and hide animation and of the mouse wheel's fallback onto a vertical scroll bar.
#pragma once

#include "toolkit/graphics/quickdraw.h"

// Speed factor of an animation: t is the speed setting (0-100, missing =
// 100); for effects 0-7 it is multiplied by min(20 / duration, 3), a duration
// under 1 counting as 1.
double KivoAnimationSpeedFactor(int32_t t, uint16_t effect, uint16_t duration);
// Frame counts of the horizontal roll (effects 2 and 5) and of the fade
// (effect 7) for a window of the size at the backing scale; at least 1.
int32_t KivoRollFrameCount(double speed, int16_t backingScale, int32_t width, int32_t height, double globalScale);
int32_t KivoFadeFrameCount(double speed, int16_t backingScale, int32_t width, int32_t height, double globalScale);
// The height of frame i (0-based, 32 frames) of the vertical roll.
int32_t KivoVerticalRollHeight(int32_t i, int32_t fullHeight, bool show);
// A window's transparency (thousandths) as an opacity in 0..1: values past
// 1000 count as 1000 (fully transparent), negative ones as 0.
double KivoOpacityFromTransparency(int32_t t);

// The wheel's fallback: the score of a vertical bar (local rect) for the mouse
// (lowest wins), the winner among `count` rects (bars not taller than wide are
// skipped; -1 when none), and the point to click, 4 pixels inside the top
// (delta < 1) or the bottom.
int32_t KivoWheelBarScore(Point mouse, const Rect* bar);
int32_t KivoPickWheelBar(Point mouse, const Rect* bars, int32_t count);
Point KivoWheelClickPoint(const Rect* bar, int32_t delta);
