// Pixels of any depth read as RGB, 32-bit views of bit maps, the box-filter resampler and the mask-weighted resampler, with the resampling cache.
// The state record's layout, so that it can live in a block of the memory manager.
#define XXH_STATIC_LINKING_ONLY
#include <xxhash.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "toolkit/base/error_message.h"
#include "toolkit/base/memory.h"
#include "toolkit/graphics/copybits.h"

namespace {

// Serves both as the colour white and as the mask that strips the top byte from a stored 32-bit
// pixel.
constexpr uint32_t kWhite = 0x00FFFFFFu;
constexpr uint64_t kDigestSeed = 3405700810u;
// The last field that BuildKey writes starts at byte 48 and takes four bytes, so a new field needs
// a longer key.
constexpr int32_t kKeyLength = 52;

// Made on first use by KivoResampleCache and null again after KivoFlushResampleCache. Both the
// plain and the mask-weighted resamplings keep their results here.
KivoKeyedCache* gCache = nullptr;
KivoResampleCounters gCounters{};

// Port and table colours have 16 bits a component; the high byte is kept, so 0x80FF becomes 0x80.
uint32_t HighBytes(const RGBColor& c) {
  return static_cast<uint32_t>(c.red >> 8) << 16 | static_cast<uint32_t>(c.green >> 8) << 8 | (c.blue >> 8);
}

void PortColours(uint32_t* fore, uint32_t* back) {
  const KivoPort* port = qd.thePort;
  *fore = port ? HighBytes(port->rgbFgColor) : 0;
  *back = port ? HighBytes(port->rgbBkColor) : kWhite;
}

// A reader of one bit map: its description, a lookup of indexed colours and
// the port colours that stand for black and white.
struct Reader {
  KivoBitsInfo info;
  uint32_t fore;
  uint32_t back;
  uint32_t lut[256];
  bool readable;
};

// Only exact black and exact white are replaced, by the port's foreground and background. A near
// black such as 0x000001 passes unchanged.
uint32_t Substitute(const Reader& r, uint32_t rgb) {
  if (rgb == 0) return r.fore;
  if (rgb == kWhite) return r.back;
  return rgb;
}

uint32_t TableColour(CTabHandle table, int32_t index, bool* missing) {
  // ctSize is the index of the last entry, not the number of entries, so an index equal to it is
  // still valid.
  if (!table || !*table || index > (*table)->ctSize || index < 0) {
    *missing = true;
    return 0;
  }
  *missing = false;
  return HighBytes((*table)->ctTable[index].rgb);
}

// The raw colour of an index (or bit) before the black/white substitution.
uint32_t IndexedRaw(int16_t depth, CTabHandle table, uint32_t value) {
  bool missing = false;
  if (depth == 1) {
    // A plain bit map has no table: a set bit is black and a clear bit white, before the port
    // colours replace them.
    if (!table) return value ? 0u : kWhite;
    // A table with fewer than two entries has no colour for a set bit, which then reads as black.
    if (value && (!*table || (*table)->ctSize < 1)) return 0;
    return TableColour(table, static_cast<int32_t>(value), &missing);
  }
  const uint32_t c = TableColour(table, static_cast<int32_t>(value), &missing);
  return missing ? 0u : c;
}

// Takes the port colours as they are now; a later change of port or of its colours does not reach
// this reader. The lookup is filled just for the indexed depths, with the substitution already
// applied, so their pixels need one table read.
void InitReader(Reader* r, const KivoBitsInfo& info) {
  r->info = info;
  PortColours(&r->fore, &r->back);
  r->readable = KivoDepthIsReadable(info.depth);
  if (info.depth <= 8 && r->readable) {
    const int32_t n = 1 << info.depth;
    for (int32_t i = 0; i < n; ++i) r->lut[i] = Substitute(*r, IndexedRaw(info.depth, info.table, static_cast<uint32_t>(i)));
  }
}

// Pixel (h, v) of the array, clamped into it; 0x00RRGGBB.
inline uint32_t ReadPixel(const Reader& r, int32_t h, int32_t v) {
  // The clamp needs an array of at least one pixel each way, which a true result from
  // KivoDescribeBits guarantees. Coordinates outside repeat the nearest edge pixel, so callers
  // wanting white outside must test for it themselves.
  const KivoBitsInfo& in = r.info;
  h = std::clamp(h, 0, in.pixelWidth - 1);
  v = std::clamp(v, 0, in.pixelHeight - 1);
  const uint8_t* row = in.base + static_cast<ptrdiff_t>(v) * in.rowBytes;
  switch (in.depth) {
    // The leftmost pixel sits in the highest bits: pixel 10 is in byte 1, shifted down by 5.
    // Depths 2 and 4 pack the same way.
    case 1: return r.lut[(row[h >> 3] >> (7 - (h & 7))) & 1];
    case 2: return r.lut[(row[h >> 2] >> (6 - 2 * (h & 3))) & 3];
    case 4: return r.lut[(h & 1) ? (row[h >> 1] & 15) : (row[h >> 1] >> 4)];
    case 8: return r.lut[row[h]];
    case 16: {
      uint16_t w;
      std::memcpy(&w, row + 2 * h, 2);
      // Five bits widen to eight by repeating their top bits, so 16 becomes 132 and 31 becomes
      // 255. Full components must reach exactly 255, or white would miss its substitution.
      const uint32_t r5 = (w >> 10) & 31, g5 = (w >> 5) & 31, b5 = w & 31;
      return Substitute(r, ((r5 << 3) | (r5 >> 2)) << 16 | ((g5 << 3) | (g5 >> 2)) << 8 | ((b5 << 3) | (b5 >> 2)));
    }
    // A 24-bit pixel is stored in four bytes, as KivoStoredPixelBits also says; the top byte is
    // dropped.
    case 24:
    case 32: {
      uint32_t w;
      std::memcpy(&w, row + 4 * h, 4);
      return Substitute(r, w & kWhite);
    }
    default: return 0;
  }
}

// Only reports: the conversion goes on after it, and ReadPixel gives 0 for each pixel of such a
// depth.
void ReportDepth(int16_t depth) {
  if (!KivoDepthIsReadable(depth)) KivoErrorMessage("Profondeur non geree en CopyBits ");
}

// The source rect in the bit map's pixels.
struct PixelRect {
  int32_t left, top, right, bottom;
};
// From points in the map's own coordinates to pixels counted from its first one. With bounds
// starting at 10 and a scale of 2, a left edge of 15 becomes pixel 10. The result is not clamped
// and may lie outside the array.
PixelRect SourcePixels(const KivoBitsInfo& in, const Rect& src) {
  return PixelRect{(src.left - in.bounds.left) * in.scale, (src.top - in.bounds.top) * in.scale,
                   (src.right - in.bounds.left) * in.scale, (src.bottom - in.bounds.top) * in.scale};
}

// Written byte by byte, so the key's layout does not depend on the byte order of the machine.
void PutLE32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}
void PutLE16(uint8_t* p, uint16_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
}

