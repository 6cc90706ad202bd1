// Shape verbs of rectangles, round rects, ovals, arcs and polygons: one bottleneck per shape, raster or anti-aliased.
//
// Each verb family funnels into one function taking the verb. In a raster
// port (QuickDraw-mode flag set) it records the classic opcode into an open
// picture and draws with integer spans; in an anti-aliased port it hands the
// shape to the float engine through the `floatShape` hook.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "toolkit/base/memory.h"
#include "toolkit/graphics/graphics_hooks.h"
#include "toolkit/graphics/regions.h"

namespace {

// The verb pen of each filled verb.
int16_t VerbPenOf(int16_t verb) {
  // Frame has no case of its own and would get the fill pen; the bottlenecks handle it before they
  // reach WithVerbPen.
  switch (verb) {
    case kShapePaint: return kVerbPaint;
    case kShapeErase: return kVerbErase;
    case kShapeInvert: return kVerbInvert;
    default: return kVerbFill;
  }
}

// The picture stores a rect as four 16-bit values in the order top, left, bottom, right.
void RecordRect(uint16_t opcode, const Rect* r) {
  const int16_t data[4] = {r->top, r->left, r->bottom, r->right};
  KivoPictureAppend(opcode, data, 8);
}

bool AntiAliased(const KivoPort* port) { return port->quickDrawMode == 0; }

// Pen span helpers of the raster outlines: a dot, a row run and a column run.
void Dot(int32_t h, int32_t v) { KivoPenSpan(static_cast<int16_t>(h), static_cast<int16_t>(v), static_cast<int16_t>(h)); }
// Either end may come first, since mirrored halves of a shape arrive in opposite orders.
void RowRun(int32_t h1, int32_t v, int32_t h2) {
  KivoPenSpan(static_cast<int16_t>(std::min(h1, h2)), static_cast<int16_t>(v), static_cast<int16_t>(std::max(h1, h2)));
}
void ColumnRun(int32_t h, int32_t v1, int32_t v2) {
  KivoRasterVLine(static_cast<int16_t>(h), static_cast<int16_t>(std::min(v1, v2)), static_cast<int16_t>(std::max(v1, v2)));
}

// The oval set-up shared by paint and frame: centre, radii and the
// adjustments that make even sizes come out symmetric.
struct OvalSetup {
  // Centre and corrections for the far side: xadj is added to right-hand columns, yadj is
  // subtracted from lower rows.
  int32_t cx, cy, xadj, yadj;
  // Radii, held in 64 bits because StepOval multiplies their squares.
  int64_t A, B;
};

// Fails below 2 x 2. A span of 0..10 gives centre 5, radius 5 and xadj -1, so columns run 0..9; a
// span of 0..9 gives centre 4, radius 4 and xadj 0, so they run 0..8.
bool SetUpOval(int32_t left, int32_t top, int32_t right, int32_t bottom, OvalSetup* o) {
  const int32_t w = right - left, h = bottom - top;
  if (w < 2 || h < 2) return false;
  o->cx = (left + right) / 2;
  o->cy = (top + bottom) / 2;
  const int32_t a = w / 2, b = h / 2;
  // Division truncates toward zero, so a negative odd sum puts the centre one column further
  // right. The radius then grows by one to reach the left edge: -4..1 has centre -1, a = 2 and A =
  // 3.
  o->A = o->cx - a > left ? a + 1 : a;
  o->B = o->cy - b > top ? b + 1 : b;
  o->xadj = o->A + o->cx < right ? 0 : -1;
  o->yadj = o->cy + o->B >= bottom ? 1 : 0;
  return true;
}

// The two-region midpoint stepping of an oval. `row(x, y)` is called at each
// y step of region 1 with the column reached; region 2 reports each row's x
// through `row2(x, y)` from the first row of region 2 down to y = 1; x and y
// are left for the middle row. Returns whether region 1 made a y step.
template <typename Row1, typename Row2>
bool StepOval(const OvalSetup& o, int64_t& x, int64_t& y, Row1 row1, Row2 row2) {
  const int64_t A2 = o.A * o.A, B2 = o.B * o.B;
  x = 0;
  y = o.B;
  // The sign of d tells whether the next point lies outside the curve. dx and dy hold 2 * B2 * x
  // and 2 * A2 * y and are updated by addition; region 1 lasts while dx < dy, where the curve is
  // flatter than 45 degrees.
  int64_t d = A2 / 4 + B2 - A2 * o.B;
  int64_t dy = 2 * A2 * o.B, dx = 0;
  int64_t dBefore = d;
  bool stepped = false;
  if (dy > 0) {
    while (dx < dy) {
      if (d > 0) {
        // Called before y drops, so x is the widest column of the row being left.
        row1(x, y);
        stepped = true;
        dy -= 2 * A2;
        y -= 1;
        d -= dy;
      }
      x += 1;
      dBefore = d;
      d += 3 * B2 + dx;
      dx += 2 * B2;
    }
    d = dBefore + B2 + dx;
  }
  // A flat oval can reach the middle row within region 1: with B = 1, a single y step brings dy to
  // 0.
  if (y < 1) return stepped;
  // Converts the decision value from stepping in x to stepping in y. From here each pass goes down
  // one row and x moves by at most one.
  d = (((A2 - B2) * 3) / 2 - (dx + dy)) / 2 + d;
  int64_t e = 3 * A2 - dy;
  for (; y >= 1; --y) {
    row2(x, y);
    if (d < 0) {
      d += dx + 2 * B2;
      dx += 2 * B2;
      x += 1;
    }
    d += e;
    e += 2 * A2;
  }
  return stepped;
}

// Runs a filled raster verb with its verb pen.
template <typename Draw>
void WithVerbPen(int16_t verb, Draw draw) {
  // The state must be saved before the verb pen is set, and draw has to return normally for the
  // restore to run.
  KivoVerbState state;
  KivoSaveVerbPenState(&state, VerbPenOf(verb) == kVerbPaint);
  KivoSetVerbPen(VerbPenOf(verb));
  draw();
  KivoRestoreVerbState(&state);
}

// Must come before the shape's own opcode, because a picture's fill pattern applies to the fills
// that follow it.
void RecordFillPattern(int16_t verb, const Pattern* pat) {
  if (verb == kShapeFill && pat) KivoPictureAppend(0x0A, pat, 8);
}

// Counts points from the size word at the start, read as unsigned and capped by the real handle
// size. The first 10 bytes are that word and the bounding box, so a size of 22 means (22 - 10) / 4
// = 3 points. Null or short handles count as 0.
int16_t PolyPointCount(Handle poly) {
  if (!poly || GetHandleSize(poly) < 10) return 0;
  int16_t size;
  std::memcpy(&size, *poly, 2);
  const int32_t bytes = std::min<int32_t>(static_cast<uint16_t>(size), GetHandleSize(poly));
  return static_cast<int16_t>(std::max<int32_t>(0, (bytes - 10) / 4));
}

// Not range-checked: i must be below PolyPointCount. The value is copied out, so it stays good if
// the handle's block moves later.
Point PolyPoint(Handle poly, int32_t i) {
  Point p;
  std::memcpy(&p, *poly + 10 + 4 * i, 4);
  return p;
}

}  // namespace

