// Float paths: drawing through Cairo, recording into pictures, the path text of picture comments, and conversions.
//
// A path is a list of 24-byte segments {incoming handle, anchor, outgoing
// handle}; consecutive anchors are joined by the cubic curve through the
// first one's outgoing and the second one's incoming handle, so a segment
// whose three points coincide is a straight corner.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include <cairo.h>

#include "toolkit/base/figures.h"
#include "toolkit/base/memory.h"
#include "toolkit/graphics/graphics_hooks.h"
#include "toolkit/graphics/cairo_bridge.h"
#include "toolkit/graphics/regions.h"
#include "toolkit/pictures/picture_internal.h"
#include "toolkit/pictures/pictures.h"

namespace {

// Needs at least one segment, as the first anchor is read at once. Adds the path to the context
// without drawing it, so the caller chooses stroke or fill.
void BuildCairoPath(cairo_t* cr, const KivoPathSegment* s, int32_t count, bool closed) {
  cairo_move_to(cr, s[0].p[2], s[0].p[3]);
  const auto edge = [&](const KivoPathSegment& a, const KivoPathSegment& b) {
    // Only the two handles that face this edge count. The edge is a plain line when both lie on
    // their anchors; a handle on the far side of either point doesn't matter.
    const bool straight = a.p[4] == a.p[2] && a.p[5] == a.p[3] && b.p[0] == b.p[2] && b.p[1] == b.p[3];
    if (straight)
      cairo_line_to(cr, b.p[2], b.p[3]);
    else
      cairo_curve_to(cr, a.p[4], a.p[5], b.p[0], b.p[1], b.p[2], b.p[3]);
  };
  for (int32_t i = 1; i < count; ++i) edge(s[i - 1], s[i]);
  if (closed) {
    // The way back to the start is added as an edge of its own, since closing alone would join the
    // ends by a straight line and lose the curve. Closing then gives the start a join instead of
    // two caps.
    if (count > 1) edge(s[count - 1], s[0]);
    cairo_close_path(cr);
  }
}

void SetColour(cairo_t* cr, const KivoVerbColor& c) {
  cairo_set_source_rgba(cr, c.red / 65535.0, c.green / 65535.0, c.blue / 65535.0, c.alpha / 255.0);
}

}  // namespace

// Saves the port's context and clips it to what the clip and visible regions share. Each result
// that isn't null must go to KivoEndPortDrawing, which undoes the save; after null there is
// nothing to end.
cairo_t* KivoBeginPortDrawing(KivoPort* port) {
  cairo_t* cr = port ? KivoPortCairo(port) : nullptr;
  if (!cr) return nullptr;
  cairo_save(cr);
  RgnHandle area = NewRgn();
  if (area) {
    if (port->clipRgn && port->visRgn) SectRgn(port->clipRgn, port->visRgn, area);
    else if (port->clipRgn) CopyRgn(port->clipRgn, area);
    else if (port->visRgn) CopyRgn(port->visRgn, area);
    Handle rects = KivoRegionToRects(area, nullptr, nullptr);
    const int32_t n = rects ? GetHandleSize(rects) / 16 : 0;
    const auto* r = rects ? reinterpret_cast<const KivoFRect*>(*rects) : nullptr;
    // In a list of several entries the first is passed over, and a single entry is used as it is.
    for (int32_t i = n > 1 ? 1 : 0; i < n; ++i)
      cairo_rectangle(cr, r[i].left, r[i].top, r[i].right - r[i].left, r[i].bottom - r[i].top);
    // With no rectangles nothing may be drawn, so the clip is made from one without area.
    if (n == 0) cairo_rectangle(cr, 0, 0, 0, 0);
    cairo_clip(cr);
    if (rects) DisposeHandle(rects);
    DisposeRgn(area);
  }
  return cr;
}

// The restore drops the clip, colour and operator set for this drawing; the flush then makes the
// pixels ready for code that reads them without Cairo. Null is accepted.
void KivoEndPortDrawing(cairo_t* cr) {
  if (!cr) return;
  cairo_restore(cr);
  cairo_surface_flush(cairo_get_target(cr));
}

// The reverse of the kind written by KivoSerialisePath for verbs 0, 1 and 5.
int32_t KivoPathKindToVerb(int32_t kind) { return kind == 0 ? 1 : kind == 1 ? 0 : 5; }

