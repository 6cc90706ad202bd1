// The standard 256-colour palette, its colour table, the colour-constant, complement and grey tables built at start-up.
#include <array>
#include <cstdlib>
#include <cstring>

#include "toolkit/base/error_message.h"
#include "toolkit/base/memory.h"
#include "toolkit/graphics/colour.h"
#include "toolkit/graphics/graphics_hooks.h"

namespace {

// Builds the standard 256-colour palette and two grey ramps, with the lookup tables that go with
// them, and hands them out by port kind. The standard colours are computed into a big-endian
// image, which KivoInitStandardPalette passes through the same KivoUnpackPalette that reads
// palette resources. From that palette come the colour table, then the constant and complement
// tables by nearest match. The getters give null until the init has succeeded for their set. The
// globals own the handles, and a second init disposes them, so pointers fetched earlier must not
// be kept across it.
constexpr int32_t kPaletteImageSize = 16 + 256 * 16;
// Eight bytes of header and 257 entries of eight. The fill loops write entries 0 to 255, so the
// last one stays zero.
constexpr int32_t kTableBytes = 8 + 257 * 8;

struct GreySet {
  PaletteHandle palette = nullptr;
  CTabHandle table = nullptr;
  int16_t constants[16] = {};
  uint8_t levels[256] = {};
  // Set as the last step of BuildGreySet, so the getters refuse a set that is only partly built.
  bool filled = false;
};

PaletteHandle gStandardPalette = nullptr;
CTabHandle gStandardTable = nullptr;
int16_t gStandardConstants[16] = {};
uint8_t gComplement[256] = {};
GreySet gWhiteFirst;  // port kind 255
GreySet gBlackFirst;  // port kind 254

void PutBig16(uint8_t* p, uint16_t v) {
  p[0] = static_cast<uint8_t>(v >> 8);
  p[1] = static_cast<uint8_t>(v & 0xFF);
}

uint16_t GetBig16(const uint8_t* p) { return static_cast<uint16_t>((p[0] << 8) | p[1]); }

// White sits at both ends and black at 1. Indexes 2 to 214 walk a 6 by 6 by 6 cube down from white
// with blue changing fastest: 214 gives steps 5, 5, 4 and so the colour 0, 0, 0x3333. The cube
// would reach black at 215, where the ramps begin instead.
RGBColor StandardColour(int32_t i) {
  static constexpr uint16_t kRamp[10] = {0xEEEE, 0xDDDD, 0xBBBB, 0xAAAA, 0x8888,
                                         0x7777, 0x5555, 0x4444, 0x2222, 0x1111};
  if (i == 0 || i == 255) return RGBColor{0xFFFF, 0xFFFF, 0xFFFF};
  if (i == 1) return RGBColor{0, 0, 0};
  if (i <= 214) {
    return RGBColor{static_cast<uint16_t>(0xFFFF - 0x3333 * (i / 36)),
                    static_cast<uint16_t>(0xFFFF - 0x3333 * ((i / 6) % 6)),
                    static_cast<uint16_t>(0xFFFF - 0x3333 * (i % 6))};
  }
  // The four ramps hold ten entries each from 215, so one remainder serves red (215), green (225),
  // blue (235) and grey (245).
  const uint16_t level = kRamp[(i - 215) % 10];
  if (i <= 224) return RGBColor{level, 0, 0};
  if (i <= 234) return RGBColor{0, level, 0};
  if (i <= 244) return RGBColor{0, 0, level};
  return RGBColor{level, level, level};
}

std::array<uint8_t, kPaletteImageSize> MakePaletteImage() {
  std::array<uint8_t, kPaletteImageSize> image{};
  static constexpr uint8_t kHeader[16] = {0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x20, 0x05,
                                          0x00, 0x00, 0x00, 0x00, 0x01, 0xCD, 0x66, 0x6C};
  std::memcpy(image.data(), kHeader, 16);
  for (int32_t i = 0; i < 256; ++i) {
    uint8_t* e = image.data() + 16 + i * 16;
    const RGBColor c = StandardColour(i);
    PutBig16(e, c.red);
    PutBig16(e + 2, c.green);
    PutBig16(e + 4, c.blue);
    const bool ends = i == 0 || i == 255;
    const uint8_t tail[10] = {0x15, 0x02, 0, 0, static_cast<uint8_t>(ends ? 0x95 : 0x15), 0x02, 0, 0, 0, 0};
    std::memcpy(e + 6, tail, 10);
  }
  return image;
}

const std::array<uint8_t, kPaletteImageSize> kPaletteImage = MakePaletteImage();

// The entry of the smallest |dr| + |dg| + |db|; the lower index wins a tie.
int16_t NearestEntry(const ColorTable& table, int32_t r, int32_t g, int32_t b) {
  // Higher than the largest possible distance, 3 * 65535 = 196605, so entry 0 is accepted first.
  int32_t best = 0xFFFFFF;
  int16_t index = 0;
  for (int32_t i = 0; i < 256; ++i) {
    const RGBColor& c = table.ctTable[i].rgb;
    const int32_t d = std::abs(c.red - r) + std::abs(c.green - g) + std::abs(c.blue - b);
    if (d < best) {
      best = d;
      index = static_cast<int16_t>(i);
    }
  }
  return index;
}

CTabHandle NewColorTable(OSType tag, uint32_t seed) {
  auto table = reinterpret_cast<CTabHandle>(NewHandleClear(kTableBytes, tag));
  if (!table) return nullptr;
  (*table)->ctSeed = seed;
  (*table)->ctFlags = 0;
  (*table)->ctSize = 256;
  return table;
}

// Both handles must be non-null and hold at least 256 entries; nothing is checked here.
void FillTableFromPalette(CTabHandle table, PaletteHandle palette) {
  for (int32_t i = 0; i < 256; ++i) {
    (*table)->ctTable[i].value = static_cast<int16_t>(i);
    (*table)->ctTable[i].rgb = (*palette)->pmInfo[i].ciRGB;
  }
}

// Resetting the whole set also clears filled, so the getters return null until it is rebuilt.
void DisposeGreySet(GreySet& set) {
  if (set.palette) DisposeHandle(reinterpret_cast<Handle>(set.palette));
  if (set.table) DisposeHandle(reinterpret_cast<Handle>(set.table));
  set = GreySet{};
}

void BuildGreySet(GreySet& set, bool whiteFirst) {
  set.palette = reinterpret_cast<PaletteHandle>(NewHandleClear(16 + 256 * 16, FourCC("KiM2")));
  set.table = NewColorTable(FourCC("KiM3"), kGreyTableSeed);
  // If one allocation fails, the other handle stays in the set and is released by DisposeGreySet
  // at the next init.
  if (!set.palette || !set.table) return;
  (*set.palette)->pmEntries = 256;
  for (int32_t k = 0; k < 256; ++k) {
    // Multiplying by 257 repeats the byte in both halves: 128 becomes 0x8080 and 255 becomes
    // 0xFFFF, so the ramp reaches both ends exactly.
    const auto level = static_cast<uint16_t>(whiteFirst ? 0xFFFF - 257 * k : 257 * k);
    (*set.palette)->pmInfo[k].ciRGB = RGBColor{level, level, level};
  }
  FillTableFromPalette(set.table, set.palette);
  static constexpr int16_t kWhiteFirst[9] = {0, 255, 85, 159, 85, 95, 170, 63, 85};
  static constexpr int16_t kBlackFirst[9] = {255, 0, 170, 96, 170, 160, 85, 192, 170};
  const int16_t* slots = whiteFirst ? kWhiteFirst : kBlackFirst;
  for (int i = 0; i < 9; ++i) set.constants[i] = slots[i];
  // Slots 9, 11 and 13 to 15 are not assigned and stay zero.
  set.constants[10] = whiteFirst ? 170 : 85;
  set.constants[12] = whiteFirst ? 170 : 85;
  for (int32_t k = 0; k < 256; ++k) {
    const RGBColor& c = (*set.palette)->pmInfo[k].ciRGB;
    // Turns the 16-bit sum back into 0 to 255. For 0x8080 the shortfall from white is 97917, which
    // over 768 is 127, giving level 128. The result is k in the black-first set and 255 - k in the
    // white-first one.
    set.levels[k] = static_cast<uint8_t>(255 - (3 * 0xFFFF - (c.red + c.green + c.blue)) / 768);
  }
  set.filled = true;
}

const GreySet* GreySetOf(uint16_t kind) {
  if (kind == 255) return &gWhiteFirst;
  if (kind == 254) return &gBlackFirst;
  return nullptr;
}

}  // namespace

