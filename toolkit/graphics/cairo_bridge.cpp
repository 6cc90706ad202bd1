// The Cairo bridge of ports: buffers and contexts at the backing scale, frame mode and insets, float paths, lines, text runs and clip rectangles.
#include "toolkit/graphics/cairo_bridge.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "toolkit/base/error_message.h"
#include "toolkit/base/memory.h"
#include "toolkit/graphics/graphics_hooks.h"
#include "toolkit/graphics/regions.h"

namespace {

// Cairo tells user data apart by the address of the key, not by what it holds, so this object must
// stay one static constant for as long as any surface lives.
const cairo_user_data_key_t kBufferKey{};
// Marks a port bitmap that has bytes but no Cairo context. It is not a real address, so it must be
// compared and filtered out before any pointer in a context field reaches a Cairo call.
void* const kPlainBuffer = reinterpret_cast<void*>(1);

// A scale of zero or less counts as 1, so callers may divide buffer sizes by the result without a
// check of their own.
int16_t ScaleOf(const KivoPort* port) {
  return port->portBits.backingScale < 1 ? int16_t{1} : port->portBits.backingScale;
}

// Gives null both for an empty record and for the plain-buffer marker, so callers need a single
// test before using Cairo.
cairo_t* ContextOf(const KivoPort* port) {
  void* c = port->bitmap.context;
  return c && c != kPlainBuffer ? static_cast<cairo_t*>(c) : nullptr;
}

// Runs when the last reference to the image surface goes away; from then on the pixel pointer kept
// in the port is dead.
void FreeBuffer(void* data) { KivoDisposeBlock(data); }

// Where the port's local origin lies in the buffer, in points.
void LocalOrigin(const KivoPort* port, double* x, double* y) {
  *x = -port->portBits.bounds.left + (port->frameMode ? 0 : port->contentInsets[1]);
  *y = -port->portBits.bounds.top + (port->frameMode ? 0 : port->contentInsets[0]);
}

// Replaces the whole matrix, so nothing left by an earlier drawing adds up. The scale is set
// before the translation, which makes the origin count in points: at scale 2 with a left inset of
// 10 and bounds.left 0, local x 5 lands on pixel (5 + 10) * 2 = 30, or on pixel 10 in frame mode.
void SetLocalTransform(cairo_t* cr, const KivoPort* port) {
  const double s = ScaleOf(port);
  double ox, oy;
  LocalOrigin(port, &ox, &oy);
  cairo_identity_matrix(cr);
  cairo_scale(cr, s, s);
  cairo_translate(cr, ox, oy);
}

// Calls `rect(left, top, right, bottom)` for each rectangle of a region
// record, band by band: every scan line toggles the covered x intervals, and
// the intervals covered between two successive lines make one rectangle each.
template <typename Proc>
void ForEachRgnRect(const Region* rgn, Proc rect) {
  // Ten bytes are the size word and the bounding box alone, which is a plain rectangle; an empty
  // box produces no call.
  if (rgn->rgnSize <= 10) {
    const Rect& b = rgn->rgnBBox;
    if (b.left < b.right && b.top < b.bottom) rect(b.left, b.top, b.right, b.bottom);
    return;
  }
  const auto* words = reinterpret_cast<const int16_t*>(rgn);
  const int32_t count = rgn->rgnSize / 2;
  // The scan lines start after the five header words. Each line is its y, its inversion points and
  // a terminator, and one more terminator ends the region.
  int32_t i = 5;
  std::vector<int16_t> coverage, next;
  int16_t previousY = 0;
  while (i < count && words[i] != kRgnEnd) {
    const int16_t y = words[i++];
    // The coverage still describes the band above this line, so it is emitted before the line's
    // points are applied. With points 0, 10 at y 0, then 10, 20 at y 5, then 0, 20 at y 12, the
    // calls are (0, 0, 10, 5) and (0, 5, 20, 12). The first line finds no coverage and emits
    // nothing.
    for (size_t k = 0; k + 1 < coverage.size(); k += 2) rect(coverage[k], previousY, coverage[k + 1], y);
    // Exclusive-or of the covered points with the line's inversion points.
    next.clear();
    size_t k = 0;
    // This is a merge of two sorted lists, so the points of a line must ascend. A point already in
    // the coverage cancels out; a new one is inserted in its place.
    while (i < count && words[i] != kRgnEnd) {
      const int16_t x = words[i++];
      while (k < coverage.size() && coverage[k] < x) next.push_back(coverage[k++]);
      if (k < coverage.size() && coverage[k] == x) ++k;
      else next.push_back(x);
    }
    while (k < coverage.size()) next.push_back(coverage[k++]);
    coverage.swap(next);
    ++i;  // the line's terminator
    previousY = y;
  }
}

// Narrows the context's clip (in local coordinates) to the port's clip region
// within its visible region, and to `extra` when given.
void ClipToPort(cairo_t* cr, KivoPort* port, const Rect* extra) {
  // The regions are in local coordinates, so the context must already carry the local transform
  // when this runs.
  RgnHandle area = NewRgn();
  if (!area) return;
  if (port->clipRgn && port->visRgn) SectRgn(port->clipRgn, port->visRgn, area);
  else if (port->clipRgn) CopyRgn(port->clipRgn, area);
  else if (port->visRgn) CopyRgn(port->visRgn, area);
  if (extra) {
    RgnHandle r = NewRgn();
    if (r) {
      RectRgn(r, extra);
      SectRgn(area, r, area);
      DisposeRgn(r);
    }
  }
  bool any = false;
  ForEachRgnRect(*area, [&](int16_t l, int16_t t, int16_t r, int16_t b) {
    cairo_rectangle(cr, l, t, r - l, b - t);
    any = true;
  });
  // An empty area must still make a clip: the zero-sized rectangle leaves nothing drawable.
  if (!any) cairo_rectangle(cr, 0, 0, 0, 0);
  // Clipping only ever narrows the current clip, and it also clears the path. The caller's
  // cairo_restore brings the wider clip back.
  cairo_clip(cr);
  DisposeRgn(area);
}

// Marks the user-space extents of what was just drawn dirty in the port.
void ReportDrawn(KivoPort* port, double x1, double y1, double x2, double y2) {
  // The hook takes no port, so only drawing in the current port is reported. The box is rounded
  // outwards, so 1.2 to 3.7 becomes 1 to 4, and it is limited before the conversion to 16 bits.
  if (port != qd.thePort || x2 <= x1 || y2 <= y1) return;
  const auto clamp = [](double v) { return KivoPinToInt16(std::clamp(v, -32767.0, 32767.0)); };
  KivoGetGraphicsHooks().invalPortRect(clamp(std::floor(x1)), clamp(std::floor(y1)), clamp(std::ceil(x2)),
                                       clamp(std::ceil(y2)));
}

void SetCap(cairo_t* cr, int16_t cap) {
  cairo_set_line_cap(cr, cap == 0 ? CAIRO_LINE_CAP_ROUND : cap == 1 ? CAIRO_LINE_CAP_SQUARE : CAIRO_LINE_CAP_BUTT);
}

// Starts a drawing of the bridge: the port's context, set for local points and
// clipped to the port, its state saved. Null when the port has no context.
cairo_t* BeginDrawing(KivoPort* port, bool antiAlias) {
  // KivoPortCairo sets the transform before the state is saved, so the restore in EndDrawing
  // undoes the clip, antialiasing and line settings but keeps that transform. Each non-null result
  // needs one EndDrawing.
  cairo_t* cr = port ? KivoPortCairo(port) : nullptr;
  if (!cr) return nullptr;
  cairo_save(cr);
  cairo_set_antialias(cr, antiAlias ? CAIRO_ANTIALIAS_DEFAULT : CAIRO_ANTIALIAS_NONE);
  ClipToPort(cr, port, nullptr);
  return cr;
}

void EndDrawing(cairo_t* cr) {
  cairo_restore(cr);
  // Pending Cairo output has to reach the buffer before other code touches its words directly; the
  // mark-dirty call in KivoPortCairo covers the opposite direction.
  cairo_surface_flush(cairo_get_target(cr));
}

bool CreatePortBitmapHook(KivoPort*, int16_t kind, int16_t width, int16_t height, int16_t scale, int16_t depth,
                          Ptr* base, KivoPortBitmap* bitmap, int32_t* rowBytes) {
  KivoCreatePortBitmap(kind, width, height, scale, depth, base, bitmap, rowBytes);
  // KivoCreatePortBitmap returns 1 even when it fails, so success is read from the base pointer
  // instead.
  return *base != nullptr;
}

}  // namespace

