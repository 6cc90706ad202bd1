// Port records, the current port, the QuickDraw globals, the screen port and the port's pixel buffer.
#include <algorithm>
#include <cstring>

#include "toolkit/base/memory.h"
#include "toolkit/graphics/cairo_bridge.h"
#include "toolkit/graphics/colour.h"
#include "toolkit/graphics/copybits.h"
#include "toolkit/graphics/graphics_hooks.h"
#include "toolkit/graphics/offscreens.h"
#include "toolkit/graphics/quickdraw.h"
#include "toolkit/graphics/regions.h"

// Takes a drawing port from opening through sizing to closing, with qd.thePort as the shared
// current port that drawing calls without a port argument act on. KivoInitGraphics has to run
// first, because InitPort copies the screen port as a template for a new port. Opening gives a
// port its regions but no pixels; the buffer comes later, through KivoResizePortBuffer or a forced
// KivoSetPortBufferSize, and the graphics hooks allocate and free it. Changes to the origin, size,
// clip or current port invalidate the cached clip. A display change rebuilds buffers at the new
// scale and redraws the windows.
KivoQDGlobals qd{};

namespace {

KivoPort gScreenPort{};
// Multiplied with the display's own scale; a stored 0 is read as 1.
uint32_t gGlobalScale = 1;
bool gThemeBackgroundsOn = true;
constexpr Rect kWideOpen{-32767, -32767, 32767, 32767};

// Ignores picture recording, unlike KivoGetPortScale: buffer sizes need the real pixels per point
// even while a picture is being recorded.
int16_t ScaleOf(const KivoPort* port) {
  return port->portBits.backingScale == 0 ? int16_t{1} : port->portBits.backingScale;
}

void CopyPattern(Pattern* p, const uint8_t (&bytes)[8]) { std::memcpy(p->pat, bytes, 8); }

// The hook must see the bitmap and base before they are cleared. Because both are zeroed
// afterwards, a second call skips the hook and frees nothing twice. Depth, scale and portRect
// survive, so a new buffer can be made from them.
void ReleaseBuffer(KivoPort* port) {
  if (port->hasBuffer || port->bufferBase)
    KivoGetGraphicsHooks().releasePortBitmap(&port->bitmap, port->bufferBase);
  port->bitmap = KivoPortBitmap{};
  port->hasBuffer = 0;
  port->bufferBase = nullptr;
  port->contentBase = nullptr;
  port->bufferWidth = port->bufferHeight = 0;
  port->rowStride = 0;
  port->portBits.rowBytes = 0;
}

}  // namespace

// ---------------------------------------------------------------------------
// Start-up.

void KivoInitQuickDrawGlobals(const Rect* screenRect) {
  qd.randSeed = 1;
  qd.screenBits = BitMap{nullptr, 0, 1, *screenRect};
  qd.arrow = Cursor{};
  CopyPattern(&qd.dkGray, {0x77, 0xDD, 0x77, 0xDD, 0x77, 0xDD, 0x77, 0xDD});
  CopyPattern(&qd.ltGray, {0x88, 0x22, 0x88, 0x22, 0x88, 0x22, 0x88, 0x22});
  CopyPattern(&qd.gray, {0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA});
  CopyPattern(&qd.black, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF});
  CopyPattern(&qd.white, {0, 0, 0, 0, 0, 0, 0, 0});
}

void KivoInitScreenPort(const Rect* screenRect) {
  // The regions of an earlier start-up are picked up before the record is zeroed below, so that a
  // repeated call reuses them instead of losing the handles.
  RgnHandle vis = gScreenPort.visRgn ? gScreenPort.visRgn : NewRgn();
  RgnHandle clip = gScreenPort.clipRgn ? gScreenPort.clipRgn : NewRgn();
  gScreenPort = KivoPort{};
  gScreenPort.kind = 0;
  gScreenPort.portBits.baseAddr = reinterpret_cast<Ptr>(1);
  gScreenPort.portBits.backingScale = KivoGetScreenScale();
  gScreenPort.portBits.bounds = *screenRect;
  gScreenPort.portRect = *screenRect;
  gScreenPort.visRgn = vis;
  gScreenPort.clipRgn = clip;
  RectRgn(vis, screenRect);
  SetRectRgn(clip, -32000, -32000, 32000, 32000);
  gScreenPort.fgColor = blackColor;
  gScreenPort.bkColor = whiteColor;
  gScreenPort.rgbFgColor = RGBColor{0, 0, 0};
  gScreenPort.rgbBkColor = RGBColor{65535, 65535, 65535};
}

