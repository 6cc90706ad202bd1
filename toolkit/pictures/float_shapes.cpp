// Anti-aliased float shapes: rectangles, ovals, round rects, arcs and polygons built as float paths, one dispatcher per shape.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "toolkit/base/memory.h"
#include "toolkit/graphics/graphics_hooks.h"
#include "toolkit/pictures/pictures.h"

namespace {

// One buffer shared by the line, oval and round rect builders. A new build overwrites the last
// shape, so a caller that needs the points for longer must copy them, as the FPCT player does for
// lines.
KivoShapeBuffer gShape;

// A segment holds the incoming control point, the point itself and the outgoing control point, as
// x, y pairs. With the three equal, the path has a sharp corner with straight sides.
KivoPathSegment Corner(float x, float y) { return {{x, y, x, y, x, y}}; }
KivoPathSegment Point3(float ix, float iy, float x, float y, float ox, float oy) { return {{ix, iy, x, y, ox, oy}}; }

bool NearInteger(float v) { return std::fabs(v - std::round(v)) < 0.0001f; }

// For outlines drawn without a stroke width of their own. Arcs on a raster port call
// KivoDrawFloatPath directly because they pass the integer pen's width.
void DrawShape(const KivoPathSegment* points, int32_t count, int32_t verb) {
  KivoDrawFloatPath(points, count, verb, kPathCapButt, kJoinRound, 0.0f, 1.0f);
}

// Sets the raster flag for one call of the integer engine and restores it.
class RasterMode {
 public:
  // There must be a current port, since its mode is read at once. The port is remembered, so the
  // mode goes back to the same port even if the current one changes in between.
  RasterMode() : port_(qd.thePort), saved_(port_->quickDrawMode) { port_->quickDrawMode = 1; }
  ~RasterMode() { port_->quickDrawMode = saved_; }

 private:
  // Must stay declared before saved_: members are initialised in this order, and saved_ is read
  // through port_.
  KivoPort* port_;
  uint8_t saved_;
};

// Float rect to Rect for the integer engine: clamped, truncated, with 0.99
// added to right and bottom.
Rect ToIntegerRect(const KivoFRect* r) {
  // Clamping comes before the cast so that a huge coordinate ends at 32000 instead of overflowing
  // int16_t.
  const auto c = [](float v) { return static_cast<int16_t>(std::trunc(std::clamp(v, -32000.0f, 32000.0f))); };
  return Rect{c(r->top), c(r->left), c(r->bottom + 0.99f), c(r->right + 0.99f)};
}

// Ovals and round rects of a raster port go to the integer engine.
bool RasterPort() { return qd.thePort && qd.thePort->quickDrawMode == 1; }

void IntegerShape(int16_t kind, int32_t verb, const Rect& r, int16_t a, int16_t b) {
  KivoPort* port = qd.thePort;
  // A copy, so the pattern handed to the verb does not change if the port's own field is written
  // during the call.
  const Pattern fill = port->fillPat;
  RasterMode raster;
  // Both frame verbs, and a verb that is not listed, end up as a frame.
  const int16_t v = verb == kFVerbPaint    ? kShapePaint
                    : verb == kFVerbErase  ? kShapeErase
                    : verb == kFVerbInvert ? kShapeInvert
                    : verb == kFVerbFill   ? kShapeFill
                                           : kShapeFrame;
  if (kind == kShapeKindOval)
    KivoOvalVerb(v, &r, v == kShapeFill ? &fill : nullptr);
  else
    KivoRoundRectVerb(v, &r, a, b, v == kShapeFill ? &fill : nullptr);
}

}  // namespace

// The pointer stays owned by this code and its contents last until the next build.
KivoShapeBuffer* KivoGetShapeBuffer() { return &gShape; }