// Bottleneck of the rect verbs. The fill pattern is stored in the port first, for both kinds of
// port and even when the pen is hidden.
void KivoRectVerb(int16_t verb, const Rect* r, const Pattern* pat) {
  KivoPort* port = qd.thePort;
  if (!port || !r) return;
  if (verb == kShapeFill && pat) port->fillPat = *pat;
  if (AntiAliased(port)) {
    KivoGetGraphicsHooks().floatShape(kShapeKindRect, verb, r, 0, 0, nullptr, pat);
    return;
  }
  if (KivoIsRecordingRaster(port)) {
    RecordFillPattern(verb, pat);
    // The verb is added to the opcode base, so the numbers of the kShape constants are part of the
    // picture format and must not be reordered.
    RecordRect(static_cast<uint16_t>(0x30 + verb), r);
  }
  // Tested after recording, so a hidden pen suppresses the drawing but not the picture entry.
  if (port->pnVis < 0) return;
  const Handle picture = port->picRecording.picture;
  port->picRecording.picture = nullptr;  // drawing records nothing more
  switch (verb) {
    case kShapeFrame: {
      const Point pen = port->pnLoc;
      KivoRasterFrameRect(r->left, r->top, r->right, r->bottom);
      port->pnLoc = pen;
      break;
    }
    case kShapePaint:
      if (port->pnPixPat && !(port->pnMode & 2)) {
        // The hook gets a duplicate, so the port's own pattern handle is not the one passed on.
        KivoGetGraphicsHooks().fillRectPixPat(r, KivoGetGraphicsHooks().duplicatePixPat(port->pnPixPat));
        break;
      }
      [[fallthrough]];
    case kShapeInvert:
    case kShapeFill:
      WithVerbPen(verb, [&] { KivoRasterFillRect(r->left, r->top, r->right, r->bottom); });
      break;
    case kShapeErase:
      if (port->bkPixPat)
        KivoGetGraphicsHooks().fillRectPixPat(r, KivoGetGraphicsHooks().duplicatePixPat(port->bkPixPat));
      else
        KivoRasterEraseRect(r->left, r->top, r->right, r->bottom);
      break;
    default: break;
  }
  // Every case above leaves by break, not return, so that recording resumes here.
  port->picRecording.picture = picture;
}