const uint8_t* KivoBuiltinStandardPalette(int32_t* size) {
  if (size) *size = kPaletteImageSize;
  return kPaletteImage.data();
}

// Makes a new palette and leaves the resource with the caller, who must dispose both. With swap
// the words are read high byte first, without it in the machine's own order.
PaletteHandle KivoUnpackPalette(Handle resource, bool swap) {
  if (!resource || !*resource) return nullptr;
  const int32_t size = GetHandleSize(resource);
  if (size < 16) return nullptr;
  const auto* data = reinterpret_cast<const uint8_t*>(*resource);
  const auto read16 = [&](int32_t at) -> uint16_t {
    if (swap) return GetBig16(data + at);
    uint16_t v;
    std::memcpy(&v, data + at, 2);
    return v;
  };
  const int32_t count = read16(0);
  // This one test covers each read in the loop below. Extra bytes at the end are accepted, and so
  // is a count of zero.
  if (16 + count * 16 > size) return nullptr;
  auto palette = reinterpret_cast<PaletteHandle>(NewHandleClear(16 + count * 16, FourCC("plt6")));
  if (!palette) return nullptr;
  // The header is copied as raw bytes, so its entry count may be in the wrong byte order until the
  // next line overwrites it.
  std::memcpy(*palette, data, 16);
  (*palette)->pmEntries = static_cast<int16_t>(count);
  for (int32_t i = 0; i < count; ++i) {
    const int32_t at = 16 + i * 16;
    ColorInfo& info = (*palette)->pmInfo[i];
    info.ciRGB = RGBColor{read16(at), read16(at + 2), read16(at + 4)};
    info.ciUsage = static_cast<int16_t>(read16(at + 6));
    info.ciTolerance = static_cast<int16_t>(read16(at + 8));
    // These six bytes are carried over as they stand, with no byte swapping.
    std::memcpy(info.ciPrivate, data + at + 10, 6);
  }
  return palette;
}