// Builds the outline a pw by ph pen sweeps between two points, as a rectangle or a polygon of up
// to six corners, with the pen hanging right of and below the line.
void KivoBuildLineShape(float x0, float y0, float x1, float y1, float pw, float ph) {
  // Going left to right leaves two slopes to handle instead of four. The swept area does not
  // depend on the direction.
  if (x1 < x0) {
    std::swap(x0, x1);
    std::swap(y0, y1);
  }
  int32_t n = 0;
  KivoPathSegment* p = gShape.points;
  if (y0 == y1 || x0 == x1) {
    const float l = std::min(x0, x1), r = std::max(x0, x1), t = std::min(y0, y1), b = std::max(y0, y1);
    p[n++] = Corner(l, t);
    p[n++] = Corner(r + pw, t);
    p[n++] = Corner(r + pw, b + ph);
    p[n++] = Corner(l, b + ph);
  } else if (y0 >= y1) {
    // Rising line: (0,10) to (10,0) with a 2 by 2 pen gives (0,10), (10,0), (12,0), (12,2),
    // (2,12), (0,12). With pw = 0 the tests drop the corners that would fall on their neighbours,
    // leaving four.
    p[n++] = Corner(x0, y0);
    p[n++] = Corner(x1, y1);
    if (pw != 0) p[n++] = Corner(x1 + pw, y1);
    if (ph != 0) p[n++] = Corner(x1 + pw, y1 + ph);
    p[n++] = Corner(x0 + pw, y0 + ph);
    if (pw != 0) p[n++] = Corner(x0, y0 + ph);
  } else {
    // Falling line: (0,0) to (10,10) with a 2 by 2 pen gives (0,0), (2,0), (12,10), (12,12),
    // (10,12), (0,2).
    p[n++] = Corner(x0, y0);
    if (pw != 0) p[n++] = Corner(x0 + pw, y0);
    p[n++] = Corner(x1 + pw, y1);
    if (ph != 0) p[n++] = Corner(x1 + pw, y1 + ph);
    if (pw != 0) p[n++] = Corner(x1, y1 + ph);
    p[n++] = Corner(x0, y0 + ph);
  }
  gShape.count = n;
}

void KivoBuildOvalShape(const KivoFRect* r) {
  const float w = r->right - r->left, h = r->bottom - r->top;
  const float cx = r->left + w / 2, cy = r->top + h / 2;
  // Places the handles of a four-piece Bezier oval, measured in from the edges. For a width of
  // 100, kx is about 22.4, so a handle reaches 27.6 from the middle, the usual 0.552 of the radius
  // 50. The points run clockwise from the top.
  const float kx = 0.22388577f * w, ky = 0.22388577f * h;
  KivoPathSegment* p = gShape.points;
  p[0] = Point3(r->left + kx, r->top, cx, r->top, r->right - kx, r->top);
  p[1] = Point3(r->right, r->top + ky, r->right, cy, r->right, r->bottom - ky);
  p[2] = Point3(r->right - kx, r->bottom, cx, r->bottom, r->left + kx, r->bottom);
  p[3] = Point3(r->left, r->bottom - ky, r->left, cy, r->left, r->top + ky);
  gShape.count = 4;
}

void KivoBuildRoundRectShape(const KivoFRect* r, float cornerWidth, float cornerHeight) {
  const float w = r->right - r->left, h = r->bottom - r->top;
  // A corner cannot take more than half the side: a radius of 20 on a width of 30 becomes 15, and
  // the two corners then meet in the middle.
  const float rx = w < 2 * cornerWidth ? w / 2 : cornerWidth;
  const float ry = h < 2 * cornerHeight ? h / 2 : cornerHeight;
  // The share of the radius between the rect's edge and the handle, which is 1 minus the 0.552 of
  // a Bezier quarter circle.
  const float k = 0.44777155f;
  const float l = r->left, t = r->top, rt = r->right, b = r->bottom;
  KivoPathSegment* p = gShape.points;
  // Two points for each corner, clockwise from the end of the top left curve. The handle facing a
  // straight side sits on the point itself, which keeps that side straight; the curve from p[7]
  // back to p[0] closes the shape.
  p[0] = Point3(l + k * rx, t, l + rx, t, l + rx, t);
  p[1] = Point3(rt - rx, t, rt - rx, t, rt - k * rx, t);
  p[2] = Point3(rt, t + k * ry, rt, t + ry, rt, t + ry);
  p[3] = Point3(rt, b - ry, rt, b - ry, rt, b - k * ry);
  p[4] = Point3(rt - k * rx, b, rt - rx, b, rt - rx, b);
  p[5] = Point3(l + rx, b, l + rx, b, l + k * rx, b);
  p[6] = Point3(l, b - k * ry, l, b - ry, l, b - ry);
  p[7] = Point3(l, t + ry, l, t + ry, l, t + k * ry);
  gShape.count = 8;
}

