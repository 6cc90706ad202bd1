// Cursors: theme and 'CURS' cursors, colour 'crsr' cursors read from their resource, the descriptions applied to the platform, hide, show and obscure.
#include "toolkit/ui/cursors.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "toolkit/base/error_message.h"
#include "toolkit/base/memory.h"
#include "toolkit/base/no_ui_mode.h"
#include "toolkit/base/resources.h"
#include "toolkit/ui/cursor_internal.h"
#include "toolkit/ui/events.h"
#include "toolkit/ui/toolbox_utils.h"
#include "toolkit/ui/screens.h"

namespace {

// Turns cursor requests into what the platform shows. GetCursor and GetCCursor build cursors from
// ids, and SetCursor and SetCCursor reduce one to a Description, drop it when it equals the
// current one, and pass it to Apply. Apply skips what is already applied and sends the rest, as a
// shape name or an ARGB bitmap, to the callbacks in gCursors.platform. The last name or bitmap is
// kept so that CocoaReapplyCursor can show it again. Hiding by level and obscuring until the mouse
// moves are separate states that share one native hide, so each checks the other before calling
// the platform.
constexpr int kThemeCursors = 26;

// What is shown: a standard shape, a one-bit cursor or a colour cursor.
enum DescriptionKind : int16_t { kStandard = 0, kOneBit = 1, kColour = 2 };

struct Description {
  // -1 is none of the DescriptionKind values, so the first cursor set always differs from the
  // initial state, and ShowCursor has nothing to apply before then.
  int16_t kind = -1;
  uint64_t reference = 0;  // the cursor's address (one-bit), identity (colour), number (standard)
  Point hotSpot{0, 0};
  uint16_t image[16]{};
  uint16_t mask[16]{};
};

struct CursorState {
  // Filled on first use by ThemeCursor and owned here until KivoResetCursors.
  Handle themeCursors[kThemeCursors]{};
  std::vector<std::pair<int16_t, Handle>> resourceCursors;  // 'CURS' by id, host order
  // current is the last cursor asked for, applied the last one that went through Apply. ShowCursor
  // sends current again even when the two are equal.
  Description current;
  Description applied;
  // Makes the next Apply skip its comparison with applied; Apply clears it again.
  bool force = false;
  // Number of HideCursor calls not yet matched by ShowCursor; ShowCursor never takes it below 0.
  int16_t hideLevel = 0;
  bool obscured = false;
  Point obscuredAt{0, 0};
  KivoCursorCounters counters{};
  KivoCursorPlatform platform{};
  // The kept native cursor: a standard name or the last bitmap.
  const char* keptName = nullptr;
  // Empty while keptName is set, so at most one of the two describes the kept cursor.
  std::vector<uint32_t> keptBitmap;
  int32_t keptSide = 0;
  Point keptHot{0, 0};
};

CursorState gCursors;

struct StandardShape {
  int16_t number;
  const char* name;
};
// The platform's (GDK's) names of the standard shapes.
constexpr StandardShape kStandardShapes[] = {
    {0, "default"},   {4, "text"},      {5, "crosshair"}, {8, "grab"},     {9, "pointer"},
    {14, "w-resize"}, {15, "n-resize"}, {16, "e-resize"}, {17, "s-resize"},
};


// The pixels are compared as well as the reference, because a caller may rewrite a Cursor at the
// same address. Equal pixels at another address still count as a different cursor.
bool Same(const Description& a, const Description& b) {
  return a.kind == b.kind && a.reference == b.reference && a.hotSpot.h == b.hotSpot.h && a.hotSpot.v == b.hotSpot.v &&
         std::memcmp(a.image, b.image, sizeof a.image) == 0 && std::memcmp(a.mask, b.mask, sizeof a.mask) == 0;
}

// Recognises the cursors made by ThemeCursor: the marker fills the first 4 bytes of the image, the
// number the first 4 bytes of the mask. The number is unsigned, so one check keeps it within 0 to
// 25. id is written only on success.
bool IsThemeCursor(const Cursor* c, int16_t* id) {
  uint32_t marker = 0, number = 0;
  std::memcpy(&marker, c->data, 4);
  std::memcpy(&number, c->mask, 4);
  if (marker != kKivoThemeCursorMarker || number >= kThemeCursors) return false;
  *id = static_cast<int16_t>(number);
  return true;
}

// argb must hold side * side pixels; they are copied, so the caller's buffer may go away
// afterwards.
void PushBitmap(const uint32_t* argb, int32_t side, int16_t hotH, int16_t hotV) {
  gCursors.keptName = nullptr;
  gCursors.keptBitmap.assign(argb, argb + side * side);
  gCursors.keptSide = side;
  gCursors.keptHot = Point{hotV, hotH};
  // The counters follow a cursor stack that is never deeper than one: the old cursor is popped
  // before the new one is pushed. After two cursors there are 2 pushes, 1 pop and a depth of 1.
  if (gCursors.counters.depth > 0) {
    ++gCursors.counters.pops;
    --gCursors.counters.depth;
  }
  ++gCursors.counters.pushes;
  ++gCursors.counters.depth;
  if (gCursors.platform.showBitmap) gCursors.platform.showBitmap(argb, side, hotH, hotV);
}

// A one-bit cursor as a bitmap: black where the image is set, white where
// only the mask is, transparent elsewhere.
void OneBitToBitmap(const uint16_t image[16], const uint16_t mask[16], uint32_t* argb) {
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) {
      // The highest bit is the leftmost pixel: x = 0 tests 0x8000, x = 15 tests 0x0001.
      const uint16_t bit = static_cast<uint16_t>(0x8000u >> x);
      uint32_t p = 0;
      if (image[y] & bit)
        p = 0xFF000000u;
      else if (mask[y] & bit)
        p = 0xFFFFFFFFu;
      argb[y * 16 + x] = p;
    }
}

