// Indexed strings, big-endian readers, colour conversions, resource-record widening, pending messages and ExitToShell.
#include "toolkit/ui/toolbox_utils.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "toolkit/base/error_message.h"
#include "toolkit/base/memory.h"
#include "toolkit/base/no_ui_mode.h"
#include "toolkit/base/resources.h"

namespace {

// Reads and writes the big-endian data of resources, and keeps a few small services beside that.
// The KivoReadBigEndian functions advance the caller's pointer without checking any bounds, so
// code that uses them compares sizes first. KivoWidenResourceRecord turns stored records into
// memory layouts, through a field plan run by Widen and Writer or field by field for pixel maps,
// and KivoNarrowPixMap goes the other way. Pending messages gather in this handle, which is
// created by the first append and released when they are shown.
Handle gPendingMessages = nullptr;

// A writer of host-order fields into a destination of known size.
struct Writer {
  uint8_t* at;
  int32_t left;
  // Stays false after the first field that does not fit, even if a smaller later one would, so
  // Widen reports failure for the whole record.
  bool ok = true;
  template <typename T>
  void put(T value) {
    if (left < static_cast<int32_t>(sizeof(T))) {
      ok = false;
      return;
    }
    // Copying bytes keeps the output packed and lets fields start at unaligned addresses.
    std::memcpy(at, &value, sizeof(T));
    at += sizeof(T);
    left -= static_cast<int32_t>(sizeof(T));
  }
};

// Packed records, one plan letter per field: P pointer (4 bytes read, 8
// written), W word, L long, B a byte pair copied as it stands.
int32_t Widen(const uint8_t* source, int32_t size, const char* plan, Writer* out) {
  const uint8_t* p = source;
  for (const char* f = plan; *f; ++f) {
    const int32_t need = *f == 'P' || *f == 'L' ? 4 : 2;
    if (p + need > source + size) return 0;
    switch (*f) {
      case 'P': out->put<uint64_t>(KivoReadBigEndian32(&p)); break;
      case 'L': out->put<uint32_t>(KivoReadBigEndian32(&p)); break;
      case 'W': out->put<uint16_t>(KivoReadBigEndian16(&p)); break;
      case 'B':
        out->put<uint8_t>(p[0]);
        out->put<uint8_t>(p[1]);
        p += 2;
        break;
      default: return 0;
    }
  }
  return out->ok ? static_cast<int32_t>(p - source) : 0;
}

}  // namespace

// The list is a big-endian count followed by strings, each behind a length byte, so reaching one
// means stepping over those before it. In 00 02 02 H i 03 a b c, index 2 moves from offset 2 to 5
// and copies the 3 bytes from offset 6. A length byte reaches 255, so with the closing zero the
// buffer needs 256 bytes.
bool KivoIndexedString(const uint8_t* list, int32_t size, int16_t index, char* buffer) {
  buffer[0] = 0;
  if (!list || size < 2) return false;
  const int32_t count = (list[0] << 8) | list[1];
  if (index < 1 || index > count) return false;
  int32_t at = 2;
  for (int16_t i = 1; i < index; ++i) {
    if (at >= size) return false;
    at += 1 + list[at];
  }
  // Checks the length byte itself first, then that the whole string ends inside the list.
  if (at >= size || at + 1 + list[at] > size) return false;
  std::memcpy(buffer, list + at + 1, list[at]);
  buffer[list[at]] = 0;
  return true;
}

void GetIndString(char* buffer, int16_t listId, int16_t index) {
  buffer[0] = 0;
  Handle list = GetResource(FourCC("STR#"), listId);
  if (!list || !*list) return;
  const int32_t size = GetHandleSize(list);
  const auto* bytes = reinterpret_cast<const uint8_t*>(*list);
  // An index outside the list's count is an ordinary empty answer; only a string that the count
  // promises but the bytes do not hold is logged.
  if (!KivoIndexedString(bytes, size, index, buffer) && size >= 2 && index >= 1 &&
      index <= ((bytes[0] << 8) | bytes[1]))
    SystemDependantLog("GetIndString: 'STR#' %d is damaged before string %d", listId, index);
}

uint8_t KivoReadByte(const uint8_t** p) { return *(*p)++; }

uint16_t KivoReadBigEndian16(const uint8_t** p) {
  const uint16_t v = static_cast<uint16_t>(((*p)[0] << 8) | (*p)[1]);
  *p += 2;
  return v;
}

uint32_t KivoReadBigEndian32(const uint8_t** p) {
  const uint32_t v = (static_cast<uint32_t>((*p)[0]) << 24) | (static_cast<uint32_t>((*p)[1]) << 16) |
                     (static_cast<uint32_t>((*p)[2]) << 8) | (*p)[3];
  *p += 4;
  return v;
}

// Reading 3 bits from 0xB400 returns 5 and leaves 0xA000. A count of 0 or less leaves the register
// alone, and one above 16 is treated as 16, which empties it. With 16 bits the result is negative
// when the top bit is set.
int16_t KivoReadBits(uint16_t* reg, int16_t n) {
  if (n <= 0) return 0;
  if (n > 16) n = 16;
  const auto value = static_cast<int16_t>(*reg >> (16 - n));
  *reg = n == 16 ? 0 : static_cast<uint16_t>(*reg << n);
  return value;
}

