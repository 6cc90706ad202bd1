// CopyBits: pixel copies between bit maps, pixel maps and ports in every transfer mode, 32-bit views with resampling, and the keyed cache of resampled images.
//
// The copy engine brings source, mask and destination to 32-bit views at the
// destination's backing scale covering the destination rectangle, walks the
// effective clip and combines rows with the transfer-mode kernels. Pixels are
// native 0xAARRGGBB words. Channel arithmetic is 8-bit; divisions by 255
// truncate.
#pragma once

#include "toolkit/graphics/colour.h"
#include "toolkit/graphics/quickdraw.h"

// Transfer modes of CopyBits beyond the pen's.
constexpr int16_t kMaskToAlphaMode = 16;  // copy; the destination alpha takes the mask's red
constexpr int16_t kTransparentMode = 36;  // pixels equal to the back colour leave the destination
// Destination rects are cut to this width (points); a source as wide as its
// destination is cut with it.
constexpr int16_t kMaxCopyWidth = 10900;

// ---------------------------------------------------------------------------
// Public entries.

// Records the copy into a picture open on the current port, or draws it.
// dst null = the current port's bit map.
void CopyBits(const BitMap* src, const BitMap* dst, const Rect* srcRect, const Rect* dstRect, int16_t mode,
              RgnHandle maskRgn);
// The copy itself, with an optional mask bit map (any depth; its red, green
// and blue are per-channel weights).
void KivoCopyDeepMask(const BitMap* src, const BitMap* mask, const BitMap* dst, const Rect* srcRect,
                      const Rect* maskRect, const Rect* dstRect, int16_t mode, RgnHandle maskRgn);
// Picture row data of `rows` rows of `bytesPerRow` bytes (rows `rowBytes`
// apart): packed with a byte count (two bytes when rowBytes > 250) per row,
// or copied as they are when rowBytes < 8. A new block; its size in *outSize.
Ptr KivoPackPictRows(const uint8_t* pixels, int32_t rowBytes, int32_t bytesPerRow, int32_t rows, int32_t* outSize);
// Puts CopyBits into the graphics hook table's copyBits slot (start-up does it).
void KivoInstallCopyBits();

// ---------------------------------------------------------------------------
// Transfer-mode kernels (pure: no port state).

// Fore, back and op colours as 0x00RRGGBB.
struct KivoBlitColours {
  uint32_t fore;
  uint32_t back;
  uint32_t op;
};

// Whether the straight path applies: black on white and no per-pixel decision.
bool KivoBlitFastPath(int16_t mode, const KivoBlitColours& colours);
// Combines `count` pixels of one row. mask may be null. src and dst may
// overlap only when they are the same row (or mask is null and the fast path
// applies: rows are then moved as with memmove).
void KivoBlitRow(int16_t mode, const KivoBlitColours& colours, const uint32_t* src, const uint32_t* mask,
                 uint32_t* dst, int32_t count);
// One rectangle of three 32-bit arrays addressed at the same coordinates:
// pixel columns left*scale .. (right+1)*scale-1, rows likewise (right and
// bottom inclusive, in points). maskRowBytes 0 = no mask. Colours come from
// the current port.
void KivoBlitRect(int16_t scale, int16_t left, int16_t top, int16_t right, int16_t bottom, const uint32_t* srcBase,
                  int32_t srcRowBytes, const uint32_t* maskBase, int32_t maskRowBytes, uint32_t* dstBase,
                  int32_t dstRowBytes, int16_t mode);

// ---------------------------------------------------------------------------
// Reading pixels of any depth.

// What the engine knows of a bit map: pixels, row bytes, depth, colour table,
// backing scale and bounds (points). port is set for a port's own bit map.
struct KivoBitsInfo {
  const uint8_t* base;
  int32_t rowBytes;
  int16_t depth;
  int16_t scale;
  Rect bounds;
  CTabHandle table;
  KivoPort* port;
  int32_t pixelWidth;   // pixels held per row and rows held
  int32_t pixelHeight;
};
// Describes a bit map (a port's buffer is made to exist first); false when it
// has no pixels.
bool KivoDescribeBits(const BitMap* bits, KivoBitsInfo* info);
// The pixel's 8-bit RGB at pixel (h, v) of the array, clamped into
// `pixelBounds`; black reads as the port's fore colour and white as its back
// colour. An unsupported depth reports "Profondeur non geree en CopyBits "
// and leaves the outputs.
void KivoGetPixelRGB(const uint8_t* base, int32_t rowBytes, int16_t depth, CTabHandle table, int32_t h,
                     int32_t v, const Rect* pixelBounds, uint8_t* red, uint8_t* green, uint8_t* blue);
bool KivoDepthIsReadable(int16_t depth);
// Bits a pixel of that depth takes in a row: 24-bit pixels are held in 4
// bytes like 32-bit ones, so a row of 3 bytes a pixel is too short for them.
int32_t KivoStoredPixelBits(int16_t depth);

