// Icons: 'ICON' bit images and 'cicn' colour icons read from resource data with every read bounded, and plotted through CopyBits.
#include "toolkit/graphics/icons.h"

#include <cstring>

#include "toolkit/base/memory.h"
#include "toolkit/base/resources.h"
#include "toolkit/graphics/colour.h"
#include "toolkit/graphics/copybits.h"
#include "toolkit/graphics/graphics_hooks.h"

namespace {

// Turns big-endian icon resources into images that CopyBits or KivoCopyDeepMask can draw. One-bit
// icons are plotted straight from their handle after a size check, while a colour icon is first
// checked and rebuilt in native form by KivoColorIconFromData, which GetCIcon calls on a loaded
// resource. A rebuilt icon has null image addresses until KivoPlotCIconMode sets them. It also
// owns two further handles, so release it with DisposeCIcon, not DisposeHandle.
constexpr int32_t kHeaderBytes = 82;

uint16_t Big16(const uint8_t* p) { return static_cast<uint16_t>(p[0] << 8 | p[1]); }
uint32_t Big32(const uint8_t* p) { return static_cast<uint32_t>(Big16(p)) << 16 | Big16(p + 2); }
Rect BigRect(const uint8_t* p) {
  return Rect{static_cast<int16_t>(Big16(p)), static_cast<int16_t>(Big16(p + 2)), static_cast<int16_t>(Big16(p + 4)),
              static_cast<int16_t>(Big16(p + 6))};
}

// Bytes of a bit image: row bytes times its height (0 when inconsistent).
int64_t ImageBytes(int32_t rowBytes, const Rect& r) {
  const int32_t h = r.bottom - r.top;
  // The -1 marks bounds turned upside down, which the caller refuses; a height of 0 gives 0 bytes
  // and passes.
  if (h < 0 || rowBytes < 0) return -1;
  return static_cast<int64_t>(rowBytes) * h;
}

KivoColorIconHeader* HeaderOf(KivoColorIcon icon) { return reinterpret_cast<KivoColorIconHeader*>(*icon); }

}  // namespace

Handle GetIcon(int16_t id) { return GetResource(FourCC("ICON"), id); }

void PlotIcon(const Rect* r, Handle icon) {
  if (!icon || !*icon || !r || GetHandleSize(icon) < 128) return;
  BitMap bits{*icon, 4, 1, Rect{0, 0, 32, 32}};
  Rect src{0, 0, 32, 32};
  CopyBits(&bits, nullptr, &src, r, srcOr, nullptr);
}

void KivoPlotSmallIcon(Handle icons, int16_t index, Point where) {
  constexpr int32_t kSmallIconBytes = 32;  // 16 rows of 2 bytes
  if (!icons || !*icons || index < 0) return;
  // Index 3 starts at byte 96 and needs a handle of at least 128 bytes.
  const int32_t offset = index * kSmallIconBytes;
  if (GetHandleSize(icons) < offset + kSmallIconBytes) return;
  Ptr state = nullptr;
  if (KivoSaveDrawingState(&state) != noErr) state = nullptr;
  ForeColor(blackColor);
  BackColor(whiteColor);
  BitMap bits{*icons + offset, 2, 1, Rect{0, 0, 16, 16}};
  const Rect src{0, 0, 16, 16};
  const Rect dst{where.v, where.h, static_cast<int16_t>(where.v + 16), static_cast<int16_t>(where.h + 16)};
  CopyBits(&bits, nullptr, &src, &dst, srcOr, nullptr);
  if (state) KivoRestoreDrawingState(state, true);
}