// Angles are in degrees, with 0 at the top and growing clockwise. `out` needs room for 6 segments:
// up to four curves make five points, and a wedge adds the centre.
int32_t KivoBuildArcShape(const KivoFRect* r, int16_t startAngle, int16_t arcAngle, bool wedge,
                          KivoPathSegment* out) {
  const int32_t a = std::abs(static_cast<int32_t>(arcAngle));
  // Keeps each piece at 90 degrees or less for sweeps up to 360: 89 gives one piece, 90 gives two
  // of 45 and 360 gives four of 90.
  const int32_t n = std::min<int32_t>(a / 90, 3);
  const float step = static_cast<float>(a) / static_cast<float>(n + 1);
  const float t = std::tan(static_cast<float>(M_PI) * a / (720.0f * (n + 1)));
  // The handle length for a piece is 4/3 of the tangent of a quarter of its angle; 90 degrees
  // gives 4/3 * 0.4142 = 0.552.
  const float factor = 1.3333334f * t;
  int32_t start = startAngle;
  // A negative sweep is drawn clockwise from its other end: start 30 with arc -60 becomes start
  // -30 with a sweep of 60.
  if (arcAngle < 0) start += arcAngle;
  const float b = 90.0f - static_cast<float>(start);
  const float rx = (r->right - r->left) / 2, ry = (r->bottom - r->top) / 2;
  const float cx = r->left + rx, cy = r->top + ry;
  int32_t count = 0;
  for (int32_t i = 0; i <= n + 1; ++i) {
    const float angle = (b - static_cast<float>(i) * step) * 0.017453292f;
    const float c = std::cos(angle), s = std::sin(angle);
    const float x = cx + rx * c, y = cy - ry * s;
    const float dx = factor * rx * s, dy = factor * ry * c;
    KivoPathSegment seg = Corner(x, y);
    // The first point has no incoming curve and the last no outgoing one, so those handles stay on
    // the point and a wedge's sides come out straight.
    if (i > 0) {
      seg.p[0] = x - dx;
      seg.p[1] = y - dy;
    }
    if (i < n + 1) {
      seg.p[4] = x + dx;
      seg.p[5] = y + dy;
    }
    out[count++] = seg;
  }
  if (wedge) out[count++] = Corner(cx, cy);
  return count;
}

// Picks one of four ways: record as text, hand to the integer engine, frame with four float lines,
// or draw a float path. A text recording returns without drawing.
void KivoFloatRectVerb(int32_t verb, const KivoFRect* r) {
  KivoPort* port = qd.thePort;
  if (!port) return;
  bool integerEngine = false;
  if (port->picRecording.picture) {
    if (KivoIsRecordingFPCT(port)) {
      KivoRecordFPCT(kFPCTRect, static_cast<int>(verb), static_cast<double>(r->left), static_cast<double>(r->top),
                     static_cast<double>(r->right), static_cast<double>(r->bottom));
      return;
    }
    integerEngine = port->quickDrawMode == 1;
  }
  // A binary recording on a raster port has already settled on the integer engine. An erase with a
  // translucent back colour stays out of it even on whole coordinates.
  if (!integerEngine && !(verb == kFVerbErase && port->backAlpha < 255)) {
    if (port->foreAlpha >= 255 && NearInteger(r->left) && NearInteger(r->top) && NearInteger(r->right) &&
        NearInteger(r->bottom)) {
      integerEngine = true;
    } else if ((verb == kFVerbFrame || verb == kFVerbClosedFrame) && port->foreAlpha >= 255) {
      // The four lines move the pen, which framing a rect must not do, so its position is put back
      // afterwards. The fields are written directly, as KivoMoveToF would round pnLoc anew.
      const float ph = port->penLocH, pv = port->penLocV;
      const Point pn = port->pnLoc;
      KivoMoveToF(r->left, r->top);
      KivoLineToF(r->right, r->top);
      KivoLineToF(r->right, r->bottom);
      KivoLineToF(r->left, r->bottom);
      KivoLineToF(r->left, r->top);
      port->penLocH = ph;
      port->penLocV = pv;
      port->pnLoc = pn;
      return;
    }
  }
  if (integerEngine) {
    Rect ir;
    const auto c = [](float v) { return static_cast<int16_t>(std::trunc(std::clamp(v, -32000.0f, 32000.0f))); };
    ir = Rect{c(r->top), c(r->left), c(r->bottom + 0.99f), c(r->right + 0.99f)};
    // With whole right and bottom edges the rect is rounded instead, so that a left of 9.99995
    // becomes 10 and not the 9 that truncating gives.
    if (NearInteger(r->right) && NearInteger(r->bottom)) {
      ir.right = c(std::round(r->right));
      ir.bottom = c(std::round(r->bottom));
      ir.left = c(std::round(r->left));
      ir.top = c(std::round(r->top));
    }
    RasterMode raster;
    switch (verb) {
      case kFVerbPaint: PaintRect(&ir); break;
      case kFVerbErase: EraseRect(&ir); break;
      case kFVerbInvert: InvertRect(&ir); break;
      case kFVerbFill: {
        const Pattern pat = port->fillPat;
        FillRect(&ir, &pat);
        break;
      }
      default: FrameRect(&ir); break;
    }
    return;
  }
  const KivoPathSegment p[4] = {Corner(r->left, r->top), Corner(r->right, r->top), Corner(r->right, r->bottom),
                                Corner(r->left, r->bottom)};
  DrawShape(p, 4, verb);
}

