// Hook tables through which the pictures, text, themes, window and platform layers plug into the graphics layer.
//
// The graphics layer draws on the raster path itself and calls the layers above
// it only through this table. Each slot starts with a working default so that
// the layer runs headless and alone; the owning layer fills its slots at
// start-up. KivoResetGraphicsHooks puts every default back (tests use it).
#pragma once

#include "toolkit/graphics/quickdraw.h"

// Callbacks that CloseRgn hands to the picture player while it replays a
// recorded drawing into a region.
struct KivoRgnPlayCallbacks {
  Handle segments;
  bool (*addSegment)(Handle segments, float x1, float y1, float x2, float y2);
  bool (*outlineShape)(Handle segments, int16_t verb, const float shape[6], int16_t startAngle,
                       int16_t arcAngle);
};

// An image decoded by the platform layer: its size in pixels and the
// platform's own object, which only that layer reads.
struct KivoPlatformImage {
  int32_t width;
  int32_t height;
  void* native;
};

struct KivoGraphicsHooks {
  // Pictures and the anti-aliased engine (owned by the pictures layer).
  // append: add an opcode and its data to the picture recorded on the port.
  // Default: the classic appender (state opcodes deduplicated, pad byte, opcode
  // as two bytes, data as it lies in memory, growth by the need plus 10000).
  void (*pictureAppend)(KivoPort* port, uint16_t opcode, const void* data, int32_t length);
  // Default: a picture handle holding its size word and big-endian frame.
  Handle (*openPicture)(const Rect* frame);
  // Default: appends the end opcode and stores the size word.
  void (*closePicture)();
  // Default: disposes the handle.
  void (*killPicture)(Handle picture);
  // Default: no player is installed, so nothing is replayed (the region under
  // construction stays empty); reports it once through SystemDependantLog.
  void (*playPicture)(Handle picture, const Rect* frame, const KivoRgnPlayCallbacks* callbacks);
  // 1 unless the data are a text vector picture (they begin "FPCT"). Default:
  // that test on the bytes.
  bool (*isNotFPCT)(Handle picture);
  // The picture's frame. Default: the big-endian frame of a classic picture
  // (size word, frame, version opcode);
  // an empty frame for anything else.
  void (*pictureFrame)(Handle picture, Rect* frame);
  // Draws a picture scaled into a rectangle of the current port. Default:
  // nothing (no player is installed).
  void (*drawPicture)(Handle picture, const Rect* destination);
  // Anti-aliased lines of a port whose QuickDraw-mode flag is 0. Default: the
  // raster line to the rounded point, so that such ports still draw.
  void (*lineToF)(float h, float v);
  // Shape verbs of a port whose QuickDraw-mode flag is 0 (kind: kShapeKind...;
  // r for all but polygons; a, b the oval size or the arc's angles). Default:
  // the raster verb with the flag set for the call, so such ports still draw.
  void (*floatShape)(int16_t kind, int16_t verb, const Rect* r, int16_t a, int16_t b, Handle poly,
                     const Pattern* pat);

  // Text and fonts (owned by the text layer).
  // The font-table byte copied into the port by TextFont; -1 when the font has
  // no entry. Default: no font table (-1).
  int16_t (*fontCodePage)(int16_t font);
  // The font's name as a Pascal string; false when no font has that number.
  // Default: no names.
  bool (*fontName)(int16_t font, Str255 name);
  // Default: zeroes (no font table yet).
  void (*fontMetrics)(int16_t font, FontInfo* info, float size);
  // Draws a UTF-16 run into a port's Cairo context (a cairo_t whose transform
  // maps local points to buffer pixels) with its origin at the local point
  // (x, y); returns the run's width in points.
  // Default: draws nothing and measures 0 (no text engine yet).
  float (*drawTextRun)(void* cairo, int16_t font, uint8_t face, float size, const uint16_t* text,
                       int32_t count, const RGBColor* colour, float angle, int16_t scale, float x,
                       float y);
  // The width in points of a run at the font, face and size. Default: 0.
  float (*textRunWidth)(int16_t font, uint8_t face, float size, const uint16_t* text, int32_t count);
  // Default: nothing cached, nothing to reset.
  void (*resetTextSlots)();

  // Themes (owned by the themes layer).
  // Default: white back colour.
  void (*setThemeBackground)(int16_t brush, int16_t depth, bool colour);
  // DRAWBYHAND of the current theme; default 0.
  int32_t (*themeDrawByHand)();
  // Whether the current theme has a DARKMODE property; default false.
  bool (*themeHasDarkMode)();
  // Default: no cache.
  void (*flushThemeImageCache)();

  // Windows (owned by the window layer).
  // Marks local points of the current port dirty for redisplay (right and
  // bottom inclusive); default: nothing (off-screens need no redisplay).
  void (*invalPortRect)(int16_t left, int16_t top, int16_t right, int16_t bottom);
  // Window list walk for rescaling; default: no windows.
  KivoPort* (*firstWindow)();
  KivoPort* (*nextWindow)(KivoPort* window);
  // Screen device rect holding a global rect (main device when none); default:
  // the screen bits' bounds.
  void (*deviceRectForRect)(const Rect* global, Rect* device);
  // Optional placement hook of KivoRescaleWindows; true skips the default fit.
  bool (*placeWindow)(KivoPort* window, Rect* global, Rect* device);
  void (*setWindowBounds)(KivoPort* window, const Rect* global);
  void (*readWindowPosition)(KivoPort* window);
  void (*callWindowDrawProc)(KivoPort* window);
  void (*addRectToUpdateRgn)(const Rect* local);
  // Ends the program; default: returns (no interface).
  void (*exitToShell)();