// colour is needed for kColour only, since a Description holds no colour pixels; the other kinds
// pass null.
void Apply(const Description& d, const CCrsr* colour) {
  if (KivoIsNoUI()) return;
  if (!gCursors.force && Same(d, gCursors.applied)) return;
  gCursors.force = false;
  ++gCursors.counters.applied;
  switch (d.kind) {
    case kStandard: CocoaSetStandardCursor(static_cast<int16_t>(d.reference)); break;
    case kOneBit: {
      uint32_t argb[256];
      OneBitToBitmap(d.image, d.mask, argb);
      CocoaSetWindowCursor(argb, 16, d.hotSpot.h, d.hotSpot.v);
      break;
    }
    case kColour: {
      if (!colour) break;
      const float scale = KivoGetDisplayScaleF();
      const int32_t side = KivoColourCursorSide(scale);
      std::vector<uint32_t> argb(static_cast<size_t>(side * side));
      // The renderer takes a handle, so a local copy and a pointer to it stand in for one. The
      // copy shares the pixel map, table and data with the original and must not be disposed.
      CCrsr copy = *colour;
      CCrsr* p = &copy;
      if (KivoRenderColourCursor(&p, scale, argb.data(), side)) {
        // The factor comes from the side, not from the scale, because the side is limited. Scale 3
        // gives side 32 and factor 2, so a hot spot at 7 moves to 14.
        const float factor = static_cast<float>(side) / 16.0f;
        CocoaSetWindowCursor(argb.data(), side, static_cast<int16_t>(d.hotSpot.h * factor),
                             static_cast<int16_t>(d.hotSpot.v * factor));
      }
      break;
    }
    default: break;
  }
  gCursors.applied = d;
}