// The handles are counted along with the anchors. A cubic never leaves the hull of its four
// points, so the box holds each curve without solving it, though it may be larger than needed.
void KivoFloatPathBounds(float width, const KivoPathSegment* segments, int32_t count, Rect* out) {
  if (count <= 0) {
    *out = Rect{0, 0, 0, 0};
    return;
  }
  float l = segments[0].p[0], r = l, t = segments[0].p[1], b = t;
  for (int32_t i = 0; i < count; ++i)
    for (int k = 0; k < 6; k += 2) {
      l = std::min(l, segments[i].p[k]);
      r = std::max(r, segments[i].p[k]);
      t = std::min(t, segments[i].p[k + 1]);
      b = std::max(b, segments[i].p[k + 1]);
    }
  const float g = width / 2;
  // Limited before the cast, since a float outside the 16-bit range has no defined result. For x
  // from 10 to 20 and a width of 4 the box runs from 8 to 23, the extra one covering a partly
  // touched pixel.
  const auto c = [](float v) { return static_cast<int16_t>(std::trunc(std::clamp(v, -32000.0f, 32000.0f))); };
  *out = Rect{c(t - g), c(l - g), c(b + g + 1), c(r + g + 1)};
}

void KivoFillStrokeFloatPath(KivoPort* port, const KivoPathSegment* segments, int32_t count, int32_t verb,
                             int32_t cap, int32_t join, float mitre, float width) {
  if (!port || port->pnVis < 0 || count <= 0) return;
  cairo_t* cr = KivoBeginPortDrawing(port);
  if (!cr) return;
  KivoVerbColor colour;
  KivoGetVerbColor(port, verb, &colour);
  const bool stroke = verb == kFVerbFrame || verb == kFVerbClosedFrame;
  // Only the open frame verb leaves the ends apart; fills are closed too.
  BuildCairoPath(cr, segments, count, verb != kFVerbFrame);
  // Invert, and any verb drawn with an exclusive-or pen (the raster invert pen).
  if (verb == kFVerbInvert || (port->pnMode & 7) == 2) {
    // The difference of white and a colour is its inverse, so drawing the same path twice brings
    // the old pixels back, apart from soft edges.
    cairo_set_operator(cr, CAIRO_OPERATOR_DIFFERENCE);
    cairo_set_source_rgba(cr, 1, 1, 1, 1);
  } else {
    if (colour.alpha == 255) cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    SetColour(cr, colour);
  }
  if (stroke) {
    cairo_set_line_width(cr, width);
    cairo_set_line_cap(cr, cap == kPathCapRound ? CAIRO_LINE_CAP_ROUND
                           : cap == kPathCapSquare ? CAIRO_LINE_CAP_SQUARE
                                                   : CAIRO_LINE_CAP_BUTT);
    cairo_set_line_join(cr, join == kJoinRound ? CAIRO_LINE_JOIN_ROUND
                            : join == kJoinBevel ? CAIRO_LINE_JOIN_BEVEL
                                                 : CAIRO_LINE_JOIN_MITER);
    cairo_set_miter_limit(cr, mitre < 1 ? 1 : mitre);
    cairo_stroke(cr);
  } else {
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    cairo_fill(cr);
  }
  KivoEndPortDrawing(cr);
  Rect box;
  // A stroke reaches half its width beyond the path, a fill doesn't. The area is reported after
  // the drawing is flushed, so a redraw finds the new pixels.
  KivoFloatPathBounds(stroke ? width : 0, segments, count, &box);
  KivoGetGraphicsHooks().invalPortRect(box.left, box.top, box.right, box.bottom);
}

void KivoFillFPath(Handle path, int32_t count, bool, bool, bool, float, float) {
  KivoPort* port = qd.thePort;
  if (!port || !path) return;
  // The count is cut to the whole 24-byte segments in the handle, so a count too large can't read
  // past its end.
  count = std::min(count, GetHandleSize(path) / 24);
  // One point encloses nothing.
  if (count < 2) return;
  const int8_t state = HGetState(path);
  // The segments are passed as a bare pointer while the drawing makes and frees handles, so the
  // block must not move. The caller's lock state is put back afterwards.
  HLock(path);
  KivoFillStrokeFloatPath(port, reinterpret_cast<const KivoPathSegment*>(*path), count, kFVerbPaint, kPathCapButt,
                          kJoinMiter, 1.414f, 0.0f);
  HSetState(path, state);
}

void KivoDrawFloatPath(const KivoPathSegment* segments, int32_t count, int32_t verb, int32_t cap,
                       int32_t join, float width, float mitre) {
  KivoPort* port = qd.thePort;
  if (!port || count <= 0) return;
  // This kind of recording takes the path in place of drawing it. The width is stored as passed,
  // before a 0 is replaced by the pen's size.
  if (KivoIsRecordingFPCT(port)) {
    KivoRecordFPCT(kFPCTShape, segments, static_cast<int>(count), static_cast<int>(verb),
                   static_cast<double>(width), static_cast<int>(join), static_cast<double>(mitre));
    return;
  }
  if (port->picRecording.picture && port->quickDrawMode == 1) {
    // Binary pictures carry the path as text comments for readers that know it.
    for (int32_t start = 0; start < count; start += 100) {
      // Each piece has its own header and count: 250 points go out as 100, 100 and 50. A piece
      // that can't be made ends the loop, but the closing comment is still tried.
      Handle text = KivoSerialisePath(segments + start, std::min<int32_t>(100, count - start), verb, cap, join, mitre);
      if (!text) break;
      PicComment(5479, static_cast<int16_t>(std::min<int32_t>(GetHandleSize(text), 32767)), text);
      DisposeHandle(text);
    }
    Handle stop = NewHandle(4, FourCC("Abz1"));
    if (stop) {
      std::memcpy(*stop, "STOP", 4);
      PicComment(5479, 4, stop);
      DisposeHandle(stop);
    }
  }
  // Tested after the recording, so a path drawn with a hidden pen still gets into the picture.
  if (port->pnVis < 0) return;
  if (width == 0) width = std::max(port->penWidthF, port->penHeightF);
  KivoFillStrokeFloatPath(port, segments, count, verb, cap, join, mitre, width);
}

