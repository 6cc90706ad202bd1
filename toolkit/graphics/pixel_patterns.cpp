// Pixel patterns: reading 'ppat' resources with every read bounded, copies, the port's pen and back patterns, and the tiled fill.
//
// 'ppat' resource layout (big-endian): pattern type (int16 at 0), offset of the
// pixel map (uint32 at 2), offset of the pixel data (uint32 at 6). The pixel
// map is the 50-byte classic record; its colour-table field is the offset of
// the colour table (seed uint32, flags uint16, size - 1 int16, then entries of
// value, red, green, blue); the pixel data run from their offset to the colour
// table's.
#include <algorithm>
#include <cstring>
#include <vector>

#include <cairo.h>

#include "toolkit/base/error_message.h"
#include "toolkit/base/memory.h"
#include "toolkit/base/resources.h"
#include "toolkit/graphics/cairo_bridge.h"
#include "toolkit/graphics/colour.h"
#include "toolkit/graphics/offscreens.h"
#include "toolkit/graphics/regions.h"

namespace {

// Turns 'ppat' bytes into a handle-based pattern, copies and frees such patterns, and tiles them
// into the current port's buffer. A pattern record owns a map handle and a pixel handle, and the
// map in turn owns the colour table, so copying and disposal must follow both levels. A fill runs
// from KivoFillRectPixPat through PatternTile, which reads pixels with KivoPixPatPixel, to
// FillTiles8 or FillTiles32. The last tile built is shared state between fills. The fill disposes
// of the pattern it is handed, while the port's pen and back patterns are private duplicates.
constexpr int32_t kPixMapRecordSize = 50;  // the classic pixel map in a resource
constexpr int32_t kMaxPatternSide = 1024;
// Goes up once per tile rebuilt, not once per fill, so KivoPatternTileBuildCount shows how often
// PatternTile could not reuse its last tile.
int32_t gTileBuilds = 0;

uint16_t Be16(const uint8_t* p) { return static_cast<uint16_t>((p[0] << 8) | p[1]); }
uint32_t Be32(const uint8_t* p) {
  return (static_cast<uint32_t>(p[0]) << 24) | (static_cast<uint32_t>(p[1]) << 16) |
         (static_cast<uint32_t>(p[2]) << 8) | p[3];
}

PixPat* RecordOf(PixPatHandle pattern) { return reinterpret_cast<PixPat*>(*pattern); }
// Returns null when the map handle is missing or too small to hold a PixMap, so callers test the
// result before reading fields. The pattern's own record is not tested here: *pattern must already
// be non-null.
PixMap* MapOf(PixPatHandle pattern) {
  Handle map = RecordOf(pattern)->patMap;
  return map && GetHandleSize(map) >= static_cast<int32_t>(sizeof(PixMap)) ? reinterpret_cast<PixMap*>(*map)
                                                                           : nullptr;
}

void DisposeIf(Handle h) {
  if (h) DisposeHandle(h);
}

// Reads the pixel map at `offset` field by field.
bool ReadPixMap(const uint8_t* data, int32_t size, uint32_t offset, PixMap* map, uint32_t* tableOffset) {
  // The size test comes first because a negative difference cast to unsigned would let almost
  // every offset through. Subtracting from the size, rather than adding to the offset, avoids
  // wrap-around: 60 bytes of data allow offsets 0 to 10.
  if (size < kPixMapRecordSize || offset > static_cast<uint32_t>(size - kPixMapRecordSize)) return false;
  const uint8_t* p = data + offset;
  *map = PixMap{};
  map->bits.baseAddr = nullptr;
  // Kept with its top two flag bits; the code that measures or steps through rows masks them off
  // with 0x3FFF.
  map->bits.rowBytes = Be16(p + 4);
  map->bits.backingScale = 1;
  map->bits.bounds = Rect{static_cast<int16_t>(Be16(p + 6)), static_cast<int16_t>(Be16(p + 8)),
                          static_cast<int16_t>(Be16(p + 10)), static_cast<int16_t>(Be16(p + 12))};
  map->pmVersion = static_cast<int16_t>(Be16(p + 14));
  map->packType = static_cast<int16_t>(Be16(p + 16));
  map->packSize = static_cast<int32_t>(Be32(p + 18));
  map->hRes = static_cast<int32_t>(Be32(p + 22));
  map->vRes = static_cast<int32_t>(Be32(p + 26));
  map->pixelType = static_cast<int16_t>(Be16(p + 30));
  map->pixelSize = static_cast<int16_t>(Be16(p + 32));
  map->cmpCount = static_cast<int16_t>(Be16(p + 34));
  map->cmpSize = static_cast<int16_t>(Be16(p + 36));
  map->planeBytes = static_cast<int32_t>(Be32(p + 38));
  *tableOffset = Be32(p + 42);
  // The colour table field is still null on return. Only the table's offset is handed back, and
  // KivoPixPatFromResourceData links the table once it has been read.
  map->pmReserved = 0;
  return true;
}

Handle ReadColorTable(const uint8_t* data, int32_t size, uint32_t offset) {
  if (size < 8 || offset > static_cast<uint32_t>(size - 8)) return nullptr;
  const uint8_t* p = data + offset;
  const int16_t ctSize = static_cast<int16_t>(Be16(p + 6));
  // The field holds the entry count less one, so -1 is a valid empty table and 255 gives the full
  // 256 entries that an 8-bit pixel can address.
  if (ctSize < -1 || ctSize > 255) return nullptr;
  const int32_t entries = ctSize + 1;
  // Eight header bytes plus eight per entry must lie within the data. A table at offset 60 with
  // ctSize 1 has two entries and needs 60 + 8 + 16 = 84 bytes.
  if (static_cast<int64_t>(offset) + 8 + 8 * entries > size) return nullptr;
  Handle table = NewHandleClear(8 + 8 * entries, FourCC("Aos1"));
  if (!table) return nullptr;
  auto* ct = reinterpret_cast<ColorTable*>(*table);
  ct->ctSeed = Be32(p);
  ct->ctFlags = static_cast<int16_t>(Be16(p + 4));
  ct->ctSize = ctSize;
  for (int32_t i = 0; i < entries; ++i) {
    const uint8_t* e = p + 8 + 8 * i;
    ColorSpec* spec = ct->ctTable + i;
    spec->value = static_cast<int16_t>(Be16(e));
    spec->rgb = RGBColor{Be16(e + 2), Be16(e + 4), Be16(e + 6)};
  }
  return table;
}

// Whether a pixel map's size, depth and row bytes fit `dataBytes` of pixels.
bool PixMapFits(const PixMap& map, int32_t dataBytes) {
  const int32_t w = map.bits.bounds.right - map.bits.bounds.left;
  const int32_t h = map.bits.bounds.bottom - map.bits.bounds.top;
  const int32_t rowBytes = map.bits.rowBytes & 0x3FFF;
  const int16_t d = map.pixelSize;
  if (w <= 0 || h <= 0 || w > kMaxPatternSide || h > kMaxPatternSide) return false;
  if (d != 1 && d != 2 && d != 4 && d != 8 && d != 16 && d != 32) return false;
  // Compares in bits so that widths which do not fill a byte are handled: 10 pixels at depth 4
  // need 40 bits, so 5 row bytes are enough. The products are taken in 64 bits, and the last row
  // must be present in full, padding included.
  return static_cast<int64_t>(rowBytes) * 8 >= static_cast<int64_t>(w) * d &&
         static_cast<int64_t>(rowBytes) * h <= dataBytes;
}

// Scales each channel by alpha / 255, rounding down: 200 at alpha 128 becomes 100. Full alpha
// skips the arithmetic and just sets the top byte, which is the path KivoPixPatPixel takes.
uint32_t Premultiply(uint32_t alpha, uint32_t rgb) {
  if (alpha == 255) return 0xFF000000u | rgb;
  const uint32_t r = ((rgb >> 16) & 0xFF) * alpha / 255, g = ((rgb >> 8) & 0xFF) * alpha / 255,
                 b = (rgb & 0xFF) * alpha / 255;
  return (alpha << 24) | (r << 16) | (g << 8) | b;
}

// A null handle counts as size -1, so two nulls match but a null and an empty handle do not. The
// same convention keeps memcmp away from null and empty blocks.
bool SameBytes(Handle a, Handle b) {
  const int32_t n = a ? GetHandleSize(a) : -1;
  if (n != (b ? GetHandleSize(b) : -1)) return false;
  return n <= 0 || std::memcmp(*a, *b, static_cast<size_t>(n)) == 0;
}

// Whether two patterns tile the same pixels: same kind, map size and depth,
// colour table and pixel bytes.
bool SamePattern(PixPatHandle a, PixPatHandle b) {
  // A null on either side never matches, not even another null, so BackPixPat goes on to replace
  // or clear what the port holds.
  if (!a || !b || !*a || !*b) return false;
  const PixMap* ma = MapOf(a);
  const PixMap* mb = MapOf(b);
  if (RecordOf(a)->patType != RecordOf(b)->patType || !ma || !mb) return false;
  return std::memcmp(&ma->bits.bounds, &mb->bits.bounds, sizeof ma->bits.bounds) == 0 &&
         ma->bits.rowBytes == mb->bits.rowBytes && ma->pixelSize == mb->pixelSize &&
         SameBytes(ma->pmTable, mb->pmTable) &&
         SameBytes(RecordOf(a)->patData, RecordOf(b)->patData);
}

// The bytes a pattern's tile is made from: its map's size and depth, its
// pixels and its colour table.
std::vector<uint8_t> TileKey(PixPatHandle pattern, const PixMap& map) {
  std::vector<uint8_t> key(sizeof map.bits.bounds + 4);
  std::memcpy(key.data(), &map.bits.bounds, sizeof map.bits.bounds);
  const int16_t words[2] = {static_cast<int16_t>(map.bits.rowBytes), map.pixelSize};
  std::memcpy(key.data() + sizeof map.bits.bounds, words, 4);
  for (const Handle h : {RecordOf(pattern)->patData, map.pmTable}) {
    const int32_t n = h ? GetHandleSize(h) : 0;
    const auto* bytes = n > 0 ? reinterpret_cast<const uint8_t*>(*h) : nullptr;
    // Each block is preceded by its length, so bytes moving from the end of the pixels to the
    // start of the table cannot give the same key. Null and empty blocks both enter as length 0.
    key.insert(key.end(), reinterpret_cast<const uint8_t*>(&n), reinterpret_cast<const uint8_t*>(&n) + 4);
    if (bytes) key.insert(key.end(), bytes, bytes + n);
  }
  return key;
}

// The pattern as premultiplied words, w x h. The last tile made is kept with
// the bytes it was made from: every erase of a themed background fills with
// a fresh copy of the same brush (a menu erases it under each of its items),
// and reading a tile pixel by pixel each time cost more than the fill.
uint32_t* PatternTile(PixPatHandle pattern, int32_t* w, int32_t* h) {
  const PixMap* map = MapOf(pattern);
  if (!map) return nullptr;
  *w = map->bits.bounds.right - map->bits.bounds.left;
  *h = map->bits.bounds.bottom - map->bits.bounds.top;
  if (*w <= 0 || *h <= 0) return nullptr;
  static std::vector<uint8_t> lastKey;
  static std::vector<uint32_t> lastTile;
  std::vector<uint8_t> key = TileKey(pattern, *map);
  // The key is never empty, since it starts with the bounds, row bytes and depth, so the first
  // call always builds. A hit still copies and compares the pattern's bytes but reads no pixels
  // one by one.
  if (key != lastKey || lastTile.size() != static_cast<size_t>(*w) * *h) {
    ++gTileBuilds;
    lastTile.assign(static_cast<size_t>(*w) * *h, 0xFF000000u);
    for (int32_t y = 0; y < *h; ++y)
      for (int32_t x = 0; x < *w; ++x) {
        uint32_t& word = lastTile[static_cast<size_t>(y) * *w + x];
        // A pixel that cannot be read becomes opaque black, so a pattern with missing or too few
        // pixel bytes still gives a fully defined tile.
        if (!KivoPixPatPixel(pattern, x, y, &word)) word = 0xFF000000u;
      }
    lastKey = std::move(key);
  }
  // The static vector keeps ownership: callers must not free the words, and the pointer holds only
  // until a call with a different pattern rebuilds the tile.
  return lastTile.data();
}

// The % operator follows the sign of the dividend, which would index before the tile for negative
// coordinates. With m = 8, -3 gives 5, so the pattern runs unbroken across zero.
int32_t FloorMod(int32_t a, int32_t m) {
  const int32_t r = a % m;
  return r < 0 ? r + m : r;
}

// Tiles into an 8-bit buffer: each tile colour once through the colour lookup.
void FillTiles8(KivoPort* port, RgnHandle area, const uint32_t* tile, int32_t w, int32_t h) {
  auto* indexes = reinterpret_cast<uint8_t*>(KivoNewBlock(w * h, FourCC("Aos3")));
  if (!indexes) return;
  // The lookup runs once per tile pixel, not per destination pixel: an 8 x 8 tile costs 64 lookups
  // however large the area is.
  for (int32_t i = 0; i < w * h; ++i) {
    RGBColor c;
    KivoColorToRGB(tile[i] & 0xFFFFFF, &c);
    indexes[i] = static_cast<uint8_t>(Color2Index(&c));
  }
  const int32_t s = KivoGetPortScale(port);
  const int16_t bx = port->portBits.bounds.left, by = port->portBits.bounds.top;
  Handle list = KivoRgnToRectList(nullptr, area);
  const int32_t n = list ? GetHandleSize(list) / static_cast<int32_t>(sizeof(Rect)) : 0;
  for (int32_t i = 0; i < n; ++i) {
    const Rect r = reinterpret_cast<const Rect*>(*list)[i];
    // Goes from local points to buffer pixels by taking off the bounds' origin and multiplying by
    // the scale: with bx = -10 and s = 2, a left edge of 5 becomes (5 + 10) * 2 = 30. Clamping to
    // the buffer's width and height keeps the writes below inside it.
    const int32_t px0 = std::max<int32_t>((r.left - bx) * s, 0);
    const int32_t px1 = std::min<int32_t>((r.right - bx) * s, port->bufferWidth);
    const int32_t py0 = std::max<int32_t>((r.top - by) * s, 0);
    const int32_t py1 = std::min<int32_t>((r.bottom - by) * s, port->bufferHeight);
    for (int32_t py = py0; py < py1; ++py) {
      uint8_t* row = reinterpret_cast<uint8_t*>(port->contentBase) + static_cast<int64_t>(py) * port->rowStride;
      // Undoes that mapping to find the tile row, so the phase depends on local coordinates and
      // not on the rectangle filled; neighbouring fills join without a seam. At scale 2, each tile
      // pixel covers a 2 x 2 block of the buffer.
      const uint8_t* tileRow = indexes + FloorMod(py / s + by, h) * w;
      for (int32_t px = px0; px < px1; ++px) row[px] = tileRow[FloorMod(px / s + bx, w)];
    }
  }
  KivoDisposeRectList(list);
  KivoDisposeBlock(indexes);
}

void FillTiles32(KivoPort* port, const Rect* r, uint32_t* tile, int32_t w, int32_t h) {
  cairo_t* cr = KivoPortCairo(port);
  if (!cr) return;
  // Cairo uses the tile's memory in place, without a copy, so the surface has to be gone before
  // PatternTile may rebuild that memory. Its rows are w * 4 bytes apart, exactly as the words are
  // packed.
  cairo_surface_t* surface = cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(tile),
                                                                 CAIRO_FORMAT_ARGB32, w, h, w * 4);
  cairo_save(cr);
  // The clip: the rectangle within the port's clip and visible regions.
  RgnHandle area = NewRgn();
  RgnHandle rect = NewRgn();
  if (area && rect) {
    RectRgn(rect, r);
    SectRgn(port->clipRgn, port->visRgn, area);
    SectRgn(area, rect, area);
    Handle list = KivoRgnToRectList(nullptr, area);
    const int32_t n = list ? GetHandleSize(list) / static_cast<int32_t>(sizeof(Rect)) : 0;
    for (int32_t i = 0; i < n; ++i) {
      const Rect q = reinterpret_cast<const Rect*>(*list)[i];
      // The rectangles gather in one path and are painted by a single fill below.
      cairo_rectangle(cr, q.left, q.top, q.right - q.left, q.bottom - q.top);
    }
    KivoDisposeRectList(list);
    if (n > 0) {
      // Tiles are laid on multiples of the pattern's size in local points.
      cairo_set_source_surface(cr, surface, 0, 0);
      cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_REPEAT);
      // Nearest sampling keeps tile pixels sharp where the context is scaled; smoothing would
      // blend neighbouring pattern pixels.
      cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
      cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
      cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
      cairo_fill(cr);
    } else {
      // The current path is not part of what cairo_save and cairo_restore keep, so a leftover path
      // would otherwise reach the next drawing on this context.
      cairo_new_path(cr);
    }
  }
  if (area) DisposeRgn(area);
  if (rect) DisposeRgn(rect);
  // Restoring drops the context's hold on the tile surface as its source, along with the operator
  // and antialias settings, before the surface is destroyed below.
  cairo_restore(cr);
  cairo_surface_flush(cairo_get_target(cr));
  cairo_surface_destroy(surface);
}

}  // namespace

