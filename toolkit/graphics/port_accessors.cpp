// Small port wrappers of the classic interface: new and disposed port records, bounds, bit map and clip accessors.
#include <cstring>

#include "toolkit/base/memory.h"
#include "toolkit/graphics/offscreens.h"
#include "toolkit/graphics/quickdraw.h"
#include "toolkit/graphics/regions.h"

// Creates and frees port records and gives access to single fields of a port or of the global
// drawing state. A new record is zeroed before OpenPort, so whatever OpenPort does not set starts
// as zero or null; DisposePort is the matching release. Most getters copy a value out, and the
// region getters copy into a region the caller owns, while KivoGetPortBitMapCore hands back a
// pointer into the port itself. The port getters accept a null port, giving zero or null or
// leaving the caller's output as it was.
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
  // Closing works on the record, so it has to come before the block is freed.
  ClosePort(port);
  DisposePtr(reinterpret_cast<Ptr>(port));
}

void KivoDisposePort(KivoPort* port) { DisposePort(port); }

void GetPortBoundsCore(KivoPort* port, Rect* rect) {
  if (port && rect) *rect = port->portRect;
}

void GetPortBounds(KivoPort* port, Rect* rect) { GetPortBoundsCore(port, rect); }

BitMap* GetPortBitMapForCopyBits(KivoPort* port) { return KivoGetPortBitMapCore(port); }

void GetPortClipRegion(KivoPort* port, RgnHandle region) {
  if (port && region && port->clipRgn) CopyRgn(port->clipRgn, region);
}

Rect* KivoGetPortClipBounds(KivoPort* port, Rect* rect) {
  if (!rect) return rect;
  *rect = Rect{0, 0, 0, 0};
  // Works through a scratch region that is freed before returning. If it cannot be allocated, the
  // caller gets the zero rectangle set above.
  RgnHandle clip = NewRgn();
  if (!clip) return rect;
  GetPortClipRegion(port, clip);
  GetRegionBounds(clip, rect);
  DisposeRgn(clip);
  return rect;
}

int16_t GetPortTextFontCore(const KivoPort* port) { return port ? port->txFont : 0; }
uint8_t GetPortTextFace(const KivoPort* port) { return port ? port->txFace : 0; }
int16_t GetPortTextMode(const KivoPort* port) { return port ? port->txMode : 0; }
float GetPortTextSizeF(const KivoPort* port) { return port ? port->txSize : 0.0f; }
int32_t KivoGetPortSpaceExtra(const KivoPort* port) { return port ? port->spExtra : 0; }

void KivoGetPortInnerBounds(const KivoPort* port, Rect* rect) {
  if (!rect) return;
  *rect = Rect{0, 0, 0, 0};
  if (!port) return;
  // The content inside the frame, in the buffer's points (a port in frame
  // mode has its frame in its own rect).
  const int16_t* in = port->frameMode ? nullptr : port->contentInsets;
  // Only the origin moves; the size stays that of portRect. Insets of 20 and 4 with a port 100
  // wide and 50 high give top 20, left 4, bottom 70, right 104.
  const int16_t top = in ? in[0] : 0, left = in ? in[1] : 0;
  *rect = Rect{top, left, static_cast<int16_t>(top + port->portRect.bottom - port->portRect.top),
               static_cast<int16_t>(left + port->portRect.right - port->portRect.left)};
}

KivoPort* GetQDGlobalsThePortCore() { return qd.thePort; }

BitMap* GetQDGlobalsScreenBits(BitMap* bits) {
  if (bits) *bits = qd.screenBits;
  return bits;
}

bool IsPortPictureBeingDefined(const KivoPort* port) { return port && port->picRecording.picture; }

uint32_t KivoGetPortStateWord(const KivoPort* port, uint32_t* word) {
  const uint32_t value = port ? port->windowWord : 0;
  if (word) *word = value;
  return value;
}

RGBColor* GetPortForeColor(const KivoPort* port, RGBColor* colour) {
  // With a null port the caller's colour keeps its old value, so it should be initialised
  // beforehand.
  if (port && colour) *colour = port->rgbFgColor;
  return colour;
}

RGBColor* GetPortBackColor(const KivoPort* port, RGBColor* colour) {
  if (port && colour) *colour = port->rgbBkColor;
  return colour;
}

RgnHandle GetPortVisibleRegion(const KivoPort* port, RgnHandle region) {
  if (port && region && port->visRgn) CopyRgn(port->visRgn, region);
  return region;
}

// The top bit of rowBytes marks a colour port, so the field is not a plain byte count.
bool IsPortColor(const KivoPort* port) { return port && (port->portBits.rowBytes & 0x8000); }

int16_t GetPixDepth(const KivoPort* port) {
  if (!port) return 0;
  if (!IsPortColor(port)) return 1;
  // A colour port with depth 0 counts as 32 bits; one without the colour flag has already returned
  // 1, whatever its depth field says.
  return static_cast<int16_t>(port->depth ? port->depth : 32);
}

// The result points into the port record, so it is valid only while the port exists, and writes
// through it change the port.
BitMap* KivoGetPortBitMapCore(KivoPort* port) { return port ? &port->portBits : nullptr; }

int32_t KivoInitZone(int32_t) { return 32; }

int16_t KivoGetOffscreenCGContext(KivoOffscreen* offscreen, void** context) {
  // A null offscreen returns -1 and leaves *context unwritten. A null context pointer is accepted
  // and still returns 0.
  if (!offscreen) return -1;
  if (context) *context = KivoGetOffscreenCairo(offscreen);
  return 0;
}