void KivoOvalVerb(int16_t verb, const Rect* r, const Pattern* pat) {
  KivoPort* port = qd.thePort;
  if (!port || !r) return;
  if (AntiAliased(port)) {
    if (verb == kShapeFill && pat) port->fillPat = *pat;
    KivoGetGraphicsHooks().floatShape(kShapeKindOval, verb, r, 0, 0, nullptr, pat);
    return;
  }
  if (KivoIsRecordingRaster(port)) {
    RecordFillPattern(verb, pat);
    RecordRect(static_cast<uint16_t>(0x50 + verb), r);
  }
  if (port->pnVis < 0) return;
  // In a raster port the pattern is stored only once the pen is known to be visible; KivoRectVerb
  // does it earlier.
  if (verb == kShapeFill && pat) port->fillPat = *pat;
  const Handle picture = port->picRecording.picture;
  port->picRecording.picture = nullptr;
  if (verb == kShapeFrame) {
    KivoRasterFrameOval(r->left, r->top, r->right, r->bottom);
  } else if (verb == kShapeInvert) {
    // The outline as a region, inverted whole.
    RgnHandle rgn = NewRgn();
    if (rgn) {
      OpenRgn();
      // Enters this function again with the frame verb, which ends the recursion. The picture is
      // already detached, so the outline is not recorded.
      FrameOval(r);
      CloseRgn(rgn);
      InvertRgn(rgn);
      DisposeRgn(rgn);
    }
  } else if (verb == kShapePaint && r->right - r->left < 2 && r->bottom - r->top < 2) {
    WithVerbPen(verb, [&] { KivoPenSpan(r->left, r->top, r->left); });
  } else {
    WithVerbPen(verb, [&] { KivoRasterPaintOval(r->left, r->top, r->right, r->bottom); });
  }
  port->picRecording.picture = picture;
}

void KivoRoundRectVerb(int16_t verb, const Rect* r, int16_t ovalWidth, int16_t ovalHeight, const Pattern* pat) {
  KivoPort* port = qd.thePort;
  if (!port || !r) return;
  if (AntiAliased(port)) {
    if (verb == kShapeFill && pat) port->fillPat = *pat;
    KivoGetGraphicsHooks().floatShape(kShapeKindRoundRect, verb, r, ovalWidth, ovalHeight, nullptr, pat);
    return;
  }
  if (KivoIsRecordingRaster(port)) {
    const int16_t size[2] = {ovalHeight, ovalWidth};
    // The corner size goes ahead of the shape opcode, height before width.
    KivoPictureAppend(0x0B, size, 4);
    RecordFillPattern(verb, pat);
    RecordRect(static_cast<uint16_t>(0x40 + verb), r);
  }
  if (port->pnVis < 0) return;
  if (verb == kShapeFill && pat) port->fillPat = *pat;
  const Handle picture = port->picRecording.picture;
  port->picRecording.picture = nullptr;
  if (verb == kShapeFrame) {
    const Point pen = port->pnLoc;
    KivoRasterFrameRoundRect(r->left, r->top, r->right, r->bottom, ovalWidth, ovalHeight);
    port->pnLoc = pen;
  } else {
    // Paint, erase, invert and fill share one path: the region is painted, and the verb pen alone
    // makes the difference.
    WithVerbPen(verb, [&] { KivoRasterRgnFill(r, ovalWidth, ovalHeight); });
  }
  port->picRecording.picture = picture;
}

void KivoArcVerb(int16_t verb, const Rect* r, int16_t startAngle, int16_t arcAngle, const Pattern* pat) {
  KivoPort* port = qd.thePort;
  if (!port || !r) return;
  if (!AntiAliased(port)) {
    if (KivoIsRecordingRaster(port)) {
      RecordFillPattern(verb, pat);
      RecordRect(static_cast<uint16_t>(0x60 + verb), r);
      // The two angles follow the rect, start angle first.
      KivoPictureAppend(0, &startAngle, 2);
      KivoPictureAppend(0, &arcAngle, 2);
    }
    if (port->pnVis < 0) return;
  }
  // Arcs are drawn by the float engine in both kinds of port; the raster
  // opcode above is their only record there.
  const Handle picture = AntiAliased(port) ? nullptr : port->picRecording.picture;
  // Detached only when a raster record was written above. In an anti-aliased port nothing has been
  // recorded yet, so the picture stays attached for the hook.
  if (picture) port->picRecording.picture = nullptr;
  KivoGetGraphicsHooks().floatShape(kShapeKindArc, verb, r, startAngle, arcAngle, nullptr, pat);
  if (picture) port->picRecording.picture = picture;
}