// Fills, copies and disposals made through the graphics hooks reach this code only after this
// call. The invalPortRect hook, which the fill itself calls, is not set here and must be in place
// before the first fill.
void KivoInstallPixelPatterns() {
  KivoGraphicsHooks& hooks = KivoGetGraphicsHooks();
  hooks.fillRectPixPat = KivoFillRectPixPat;
  hooks.duplicatePixPat = KivoDuplicatePixPat;
  hooks.disposePixPat = KivoDisposePattern;
}

PixPatHandle KivoPixPatFromResourceData(const uint8_t* data, int32_t size) {
  if (!data || size < 10) return nullptr;
  const int16_t type = static_cast<int16_t>(Be16(data));
  const uint32_t mapOffset = Be32(data + 2);
  const uint32_t dataOffset = Be32(data + 6);
  PixMap map;
  uint32_t tableOffset = 0;
  if (!ReadPixMap(data, size, mapOffset, &map, &tableOffset)) return nullptr;
  // Together these tests give dataOffset <= tableOffset <= size, so the pixel run lies inside the
  // data and its length cannot be negative. Offsets 60 and 92 leave 32 bytes, just enough for an 8
  // x 8 map at depth 4 with 4 row bytes.
  if (tableOffset > static_cast<uint32_t>(size) || dataOffset > tableOffset) return nullptr;
  const int32_t dataBytes = static_cast<int32_t>(tableOffset - dataOffset);
  if (!PixMapFits(map, dataBytes)) return nullptr;

  PixPatHandle pattern = NewHandleClear(sizeof(PixPat), FourCC("AoF1"));
  Handle mapHandle = NewHandleClear(sizeof(PixMap), FourCC("AoF2"));
  Handle table = ReadColorTable(data, size, tableOffset);
  Handle pixels = NewHandle(dataBytes, FourCC("Aos2"));
  // The four blocks are not linked yet, so each is freed on its own. A malformed colour table
  // fails the whole pattern, even at depths 16 and 32, whose pixels hold their colours directly.
  if (!pattern || !mapHandle || !table || !pixels) {
    DisposeIf(pattern), DisposeIf(mapHandle), DisposeIf(table), DisposeIf(pixels);
    return nullptr;
  }
  if (dataBytes > 0) std::memcpy(*pixels, data + dataOffset, static_cast<size_t>(dataBytes));
  // The table must be set in the local map before that map is copied into its handle. From here
  // the pattern owns everything, and one KivoDisposePattern frees it all.
  map.pmTable = table;
  std::memcpy(*mapHandle, &map, sizeof(PixMap));
  PixPat* record = RecordOf(pattern);
  record->patType = type;
  record->patMap = mapHandle;
  record->patData = pixels;
  return pattern;
}