// id must be within 0 to 25, which GetCursor checks. h is a reference into the table, so the new
// handle is stored there; after a failed allocation the entry stays null and the next call tries
// again.
Handle ThemeCursor(int16_t id) {
  Handle& h = gCursors.themeCursors[id];
  if (!h) {
    h = NewHandleClear(sizeof(Cursor), FourCC("AtB1"));
    if (!h) return nullptr;
    auto* c = reinterpret_cast<Cursor*>(*h);
    const uint32_t marker = kKivoThemeCursorMarker;
    const auto number = static_cast<uint32_t>(id);
    std::memcpy(c->data, &marker, 4);
    std::memcpy(c->mask, &number, 4);
  }
  return h;
}

// A 'CURS' resource (big-endian image, mask, hot spot) in host order.
Handle ResourceCursor(int16_t id) {
  // A cursor read before is returned as the same handle, so callers share it and must not dispose
  // it.
  for (const auto& [cachedId, handle] : gCursors.resourceCursors)
    if (cachedId == id) return handle;
  Handle resource = GetResource(FourCC("CURS"), id);
  if (!resource) return nullptr;
  const int32_t size = GetHandleSize(resource);
  Handle h = nullptr;
  Cursor c;
  if (KivoCursorFromBytes(reinterpret_cast<const uint8_t*>(*resource), size, &c)) {
    h = NewHandle(sizeof(Cursor), FourCC("AtB2"));
    if (h) {
      std::memcpy(*h, &c, sizeof c);
      gCursors.resourceCursors.emplace_back(id, h);
    }
  } else {
    KivoErrorMessage("GetCursor: 'CURS' %d is %d bytes long instead of 68.", id, static_cast<int>(size));
  }
  // The pixels were converted into a handle of their own, so the resource can go whether or not
  // the conversion worked.
  ReleaseResource(resource);
  return h;
}

// The colour table and pixel reading of a colour cursor.
int32_t PixelIndex(const CCrsr& c, const PixMap& pm, int x, int y) {
  // The top two bits of rowBytes are not part of the length.
  const int32_t rowBytes = pm.bits.rowBytes & 0x3FFF;
  const int32_t depth = pm.pixelSize;
  const int32_t offset = y * rowBytes;
  const auto* data = reinterpret_cast<const uint8_t*>(c.crsrData);
  switch (depth) {
    case 8:
      // Pixels past the end of the data read as 0 instead of touching memory outside the block.
      if (offset + x >= c.crsrDataSize) return 0;
      return data[offset + x];
    case 1:
    case 2:
    case 4: {
      const int32_t bit = x * depth;
      if (offset + bit / 8 >= c.crsrDataSize) return 0;
      const uint8_t byte = data[offset + bit / 8];
      // Pixels are packed from the high bits down. With depth 2 and x = 5, bit is 10: byte 1 is
      // shifted right by 8 - 2 - 2 = 4 and masked with 3.
      return (byte >> (8 - depth - bit % 8)) & ((1 << depth) - 1);
    }
    default: return 0;
  }
}

}  // namespace

bool KivoCursorFromBytes(const uint8_t* b, int32_t size, Cursor* c) {
  // Longer data is accepted and its tail ignored. On failure the caller's cursor is left
  // untouched.
  if (!b || size < static_cast<int32_t>(sizeof(Cursor))) return false;
  for (int i = 0; i < 16; ++i) {
    c->data[i] = KivoBigEndian16At(b + 2 * i);
    c->mask[i] = KivoBigEndian16At(b + 32 + 2 * i);
  }
  // The vertical coordinate comes first, at byte 64, then the horizontal one at byte 66.
  c->hotSpot.v = static_cast<int16_t>(KivoBigEndian16At(b + 64));
  c->hotSpot.h = static_cast<int16_t>(KivoBigEndian16At(b + 66));
  return true;
}

// Null removes all callbacks; each one is tested before its call, so the cursor state keeps
// working without a platform.
void KivoSetCursorPlatform(const KivoCursorPlatform* platform) {
  gCursors.platform = platform ? *platform : KivoCursorPlatform{};
}