// The rows a resampling of `srcRect` can read: its own, and one more on each
// side for the boxes that reach past an edge.
void RowsRead(const KivoBitsInfo& in, const Rect& srcRect, int32_t* first, int32_t* last) {
  // The range is half open. Source rows 10 to 20 give 9 and 21, cut to the array; a rect wholly
  // below it gives an empty range.
  const PixelRect pr = SourcePixels(in, srcRect);
  *first = std::clamp(pr.top - 1, 0, in.pixelHeight);
  *last = std::clamp(pr.bottom + 1, *first, in.pixelHeight);
}

// Digests the pixel rows [first, last) and the colour table: a band of a
// large page costs its own rows, not the whole page's.
bool DigestBits(XXH64_state_t* state, const KivoBitsInfo& in, int32_t first, int32_t last) {
  // Whole rows go in, with the columns outside the source rect and any padding at the row's end. A
  // change there makes a new key, which costs a fresh resampling but never a wrong picture.
  const size_t bytes = static_cast<size_t>(last - first) * static_cast<size_t>(in.rowBytes);
  if (XXH64_update(state, in.base + static_cast<ptrdiff_t>(first) * in.rowBytes, bytes) == XXH_ERROR) return false;
  // Deeper pixels carry their own colour, so a table attached to them cannot affect the result and
  // stays out of the digest.
  if (in.table && *in.table && in.depth <= 8) {
    // Every entry, the last one included: any of them can colour the result.
    const int32_t entries = (*in.table)->ctSize + 1;
    if (entries > 0 &&
        XXH64_update(state, (*in.table)->ctTable, static_cast<size_t>(entries) * sizeof(ColorSpec)) == XXH_ERROR)
      return false;
  }
  return true;
}

// Builds the key of a resampling; false when the digest cannot be made (the
// caller then resamples without the cache: digest 0 must never be shared).
bool BuildKey(uint8_t key[kKeyLength], const KivoBitsInfo& src, const KivoBitsInfo* mask, const Rect& srcRect,
              int16_t width, int16_t height, uint32_t scale, uint8_t check, uint32_t pieceSize, uint32_t fore,
              uint32_t back) {
  // Bytes 0 to 3 and 37 to 39 get no field. They must be zero, because the cache compares all 52
  // bytes and leftovers from the stack would spoil equal keys.
  std::memset(key, 0, kKeyLength);
  auto* state = reinterpret_cast<XXH64_state_t*>(KivoNewBlock(sizeof(XXH64_state_t), FourCC("awx1")));
  if (!state) return false;
  int32_t first = 0, last = 0;
  RowsRead(src, srcRect, &first, &last);
  // A mask is digested over all its rows, not just a band. The source comes first, and both run
  // through one state, so the digest depends on both.
  bool ok = XXH64_reset(state, kDigestSeed) != XXH_ERROR && DigestBits(state, src, first, last) &&
            (!mask || DigestBits(state, *mask, 0, mask->pixelHeight));
  const uint64_t h = ok ? XXH64_digest(state) : 0;
  // Released before the result is tested, so failure and success both give the block back.
  KivoDisposeBlock(state);
  if (!ok) return false;
  const uint64_t d = h ^ (h >> 32);
  for (int copy = 0; copy < 2; ++copy) {
    PutLE32(key + 4 + 8 * copy, static_cast<uint32_t>(d));
    PutLE32(key + 8 + 8 * copy, static_cast<uint32_t>(d >> 32));
  }
  PutLE16(key + 20, static_cast<uint16_t>(srcRect.top));
  PutLE16(key + 22, static_cast<uint16_t>(srcRect.left));
  PutLE16(key + 24, static_cast<uint16_t>(srcRect.bottom));
  PutLE16(key + 26, static_cast<uint16_t>(srcRect.right));
  PutLE16(key + 28, static_cast<uint16_t>(width));
  PutLE16(key + 30, static_cast<uint16_t>(height));
  PutLE32(key + 32, scale);
  key[36] = check;
  // Zero for a plain resampling and the byte size of one image for a masked one, which keeps the
  // two kinds apart in the cache they share.
  PutLE32(key + 40, pieceSize);
  // What else changes the result: the colours that black and white read as.
  PutLE32(key + 44, fore);
  PutLE32(key + 48, back);
  return true;
}