PixPatHandle GetPixPat(int16_t id) {
  Handle resource = GetResource(FourCC("ppat"), id);
  if (!resource) return nullptr;
  PixPatHandle pattern =
      KivoPixPatFromResourceData(reinterpret_cast<const uint8_t*>(*resource), GetHandleSize(resource));
  if (!pattern) SystemDependantLog("GetPixPat : malformed 'ppat' resource %d", id);
  // The pattern holds copies of all it needs, so the resource can go whether or not parsing
  // succeeded. The caller owns the pattern returned.
  ReleaseResource(resource);
  return pattern;
}

void KivoDisposePattern(PixPatHandle pattern) {
  if (!pattern) return;
  PixPat* record = RecordOf(pattern);
  if (record->patMap) {
    // The table is reachable only through the map, so it is freed before the map's handle.
    if (const PixMap* map = MapOf(pattern)) DisposeIf(map->pmTable);
    DisposeHandle(record->patMap);
  }
  DisposeIf(record->patData);
  DisposeHandle(pattern);
}

PixPatHandle KivoDuplicatePixPat(PixPatHandle pattern) {
  if (!pattern) return nullptr;
  // This first copy is shallow: its map and pixel handles are still the source's until the next
  // lines replace them, with null if a duplication fails.
  PixPatHandle copy = KivoDuplicateHandle(pattern);
  if (!copy) return nullptr;
  PixPat* record = RecordOf(copy);
  const PixPat* source = RecordOf(pattern);
  record->patMap = source->patMap ? KivoDuplicateHandle(source->patMap) : nullptr;
  record->patData = source->patData ? KivoDuplicateHandle(source->patData) : nullptr;
  bool ok = (!source->patMap || record->patMap) && (!source->patData || record->patData);
  if (ok && record->patMap) {
    if (PixMap* map = MapOf(copy); map && map->pmTable) {
      map->pmTable = KivoDuplicateHandle(map->pmTable);
      ok = map->pmTable != nullptr;
    }
  }
  if (!ok) {
    if (record->patMap) {
      // The copied map may still name the source's colour table, if the pixel copy failed before
      // the table was duplicated. Clearing it stops the disposal below from freeing a table the
      // source still owns.
      reinterpret_cast<PixMap*>(*record->patMap)->pmTable = nullptr;
    }
    KivoDisposePattern(copy);
    return nullptr;
  }
  return copy;
}

