// Off-screens: ports that own a pixel buffer, pixel patterns ('ppat') and their tiled fill, and encoded images turned into off-screens.
//
// An off-screen is a whole KivoPort record. Depths 1 and 2 are held as 8-bit
// grey buffers (port kinds 255 and 254); every other depth as a colour buffer
// of 8 bits (depths below 8) or 32 bits (24 and 32: premultiplied 0xAARRGGBB
// words with a Cairo context, see cairo_bridge.h). The buffer is width x scale
// by height x scale pixels.
#pragma once

#include <cstdio>

#include "toolkit/graphics/graphics_hooks.h"
#include "toolkit/graphics/quickdraw.h"

struct _cairo;  // cairo_t

using KivoOffscreen = KivoPort;

// Result codes of the image readers.
constexpr OSErr kImageDecodeErr = -208;   // the data are no image the decoder can read, or are cut short
constexpr OSErr kImageTooLargeErr = -209; // wider or taller than 32767 pixels, or no memory for it
constexpr OSErr kImageCutShortErr = -210; // the data end before the image's last row: the file was cut short
// The most pixels an image read from a file may have (a page at 600 dpi has
// about 35 million): readers refuse more before they allocate anything.
constexpr int64_t kKivoMaxImagePixels = int64_t{1} << 27;
// The limit in force (kKivoMaxImagePixels unless lowered); 0 restores it.
// Tests and fuzzing lower it.
void KivoSetMaxImagePixels(int64_t pixels);
int64_t KivoMaxImagePixels();
// The most bytes a reader takes of an image file it reads whole: 8 bytes
// for each pixel the limit allows (the widest samples a decoder reads,
// 16-bit RGBA) and 16 MB of headers, tables and profiles, under 2 GB; a
// larger file is refused unread (kImageTooLargeErr).
int64_t KivoMaxImageFileBytes();
// The whole of an image file opened by KivoFOpenRegularFile
// (toolkit/base/regular_files.h), read from its start into a new handle:
// `size` bytes, the size the open gave, which no read goes past. Null with
// *error set to kImageTooLargeErr over KivoMaxImageFileBytes (nothing read
// nor allocated), memFullErr when no memory holds it, ioErr when the file
// gives fewer bytes (or is empty); `path` names the file in the log. The
// file stays open.
Handle KivoReadImageFileBytes(FILE* file, int64_t size, const char* path, OSErr* error);
// Whether an image of width x height pixels whose size comes from outside
// bytes may be made: each side from 1 to 32767 and at most
// KivoMaxImagePixels() pixels. Every reader asks before it allocates.
bool KivoImageSizeAllowed(int64_t width, int64_t height);

// ---------------------------------------------------------------------------
// Off-screen records.

// A new off-screen, or null when the record cannot be allocated; the current
// port is unchanged on return. A buffer that cannot be made leaves the port
// without pixels (KivoGetPortPixels gives null).
KivoOffscreen* KivoNewOffscreen(int16_t width, int16_t height, int16_t depth, int16_t scale);
KivoOffscreen* KivoNewOffscreenCurrentColors(int16_t width, int16_t height, int16_t depth);
// A 32-bit off-screen at scale 1 whose alpha bytes are in use.
KivoOffscreen* KivoNewOffscreenRGBA(int16_t width, int16_t height);
// Closes the port (regions, patterns, buffer) and frees the record; null is ignored.
void KivoDisposeOffscreen(KivoOffscreen* offscreen);
// Off-screens made by KivoNewOffscreen and not yet disposed: tests count them
// before and after a case (an image kept on a live list escapes LeakSanitizer).
int64_t KivoLiveOffscreenCount();
// Size in points (pixel size divided by the backing scale).
int16_t KivoOffscreenWidth(const KivoPort* port);
int16_t KivoOffscreenHeight(const KivoPort* port);
// The Cairo context of a 32-bit off-screen, set for its local points; null
// for 8-bit ones.
_cairo* KivoGetOffscreenCairo(KivoOffscreen* offscreen);
// Stores the off-screen's Cairo context; -1 for a null off-screen, else 0.
int16_t KivoGetOffscreenCGContext(KivoOffscreen* offscreen, void** context);

// Reports an area drawn into an off-screen outside the port verbs (decoded
// images, rendered pages). An off-screen has no window to refresh: nothing
// to do; returns 0.
int16_t KivoInvalOffscreenRect(KivoOffscreen* offscreen, const Rect* r);