void KivoFloatOvalVerb(int32_t verb, const KivoFRect* r) {
  if (RasterPort()) {
    IntegerShape(kShapeKindOval, verb, ToIntegerRect(r), 0, 0);
    return;
  }
  KivoBuildOvalShape(r);
  DrawShape(gShape.points, gShape.count, verb);
}

void KivoFloatRoundRectVerb(int32_t verb, const KivoFRect* r, float cornerWidth, float cornerHeight) {
  if (RasterPort()) {
    // The corner sizes are radii; the integer verb takes the oval's size.
    const auto size = [](float radius) {
      // A radius of 8 becomes an oval size of 16. The bound keeps the doubled value within
      // int16_t.
      return static_cast<int16_t>(std::clamp(std::lround(2 * radius), 0L, 32000L));
    };
    IntegerShape(kShapeKindRoundRect, verb, ToIntegerRect(r), size(cornerWidth), size(cornerHeight));
    return;
  }
  KivoBuildRoundRectShape(r, cornerWidth, cornerHeight);
  DrawShape(gShape.points, gShape.count, verb);
}

void KivoFloatArcVerb(int32_t verb, const KivoFRect* r, int16_t startAngle, int16_t arcAngle) {
  // A full turn or more is a whole oval, without the spokes to the centre that a wedge would add.
  if (std::abs(static_cast<int32_t>(arcAngle)) >= 360) {
    KivoFloatOvalVerb(verb, r);
    return;
  }
  KivoPathSegment points[8];
  if (RasterPort()) {
    // The integer engine's arcs: the whole-point rect, stroked with the
    // port's integer pen.
    const Rect ir = ToIntegerRect(r);
    KivoFRect f;
    KivoRectToFRect(&ir, &f);
    // Framing leaves the arc open, while the other verbs close it through the centre. The arc is
    // built from the whole-point rect so that it matches the ovals of this port.
    const int32_t n = KivoBuildArcShape(&f, startAngle, arcAngle, verb != kFVerbFrame, points);
    const KivoPort* port = qd.thePort;
    // The larger pen side is used and held to at least 1, so a pen of size 0 still gives a stroke
    // width of 1.
    const float width = std::max<float>(1.0f, std::max(port->pnSize.h, port->pnSize.v));
    KivoDrawFloatPath(points, n, verb, kPathCapButt, kJoinRound, width, 1.0f);
    return;
  }
  const int32_t n = KivoBuildArcShape(r, startAngle, arcAngle, verb != kFVerbFrame, points);
  DrawShape(points, n, verb);
}

void KivoFloatPolyVerb(int32_t verb, PolyHandle poly) {
  Handle path = KivoPolyToFPath(poly);
  if (!path) return;
  // A segment is six floats, 24 bytes. An empty path draws nothing, but the handle made for it is
  // still disposed here.
  const int32_t n = GetHandleSize(path) / 24;
  if (n > 0) DrawShape(reinterpret_cast<const KivoPathSegment*>(*path), n, verb);
  DisposeHandle(path);
}