// Per-axis box of one output pixel: first and last source pixel and the
// fractions of those two.
struct Box {
  int32_t first, last;
  double firstWeight, lastWeight;
  bool empty;
};
Box MakeBox(double x0, double step, int32_t limit) {
  const double a = std::max(x0, 0.0);
  // The end is drawn in slightly so that a box ending on a pixel's border does not take in the
  // next pixel. From 2 with step 2 it ends at 3.9999: pixel 2 weighs 1 and pixel 3 weighs 0.9999.
  double b = x0 + step - 0.0001 < limit ? x0 + step - 0.0001 : limit - 0.001;
  // A box is at least one pixel wide, which makes an enlargement blend neighbours: from 2.25 with
  // step 0.25 it ends at 3.25, with weights 0.75 and 0.25. With step 1 from a whole pixel, the
  // second pixel weighs 0 and colours stay exact. The last pixel can thus lie past the array, so
  // readers must clamp.
  if (b - a < 1) b = a + 1;
  Box box{};
  box.first = static_cast<int32_t>(std::floor(a));
  box.last = static_cast<int32_t>(std::floor(b));
  box.empty = box.last < box.first;
  box.firstWeight = box.first + 1 - a;
  box.lastWeight = b - box.last;
  return box;
}
// Pixels between the two ends are wholly covered and weigh 1. The weight in the plane is the
// product of the weights on both axes.
double BoxWeight(const Box& box, int32_t x) {
  double w = 1;
  if (x == box.first) w *= box.firstWeight;
  if (x == box.last) w *= box.lastWeight;
  return w;
}

struct Steps {
  double sx, sy;
  int32_t innerW, innerH;  // output pixels that lie over the source bounds
};
// The steps are source pixels per output pixel: 100 points of a scale 2 map, drawn 50 points wide
// at scale 2, give 200 / 100 = 2. A width or height below two points gets step 0, so its pixels
// all read from the rect's first edge.
Steps MakeSteps(const KivoBitsInfo& in, const Rect& src, int16_t width, int16_t height, uint32_t scale) {
  const int32_t srcW = src.right - src.left, srcH = src.bottom - src.top;
  Steps s{};
  s.sx = width >= 2 ? static_cast<double>(in.scale) * srcW / (static_cast<double>(width) * scale) : 0;
  s.sy = height >= 2 ? static_cast<double>(in.scale) * srcH / (static_cast<double>(height) * scale) : 0;
  int32_t w = width, h = height;
  const int32_t boundsW = in.bounds.right - in.bounds.left, boundsH = in.bounds.bottom - in.bounds.top;
  const int32_t left = src.left - in.bounds.left, top = src.top - in.bounds.top;
  // Cuts the output where the source rect runs past the right of the bounds. With bounds 0 to 100
  // and a source of 80 to 120 drawn 100 wide, 20 of 40 points exist, so 50 output points remain.
  // An overhang at the left is not cut; MakeBox starts those boxes at 0.
  if (left + srcW > boundsW && srcW > 0) w = std::max(0, (boundsW - left) * width / srcW);
  if (top + srcH > boundsH && srcH > 0) h = std::max(0, (boundsH - top) * height / srcH);
  s.innerW = w * static_cast<int32_t>(scale);
  s.innerH = h * static_cast<int32_t>(scale);
  return s;
}

// Output pixels [x0, x0 + w) x [y0, y0 + h) of the width x height points
// resampling (in pixels at `scale`): a window lets a copy resample only what
// its destination can show.
struct OutputWindow {
  int32_t x0, y0, w, h;
};

// The pixels x0..x1 (clamped into the array, as ReadPixel clamps) of row y,
// 0x00RRGGBB: the source's rows are read once each per output row rather
// than pixel by pixel through the depth switch.
void ReadRow(const Reader& r, int32_t y, int32_t x0, int32_t x1, uint32_t* out) {
  const KivoBitsInfo& in = r.info;
  const int32_t v = std::clamp(y, 0, in.pixelHeight - 1);
  const uint8_t* row = in.base + static_cast<ptrdiff_t>(v) * in.rowBytes;
  const int32_t last = in.pixelWidth - 1;
  // The direct loops below may index the row only between these two columns. Whatever lies left or
  // right of them goes through ReadPixel, which repeats the edge pixel.
  const int32_t inside0 = std::clamp(x0, 0, last), inside1 = std::clamp(x1, 0, last);
  int32_t x = x0;
  for (; x < inside0 && x <= x1; ++x) out[x - x0] = ReadPixel(r, x, y);
  switch (in.depth) {
    case 1:
      for (; x <= inside1; ++x) out[x - x0] = r.lut[(row[x >> 3] >> (7 - (x & 7))) & 1];
      break;
    case 8:
      for (; x <= inside1; ++x) out[x - x0] = r.lut[row[x]];
      break;
    // For other depths x has not moved, so the loop after the switch reads the whole span through
    // ReadPixel.
    default:
      break;
  }
  for (; x <= x1; ++x) out[x - x0] = ReadPixel(r, x, y);
}