void PenPixPat(PixPatHandle pattern) {
  KivoPort* port = qd.thePort;
  if (!port) return;
  KivoDisposePattern(port->pnPixPat);
  // The port holds its own copy and the caller keeps the pattern passed in. Null duplicates to
  // null, which clears the pen pattern.
  port->pnPixPat = KivoDuplicatePixPat(pattern);
}

void BackPixPat(PixPatHandle pattern) {
  KivoPort* port = qd.thePort;
  if (!port) return;
  // The same brush set again (under each item of a menu) keeps the copy held.
  if (SamePattern(port->bkPixPat, pattern)) return;
  KivoDisposePattern(port->bkPixPat);
  port->bkPixPat = KivoDuplicatePixPat(pattern);
}

// Gives one pixel as opaque ARGB. On failure it returns false and leaves *argb untouched, so the
// caller supplies the fallback.
bool KivoPixPatPixel(PixPatHandle pattern, int32_t x, int32_t y, uint32_t* argb) {
  if (!pattern || !*pattern) return false;
  const PixMap* map = MapOf(pattern);
  const Handle data = RecordOf(pattern)->patData;
  if (!map || !data) return false;
  const int32_t dataBytes = GetHandleSize(data);
  // Checked again on each read, because the pattern may not have come from the resource reader;
  // the row arithmetic below relies on it.
  if (!PixMapFits(*map, dataBytes)) return false;
  const int32_t w = map->bits.bounds.right - map->bits.bounds.left;
  const int32_t h = map->bits.bounds.bottom - map->bits.bounds.top;
  if (x < 0 || y < 0 || x >= w || y >= h) return false;
  const auto* row = reinterpret_cast<const uint8_t*>(*data) + y * (map->bits.rowBytes & 0x3FFF);
  const int16_t d = map->pixelSize;
  if (d == 32) {
    *argb = 0xFF000000u | (static_cast<uint32_t>(row[4 * x + 1]) << 16) |
            (static_cast<uint32_t>(row[4 * x + 2]) << 8) | row[4 * x + 3];
    return true;
  }
  if (d == 16) {
    // Five bits per channel, widened by repeating the high bits at the bottom so that 31 becomes
    // 255 rather than 248; 16 becomes 132.
    const uint32_t v = Be16(row + 2 * x);
    const auto widen = [](uint32_t c) { return (c << 3) | (c >> 2); };
    *argb = 0xFF000000u | (widen((v >> 10) & 31) << 16) | (widen((v >> 5) & 31) << 8) | widen(v & 31);
    return true;
  }
  const int32_t bit = x * d;
  // Pixels are packed from the high bit down. At depth 2, x = 3 starts at bit 6 of byte 0, so the
  // shift is 8 - 2 - 6 = 0 and the mask 3 keeps the lowest two bits.
  const uint32_t index = (row[bit >> 3] >> (8 - d - (bit & 7))) & ((1u << d) - 1);
  const Handle table = map->pmTable;
  const auto* ct = table && GetHandleSize(table) >= 8 ? reinterpret_cast<const ColorTable*>(*table) : nullptr;
  // Takes the smaller of the count the table claims and the count its handle has room for, so a
  // wrong ctSize cannot lead past the block. A missing table counts as 0 entries, and every index
  // then reads black.
  const int32_t entries = ct ? std::min<int32_t>(ct->ctSize + 1, (GetHandleSize(table) - 8) / 8) : 0;
  if (static_cast<int32_t>(index) >= entries) {
    *argb = 0xFF000000u;  // an index past the table reads black
    return true;
  }
  const RGBColor& c = ct->ctTable[index].rgb;
  *argb = Premultiply(255, (static_cast<uint32_t>(c.red >> 8) << 16) | (static_cast<uint32_t>(c.green >> 8) << 8) |
                               (c.blue >> 8));
  return true;
}

