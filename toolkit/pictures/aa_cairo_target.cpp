// A Cairo context over the current port's 32-bit pixels for one anti-aliased drawing call.
#include "toolkit/pictures/aa_cairo_target.h"

#include "toolkit/base/memory.h"
#include "toolkit/graphics/regions.h"
#include "toolkit/pictures/pictures.h"

// Wraps the pixels in place without copying them, so the port's buffer must outlive this object.
// The buffer is resized before its base, stride and size are read. Every early return leaves cr_
// null.
KivoAACairoTarget::KivoAACairoTarget() {
  KivoPort* port = qd.thePort;
  if (!port) return;
  KivoResizePortBuffer(port);
  if (port->depth < 24 || !port->contentBase || port->rowStride <= 0) return;
  const int32_t s = port->portBits.backingScale == 0 ? 1 : port->portBits.backingScale;
  int32_t w = port->bufferWidth, h = port->bufferHeight;
  if (!port->frameMode) {
    // The insets are in points and the buffer in pixels: 200 pixels with insets of 10 and 10 at
    // scale 2 leave 160.
    w -= (port->contentInsets[1] + port->contentInsets[3]) * s;
    h -= (port->contentInsets[0] + port->contentInsets[2]) * s;
  }
  if (w <= 0 || h <= 0) return;
  surface_ = cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(port->contentBase),
                                                 CAIRO_FORMAT_ARGB32, w, h, port->rowStride);
  if (cairo_surface_status(surface_) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(surface_);
    surface_ = nullptr;
    return;
  }
  cr_ = cairo_create(surface_);
  cairo_scale(cr_, s, s);
  // The effective clip is held in buffer points.
  KivoValidateClip();
  RgnHandle clip = KivoGetGlobalClipRgn();
  if (clip && *clip) {
    Handle rects = KivoRegionToRects(clip, nullptr, nullptr);
    const int32_t n = rects ? GetHandleSize(rects) / 16 : 0;
    const auto* r = rects ? reinterpret_cast<const KivoFRect*>(*rects) : nullptr;
    // A list of several entries starts at its second: of 3, entries 1 and 2 are added. A lone
    // entry is used itself.
    for (int32_t i = n > 1 ? 1 : 0; i < n; ++i)
      cairo_rectangle(cr_, r[i].left, r[i].top, r[i].right - r[i].left, r[i].bottom - r[i].top);
    if (n == 0) cairo_rectangle(cr_, 0, 0, 0, 0);
    cairo_clip(cr_);
    if (rects) DisposeHandle(rects);
  }
  // Moved after clipping, so the clip stays in buffer points while callers draw in local
  // coordinates: with bounds.left at -30, local 0 lands at point 30.
  cairo_translate(cr_, -port->portBits.bounds.left, -port->portBits.bounds.top);
}

// The context goes first, as it draws on the surface; the flush then brings pending drawing into
// the port's pixels.
KivoAACairoTarget::~KivoAACairoTarget() {
  if (cr_) cairo_destroy(cr_);
  if (surface_) {
    cairo_surface_flush(surface_);
    cairo_surface_destroy(surface_);
  }
}