KivoPort* KivoGetScreenPort() { return &gScreenPort; }

// The region buffers are set up before the screen port, whose step already creates and fills
// regions.
void KivoInitGraphics(const Rect* screenRect) {
  KivoInitRgnBuffers();
  KivoInitQuickDrawGlobals(screenRect);
  KivoInitScreenPort(screenRect);
  KivoInitStandardPalette();
  KivoInstallPlatformHooks();
  KivoInstallCairoBridge();
  KivoInstallPixelPatterns();
  KivoInstallCopyBits();
  KivoGetGlobalClipRgn();
}

// ---------------------------------------------------------------------------
// Ports.

void InitPort(KivoPort* port, int16_t scale) {
  // The caller must have put both region handles in the port. They are held here because the
  // record copy would replace them with the screen port's handles, and closing this port would
  // then dispose of regions it shares.
  RgnHandle vis = port->visRgn;
  RgnHandle clip = port->clipRgn;
  *port = gScreenPort;
  port->visRgn = vis;
  port->clipRgn = clip;
  port->alphaWord = 1;
  port->pendingUpdateRect = gScreenPort.portRect;
  // The copy also brought over the screen port's buffer fields. They are cleared so that this port
  // does not draw into or free a buffer that is not its own.
  port->hasBuffer = 0;
  port->bufferBase = nullptr;
  port->contentBase = nullptr;
  port->bufferWidth = port->bufferHeight = 0;
  port->rowStride = 0;
  port->globalTop = port->globalLeft = 0;
  port->portBits.backingScale = scale;
  port->portBits.baseAddr = reinterpret_cast<Ptr>(1);
  // The headless port bitmap is made when the port is first sized or drawn.
  port->bitmap = KivoPortBitmap{};
  port->procs = nullptr;
  RectRgn(port->visRgn, &gScreenPort.portRect);
  RectRgn(port->clipRgn, &kWideOpen);
  // The port has to be current before PenNormal, ForeColor and BackColor, which take no port. It
  // stays current after the call.
  SetPort(port);
  // SetPort returns early when the port was already current, so the clip is invalidated and the
  // port bound again here to cover that case.
  KivoInvalidateClip();
  KivoPortBindHook(port);
  PenNormal();
  ForeColor(blackColor);
  BackColor(whiteColor);
}

void OpenPort(KivoPort* port) {
  // A global scale of 2 on a display of scale 2 opens the port at 4 pixels per point.
  KivoOpenPortWithScale(port, static_cast<int16_t>(KivoGetGlobalScale() * KivoGetScreenBackingScale()));
}

// For a port that is not open: the two region handles are overwritten, not disposed of.
void KivoOpenPortWithScale(KivoPort* port, int16_t scale) {
  port->visRgn = NewRgn();
  port->clipRgn = NewRgn();
  InitPort(port, scale);
}

// Frees what the port holds but not the record itself. When the port was current, no port is
// current afterwards, and the caller has to set one before drawing.
void ClosePort(KivoPort* port) {
  if (!port) return;
  DisposeRgn(port->visRgn);
  DisposeRgn(port->clipRgn);
  port->visRgn = port->clipRgn = nullptr;
  if (qd.thePort == port) qd.thePort = nullptr;
  KivoGraphicsHooks& hooks = KivoGetGraphicsHooks();
  if (port->pnPixPat) hooks.disposePixPat(port->pnPixPat);
  if (port->bkPixPat) hooks.disposePixPat(port->bkPixPat);
  port->pnPixPat = port->bkPixPat = nullptr;
  ReleaseBuffer(port);
}

