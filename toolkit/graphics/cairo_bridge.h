// The Cairo bridge of ports: each port's pixel buffer and drawing context, frame mode and insets, float paths, lines, text runs and clip rectangles.
//
// A port of held depth 24 or 32 owns a buffer of premultiplied 0xAARRGGBB
// words with a Cairo image surface and context over it (CAIRO_FORMAT_ARGB32),
// so that raster verbs write the words and Cairo draws into the same memory.
// A port of held depth 8 owns a plain byte buffer and no context (its bitmap
// value is the marker 1). Contexts draw in the port's local coordinates: the
// bridge sets the transform from local points to buffer pixels (backing scale,
// bounds origin, content insets) before each drawing.
#pragma once

#include "toolkit/graphics/quickdraw.h"

struct _cairo;  // cairo_t

// Fills the bitmap slots of the graphics hook table with the Cairo versions
// (KivoInitGraphics does it).
void KivoInstallCairoBridge();

// A context over a new white buffer of width x height pixels (32-bit; Cairo
// has no grey format, so the grey flag also gives 32-bit pixels), or null.
_cairo* CocoaCreateBitmapContext(int32_t width, int32_t height, int16_t depth, bool alpha, bool gray);
// Frees the context's buffer and the context; null is ignored.
void CocoaReleaseBitmapContext(_cairo* context);
// The context's data, bytes per row and height; the marker 1 (plain buffer)
// reads height 1000, a null context 0.
Ptr KivoBitmapContextData(_cairo* context);
int32_t KivoBitmapContextRowBytes(_cairo* context);
int16_t KivoBitmapContextHeight(_cairo* context);

// Builds a port buffer of (width, or 1) x scale by (height, or 1) x scale
// pixels: bytes at depth 8, else a context. Returns 1; a buffer that cannot be
// made leaves the record cleared and the base null.
int16_t KivoCreatePortBitmap(int16_t kind, int16_t width, int16_t height, int16_t scale, int16_t depth,
                             Ptr* base, KivoPortBitmap* bitmap, int32_t* rowBytes);
// Releases a port bitmap (its context and buffer, or its plain buffer).
void KivoReleasePortBitmap(KivoPortBitmap* bitmap, Ptr base);

// The port's Cairo context with the transform from local points to buffer
// pixels set, or null when the port has no 32-bit buffer.
_cairo* KivoPortCairo(KivoPort* port);

// Held depth (at least 8) and a new buffer; 1 when the port has one then.
int16_t KivoSetPortDepth(KivoPort* port, int16_t depth);
// 0: content coordinates, 1: the whole buffer with its frame. Returns the
// previous mode.
int16_t KivoSetPortFrameMode(KivoPort* port, int16_t mode);
// New content insets (top, left, bottom, right): the buffer grows or shrinks
// around the same content size and the old content stays where it was.
void KivoSetWindowContentInsets(KivoPort* port, const int16_t insets[4]);

// Float paths: nodes of six floats (x, y, incoming control x, y, outgoing
// control x, y). Mode 0 fills (fill rule 1 non-zero, else even-odd), 1
// strokes an open path, 2 strokes a closed one. Cap 0 round, 1 square, else
// butt; join 0 miter, 1 bevel, else round.
void CocoaDrawFloatPath(KivoPort* port, const float* nodes, int32_t count, uint16_t red, uint16_t green,
                        uint16_t blue, int16_t mode, int16_t fillRule, int16_t cap, int16_t join,
                        bool antiAlias, float lineWidth, float miterFactor);
void CocoaDrawFloatLine(KivoPort* port, uint16_t red, uint16_t green, uint16_t blue, uint8_t alpha,
                        int16_t cap, bool antiAlias, float x1, float y1, float x2, float y2, float width);

// Text runs through the text layer's slots (drawTextRun, textRunWidth):
// draws at the float pen of the current port in its font, face, size and
// foreground colour, reports the drawn rectangle and advances the pen;
// returns the new integer horizontal pen position.
int16_t KivoDrawUniTextRun(const uint16_t* text, int32_t count, float angle);
float KivoUniTextRunWidth(const uint16_t* text, int32_t count);

// Rectangle lists (handle of Rects, tag 'sdcr'): the rectangles covering a
// region, moved by the port's left and top insets unless in frame mode.
Handle KivoRgnToRectList(KivoPort* port, RgnHandle rgn);
void KivoDisposeRectList(Handle list);
// Clips a context (not the plain-buffer marker 1) to the rectangles of a
// rectangle list, each side times `scale` in the buffer's pixels; an empty
// list leaves nothing drawable, no list does nothing. The save and restore of
// the context's state ignore the marker too.
void KivoClipToRects(_cairo* context, Handle rects, double scale);
void KivoSaveCGState(_cairo* context);
// Copies a region (local points of the source port) of a port's buffer into
// a context at the same place: 1 when copied. Buffers of different scales
// are reported ("SystemDependantScreenTransfer : not done") and a port
// without a context (a plain buffer) is skipped; 0 then.
int16_t SystemDependantScreenTransfer(KivoPort* source, RgnHandle region, _cairo* destination,
                                      int16_t destinationScale);
void KivoRestoreCGState(_cairo* context);
// Clips the port's context to the rectangles (buffer points, times the
// backing scale); null resets the clip.
void KivoPortClipToRects(KivoPort* port, Handle list);
void KivoPortSaveGState(KivoPort* port);
void KivoPortRestoreGState(KivoPort* port);
// Hook of the picture layer on a port's buffer; does nothing here.
void KivoPortBufferHook(KivoPort* port, int32_t value);