// The right and bottom edges are outside, so adjoining rectangles never share a point and an empty
// one contains none.
bool KivoPtInRectHV(int16_t h, int16_t v, const Rect* r) {
  return r->left <= h && h < r->right && r->top <= v && v < r->bottom;
}

Handle GetPicture(int16_t id) { return GetResource(FourCC("PICT"), id); }

void KivoColorToFloats(uint32_t rgb, float* r, float* g, float* b) {
  constexpr float k = 1.0f / 255.0f;
  *r = static_cast<float>((rgb >> 16) & 0xFF) * k;
  *g = static_cast<float>((rgb >> 8) & 0xFF) * k;
  *b = static_cast<float>(rgb & 0xFF) * k;
}

uint32_t KivoFloatsToColor(float r, float g, float b) {
  const auto channel = [](float f) -> uint32_t {
    const float v = f * 255.0f;
    if (!(v > 0.0f)) return 0;  // also NaN
    return v >= 255.0f ? 255u : static_cast<uint32_t>(v);
  };
  return (channel(r) << 16) | (channel(g) << 8) | channel(b);
}

int32_t KivoWidenResourceRecord(const void* source, int32_t size, int16_t kind, void* destination,
                                int32_t destinationSize) {
  if (!source || !destination || size < 0) return 0;
  const auto* s = static_cast<const uint8_t*>(source);
  Writer out{static_cast<uint8_t*>(destination), destinationSize};
  switch (kind) {
    case kWidenBitMap:
    case kWidenPixMap: {
      // A bit map is a 4-byte pointer, the row bytes and four bounds words, 14 in all; a pixel map
      // adds 36 bytes.
      const int32_t need = kind == kWidenBitMap ? 14 : 50;
      const int32_t give = kind == kWidenBitMap ? static_cast<int32_t>(sizeof(BitMap)) : static_cast<int32_t>(sizeof(PixMap));
      if (size < need || destinationSize < give) return 0;
      const uint8_t* p = s;
      // Both kinds are built in a local PixMap and copied out once complete. The bit map kind
      // copies only the leading BitMap, so bits must remain the first member. Each read advances
      // p, so the statements must keep the order of the stored fields.
      PixMap pm{};
      // The stored 32-bit value is zero-extended into the wider pointer field.
      pm.bits.baseAddr = reinterpret_cast<Ptr>(static_cast<uintptr_t>(KivoReadBigEndian32(&p)));
      pm.bits.rowBytes = KivoReadBigEndian16(&p);
      pm.bits.backingScale = 1;  // the version word
      pm.bits.bounds.top = static_cast<int16_t>(KivoReadBigEndian16(&p));
      pm.bits.bounds.left = static_cast<int16_t>(KivoReadBigEndian16(&p));
      pm.bits.bounds.bottom = static_cast<int16_t>(KivoReadBigEndian16(&p));
      pm.bits.bounds.right = static_cast<int16_t>(KivoReadBigEndian16(&p));
      if (kind == kWidenPixMap) {
        pm.pmVersion = static_cast<int16_t>(KivoReadBigEndian16(&p));
        pm.packType = static_cast<int16_t>(KivoReadBigEndian16(&p));
        pm.packSize = static_cast<int32_t>(KivoReadBigEndian32(&p));
        pm.hRes = static_cast<int32_t>(KivoReadBigEndian32(&p));
        pm.vRes = static_cast<int32_t>(KivoReadBigEndian32(&p));
        pm.pixelType = static_cast<int16_t>(KivoReadBigEndian16(&p));
        pm.pixelSize = static_cast<int16_t>(KivoReadBigEndian16(&p));
        pm.cmpCount = static_cast<int16_t>(KivoReadBigEndian16(&p));
        pm.cmpSize = static_cast<int16_t>(KivoReadBigEndian16(&p));
        pm.planeBytes = static_cast<int32_t>(KivoReadBigEndian32(&p));
        pm.pmTable = reinterpret_cast<Handle>(static_cast<uintptr_t>(KivoReadBigEndian32(&p)));
        pm.pmReserved = static_cast<int32_t>(KivoReadBigEndian32(&p));
      }
      std::memcpy(destination, &pm, static_cast<size_t>(give));
      return need;
    }
    case kWidenColorIconHeader: {
      // The resource's header is 82 bytes: reading further would take the
      // first mask bytes for a header field.
      if (size < 82 || destinationSize < static_cast<int32_t>(sizeof(KivoWideColorIconHeader))) return 0;
      // The parts lie back to back: pixel map at 0, mask at 50, icon bits at 64 and the data word
      // at 78. The destination is written only after all of them have converted.
      KivoWideColorIconHeader header{};
      if (KivoWidenResourceRecord(s, 50, kWidenPixMap, &header.pixMap, sizeof header.pixMap) != 50 ||
          KivoWidenResourceRecord(s + 50, 14, kWidenBitMap, &header.mask, sizeof header.mask) != 14 ||
          KivoWidenResourceRecord(s + 64, 14, kWidenBitMap, &header.bits, sizeof header.bits) != 14)
        return 0;
      const uint8_t* p = s + 78;
      header.data = reinterpret_cast<Ptr>(static_cast<uintptr_t>(KivoReadBigEndian32(&p)));
      std::memcpy(destination, &header, sizeof header);
      return 82;
    }
    case kWidenPointerRecord: return Widen(s, size, "PBBBBB", &out);
    case kWidenPalette: {
      if (size < 2) return 0;
      const int32_t count = (s[0] << 8) | s[1];
      // The count is at most 65535, so the product stays within 32 bits. An empty palette is just
      // its 16-byte header.
      if (count < 0 || 16 + 16 * count > size) return 0;
      // The 16 header bytes grow to 20 through the widened pointer, so the destination needs 20 +
      // 16 x count bytes.
      if (Widen(s, 16, "WPWLL", &out) != 16) return 0;
      if (out.left < 16 * count) return 0;
      // Entries are copied unchanged, still in the byte order of the resource.
      std::memcpy(out.at, s + 16, static_cast<size_t>(16 * count));
      return 16 + 16 * count;
    }
    default: return 0;
  }
}