void KivoPolyVerb(int16_t verb, Handle poly, const Pattern* pat) {
  KivoPort* port = qd.thePort;
  if (!port || !poly) return;
  if (AntiAliased(port)) {
    if (verb == kShapeFill && pat) port->fillPat = *pat;
    KivoGetGraphicsHooks().floatShape(kShapeKindPoly, verb, nullptr, 0, 0, poly, pat);
    return;
  }
  const bool recording = KivoIsRecordingRaster(port);
  if (recording) {
    RecordFillPattern(verb, pat);
    int16_t size;
    std::memcpy(&size, *poly, 2);
    // The whole polygon goes into the picture, with its size word, box and points. The length
    // comes from the size word but never exceeds the handle.
    KivoPictureAppend(static_cast<uint16_t>(0x70 + verb), *poly,
                      std::min<int32_t>(static_cast<uint16_t>(size), GetHandleSize(poly)));
  }
  if (port->pnVis < 0) return;
  if (verb == kShapeFill && pat) port->fillPat = *pat;
  const Handle picture = port->picRecording.picture;
  port->picRecording.picture = nullptr;
  const int32_t n = PolyPointCount(poly);
  if (verb == kShapeFrame) {
    if (n >= 2) {
      KivoVerbState state;
      KivoSaveVerbPenState(&state, true);
      const Point first = PolyPoint(poly, 0);
      MoveTo(first.h, first.v);
      // Starting at 0 makes the first LineTo end where MoveTo put the pen; the other points follow
      // in order.
      for (int32_t i = 0; i < n; ++i) {
        const Point p = PolyPoint(poly, i);
        LineTo(p.h, p.v);
      }
      const Point last = PolyPoint(poly, n - 1);
      // Closes the outline only if the points do not. A, B, C gets a line back to A, while A, B,
      // C, A is already closed.
      if (last.h != first.h || last.v != first.v) LineTo(first.h, first.v);
      KivoRestoreVerbState(&state);
    }
  } else {
    WithVerbPen(verb, [&] {
      // The path filler paints with a 1 x 1 pen.
      port->pnSize = Point{1, 1};
      port->penWidthF = port->penHeightF = 1.0f;
      if (n >= 2) KivoGetGraphicsHooks().fillPolyPath(poly);
    });
  }
  port->picRecording.picture = picture;
}

// The public verbs only choose the verb constant. Just the Fill forms take a pattern, and a null
// one leaves the port's fillPat as it is.
void FrameRect(const Rect* r) { KivoRectVerb(kShapeFrame, r, nullptr); }
void PaintRect(const Rect* r) { KivoRectVerb(kShapePaint, r, nullptr); }
void EraseRect(const Rect* r) { KivoRectVerb(kShapeErase, r, nullptr); }
void InvertRect(const Rect* r) { KivoRectVerb(kShapeInvert, r, nullptr); }
void FillRect(const Rect* r, const Pattern* pat) { KivoRectVerb(kShapeFill, r, pat); }
void FrameOval(const Rect* r) { KivoOvalVerb(kShapeFrame, r, nullptr); }
void PaintOval(const Rect* r) { KivoOvalVerb(kShapePaint, r, nullptr); }
void EraseOval(const Rect* r) { KivoOvalVerb(kShapeErase, r, nullptr); }
void InvertOval(const Rect* r) { KivoOvalVerb(kShapeInvert, r, nullptr); }
void FillOval(const Rect* r, const Pattern* pat) { KivoOvalVerb(kShapeFill, r, pat); }
void FrameRoundRect(const Rect* r, int16_t w, int16_t h) { KivoRoundRectVerb(kShapeFrame, r, w, h, nullptr); }
void PaintRoundRect(const Rect* r, int16_t w, int16_t h) { KivoRoundRectVerb(kShapePaint, r, w, h, nullptr); }
void EraseRoundRect(const Rect* r, int16_t w, int16_t h) { KivoRoundRectVerb(kShapeErase, r, w, h, nullptr); }
void InvertRoundRect(const Rect* r, int16_t w, int16_t h) { KivoRoundRectVerb(kShapeInvert, r, w, h, nullptr); }
void FillRoundRect(const Rect* r, int16_t w, int16_t h, const Pattern* pat) { KivoRoundRectVerb(kShapeFill, r, w, h, pat); }
void FrameArc(const Rect* r, int16_t s, int16_t a) { KivoArcVerb(kShapeFrame, r, s, a, nullptr); }
void PaintArc(const Rect* r, int16_t s, int16_t a) { KivoArcVerb(kShapePaint, r, s, a, nullptr); }
void EraseArc(const Rect* r, int16_t s, int16_t a) { KivoArcVerb(kShapeErase, r, s, a, nullptr); }
void InvertArc(const Rect* r, int16_t s, int16_t a) { KivoArcVerb(kShapeInvert, r, s, a, nullptr); }
void FillArc(const Rect* r, int16_t s, int16_t a, const Pattern* pat) { KivoArcVerb(kShapeFill, r, s, a, pat); }
void FramePoly(Handle poly) { KivoPolyVerb(kShapeFrame, poly, nullptr); }
void PaintPoly(Handle poly) { KivoPolyVerb(kShapePaint, poly, nullptr); }
void ErasePoly(Handle poly) { KivoPolyVerb(kShapeErase, poly, nullptr); }
void InvertPoly(Handle poly) { KivoPolyVerb(kShapeInvert, poly, nullptr); }
void FillPoly(Handle poly, const Pattern* pat) { KivoPolyVerb(kShapeFill, poly, pat); }