KivoColorIcon KivoColorIconFromData(const uint8_t* d, int32_t size) {
  if (!d || size < kHeaderBytes) return nullptr;
  // The top bit is a flag, not part of the row length; it is masked off for the sums and set again
  // when the pixel map is built.
  const int32_t pixRowBytes = Big16(d + 4) & 0x7FFF;
  const Rect pixBounds = BigRect(d + 6);
  const int16_t pixelSize = static_cast<int16_t>(Big16(d + 32));
  const int32_t maskRowBytes = Big16(d + 54) & 0x7FFF;
  const Rect maskBounds = BigRect(d + 56);
  const int32_t bitsRowBytes = Big16(d + 68) & 0x7FFF;
  const Rect bitsBounds = BigRect(d + 70);
  const int64_t M = ImageBytes(maskRowBytes, maskBounds), B = ImageBytes(bitsRowBytes, bitsBounds),
                P = ImageBytes(pixRowBytes, pixBounds);
  if (M < 0 || B < 0 || P < 0 || !KivoDepthIsReadable(pixelSize)) return nullptr;
  const int32_t w = pixBounds.right - pixBounds.left;
  // A row must hold its full width: 33 pixels stored at 8 bits need 264 bits, so a 32-byte row is
  // refused.
  if (w < 0 || static_cast<int64_t>(pixRowBytes) * 8 < static_cast<int64_t>(w) * KivoStoredPixelBits(pixelSize))
    return nullptr;
  if (maskRowBytes * 8 < maskBounds.right - maskBounds.left || bitsRowBytes * 8 < bitsBounds.right - bitsBounds.left)
    return nullptr;
  // The colour table follows the mask and image; with 128 bytes each (32 x 32, one bit) it starts
  // at 82 + 256 = 338.
  const int64_t tableAt = kHeaderBytes + M + B;
  if (tableAt + 8 > size) return nullptr;
  // The table stores its last index, so 15 means 16 entries. The read is unsigned, so 0xFFFF
  // becomes 65536 and fails the limit below.
  const int32_t entries = Big16(d + tableAt + 6) + 1;
  if (entries > 256) return nullptr;
  const int64_t T = static_cast<int64_t>(entries) * 8 + 8;
  // In the resource the pixels come after the table, unlike in the rebuilt icon. The second limit
  // leaves room to add the header size within 32 bits.
  if (tableAt + T + P > size || M + B + P > 0x3FFFFFFF) return nullptr;

  const int32_t data = static_cast<int32_t>(M + B + P);
  Handle icon = NewHandleClear(static_cast<int32_t>(sizeof(KivoColorIconHeader)) + data, FourCC("AwI1"));
  if (!icon) return nullptr;
  Handle table = NewHandleClear(static_cast<int32_t>(T), FourCC("Kii1"));
  Handle sizes = NewHandleClear(6, FourCC("Kii2"));
  if (!table || !sizes) {
    if (table) DisposeHandle(table);
    if (sizes) DisposeHandle(sizes);
    DisposeHandle(icon);
    return nullptr;
  }
  KivoColorIconHeader* h = HeaderOf(icon);
  h->pixMap.bits = BitMap{nullptr, static_cast<uint16_t>(0x8000 | pixRowBytes), 1, pixBounds};
  h->pixMap.pmVersion = static_cast<int16_t>(Big16(d + 14));
  h->pixMap.packType = static_cast<int16_t>(Big16(d + 16));
  h->pixMap.hRes = static_cast<int32_t>(Big32(d + 22));
  h->pixMap.vRes = static_cast<int32_t>(Big32(d + 26));
  h->pixMap.pixelType = static_cast<int16_t>(Big16(d + 30));
  h->pixMap.pixelSize = pixelSize;
  h->pixMap.cmpCount = static_cast<int16_t>(Big16(d + 34));
  h->pixMap.cmpSize = static_cast<int16_t>(Big16(d + 36));
  h->pixMap.pmTable = table;
  h->mask = BitMap{nullptr, static_cast<uint16_t>(maskRowBytes), 1, maskBounds};
  h->bits = BitMap{nullptr, static_cast<uint16_t>(bitsRowBytes), 1, bitsBounds};
  // The same handle as pmTable: DisposeCIcon releases it through this field, so it must not be
  // released through the pixel map as well.
  h->table = table;
  h->sizes = sizes;
  auto* out = reinterpret_cast<uint8_t*>(*icon) + sizeof(KivoColorIconHeader);
  std::memcpy(out, d + kHeaderBytes, static_cast<size_t>(M + B));
  for (int64_t i = 0; i < M; ++i) out[i] = static_cast<uint8_t>(~out[i]);
  std::memcpy(out + M + B, d + tableAt + T, static_cast<size_t>(P));
  auto* ct = reinterpret_cast<ColorTable*>(*table);
  const uint8_t* t = d + tableAt;
  ct->ctSeed = Big32(t);
  ct->ctFlags = static_cast<int16_t>(Big16(t + 4));
  ct->ctSize = static_cast<int16_t>(entries - 1);
  for (int32_t i = 0; i < entries; ++i) {
    const uint8_t* e = t + 8 + 8 * i;
    ct->ctTable[i] = ColorSpec{static_cast<int16_t>(Big16(e)), RGBColor{Big16(e + 2), Big16(e + 4), Big16(e + 6)}};
  }
  auto* sz = reinterpret_cast<uint16_t*>(*sizes);
  sz[0] = static_cast<uint16_t>(M);
  sz[1] = static_cast<uint16_t>(B);
  sz[2] = static_cast<uint16_t>(P);
  return icon;
}