// Gives null for numbers without a shape, such as 1, even though theme ids run from 0 to 25.
const char* KivoStandardCursorName(int16_t number) {
  for (const StandardShape& s : kStandardShapes)
    if (s.number == number) return s.name;
  return nullptr;
}

// Theme cursor ids stand for the standard shape of the same number.
const char* KivoThemeCursorName(int16_t id) { return KivoStandardCursorName(id); }

// Ids 0 to 25 never reach the resources, so a 'CURS' with such an id cannot be loaded here. The
// handle belongs to the cache and lives until KivoResetCursors.
CursHandle GetCursor(int16_t id) {
  if (id >= 0 && id < kThemeCursors) return reinterpret_cast<CursHandle>(ThemeCursor(id));
  return reinterpret_cast<CursHandle>(ResourceCursor(id));
}

void SetCursor(const Cursor* cursor) {
  if (KivoIsNoUI() || !cursor) return;
  Description d;
  int16_t theme = 0;
  if (IsThemeCursor(cursor, &theme)) {
    // A theme cursor shows the platform's standard shape of its number.
    d.kind = kStandard;
    d.reference = static_cast<uint64_t>(theme);
  } else {
    d.kind = kOneBit;
    d.reference = reinterpret_cast<uintptr_t>(cursor);
    d.hotSpot = cursor->hotSpot;
    std::memcpy(d.image, cursor->data, sizeof d.image);
    std::memcpy(d.mask, cursor->mask, sizeof d.mask);
  }
  // Setting the same cursor repeatedly, as an event loop may do, ends here without reaching the
  // platform.
  if (Same(gCursors.current, d)) return;
  gCursors.current = d;
  Apply(d, nullptr);
}

// Unlike GetCursor, nothing is cached: each call builds a new cursor, which the caller releases
// with DisposeCCursor.
CCrsrHandle GetCCursor(int16_t id) {
  Handle resource = GetResource(FourCC("crsr"), id);
  if (!resource) return nullptr;
  CCrsrHandle cursor =
      KivoColourCursorFromBytes(reinterpret_cast<const uint8_t*>(*resource), GetHandleSize(resource), id);
  ReleaseResource(resource);
  return cursor;
}