int32_t KivoPatternTileBuildCount() { return gTileBuilds; }

// Takes ownership of the pattern: it is disposed of on the early exits as well as after drawing,
// so callers pass a copy they no longer need.
void KivoFillRectPixPat(const Rect* r, PixPatHandle pattern) {
  KivoPort* port = qd.thePort;
  if (!pattern) return;
  const PixMap* map = *pattern ? MapOf(pattern) : nullptr;
  if (!port || !r || RecordOf(pattern)->patType != 1 || !map) {
    KivoDisposePattern(pattern);
    return;
  }
  const int32_t w = map->bits.bounds.right - map->bits.bounds.left;
  // Leaves room for one tile width beyond the right edge within 16-bit coordinates: with w = 8, a
  // right edge of 32759 or more draws nothing. Empty and inverted rectangles are dropped here too.
  if (w <= 0 || r->right >= 32767 - w || r->left >= r->right || r->top >= r->bottom) {
    KivoDisposePattern(pattern);
    return;
  }
  int32_t tw = 0, th = 0;
  uint32_t* tile = PatternTile(pattern, &tw, &th);
  if (tile) {
    // Comes before contentBase and depth are read, since the choice of fill below depends on the
    // buffer as it stands after resizing.
    KivoResizePortBuffer(port);
    if (port->contentBase && port->depth == 8) {
      RgnHandle area = NewRgn();
      RgnHandle rect = NewRgn();
      if (area && rect) {
        RectRgn(rect, r);
        SectRgn(port->clipRgn, port->visRgn, area);
        SectRgn(area, rect, area);
        // FillTiles8 writes straight to memory and clips only to the buffer, so the area has to be
        // cut to the clip and visible regions first. FillTiles32 does the same cut itself.
        FillTiles8(port, area, tile, tw, th);
      }
      if (area) DisposeRgn(area);
      if (rect) DisposeRgn(rect);
    } else if (port->contentBase) {
      FillTiles32(port, r, tile, tw, th);
    }
    KivoGetGraphicsHooks().invalPortRect(r->left, r->top, r->right, r->bottom);
  }
  KivoDisposePattern(pattern);
}
