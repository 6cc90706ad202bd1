// Packed bit rows: the PackBits row encoder, the bounded row decoder and the drawing of packed bit images in bands.
//
// A packed row is a run of records, each a signed control byte c then data:
// 0..127 means c + 1 literal bytes follow, -1..-127 means the next byte repeats
// 1 - c times, -128 is skipped. Packed data come from files: every read is
// bounded by the end of the data and every write by the row's length.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "toolkit/base/memory.h"
#include "toolkit/graphics/graphics_hooks.h"
#include "toolkit/graphics/quickdraw.h"

// Packs single rows, unpacks them under bounds checks, and draws whole packed images.
// KivoDrawPackedBits reads a length before each row, has KivoUnpackBitsRow expand it into a
// cleared work block, then draws that block through DrawFrom. A tall image is cut into bands by
// calling itself, and the returned pointer to the first unread byte carries the position from one
// band to the next. A null return means the data or the memory ran out, and it ends the remaining
// bands.
void KivoPackBitsRow(const uint8_t** src, uint8_t** dst, int32_t count) {
  const uint8_t* s = *src;
  uint8_t* d = *dst;
  // The count is tested before the bytes, so the look-ahead stays inside the row.
  const auto tripleAt = [&s](int32_t i, int32_t remaining) {
    return remaining - i >= 3 && s[i] == s[i + 1] && s[i + 1] == s[i + 2];
  };
  int32_t remaining = count;
  while (remaining > 0) {
    // Only three or more equal bytes become a run. The bytes 5 5 5 7 pack to 0xFE 5 (1 - 3 = -2),
    // then 0 7.
    if (tripleAt(0, remaining)) {
      int32_t n = 3;
      while (n < remaining && n < 127 && s[n] == s[0]) ++n;
      *d++ = static_cast<uint8_t>(1 - n);
      *d++ = s[0];
      s += n;
      remaining -= n;
    } else {
      // A literal stretch stops just before the next triple, so that triple gets its own run
      // record. At n = 0 the test above has already ruled a triple out.
      int32_t n = 0;
      while (n < remaining && n < 127 && !(n > 0 && tripleAt(n, remaining))) ++n;
      *d++ = static_cast<uint8_t>(n - 1);
      std::memcpy(d, s, static_cast<size_t>(n));
      d += n;
      s += n;
      remaining -= n;
    }
  }
  *src = s;
  *dst = d;
}

bool KivoUnpackBitsRow(const uint8_t** src, const uint8_t* end, int32_t packedLength, uint8_t* row,
                       int32_t rowBytes) {
  const uint8_t* p = *src;
  // The length is checked before the stop pointer is formed, and a failure leaves *src where it
  // was.
  if (packedLength < 0 || end - p < packedLength) return false;
  const uint8_t* stop = p + packedLength;
  int32_t out = 0;
  while (p < stop) {
    const auto c = static_cast<int8_t>(*p++);
    if (c == -128) continue;
    if (c >= 0) {
      const int32_t n = c + 1;
      // Both sides are checked before copying: the literals must lie inside this row's packed
      // bytes, and the output must fit in what is left of the row.
      if (stop - p < n || rowBytes - out < n) return false;
      std::memcpy(row + out, p, static_cast<size_t>(n));
      p += n;
      out += n;
    } else {
      const int32_t n = 1 - c;
      if (stop - p < 1 || rowBytes - out < n) return false;
      std::memset(row + out, *p++, static_cast<size_t>(n));
      out += n;
    }
  }
  *src = p;
  // A row that expands to fewer than rowBytes still succeeds, and its tail keeps what the caller
  // had there. KivoDrawPackedBits passes a cleared block, so there the tail is zero.
  return true;
}

namespace {

bool PenHidden() { return qd.thePort && qd.thePort->pnVis < 0; }

void DrawFrom(BitMap* srcBits, const uint8_t* pixels, const Rect* srcRect, const Rect* dstRect, int16_t mode) {
  if (PenHidden() || !qd.thePort) return;
  // The bit map points at the pixels only for this call. The work block is freed soon after, so
  // the old address must go back.
  const Ptr saved = srcBits->baseAddr;
  srcBits->baseAddr = reinterpret_cast<Ptr>(const_cast<uint8_t*>(pixels));
  KivoCopyBitsThroughHook(srcBits, &qd.thePort->portBits, srcRect, dstRect, mode, nullptr);
  srcBits->baseAddr = saved;
}

}  // namespace