// Every offset and size is checked before it is used, and nothing is allocated until all checks
// have passed. The result holds copies only, so b may be released afterwards.
CCrsrHandle KivoColourCursorFromBytes(const uint8_t* b, int32_t size, int16_t id) {
  if (!b || size < 0) return nullptr;
  const auto damaged = [&](const char* what) {
    KivoErrorMessage("GetCCursor: 'crsr' %d is damaged (%s).", id, what);
    return nullptr;
  };
  if (size < 96) return damaged("header");
  const uint32_t mapAt = KivoBigEndian32At(b + 2);
  const uint32_t dataAt = KivoBigEndian32At(b + 6);
  // The unsigned comparison comes first, so the cast below cannot turn negative. 50 bytes are
  // needed because the last field read starts at byte 46 and takes 4.
  if (mapAt > static_cast<uint32_t>(size) || size - static_cast<int32_t>(mapAt) < 50) return damaged("pixel map");
  PixMap pm{};
  // The pixel map's fields, host order, with its table as an offset.
  {
    const uint8_t* p = b + mapAt;
    pm.bits.baseAddr = nullptr;
    pm.bits.rowBytes = KivoBigEndian16At(p + 4);
    pm.bits.backingScale = 1;
    pm.bits.bounds = Rect{static_cast<int16_t>(KivoBigEndian16At(p + 6)), static_cast<int16_t>(KivoBigEndian16At(p + 8)),
                          static_cast<int16_t>(KivoBigEndian16At(p + 10)), static_cast<int16_t>(KivoBigEndian16At(p + 12))};
    pm.pmVersion = static_cast<int16_t>(KivoBigEndian16At(p + 14));
    pm.packType = static_cast<int16_t>(KivoBigEndian16At(p + 16));
    pm.packSize = static_cast<int32_t>(KivoBigEndian32At(p + 18));
    pm.hRes = static_cast<int32_t>(KivoBigEndian32At(p + 22));
    pm.vRes = static_cast<int32_t>(KivoBigEndian32At(p + 26));
    pm.pixelType = static_cast<int16_t>(KivoBigEndian16At(p + 30));
    pm.pixelSize = static_cast<int16_t>(KivoBigEndian16At(p + 32));
    pm.cmpCount = static_cast<int16_t>(KivoBigEndian16At(p + 34));
    pm.cmpSize = static_cast<int16_t>(KivoBigEndian16At(p + 36));
    pm.planeBytes = static_cast<int32_t>(KivoBigEndian32At(p + 38));
    pm.pmReserved = static_cast<int32_t>(KivoBigEndian32At(p + 46));
  }
  const uint32_t tableAt = KivoBigEndian32At(b + mapAt + 42);
  const int16_t depth = pm.pixelSize;
  if (depth != 1 && depth != 2 && depth != 4 && depth != 8) return damaged("pixel size");
  const int32_t rowBytes = pm.bits.rowBytes & 0x3FFF;
  // A row must hold 16 pixels: at least 2 bytes at depth 1, 8 bytes at depth 4.
  if (rowBytes * 8 < 16 * depth) return damaged("row bytes");
  // The pixel data must lie before the colour table, which also keeps dataAt within the size. The
  // 8 bytes are the table's header.
  if (dataAt > tableAt || tableAt > static_cast<uint32_t>(size) || size - static_cast<int32_t>(tableAt) < 8)
    return damaged("offsets");
  // The data length is taken as everything between the two offsets.
  const auto dataSize = static_cast<int32_t>(tableAt - dataAt);
  if (dataSize < rowBytes * 16) return damaged("pixel data");
  const uint16_t tableSize = KivoBigEndian16At(b + tableAt + 6);
  // tableSize is the last entry's index, so the table takes 8 + (tableSize + 1) * 8 bytes: 24 for
  // two entries. The limit of 255 lets an entry number fit the renderer's one-byte lookup.
  if (tableSize > 255 || static_cast<int32_t>(tableAt) + tableSize * 8 + 16 > size) return damaged("colour table");

  auto cursor = reinterpret_cast<CCrsrHandle>(NewHandleClear(sizeof(CCrsr), FourCC("AcU1")));
  Handle map = NewHandleClear(sizeof(PixMap), FourCC("AcU2"));
  Handle table = NewHandleClear(tableSize * 8 + 16, FourCC("Acr1"));
  Ptr data = KivoNewBlock(dataSize, FourCC("acu1"));
  // All four allocations are tried before the check, so a failure of one must free whichever of
  // the others succeeded.
  if (!cursor || !map || !table || !data) {
    if (cursor) DisposeHandle(reinterpret_cast<Handle>(cursor));
    if (map) DisposeHandle(map);
    if (table) DisposeHandle(table);
    if (data) KivoDisposeBlock(data);
    return nullptr;
  }
  // Colour table: seed, flags, size, then size + 1 entries of value, red,
  // green, blue, all in host order.
  {
    auto* t = reinterpret_cast<uint8_t*>(*table);
    const uint32_t seed = KivoBigEndian32At(b + tableAt);
    const uint16_t flags = KivoBigEndian16At(b + tableAt + 4);
    std::memcpy(t, &seed, 4);
    std::memcpy(t + 4, &flags, 2);
    std::memcpy(t + 6, &tableSize, 2);
    for (int32_t i = 0; i < (tableSize + 1) * 4; ++i) {
      const uint16_t w = KivoBigEndian16At(b + tableAt + 8 + 2 * i);
      std::memcpy(t + 8 + 2 * i, &w, 2);
    }
  }
  // The pixel map and the cursor share this one table handle; DisposeCCursor disposes it once,
  // through crsrTable.
  pm.pmTable = table;
  std::memcpy(*map, &pm, sizeof pm);
  std::memcpy(data, b + dataAt, static_cast<size_t>(dataSize));
  CCrsr& c = **cursor;
  c.crsrType = static_cast<int16_t>(KivoBigEndian16At(b));
  c.crsrMap = map;
  c.crsrTable = table;
  c.crsrData = data;
  c.crsrDataSize = dataSize;
  for (int i = 0; i < 16; ++i) {
    c.crsr1Data[i] = KivoBigEndian16At(b + 20 + 2 * i);
    c.crsrMask[i] = KivoBigEndian16At(b + 52 + 2 * i);
  }
  c.crsrHotSpot.v = static_cast<int16_t>(KivoBigEndian16At(b + 84));
  c.crsrHotSpot.h = static_cast<int16_t>(KivoBigEndian16At(b + 86));
  // The resource id goes into the upper half: id 128 gives 0x00800001. The cast through uint16_t
  // keeps a negative id from spreading its sign bits. Cursors built from the same id get the same
  // identity.
  c.crsrID = (static_cast<uint32_t>(static_cast<uint16_t>(id)) << 16) + 1;
  return cursor;
}