// Builds a polygon handle: a 16-bit byte size, the 8-byte box, then 4 bytes per point. A negative
// count is treated as 0. The caller owns the result and releases it with KillPoly; null means that
// the allocation failed.
Handle KivoNewPoly(const Point* points, int16_t count) {
  const int32_t size = 10 + 4 * std::max<int16_t>(count, 0);
  Handle poly = NewHandleClear(size, FourCC("Aqd1"));
  if (!poly) return nullptr;
  // Starts inside out so that the first point sets all four sides. Bottom and right are exclusive,
  // hence the + 1: points (h 2, v 3) and (h 8, v 5) give top 3, left 2, bottom 6, right 9.
  Rect box{32000, 32000, -32000, -32000};
  for (int16_t i = 0; i < count; ++i) {
    box.top = std::min(box.top, points[i].v);
    box.left = std::min(box.left, points[i].h);
    box.bottom = std::max<int16_t>(box.bottom, static_cast<int16_t>(points[i].v + 1));
    box.right = std::max<int16_t>(box.right, static_cast<int16_t>(points[i].h + 1));
  }
  const auto polySize = static_cast<int16_t>(size);
  std::memcpy(*poly, &polySize, 2);
  std::memcpy(*poly + 2, &box, 8);
  if (count > 0) std::memcpy(*poly + 10, points, static_cast<size_t>(4 * count));
  return poly;
}

void KillPoly(Handle poly) {
  if (poly) DisposeHandle(poly);
}

// Even-odd scan fill of a polygon at pixel centres.
void KivoRasterFillPolyEvenOdd(Handle poly) {
  const int32_t n = PolyPointCount(poly);
  if (n < 2) return;
  std::vector<Point> pts(static_cast<size_t>(n));
  for (int32_t i = 0; i < n; ++i) pts[static_cast<size_t>(i)] = PolyPoint(poly, i);
  int32_t top = pts[0].v, bottom = pts[0].v;
  for (const Point& p : pts) {
    top = std::min<int32_t>(top, p.v);
    bottom = std::max<int32_t>(bottom, p.v);
  }
  KivoPort* port = qd.thePort;
  const Point saved = port->pnSize;
  port->pnSize = Point{1, 1};
  std::vector<double> xs;
  for (int32_t y = top; y < bottom; ++y) {
    // Vertices have integer rows, so a scan line at half a pixel never passes through one, and
    // horizontal edges never count as crossed, which keeps the divisor below from being 0.
    const double yc = y + 0.5;
    xs.clear();
    for (int32_t i = 0; i < n; ++i) {
      // The index wraps, so the last point joins the first even when the polygon was left open.
      const Point a = pts[static_cast<size_t>(i)], b = pts[static_cast<size_t>((i + 1) % n)];
      if ((a.v <= yc) != (b.v <= yc)) xs.push_back(a.h + (yc - a.v) * (b.h - a.h) / double(b.v - a.v));
    }
    std::sort(xs.begin(), xs.end());
    for (size_t k = 0; k + 1 < xs.size(); k += 2) {
      // A pixel belongs to the span if its centre is at or right of the first crossing and left of
      // the second. Crossings at 2.0 and 5.0 give columns 2..4, so a neighbouring polygon starting
      // at 5 does not overlap.
      const auto x1 = static_cast<int32_t>(std::ceil(xs[k] - 0.5));
      const auto x2 = static_cast<int32_t>(std::ceil(xs[k + 1] - 0.5)) - 1;
      if (x2 >= x1) KivoPenSpan(static_cast<int16_t>(x1), static_cast<int16_t>(y), static_cast<int16_t>(x2));
    }
  }
  port->pnSize = saved;
}


