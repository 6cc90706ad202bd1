// CopyBits: picture recording of copies, the copy engine (conversion to 32-bit views, clipping, walking the clip, write-back) and the rectangle blitter.
#include <vector>

#include "toolkit/graphics/copybits.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

#include "toolkit/base/memory.h"
#include "toolkit/graphics/graphics_hooks.h"
#include "toolkit/graphics/offscreen_ops.h"
#include "toolkit/graphics/regions.h"

namespace {

// Packs the high byte of each 16-bit channel into 0x00RRGGBB, so red 0x1234, green 0xFFFF, blue
// 0x8000 gives 0x12FF80. The top byte of the result stays 0.
uint32_t High(const RGBColor& c) {
  return static_cast<uint32_t>(c.red >> 8) << 16 | static_cast<uint32_t>(c.green >> 8) << 8 | (c.blue >> 8);
}

// Reads the port that is current at the moment of the call, so a caller that switches ports gets
// the colours of the new one. With no port it falls back to black on white, with a black op
// colour.
KivoBlitColours CurrentColours() {
  const KivoPort* port = qd.thePort;
  if (!port) return KivoBlitColours{0, 0xFFFFFF, 0};
  return KivoBlitColours{High(port->rgbFgColor), High(port->rgbBkColor), High(port->opColor)};
}

// A base address of 1 marks a bit map that is the portBits member of a KivoPort; the port is then
// found by stepping back from the member to the struct that holds it. The argument must therefore
// be the member itself: a copy of a port's BitMap carries the same mark but would lead to a bogus
// port pointer.
KivoPort* PortOf(const BitMap* bits) {
  if (!bits || bits->baseAddr != reinterpret_cast<Ptr>(1)) return nullptr;
  return reinterpret_cast<KivoPort*>(reinterpret_cast<char*>(const_cast<BitMap*>(bits)) - offsetof(KivoPort, portBits));
}

// A 32-bit PixMap over a block of pixels.
PixMap DescribeBlock(uint32_t* pixels, int32_t rowBytes, int16_t scale, const Rect& bounds) {
  // The PixMap borrows the block, which has to stay allocated while the PixMap is in use. The high
  // bit set in rowBytes marks a PixMap as opposed to a plain BitMap, and the row length has the
  // other 15 bits.
  PixMap pm{};
  pm.bits.baseAddr = reinterpret_cast<Ptr>(pixels);
  pm.bits.rowBytes = static_cast<uint16_t>((rowBytes & 0x7FFF) | 0x8000);
  pm.bits.backingScale = scale;
  pm.bits.bounds = bounds;
  pm.pixelSize = 32;
  pm.cmpCount = 4;
  pm.cmpSize = 8;
  return pm;
}

// ---------------------------------------------------------------------------
// Write-back of a temporary destination view into the destination's pixels.

uint32_t NearestEntry(CTabHandle table, int32_t limit, uint32_t rgb) {
  // Without a table the choice is by brightness: 0x7F7F7F sums to 381 and gives 1, 0x808080 sums
  // to 384 and gives 0.
  if (!table || !*table) {
    const uint32_t sum = ((rgb >> 16) & 255) + ((rgb >> 8) & 255) + (rgb & 255);
    return sum < 384 ? 1u : 0u;  // no table: set bits are black
  }
  // ctSize is the index of the last entry, not the count. The limit keeps the result within the
  // pixel depth: at depth 2 the limit is 4, so entries past index 3 are not considered.
  const int32_t last = std::min<int32_t>((*table)->ctSize, limit - 1);
  uint32_t best = 0;
  int64_t bestDist = INT64_MAX;
  for (int32_t i = 0; i <= last; ++i) {
    const RGBColor& c = (*table)->ctTable[i].rgb;
    const int64_t dr = static_cast<int64_t>(c.red >> 8) - ((rgb >> 16) & 255);
    const int64_t dg = static_cast<int64_t>(c.green >> 8) - ((rgb >> 8) & 255);
    const int64_t db = static_cast<int64_t>(c.blue >> 8) - (rgb & 255);
    const int64_t d = dr * dr + dg * dg + db * db;
    // The strict comparison lets the lowest index win when several entries are equally near.
    if (d < bestDist) {
      bestDist = d;
      best = static_cast<uint32_t>(i);
    }
  }
  return best;
}

// Writes view pixels [x0, x1] x [y0, y1] (view pixels, inclusive) back to the
// destination at the destination rect's pixel origin; only pixels inside the
// destination's pixel array are written, in its own depth.
void WriteBack(const KivoBitsInfo& dst, const Rect& dstRect, const KivoView32& view, int32_t x0, int32_t y0,
               int32_t x1, int32_t y1) {
  // The view starts at the top-left of dstRect, while the destination's pixels start at its
  // bounds. These offsets, in pixels, turn a view position into a destination position: at scale
  // 2, a rect 10 points right of the bounds gives ox = 20.
  const int32_t ox = (dstRect.left - dst.bounds.left) * dst.scale;
  const int32_t oy = (dstRect.top - dst.bounds.top) * dst.scale;
  auto* base = const_cast<uint8_t*>(dst.base);
  for (int32_t j = y0; j <= y1; ++j) {
    const int32_t y = oy + j;
    if (y < 0 || y >= dst.pixelHeight) continue;
    const uint32_t* in = reinterpret_cast<const uint32_t*>(reinterpret_cast<const uint8_t*>(view.base) +
                                                           static_cast<ptrdiff_t>(j) * view.rowBytes);
    uint8_t* row = base + static_cast<ptrdiff_t>(y) * dst.rowBytes;
    for (int32_t i = x0; i <= x1; ++i) {
      const int32_t x = ox + i;
      if (x < 0 || x >= dst.pixelWidth) continue;
      const uint32_t w = in[i];
      const uint32_t rgb = w & 0xFFFFFF;
      switch (dst.depth) {
        case 32:
        case 24:
          // Both depths hold four bytes a pixel here, and the whole word is stored, top byte
          // included.
          std::memcpy(row + 4 * x, &w, 4);
          break;
        case 16: {
          // Keeps the top five bits of each channel as 5-5-5 with the high bit clear: 0xFF8000
          // becomes 31, 16, 0, which is stored as 0x7E00.
          const uint16_t v = static_cast<uint16_t>(((rgb >> 19) & 31) << 10 | ((rgb >> 11) & 31) << 5 | ((rgb >> 3) & 31));
          std::memcpy(row + 2 * x, &v, 2);
          break;
        }
        case 8: {
          RGBColor c{static_cast<uint16_t>(((rgb >> 16) & 255) << 8), static_cast<uint16_t>(((rgb >> 8) & 255) << 8),
                     static_cast<uint16_t>((rgb & 255) << 8)};
          row[x] = static_cast<uint8_t>(Color2Index(&c));
          break;
        }
        case 1:
        case 2:
        case 4: {
          const int32_t d = dst.depth;
          const uint32_t index = NearestEntry(dst.table, 1 << d, rgb);
          const int32_t perByte = 8 / d;
          // The leftmost pixel sits in the highest bits of its byte. At depth 2, x = 5 falls in
          // byte 1 with shift (3 - 1) * 2 = 4, so the mask is 0x30 and the other three pixels of
          // that byte are kept.
          const int32_t shift = (perByte - 1 - x % perByte) * d;
          const uint8_t bitsMask = static_cast<uint8_t>(((1 << d) - 1) << shift);
          uint8_t& byte = row[x / perByte];
          byte = static_cast<uint8_t>((byte & ~bitsMask) | ((index << shift) & bitsMask));
          break;
        }
        default:
          break;
      }
    }
  }
}

// ---------------------------------------------------------------------------
// Transparent mode without a mask: a source whose back-coloured pixels are
// masked out and filled from their neighbours, then a masked copy.

void CopyTransparent(const BitMap* src, const BitMap* dst, const Rect* srcRect, const Rect* dstRect, RgnHandle maskRgn) {
  KivoBitsInfo in;
  if (!KivoDescribeBits(src, &in)) return;
  KivoView32 view;
  // Source and target rect are the same and the scale is the source's own, so nothing is resized
  // here. Any stretching to dstRect is left to the masked copy at the end.
  if (!KivoPixMapTo32(src, srcRect, srcRect, &view, static_cast<uint32_t>(in.scale), true)) return;
  const int32_t w = (srcRect->right - srcRect->left) * in.scale, h = (srcRect->bottom - srcRect->top) * in.scale;
  // Raw colours of a 32-bit source (the view substitutes black and white).
  const bool raw = in.depth >= 24 && !view.owned;
  const auto at = [&](int32_t x, int32_t y) -> uint32_t {
    return reinterpret_cast<const uint32_t*>(reinterpret_cast<const uint8_t*>(view.base) + static_cast<ptrdiff_t>(y) * view.rowBytes)[x] & 0xFFFFFF;
  };
  (void)raw;
  // The back colour comes from the port current on entry. KivoCopyDeepMask calls this function
  // before it makes a destination port current, so the caller's colour decides which pixels are
  // transparent.
  const uint32_t back = CurrentColours().back;
  auto* colours = reinterpret_cast<uint32_t*>(KivoNewBlock(w * h * 4, FourCC("AwC3")));
  auto* mask = reinterpret_cast<uint32_t*>(KivoNewBlock(w * h * 4, FourCC("AwC4")));
  if (colours && mask) {
    const auto differs = [&](uint32_t c) {
      return ((c >> 16) & 255) != ((back >> 16) & 255) && ((c >> 8) & 255) != ((back >> 8) & 255) &&
             (c & 255) != (back & 255);
    };
    for (int32_t y = 0; y < h; ++y) {
      for (int32_t x = 0; x < w; ++x) {
        const uint32_t c = at(x, y);
        uint32_t& out = colours[y * w + x];
        // The match is exact: a pixel one step away from the back colour in a single channel is
        // copied, with a white mask pixel.
        if (c != back) {
          out = 0xFF000000u | c;
          mask[y * w + x] = 0xFFFFFFFFu;
          continue;
        }
        mask[y * w + x] = 0xFF000000u;
        uint32_t sum[3] = {0, 0, 0}, n = 0;
        for (int32_t dy = -1; dy <= 1; ++dy) {
          for (int32_t dx = -1; dx <= 1; ++dx) {
            const int32_t nx = x + dx, ny = y + dy;
            // Skips the pixel itself and neighbours outside the w by h area, so a corner pixel has
            // at most three neighbours to draw from.
            if ((dx == 0 && dy == 0) || nx < 0 || ny < 0 || nx >= w || ny >= h) continue;
            const uint32_t nc = at(nx, ny);
            if (!differs(nc)) continue;
            sum[0] += (nc >> 16) & 255;
            sum[1] += (nc >> 8) & 255;
            sum[2] += nc & 255;
            ++n;
          }
        }
        // The average of the neighbours counted above, or black when none counted. The mask hides
        // this pixel, but a resampling of the source can blend it into a visible one, and then its
        // colour matters.
        out = n ? 0xFF000000u | (sum[0] / n) << 16 | (sum[1] / n) << 8 | (sum[2] / n) : 0xFF000000u;
      }
    }
    PixMap ps = DescribeBlock(colours, w * 4, in.scale, *srcRect);
    PixMap pm = DescribeBlock(mask, w * 4, in.scale, *srcRect);
    // Passing a mask keeps KivoCopyDeepMask from coming back into this function. Both PixMaps
    // point into the two blocks, so those are released after the call.
    KivoCopyDeepMask(&ps.bits, &pm.bits, dst, srcRect, srcRect, dstRect, 0, maskRgn);
  }
  if (colours) KivoDisposeBlock(colours);
  if (mask) KivoDisposeBlock(mask);
  KivoFreeView32(&view);
}

// ---------------------------------------------------------------------------
// Walking the clip.

struct Blit {
  // Pixels per point. Pieces are passed around in points and multiplied by this just before pixels
  // are touched.
  int16_t scale;
  const KivoView32* src;
  const KivoIndexedView8* indexed;  // when set, the source instead of src
  // May point to a view whose rowBytes is 0; BlitIndexedPiece and KivoBlitRect both treat that as
  // no mask.
  const KivoView32* mask;
  KivoView32* dst;
  int16_t mode;
  // Null when the destination view lies directly over the real pixels; otherwise BlitPiece copies
  // each finished piece back through WriteBack.
  const KivoBitsInfo* writeBack;  // temporary destination: its real pixels
  const Rect* dstRect;
};

// A piece from an 8-bit source: each row converted as it is written, straight
// into the destination in copy mode, else through a row buffer.
void BlitIndexedPiece(const Blit& b, int32_t left, int32_t top, int32_t right, int32_t bottom) {
  // The edges are in points and inclusive, so the far edge is scaled after adding one: at scale 2,
  // left 3 and right 5 give x0 = 6 and count = 12 - 6 = 6 pixels.
  const int32_t s = b.scale < 1 ? 1 : b.scale;
  const int32_t x0 = left * s, y0 = top * s;
  const int32_t count = (right + 1) * s - x0, rows = (bottom + 1) * s - y0;
  const KivoIndexedView8& src = *b.indexed;
  const bool masked = b.mask && b.mask->rowBytes != 0;
  // In copy mode without a mask the looked-up colours are the final pixels, so they can go
  // straight to the destination. Other modes combine with what is already there, and a mask may
  // hold pixels back, so those rows go through the buffer and KivoBlitRow.
  const bool direct = b.mode == srcCopy && !masked;
  const KivoBlitColours colours = CurrentColours();
  std::vector<uint32_t> buffer(direct ? 0 : static_cast<size_t>(count));
  for (int32_t j = 0; j < rows; ++j) {
    const int32_t y = y0 + j;
    // Source, mask and destination rows use the same x0 and y, because the views were all made to
    // start at the top-left of the destination rect.
    const uint8_t* srow = src.base + static_cast<ptrdiff_t>(y) * src.rowBytes + x0;
    auto* drow = reinterpret_cast<uint32_t*>(reinterpret_cast<uint8_t*>(b.dst->base) +
                                             static_cast<ptrdiff_t>(y) * b.dst->rowBytes) + x0;
    uint32_t* out = direct ? drow : buffer.data();
    for (int32_t i = 0; i < count; ++i) out[i] = src.lut[srow[i]];
    if (direct) continue;
    const uint32_t* mrow = masked ? reinterpret_cast<const uint32_t*>(reinterpret_cast<const uint8_t*>(b.mask->base) +
                                                                     static_cast<ptrdiff_t>(y) * b.mask->rowBytes) + x0
                                  : nullptr;
    KivoBlitRow(b.mode, colours, buffer.data(), mrow, drow, count);
  }
}

// Clamps a piece, given in points with inclusive edges, to the w by h area the views cover. This
// is what keeps a clip region larger than the copy from addressing pixels outside the views.
void BlitPiece(const Blit& b, int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t w, int32_t h) {
  left = std::max(left, 0);
  top = std::max(top, 0);
  right = std::min(right, w - 1);
  bottom = std::min(bottom, h - 1);
  if (right < left || bottom < top) return;
  if (b.indexed) {
    BlitIndexedPiece(b, left, top, right, bottom);
  } else {
    KivoBlitRect(b.scale, static_cast<int16_t>(left), static_cast<int16_t>(top), static_cast<int16_t>(right),
               static_cast<int16_t>(bottom), b.src->base, b.src->rowBytes, b.mask ? b.mask->base : nullptr,
               b.mask ? b.mask->rowBytes : 0, b.dst->base, b.dst->rowBytes, b.mode);
  }
  // Runs after the blit, as it copies the blended result. The inclusive point edges become
  // inclusive pixel edges: points 3 to 5 at scale 2 are pixels 6 to 11.
  if (b.writeBack)
    WriteBack(*b.writeBack, *b.dstRect, *b.dst, left * b.scale, top * b.scale, (right + 1) * b.scale - 1,
              (bottom + 1) * b.scale - 1);
}

// Hands every piece of the region (coordinates from the destination rect's
// top-left) to the blitter.
void WalkRegion(RgnHandle rgn, const Blit& b, int32_t w, int32_t h) {
  if (!rgn || !*rgn) return;
  const Rect box = (*rgn)->rgnBBox;
  // Ten bytes are just the size word and the bounding box, so the region is a plain rectangle with
  // no lines to walk. The box edges are exclusive, hence the - 1 for BlitPiece.
  if ((*rgn)->rgnSize <= 10) {
    if (box.right > box.left && box.bottom > box.top) BlitPiece(b, box.left, box.top, box.right - 1, box.bottom - 1, w, h);
    return;
  }
  const int32_t bytes = (*rgn)->rgnSize;
  // The lines are read from a copy in a fixed block, so the line pointer does not depend on where
  // the region handle's data lie while pieces are drawn.
  auto* copy = reinterpret_cast<int16_t*>(KivoNewBlock(bytes, FourCC("AwC5")));
  const int32_t cap = bytes / 2 + 4;
  // One block holds two coverage lists of cap 16-bit words each, which is cap * 4 bytes. If either
  // allocation fails, nothing is drawn.
  auto* cov = reinterpret_cast<int16_t*>(KivoNewBlock(cap * 4, FourCC("AwC6")));
  if (copy && cov) {
    std::memcpy(copy, *rgn, static_cast<size_t>(bytes));
    int16_t* a = cov;
    int16_t* bcov = cov + cap;
    a[0] = kRgnEnd;
    int16_t templ[9];
    const int16_t* line = KivoRgnLines(copy, templ);
    while (*line != kRgnEnd) {
      const int16_t y = *line++;
      // Each region line lists the x positions where coverage flips, so XOR with the running list
      // gives the spans in force from y down to the next line. Coverage {20, 60} followed by a
      // line {40, 60} becomes {20, 40}. The swap then makes the new list current and the old one
      // scratch.
      line = KivoXorRgnLine(line, a, bcov);
      std::swap(a, bcov);
      const int16_t next = *line;
      if (next == kRgnEnd) break;
      // Spans are pairs of left and exclusive right, and the band ends just above the next line:
      // lines at y = 10 and y = 30 give rows 10 to 29.
      for (const int16_t* p = a; p[0] != kRgnEnd && p[1] != kRgnEnd; p += 2)
        BlitPiece(b, p[0], y, p[1] - 1, next - 1, w, h);
    }
  }
  if (copy) KivoDisposeBlock(copy);
  if (cov) KivoDisposeBlock(cov);
}

// ---------------------------------------------------------------------------
// Picture recording.

void AppendBits(const KivoBitsInfo& in, const BitMap* src, const Rect* srcRect, const Rect* dstRect, int16_t mode) {
  // The fields follow one another without separators, so their order and sizes are the format: row
  // bytes, bounds, source rect, destination rect, mode, then the packed rows.
  const uint16_t rowBytes = src->rowBytes;
  KivoPictureAppend(0x90, &rowBytes, 2);
  KivoPictureAppend(0, &src->bounds, 8);
  KivoPictureAppend(0, srcRect, 8);
  KivoPictureAppend(0, dstRect, 8);
  KivoPictureAppend(0, &mode, 2);
  const int32_t rows = (src->bounds.bottom - src->bounds.top);
  int32_t size = 0;
  Ptr packed = nullptr;
  if (in.base && rows > 0) packed = KivoPackPictRows(reinterpret_cast<const uint8_t*>(in.base), in.rowBytes, in.rowBytes, rows, &size);
  if (packed) {
    KivoPictureAppend(0, packed, size);
    KivoDisposeBlock(packed);
  }
}

void AppendDirectBits(const KivoBitsInfo& in, const BitMap* src, const Rect* srcRect, const Rect* dstRect,
                      int16_t mode) {
  const int32_t width = in.pixelWidth, rows = in.pixelHeight;
  if (width <= 0 || rows <= 0) return;
  // An image of a PixMap record, filled in by byte offset: rowBytes at 4, bounds at 6, the pack
  // type at 16 and the pixel description from 30 on. Fields not written stay 0.
  uint8_t header[50] = {};
  const uint16_t rb = static_cast<uint16_t>(((width * 4) & 0x7FFF) | 0x8000);
  std::memcpy(header + 4, &rb, 2);
  std::memcpy(header + 6, &src->bounds, 8);
  const int16_t packType = 4, pixelType = 16, pixelSize = 32, cmpCount = 4, cmpSize = 8;
  std::memcpy(header + 16, &packType, 2);
  std::memcpy(header + 30, &pixelType, 2);
  std::memcpy(header + 32, &pixelSize, 2);
  std::memcpy(header + 34, &cmpCount, 2);
  std::memcpy(header + 36, &cmpSize, 2);
  KivoPictureAppend(0x9A, header, 50);
  KivoPictureAppend(0, srcRect, 8);
  KivoPictureAppend(0, dstRect, 8);
  KivoPictureAppend(0, &mode, 2);
  auto* planar = reinterpret_cast<uint8_t*>(KivoNewBlock(width * 4 * rows, FourCC("AwC7")));
  if (!planar) return;
  // The top byte of a pixel is taken as alpha only when the source belongs to a port that has
  // alpha; otherwise 255 is recorded.
  const bool alpha = in.port && in.port->alphaWord;
  for (int32_t y = 0; y < rows; ++y) {
    const auto* row = reinterpret_cast<const uint32_t*>(in.base + static_cast<ptrdiff_t>(y) * in.rowBytes);
    uint8_t* out = planar + static_cast<ptrdiff_t>(y) * width * 4;
    for (int32_t x = 0; x < width; ++x) {
      // Each row is split into four runs of width bytes: alpha, red, green, blue. With width 3,
      // pixel 1 lands at bytes 1, 4, 7 and 10. Like values end up side by side, which suits the
      // run-length packing that follows.
      out[x] = alpha ? static_cast<uint8_t>(row[x] >> 24) : 255;
      out[width + x] = static_cast<uint8_t>(row[x] >> 16);
      out[2 * width + x] = static_cast<uint8_t>(row[x] >> 8);
      out[3 * width + x] = static_cast<uint8_t>(row[x]);
    }
  }
  int32_t size = 0;
  Ptr packed = KivoPackPictRows(planar, width * 4, width * 4, rows, &size);
  KivoDisposeBlock(planar);
  if (packed) {
    KivoPictureAppend(0, packed, size);
    KivoDisposeBlock(packed);
  }
}

void RecordFPCT(KivoPort* port, const BitMap* src, const Rect* srcRect, const Rect* dstRect, int16_t mode,
                RgnHandle maskRgn) {
  // Rect fields run top, left, bottom, right, so this is a rect of the source's size at the
  // origin.
  Rect r{0, 0, static_cast<int16_t>(srcRect->bottom - srcRect->top), static_cast<int16_t>(srcRect->right - srcRect->left)};
  KivoOffscreen* off = KivoNewOffscreenForRect(&r, port);
  if (!off) return;
  KivoEnableOffscreenAlpha(off);
  KivoPort* saved = qd.thePort;
  // With the offscreen current, the nested CopyBits tests that port's recording state instead of
  // the recording port's, so it draws pixels rather than starting another record.
  SetPort(off);
  KivoPort* srcPort = PortOf(src);
  if (srcPort && srcPort->alphaWord) {
    KivoFillOffscreenRGB(off, &r, 0, 0, 0, 0, 2);
    KivoDrawOffscreen(srcPort, srcRect, &r, true);
  } else {
    KivoFillOffscreenRGB(off, &r, 0, 0, 0, 100, 2);
    CopyBits(src, &off->portBits, srcRect, &r, 0, maskRgn);
  }
  SetPort(saved);
  // The pixels were drawn with mode 0; the caller's mode and destination rect are handed on with
  // the recording. The saved port must be current again by now, and the hook has to be done with
  // the offscreen when it returns, since it is disposed of next.
  KivoGetGraphicsHooks().recordOffscreen(r.right, r.bottom, mode, off, dstRect->left, dstRect->top, dstRect->right,
                                         dstRect->bottom);
  KivoDisposeOffscreen(off);
}

// Whether `r` of the bit map is copied pixel for pixel into `dst` (same
// backing scale and size): its visible part is then the matching part of r.
bool SameSizeAs(const BitMap* bits, const Rect& r, const Rect& dst, int16_t dstScale) {
  KivoBitsInfo info;
  return KivoDescribeBits(bits, &info) && info.scale == dstScale && r.right - r.left == dst.right - dst.left &&
         r.bottom - r.top == dst.bottom - dst.top;
}

// The part of `r` (copied pixel for pixel into `dst`) that lands on `visible`.
Rect PartOf(const Rect& r, const Rect& dst, const Rect& visible) {
  // Shifts by the distance from dst to visible and takes visible's size. With r starting at 100,
  // dst at 0 and visible from 20 to 50, the part runs from 120 to 150. It holds only where
  // SameSizeAs is true, as no scaling is done.
  Rect part = r;
  part.left = static_cast<int16_t>(part.left + (visible.left - dst.left));
  part.top = static_cast<int16_t>(part.top + (visible.top - dst.top));
  part.right = static_cast<int16_t>(part.left + (visible.right - visible.left));
  part.bottom = static_cast<int16_t>(part.top + (visible.bottom - visible.top));
  return part;
}

// Whether every alpha byte of the source rect is 255 (its alpha needs no mask).
bool OpaqueOver(const KivoBitsInfo& in, const Rect& r) {
  // The rect is turned into pixels and cut to the pixel array, so nothing outside it is read. A
  // rect with no pixels in the array counts as opaque. The pixels are read as 32-bit words, which
  // the caller must have checked.
  const int32_t x0 = std::max(0, (r.left - in.bounds.left) * in.scale);
  const int32_t y0 = std::max(0, (r.top - in.bounds.top) * in.scale);
  const int32_t x1 = std::min(in.pixelWidth, (r.right - in.bounds.left) * in.scale);
  const int32_t y1 = std::min(in.pixelHeight, (r.bottom - in.bounds.top) * in.scale);
  for (int32_t y = y0; y < y1; ++y) {
    const auto* row = reinterpret_cast<const uint32_t*>(in.base + static_cast<ptrdiff_t>(y) * in.rowBytes);
    uint32_t all = 0xFF000000u;
    // ANDing a row together leaves the top byte at 255 only if each pixel's alpha is 255; the test
    // is made once a row, so a translucent row ends the search early.
    for (int32_t x = x0; x < x1; ++x) all &= row[x];
    if ((all & 0xFF000000u) != 0xFF000000u) return false;
  }
  return true;
}

void CopyBitsEntry(const BitMap* src, const BitMap* dst, const Rect* srcRect, const Rect* dstRect, int16_t mode,
                   RgnHandle maskRgn) {
  CopyBits(src, dst, srcRect, dstRect, mode, maskRgn);
}

}  // namespace