  // Platform (owned by the platform layer).
  // Main screen backing scale; default 1.
  int16_t (*displayScale)();
  // Default: false.
  bool (*isDarkMode)();
  // Creates a port's pixel buffer; returns false when it cannot. Default: a
  // plain block, white 32-bit pixels or unfilled bytes at depth 8.
  bool (*createPortBitmap)(KivoPort* port, int16_t kind, int16_t width, int16_t height,
                           int16_t scale, int16_t depth, Ptr* base, KivoPortBitmap* bitmap,
                           int32_t* rowBytes);
  void (*releasePortBitmap)(KivoPortBitmap* bitmap, Ptr base);
  // Encoded images (PNG, JPEG, TIFF, BMP...). `decodeImage` reads the first
  // image of the bytes and gives back a platform image, or null with a short
  // reason in `error` (256 bytes). `drawImage` writes it as
  // premultiplied 0xAARRGGBB words into rows of `stride` bytes. Defaults: no
  // decoder ("no image decoder installed").
  KivoPlatformImage* (*decodeImage)(const void* data, int32_t size, char* error);
  void (*drawImage)(KivoPlatformImage* image, uint32_t* pixels, int32_t stride);
  void (*releaseImage)(KivoPlatformImage* image);
  // Resources: the 'pltt' resource of an id, detached (the caller disposes it);
  // default: null (no resource files yet).
  Handle (*getPaletteResource)(int16_t id);

  // Off-screens, pixel patterns and CopyBits (owned by the off-screen layer).
  // Tiles a pixel pattern over a local rect of the current port and frees the
  // copy it is given. Default: frees it and draws nothing.
  void (*fillRectPixPat)(const Rect* r, PixPatHandle pattern);
  // Default: KivoDuplicateHandle / DisposeHandle of the record alone.
  PixPatHandle (*duplicatePixPat)(PixPatHandle pattern);
  void (*disposePixPat)(PixPatHandle pattern);
  // Default: draws one-bit bit maps of equal source and destination size in
  // the copy and or modes through the clipped span engine; other sources are
  // reported once and not drawn.
  void (*copyBits)(const BitMap* src, const BitMap* dst, const Rect* srcRect, const Rect* dstRect,
                   int16_t mode, RgnHandle maskRgn);
  // Records a copy into the text vector picture open on the current port:
  // the off-screen's pixels (width x height points) drawn in `mode` into the
  // float rect. Default: nothing (no vector recorder installed).
  void (*recordOffscreen)(int16_t width, int16_t height, int16_t mode, KivoPort* offscreen, float left, float top,
                          float right, float bottom);

  // Raster PaintPoly's path filler: fills the polygon as a closed path with
  // the pen that the verb set up (owned by the pictures layer). Default: an
  // even-odd fill sampled at pixel centres through the span engine.
  void (*fillPolyPath)(Handle poly);

  // Theme drawing state and themed text (owned by the themes layer).
  // A snapshot of the current port's drawing state (font, face, size, text
  // mode, pen, fore and back colours, pen and back patterns) in a new block;
  // 0 on success. Default: KivoSaveDrawingState.
  OSErr (*getThemeDrawingState)(Ptr* state);
  // Puts a snapshot back into the current port and frees it when `dispose`
  // is set. Default: KivoRestoreDrawingState.
  void (*setThemeDrawingState)(Ptr state, bool dispose);
  // Black on white, pattern copy, standard pen, default text. Default:
  // KivoNormalizeDrawingState.
  void (*normalizeThemeDrawingState)();
  // Draws a string object (the text layer's KivoStringRef) in the box in a
  // theme font; state 0 is inactive. Default: nothing (the text layer puts a
  // plain drawer in at start-up).
  void (*drawThemeTextBox)(void* string, int16_t themeFont, int16_t state, bool wrap, const Rect* box,
                           int16_t justification);

  // Events (owned by the event layer).
  // Whether an event of the mask is pending, after one pass of the
  // platform's event pump. Default: no event queue (false).
  bool (*eventAvail)(int16_t mask);
  // The font number of a font name (C string), for pictures that name their
  // fonts (owned by the text layer). Default: 0, the system font.
  int16_t (*fontNumber)(const char* name);
};

KivoGraphicsHooks& KivoGetGraphicsHooks();
void KivoResetGraphicsHooks();

// Platform procedures that do nothing on this platform.
void SystemDependantUpdatePortOrigin(KivoPort* port);
void SystemDependantBeginRegionDraw(int16_t h, int16_t v);
void SystemDependantEndRegionDraw();
void SystemDependantPortBufferChanged(KivoPort* port);
void KivoPortBindHook(KivoPort* port);

// The classic picture appender, the default of `pictureAppend`.
void KivoClassicPictureAppend(KivoPort* port, uint16_t opcode, const void* data, int32_t length);
// The pixel copier as this layer reaches it: through the `copyBits` slot, which
// the CopyBits layer fills with its own entry.
// The default of `fillPolyPath`.
void KivoRasterFillPolyEvenOdd(Handle poly);
void KivoCopyBitsThroughHook(const BitMap* src, const BitMap* dst, const Rect* srcRect, const Rect* dstRect,
                             int16_t mode, RgnHandle maskRgn);