void KivoInstallCairoBridge() {
  KivoGraphicsHooks& hooks = KivoGetGraphicsHooks();
  hooks.createPortBitmap = CreatePortBitmapHook;
  hooks.releasePortBitmap = KivoReleasePortBitmap;
}

// ---------------------------------------------------------------------------
// Contexts and port buffers.

cairo_t* CocoaCreateBitmapContext(int32_t width, int32_t height, int16_t, bool, bool) {
  // Cairo has one 32-bit format: premultiplied alpha, the alpha byte first.
  const int32_t stride = cairo_format_stride_for_width(CAIRO_FORMAT_ARGB32, width);
  // The product is taken in 64 bits because sizes that pass the side limits can still be too big:
  // 32767 x 32767 needs 131068 * 32767 bytes, about 4.29 billion, and is refused. Cairo gives a
  // negative stride for a width it cannot handle.
  const int64_t bytes = static_cast<int64_t>(stride) * height;
  if (width < 1 || height < 1 || width > 32767 || height > 32767 || stride < 0 || bytes > 0x7FFFFFFF) {
    std::fputs("CocoaCreateBitmapContext : Memory not allocated!\n", stderr);
    return nullptr;
  }
  Ptr data = KivoNewBlock(static_cast<int32_t>(bytes), FourCC("cbrg"));
  if (!data) {
    std::fputs("CocoaCreateBitmapContext : Memory not allocated!\n", stderr);
    return nullptr;
  }
  // All bytes 0xFF make opaque white in premultiplied ARGB.
  std::fill_n(reinterpret_cast<uint8_t*>(data), bytes, uint8_t{0xFF});
  cairo_surface_t* surface = cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(data),
                                                                 CAIRO_FORMAT_ARGB32, width, height, stride);
  // Until the user data is attached the surface does not own the block, so this failure path has
  // to free both. After it succeeds, destroying the surface frees the block.
  if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS ||
      cairo_surface_set_user_data(surface, &kBufferKey, data, FreeBuffer) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(surface);
    KivoDisposeBlock(data);
    std::fputs("CocoaCreateBitmapContext : Context not created!\n", stderr);
    return nullptr;
  }
  cairo_t* cr = cairo_create(surface);
  cairo_surface_destroy(surface);  // the context holds the surface, the surface its buffer
  // The buffer is not disposed here: it goes with the surface, and a second disposal would free it
  // twice.
  if (cairo_status(cr) != CAIRO_STATUS_SUCCESS) {
    cairo_destroy(cr);
    std::fputs("CocoaCreateBitmapContext : Context not created!\n", stderr);
    return nullptr;
  }
  return cr;
}

