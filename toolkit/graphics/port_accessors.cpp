// Small port wrappers of the classic interface: new and disposed port records, bounds, bit map and clip accessors.
#include <cstring>

#include "toolkit/base/memory.h"
#include "toolkit/graphics/offscreens.h"
#include "toolkit/graphics/quickdraw.h"
#include "toolkit/graphics/regions.h"

KivoPort* CreateNewPortCore() {
  auto* port = reinterpret_cast<KivoPort*>(NewPtr(sizeof(KivoPort)));
  if (!port) return nullptr;
  std::memset(static_cast<void*>(port), 0, sizeof(KivoPort));
  OpenPort(port);
  return port;
}

KivoPort* CreateNewPort() { return CreateNewPortCore(); }

void DisposePort(KivoPort* port) {
  if (!port) return;
  ClosePort(port);
  DisposePtr(reinterpret_cast<Ptr>(port));
}

void GetPortBoundsCore(KivoPort* port, Rect* rect) {
  if (port && rect) *rect = port->portRect;
}

void GetPortBounds(KivoPort* port, Rect* rect) { GetPortBoundsCore(port, rect); }

BitMap* GetPortBitMapForCopyBits(KivoPort* port) { return port ? &port->portBits : nullptr; }

void GetPortClipRegion(KivoPort* port, RgnHandle region) {
  if (port && region && port->clipRgn) CopyRgn(port->clipRgn, region);
}

Rect* KivoGetPortClipBounds(KivoPort* port, Rect* rect) {
  if (!rect) return rect;
  *rect = Rect{0, 0, 0, 0};
  RgnHandle clip = NewRgn();
  if (!clip) return rect;
  GetPortClipRegion(port, clip);
  GetRegionBounds(clip, rect);
  DisposeRgn(clip);
  return rect;
}

int16_t KivoGetOffscreenCGContext(KivoOffscreen* offscreen, void** context) {
  if (!offscreen) return -1;
  if (context) *context = KivoGetOffscreenCairo(offscreen);
  return 0;
}