void KivoReleasePortBuffer(KivoPort* port) {
  if (port) ReleaseBuffer(port);
}

void GetPort(KivoPort** port) { *port = qd.thePort; }
void GetPortCore(KivoPort** port) { *port = qd.thePort; }
KivoPort* GetQDGlobalsThePort() { return qd.thePort; }

void SetPort(KivoPort* port) { SetPortCore(port); }

void SetPortCore(KivoPort* port) {
  // Setting the same port again costs nothing, but it also neither rebinds nor invalidates. Code
  // that needs those for the current port must call them itself or clear qd.thePort first.
  if (port == qd.thePort) return;
  qd.thePort = port;
  KivoPortBindHook(port);
  if (port) KivoInvalidateClip();
}

// The top left corner stays where it is: left 10 with width 100 gives right 110. The visible
// region becomes the whole new port rect, dropping any earlier shape.
void PortSize(int16_t width, int16_t height) {
  KivoPort* port = qd.thePort;
  if (!port) return;
  port->portRect.right = static_cast<int16_t>(port->portRect.left + width);
  port->portRect.bottom = static_cast<int16_t>(port->portRect.top + height);
  RectRgn(port->visRgn, &port->portRect);
  port->portBits.bounds.right = static_cast<int16_t>(port->portBits.bounds.left + width);
  port->portBits.bounds.bottom = static_cast<int16_t>(port->portBits.bounds.top + height);
  // Not forced, so only a port that already has a buffer gets a new one; its old 32-bit pixels
  // stay at the top left.
  KivoSetPortBufferSize(port, width, height, 0, 0, false);
  KivoInvalidateClip();
}

// Renumbers the coordinates without moving pixels. From origin 0, 0, SetOrigin(10, 20) shifts
// portRect, the bitmap bounds and the visible region by 10 and 20. The clip region is not shifted,
// so the same clip numbers now cover other pixels.
void SetOrigin(int16_t h, int16_t v) {
  KivoPort* port = qd.thePort;
  if (!port) return;
  // Recorded before the test for a zero move, so a picture receives the call even when the origin
  // is unchanged.
  if (KivoIsRecordingRaster(port)) {
    const int16_t data[2] = {h, v};
    KivoPictureAppend(0x0C, data, 4);
  }
  const auto dh = static_cast<int16_t>(h - port->portRect.left);
  const auto dv = static_cast<int16_t>(v - port->portRect.top);
  if (dh == 0 && dv == 0) return;
  OffsetRect(&port->portRect, dh, dv);
  OffsetRect(&port->portBits.bounds, dh, dv);
  OffsetRgn(port->visRgn, dh, dv);
  KivoInvalidateClip();
}

void MovePortTo(int16_t left, int16_t top) {
  KivoPort* port = qd.thePort;
  if (!port) return;
  port->globalLeft = left;
  port->globalTop = top;
}

void ClipRect(const Rect* r) {
  KivoPort* port = qd.thePort;
  if (!port || !port->clipRgn) return;
  const Region& clip = **port->clipRgn;
  // A region of size 10 is a plain rectangle, so comparing the box is enough. An unchanged clip is
  // neither recorded again nor invalidated.
  if (clip.rgnSize == 10 && EqualRect(&clip.rgnBBox, r)) return;
  RectRgn(port->clipRgn, r);
  // Ten bytes are the whole region here, the size word and the box, since RectRgn has just made it
  // rectangular.
  if (KivoIsRecordingRaster(port)) KivoPictureAppend(0x01, *port->clipRgn, 10);
  KivoInvalidateClip();
}

// Gives 1 during recording, so coordinates scaled through here go into a picture in points, not
// device pixels.
int16_t KivoGetPortScale(const KivoPort* port) {
  if (!port || port->picRecording.picture) return 1;
  return ScaleOf(port);
}