// Writes opaque pixels for the window alone, but places each box by its position in the full
// output. A pixel therefore comes out the same whether it is made in a part or in the whole. The
// stride counts pixels, not bytes.
void BoxFilter(const Reader& r, const Rect& src, int16_t width, int16_t height, uint32_t scale, uint32_t* out,
               int32_t outStride, const OutputWindow& window) {
  const KivoBitsInfo& in = r.info;
  const Steps st = MakeSteps(in, src, width, height, scale);
  const int32_t outW = window.w, outH = window.h;
  const double left = static_cast<double>(src.left - in.bounds.left) * in.scale;
  const double top = static_cast<double>(src.top - in.bounds.top) * in.scale;
  // The columns' boxes are the same on every row: made once, with the span
  // of source columns they read.
  std::vector<Box> columns(static_cast<size_t>(std::max(outW, 0)));
  std::vector<size_t> weightAt(columns.size());  // each column's weights in `weights`
  std::vector<double> weights;
  int32_t inner = 0;  // output columns [0, inner) lie over the source
  // Start values that any real box replaces. If no column lies over the source they stay crossed,
  // the row buffer is empty and the rows are filled with white.
  int32_t x0 = INT32_MAX, x1 = INT32_MIN;
  for (int32_t io = 0; io < outW && io + window.x0 < st.innerW; ++io, ++inner) {
    Box& bx = columns[static_cast<size_t>(io)];
    bx = MakeBox((io + window.x0) * st.sx + left, st.sx, in.pixelWidth);
    // Columns can have different numbers of weights, so each records where its own begin in the
    // shared vector.
    weightAt[static_cast<size_t>(io)] = weights.size();
    if (bx.empty) continue;
    for (int32_t x = bx.first; x <= bx.last; ++x) weights.push_back(BoxWeight(bx, x));
    x0 = std::min(x0, bx.first);
    x1 = std::max(x1, bx.last);
  }
  std::vector<uint32_t> source(x1 >= x0 ? static_cast<size_t>(x1 - x0 + 1) : 0);
  // Sums of each output pixel of the row, added in the order the box is
  // walked (row by row, left to right): the same sums, to the last bit, as a
  // walk of each pixel's box on its own.
  std::vector<double> sums(static_cast<size_t>(inner) * 4);
  for (int32_t jo = 0; jo < outH; ++jo) {
    const int32_t j = jo + window.y0;
    uint32_t* row = out + static_cast<ptrdiff_t>(jo) * outStride;
    if (j >= st.innerH) {
      // Output beyond the source bounds is opaque white; the columns right of the inner part get
      // the same below.
      std::fill(row, row + outW, 0xFFFFFFFFu);
      continue;
    }
    const Box by = MakeBox(j * st.sy + top, st.sy, in.pixelHeight);
    std::fill(row + inner, row + outW, 0xFFFFFFFFu);
    if (by.empty || source.empty()) {
      std::fill(row, row + inner, 0xFFFFFFFFu);
      continue;
    }
    std::fill(sums.begin(), sums.end(), 0.0);
    for (int32_t y = by.first; y <= by.last; ++y) {
      const double wy = BoxWeight(by, y);
      // One read covers the span of all the columns' boxes. The buffer starts at column x0, hence
      // the subtraction when a box finds its first pixel.
      ReadRow(r, y, x0, x1, source.data());
      for (int32_t io = 0; io < inner; ++io) {
        const Box& bx = columns[static_cast<size_t>(io)];
        if (bx.empty) continue;
        double* sum = &sums[static_cast<size_t>(io) * 4];
        const double* wx = &weights[weightAt[static_cast<size_t>(io)]];
        const uint32_t* c0 = &source[static_cast<size_t>(bx.first - x0)];
        for (int32_t k = 0; k <= bx.last - bx.first; ++k) {
          const double w = wy * wx[k];
          const uint32_t c = c0[k];
          sum[0] += ((c >> 16) & 255) * w;
          sum[1] += ((c >> 8) & 255) * w;
          sum[2] += (c & 255) * w;
          // The weights are summed beside the colours, because the end of each box was drawn in
          // and its total is not exactly its area. Dividing by this sum keeps a flat colour
          // unchanged.
          sum[3] += w;
        }
      }
    }
    for (int32_t io = 0; io < inner; ++io) {
      const double* sum = &sums[static_cast<size_t>(io) * 4];
      const double total = sum[3];
      if (columns[static_cast<size_t>(io)].empty || total <= 0) {
        row[io] = 0xFFFFFFFFu;
        continue;
      }
      uint32_t px = 0xFF000000u;
      for (int k = 0; k < 3; ++k) {
        // The half makes the cast round to nearest, and the cap keeps a component within its byte.
        // Values 0 and 255 under weights 1 and 0.9999 average 127.49 and give 127.
        const double v = std::min(sum[k] / total + 0.5, 255.0);
        px |= static_cast<uint32_t>(v) << (16 - 8 * k);
      }
      row[io] = px;
    }
  }
}

uint32_t* NewPixels(int32_t width, int32_t height, OSType tag) {
  // Counted in 64 bits, since the allocator takes a 32-bit size: 30000 by 20000 pixels need 2.4
  // billion bytes and are refused. Callers can then compute the byte count of an allocated image
  // in 32 bits.
  const int64_t bytes = static_cast<int64_t>(width) * height * 4;
  if (bytes <= 0 || bytes > 0x7FFFFFFF) return nullptr;
  return reinterpret_cast<uint32_t*>(KivoNewBlock(static_cast<int32_t>(bytes), tag));
}

}  // namespace

bool KivoDepthIsReadable(int16_t depth) {
  return depth == 1 || depth == 2 || depth == 4 || depth == 8 || depth == 16 || depth == 24 || depth == 32;
}

int32_t KivoStoredPixelBits(int16_t depth) { return depth == 24 ? 32 : depth; }

