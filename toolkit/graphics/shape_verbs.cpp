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
  switch (verb) {
    case kShapePaint: return kVerbPaint;
    case kShapeErase: return kVerbErase;
    case kShapeInvert: return kVerbInvert;
    default: return kVerbFill;
  }
}

void RecordRect(uint16_t opcode, const Rect* r) {
  const int16_t data[4] = {r->top, r->left, r->bottom, r->right};
  KivoPictureAppend(opcode, data, 8);
}

bool AntiAliased(const KivoPort* port) { return port->quickDrawMode == 0; }

// Spans of a solid oval, one {row, left, right inclusive} per filled row run.
struct OvalSpan {
  int16_t y, x1, x2;
};

// Midpoint stepping of a solid oval in integer arithmetic (divisions truncate).
void OvalSpans(int32_t left, int32_t top, int32_t right, int32_t bottom, std::vector<OvalSpan>& out) {
  const int32_t w = right - left, h = bottom - top;
  if (w < 2 || h < 2) return;
  const int32_t cx = (left + right) / 2, cy = (top + bottom) / 2;
  const int32_t a = w / 2, b = h / 2;
  const int64_t A = cx - a > left ? a + 1 : a;
  const int64_t B = cy - b > top ? b + 1 : b;
  const int32_t xadj = A + cx < right ? 0 : -1;
  const int32_t yadj = cy + B >= bottom ? 1 : 0;
  const auto rows = [&](int64_t x, int64_t y) {
    out.push_back({static_cast<int16_t>(cy - y), static_cast<int16_t>(cx - x), static_cast<int16_t>(cx + x + xadj)});
    out.push_back(
        {static_cast<int16_t>(cy + y - yadj), static_cast<int16_t>(cx - x), static_cast<int16_t>(cx + x + xadj)});
  };
  const int64_t A2 = A * A, B2 = B * B;
  int64_t x = 0, y = B;
  int64_t d = A2 / 4 + B2 - A2 * B;
  int64_t dy = 2 * A2 * B, dx = 0;
  int64_t dBefore = d;
  if (dy > 0) {
    while (dx < dy) {
      if (d > 0) {
        rows(x, y);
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
  if (y < 1) {
    out.push_back({static_cast<int16_t>(cy), static_cast<int16_t>(cx - x), static_cast<int16_t>(cx + x + xadj)});
    return;
  }
  d = (((A2 - B2) * 3) / 2 - (dx + dy)) / 2 + d;
  int64_t e = 3 * A2 - dy;
  for (; y >= 1; --y) {
    rows(x, y);
    if (d < 0) {
      d += dx + 2 * B2;
      dx += 2 * B2;
      x += 1;
    }
    d += e;
    e += 2 * A2;
  }
  out.push_back({static_cast<int16_t>(cy), static_cast<int16_t>(cx - x), static_cast<int16_t>(cx + x + xadj)});
}

// Row coverage of a solid oval: for each row of [top, bottom) the widest span.
struct RowSpans {
  int32_t top;
  std::vector<int32_t> x1, x2;  // x2 < x1: empty row
};

RowSpans OvalRows(int32_t left, int32_t top, int32_t right, int32_t bottom) {
  RowSpans rows{top, std::vector<int32_t>(std::max(bottom - top, 0), 1), std::vector<int32_t>(std::max(bottom - top, 0), 0)};
  std::vector<OvalSpan> spans;
  OvalSpans(left, top, right, bottom, spans);
  for (const auto& s : spans) {
    const int32_t i = s.y - top;
    if (i < 0 || i >= static_cast<int32_t>(rows.x1.size())) continue;
    if (rows.x2[i] < rows.x1[i]) {
      rows.x1[i] = s.x1;
      rows.x2[i] = s.x2;
    } else {
      rows.x1[i] = std::min<int32_t>(rows.x1[i], s.x1);
      rows.x2[i] = std::max<int32_t>(rows.x2[i], s.x2);
    }
  }
  return rows;
}

// Rows of a solid round rect with quarter-circle corners of radius r.
RowSpans RoundRectRows(int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t r) {
  const int32_t h = std::max(bottom - top, 0);
  RowSpans rows{top, std::vector<int32_t>(h), std::vector<int32_t>(h)};
  r = std::clamp(r, 0, std::min(right - left, bottom - top) / 2);
  for (int32_t i = 0; i < h; ++i) {
    int32_t inset = 0;
    const int32_t fromEdge = std::min(i, h - 1 - i);
    if (fromEdge < r) {
      const double dy = r - fromEdge - 0.5;
      inset = static_cast<int32_t>(std::lround(r - std::sqrt(std::max(0.0, double(r) * r - dy * dy))));
    }
    rows.x1[i] = left + inset;
    rows.x2[i] = right - 1 - inset;
  }
  return rows;
}

void FillRows(const RowSpans& rows) {
  KivoPort* port = qd.thePort;
  const int16_t saved = port->pnSize.v;
  const int16_t savedW = port->pnSize.h;
  port->pnSize = Point{1, 1};
  for (size_t i = 0; i < rows.x1.size(); ++i)
    if (rows.x2[i] >= rows.x1[i])
      KivoPenSpan(static_cast<int16_t>(rows.x1[i]), static_cast<int16_t>(rows.top + static_cast<int32_t>(i)),
                  static_cast<int16_t>(rows.x2[i]));
  port->pnSize = Point{saved, savedW};
}

// The ring between a shape's rows and the same shape inset by the pen.
void FrameRows(const RowSpans& outer, const RowSpans& inner) {
  KivoPort* port = qd.thePort;
  const Point saved = port->pnSize;
  port->pnSize = Point{1, 1};
  for (size_t i = 0; i < outer.x1.size(); ++i) {
    const int32_t y = outer.top + static_cast<int32_t>(i);
    const int32_t a = outer.x1[i], b = outer.x2[i];
    if (b < a) continue;
    const int32_t j = y - inner.top;
    const bool hasInner = j >= 0 && j < static_cast<int32_t>(inner.x1.size()) && inner.x2[j] >= inner.x1[j];
    if (!hasInner) {
      KivoPenSpan(static_cast<int16_t>(a), static_cast<int16_t>(y), static_cast<int16_t>(b));
      continue;
    }
    if (inner.x1[j] > a) KivoPenSpan(static_cast<int16_t>(a), static_cast<int16_t>(y), static_cast<int16_t>(inner.x1[j] - 1));
    if (inner.x2[j] < b) KivoPenSpan(static_cast<int16_t>(inner.x2[j] + 1), static_cast<int16_t>(y), static_cast<int16_t>(b));
  }
  port->pnSize = saved;
}

// Runs a filled raster verb with its verb pen.
template <typename Draw>
void WithVerbPen(int16_t verb, Draw draw) {
  KivoVerbState state;
  KivoSaveVerbState(&state);
  KivoSetVerbPen(VerbPenOf(verb));
  draw();
  KivoRestoreVerbState(&state);
}

void RecordFillPattern(int16_t verb, const Pattern* pat) {
  if (verb == kShapeFill && pat) KivoPictureAppend(0x0A, pat, 8);
}

int16_t PolyPointCount(Handle poly) {
  if (!poly || GetHandleSize(poly) < 10) return 0;
  int16_t size;
  std::memcpy(&size, *poly, 2);
  const int32_t bytes = std::min<int32_t>(static_cast<uint16_t>(size), GetHandleSize(poly));
  return static_cast<int16_t>(std::max<int32_t>(0, (bytes - 10) / 4));
}

Point PolyPoint(Handle poly, int32_t i) {
  Point p;
  std::memcpy(&p, *poly + 10 + 4 * i, 4);
  return p;
}

// Even-odd scan fill of a polygon at pixel centres.
void RasterPaintPoly(Handle poly) {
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
    const double yc = y + 0.5;
    xs.clear();
    for (int32_t i = 0; i < n; ++i) {
      const Point a = pts[static_cast<size_t>(i)], b = pts[static_cast<size_t>((i + 1) % n)];
      if ((a.v <= yc) != (b.v <= yc)) xs.push_back(a.h + (yc - a.v) * (b.h - a.h) / double(b.v - a.v));
    }
    std::sort(xs.begin(), xs.end());
    for (size_t k = 0; k + 1 < xs.size(); k += 2) {
      const auto x1 = static_cast<int32_t>(std::ceil(xs[k] - 0.5));
      const auto x2 = static_cast<int32_t>(std::ceil(xs[k + 1] - 0.5)) - 1;
      if (x2 >= x1) KivoPenSpan(static_cast<int16_t>(x1), static_cast<int16_t>(y), static_cast<int16_t>(x2));
    }
  }
  port->pnSize = saved;
}

}  // namespace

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
    RecordRect(static_cast<uint16_t>(0x30 + verb), r);
  }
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
  if (verb == kShapeFill && pat) port->fillPat = *pat;
  const Handle picture = port->picRecording.picture;
  port->picRecording.picture = nullptr;
  if (verb == kShapeFrame) {
    const int32_t pw = port->pnSize.h, ph = port->pnSize.v;
    FrameRows(OvalRows(r->left, r->top, r->right, r->bottom),
              OvalRows(r->left + pw, r->top + ph, r->right - pw, r->bottom - ph));
  } else if (verb == kShapePaint && r->right - r->left < 2 && r->bottom - r->top < 2) {
    WithVerbPen(verb, [&] { KivoPenSpan(r->left, r->top, r->left); });
  } else {
    WithVerbPen(verb, [&] { FillRows(OvalRows(r->left, r->top, r->right, r->bottom)); });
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
    KivoPictureAppend(0x0B, size, 4);
    RecordFillPattern(verb, pat);
    RecordRect(static_cast<uint16_t>(0x40 + verb), r);
  }
  if (port->pnVis < 0) return;
  if (verb == kShapeFill && pat) port->fillPat = *pat;
  const Handle picture = port->picRecording.picture;
  port->picRecording.picture = nullptr;
  const int32_t radius = (ovalWidth + ovalHeight) / 4;
  if (verb == kShapeFrame) {
    const int32_t pw = port->pnSize.h, ph = port->pnSize.v;
    FrameRows(RoundRectRows(r->left, r->top, r->right, r->bottom, radius),
              RoundRectRows(r->left + pw, r->top + ph, r->right - pw, r->bottom - ph,
                            std::max(0, radius - std::max(pw, ph))));
  } else {
    WithVerbPen(verb, [&] { FillRows(RoundRectRows(r->left, r->top, r->right, r->bottom, radius)); });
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
      KivoPictureAppend(0, &startAngle, 2);
      KivoPictureAppend(0, &arcAngle, 2);
    }
    if (port->pnVis < 0) return;
  }
  // Arcs are drawn by the float engine in both kinds of port; the raster
  // opcode above is their only record there.
  const Handle picture = AntiAliased(port) ? nullptr : port->picRecording.picture;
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
      KivoSaveVerbState(&state);
      const Point first = PolyPoint(poly, 0);
      MoveTo(first.h, first.v);
      for (int32_t i = 0; i < n; ++i) {
        const Point p = PolyPoint(poly, i);
        LineTo(p.h, p.v);
      }
      const Point last = PolyPoint(poly, n - 1);
      if (last.h != first.h || last.v != first.v) LineTo(first.h, first.v);
      KivoRestoreVerbState(&state);
    }
  } else {
    WithVerbPen(verb, [&] { RasterPaintPoly(poly); });
  }
  port->picRecording.picture = picture;
}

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

Handle KivoNewPoly(const Point* points, int16_t count) {
  const int32_t size = 10 + 4 * std::max<int16_t>(count, 0);
  Handle poly = NewHandleClear(size, FourCC("Aqd1"));
  if (!poly) return nullptr;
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