PaletteHandle GetNewPalette(int16_t id) {
  // The resource layer hands over the detached 'pltt' resource.
  Handle resource = KivoGetGraphicsHooks().getPaletteResource(id);
  if (!resource) return nullptr;
  PaletteHandle palette = KivoUnpackPalette(resource, true);
  // The palette is a separate copy, so the resource can go whether or not the unpacking worked.
  DisposeHandle(resource);
  return palette;
}

void KivoInitStandardPalette() {
  if (gStandardPalette) DisposeHandle(reinterpret_cast<Handle>(gStandardPalette));
  if (gStandardTable) DisposeHandle(reinterpret_cast<Handle>(gStandardTable));
  // Cleared before anything is allocated, so a failure below cannot leave a getter returning a
  // disposed handle.
  gStandardPalette = nullptr;
  gStandardTable = nullptr;
  DisposeGreySet(gWhiteFirst);
  DisposeGreySet(gBlackFirst);

  Handle image = NewHandle(kPaletteImageSize, FourCC("ppal"));
  if (image) {
    std::memcpy(*image, kPaletteImage.data(), kPaletteImageSize);
    gStandardPalette = KivoUnpackPalette(image, true);
    DisposeHandle(image);
  }
  if (gStandardPalette) gStandardTable = NewColorTable(FourCC("KiM1"), kStandardTableSeed);
  if (!gStandardPalette || !gStandardTable) {
    KivoErrorMessage("KIVO resources are not up to date. Missing standard palette.");
    // If this hook returns, control goes on to the grey sets, while the standard table getters
    // keep returning null.
    KivoGetGraphicsHooks().exitToShell();
  } else {
    FillTableFromPalette(gStandardTable, gStandardPalette);
    const ColorTable& t = **gStandardTable;
    struct Target {
      int slot;
      int32_t r, g, b;
    };
    static constexpr Target kTargets[] = {
        {0, 0xFFFF, 0xFFFF, 0xFFFF}, {1, 0, 0, 0},         {2, 0xFFFF, 0xFFFF, 0}, {3, 0x6000, 0x6000, 0x6000},
        {4, 0xFFFF, 0, 0xFFFF},      {5, 0xA000, 0xA000, 0xA000}, {6, 0xFFFF, 0, 0}, {7, 0xC000, 0xC000, 0xC000},
        {8, 0, 0xFFFF, 0xFFFF},      {10, 0, 0xFFFF, 0},   {12, 0, 0, 0xFFFF},
    };
    // Slots without a target below stay at 0, the index of white.
    std::memset(gStandardConstants, 0, sizeof gStandardConstants);
    // Grey 0x6000 lands on index 129, whose 0x6666 is 3 * 1638 = 4914 away, while 0x5555 would be
    // 8193 away. White gives 0 rather than 255 because the lower index wins.
    for (const Target& target : kTargets)
      gStandardConstants[target.slot] = NearestEntry(t, target.r, target.g, target.b);
    for (int32_t i = 0; i < 256; ++i) {
      const RGBColor& c = t.ctTable[i].rgb;
      // The table is not strictly its own inverse: white at 255 maps to black at 1, and 1 maps
      // back to white at 0.
      gComplement[i] = static_cast<uint8_t>(NearestEntry(t, 0xFFFF - c.red, 0xFFFF - c.green, 0xFFFF - c.blue));
    }
  }
  BuildGreySet(gWhiteFirst, true);
  BuildGreySet(gBlackFirst, false);
}

// A grey kind whose set failed gives null rather than falling back to the standard table. Any kind
// other than 254 and 255 gets the standard one.
CTabHandle KivoGetColorTable(uint16_t kind) {
  const GreySet* grey = GreySetOf(kind);
  if (grey) return grey->filled ? grey->table : nullptr;
  return gStandardTable;
}

const int16_t* KivoGetColorConstantTable(uint16_t kind) {
  const GreySet* grey = GreySetOf(kind);
  if (grey) return grey->filled ? grey->constants : nullptr;
  // The array itself always exists, so the table handle serves as the sign that it has been
  // filled.
  return gStandardTable ? gStandardConstants : nullptr;
}

PaletteHandle KivoGetStandardPalette() { return gStandardPalette; }
const uint8_t* KivoGetComplementTable() { return gStandardTable ? gComplement : nullptr; }

const uint8_t* KivoGetGreyLevelTable(uint16_t kind) {
  const GreySet* grey = GreySetOf(kind);
  return grey && grey->filled ? grey->levels : nullptr;
}