// Fills in the scale, the bounds and the size in pixels before it looks for the pixels themselves.
// A false result means there is nothing to read, and callers then show white or an empty mask. The
// clamping readers depend on the true result, which promises a base and at least one pixel each
// way.
bool KivoDescribeBits(const BitMap* bits, KivoBitsInfo* info) {
  *info = KivoBitsInfo{};
  if (!bits) return false;
  info->scale = bits->backingScale > 0 ? bits->backingScale : int16_t{1};
  info->bounds = bits->bounds;
  const int32_t boundsW = std::max(0, bits->bounds.right - bits->bounds.left);
  const int32_t boundsH = std::max(0, bits->bounds.bottom - bits->bounds.top);
  info->pixelWidth = boundsW * info->scale;
  info->pixelHeight = boundsH * info->scale;
  // A base address of 1 marks the bit map that lies inside a port, and the port is found by
  // stepping back from that field. A copy of such a bit map kept elsewhere would lead to a wrong
  // port address.
  if (bits->baseAddr == reinterpret_cast<Ptr>(1)) {
    auto* port = reinterpret_cast<KivoPort*>(reinterpret_cast<char*>(const_cast<BitMap*>(bits)) -
                                             offsetof(KivoPort, portBits));
    // Must come before the pixels are asked for, so that the address, row length and depth belong
    // to the buffer as it stands after the call.
    KivoResizePortBuffer(port);
    int32_t rowBytes = 0;
    int16_t depth = 0;
    info->base = reinterpret_cast<const uint8_t*>(KivoGetPortPixels(port, nullptr, &rowBytes, &depth));
    info->rowBytes = rowBytes;
    info->depth = depth;
    info->port = port;
    info->table = depth == 8 ? KivoGetColorTable(port->kind) : nullptr;
    // The port's bounds may be larger than its buffer, and reading must stop at the smaller of the
    // two.
    info->pixelWidth = std::min<int32_t>(info->pixelWidth, port->bufferWidth);
    info->pixelHeight = std::min<int32_t>(info->pixelHeight, port->bufferHeight);
  } else if (bits->rowBytes & 0x8000) {
    const auto* pm = reinterpret_cast<const PixMap*>(bits);
    info->base = reinterpret_cast<const uint8_t*>(bits->baseAddr);
    info->rowBytes = bits->rowBytes & 0x7FFF;
    info->depth = pm->pixelSize;
    info->table = reinterpret_cast<CTabHandle>(pm->pmTable);
  } else {
    info->base = reinterpret_cast<const uint8_t*>(bits->baseAddr);
    info->rowBytes = bits->rowBytes & 0x7FFF;
    info->depth = 1;
  }
  // Never read past a row: a row holds rowBytes * 8 / (bits a pixel takes) pixels.
  if (info->depth > 0 && info->rowBytes > 0)
    info->pixelWidth = std::min<int32_t>(info->pixelWidth, info->rowBytes * 8 / KivoStoredPixelBits(info->depth));
  return info->base != nullptr && info->pixelWidth > 0 && info->pixelHeight > 0;
}

// On a depth that cannot be read the three outputs are left untouched. The position counts from
// the base address, and pixelBounds only limits it. The port colours stand in for black and white
// here too, and the lookup is built again on each call, which is costly for many pixels.
void KivoGetPixelRGB(const uint8_t* base, int32_t rowBytes, int16_t depth, CTabHandle table, int32_t h,
                     int32_t v, const Rect* pixelBounds, uint8_t* red, uint8_t* green, uint8_t* blue) {
  if (!KivoDepthIsReadable(depth)) {
    ReportDepth(depth);
    return;
  }
  h = std::max(0, std::min<int32_t>(std::max<int32_t>(h, pixelBounds->left), pixelBounds->right - 1));
  v = std::max(0, std::min<int32_t>(std::max<int32_t>(v, pixelBounds->top), pixelBounds->bottom - 1));
  KivoBitsInfo info{};
  info.base = base;
  info.rowBytes = rowBytes;
  info.depth = depth;
  info.table = table;
  // The array is declared just large enough to contain the pixel, so the clamp in ReadPixel leaves
  // the position alone.
  info.pixelWidth = h + 1;
  info.pixelHeight = v + 1;
  Reader r;
  InitReader(&r, info);
  const uint32_t c = ReadPixel(r, h, v);
  *red = static_cast<uint8_t>(c >> 16);
  *green = static_cast<uint8_t>(c >> 8);
  *blue = static_cast<uint8_t>(c);
}

// A borrowed view merely lets go of its address, since those pixels belong to the bit map it was
// made from.
void KivoFreeView32(KivoView32* view) {
  if (view->owned && view->base) KivoDisposeBlock(view->base);
  *view = KivoView32{};
}

// Null when the cache cannot be made; callers then resample without it, and the next call tries
// again. No eviction callback is given, so the oldest entries go without being asked.
KivoKeyedCache* KivoResampleCache() {
  if (!gCache) gCache = KivoCacheNew(20000000, 2000, nullptr);
  return gCache;
}

// Also sets the counters back. A cache address obtained earlier from KivoResampleCache must not be
// used after this; the next request makes a new cache.
void KivoFlushResampleCache() {
  KivoCacheDispose(gCache);
  gCache = nullptr;
  gCounters = KivoResampleCounters{};
}

KivoResampleCounters KivoGetResampleCounters() { return gCounters; }

