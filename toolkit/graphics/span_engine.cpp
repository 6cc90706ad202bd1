// The raster span engine: the global effective clip, its band cache and the clipped span painter.
//
// All raster drawing ends in KivoFillClippedRect with an inclusive rectangle of
// points measured from the buffer's top-left. It is cut against one global
// region, the current port's visRgn and clipRgn intersected and moved into
// buffer points, recomputed lazily after a dirty mark. Walking the region is
// done band by band: a band is a run of rows between two scan lines, with one
// coverage list; the last band found is cached, so consecutive spans on the
// same rows (the common case) cost one comparison.
#include <algorithm>

#include "toolkit/base/memory.h"
#include "toolkit/graphics/graphics_hooks.h"
#include "toolkit/graphics/quickdraw.h"
#include "toolkit/graphics/regions.h"

namespace {

RgnHandle gClip = nullptr;
RgnHandle gPortArea = nullptr;
bool gDirty = true;
bool gTracking = true;
bool gCaching = true;

struct BandCache {
  bool valid = false;
  int16_t top = 0;       // first row of the band
  int16_t bottom = 0;    // first row after it
  int32_t next = 0;      // word offset of the region's next line
  int16_t* coverage = nullptr;
  int16_t* scratch = nullptr;
};
BandCache gCache;

bool EnsureCacheBuffers() {
  if (gCache.coverage) return true;
  gCache.coverage = reinterpret_cast<int16_t*>(KivoNewBlock(kRgnListCapacity * 2, FourCC("argc")));
  gCache.scratch = reinterpret_cast<int16_t*>(KivoNewBlock(kRgnListCapacity * 2, FourCC("argd")));
  return gCache.coverage && gCache.scratch;
}

// Finds the band of the scan-line region holding row y.
void LookupBand(const int16_t* record, int16_t y) {
  if (gCache.valid && y >= gCache.top && y < gCache.bottom) return;
  if (!gCache.valid || y < gCache.top) {
    gCache.coverage[0] = kRgnEnd;
    gCache.next = 5;
    gCache.top = -32768;
    gCache.valid = true;
  }
  const int16_t* first = record + gCache.next;
  while (*first != kRgnEnd && *first <= y) {
    gCache.top = *first;
    const int16_t* after = KivoXorRgnLine(first + 1, gCache.coverage, gCache.scratch);
    KivoCopyRgnLine(gCache.coverage, gCache.scratch);
    first = after;
  }
  gCache.next = static_cast<int32_t>(first - record);
  gCache.bottom = *first;  // 32767 past the last line
}

}  // namespace

RgnHandle KivoGetGlobalClipRgn() {
  if (!gClip) gClip = NewRgn();
  return gClip;
}

void KivoResetClipScanCache() { gCache.valid = false; }

void KivoInvalidateClip() {
  if (gTracking) gDirty = true;
}

void KivoSetClipTracking(bool on) { gTracking = on; }

void KivoSetClipCaching(bool on) {
  gCaching = on;
  gCache.valid = false;
}

void KivoClipRgnToPort(KivoPort* port, RgnHandle rgn) {
  if (!port || !rgn) return;
  if (!gPortArea) gPortArea = NewRgn();
  if (!gPortArea) return;
  if (port->frameMode) {
    if (rgn == gClip && port->clipRgn) {
      CopyRgn(port->clipRgn, gClip);
      OffsetRgn(gClip, static_cast<int16_t>(-port->portBits.bounds.left),
                static_cast<int16_t>(-port->portBits.bounds.top));
    }
    const int16_t s = port->portBits.backingScale == 0 ? int16_t{1} : port->portBits.backingScale;
    SetRectRgn(gPortArea, 0, 0, static_cast<int16_t>(port->bufferWidth / s),
               static_cast<int16_t>(port->bufferHeight / s));
  } else {
    const Rect& r = port->portRect;
    SetRectRgn(gPortArea, 0, 0, static_cast<int16_t>(r.right - r.left), static_cast<int16_t>(r.bottom - r.top));
  }
  SectRgn(rgn, gPortArea, rgn);
}

void KivoValidateClip() {
  KivoPort* port = qd.thePort;
  if (!gDirty || !port || !port->visRgn || !port->clipRgn) return;
  RgnHandle clip = KivoGetGlobalClipRgn();
  if (!clip) return;
  gDirty = false;
  SectRgn(port->visRgn, port->clipRgn, clip);
  OffsetRgn(clip, static_cast<int16_t>(-port->portBits.bounds.left),
            static_cast<int16_t>(-port->portBits.bounds.top));
  KivoClipRgnToPort(port, clip);
  gCache.valid = false;
}

void KivoFillClippedRect(int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
  KivoValidateClip();
  RgnHandle rgn = gClip;
  if (!rgn || !*rgn || x2 < x1 || y2 < y1) return;
  KivoSpanHookProc span = gKivoPixelHooks.span;
  if (!span) return;
  SystemDependantBeginRegionDraw(x1, y1);
  const Rect box = (*rgn)->rgnBBox;
  if (!(box.right <= x1 || box.left > x2 || box.bottom <= y1 || box.top > y2)) {
    x2 = std::min<int16_t>(x2, static_cast<int16_t>(box.right - 1));
    y2 = std::min<int16_t>(y2, static_cast<int16_t>(box.bottom - 1));
    if ((*rgn)->rgnSize == 10) {
      span(std::max(x1, box.left), std::max(y1, box.top), x2, y2);
    } else if (EnsureCacheBuffers()) {
      if (!gCaching) gCache.valid = false;
      int32_t y = std::max(y1, box.top);
      while (y <= y2) {
        // The record may move between calls (a handle): look it up each time.
        const int16_t* record = reinterpret_cast<const int16_t*>(*rgn);
        LookupBand(record, static_cast<int16_t>(y));
        const int32_t bandEnd = std::min<int32_t>(y2, gCache.bottom - 1);
        for (const int16_t* p = gCache.coverage; *p != kRgnEnd && p[0] <= x2; p += 2) {
          const int16_t a = std::max(p[0], x1);
          const int16_t b = std::min<int16_t>(static_cast<int16_t>(p[1] - 1), x2);
          if (a <= b) span(a, static_cast<int16_t>(y), b, static_cast<int16_t>(bandEnd));
        }
        if (gCache.bottom == kRgnEnd) break;
        y = gCache.bottom;
      }
    }
  }
  SystemDependantEndRegionDraw();
}

// Whether the cached band holds rows [top, bottom) of the global clip; the
// band's coverage is then given.
bool KivoClipCacheBand(int16_t top, int16_t bottom, const int16_t** coverage) {
  if (!gCache.valid || top < gCache.top || bottom > gCache.bottom) return false;
  *coverage = gCache.coverage;
  return true;
}

void GetCPixel(int16_t h, int16_t v, RGBColor* c) {
  *c = RGBColor{65535, 65535, 65535};
  KivoPort* port = qd.thePort;
  if (!port) return;
  KivoValidateClip();
  if (!gClip || !*gClip || !gKivoPixelHooks.getPixel) return;
  const Point p{static_cast<int16_t>(v - port->portBits.bounds.top),
                static_cast<int16_t>(h - port->portBits.bounds.left)};
  const Rect box = (*gClip)->rgnBBox;
  if (!PtInRect(p, &box)) return;
  gKivoPixelHooks.getPixel(p.h, p.v, c);
}

void SetCPixel(int16_t, int16_t, const RGBColor*) {}