void CocoaReleaseBitmapContext(cairo_t* context) {
  if (context) cairo_destroy(context);
}

Ptr KivoBitmapContextData(cairo_t* context) {
  if (!context || context == kPlainBuffer) return nullptr;
  // The pointer belongs to the surface and is valid only while the context lives.
  return reinterpret_cast<Ptr>(cairo_image_surface_get_data(cairo_get_target(context)));
}

int32_t KivoBitmapContextRowBytes(cairo_t* context) {
  if (!context || context == kPlainBuffer) return 0;
  return cairo_image_surface_get_stride(cairo_get_target(context));
}

int16_t KivoBitmapContextHeight(cairo_t* context) {
  if (!context) return 0;
  if (context == kPlainBuffer) return 1000;
  return static_cast<int16_t>(cairo_image_surface_get_height(cairo_get_target(context)));
}

int16_t KivoCreatePortBitmap(int16_t kind, int16_t width, int16_t height, int16_t scale, int16_t depth,
                             Ptr* base, KivoPortBitmap* bitmap, int32_t* rowBytes) {
  *bitmap = KivoPortBitmap{};
  *base = nullptr;
  *rowBytes = 0;
  // Sides below 1 become 1 before scaling, so an empty port still gets a buffer: width 0 at scale
  // 2 gives 2 pixels. Both factors come from 16-bit values, so the product fits in 32 bits.
  const int32_t s = scale < 1 ? 1 : scale;
  const int32_t pw = (width < 1 ? 1 : width) * s;
  const int32_t ph = (height < 1 ? 1 : height) * s;
  if (depth == 8) {
    const int64_t bytes = static_cast<int64_t>(pw) * ph;
    if (bytes > 0x7FFFFFFF) return 1;
    // One byte per pixel and no padding between rows, which is why the row length equals the pixel
    // width.
    Ptr p = KivoNewBlock(static_cast<int32_t>(bytes), FourCC("\0hdc"));
    if (!p) return 1;
    *base = p;
    *rowBytes = pw;
    bitmap->context = kPlainBuffer;
    bitmap->contextCopy = kPlainBuffer;
    return 1;
  }
  cairo_t* cr = CocoaCreateBitmapContext(pw, ph, depth, true, kind == 255);
  if (!cr) return 1;
  *base = KivoBitmapContextData(cr);
  *rowBytes = KivoBitmapContextRowBytes(cr);
  // Both fields hold the same pointer but only one reference is owned, so a release must destroy
  // the context once.
  bitmap->context = cr;
  bitmap->contextCopy = cr;
  return 1;
}