// Takes the cheapest way that fits: a borrowed view of the bit map's own pixels, a direct
// conversion at equal size, or a box-filtered copy kept in the cache. The caller ends each view
// with KivoFreeView32, which knows by the owned flag whether there is a block to release.
bool KivoPixMapTo32(const BitMap* bits, const Rect* srcRect, const Rect* sizeRect, KivoView32* view, uint32_t scale,
                    bool check) {
  *view = KivoView32{};
  view->scale = scale < 1 ? 1 : scale;
  scale = view->scale;
  KivoBitsInfo in;
  const bool hasPixels = KivoDescribeBits(bits, &in);
  const int16_t W = static_cast<int16_t>(sizeRect->right - sizeRect->left);
  const int16_t H = static_cast<int16_t>(sizeRect->bottom - sizeRect->top);
  if (W <= 0 || H <= 0) return false;
  view->bounds = Rect{0, 0, H, W};
  const PixelRect pr = SourcePixels(in, *srcRect);
  const bool within = !check || (pr.left >= 0 && pr.top >= 0 && pr.right <= in.pixelWidth && pr.bottom <= in.pixelHeight);
  const int16_t srcW = static_cast<int16_t>(srcRect->right - srcRect->left);
  const int16_t srcH = static_cast<int16_t>(srcRect->bottom - srcRect->top);
  if (hasPixels && in.depth >= 24 && within && static_cast<uint32_t>(in.scale) == scale && W == srcW && H == srcH &&
      pr.left >= 0 && pr.top >= 0) {
    // No pixels are copied: the view is good only as long as the bit map's buffer stays in place,
    // and later drawing there shows through it.
    view->base = reinterpret_cast<uint32_t*>(const_cast<uint8_t*>(in.base) + static_cast<ptrdiff_t>(pr.top) * in.rowBytes +
                                             static_cast<ptrdiff_t>(pr.left) * 4);
    view->rowBytes = in.rowBytes;
    view->owned = 0;
    return true;
  }
  const int32_t outW = W * static_cast<int32_t>(scale), outH = H * static_cast<int32_t>(scale);
  view->base = NewPixels(outW, outH, FourCC("awc1"));
  if (!view->base) return false;
  view->rowBytes = outW * 4;
  view->owned = 1;
  if (!hasPixels) {
    // A bit map without pixels still succeeds, as an opaque white image.
    std::fill(view->base, view->base + static_cast<ptrdiff_t>(outW) * outH, 0xFFFFFFFFu);
    return true;
  }
  ReportDepth(in.depth);  // once per conversion, not once per pixel
  Reader r;
  InitReader(&r, in);
  // Equal size and scale need no filter and no cache: each output pixel has exactly one source
  // pixel.
  if (static_cast<uint32_t>(in.scale) == scale && W == srcW && H == srcH) {
    for (int32_t j = 0; j < outH; ++j) {
      uint32_t* row = view->base + static_cast<ptrdiff_t>(j) * outW;
      const int32_t y = pr.top + j;
      if (y >= 0 && y < in.pixelHeight && pr.left >= 0 && pr.left + outW <= in.pixelWidth) {
        // A row wholly inside the array: read as a row.
        ReadRow(r, y, pr.left, pr.left + outW - 1, row);
        for (int32_t i = 0; i < outW; ++i) row[i] |= 0xFF000000u;
        continue;
      }
      for (int32_t i = 0; i < outW; ++i) {
        const int32_t x = pr.left + i;
        const bool inside = x >= 0 && y >= 0 && x < in.pixelWidth && y < in.pixelHeight;
        // Tested here because ReadPixel would repeat the edge pixel outside the array, where this
        // copy must be white.
        row[i] = inside ? (0xFF000000u | ReadPixel(r, x, y)) : 0xFFFFFFFFu;
      }
    }
    return true;
  }
  uint8_t key[kKeyLength];
  const bool keyed = BuildKey(key, in, nullptr, *srcRect, W, H, scale, check ? 1 : 0, 0, r.fore, r.back);
  KivoKeyedCache* cache = keyed ? KivoResampleCache() : nullptr;
  const int32_t bytes = outW * outH * 4;
  const uint16_t hash = keyed ? KivoCacheHash(key, kKeyLength) : 0;
  // Only an entry of exactly the expected length counts as a hit. Otherwise BoxFilter overwrites
  // whatever was copied, as it writes every pixel of the window.
  if (cache && KivoCacheGet(cache, hash, kKeyLength, key, bytes, view->base) == bytes) {
    ++gCounters.hits;
    return true;
  }
  BoxFilter(r, *srcRect, W, H, scale, view->base, outW, OutputWindow{0, 0, outW, outH});
  if (cache) {
    ++gCounters.misses;
    // The result may be ignored: if the cache cannot store the image, the view is still complete
    // and the work is merely done again next time.
    KivoCachePut(cache, hash, kKeyLength, key, bytes, view->base);
  } else {
    ++gCounters.uncached;
  }
  return true;
}

// The part is given in output points and must lie wholly inside the full size; an empty one is
// refused. It always goes through BoxFilter and never into the cache.
bool KivoPixMapPartTo32(const BitMap* bits, const Rect* srcRect, const Rect* sizeRect, const Rect* part,
                        KivoView32* view, uint32_t scale) {
  *view = KivoView32{};
  view->scale = scale < 1 ? 1 : scale;
  scale = view->scale;
  const int32_t W = sizeRect->right - sizeRect->left, H = sizeRect->bottom - sizeRect->top;
  if (W <= 0 || H <= 0 || part->left < 0 || part->top < 0 || part->right > W || part->bottom > H ||
      part->right <= part->left || part->bottom <= part->top)
    return false;
  const int32_t s = static_cast<int32_t>(scale);
  const int32_t outW = (part->right - part->left) * s, outH = (part->bottom - part->top) * s;
  view->base = NewPixels(outW, outH, FourCC("awc4"));
  if (!view->base) return false;
  view->bounds = Rect{0, 0, static_cast<int16_t>(part->bottom - part->top), static_cast<int16_t>(part->right - part->left)};
  view->rowBytes = outW * 4;
  view->owned = 1;
  KivoBitsInfo in;
  if (!KivoDescribeBits(bits, &in)) {
    std::fill(view->base, view->base + static_cast<ptrdiff_t>(outW) * outH, 0xFFFFFFFFu);
    return true;
  }
  ReportDepth(in.depth);
  Reader r;
  InitReader(&r, in);
  ++gCounters.uncached;
  // The filter gets the full size, so its steps match the whole image, and the window in pixels: a
  // part from 10 to 20 at scale 2 starts at 20 and is 20 wide.
  BoxFilter(r, *srcRect, static_cast<int16_t>(W), static_cast<int16_t>(H), scale, view->base, outW,
            OutputWindow{part->left * s, part->top * s, outW, outH});
  return true;
}