// ---------------------------------------------------------------------------
// Raster ovals and round rects.

void KivoRasterPaintOval(int16_t left, int16_t top, int16_t right, int16_t bottom) {
  // One callback serves both regions: each row above the centre is drawn with its mirror image
  // below. An oval that SetUpOval refuses draws nothing.
  OvalSetup o;
  if (!SetUpOval(left, top, right, bottom, &o)) return;
  const auto rows = [&](int64_t x, int64_t y) {
    const auto h1 = static_cast<int32_t>(o.cx - x), h2 = static_cast<int32_t>(o.cx + x + o.xadj);
    if (y == 0) {
      RowRun(h1, o.cy, h2);
      return;
    }
    RowRun(h1, static_cast<int32_t>(o.cy - y), h2);
    RowRun(h1, static_cast<int32_t>(o.cy + y - o.yadj), h2);
  };
  int64_t x, y;
  StepOval(o, x, y, rows, rows);
  // StepOval stops before the middle row and leaves its width in x.
  rows(x, 0);
}

void KivoRasterFrameOval(int16_t left, int16_t top, int16_t right, int16_t bottom) {
  KivoPort* port = qd.thePort;
  if (!port) return;
  OvalSetup o;
  // The pen hangs right of and below its position, so the box shrinks by the pen size first.
  if (!SetUpOval(left, top, right - port->pnSize.h, bottom - port->pnSize.v, &o)) return;
  const int32_t cx = o.cx, cy = o.cy, xadj = o.xadj, yadj = o.yadj;
  // Region 1: whole runs on the first rows, then the two new pieces of each row.
  int64_t px = 0;
  bool first = true;
  const auto row1 = [&](int64_t x, int64_t y) {
    const auto top = static_cast<int32_t>(cy - y), bot = static_cast<int32_t>(cy + y - yadj);
    const auto l = static_cast<int32_t>(cx - x), r = static_cast<int32_t>(cx + x + xadj);
    if (first) {
      RowRun(l, top, r);
      RowRun(l, bot, r);
      first = false;
    } else {
      for (const int32_t v : {top, bot}) {
        // Only the columns added since the row before are drawn. If that row reached x = 3, px is
        // 4; a row reaching 6 then draws cx - 6 to cx - 4 and the mirrored piece on the right.
        RowRun(l, v, static_cast<int32_t>(cx - px));
        RowRun(static_cast<int32_t>(cx + px + xadj), v, r);
      }
    }
    px = x + 1;
  };
  // Region 2: one column run per stretch of rows at the same x, on each side.
  int64_t runX = -1, runTop = 0;
  // Draws the open run, from runTop down to yb, as four mirrored columns.
  const auto flush = [&](int64_t yb) {
    if (runX < 0) return;
    const auto l = static_cast<int32_t>(cx - runX), r = static_cast<int32_t>(cx + runX + xadj);
    const auto t1 = static_cast<int32_t>(cy - runTop), t2 = static_cast<int32_t>(cy - yb);
    const auto b1 = static_cast<int32_t>(cy + yb - yadj), b2 = static_cast<int32_t>(cy + runTop - yadj);
    ColumnRun(l, t1, t2);
    ColumnRun(r, t1, t2);
    ColumnRun(l, b1, b2);
    ColumnRun(r, b1, b2);
  };
  const auto row2 = [&](int64_t x, int64_t y) {
    if (x == runX) return;
    // Row y already has the new x, so the old run ended one row above. Rows 5, 4 and 3 at x = 7
    // followed by x = 8 at row 2 flush down to 3.
    flush(y + 1);
    runX = x;
    runTop = y;
  };
  int64_t x, y;
  const bool stepped = StepOval(o, x, y, row1, row2);
  if (!stepped) {
    RowRun(static_cast<int32_t>(cx + 1 - x), static_cast<int32_t>(cy - y), static_cast<int32_t>(cx + x - 1));
    RowRun(static_cast<int32_t>(cx + 1 - x), static_cast<int32_t>(cy + y), static_cast<int32_t>(cx + x - 1));
  }
  // Takes in the middle row, then draws the last run, which no later change of x would flush.
  row2(x, 0);
  flush(0);
}