void KivoReleasePortBitmap(KivoPortBitmap* bitmap, Ptr base) {
  // The context field decides who owns the pixels. With a real context the base points into the
  // surface's buffer and must not be disposed separately; with the marker or no context the base
  // is a block of its own. The record is cleared afterwards, but the base is passed by value, so
  // the caller has to forget its copy.
  if (bitmap->context == kPlainBuffer) {
    if (base) KivoDisposeBlock(base);
  } else if (bitmap->context) {
    CocoaReleaseBitmapContext(static_cast<cairo_t*>(bitmap->context));
  } else if (base) {
    KivoDisposeBlock(base);  // a buffer made by another creator
  }
  *bitmap = KivoPortBitmap{};
}

cairo_t* KivoPortCairo(KivoPort* port) {
  if (!port) return nullptr;
  // The context is fetched after this call, so one that is replaced by it is not used here.
  KivoResizePortBuffer(port);
  cairo_t* cr = ContextOf(port);
  if (!cr) return nullptr;
  cairo_surface_mark_dirty(cairo_get_target(cr));  // raster verbs write the words directly
  SetLocalTransform(cr, port);
  return cr;
}

int16_t KivoSetPortDepth(KivoPort* port, int16_t depth) {
  if (!port) return 0;
  // The new depth is stored before the buffer is made again below; values under 8 are raised to 8.
  port->depth = static_cast<uint16_t>(depth < 8 ? 8 : depth);
  const int16_t s = ScaleOf(port);
  int16_t width = static_cast<int16_t>(port->portRect.right - port->portRect.left);
  int16_t height = static_cast<int16_t>(port->portRect.bottom - port->portRect.top);
  // An existing buffer gives the size in points, measured before its fields are cleared. Outside
  // frame mode the insets come off, since KivoSetPortBufferSize is handed the content size there
  // and the full size in frame mode. A buffer 240 pixels wide at scale 2 with side insets of 5 and
  // 5 gives 110, or 120 in frame mode.
  if (port->hasBuffer) {
    width = static_cast<int16_t>(port->bufferWidth / s);
    height = static_cast<int16_t>(port->bufferHeight / s);
    if (!port->frameMode) {
      width = static_cast<int16_t>(width - port->contentInsets[1] - port->contentInsets[3]);
      height = static_cast<int16_t>(height - port->contentInsets[0] - port->contentInsets[2]);
    }
  }
  // A change of depth keeps no pixels: drop the old buffer before the new one.
  KivoGetGraphicsHooks().releasePortBitmap(&port->bitmap, port->bufferBase);
  // Clearing the flag and the pointers keeps the released buffer from being used again, and lets
  // the return value show whether a new one was made.
  port->hasBuffer = 0;
  port->bufferBase = port->contentBase = nullptr;
  port->bufferWidth = port->bufferHeight = 0;
  KivoSetPortBufferSize(port, width, height, 0, 0, true);
  return port->hasBuffer ? 1 : 0;
}