namespace {
// The pattern stays in the port after the fill, since the verbs read it from there. A null pattern
// keeps the previous one.
void StoreFill(const Pattern* pat) {
  if (qd.thePort && pat) qd.thePort->fillPat = *pat;
}
}  // namespace

void KivoFloatFrameRect(const KivoFRect* r) { KivoFloatRectVerb(kFVerbClosedFrame, r); }
void KivoFloatPaintRect(const KivoFRect* r) { KivoFloatRectVerb(kFVerbPaint, r); }
void KivoFloatEraseRect(const KivoFRect* r) { KivoFloatRectVerb(kFVerbErase, r); }
void KivoFloatInvertRect(const KivoFRect* r) { KivoFloatRectVerb(kFVerbInvert, r); }
void KivoFloatFillRect(const KivoFRect* r, const Pattern* pat) {
  StoreFill(pat);
  KivoFloatRectVerb(kFVerbFill, r);
}
void KivoFloatFrameOval(const KivoFRect* r) { KivoFloatOvalVerb(kFVerbClosedFrame, r); }
void KivoFloatPaintOval(const KivoFRect* r) { KivoFloatOvalVerb(kFVerbPaint, r); }
void KivoFloatEraseOval(const KivoFRect* r) { KivoFloatOvalVerb(kFVerbErase, r); }
void KivoFloatInvertOval(const KivoFRect* r) { KivoFloatOvalVerb(kFVerbInvert, r); }
void KivoFloatFillOval(const KivoFRect* r, const Pattern* pat) {
  StoreFill(pat);
  KivoFloatOvalVerb(kFVerbFill, r);
}
void KivoFloatFrameRoundRect(const KivoFRect* r, float cw, float ch) { KivoFloatRoundRectVerb(kFVerbClosedFrame, r, cw, ch); }
void KivoFloatPaintRoundRect(const KivoFRect* r, float cw, float ch) { KivoFloatRoundRectVerb(kFVerbPaint, r, cw, ch); }
void KivoFloatEraseRoundRect(const KivoFRect* r, float cw, float ch) { KivoFloatRoundRectVerb(kFVerbErase, r, cw, ch); }
void KivoFloatInvertRoundRect(const KivoFRect* r, float cw, float ch) { KivoFloatRoundRectVerb(kFVerbInvert, r, cw, ch); }
void KivoFloatFillRoundRect(const KivoFRect* r, float cw, float ch, const Pattern* pat) {
  StoreFill(pat);
  KivoFloatRoundRectVerb(kFVerbFill, r, cw, ch);
}
// Arcs and polygons are framed with kFVerbFrame, while rects, ovals and round rects use
// kFVerbClosedFrame. KivoFloatArcVerb tests for this value to leave the arc open.
void KivoFloatFrameArc(const KivoFRect* r, int16_t s, int16_t a) { KivoFloatArcVerb(kFVerbFrame, r, s, a); }
void KivoFloatPaintArc(const KivoFRect* r, int16_t s, int16_t a) { KivoFloatArcVerb(kFVerbPaint, r, s, a); }
void KivoFloatEraseArc(const KivoFRect* r, int16_t s, int16_t a) { KivoFloatArcVerb(kFVerbErase, r, s, a); }
void KivoFloatInvertArc(const KivoFRect* r, int16_t s, int16_t a) { KivoFloatArcVerb(kFVerbInvert, r, s, a); }
void KivoFloatFillArc(const KivoFRect* r, int16_t s, int16_t a, const Pattern* pat) {
  StoreFill(pat);
  KivoFloatArcVerb(kFVerbFill, r, s, a);
}
void KivoFloatFramePoly(PolyHandle poly) { KivoFloatPolyVerb(kFVerbFrame, poly); }
void KivoFloatPaintPoly(PolyHandle poly) { KivoFloatPolyVerb(kFVerbPaint, poly); }
void KivoFloatErasePoly(PolyHandle poly) { KivoFloatPolyVerb(kFVerbErase, poly); }
void KivoFloatInvertPoly(PolyHandle poly) { KivoFloatPolyVerb(kFVerbInvert, poly); }
void KivoFloatFillPoly(PolyHandle poly, const Pattern* pat) {
  StoreFill(pat);
  KivoFloatPolyVerb(kFVerbFill, poly);
}