// ---------------------------------------------------------------------------

void KivoInstallCopyBits() { KivoGetGraphicsHooks().copyBits = CopyBitsEntry; }

// Edges are in points and inclusive, and the same position is used in source, mask and
// destination, so the three bases must already be lined up. A scale below 1 counts as 1. A null
// mask base or a mask row length of 0 means unmasked.
void KivoBlitRect(int16_t scale, int16_t left, int16_t top, int16_t right, int16_t bottom, const uint32_t* srcBase,
                  int32_t srcRowBytes, const uint32_t* maskBase, int32_t maskRowBytes, uint32_t* dstBase,
                  int32_t dstRowBytes, int16_t mode) {
  const int32_t s = scale < 1 ? 1 : scale;
  const int32_t x0 = left * s, y0 = top * s;
  const int32_t count = (right + 1) * s - x0, rows = (bottom + 1) * s - y0;
  if (count < 1 || rows < 1) return;
  const KivoBlitColours colours = CurrentColours();
  const bool masked = maskBase && maskRowBytes != 0;
  for (int32_t j = 0; j < rows; ++j) {
    const int32_t y = y0 + j;
    const auto* srow = reinterpret_cast<const uint32_t*>(reinterpret_cast<const uint8_t*>(srcBase) +
                                                         static_cast<ptrdiff_t>(y) * srcRowBytes) + x0;
    auto* drow = reinterpret_cast<uint32_t*>(reinterpret_cast<uint8_t*>(dstBase) + static_cast<ptrdiff_t>(y) * dstRowBytes) + x0;
    const uint32_t* mrow = masked ? reinterpret_cast<const uint32_t*>(reinterpret_cast<const uint8_t*>(maskBase) +
                                                                     static_cast<ptrdiff_t>(y) * maskRowBytes) + x0
                                  : nullptr;
    KivoBlitRow(mode, colours, srow, mrow, drow, count);
  }
}