namespace {

// Midpoint tracing of a quarter circle of radius r: `run(from, to, y)` for the
// flat rows near the top, `dot(x, y)` for the steep part; y runs from r to 0.
template <typename Run, typename DotF>
void TraceCorner(int32_t r, Run run, DotF dot) {
  // Throughout, e equals r / 4 + x * x + y * y - r * r, updated by differences. For r = 4 the
  // calls are run(0, 2, 4), run(2, 3, 3), dot(3, 2), dot(4, 1) and dot(4, 0).
  int64_t e = r / 4, x = 0, y = r, last = 0;
  while (x < y) {
    while (e < y) {
      e += 2 * x + 1;
      x += 1;
    }
    run(last, x, y);
    last = x;
    e += 1 - 2 * y;
    y -= 1;
  }
  while (y >= 0) {
    dot(x, y);
    e += 1 - 2 * y;
    y -= 1;
    if (-e > x) {
      e += 2 * x + 1;
      x += 1;
    }
  }
}

// The two top corners, row by row (row = centre - y, column = centre +- x).
void TopCorner(int32_t ch, int32_t cv, int32_t r, int sign) {
  // A sign of -1 traces the left corner and 1 the right one, both outward from the column of the
  // centre.
  TraceCorner(
      r, [&](int64_t from, int64_t to, int64_t y) {
        RowRun(static_cast<int32_t>(ch + sign * from), static_cast<int32_t>(cv - y), static_cast<int32_t>(ch + sign * to));
      },
      [&](int64_t x, int64_t y) { Dot(static_cast<int32_t>(ch + sign * x), static_cast<int32_t>(cv - y)); });
}

// The two bottom corners, rows and columns exchanged (row = centre + x,
// column = centre +- y).
void KivoRasterCorner(int32_t ch, int32_t cv, int32_t r, int sign) {
  TraceCorner(
      r, [&](int64_t from, int64_t to, int64_t y) {
        ColumnRun(static_cast<int32_t>(ch + sign * y), static_cast<int32_t>(cv + from), static_cast<int32_t>(cv + to));
      },
      [&](int64_t x, int64_t y) { Dot(static_cast<int32_t>(ch + sign * y), static_cast<int32_t>(cv + x)); });
}

}  // namespace

void KivoRasterFrameRoundRect(int16_t left, int16_t top, int16_t right, int16_t bottom, int16_t ovalWidth,
                              int16_t ovalHeight) {
  KivoPort* port = qd.thePort;
  if (!port) return;
  const Point pen = port->pnLoc;
  // The corners are quarter circles whatever the two oval sizes.
  const int32_t r = (ovalWidth + ovalHeight) / 4;
  const int32_t rr = right - port->pnSize.h, bb = bottom - port->pnSize.v;
  // The side starts one pixel past the corner's centre row, which the corner itself draws. The
  // test is needed because ColumnRun sorts its ends, so an empty range would be drawn backwards
  // rather than skipped.
  if (top + r + 1 <= bb - r - 1) {
    ColumnRun(left, top + r + 1, bb - r - 1);
    ColumnRun(rr, top + r + 1, bb - r - 1);
  }
  if (left + r + 1 <= rr - r - 1) {
    RowRun(left + r + 1, top, rr - r - 1);
    RowRun(left + r + 1, bb, rr - r - 1);
  }
  if (r >= 0) {
    TopCorner(left + r, top + r, r, -1);
    TopCorner(rr - r, top + r, r, 1);
    KivoRasterCorner(left + r, bb - r, r, -1);
    KivoRasterCorner(rr - r, bb - r, r, 1);
  }
  port->pnLoc = pen;
}

// Collects the outline into a region and paints it with whatever pen is set, so the caller must
// have set the verb pen. FrameRoundRect goes back through KivoRoundRectVerb, but with the frame
// verb.
void KivoRasterRgnFill(const Rect* r, int16_t ovalWidth, int16_t ovalHeight) {
  RgnHandle rgn = NewRgn();
  if (!rgn) return;
  OpenRgn();
  FrameRoundRect(r, ovalWidth, ovalHeight);
  CloseRgn(rgn);
  PaintRgn(rgn);
  DisposeRgn(rgn);
}

// ---------------------------------------------------------------------------
// Polygons built from line drawing.

namespace {

// The polygon under construction, set from OpenPoly to ClosePoly. There is one slot, so one
// polygon can be open at a time.
Handle gPolyBuilt = nullptr;
Handle gPolyPicture = nullptr;
// The port's own recording, put aside while the polygon's temporary picture is open.
KivoPictureRecording gPolySavedRecording{};

void SetPolySize(Handle poly, int32_t size) {
  const auto polySize = static_cast<int16_t>(std::min<int32_t>(size, 32767));
  std::memcpy(*poly, &polySize, 2);
}

// Adds one point, or returns false with the polygon unchanged at the 32767-byte limit (8189
// points) or when memory runs out. The handle is dereferenced again after growing, as its block
// may have moved, and the size word is updated last.
bool AppendPolyPoint(Handle poly, Point pt) {
  const int32_t size = GetHandleSize(poly);
  if (size + 4 > 32767) return false;
  SetHandleSize(poly, size + 4);
  if (MemError() != noErr) return false;
  std::memcpy(*poly + size, &pt, 4);
  SetPolySize(poly, size + 4);
  return true;
}

// Halves go away from zero, 2.5 to 3 and -2.5 to -3, and the result is held within 16 bits.
int16_t RoundAway(float v) {
  return static_cast<int16_t>(std::clamp<long>(std::lround(v), -32768L, 32767L));
}

}  // namespace

