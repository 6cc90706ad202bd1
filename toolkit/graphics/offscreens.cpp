// Off-screen records: creation at a depth and backing scale, size queries, bit-map pixel access and disposal.
#include "toolkit/graphics/offscreens.h"

#include <cstddef>

#include "toolkit/base/memory.h"
#include "toolkit/graphics/cairo_bridge.h"
#include "toolkit/graphics/regions.h"

namespace {

// Makes and frees ports that carry their own pixels, answers size and address questions about
// them, and keeps a doubly linked list of reference-counted images. The other constructors go
// through KivoNewOffscreen, and the last release of a cached image ends in KivoDisposeOffscreen,
// so the live count changes in just those two places. Creation borrows qd.thePort and puts it
// back, while theme erasing draws into whichever port is current there.
KivoPort gDesktopPort{};
int64_t gLiveOffscreens = 0;

// Steps back from the portBits field to the record around it. This holds only for a bit map
// embedded in a port, so callers check the base address marker first.
const KivoPort* PortOfBits(const BitMap* bits) {
  return reinterpret_cast<const KivoPort*>(reinterpret_cast<const char*>(bits) - offsetof(KivoPort, portBits));
}

}  // namespace

KivoOffscreen* KivoNewOffscreen(int16_t width, int16_t height, int16_t depth, int16_t scale) {
  // Taken before any port call, because SetPort below makes the new port current and the caller's
  // must come back.
  KivoPort* remembered = qd.thePort;
  const bool grey = depth == 1 || depth == 2;
  auto* port = reinterpret_cast<KivoPort*>(KivoNewBlockClear(sizeof(KivoPort), FourCC(grey ? "AoF1" : "AoF2")));
  if (!port) return nullptr;
  KivoOpenPortWithScale(port, scale < 1 ? int16_t{1} : scale);
  const Rect r{0, 0, height, width};
  port->portRect = r;
  port->portBits.bounds = r;
  port->kind = depth == 1 ? 255 : depth == 2 ? 254 : 0;
  SetRectRgn(port->clipRgn, -32767, -32767, 32767, 32767);
  RectRgn(port->visRgn, &r);
  // Depth 1 gives kind 255 and depth 2 kind 254, both stored as depth 8; depth 4 keeps kind 0 but
  // is also stored as 8, and 32 stays 32. The kind is therefore what still tells grey from colour
  // later.
  port->depth = static_cast<uint16_t>(grey || depth < 8 ? 8 : depth);
  KivoSetPortBufferSize(port, width, height, 0, 0, true);
  // Takes the rectangles back from the buffer actually held, so points and pixels agree: 400
  // pixels at scale 2 give a right edge of 200, and an odd pixel is dropped by the division.
  if (port->frameMode && port->hasBuffer) {
    const int16_t s = KivoGetPortScale(port);
    port->portRect.right = port->portBits.bounds.right = static_cast<int16_t>(port->bufferWidth / s);
    port->portRect.bottom = port->portBits.bounds.bottom = static_cast<int16_t>(port->bufferHeight / s);
  }
  KivoInvalidateClip();
  SetPort(port);
  SetPort(remembered);
  ++gLiveOffscreens;
  return port;
}

KivoOffscreen* KivoNewOffscreenCurrentColors(int16_t width, int16_t height, int16_t depth) {
  return KivoNewOffscreen(width, height, depth, KivoGetScreenScale());
}

KivoOffscreen* KivoNewOffscreenRGBA(int16_t width, int16_t height) {
  KivoOffscreen* offscreen = KivoNewOffscreen(width, height, 32, 1);
  if (offscreen) offscreen->alphaWord = 1;
  return offscreen;
}

void KivoDisposeOffscreen(KivoOffscreen* offscreen) {
  if (!offscreen) return;
  // The port is closed while its record still exists; freeing the block first would leave
  // ClosePort reading released memory.
  ClosePort(offscreen);
  KivoDisposeBlock(offscreen);
  --gLiveOffscreens;
}

int64_t KivoLiveOffscreenCount() { return gLiveOffscreens; }

int16_t KivoOffscreenWidth(const KivoPort* port) {
  return port ? static_cast<int16_t>(port->bufferWidth / KivoGetBitsScale(&port->portBits)) : int16_t{0};
}