// Erases a local rectangle of the current port with the window theme
// background and adds it to the window's update region (the window hook; an
// off-screen has none). The drawing state is restored afterwards.
void KivoEraseRectThemeBackground(const Rect* r);

// Cached menu-item images: an off-screen shared by reference count, every
// record on one list in creation order.
struct KivoCachedImage {
  KivoOffscreen* offscreen;
  uint32_t references;
  KivoCachedImage* previous;
  KivoCachedImage* next;
};
// A record holding the off-screen (one reference), appended to the list;
// null when memory runs out (the off-screen stays the caller's).
KivoCachedImage* KivoNewCachedImage(KivoOffscreen* offscreen);
// Drops one reference; at zero unlinks the record, disposes of its
// off-screen and frees the record. Null is ignored.
void KivoReleaseCachedImage(KivoCachedImage* image);
// The first record of the list, or null.
KivoCachedImage* KivoFirstCachedImage();

// Bit maps that head a port (base address marker 1) and their pixels.
bool KivoBitMapUsesBuffer(const BitMap* bits);
Ptr KivoGetBitMapBase(const BitMap* bits);
int32_t KivoGetBitMapRowBytes(const BitMap* bits);
KivoPort* KivoGetDesktopPort();

// ---------------------------------------------------------------------------
// Pixel patterns.

// The record a PixPatHandle holds: type 1 is a pixel pattern; the pixel map
// handle holds a PixMap whose pmTable is a colour-table handle.
struct PixPat {
  int16_t patType;
  Handle patMap;
  Handle patData;
};

// Fills the off-screen slots of the graphics hook table (KivoInitGraphics does it).
void KivoInstallPixelPatterns();

// The 'ppat' resource of that id as a new pattern; null when it is absent or
// its data are malformed (ResError tells which).
PixPatHandle GetPixPat(int16_t id);
// The pattern of 'ppat' resource data read big-endian; null when any part of
// it lies outside the data or is inconsistent.
PixPatHandle KivoPixPatFromResourceData(const uint8_t* data, int32_t size);
void PenPixPat(PixPatHandle pattern);
void BackPixPat(PixPatHandle pattern);
void KivoDisposePattern(PixPatHandle pattern);
PixPatHandle KivoDuplicatePixPat(PixPatHandle pattern);
// Tiles the pattern over a local rectangle of the current port and frees the
// pattern (the caller hands over a copy).
void KivoFillRectPixPat(const Rect* r, PixPatHandle pattern);
// The colour of pattern pixel (x, y), 0xAARRGGBB premultiplied; false outside it.
bool KivoPixPatPixel(PixPatHandle pattern, int32_t x, int32_t y, uint32_t* argb);
// Tiles a tiled fill has made from a pattern's pixels (for the tests: the
// same pattern filled again reuses its tile).
int32_t KivoPatternTileBuildCount();

// ---------------------------------------------------------------------------
// Images.

// The first image of encoded bytes (PNG, JPEG, TIFF, BMP, through the
// platform decoder), or null; the reason goes to the log.
KivoPlatformImage* CGCreateImage(Handle data);
// A 32-bit off-screen at scale 1 of the image's pixel size holding it (alpha
// in use), or null; releases the image in every case.
KivoOffscreen* QuartzConvertImageToOffscreen(KivoPlatformImage* image);
// Encoded image bytes or a picture into a new off-screen, or null.
KivoOffscreen* KivoImageToOffscreen(Handle data);
// Reads the file whole and converts it; null when it cannot be opened, read or
// decoded, or is no regular file (KivoImageError tells why).
KivoOffscreen* KivoLoadImageFileToOffscreen(const char* path);
// The first image of an image file, decoded by the platform, or null (a null
// or empty path, a missing file, no image); the caller releases it with the
// graphics hooks' releaseImage.
KivoPlatformImage* KivoLoadImage(const char* path);
// The result of the last image conversion: noErr, fnfErr, ioErr,
// kImageDecodeErr, kImageTooLargeErr (also for a file of more than
// KivoMaxImageFileBytes), memFullErr, or a name that is no regular file's
// (kKivoFolderNotFileErr, kKivoDeviceNotFileErr, kKivoPipeNotFileErr,
// kKivoFileUnreadableErr of toolkit/base/regular_files.h).
OSErr KivoImageError();