// The caller owns the returned block. Pointer fields keep only their low 32 bits, and backingScale
// has no place in the stored form, so widening the result again gives a scale of 1.
Ptr KivoNarrowPixMap(const void* record, int16_t kind, int32_t* size) {
  if (size) *size = 0;
  if (!record || (kind != kWidenBitMap && kind != kWidenPixMap)) return nullptr;
  const int32_t n = kind == kWidenBitMap ? 14 : 50;
  Ptr block = KivoNewBlockClear(n, FourCC("cns1"));
  if (!block) return nullptr;
  auto* o = reinterpret_cast<uint8_t*>(block);
  // Writing byte by byte, high byte first, gives the same output whatever the host's byte order.
  const auto be16 = [&o](uint16_t v) {
    o[0] = static_cast<uint8_t>(v >> 8);
    o[1] = static_cast<uint8_t>(v);
    o += 2;
  };
  const auto be32 = [&o](uint32_t v) {
    for (int i = 0; i < 4; ++i) o[i] = static_cast<uint8_t>(v >> (24 - 8 * i));
    o += 4;
  };
  // Reading either kind as a BitMap relies on PixMap beginning with one.
  const auto* bits = static_cast<const BitMap*>(record);
  be32(static_cast<uint32_t>(reinterpret_cast<uintptr_t>(bits->baseAddr)));
  be16(bits->rowBytes);
  be16(static_cast<uint16_t>(bits->bounds.top));
  be16(static_cast<uint16_t>(bits->bounds.left));
  be16(static_cast<uint16_t>(bits->bounds.bottom));
  be16(static_cast<uint16_t>(bits->bounds.right));
  if (kind == kWidenPixMap) {
    const auto* pm = static_cast<const PixMap*>(record);
    be16(static_cast<uint16_t>(pm->pmVersion));
    be16(static_cast<uint16_t>(pm->packType));
    be32(static_cast<uint32_t>(pm->packSize));
    be32(static_cast<uint32_t>(pm->hRes));
    be32(static_cast<uint32_t>(pm->vRes));
    be16(static_cast<uint16_t>(pm->pixelType));
    be16(static_cast<uint16_t>(pm->pixelSize));
    be16(static_cast<uint16_t>(pm->cmpCount));
    be16(static_cast<uint16_t>(pm->cmpSize));
    be32(static_cast<uint32_t>(pm->planeBytes));
    be32(static_cast<uint32_t>(reinterpret_cast<uintptr_t>(pm->pmTable)));
    be32(static_cast<uint32_t>(pm->pmReserved));
  }
  if (size) *size = n;
  return block;
}

void KivoAppendPendingMessage(const char* text) {
  if (!text) return;
  if (!gPendingMessages) gPendingMessages = NewHandle(0, FourCC("Agr1"));
  if (!gPendingMessages) return;
  // The terminating zero is not stored; the handle's size marks the end of the text.
  PtrAndHand(text, gPendingMessages, static_cast<int32_t>(std::strlen(text)));
  PtrAndHand("\r\n", gPendingMessages, 2);
}

void KivoShowPendingMessages() {
  if (!gPendingMessages) return;
  int32_t n = GetHandleSize(gPendingMessages);
  // Messages a and b are held as 6 bytes, a CR LF b CR LF, and shown as the first 4.
  if (n >= 2) n -= 2;  // the last CR LF
  const std::string text(*gPendingMessages, static_cast<size_t>(n));
  // Released before the message appears, so text appended meanwhile starts a new list.
  DisposeHandle(gPendingMessages);
  gPendingMessages = nullptr;
  // The text goes in as an argument, so a percent sign in it is not read as a format.
  KivoErrorMessage("%s", text.c_str());
}

void ExitToShell() {
  // Here the call returns, so callers must not count on the program having ended.
  if (KivoIsNoUI()) return;
  std::exit(0);
}