int16_t KivoSetPortFrameMode(KivoPort* port, int16_t mode) {
  if (!port) return 0;
  const int16_t previous = port->frameMode;
  // Only zero against non-zero counts, so going from 1 to 2 changes nothing. Passing the returned
  // value back restores the earlier mode.
  if ((mode != 0) == (previous != 0)) return previous;
  const int16_t s = ScaleOf(port);
  const int16_t* in = port->contentInsets;
  // In content mode the base skips the top inset rows and the left inset columns. With insets top
  // 20 and left 4, scale 2, a row stride of 1000 and 4 bytes per pixel, it moves by 20 * 2 * 1000
  // + 4 * 2 * 4 = 40032 bytes.
  if (port->hasBuffer && port->bufferBase) {
    const int32_t bpp = port->depth == 8 ? 1 : 4;
    port->contentBase = mode ? port->bufferBase
                             : port->bufferBase + static_cast<int64_t>(in[0]) * s * port->rowStride +
                                   static_cast<int64_t>(in[1]) * s * bpp;
  }
  // Only the right and bottom edges move, by the same amount either way, so switching there and
  // back restores the rectangles. The shift of the origin comes from LocalOrigin, which reads
  // frameMode.
  const int16_t dw = static_cast<int16_t>(mode ? in[1] + in[3] : -(in[1] + in[3]));
  const int16_t dh = static_cast<int16_t>(mode ? in[0] + in[2] : -(in[0] + in[2]));
  port->portRect.right = static_cast<int16_t>(port->portRect.right + dw);
  port->portBits.bounds.right = static_cast<int16_t>(port->portBits.bounds.right + dw);
  port->portRect.bottom = static_cast<int16_t>(port->portRect.bottom + dh);
  port->portBits.bounds.bottom = static_cast<int16_t>(port->portBits.bounds.bottom + dh);
  port->frameMode = static_cast<uint8_t>(mode ? 1 : 0);
  // KivoInvalidateClip takes no port, so this port is made current around the call, after its new
  // mode and rectangles are in place.
  KivoPort* remembered = qd.thePort;
  SetPort(port);
  KivoInvalidateClip();
  SetPort(remembered);
  return previous;
}

void KivoSetWindowContentInsets(KivoPort* port, const int16_t insets[4]) {
  if (!port) return;
  const int16_t s = ScaleOf(port);
  // This points into the port itself, so everything derived from the old insets must be computed
  // before the copy loop overwrites them.
  int16_t* old = port->contentInsets;
  int16_t width = static_cast<int16_t>(port->portRect.right - port->portRect.left);
  int16_t height = static_cast<int16_t>(port->portRect.bottom - port->portRect.top);
  if (port->hasBuffer) {
    // Buffer points less the old insets give the content size in either mode.
    width = static_cast<int16_t>(port->bufferWidth / s - old[1] - old[3]);
    height = static_cast<int16_t>(port->bufferHeight / s - old[0] - old[2]);
  }
  // How far the content's origin moves inside the buffer. Changing left and right insets from 10
  // and 10 to 15 and 5 keeps the width and gives a shift of 5.
  const int16_t dh = static_cast<int16_t>(insets[1] - old[1]);
  const int16_t dv = static_cast<int16_t>(insets[0] - old[0]);
  const bool had = port->hasBuffer != 0;
  for (int i = 0; i < 4; ++i) old[i] = insets[i];
  // Without a buffer the new insets are only stored; there are no pixels to move or resize.
  if (!had) return;
  if (port->frameMode) {
    width = static_cast<int16_t>(width + insets[1] + insets[3]);
    height = static_cast<int16_t>(height + insets[0] + insets[2]);
  }
  KivoSetPortBufferSize(port, width, height, dh, dv, true);
}

// ---------------------------------------------------------------------------
// Float paths, lines and text.