// ---------------------------------------------------------------------------
// 32-bit views and resampling.

struct KivoView32 {
  uint32_t* base;     // first pixel
  int32_t rowBytes;
  Rect bounds;        // (0, 0, width, height) in points
  uint32_t scale;     // pixels per point
  uint8_t owned;      // 1: base is a block of the view's own (KivoFreeView32 frees it)
};

// A 32-bit view of srcRect of the bit map, sized as sizeRect (its width and
// height in points) at `scale`. check 1: the rect must lie within the bounds
// to be used in place. False when a block cannot be had.
bool KivoPixMapTo32(const BitMap* bits, const Rect* srcRect, const Rect* sizeRect, KivoView32* view, uint32_t scale,
                    bool check);
// The part `part` (points from sizeRect's top-left, inside it) of the view
// KivoPixMapTo32 would make of srcRect resampled to sizeRect's size, pixel for
// pixel the same; always a block of its own, never cached.
bool KivoPixMapPartTo32(const BitMap* bits, const Rect* srcRect, const Rect* sizeRect, const Rect* part,
                        KivoView32* view, uint32_t scale);
void KivoFreeView32(KivoView32* view);
// An 8-bit source read in place: its first pixel, row stride and the 32-bit
// pixel of every index (fore and back colours substituted as in a 32-bit view).
struct KivoIndexedView8 {
  const uint8_t* base;
  int32_t rowBytes;
  uint32_t lut[256];
};
// Fills the view when srcRect of the bit map is 8-bit pixels inside its array,
// at `scale` and of sizeRect's size, so that a copy can convert each row as it
// writes it instead of converting the whole source first; false otherwise.
bool KivoIndexedView8Of(const BitMap* bits, const Rect* srcRect, const Rect* sizeRect, uint32_t scale,
                        KivoIndexedView8* view);
// Source and mask resampled together, mask-weighted, to W x H points at
// `scale` (through the keyed cache). False when a block cannot be had.
bool KivoResampleWithMask(const BitMap* src, const BitMap* mask, const Rect* srcRect, int16_t width, int16_t height,
                          uint32_t scale, KivoView32* colours, KivoView32* maskView);
// The part `part` (points from the W x H rect's top-left, inside it) of that
// resampling, pixel for pixel the same; never cached. A copy reaching past
// its destination resamples only what the destination can show.
bool KivoResampleWithMaskPart(const BitMap* src, const BitMap* mask, const Rect* srcRect, int16_t width,
                              int16_t height, const Rect* part, uint32_t scale, KivoView32* colours,
                              KivoView32* maskView);

// ---------------------------------------------------------------------------
// Keyed cache of resampled images.

struct KivoCacheEntry;
using KivoCacheEvictProc = bool (*)(const void* data);
struct KivoKeyedCache {
  int32_t bytesHeld;
  int32_t byteLimit;
  int32_t entryCount;
  int32_t entryLimit;
  KivoCacheEntry* bucketHead[65536];
  KivoCacheEntry* bucketTail[65536];
  KivoCacheEntry* oldest;
  KivoCacheEntry* newest;
  KivoCacheEvictProc mayEvict;
};

KivoKeyedCache* KivoCacheNew(int32_t byteLimit, int32_t entryLimit, KivoCacheEvictProc mayEvict);
void KivoCacheDispose(KivoKeyedCache* cache);
// The 16-bit bucket index of a key (its first five 32-bit words).
uint16_t KivoCacheHash(const void* key, int32_t keyLength);
int32_t KivoCacheGet(KivoKeyedCache* cache, uint16_t hash, int32_t keyLength, const void* key, int32_t bufferLength,
                     void* buffer);
int32_t KivoCacheGetAt(KivoKeyedCache* cache, uint16_t hash, int32_t keyLength, const void* key,
                       int32_t bufferLength, void* buffer, int32_t offset);
bool KivoCachePut(KivoKeyedCache* cache, uint16_t hash, int32_t keyLength, const void* key, int32_t dataLength,
                  const void* data);
// Data made of pieces (length, pointer) one after another; `count` pieces.
bool KivoCachePutPieces(KivoKeyedCache* cache, uint16_t hash, int32_t keyLength, const void* key, int32_t count,
                        const int32_t* lengths, const void* const* pieces);
void KivoCacheMakeRoom(KivoKeyedCache* cache);
bool KivoCacheAdd(KivoKeyedCache* cache, uint16_t hash, int32_t keyLength, const void* key, int32_t dataLength,
                  const void* data);

// The process cache of resampled images (made on first use; null when it
// cannot be made), and its counters for tests and tuning.
KivoKeyedCache* KivoResampleCache();
void KivoFlushResampleCache();
struct KivoResampleCounters {
  int32_t hits;
  int32_t misses;
  int32_t uncached;  // resamplings done without the cache (no cache, or no digest)
};
KivoResampleCounters KivoGetResampleCounters();