// Offers the 8-bit rows in place, with a table of opaque colours to read them through, and so
// allocates nothing. It refuses a change of size or scale and a source reaching outside the array.
// On false the view is not written.
bool KivoIndexedView8Of(const BitMap* bits, const Rect* srcRect, const Rect* sizeRect, uint32_t scale,
                        KivoIndexedView8* view) {
  KivoBitsInfo in;
  if (!KivoDescribeBits(bits, &in) || in.depth != 8 || static_cast<uint32_t>(in.scale) != (scale < 1 ? 1 : scale))
    return false;
  if (srcRect->right - srcRect->left != sizeRect->right - sizeRect->left ||
      srcRect->bottom - srcRect->top != sizeRect->bottom - sizeRect->top)
    return false;
  const PixelRect pr = SourcePixels(in, *srcRect);
  if (pr.left < 0 || pr.top < 0 || pr.right > in.pixelWidth || pr.bottom > in.pixelHeight) return false;
  Reader r;
  InitReader(&r, in);
  if (!r.readable) return false;
  view->base = in.base + static_cast<ptrdiff_t>(pr.top) * in.rowBytes + pr.left;
  view->rowBytes = in.rowBytes;
  // The colours are copied with the port's substitution applied, so later changes to the colour
  // table or the port do not reach the view, while changes to the pixels do.
  for (int32_t i = 0; i < 256; ++i) view->lut[i] = 0xFF000000u | r.lut[i];
  return true;
}