const uint8_t* KivoDrawPackedBits(const uint8_t* data, const uint8_t* end, BitMap* srcBits, Rect* srcRect,
                                  const Rect* dstRect, int16_t mode) {
  if (!data || !end || end < data || !srcBits) return nullptr;
  // The top bit of rowBytes marks a PixMap and is not part of the width in bytes.
  const int32_t rowBytes = srcBits->rowBytes & 0x7FFF;
  const int32_t rows = srcBits->bounds.bottom - srcBits->bounds.top;
  const int32_t width = srcBits->bounds.right - srcBits->bounds.left;
  if (rows < 0 || width < 0) return nullptr;
  if (rows == 0) return data;
  // Rows narrower than 8 bytes are stored unpacked and without length bytes, so they are drawn
  // straight from the data.
  if (rowBytes < 8) {
    const int64_t need = static_cast<int64_t>(rows) * rowBytes;
    if (end - data < need) return nullptr;
    DrawFrom(srcBits, data, srcRect, dstRect, mode);
    return data + need;
  }
  const bool pixMap = srcBits->rowBytes & 0x8000;
  const int32_t pixelSize = pixMap ? reinterpret_cast<const PixMap*>(srcBits)->pixelSize : 1;
  // This sizes the bands only; the work block is sized from rowBytes. A PixMap 100 pixels wide at
  // 8 bits gives 100 + 100 = 200.
  const int32_t estimate = pixMap ? (pixelSize * width + 7) / 8 + width : (width + 7) / 8;
  int32_t total = 0, contiguous = 0;
  PurgeSpace(&total, &contiguous);
  const int64_t figure = static_cast<int64_t>(contiguous) - 10000;
  if (figure > 64000 && estimate > 0 && width > 0) {
    int64_t band = figure / estimate;
    // Holds a band to two million pixels: at width 1000 that is at most 2000 rows.
    if (band * width > 2000000) band = 2000000 / width;
    if (band < 1) band = 1;
    if (band < rows) {
      const int32_t sourceHeight = srcRect->bottom - srcRect->top;
      if (sourceHeight == 0) return data;
      const float ratio = static_cast<float>(dstRect->bottom - dstRect->top) / static_cast<float>(sourceHeight);
      const int16_t savedBottom = srcBits->bounds.bottom;
      const Rect savedSource = *srcRect;
      int16_t destTop = dstRect->top;
      const uint8_t* p = data;
      for (int32_t done = 0; done < rows && p; done += static_cast<int32_t>(band)) {
        const auto n = static_cast<int16_t>(std::min<int64_t>(band, rows - done));
        // The nested call takes its row count from bounds, so bounds must shrink to this band.
        // Each band is unpacked to the start of its own block, which is why the source top stays
        // the same.
        srcBits->bounds.bottom = static_cast<int16_t>(srcBits->bounds.top + n);
        Rect bandSource = savedSource;
        bandSource.bottom = static_cast<int16_t>(bandSource.top + n);
        Rect bandDest = *dstRect;
        bandDest.top = destTop;
        // A destination far taller than its source puts a band's bottom past
        // 16 bits: it is worked out wider and held to the coordinate range.
        const double bas = static_cast<float>(n) * ratio + static_cast<float>(destTop);
        bandDest.bottom = static_cast<int16_t>(std::clamp(std::isfinite(bas) ? bas : 0.0, -32768.0, 32767.0));
        p = KivoDrawPackedBits(p, end, srcBits, &bandSource, &bandDest, mode);
        // The next band starts where this one ended, after rounding, so no gap or overlap appears
        // between them.
        destTop = bandDest.bottom;
      }
      // Reached after a failed band too, so the caller gets its bounds back either way.
      srcBits->bounds.bottom = savedBottom;
      *srcRect = savedSource;
      return p;
    }
  }
  const int64_t bytes = static_cast<int64_t>(rows) * rowBytes;
  if (bytes > 0x7FFFFFFF) return nullptr;
  auto* work = reinterpret_cast<uint8_t*>(KivoNewBlockClear(static_cast<int32_t>(bytes), FourCC("aqd3")));
  if (!work) return nullptr;
  const uint8_t* p = data;
  for (int32_t r = 0; r < rows; ++r) {
    int32_t packedLength;
    // The row's packed length takes one byte when rowBytes is below 251, otherwise two with the
    // high byte first.
    if (rowBytes < 251) {
      if (end - p < 1) {
        KivoDisposeBlock(work);
        return nullptr;
      }
      packedLength = *p++;
    } else {
      if (end - p < 2) {
        KivoDisposeBlock(work);
        return nullptr;
      }
      packedLength = (p[0] << 8) | p[1];
      p += 2;
    }
    if (!KivoUnpackBitsRow(&p, end, packedLength, work + static_cast<int64_t>(r) * rowBytes, rowBytes)) {
      KivoDisposeBlock(work);
      return nullptr;
    }
  }
  DrawFrom(srcBits, work, srcRect, dstRect, mode);
  KivoDisposeBlock(work);
  return p;
}