// The parts are released before the handle, since c refers to the record inside it.
void DisposeCCursor(CCrsrHandle cursor) {
  if (!cursor) return;
  CCrsr& c = **cursor;
  if (c.crsrData) KivoDisposeBlock(c.crsrData);
  if (c.crsrTable) DisposeHandle(c.crsrTable);
  if (c.crsrMap) DisposeHandle(c.crsrMap);
  DisposeHandle(reinterpret_cast<Handle>(cursor));
}

void SetCCursor(CCrsrHandle cursor) {
  if (KivoIsNoUI() || !cursor || !*cursor) return;
  const CCrsr& c = **cursor;
  // Only the identity is compared, so another cursor built from the same resource id counts as the
  // one already set.
  if (gCursors.current.kind == kColour && gCursors.current.reference == c.crsrID) return;
  Description d;
  d.kind = kColour;
  d.reference = c.crsrID;
  d.hotSpot = c.crsrHotSpot;
  std::memcpy(d.image, c.crsr1Data, sizeof d.image);
  std::memcpy(d.mask, c.crsrMask, sizeof d.mask);
  gCursors.current = d;
  Apply(d, &c);
}

int32_t KivoColourCursorSide(float scale) {
  const float s = 16.0f * scale;
  // The finite check and the bounds come before the cast, as converting NaN or an oversized float
  // to an integer is undefined. Scale 1.25 gives 20, 0.25 is raised from 4 to 8, and 3 is lowered
  // from 48 to 32.
  int32_t side = std::isfinite(s) ? static_cast<int32_t>(std::fmin(std::fmax(s, 0.0f), 64.0f)) : 16;
  if (side < 8) side = 8;
  if (side > 32) side = 32;
  return side;
}