int16_t KivoOffscreenHeight(const KivoPort* port) {
  return port ? static_cast<int16_t>(port->bufferHeight / KivoGetBitsScale(&port->portBits)) : int16_t{0};
}

_cairo* KivoGetOffscreenCairo(KivoOffscreen* offscreen) { return KivoPortCairo(offscreen); }

// Address 1 is a marker and must not be dereferenced; KivoGetBitMapBase swaps it for the port's
// contentBase.
bool KivoBitMapUsesBuffer(const BitMap* bits) { return bits && bits->baseAddr == reinterpret_cast<Ptr>(1); }

Ptr KivoGetBitMapBase(const BitMap* bits) {
  if (!bits) return nullptr;
  return KivoBitMapUsesBuffer(bits) ? PortOfBits(bits)->contentBase : bits->baseAddr;
}

int32_t KivoGetBitMapRowBytes(const BitMap* bits) {
  if (!bits) return 0;
  // A port's own row stride: the 15-bit field overflows on wide 32-bit buffers.
  if (KivoBitMapUsesBuffer(bits) && PortOfBits(bits)->rowStride) return PortOfBits(bits)->rowStride;
  // Masks off the top bit, so a field of 0x8190 yields 400 bytes.
  return bits->rowBytes & 0x7FFF;
}

KivoPort* KivoGetDesktopPort() { return &gDesktopPort; }

// ---------------------------------------------------------------------------
// Drawn areas, themed erasing and cached menu-item images.

namespace {

// The theme brush of a document window's background.
constexpr int16_t kWindowBackgroundBrush = 15;

KivoCachedImage* gCachedHead = nullptr;
KivoCachedImage* gCachedTail = nullptr;

}  // namespace

int16_t KivoInvalOffscreenRect(KivoOffscreen*, const Rect*) { return 0; }

void KivoEraseRectThemeBackground(const Rect* r) {
  KivoPort* port = qd.thePort;
  if (!r || !port) return;
  KivoGraphicsHooks& hooks = KivoGetGraphicsHooks();
  Ptr state = nullptr;
  // Without a saved state there is nothing to restore at the end, so nothing is erased either.
  if (hooks.getThemeDrawingState(&state) != noErr) return;
  const bool colour = port->kind != 255 && port->kind != 254;
  hooks.setThemeBackground(kWindowBackgroundBrush, static_cast<int16_t>(port->depth), colour);
  EraseRect(r);
  // The window hook takes right and bottom inclusive.
  hooks.invalPortRect(r->left, r->top, static_cast<int16_t>(r->right - 1), static_cast<int16_t>(r->bottom - 1));
  hooks.setThemeDrawingState(state, true);
}

KivoCachedImage* KivoNewCachedImage(KivoOffscreen* offscreen) {
  auto* image = reinterpret_cast<KivoCachedImage*>(KivoNewBlockClear(sizeof(KivoCachedImage), FourCC("AoF3")));
  if (!image) return nullptr;
  image->offscreen = offscreen;
  image->references = 1;
  image->previous = gCachedTail;
  // On an empty list the new record becomes both head and tail.
  if (gCachedTail) gCachedTail->next = image;
  else gCachedHead = image;
  gCachedTail = image;
  return image;
}

void KivoReleaseCachedImage(KivoCachedImage* image) {
  if (!image) return;
  // The test keeps the unsigned count from wrapping below zero. A count of 2 drops to 1 and
  // returns; 1 drops to 0 and goes on to the disposal.
  if (image->references > 0) --image->references;
  if (image->references > 0) return;
  // Neighbours are joined before the record is freed. A record with no neighbour on one side moves
  // that end of the list only if it is that end.
  if (image->previous) image->previous->next = image->next;
  else if (gCachedHead == image) gCachedHead = image->next;
  if (image->next) image->next->previous = image->previous;
  else if (gCachedTail == image) gCachedTail = image->previous;
  KivoDisposeOffscreen(image->offscreen);
  KivoDisposeBlock(image);
}

KivoCachedImage* KivoFirstCachedImage() { return gCachedHead; }