int16_t KivoGetBitsScale(const BitMap* bits) {
  return bits->backingScale == 0 ? int16_t{1} : bits->backingScale;
}

// The result lies in one static Rect that the next call overwrites, so copy it before scaling
// another. At scale 2, {10, 20, 30, 40} becomes {20, 40, 60, 80}.
const Rect* KivoScaleRectForPort(const KivoPort* port, const Rect* r) {
  static Rect scaled;
  const int16_t s = KivoGetPortScale(port);
  if (s == 1) {
    scaled = *r;
    return &scaled;
  }
  const auto mul = [s](int16_t v) { return static_cast<int16_t>(static_cast<float>(v) * static_cast<float>(s)); };
  scaled = Rect{mul(r->top), mul(r->left), mul(r->bottom), mul(r->right)};
  return &scaled;
}

uint32_t KivoGetGlobalScale() { return gGlobalScale == 0 ? 1 : gGlobalScale; }
void KivoSetGlobalScale(uint32_t scale) { gGlobalScale = scale; }
int16_t KivoGetScreenBackingScale() { return KivoGetGraphicsHooks().displayScale(); }
int16_t KivoGetScreenScale() {
  return static_cast<int16_t>(KivoGetScreenBackingScale() * static_cast<int32_t>(KivoGetGlobalScale()));
}

// Each window gets the new scale, a fresh buffer, a checked position and a full redraw. The loop
// changes the current port, which is why it is remembered and put back at the end.
void KivoRescaleWindows() {
  KivoGraphicsHooks& hooks = KivoGetGraphicsHooks();
  KivoPort* remembered = qd.thePort;
  for (KivoPort* w = hooks.firstWindow(); w; w = hooks.nextWindow(w)) {
    const auto scale = static_cast<int16_t>(KivoGetGlobalScale() * KivoGetScreenBackingScale());
    // A port that is recording a picture keeps its scale and buffer; it is still placed and
    // redrawn below.
    if (!w->picRecording.picture) {
      w->portBits.backingScale = scale;
      // Read before ReleaseBuffer clears it. The new buffer then has to be forced, since an
      // unforced call returns when there is none.
      const bool had = w->hasBuffer != 0;
      const int16_t width = static_cast<int16_t>(w->portRect.right - w->portRect.left);
      const int16_t height = static_cast<int16_t>(w->portRect.bottom - w->portRect.top);
      ReleaseBuffer(w);
      if (had) KivoSetPortBufferSize(w, width, height, 0, 0, true);
    }
    Rect global = w->portRect;
    OffsetRect(&global, w->globalLeft, w->globalTop);
    Rect device;
    hooks.deviceRectForRect(&global, &device);
    // The hook is optional. Only when it is missing or returns false is the window pulled in here.
    if (!(hooks.placeWindow && hooks.placeWindow(w, &global, &device))) {
      // Moves the window up by the overhang: top 700 and bottom 1000 on a device ending at 900
      // become 600 and 900. A top below -31999 stays put, so the window gets shorter instead. The
      // right edge works the same way.
      if (global.bottom > device.bottom) {
        const auto d = static_cast<int16_t>(global.bottom - device.bottom);
        if (global.top >= -31999) global.top = static_cast<int16_t>(global.top - d);
        global.bottom = device.bottom;
      }
      if (global.right > device.right) {
        const auto d = static_cast<int16_t>(global.right - device.right);
        if (global.left >= -31999) global.left = static_cast<int16_t>(global.left - d);
        global.right = device.right;
      }
      hooks.setWindowBounds(w, &global);
    }
    hooks.readWindowPosition(w);
    SetPort(w);
    hooks.setThemeBackground(1, 24, true);
    KivoRasterEraseRect(w->portRect.left, w->portRect.top, w->portRect.right, w->portRect.bottom);
    hooks.callWindowDrawProc(w);
    hooks.addRectToUpdateRgn(&w->portRect);
  }
  const Rect screen = qd.screenBits.bounds;
  KivoInitScreenPort(&screen);
  // Cleared so that SetPort does not return early when the remembered port is also the last window
  // visited; its new buffer still has to be bound.
  qd.thePort = nullptr;
  SetPort(remembered);
}