void CocoaDrawFloatPath(KivoPort* port, const float* nodes, int32_t count, uint16_t red, uint16_t green,
                        uint16_t blue, int16_t mode, int16_t fillRule, int16_t cap, int16_t join,
                        bool antiAlias, float lineWidth, float miterFactor) {
  if (!nodes || count < 1) return;
  cairo_t* cr = BeginDrawing(port, antiAlias);
  if (!cr) return;
  cairo_set_source_rgba(cr, red / 65535.0, green / 65535.0, blue / 65535.0, 1.0);
  // The index wraps, so the segment after the last node ends at node 0.
  const auto node = [nodes, count](int32_t i) { return nodes + 6 * (i % count); };
  // A last node lying exactly on the first already closes the outline. A closed path of 4 nodes
  // then has 3 segments instead of 4.
  const bool sameEnds = count > 1 && nodes[0] == node(count - 1)[0] && nodes[1] == node(count - 1)[1];
  const bool closed = mode == 0 || mode == 2;
  int32_t segments;
  if (closed) segments = sameEnds ? count - 1 : count;
  else segments = sameEnds ? count : count - 1;
  cairo_move_to(cr, nodes[0], nodes[1]);
  for (int32_t i = 0; i < segments; ++i) {
    const float* a = node(i);
    const float* b = node(i + 1);
    cairo_line_to(cr, a[0], a[1]);
    // The curve leaves by the outgoing control of its first node and arrives by the incoming
    // control of its second.
    cairo_curve_to(cr, a[4], a[5], b[2], b[3], b[0], b[1]);
  }
  SetCap(cr, cap);
  cairo_set_line_join(cr, join == 0 ? CAIRO_LINE_JOIN_MITER : join == 1 ? CAIRO_LINE_JOIN_BEVEL : CAIRO_LINE_JOIN_ROUND);
  cairo_set_miter_limit(cr, ScaleOf(port) * miterFactor);
  // Zero, negative and very thin widths are raised to 0.01, because Cairo strokes nothing at width
  // zero.
  cairo_set_line_width(cr, lineWidth < 0.01f ? 0.01 : lineWidth);
  double x1, y1, x2, y2;
  if (mode == 0) {
    cairo_close_path(cr);
    cairo_set_fill_rule(cr, fillRule == 1 ? CAIRO_FILL_RULE_WINDING : CAIRO_FILL_RULE_EVEN_ODD);
    // The extents are taken before filling, which clears the path, and before the state is
    // restored. They ignore the clip, so the reported box can be larger than what became visible.
    cairo_fill_extents(cr, &x1, &y1, &x2, &y2);
    cairo_fill(cr);
  } else {
    if (mode == 2) cairo_close_path(cr);
    cairo_stroke_extents(cr, &x1, &y1, &x2, &y2);
    cairo_stroke(cr);
  }
  EndDrawing(cr);
  ReportDrawn(port, x1, y1, x2, y2);
}

void CocoaDrawFloatLine(KivoPort* port, uint16_t red, uint16_t green, uint16_t blue, uint8_t alpha,
                        int16_t cap, bool antiAlias, float x1, float y1, float x2, float y2, float width) {
  cairo_t* cr = BeginDrawing(port, antiAlias);
  if (!cr) return;
  cairo_set_source_rgba(cr, red / 65535.0, green / 65535.0, blue / 65535.0, alpha / 255.0);
  SetCap(cr, cap);
  cairo_set_line_width(cr, width);
  cairo_move_to(cr, x1, y1);
  cairo_line_to(cr, x2, y2);
  double e[4];
  // Measured while the path still exists; cairo_stroke consumes it.
  cairo_stroke_extents(cr, &e[0], &e[1], &e[2], &e[3]);
  cairo_stroke(cr);
  EndDrawing(cr);
  ReportDrawn(port, e[0], e[1], e[2], e[3]);
}