void KivoAppendPathNumber(Handle h, float value) {
  char buf[kFPCTFigureSize + 1];
  KivoFPCTFormatFloat(value, buf);
  // The buffer has one byte more than a figure needs, for this space. It separates the numbers,
  // and the text is appended without its end mark.
  std::strcat(buf, " ");
  PtrAndHand(buf, h, static_cast<int32_t>(std::strlen(buf)));
}

// Writes a header with kind, cap, join, mitre limit and count, then six numbers for each segment.
// The caller must dispose of the handle; null means the text could not be made.
Handle KivoSerialisePath(const KivoPathSegment* segments, int32_t count, int32_t verb, int32_t cap, int32_t join,
                         float mitre) {
  Handle h = NewHandle(0, FourCC("Abz1"));
  if (!h) return nullptr;
  char buf[128], mitreText[kFPCTFigureSize];
  const int kind = verb == 5 ? 2 : verb == 0 ? 1 : 0;
  KivoFormatFixedFigure(static_cast<double>(mitre), 4, mitreText, sizeof mitreText);
  std::snprintf(buf, sizeof buf, "START %d %d %d %d %d %s %d ", 256, kind, 1, static_cast<int>(cap),
                static_cast<int>(join), mitreText, static_cast<int>(count));
  if (PtrAndHand(buf, h, static_cast<int32_t>(std::strlen(buf))) != noErr) {
    DisposeHandle(h);
    return nullptr;
  }
  for (int32_t i = 0; i < count; ++i) {
    // The text names the anchor first, then the incoming and outgoing handles, while memory holds
    // the incoming handle first.
    static constexpr int kOrder[6] = {2, 3, 0, 1, 4, 5};
    for (int k : kOrder) KivoAppendPathNumber(h, segments[i].p[k]);
  }
  if (MemError() != noErr) {
    DisposeHandle(h);
    return nullptr;
  }
  return h;
}

void KivoStrokeLineF(int32_t cap, float x0, float y0, float x1, float y1, float width) {
  KivoPort* port = qd.thePort;
  if (!port) return;
  if (width <= 0) width = KivoGetPenSizeMax();
  // All three points of each end coincide, so the edge is straight. The open verb keeps it from
  // being closed back on itself.
  const KivoPathSegment segs[2] = {{{x0, y0, x0, y0, x0, y0}}, {{x1, y1, x1, y1, x1, y1}}};
  KivoDrawFloatPath(segs, 2, kFVerbFrame, cap, kJoinRound, width, 1.0f);
}

Handle KivoPolyToFPath(PolyHandle poly) { return KivoPolyToFloatPath(poly); }

// Makes a new handle that the caller owns and leaves the polygon as it was. A polygon without
// points gives an empty handle, unlike the null for a missing polygon or lack of memory.
Handle KivoPolyToFloatPath(PolyHandle poly) {
  if (!poly) return nullptr;
  const int32_t size = GetHandleSize(poly);
  Handle out = NewHandle(0, FourCC("bphp"));
  if (!out || size <= 10) return out;
  int16_t polySize;
  std::memcpy(&polySize, *poly, 2);
  // The header takes 10 bytes and each point 4, so a size of 26 gives 4 points and 96 bytes of
  // path. The smaller of the stored and real sizes is used, so a wrong size word can't lead past
  // the block; it is read unsigned to allow more than 32767.
  const int32_t n = (std::min<int32_t>(size, static_cast<uint16_t>(polySize)) - 10) / 4;
  if (n <= 0) return out;
  SetHandleSize(out, n * 24);
  if (MemError() != noErr) {
    DisposeHandle(out);
    return nullptr;
  }
  for (int32_t i = 0; i < n; ++i) {
    int16_t vh[2];
    std::memcpy(vh, *poly + 10 + 4 * i, 4);
    // A polygon stores the vertical coordinate first, so the two are swapped here.
    const float x = vh[1], y = vh[0];
    const KivoPathSegment s = {{x, y, x, y, x, y}};
    std::memcpy(*out + 24 * i, &s, 24);
  }
  return out;
}