KivoColorIcon GetCIcon(int16_t id) {
  Handle resource = GetResource(FourCC("cicn"), id);
  if (!resource || !*resource) return nullptr;
  return KivoColorIconFromData(reinterpret_cast<const uint8_t*>(*resource), GetHandleSize(resource));
}

void KivoPlotCIconMode(const Rect* r, KivoColorIcon icon, int16_t mode) {
  if (!icon || !*icon || !r || GetHandleSize(icon) < static_cast<int32_t>(sizeof(KivoColorIconHeader))) return;
  KivoPort* port = qd.thePort;
  if (!port) return;
  const int8_t state = HGetState(icon);
  // The lock keeps the block still while raw addresses into it are in use. They are worked out
  // afresh on each plot, so the block may move between plots.
  HLock(icon);
  KivoColorIconHeader* h = HeaderOf(icon);
  const auto* sz = reinterpret_cast<const uint16_t*>(*h->sizes);
  auto* data = reinterpret_cast<Ptr>(*icon) + sizeof(KivoColorIconHeader);
  h->mask.baseAddr = data;
  h->bits.baseAddr = data + sz[0];
  h->pixMap.bits.baseAddr = data + sz[0] + sz[1];
  // A port with the row-bytes flag set, or with base address 1, gets the colour pixels; any other
  // port gets the one-bit image. Both are drawn through the same mask.
  if (port->portBits.rowBytes & 0x8000 || port->portBits.baseAddr == reinterpret_cast<Ptr>(1)) {
    KivoCopyDeepMask(&h->pixMap.bits, &h->mask, nullptr, &h->pixMap.bits.bounds, &h->mask.bounds, r, mode, nullptr);
  } else {
    KivoCopyDeepMask(&h->bits, &h->mask, nullptr, &h->bits.bounds, &h->mask.bounds, r, mode, nullptr);
  }
  HSetState(icon, state);
}

// Fixes just the colours and the mode: a port that takes colour pixels in KivoPlotCIconMode still
// gets them here.
void KivoPlotCIconBW(const Rect* r, KivoColorIcon icon) {
  KivoVerbState saved;
  KivoSaveVerbState(&saved);
  ForeColor(blackColor);
  BackColor(whiteColor);
  KivoPlotCIconMode(r, icon, srcCopy);
  KivoRestoreVerbState(&saved);
}

void DisposeCIcon(KivoColorIcon icon) {
  if (!icon) return;
  // The inner handles are found through the header, so they must go before the block that holds
  // it; a block too small for a header is released alone.
  if (*icon && GetHandleSize(icon) >= static_cast<int32_t>(sizeof(KivoColorIconHeader))) {
    KivoColorIconHeader* h = HeaderOf(icon);
    if (h->table) DisposeHandle(h->table);
    if (h->sizes) DisposeHandle(h->sizes);
  }
  DisposeHandle(icon);
}