// Brings source, mask and destination to 32-bit views that share the destination rect's size and
// scale, then blits piece by piece through the clip. A null dst means the current port. The
// caller's port is current again on return.
void KivoCopyDeepMask(const BitMap* src, const BitMap* mask, const BitMap* dst, const Rect* srcRect,
                      const Rect* maskRect, const Rect* dstRect, int16_t mode, RgnHandle maskRgn) {
  if (!src || !srcRect || !dstRect || !KivoGetGlobalClipRgn()) return;
  if (EmptyRect(srcRect) || EmptyRect(dstRect)) return;
  if (!dst) {
    if (!qd.thePort) return;
    dst = &qd.thePort->portBits;
  }
  Rect dr = *dstRect;
  Rect srcCut, maskCut;
  if (dr.right - dr.left > kMaxCopyWidth) {
    // A copy as wide in its source as in its destination keeps that: the
    // source loses the same columns as the destination, instead of being
    // squeezed (and resampled whole) into the width that is left.
    const int32_t width = dr.right - dr.left;
    const bool sourceAsWide = srcRect->right - srcRect->left == width;
    const bool maskAsWide = !mask || !maskRect || maskRect->right - maskRect->left == width;
    dr.right = static_cast<int16_t>(dr.left + kMaxCopyWidth);
    if (sourceAsWide && maskAsWide) {
      srcCut = *srcRect;
      srcCut.right = static_cast<int16_t>(srcCut.left + kMaxCopyWidth);
      srcRect = &srcCut;
      if (mask && maskRect) {
        maskCut = *maskRect;
        maskCut.right = static_cast<int16_t>(maskCut.left + kMaxCopyWidth);
        maskRect = &maskCut;
      }
    }
  }
  // Has to come before the port switch below, because CopyTransparent reads the back colour of the
  // current port. It passes a mask when it calls back, so this test fails the second time.
  if (mode == kTransparentMode && !mask) {
    CopyTransparent(src, dst, srcRect, &dr, maskRgn);
    return;
  }
  // A port destination draws with that port current, so that its clip applies.
  KivoPort* dstPort = PortOf(dst);
  KivoPort* saved = qd.thePort;
  // Also decides whose colours the blit uses, since CurrentColours reads the current port. From
  // here on, each way out has to restore the saved port.
  if (dstPort && dstPort != saved) SetPort(dstPort);

  KivoBitsInfo dinfo;
  const bool dstOk = KivoDescribeBits(dst, &dinfo);
  const uint32_t scale = static_cast<uint32_t>(dinfo.scale);
  // Zeroed so that the cleanup at the end can free all three, whichever of them were made.
  KivoView32 sv{}, mv{}, dv{};
  const bool masked = mask && maskRect;
  // Only the part of the destination rect inside the destination's bounds
  // can change: a source (and its mask) stretched over a huge rect is
  // resampled there only, and a rect wholly outside costs nothing.
  bool sourceMade = false, maskMade = false;
  bool ok = dstOk;
  Rect srcPart, maskPart;
  if (dstOk) {
    Rect visible;
    if (!SectRect(&dr, &dinfo.bounds, &visible)) {
      // No view has been made yet, so the port is the one thing to put back.
      if (dstPort && dstPort != saved) SetPort(saved);
      return;
    }
    if (!EqualRect(&visible, &dr)) {
      Rect part = visible;
      // Counts from the top-left of the full rect: dr from -40 to 200 in bounds 0 to 100 gives
      // visible 0 to 100 and part 40 to 140.
      OffsetRect(&part, static_cast<int16_t>(-dr.left), static_cast<int16_t>(-dr.top));
      const bool sourceSame = SameSizeAs(src, *srcRect, dr, dinfo.scale);
      const bool maskSame = !masked || SameSizeAs(mask, *maskRect, dr, dinfo.scale);
      // When both need resampling from the same rect, they are made in one call. Otherwise each is
      // handled by itself below, by cutting its rect or by resampling just the part.
      if (masked && !sourceSame && !maskSame && EqualRect(maskRect, srcRect)) {
        ok = KivoResampleWithMaskPart(src, mask, srcRect, static_cast<int16_t>(dr.right - dr.left),
                                      static_cast<int16_t>(dr.bottom - dr.top), &part, scale, &sv, &mv);
        sourceMade = maskMade = true;
      } else {
        // Pixel for pixel, the matching part of the bit map; resampled, the
        // part of the resampling.
        if (sourceSame) {
          srcPart = PartOf(*srcRect, dr, visible);
          srcRect = &srcPart;
        } else {
          ok = KivoPixMapPartTo32(src, srcRect, &dr, &part, &sv, scale);
          sourceMade = true;
        }
        if (masked && maskSame) {
          maskPart = PartOf(*maskRect, dr, visible);
          maskRect = &maskPart;
        } else if (masked && ok) {
          ok = KivoPixMapPartTo32(mask, maskRect, &dr, &part, &mv, scale);
          maskMade = true;
        }
      }
      // Comes last, since the resampling above needs the full rect to get its stretch right. From
      // here on the views, W, H and the clip offsets all refer to the visible part.
      dr = visible;
    }
  }
  const int16_t W = static_cast<int16_t>(dr.right - dr.left), H = static_cast<int16_t>(dr.bottom - dr.top);
  KivoIndexedView8 iv;
  bool indexed = false;
  // Reached with no view made yet, either because the rect was wholly visible or because both
  // rects were simply cut. A source and mask sharing one rect that differs from the destination in
  // size or scale are resampled together.
  if (ok && masked && !sourceMade && !maskMade) {
    KivoBitsInfo sinfo;
    const bool resized = KivoDescribeBits(src, &sinfo) &&
                         (sinfo.scale != dinfo.scale || srcRect->right - srcRect->left != W || srcRect->bottom - srcRect->top != H);
    if (EqualRect(maskRect, srcRect) && resized) {
      ok = KivoResampleWithMask(src, mask, srcRect, W, H, scale, &sv, &mv);
      sourceMade = maskMade = true;
    }
  }
  if (ok && !sourceMade) {
    // An 8-bit source of the same size is converted row by row as it is
    // copied, with no whole 32-bit copy of it made first.
    if (!masked) indexed = KivoIndexedView8Of(src, srcRect, &dr, scale, &iv);
    if (!indexed) ok = KivoPixMapTo32(src, srcRect, &dr, &sv, scale, true);
  }
  if (ok && masked && !maskMade) ok = KivoPixMapTo32(mask, maskRect, &dr, &mv, scale, true);
  // The destination becomes a view too. Where its pixels cannot be used in place, the view owns a
  // temporary copy, and the Blit below then gets dinfo so that pieces are written back.
  if (ok) ok = KivoPixMapTo32(dst, &dr, &dr, &dv, scale, true);
  if (ok) {
    Blit b{static_cast<int16_t>(scale), &sv, indexed ? &iv : nullptr, mask ? &mv : nullptr, &dv, mode, dv.owned ? &dinfo : nullptr, &dr};
    if (dstPort) {
      // The clip must be brought up to date before it is read, as the steps below work on the
      // global region itself.
      KivoValidateClip();
      RgnHandle clip = KivoGetGlobalClipRgn();
      RgnHandle savedClip = nullptr;
      if (maskRgn && clip) {
        // The mask region is in local points; the clip counts from the bounds.
        savedClip = NewRgn();
        RgnHandle local = NewRgn();
        if (savedClip && local) {
          CopyRgn(clip, savedClip);
          CopyRgn(maskRgn, local);
          // Subtracting the bounds' origin brings the mask region into the clip's coordinates:
          // with bounds.left = -10, local x = 5 becomes 15.
          OffsetRgn(local, static_cast<int16_t>(-dstPort->portBits.bounds.left),
                    static_cast<int16_t>(-dstPort->portBits.bounds.top));
          SectRgn(clip, local, clip);
        }
        if (local) DisposeRgn(local);
      }
      // The clip counts from the port's bounds, WalkRegion from dr's corner. With bounds.left = 0
      // and dr.left = 30, dh is -30, so clip x = 50 becomes 20.
      const int16_t dh = static_cast<int16_t>(dstPort->portBits.bounds.left - dr.left);
      const int16_t dv2 = static_cast<int16_t>(dstPort->portBits.bounds.top - dr.top);
      OffsetRgn(clip, dh, dv2);
      WalkRegion(clip, b, W, H);
      // The global clip was moved in place, so it has to move back by the same amount before
      // anything else uses it.
      OffsetRgn(clip, static_cast<int16_t>(-dh), static_cast<int16_t>(-dv2));
      // Taken after the move back but before the saved clip is restored, so the reported area
      // takes the mask region into account.
      Rect box = (*clip)->rgnBBox;
      if (savedClip) {
        // Put the effective clip back and have it recomputed before the next drawing.
        CopyRgn(savedClip, clip);
        DisposeRgn(savedClip);
        KivoInvalidateClip();
      }
      Rect inBuffer = dr;
      OffsetRect(&inBuffer, static_cast<int16_t>(-dstPort->portBits.bounds.left),
                 static_cast<int16_t>(-dstPort->portBits.bounds.top));
      Rect touched;
      if (SectRect(&inBuffer, &box, &touched)) {
        // Reported in local points, as every drawing reports what it changed.
        OffsetRect(&touched, dstPort->portBits.bounds.left, dstPort->portBits.bounds.top);
        // The hook takes inclusive right and bottom edges, hence the - 1. A copy that the clip's
        // box misses entirely reports nothing.
        KivoGetGraphicsHooks().invalPortRect(touched.left, touched.top, static_cast<int16_t>(touched.right - 1),
                                             static_cast<int16_t>(touched.bottom - 1));
      }
    } else {
      // A bit map that heads no port: clipped to its own bounds only.
      Rect inside;
      if (SectRect(&dr, &dinfo.bounds, &inside)) {
        OffsetRect(&inside, static_cast<int16_t>(-dr.left), static_cast<int16_t>(-dr.top));
        BlitPiece(b, inside.left, inside.top, inside.right - 1, inside.bottom - 1, W, H);
      }
    }
  }
  // Freed only now, because the Blit holds pointers into these views while the pieces are drawn.
  KivoFreeView32(&sv);
  KivoFreeView32(&mv);
  KivoFreeView32(&dv);
  if (dstPort && dstPort != saved) SetPort(saved);
}