void KivoHandleDisplayChanges() { KivoRescaleWindows(); }

// ---------------------------------------------------------------------------
// The port's pixel buffer.

void KivoSetPortBufferSize(KivoPort* port, int16_t width, int16_t height, int16_t h, int16_t v,
                           bool force) {
  if (!port) return;
  // Outside frame mode the given size is the content alone, so the left and right, then top and
  // bottom insets are added. In frame mode it is used as given.
  if (!port->frameMode) {
    width = static_cast<int16_t>(width + port->contentInsets[1] + port->contentInsets[3]);
    height = static_cast<int16_t>(height + port->contentInsets[0] + port->contentInsets[2]);
  }
  const int16_t s = ScaleOf(port);
  // Without force a missing buffer is not created. The sizes are compared in points: 400 pixels at
  // scale 2 match a width of 200.
  if (!force) {
    if (!port->hasBuffer) return;
    if (port->bufferWidth / s == width && port->bufferHeight / s == height) return;
  }
  // Zero means 32 bits, and depths from 1 to 7 are raised to 8.
  if (port->depth == 0) port->depth = 32;
  if (port->depth < 8) port->depth = 8;
  Ptr base = nullptr;
  KivoPortBitmap bitmap{};
  int32_t rowBytes = 0;
  // The new buffer is made while the old one still exists, because the old pixels are copied
  // across below.
  const bool made = KivoGetGraphicsHooks().createPortBitmap(port, static_cast<int16_t>(port->kind), width, height,
                                                            s, static_cast<int16_t>(port->depth), &base, &bitmap,
                                                            &rowBytes);
  const int32_t bpp = port->depth == 8 ? 1 : 4;
  // At least one point each way, so an empty port still has pixels: width 0 at scale 2 gives 2.
  const int32_t newWidth = (width < 1 ? 1 : width) * s;
  const int32_t newHeight = (height < 1 ? 1 : height) * s;
  if (made && port->hasBuffer && bpp == 4 && port->bufferBase) {
    // Keep the old pixels, moved by (h, v) points.
    const int32_t ox = h * s, oy = v * s;
    for (int32_t y = 0; y < port->bufferHeight; ++y) {
      const int32_t ny = y + oy;
      if (ny < 0 || ny >= newHeight) continue;
      // Clips the old row to what lands inside the new one. With ox 10, old width 200 and new
      // width 150, pixels 0 to 139 go to 10 to 149; with ox -10, pixels 10 to 159 go to 0 to 149.
      const int32_t x0 = std::max(0, -ox), x1 = std::min<int32_t>(port->bufferWidth, newWidth - ox);
      if (x1 <= x0) continue;
      std::memcpy(base + ny * rowBytes + (x0 + ox) * 4, port->bufferBase + y * port->rowStride + x0 * 4,
                  static_cast<size_t>(x1 - x0) * 4);
    }
  }
  // Has to come after the copy and before the new fields are stored, since it clears them. If no
  // new buffer was made, the port is left without one.
  ReleaseBuffer(port);
  if (!made) return;
  port->bitmap = bitmap;
  port->bufferBase = base;
  port->hasBuffer = 1;
  port->rowStride = rowBytes;
  // Steps past the top and left insets. With insets 22 and 1, scale 2, 1600 bytes per row and 4
  // bytes per pixel, the offset is 70400 + 8.
  port->contentBase = port->frameMode ? base
                                      : base + port->contentInsets[0] * s * rowBytes +
                                            port->contentInsets[1] * s * bpp;
  // Only 15 bits fit: a row of 32768 bytes is stored as 0 here, so code reading the port's own
  // buffer must use rowStride.
  port->portBits.rowBytes = static_cast<uint16_t>((rowBytes & 0x7FFF) | (port->depth >= 2 ? 0x8000 : 0));
  port->bufferWidth = static_cast<int16_t>(newWidth);
  port->bufferHeight = static_cast<int16_t>(newHeight);
  SystemDependantPortBufferChanged(port);
}