namespace {

// The mask-weighted resampling of srcRect to width x height points: the
// points of `part` only, or all of them through the keyed cache when part is
// null.
bool ResampleWithMask(const BitMap* src, const BitMap* mask, const Rect* srcRect, int16_t width, int16_t height,
                      uint32_t scale, const Rect* part, KivoView32* colours, KivoView32* maskView) {
  *colours = KivoView32{};
  *maskView = KivoView32{};
  if (width <= 0 || height <= 0) return false;
  scale = scale < 1 ? 1 : scale;
  const auto s = static_cast<int32_t>(scale);
  const Rect whole{0, 0, height, width};
  // The whole rect doubles as a marker: the address comparison below tells a null part from a
  // given one. A given part that happens to cover everything is therefore resampled without the
  // cache.
  if (!part) part = &whole;
  if (part->left < 0 || part->top < 0 || part->right > width || part->bottom > height ||
      part->right <= part->left || part->bottom <= part->top)
    return false;
  const bool cached = part == &whole;
  const OutputWindow window{part->left * s, part->top * s, (part->right - part->left) * s,
                            (part->bottom - part->top) * s};
  const int32_t outW = window.w, outH = window.h;
  colours->base = NewPixels(outW, outH, FourCC("awc2"));
  maskView->base = NewPixels(outW, outH, FourCC("awc3"));
  if (!colours->base || !maskView->base) {
    // The caller gets both images or neither.
    if (colours->base) KivoDisposeBlock(colours->base);
    if (maskView->base) KivoDisposeBlock(maskView->base);
    *colours = *maskView = KivoView32{};
    return false;
  }
  for (KivoView32* v : {colours, maskView}) {
    v->rowBytes = outW * 4;
    v->bounds = Rect{0, 0, static_cast<int16_t>(part->bottom - part->top), static_cast<int16_t>(part->right - part->left)};
    v->scale = scale;
    v->owned = 1;
  }
  const int32_t total = outW * outH;
  // Opaque black with mask 0 is the result for every pixel the loops below do not reach, such as
  // those beyond the source bounds.
  std::fill(colours->base, colours->base + total, 0xFF000000u);
  std::fill(maskView->base, maskView->base + total, 0xFF000000u);
  KivoBitsInfo sin, min;
  if (!KivoDescribeBits(src, &sin) || !KivoDescribeBits(mask, &min)) return true;  // nothing to show: mask 0
  ReportDepth(sin.depth);
  ReportDepth(min.depth);
  Reader rs, rm;
  InitReader(&rs, sin);
  InitReader(&rm, min);
  const int32_t bytes = total * 4;
  uint8_t key[kKeyLength];
  // Evaluated only for the whole image, so a part does not pay for a digest.
  const bool keyed = cached && BuildKey(key, sin, &min, *srcRect, width, height, scale, 1, static_cast<uint32_t>(bytes),
                                        rs.fore, rs.back);
  KivoKeyedCache* cache = keyed ? KivoResampleCache() : nullptr;
  const uint16_t hash = keyed ? KivoCacheHash(key, kKeyLength) : 0;
  // One entry holds the colours and then the mask, each of the same size. The first call must
  // report both halves, the second the half that starts at the offset.
  if (cache && KivoCacheGetAt(cache, hash, kKeyLength, key, bytes, colours->base, 0) == 2 * bytes &&
      KivoCacheGetAt(cache, hash, kKeyLength, key, bytes, maskView->base, bytes) == bytes) {
    ++gCounters.hits;
    return true;
  }
  // Mask pixel of a source pixel: the same point of the mask's own frame.
  const int32_t mdx = (sin.bounds.left - min.bounds.left) * min.scale, mdy = (sin.bounds.top - min.bounds.top) * min.scale;
  const auto maskAt = [&](int32_t x, int32_t y) -> uint32_t {
    // The low byte is the weight: 255 takes the source pixel in full, 0 leaves it out. Outside the
    // mask, its edge pixel is repeated.
    return ReadPixel(rm, x * min.scale / sin.scale + mdx, y * min.scale / sin.scale + mdy) & 255u;
  };
  const Steps st = MakeSteps(sin, *srcRect, width, height, scale);
  const double left = static_cast<double>(srcRect->left - sin.bounds.left) * sin.scale;
  const double top = static_cast<double>(srcRect->top - sin.bounds.top) * sin.scale;
  const int32_t srcPixW = (srcRect->right - srcRect->left) * sin.scale;
  const int32_t srcPixH = (srcRect->bottom - srcRect->top) * sin.scale;
  const int32_t fullW = width * s, fullH = height * s;
  // Shrinking on either axis alone sends both through the boxes; otherwise the four nearest pixels
  // are blended.
  const bool shrinking = fullW < srcPixW || fullH < srcPixH;
  for (int32_t jo = 0; jo < outH && jo + window.y0 < st.innerH; ++jo) {
    const int32_t j = jo + window.y0;
    uint32_t* crow = colours->base + static_cast<ptrdiff_t>(jo) * outW;
    uint32_t* mrow = maskView->base + static_cast<ptrdiff_t>(jo) * outW;
    for (int32_t io = 0; io < outW && io + window.x0 < st.innerW; ++io) {
      const int32_t i = io + window.x0;
      double sum[3] = {0, 0, 0};
      uint32_t m = 0;
      bool black = false;
      if (shrinking) {
        const Box bx = MakeBox(i * st.sx + left, st.sx, sin.pixelWidth);
        const Box by = MakeBox(j * st.sy + top, st.sy, sin.pixelHeight);
        double S = 0, M = 0;
        if (!bx.empty && !by.empty) {
          for (int32_t y = by.first; y <= by.last; ++y) {
            const double wy = BoxWeight(by, y);
            for (int32_t x = bx.first; x <= bx.last; ++x) {
              const double w = wy * BoxWeight(bx, x);
              // Two sums are needed: S is the area of the box and M the part of it that the mask
              // lets through.
              const double wm = w * maskAt(x, y) / 255.0;
              const uint32_t c = ReadPixel(rs, x, y);
              sum[0] += ((c >> 16) & 255) * wm;
              sum[1] += ((c >> 8) & 255) * wm;
              sum[2] += (c & 255) * wm;
              S += w;
              M += wm;
            }
          }
        }
        if (S <= 0 || M <= 0) {
          black = true;
        } else {
          // Dividing by M instead of S keeps masked-out pixels from darkening the colour. Of two
          // equally weighted pixels, one of value 200 with mask 255 and one with mask 0, the
          // result is 200, and its mask is 127.5 cut to 127.
          for (double& s : sum) s = std::min(s / M, 255.0);
          m = static_cast<uint32_t>(std::min(M / S * 255.0, 255.0));
        }
      } else {
        const double x = i * st.sx + left, y = j * st.sy + top;
        // Floor and not a plain cast, because the source may start left of or above the array:
        // -0.5 must give pixel -1 and fraction 0.5, so that the weights stay between 0 and 1.
        const int32_t x0 = static_cast<int32_t>(std::floor(x)), y0 = static_cast<int32_t>(std::floor(y));
        const double fx = x - x0, fy = y - y0;
        const int32_t xs[4] = {x0, x0 + 1, x0, x0 + 1}, ys[4] = {y0, y0, y0 + 1, y0 + 1};
        // At fractions 0.25 across and 0.5 down, the weights are 0.375, 0.125, 0.375 and 0.125.
        const double ws[4] = {(1 - fx) * (1 - fy), fx * (1 - fy), (1 - fx) * fy, fx * fy};
        double T = 0;
        for (int k = 0; k < 4; ++k) {
          const double w = maskAt(xs[k], ys[k]) * ws[k];
          const uint32_t c = ReadPixel(rs, xs[k], ys[k]);
          sum[0] += ((c >> 16) & 255) * w;
          sum[1] += ((c >> 8) & 255) * w;
          sum[2] += (c & 255) * w;
          T += w;
        }
        // The four weights add up to 1 only within rounding: a fully opaque
        // neighbourhood must not read as transparent.
        if (static_cast<int32_t>(T / 255 + 1e-9) == 0) {
          black = true;
        } else {
          for (double& s : sum) s = std::floor(s / T);
          m = static_cast<uint32_t>(std::min(T, 255.0));
        }
      }
      if (black) {
        crow[io] = 0xFF000000u;
        mrow[io] = 0xFF000000u;
      } else {
        crow[io] = 0xFF000000u | static_cast<uint32_t>(sum[0]) << 16 | static_cast<uint32_t>(sum[1]) << 8 |
                  static_cast<uint32_t>(sum[2]);
        mrow[io] = 0xFF000000u | m << 16 | m << 8 | m;
      }
    }
  }
  if (cache) {
    ++gCounters.misses;
    const int32_t lengths[2] = {bytes, bytes};
    const void* pieces[2] = {colours->base, maskView->base};
    // The order colours, then mask is the one the lookup above relies on. A failed store is
    // ignored, since both views are already complete.
    KivoCachePutPieces(cache, hash, kKeyLength, key, 2, lengths, pieces);
  } else {
    ++gCounters.uncached;
  }
  return true;
}

}  // namespace

bool KivoResampleWithMask(const BitMap* src, const BitMap* mask, const Rect* srcRect, int16_t width, int16_t height,
                          uint32_t scale, KivoView32* colours, KivoView32* maskView) {
  return ResampleWithMask(src, mask, srcRect, width, height, scale, nullptr, colours, maskView);
}

bool KivoResampleWithMaskPart(const BitMap* src, const BitMap* mask, const Rect* srcRect, int16_t width,
                              int16_t height, const Rect* part, uint32_t scale, KivoView32* colours,
                              KivoView32* maskView) {
  // Refused here because a null part means the whole image to ResampleWithMask. The two views are
  // left as they were.
  if (!part) return false;
  return ResampleWithMask(src, mask, srcRect, width, height, scale, part, colours, maskView);
}