void CopyBits(const BitMap* src, const BitMap* dst, const Rect* srcRect, const Rect* dstRect, int16_t mode,
              RgnHandle maskRgn) {
  KivoPort* port = qd.thePort;
  if (!src || !srcRect || !dstRect) return;
  // While a picture is being recorded, the copy goes into the picture and the function returns
  // without drawing on the port.
  if (port && port->picRecording.picture) {
    if (port->quickDrawMode == 0) {
      RecordFPCT(port, src, srcRect, dstRect, mode, maskRgn);
      return;
    }
    KivoPort* srcPort = PortOf(src);
    // A source that heads no port is recorded as one bit deep.
    const int16_t depth = srcPort ? static_cast<int16_t>(srcPort->depth) : int16_t{1};
    if (depth == 8) return;
    KivoBitsInfo in;
    KivoDescribeBits(src, &in);
    if (depth < 24) AppendBits(in, src, srcRect, dstRect, mode);
    else AppendDirectBits(in, src, srcRect, dstRect, mode);
    return;
  }
  KivoPort* srcPort = PortOf(src);
  KivoBitsInfo in;
  // The tests run from cheap to costly, and the depth test must precede OpaqueOver, which reads
  // 32-bit pixels. A wholly opaque source rect takes the plain path at the end and needs no mask.
  if (srcPort && srcPort->alphaWord && KivoDescribeBits(src, &in) && in.depth >= 24 && !OpaqueOver(in, *srcRect)) {
    const int16_t width = static_cast<int16_t>(src->bounds.right - src->bounds.left);
    const int16_t height = static_cast<int16_t>(src->bounds.bottom - src->bounds.top);
    const int32_t pw = width * in.scale, ph = height * in.scale;
    // Cleared because the bounds may cover more pixels than the array holds; mask pixels that no
    // source pixel sets stay black.
    auto* block = reinterpret_cast<uint32_t*>(KivoNewBlockClear(std::max(1, pw * ph * 4), FourCC("AwC2")));
    if (!block) return;
    for (int32_t y = 0; y < std::min(ph, in.pixelHeight); ++y) {
      const auto* row = reinterpret_cast<const uint32_t*>(in.base + static_cast<ptrdiff_t>(y) * in.rowBytes);
      for (int32_t x = 0; x < std::min(pw, in.pixelWidth); ++x) {
        const uint32_t a = row[x] >> 24;
        // Alpha becomes a grey level of the mask: 0x80 gives 0xFF808080, 0 gives black and 255
        // gives white.
        block[y * pw + x] = 0xFF000000u | a << 16 | a << 8 | a;
      }
    }
    // The mask counts from (0, 0): the source rect moved the same way.
    PixMap pm = DescribeBlock(block, pw * 4, in.scale, Rect{0, 0, height, width});
    Rect maskRect = *srcRect;
    // With bounds.left = 5 and srcRect.left = 25, the mask rect starts at 20, the same pixel
    // column as in the source.
    OffsetRect(&maskRect, static_cast<int16_t>(-src->bounds.left), static_cast<int16_t>(-src->bounds.top));
    pm.bits.bounds = Rect{0, 0, height, width};
    KivoCopyDeepMask(src, &pm.bits, dst, srcRect, &maskRect, dstRect, mode, maskRgn);
    KivoDisposeBlock(block);
    return;
  }
  KivoCopyDeepMask(src, nullptr, dst, srcRect, nullptr, dstRect, mode, maskRgn);
}