// Starts a polygon and returns the same handle that later points are added to. The port's
// recording is saved and cleared before the temporary picture opens, so lines drawn meanwhile do
// not reach a picture that was already being recorded.
Handle OpenPoly() {
  KivoPort* port = qd.thePort;
  if (!port) return nullptr;
  Handle poly = NewHandleClear(10, FourCC("Aqd1"));
  if (!poly) return nullptr;  // nothing changes: no polygon is being built
  SetPolySize(poly, 10);
  gPolySavedRecording = port->picRecording;
  port->picRecording = KivoPictureRecording{};
  gPolyBuilt = poly;
  const Rect frame{0, 0, 10, 10};
  gPolyPicture = KivoGetGraphicsHooks().openPicture(&frame);
  return poly;
}

// Finishes the polygon in a fixed order: close the temporary picture, replay it if needed, measure
// the points, then give the port its recording back. Does nothing when no polygon is open.
void ClosePoly() {
  KivoPort* port = qd.thePort;
  Handle poly = gPolyBuilt;
  if (!port || !poly) return;
  KivoGraphicsHooks& hooks = KivoGetGraphicsHooks();
  hooks.closePicture();
  Handle picture = gPolyPicture;
  gPolyPicture = nullptr;
  if (picture && port->quickDrawMode == 0) {
    // Anti-aliased lines were recorded as text records: replay them as segments.
    const KivoRgnPlayCallbacks callbacks{poly, KivoPolyAddSegment, nullptr};
    const Rect frame{0, 0, 10, 10};
    hooks.playPicture(picture, &frame, &callbacks);
  }
  if (picture) hooks.killPicture(picture);
  // Measured after the replay, since in an anti-aliased port that is what adds the recorded
  // points.
  Rect box{32000, 32000, -32000, -32000};
  const int32_t n = KivoPolyPointCount(poly);
  for (int32_t i = 0; i < n; ++i) {
    const Point p = PolyPoint(poly, i);
    box.top = std::min(box.top, p.v);
    box.left = std::min(box.left, p.h);
    box.bottom = std::max<int16_t>(box.bottom, static_cast<int16_t>(p.v + 1));
    box.right = std::max<int16_t>(box.right, static_cast<int16_t>(p.h + 1));
  }
  std::memcpy(*poly + 2, &box, 8);
  gPolyBuilt = nullptr;
  port->picRecording = gPolySavedRecording;
  gPolySavedRecording = KivoPictureRecording{};
}

Handle KivoPolyBeingBuilt() { return gPolyBuilt; }

// Ignored when no polygon is open, and a point that does not fit is dropped silently.
void KivoAddPolyPoint(Point pt) {
  if (gPolyBuilt) AppendPolyPoint(gPolyBuilt, pt);
}

// The first segment adds both its ends and later ones only their far end, so each must begin where
// the last one stopped: three joined segments give four points. The result is true in every case,
// even for a null polygon.
bool KivoPolyAddSegment(Handle poly, float x1, float y1, float x2, float y2) {
  if (!poly) return true;
  if (KivoPolyPointCount(poly) == 0) AppendPolyPoint(poly, Point{RoundAway(y1), RoundAway(x1)});
  AppendPolyPoint(poly, Point{RoundAway(y2), RoundAway(x2)});
  return true;
}

int16_t KivoPolyPointCount(Handle poly) { return PolyPointCount(poly); }

// Moves the stored box together with the points so that the two stay in step. A null or short
// handle, or a zero offset, changes nothing.
void OffsetPoly(Handle poly, int16_t dh, int16_t dv) {
  if (!poly || GetHandleSize(poly) < 10 || (dh == 0 && dv == 0)) return;
  Rect box;
  std::memcpy(&box, *poly + 2, 8);
  OffsetRect(&box, dh, dv);
  std::memcpy(*poly + 2, &box, 8);
  const int32_t n = PolyPointCount(poly);
  for (int32_t i = 0; i < n; ++i) {
    Point p = PolyPoint(poly, i);
    p.h = static_cast<int16_t>(p.h + dh);
    p.v = static_cast<int16_t>(p.v + dv);
    std::memcpy(*poly + 10 + 4 * i, &p, 4);
  }
}
