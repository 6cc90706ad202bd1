// Off-screen pixel operations: channels, fills, gradients, alpha planes, blending, scaling, drawing into ports, rotation, shadows, blur and alpha from two renderings.
//
// These work on 32-bit off-screens (native 0xAARRGGBB words at the backing
// scale). The alpha byte counts while the off-screen's alpha word is set.
// Opacities are percentages: a = percent * 255 / 100. Channel arithmetic is
// 8-bit; divisions truncate; sums past 255 saturate.
#pragma once

#include "toolkit/graphics/offscreens.h"

// ---------------------------------------------------------------------------
// Pixel operations.

// Pixel base, row bytes, the byte offset of red/green/blue/alpha in a pixel
// (native word layout), and the pixel rect (bounds times the scale). Each
// output may be null; the alpha row bytes are 0 when the alpha flag is off.
void KivoGetOffscreenChannels(KivoOffscreen* off, Rect* bounds, uint32_t** pixels, int32_t* rowBytes,
                              int32_t* alphaRowBytes, Rect* pixelRect);
void KivoEnableOffscreenAlpha(KivoOffscreen* off);
void KivoSetOffscreenAlpha(KivoOffscreen* off, int16_t percent);
void KivoAlphaFromGray(KivoOffscreen* off);
// Modes: 0 paint at an opacity, 1 paint and combine alpha, 2 colour and alpha
// set, 3 premultiply by the pixel's own alpha.
void KivoFillOffscreenRGB(KivoOffscreen* off, const Rect* r, uint8_t red, uint8_t green, uint8_t blue,
                          int16_t percent, int16_t mode);
// corners: red, green, blue of top-left, top-right, bottom-left, bottom-right.
void KivoFillOffscreenGradient(KivoOffscreen* off, const Rect* r, const uint8_t corners[12], int16_t percent,
                               bool alpha);
void KivoCombineOffscreenAlpha(KivoOffscreen* src, KivoOffscreen* dst, int16_t op);
void KivoBlendOffscreen(KivoOffscreen* src, KivoOffscreen* dst, int16_t h, int16_t v, int16_t mode);
KivoOffscreen* KivoOffscreenAtScale(KivoOffscreen* off, int16_t scale);
KivoOffscreen* KivoScaleOffscreen(KivoOffscreen* off, bool alphaOnly, float width, float height);
KivoOffscreen* KivoResizeOffscreenBilinear(KivoOffscreen* off, int16_t width, int16_t height, bool alphaOnly);
// Only the pixels `part` (inside 0, 0, width, height) of that resize, the
// same as they are in the whole; null for a part outside it.
KivoOffscreen* KivoResizeOffscreenBilinearPart(KivoOffscreen* off, int16_t width, int16_t height, const Rect* part);
KivoOffscreen* KivoScaleOffscreenToRect(KivoOffscreen* off, const Rect* r);
KivoOffscreen* KivoNewOffscreenForRect(const Rect* r, const KivoPort* port);
KivoOffscreen* KivoNewOffscreenCopy(KivoOffscreen* off);

// ---------------------------------------------------------------------------
// Drawing, rotation and alpha.

void KivoDrawOffscreen(KivoOffscreen* off, const Rect* srcRect, const Rect* dstRect, bool alpha);
KivoOffscreen* KivoRescaleOffscreen(KivoOffscreen* off, int16_t scale);
void KivoCopyOffscreenPixels(KivoOffscreen* src, KivoOffscreen* dst, uint8_t red, uint8_t green, uint8_t blue,
                             uint8_t alpha);
// The same-size copy: rows x row bytes - 1 colour bytes from the colour base
// in one block, and the alpha bytes when both sides have them (null alpha
// bases: no alpha). When the alpha byte lies inside each 4-byte pixel, just
// before or just after its colour bytes, one block covers colour and alpha;
// a separate alpha plane is copied as rows x alpha row bytes.
void KivoCopyOffscreenBlock(const uint8_t* srcColour, int32_t rowBytes, const uint8_t* srcAlpha,
                            int32_t alphaRowBytes, uint8_t* dstColour, uint8_t* dstAlpha, int32_t rows);
// insets: top, left, bottom, right (negative values crop).
KivoOffscreen* KivoPadOffscreen(KivoOffscreen* off, const int16_t insets[4], uint8_t red, uint8_t green,
                                uint8_t blue, uint8_t alpha);
KivoOffscreen* KivoScaleOffscreenPercent(KivoOffscreen* off, bool keepFloat, float hPercent, float vPercent);
// Turns the image by `angle` degrees clockwise; pixels with no source take the fill.
KivoOffscreen* KivoRotateOffscreen(KivoOffscreen* off, uint8_t red, uint8_t green, uint8_t blue, uint8_t alpha,
                                   float angle);
// Bilinear sample at (x, y) of a width x height array of 0xAARRGGBB words;
// outside neighbours take the fill word.
uint32_t KivoSampleBilinear(float x, float y, int32_t width, int32_t height, const uint32_t* pixels,
                            int32_t rowBytes, uint32_t fill);
void KivoScaleOffscreenAlpha(KivoOffscreen* off, float percent);
KivoOffscreen* KivoMakeShadow(KivoOffscreen* off, int16_t dh, int16_t dv, uint8_t red, uint8_t green, uint8_t blue,
                              int16_t radius, int16_t percent, int16_t* outH, int16_t* outV);
void KivoBlurOffscreenH(KivoOffscreen* off, int16_t radius, bool blurAlpha, bool blurColour, bool opaqueEdge,
                        bool keepShape);
void KivoBlurOffscreenV(KivoOffscreen* off, int16_t radius, bool blurAlpha, bool blurColour, bool opaqueEdge,
                        bool keepShape);
using KivoDrawProc = void (*)(KivoOffscreen* port, void* refcon);
KivoOffscreen* KivoDrawWithAlpha(const Rect* r, int16_t scale, bool drawAtScale, KivoDrawProc draw, void* refcon);