int16_t KivoDrawUniTextRun(const uint16_t* text, int32_t count, float angle) {
  KivoPort* port = qd.thePort;
  if (!port) return 0;
  // An empty run draws nothing and leaves the pen alone, but still answers with its position.
  if (count <= 0 || !text) return port->pnLoc.h;
  KivoGraphicsHooks& hooks = KivoGetGraphicsHooks();
  float width = 0.0f;
  cairo_t* cr = BeginDrawing(port, true);
  if (cr) {
    width = hooks.drawTextRun(cr, port->txFont, port->txFace, port->txSize, text, count, &port->rgbFgColor,
                              angle, ScaleOf(port), port->penLocH, port->penLocV);
    EndDrawing(cr);
  } else {
    // A port without a context draws no glyphs here, but the width is still measured so that the
    // pen advances as it would after drawing.
    width = hooks.textRunWidth(port->txFont, port->txFace, port->txSize, text, count);
  }
  FontInfo info{};
  hooks.fontMetrics(port->txFont, &info, port->txSize);
  // The pen may stand anywhere a float reaches (a picture's text record puts
  // it there): the drawn box stays in doubles until ReportDrawn pins it.
  const double drawnLeft = std::trunc(port->penLocH), drawnRight = std::ceil(port->penLocH + width);
  const double drawnTop = std::trunc(port->penLocV - info.ascent), drawnBottom = std::trunc(port->penLocV + info.descent);
  if (angle != 0.0f) {
    // The rectangle turned about the pen: its corners' bounding box.
    const double a = angle * 0.017453292, c = std::cos(a), s = std::sin(a);
    double minX = 1e9, minY = 1e9, maxX = -1e9, maxY = -1e9;
    // All four corners are turned, because any of them can become an extreme of the box depending
    // on the angle.
    for (const double cx : {drawnLeft, drawnRight}) {
      for (const double cy : {drawnTop, drawnBottom}) {
        const double dx = cx - port->penLocH, dy = cy - port->penLocV;
        const double x = port->penLocH + dx * c + dy * s, y = port->penLocV - dx * s + dy * c;
        minX = std::min(minX, x), maxX = std::max(maxX, x), minY = std::min(minY, y), maxY = std::max(maxY, y);
      }
    }
    ReportDrawn(port, minX, minY, maxX, maxY);
    // The pen moves along the turned baseline: at 90 degrees a run 50 wide lifts it by 50 and
    // leaves its horizontal position practically unchanged.
    port->penLocH += static_cast<float>(std::cos(angle * 0.017453292) * width);
    port->penLocV -= static_cast<float>(std::sin(angle * 0.017453292) * width);
    port->pnLoc.v = KivoPinToInt16(port->penLocV);
  } else {
    ReportDrawn(port, drawnLeft, drawnTop, drawnRight, drawnBottom);
    port->penLocH += width;
  }
  // The float pen keeps the fraction for the next run; the integer pen is only its pinned copy.
  // The vertical one is refreshed just for turned runs, as a level run does not change it.
  port->pnLoc.h = KivoPinToInt16(port->penLocH);
  return port->pnLoc.h;
}

float KivoUniTextRunWidth(const uint16_t* text, int32_t count) {
  KivoPort* port = qd.thePort;
  if (!port || !text || count <= 0) return 0.0f;
  // The same slot that KivoDrawUniTextRun falls back on without a context; the pen is not touched.
  return KivoGetGraphicsHooks().textRunWidth(port->txFont, port->txFace, port->txSize, text, count);
}

// ---------------------------------------------------------------------------
// Rectangle lists and the context's state.

Handle KivoRgnToRectList(KivoPort* port, RgnHandle rgn) {
  if (!rgn || !*rgn) return nullptr;
  Handle list = NewHandle(0, FourCC("sdcr"));
  if (!list) return nullptr;
  // In content mode the insets turn local points into buffer points: with a left inset of 4, a
  // rectangle starting at 0 is listed at 4.
  const int16_t dh = port && !port->frameMode ? port->contentInsets[1] : 0;
  const int16_t dv = port && !port->frameMode ? port->contentInsets[0] : 0;
  std::vector<Rect> rects;
  ForEachRgnRect(*rgn, [&](int16_t l, int16_t t, int16_t r, int16_t b) {
    rects.push_back(Rect{static_cast<int16_t>(t + dv), static_cast<int16_t>(l + dh), static_cast<int16_t>(b + dv),
                         static_cast<int16_t>(r + dh)});
  });
  // An empty region yields an empty handle, not null, and KivoClipToRects treats the two
  // differently. The caller owns the handle and gives it back through KivoDisposeRectList.
  if (!rects.empty() && PtrAndHand(rects.data(), list, static_cast<int32_t>(rects.size() * sizeof(Rect))) != noErr) {
    DisposeHandle(list);
    return nullptr;
  }
  return list;
}