// Samples the 16 by 16 cursor with bilinear weights into side * side pixels, which argb must have
// room for.
bool KivoRenderColourCursor(CCrsrHandle cursor, float scale, uint32_t* argb, int32_t side) {
  if (!cursor || !*cursor || !argb || side <= 0) return false;
  const CCrsr& c = **cursor;
  if (!c.crsrMap || !c.crsrTable || !c.crsrData) return false;
  const PixMap& pm = *reinterpret_cast<const PixMap*>(*c.crsrMap);
  const auto* t = reinterpret_cast<const uint8_t*>(*c.crsrTable);
  uint16_t tableSize = 0;
  std::memcpy(&tableSize, t + 6, 2);
  // Field 0 is the pixel value, 1 to 3 are red, green and blue.
  const auto entry = [&](int32_t i, int32_t field) {
    uint16_t w = 0;
    std::memcpy(&w, t + 8 + i * 8 + field * 2, 2);
    return w;
  };
  // Pixel values to table entries.
  uint8_t valueToEntry[256] = {};
  // Pixel values missing from the table keep entry 0; when a value occurs twice, the later entry
  // wins.
  for (int32_t i = 0; i <= tableSize; ++i) valueToEntry[entry(i, 0) & 0xFF] = static_cast<uint8_t>(i);
  const float offset = (scale - 1.0f) / 2.0f;
  for (int32_t y = 0; y < side; ++y) {
    for (int32_t x = 0; x < side; ++x) {
      const float sx = static_cast<float>(x) * 16.0f / static_cast<float>(side) + offset;
      const float sy = static_cast<float>(y) * 16.0f / static_cast<float>(side) + offset;
      const int x0 = static_cast<int>(std::floor(sx));
      const int y0 = static_cast<int>(std::floor(sy));
      const float fx = sx - static_cast<float>(x0);
      const float fy = sy - static_cast<float>(y0);
      float sum[4] = {0, 0, 0, 0};  // r, g, b, a
      // Bit 0 of n picks the column and bit 1 the row of the four neighbours. Their weights add up
      // to 1; with fx = 0.5 and fy = 0 the two upper ones get 0.5 each.
      for (int n = 0; n < 4; ++n) {
        const int px = x0 + (n & 1);
        const int py = y0 + (n >> 1);
        const float w = ((n & 1) ? fx : 1.0f - fx) * ((n >> 1) ? fy : 1.0f - fy);
        // Pixels outside the cursor or its mask count as transparent white, so colours at the edge
        // blend towards white.
        float r = 255, g = 255, b = 255, a = 0;
        if (px >= 0 && px < 16 && py >= 0 && py < 16 && (c.crsrMask[py] & (0x8000u >> px))) {
          const int32_t v = PixelIndex(c, pm, px, py);
          // At depth 1 the pixel itself is the entry number and the table's value fields are
          // ignored. The check below matters for a table with a single entry, where 1 falls back
          // to 0.
          const int32_t e = pm.pixelSize == 1 ? (v ? 1 : 0) : valueToEntry[v & 0xFF];
          const int32_t i = e <= tableSize ? e : 0;
          r = static_cast<float>(entry(i, 1) >> 8);
          g = static_cast<float>(entry(i, 2) >> 8);
          b = static_cast<float>(entry(i, 3) >> 8);
          a = 255;
        }
        sum[0] += r * w;
        sum[1] += g * w;
        sum[2] += b * w;
        sum[3] += a * w;
      }
      uint32_t p = 0;
      // The result is either opaque or fully transparent. A pixel half covered by the mask reaches
      // 127.5 and stays transparent.
      if (sum[3] > 128.0f) {
        const auto ch = [](float v) { return static_cast<uint32_t>(std::lround(std::fmin(std::fmax(v, 0.0f), 255.0f))); };
        p = 0xFF000000u | (ch(sum[0]) << 16) | (ch(sum[1]) << 8) | ch(sum[2]);
      }
      argb[y * side + x] = p;
    }
  }
  return true;
}

int32_t CocoaSetStandardCursor(int16_t number) {
  const char* name = KivoStandardCursorName(number);
  if (!name) {
    // Checked before the stack is touched: the shown cursor stays.
    SystemDependantLog("CocoaSetStandardCursor: unknow %d", number);
    return 1;
  }
  if (gCursors.counters.depth > 0) {
    ++gCursors.counters.pops;
    --gCursors.counters.depth;
  }
  ++gCursors.counters.pushes;
  ++gCursors.counters.depth;
  // The names are string literals, so keeping the pointer is enough.
  gCursors.keptName = name;
  gCursors.keptBitmap.clear();
  if (gCursors.platform.showNamed) gCursors.platform.showNamed(name);
  return 1;
}

