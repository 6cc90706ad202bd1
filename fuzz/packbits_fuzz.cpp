// Fuzz harness of packed bit rows: the run-length codec and packed images drawn through CopyBits.
//
// Input: destination width and height (two big-endian words, 15 bits each),
// the source's row bytes and rows (one byte each), then the packed rows.
// The destination is centred on the port's corner, so that most of a large
// one lies outside it.
#include <cstring>
#include <vector>

#include "fuzz/support/fuzz_support.h"
#include "toolkit/base/memory.h"
#include "toolkit/graphics/quickdraw.h"
#include "toolkit/pictures/pictures.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 1 << 16) return 0;
  FuzzStartGraphics();
  if (Handle unpacked = KivoUnpackBits(data, static_cast<int32_t>(size))) DisposeHandle(unpacked);
  if (size < 6) return 0;
  const int32_t dw = ((data[0] << 8) | data[1]) & 0x7FFF, dh = ((data[2] << 8) | data[3]) & 0x7FFF;
  const int32_t rowBytes = data[4] & 0x7F, rows = data[5] & 0x7F;
  const uint8_t* packed = data + 6;
  const uint8_t* end = data + size;
  // One row unpacked alone, into a row of exactly its size.
  if (rowBytes > 0) {
    std::vector<uint8_t> row(static_cast<size_t>(rowBytes));
    const uint8_t* p = packed;
    KivoUnpackBitsRow(&p, end, static_cast<int32_t>(end - packed), row.data(), rowBytes);
  }
  BitMap bits{};
  bits.rowBytes = static_cast<int16_t>(rowBytes);
  bits.bounds = Rect{0, 0, static_cast<int16_t>(rows), static_cast<int16_t>(rowBytes * 8)};
  Rect src = bits.bounds;
  const Rect dst{static_cast<int16_t>(-dh / 2), static_cast<int16_t>(-dw / 2), static_cast<int16_t>(dh - dh / 2),
                 static_cast<int16_t>(dw - dw / 2)};
  FuzzInEachPort([&] { KivoDrawPackedBits(packed, end, &bits, &src, &dst, srcCopy); });
  return 0;
}