// Makes a first buffer from portRect; a port that has one, or whose buffer belongs to someone
// else, is left alone.
void KivoResizePortBuffer(KivoPort* port) {
  if (!port || port->bufferOwned || port->hasBuffer) return;
  if (port->depth == 0) port->depth = 32;
  if (port->depth < 8) port->depth = 8;
  const Rect& r = port->portRect;
  KivoSetPortBufferSize(port, static_cast<int16_t>(r.right - r.left), static_cast<int16_t>(r.bottom - r.top), 0,
                        0, true);
}

// Each output pointer may be null, and for a null port none is written. The result is also null
// while a port with its own pixels has no buffer yet, so check it before use.
Ptr KivoGetPortPixels(const KivoPort* port, Rect* bounds, int32_t* rowBytes, int16_t* depth) {
  if (!port) return nullptr;
  if (bounds) *bounds = port->portBits.bounds;
  const bool own = port->portBits.baseAddr == reinterpret_cast<Ptr>(1);
  // The port's own buffer gives the full stride; a foreign base has only the 15-bit field, taken
  // without its PixMap bit.
  if (rowBytes) *rowBytes = own ? port->rowStride : (port->portBits.rowBytes & 0x7FFF);
  if (depth) *depth = static_cast<int16_t>(port->depth);
  return own ? port->contentBase : port->portBits.baseAddr;
}

// ---------------------------------------------------------------------------
// Accessors.

int16_t GetPortTextFont(const KivoPort* port) { return port ? port->txFont : 0; }
int16_t KivoGetTextFont() { return qd.thePort ? qd.thePort->txFont : 0; }
uint8_t KivoGetTextFace() { return qd.thePort ? qd.thePort->txFace : 0; }
int16_t KivoGetTextMode() { return qd.thePort ? qd.thePort->txMode : 0; }
float KivoGetTextSizeFloat() { return qd.thePort ? qd.thePort->txSize : 0.0f; }
int32_t KivoGetSpaceExtra() { return qd.thePort ? qd.thePort->spExtra : 0; }
float KivoGetPortTextSizeFloat(const KivoPort* port) { return port ? port->txSize : 0.0f; }
int16_t KivoGetPenSizeMax() {
  return qd.thePort ? std::max(qd.thePort->pnSize.h, qd.thePort->pnSize.v) : int16_t{0};
}
Rect KivoGetScreenBitsBounds() { return qd.screenBits.bounds; }
bool KivoThemeBackgroundsOn() { return gThemeBackgroundsOn; }
void KivoSetThemeBackgroundsOn(bool on) { gThemeBackgroundsOn = on; }
// For a null port the caller's value is left as it was, so set it beforehand. The two
// current-colour getters below do the same when no port is current.
void KivoGetPortPenSize(const KivoPort* port, Point* size) {
  if (port) *size = port->pnSize;
}
const BitMap* KivoGetCurrentPortBits() { return qd.thePort ? &qd.thePort->portBits : nullptr; }
bool KivoIsPictureBeingDefined(const KivoPort* port) { return port && port->picRecording.picture; }
void KivoCurrentForeColor(RGBColor* c) {
  if (qd.thePort) *c = qd.thePort->rgbFgColor;
}
void KivoCurrentBackColor(RGBColor* c) {
  if (qd.thePort) *c = qd.thePort->rgbBkColor;
}
// Without a current port the answer is 0, 0, and it is still written through pt. A pen at h 2, v 3
// returns 2 * 65536 + 3 = 131075.
int32_t KivoGetPenLocation(Point* pt) {
  const Point p = qd.thePort ? qd.thePort->pnLoc : Point{0, 0};
  if (pt) *pt = p;
  return KivoPackPoint(p);
}