int32_t CocoaSetWindowCursor(const uint32_t* argb, int32_t side, int16_t hotH, int16_t hotV) {
  // Refused before anything is kept or counted, so the shown cursor stays.
  if (!argb || side <= 0) {
    SystemDependantLog("CocoaSetWindowCursor : wrong image");
    return 0;
  }
  PushBitmap(argb, side, hotH, hotV);
  return 0;
}

// Acts only when the platform reports that something else changed the cursor. It shows the kept
// cursor directly, leaving counters and descriptions as they are.
void CocoaReapplyCursor() {
  if (!gCursors.platform.changedBehind || !gCursors.platform.changedBehind()) return;
  if (gCursors.keptName) {
    if (gCursors.platform.showNamed) gCursors.platform.showNamed(gCursors.keptName);
  } else if (!gCursors.keptBitmap.empty() && gCursors.platform.showBitmap) {
    gCursors.platform.showBitmap(gCursors.keptBitmap.data(), gCursors.keptSide, gCursors.keptHot.h,
                                 gCursors.keptHot.v);
  }
}

void KivoHideNativeCursor() {
  if (gCursors.platform.hide) gCursors.platform.hide();
}

void KivoShowNativeCursor() {
  if (gCursors.platform.unhide) gCursors.platform.unhide();
}

void HideCursor() {
  if (KivoIsNoUI()) return;
  // The native cursor is hidden only on the step from 0 to 1, and not when obscuring has hidden it
  // already. This keeps native hide and show calls paired.
  if (gCursors.hideLevel++ == 0 && !gCursors.obscured) KivoHideNativeCursor();
}

void ShowCursor() {
  if (KivoIsNoUI() || gCursors.hideLevel == 0) return;
  // After two HideCursor calls the first ShowCursor returns here and only the second shows the
  // cursor.
  if (--gCursors.hideLevel != 0) return;
  KivoShowNativeCursor();
  gCursors.force = true;
  // A colour cursor is not applied again, since its CCrsr is not kept and the description lacks
  // its colours.
  if (gCursors.current.kind == kStandard || gCursors.current.kind == kOneBit) Apply(gCursors.current, nullptr);
  // Needed for the case where Apply was not called; otherwise the flag would leak into a later
  // SetCursor.
  gCursors.force = false;
  // The native cursor is visible now, so a pending obscure ends too; otherwise the next mouse move
  // would show it a second time.
  gCursors.obscured = false;
}

void ObscureCursor() {
  if (KivoIsNoUI() || gCursors.obscured) return;
  // The position is what KivoMouseMovedWhileObscured compares with to tell a real move from an
  // event at the same spot.
  KivoGetGlobalMouse(&gCursors.obscuredAt);
  if (gCursors.hideLevel == 0) KivoHideNativeCursor();
  gCursors.obscured = true;
}

void KivoMouseMovedWhileObscured(Point now) {
  if (!gCursors.obscured) return;
  if (now.h == gCursors.obscuredAt.h && now.v == gCursors.obscuredAt.v) return;
  // While HideCursor is still in force the cursor stays hidden and only the obscured state ends;
  // the matching ShowCursor brings it back.
  if (gCursors.hideLevel == 0) KivoShowNativeCursor();
  gCursors.obscured = false;
}

int16_t KivoGetCursorHideLevel() { return gCursors.hideLevel; }
bool KivoIsCursorObscured() { return gCursors.obscured; }

KivoCursorCounters KivoGetCursorCounters() { return gCursors.counters; }

// Handles obtained from GetCursor are invalid afterwards. The platform callbacks are carried over,
// everything else returns to its initial state.
void KivoResetCursors() {
  for (Handle& h : gCursors.themeCursors)
    if (h) DisposeHandle(h);
  for (auto& [id, h] : gCursors.resourceCursors) DisposeHandle(h);
  const KivoCursorPlatform platform = gCursors.platform;
  gCursors = CursorState{};
  gCursors.platform = platform;
}