void KivoDisposeRectList(Handle list) {
  if (list) DisposeHandle(list);
}

void KivoClipToRects(_cairo* context, Handle rects, double scale) {
  if (!context || context == kPlainBuffer || !rects) return;
  // The rectangles are buffer points times the scale, whatever the drawing
  // transform is just now.
  cairo_matrix_t drawing;
  cairo_get_matrix(context, &drawing);
  cairo_identity_matrix(context);
  // A leftover path would otherwise become part of the clip.
  cairo_new_path(context);
  // The list has no header or count; its length follows from the handle size, so 24 bytes are
  // three rectangles.
  const int32_t n = GetHandleSize(rects) / static_cast<int32_t>(sizeof(Rect));
  const auto* list = reinterpret_cast<const Rect*>(*rects);
  for (int32_t i = 0; i < n; ++i) {
    const Rect& r = list[i];
    cairo_rectangle(context, r.left * scale, r.top * scale, (r.right - r.left) * scale, (r.bottom - r.top) * scale);
  }
  cairo_close_path(context);
  cairo_clip(context);  // no rectangle: nothing stays drawable
  // Only the matrix is put back. The narrowed clip stays until the caller restores a saved state
  // or resets the clip.
  cairo_set_matrix(context, &drawing);
}

int16_t SystemDependantScreenTransfer(KivoPort* source, RgnHandle region, _cairo* destination,
                                      int16_t destinationScale) {
  cairo_t* from = source ? ContextOf(source) : nullptr;
  if (!from || !region || !destination || destination == kPlainBuffer) return 0;  // a plain block: skipped
  const int16_t scale = ScaleOf(source);
  // A destination scale of zero or less counts as 1. Pixels are copied one to one, so the scales
  // must agree.
  if (scale != (destinationScale > 0 ? destinationScale : 1)) {
    KivoErrorMessage("SystemDependantScreenTransfer : not done");
    return 0;
  }
  Handle rects = KivoRgnToRectList(source, region);
  if (!rects) return 0;
  cairo_surface_t* pixels = cairo_get_target(from);
  cairo_surface_mark_dirty(pixels);  // raster verbs write the words directly
  cairo_save(destination);
  // With no transform, each source pixel lands on the same pixel of the destination. A region from
  // 10 to 20 at scale 2 covers pixels 20 to 40, before insets.
  cairo_identity_matrix(destination);
  KivoClipToRects(destination, rects, scale);
  // Replaces the destination pixels, alpha included, instead of blending over them. The clip
  // confines this to the region, and the restore below ends it.
  cairo_set_operator(destination, CAIRO_OPERATOR_SOURCE);
  cairo_set_source_surface(destination, pixels, 0, 0);
  cairo_paint(destination);
  cairo_restore(destination);
  KivoDisposeRectList(rects);
  return 1;
}

void KivoSaveCGState(_cairo* context) {
  if (context && context != kPlainBuffer) cairo_save(context);
}

void KivoRestoreCGState(_cairo* context) {
  if (context && context != kPlainBuffer) cairo_restore(context);
}

void KivoPortClipToRects(KivoPort* port, Handle list) {
  cairo_t* cr = port ? ContextOf(port) : nullptr;
  if (!cr) return;
  cairo_identity_matrix(cr);
  // Needed because KivoClipToRects can only narrow the clip. With a null list the context is left
  // unclipped.
  cairo_reset_clip(cr);
  KivoClipToRects(cr, list, ScaleOf(port));
}

// Saves and restores must be paired on the same port; one without a context ignores both.
void KivoPortSaveGState(KivoPort* port) { KivoSaveCGState(port ? ContextOf(port) : nullptr); }

void KivoPortRestoreGState(KivoPort* port) { KivoRestoreCGState(port ? ContextOf(port) : nullptr); }

void KivoPortBufferHook(KivoPort*, int32_t) {}