// Packs rows for a picture and returns a new block that the caller frees with KivoDisposeBlock. On
// bad arguments or lack of memory it returns null with a size of 0.
Ptr KivoPackPictRows(const uint8_t* pixels, int32_t rowBytes, int32_t bytesPerRow, int32_t rows, int32_t* outSize) {
  *outSize = 0;
  if (!pixels || rows <= 0 || bytesPerRow <= 0) return nullptr;
  const int32_t rb = rowBytes & 0x7FFF;
  // Rows shorter than 8 bytes are stored unpacked and without length prefixes, as the picture
  // format expects; any padding past bytesPerRow is dropped.
  if (rb < 8) {
    const int32_t n = bytesPerRow * rows;
    Ptr copy = KivoNewBlock(n, FourCC("awc4"));
    if (!copy) return nullptr;
    for (int32_t y = 0; y < rows; ++y)
      std::memcpy(copy + static_cast<ptrdiff_t>(y) * bytesPerRow, pixels + static_cast<ptrdiff_t>(y) * rb, static_cast<size_t>(bytesPerRow));
    *outSize = n;
    return copy;
  }
  const int32_t n = bytesPerRow;
  // PackBits can grow a row by one byte for each 127 started, and the buffer is twice that worst
  // case: n = 254 gives 2 * (254 + 2) = 512.
  const int32_t workSize = 2 * (n + (n + 126) / 127);
  auto* work = reinterpret_cast<uint8_t*>(KivoNewBlock(workSize, FourCC("awc5")));
  Handle data = NewHandle(0, FourCC("Awc1"));
  int32_t used = 0;
  bool ok = work && data;
  for (int32_t y = 0; ok && y < rows; ++y) {
    if (GetHandleSize(data) - used < workSize + 2) {
      // Grows by roughly 100000 bytes at a time so that most rows need no resize. For workSize 512
      // the step is 514 * 196 = 100744. The extra 2 leaves room for the length prefix.
      SetHandleSize(data, GetHandleSize(data) + (workSize + 2) * (100000 / workSize + 1));
      if (MemError() != noErr) {
        ok = false;
        break;
      }
    }
    const uint8_t* in = pixels + static_cast<ptrdiff_t>(y) * rb;
    uint8_t* out = work;
    // Moves both pointers forward; the distance out has travelled is the packed length.
    KivoPackBitsRow(&in, &out, n);
    const int32_t packed = static_cast<int32_t>(out - work);
    // The handle is dereferenced again for each row, because growing it may have moved its data.
    auto* dst = reinterpret_cast<uint8_t*>(*data) + used;
    // The prefix size depends on the row length, not on the packed length, so a reader can tell it
    // from rowBytes alone. Two bytes go high byte first: 300 is stored as 1, 44. At 250 bytes the
    // worst case is 252, which still fits in one byte.
    if (rb > 250) {
      dst[0] = static_cast<uint8_t>(packed >> 8);
      dst[1] = static_cast<uint8_t>(packed);
      used += 2;
    } else {
      dst[0] = static_cast<uint8_t>(packed);
      used += 1;
    }
    std::memcpy(reinterpret_cast<uint8_t*>(*data) + used, work, static_cast<size_t>(packed));
    used += packed;
  }
  Ptr result = nullptr;
  if (ok) {
    result = KivoNewBlock(std::max(used, 1), FourCC("awc6"));
    if (result) {
      // Copies the bytes used, not the handle's size, which includes unused growth.
      std::memcpy(result, *data, static_cast<size_t>(used));
      *outSize = used;
    }
  }
  if (work) KivoDisposeBlock(work);
  if (data) DisposeHandle(data);
  return result;
}
