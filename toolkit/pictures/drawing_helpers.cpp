// Anti-aliased drawing helpers: CreatePathFromShape with plain and gradient fills, the theme's float helpers, region verbs, rotated bounds and off-screens in frames.
#include <algorithm>
#include <cmath>
#include <vector>

#include "toolkit/base/error_message.h"
#include "toolkit/graphics/cairo_bridge.h"
#include "toolkit/graphics/colour.h"
#include "toolkit/graphics/copybits.h"
#include "toolkit/graphics/graphics_hooks.h"
#include "toolkit/graphics/offscreen_ops.h"
#include "toolkit/graphics/regions.h"
#include "toolkit/pictures/picture_internal.h"
#include "toolkit/pictures/pictures.h"

namespace {

// A point given as anchor, incoming handle, outgoing handle.
KivoPathSegment At(float x, float y, float ix, float iy, float ox, float oy) { return {{ix, iy, x, y, ox, oy}}; }
// Both handles lie on the anchor, so an edge between two such points is a straight line.
KivoPathSegment Corner(float x, float y) { return {{x, y, x, y, x, y}}; }

// A large x is logged, but the point is still added, so the path keeps its shape.
void AddPoint(std::vector<KivoPathSegment>& path, const KivoPathSegment& s) {
  if (s.p[0] > 16000.0f) SystemDependantLog("KivoAntiAlaisDraw.c : AddPoint>16000");
  path.push_back(s);
}

// The gradient of fill kinds 2 to 4, drawn into the path's area.
void FillGradient(KivoPort* port, const std::vector<KivoPathSegment>& path, const KivoFRect& r,
                  const KivoShapeStyle& style) {
  // A working copy, since the style is const. Whatever the kind, it ends up as four colours: 0 to
  // 1 for the first half and 2 to 3 for the second. Kind 4 already has that form.
  uint16_t c[4][3];
  for (int i = 0; i < 4; ++i)
    for (int k = 0; k < 3; ++k) c[i][k] = style.colours[i][k];
  if (style.fillKind == 2) {
    uint16_t mean[3];
    // The mean is taken for all components before colour 1 is overwritten below. Colours A and B
    // become A, mean, mean, B, so the halves meet without a step; 0 and 65534 meet at 32767. The
    // sum is made in int and can't overflow 16 bits.
    for (int k = 0; k < 3; ++k) mean[k] = static_cast<uint16_t>((c[0][k] + c[1][k]) >> 1);
    for (int k = 0; k < 3; ++k) {
      c[3][k] = c[1][k];
      c[1][k] = mean[k];
      c[2][k] = mean[k];
    }
  } else if (style.fillKind == 3) {
    // Three colours A, B, C become A, B, B, C. Colour 2 must be moved to the end before colour 1
    // is copied over it.
    for (int k = 0; k < 3; ++k) {
      c[3][k] = c[2][k];
      c[2][k] = c[1][k];
    }
  }
  // An off-screen over the shape's integer bounds, black, with the path
  // filled white: its grey becomes the alpha mask of the shape.
  const Rect bounds{static_cast<int16_t>(std::floor(r.top)), static_cast<int16_t>(std::floor(r.left)),
                    static_cast<int16_t>(std::floor(r.bottom + 1)), static_cast<int16_t>(std::floor(r.right + 1))};
  // The bounds grow to whole pixels, so partly covered edge pixels have room: a shape from 2.5 to
  // 10 across gives 2 to 11, a width of 9. Without an off-screen nothing is drawn.
  KivoOffscreen* off = KivoNewOffscreenForRect(&bounds, port);
  if (!off) return;
  const int16_t width = static_cast<int16_t>(bounds.right - bounds.left);
  const int16_t height = static_cast<int16_t>(bounds.bottom - bounds.top);
  const Rect all{0, 0, height, width};
  KivoFillOffscreenRGB(off, &all, 0, 0, 0, 100, 2);
  std::vector<float> nodes;
  nodes.reserve(path.size() * 6);
  for (const KivoPathSegment& p : path) {
    const float dx = static_cast<float>(bounds.left), dy = static_cast<float>(bounds.top);
    // The nodes are written anchor first, then incoming and outgoing handle, while a segment
    // stores the incoming handle first. Subtracting the bounds' corner moves the path to the
    // off-screen's origin.
    for (const float v : {p.p[2] - dx, p.p[3] - dy, p.p[0] - dx, p.p[1] - dy, p.p[4] - dx, p.p[5] - dy})
      nodes.push_back(v);
  }
  // The mask is drawn with the off-screen as current port; the caller's port is made current again
  // right after, since the final copy goes there.
  SetPort(off);
  CocoaDrawFloatPath(off, nodes.data(), static_cast<int32_t>(path.size()), 65535, 65535, 65535, 0, 1, 0, 0, true,
                     0.0f, 1.0f);
  SetPort(port);
  // Done before the gradients are painted, because they replace the grey from which the mask is
  // made.
  KivoAlphaFromGray(off);
  // Each half its own gradient (only the high byte of each component counts):
  // colour 1 to colour 2 over the first half, colour 3 to colour 4 over the second.
  const auto byte = [&](int i, int k) { return static_cast<uint8_t>(c[i][k] >> 8); };
  uint8_t first[12], second[12];
  const bool horizontal = style.direction != 0;
  // With a direction other than 0 the colour changes from left to right, so both left corners
  // share one colour and both right corners the other. With 0 the top pair and the bottom pair
  // match instead.
  for (int k = 0; k < 3; ++k) {
    // corners: top-left, top-right, bottom-left, bottom-right
    first[k] = byte(0, k);
    first[3 + k] = horizontal ? byte(1, k) : byte(0, k);
    first[6 + k] = horizontal ? byte(0, k) : byte(1, k);
    first[9 + k] = byte(1, k);
    second[k] = byte(2, k);
    second[3 + k] = horizontal ? byte(3, k) : byte(2, k);
    second[6 + k] = horizontal ? byte(2, k) : byte(3, k);
    second[9 + k] = byte(3, k);
  }
  // Turns a port coordinate into an off-screen one, rounding down to a whole pixel as the bounds
  // do.
  const auto local = [&](float v, int16_t origin) { return static_cast<int16_t>(std::floor(v) - origin); };
  Rect firstHalf, secondHalf;
  if (horizontal) {
    // Both halves use the same rounded middle, so they neither overlap nor leave a gap: for 2.5 to
    // 10 the middle is 6.25, which is column 4 of the off-screen, giving 0 to 4 and 4 to 9. The
    // second half runs to the full width to cover the added edge pixel.
    const float mid = (r.left + r.right) / 2;
    firstHalf = Rect{local(r.top, bounds.top), local(r.left, bounds.left), height, local(mid, bounds.left)};
    secondHalf = Rect{local(r.top, bounds.top), local(mid, bounds.left), height, width};
  } else {
    // The same split from top to bottom, with both halves reaching the full width.
    const float mid = (r.top + r.bottom) / 2;
    firstHalf = Rect{local(r.top, bounds.top), local(r.left, bounds.left), local(mid, bounds.top), width};
    secondHalf = Rect{local(mid, bounds.top), local(r.left, bounds.left), height, width};
  }
  KivoFillOffscreenGradient(off, &firstHalf, first, 100, false);
  KivoFillOffscreenGradient(off, &secondHalf, second, 100, false);
  // Onto the bounds: copied into ports without a frame, drawn with its alpha
  // into the frame of those that have one. Black and white are the copy's
  // colours, so that black and white gradient pixels are not colourised.
  ForeColor(blackColor);
  BackColor(whiteColor);
  if (!port->frameMode) CopyBits(&off->portBits, &port->portBits, &all, &bounds, srcCopy, nullptr);
  else KivoDrawOffscreen(off, &all, &bounds, true);
  KivoDisposeOffscreen(off);
}

}  // namespace

// Turns the shape into a closed path, or an open one for a line, and draws it in the current port:
// mode 0 strokes it, mode 1 fills it with a plain colour or through FillGradient. The float
// helpers below all end here, so the rules for radius, insets and bad kinds are kept in this one
// place.
void CreatePathFromShape(int32_t kind, const KivoShapeRecord* shape, int32_t mode, const KivoShapeStyle* style) {
  KivoPort* port = qd.thePort;
  if (!port || !shape || !style) return;
  KivoFRect r = shape->rect;
  // Without a frame the port's origin is the content's corner, so the left and top insets are
  // taken off the shape's coordinates.
  if (!port->frameMode) KivoOffsetFRect(&r, -port->contentInsets[1], -port->contentInsets[0]);
  const float w = mode == 0 && kind != kPathShapeLine ? style->width : 0.0f;
  // A stroke lies half on each side of its path. Moving the path in by half the width keeps the
  // outer edge on the given rect: a width of 4 moves each side by 2. Fills are not moved.
  KivoInsetFRect(&r, w / 2, w / 2);
  const float W = r.right - r.left, H = r.bottom - r.top - w;
  // Without a radius the arcs would shrink to doubled points at the corners, so the plain
  // rectangle is used.
  if ((kind == kPathShapeRoundRect || kind == kPathShapeTab) && shape->radius == 0.0f) kind = kPathShapeRect;
  if (kind == 2 || kind > 5 || kind < 0) {
    SystemDependantLog("CreatePathFromShape bad shape %d", static_cast<int>(kind));
    return;
  }
  // A negative radius asks for the roundest shape that fits. For a fill of 40 by 20, -1 becomes
  // 999999 and is then limited to 10, half the shorter side. The lower limit of 0 covers shapes
  // too small for their stroke.
  float rad = shape->radius < 0 ? 999999.0f : shape->radius;
  rad = std::max(0.0f, std::min({rad, W / 2, H / 2}));
  // k is the distance from the square corner to an arc's handle. A cubic comes close to a quarter
  // circle when its handles lie about 0.552 of the radius from the anchors, which leaves 0.448 to
  // the corner: 4.48 for a radius of 10. qw and qh place the handles along the straight sides.
  const float k = 0.44777155f * rad, qw = (W - rad) / 4, qh = (H - rad) / 4;
  const float l = r.left, t = r.top, rt = r.right, b = r.bottom;
  std::vector<KivoPathSegment> path;
  switch (kind) {
    case kPathShapeRect:
      // The points go clockwise from the top left. The handles lie on the sides themselves, so the
      // edges are drawn as curves but stay straight.
      AddPoint(path, At(l, t, l, t + H / 4, l + W / 4, t));
      AddPoint(path, At(rt, t, rt - W / 4, t, rt, t + H / 4));
      AddPoint(path, At(rt, b, rt, b - H / 4, rt - W / 4, b));
      AddPoint(path, At(l, b, l + W / 4, b, l, b - H / 4));
      break;
    case kPathShapeRoundRect:
    case kPathShapeTab:
      // Starts where the top side leaves the top-left arc and goes clockwise, two points to each
      // arc.
      AddPoint(path, At(l + rad, t, l + k, t, l + rad + qw, t));
      AddPoint(path, At(rt - rad, t, rt - rad - qw, t, rt - k, t));
      AddPoint(path, At(rt, t + rad, rt, t + k, rt, t + rad + qh));
      if (kind == kPathShapeTab) {
        // A tab has square lower corners, so one point replaces each of the two lower arcs.
        AddPoint(path, Corner(rt, b));
        AddPoint(path, Corner(l, b));
      } else {
        AddPoint(path, At(rt, b - rad, rt, b - rad - qh, rt, b - k));
        AddPoint(path, At(rt - rad, b, rt - k, b, rt - rad - qw, b));
        AddPoint(path, At(l + rad, b, l + rad + qw, b, l + k, b));
        AddPoint(path, At(l, b - rad, l, b - k, l, b - rad - qh));
      }
      // The last point's outgoing handle and the first point's incoming one form the top-left arc,
      // which is drawn when the path is closed.
      AddPoint(path, At(l, t + rad, l, t + rad + qh, l, t + k));
      break;
    case kPathShapeOval: {
      const KivoFRect o{l, t, l + W, t + H};
      KivoBuildOvalShape(&o);
      const KivoShapeBuffer* s = KivoGetShapeBuffer();
      // The points are copied out of the shape buffer, so the path no longer depends on what that
      // buffer holds later.
      for (int32_t i = 0; i < s->count; ++i) AddPoint(path, s->points[i]);
      break;
    }
    case kPathShapeLine:
      // The rect's corners serve as end points, not as a box, so right may be less than left and
      // bottom less than top.
      AddPoint(path, Corner(l, t));
      AddPoint(path, Corner(rt, b));
      break;
    default: break;
  }
  // Other modes leave before the port's state is touched, so every path past this point must reach
  // the restore at the end.
  if (path.empty() || (mode != 0 && mode != 1)) return;
  KivoVerbState state;
  KivoSaveVerbState(&state);
  PenNormal();
  // The path drawing takes no colour of its own; it asks the port for the verb's colour, so the
  // first colour is put there until the state is restored.
  port->rgbFgColor = RGBColor{style->colours[0][0], style->colours[0][1], style->colours[0][2]};
  const auto n = static_cast<int32_t>(path.size());
  // A line is stroked open; the other shapes are closed, so that their last corner is joined as
  // well.
  if (mode == 0) {
    KivoDrawFloatPath(path.data(), n, kind == kPathShapeLine ? kFVerbFrame : kFVerbClosedFrame, kPathCapRound,
                      kJoinRound, w > 0 ? w : 1.0f, 1.0f);
  } else if (style->fillKind == 1) {
    KivoDrawFloatPath(path.data(), n, kFVerbPaint, kPathCapRound, kJoinRound, 0.0f, 1.0f);
  } else {
    // Every fill kind but 1 comes here. The rect is passed with the inset shift already made, so
    // it matches the path.
    FillGradient(port, path, r, *style);
  }
  KivoRestoreVerbState(&state);
}

namespace {

// Runs a verb with the port's quickDrawMode at 1, the value at which KivoDrawFloatPath also writes
// path comments into a picture being recorded. The old value goes back to the same port, even if
// the verb makes another one current. Without a port the verb is not run.
template <typename Verb>
void WithRasterFlag(Verb verb) {
  KivoPort* port = qd.thePort;
  if (!port) return;
  const uint8_t saved = port->quickDrawMode;
  port->quickDrawMode = 1;
  verb();
  port->quickDrawMode = saved;
}

// A plain-fill style from a 0xRRGGBB colour. Multiplying by 257 repeats the byte in both halves of
// the 16-bit component, so 0xFF becomes 65535 and 0x80 becomes 0x8080. The other colours and the
// direction start at 0.
KivoShapeStyle Style(float width, uint32_t colour) {
  KivoShapeStyle s{};
  s.width = width;
  s.fillKind = 1;
  s.colours[0][0] = static_cast<uint16_t>(((colour >> 16) & 0xFF) * 257);
  s.colours[0][1] = static_cast<uint16_t>(((colour >> 8) & 0xFF) * 257);
  s.colours[0][2] = static_cast<uint16_t>((colour & 0xFF) * 257);
  return s;
}

// Sets one of the style's four colours, so i must be 0 to 3; the components are widened as in
// Style.
void SetColour(KivoShapeStyle& s, int i, uint32_t colour) {
  s.colours[i][0] = static_cast<uint16_t>(((colour >> 16) & 0xFF) * 257);
  s.colours[i][1] = static_cast<uint16_t>(((colour >> 8) & 0xFF) * 257);
  s.colours[i][2] = static_cast<uint16_t>((colour & 0xFF) * 257);
}

// Grey runs from 0 for black to 1 for white and is limited to that range, since a larger value
// would not fit 16 bits. The fraction is dropped: 0.5 gives 32767.
void SetGrey(KivoShapeStyle& s, int i, float grey) {
  const auto g = static_cast<uint16_t>(std::clamp(grey, 0.0f, 1.0f) * 65535.0f);
  s.colours[i][0] = s.colours[i][1] = s.colours[i][2] = g;
}

// Empty rects draw nothing.
bool ShapeOf(const Rect* r, float radius, KivoShapeRecord* out) {
  // Also refuses a null or reversed rect; out is then left unset, so callers must test the result.
  if (!r || r->left >= r->right || r->top >= r->bottom) return false;
  KivoRectToFRect(r, &out->rect);
  out->radius = radius;
  return true;
}

void Draw(int32_t kind, const Rect* r, float radius, int32_t mode, const KivoShapeStyle& style) {
  KivoShapeRecord shape;
  if (ShapeOf(r, radius, &shape)) CreatePathFromShape(kind, &shape, mode, &style);
}

// Goes around ShapeOf on purpose: a level line has equal top and bottom and would be dropped there
// as an empty rect.
void Line(float x0, float y0, float x1, float y1, const KivoShapeStyle& style) {
  const KivoShapeRecord shape{{x0, y0, x1, y1}, 0.0f};
  CreatePathFromShape(kPathShapeLine, &shape, 0, &style);
}

}  // namespace

void KivoRecordingFrameRgn(RgnHandle rgn) { WithRasterFlag([&] { FrameRgn(rgn); }); }
void KivoRecordingPaintRgn(RgnHandle rgn) { WithRasterFlag([&] { PaintRgn(rgn); }); }
void KivoRecordingEraseRgn(RgnHandle rgn) { WithRasterFlag([&] { EraseRgn(rgn); }); }
void KivoRecordingInvertRgn(RgnHandle rgn) { WithRasterFlag([&] { InvertRgn(rgn); }); }

// Turns the rect about the point on its left edge at the baseline, angle in degrees, and returns
// the upright box around it. Vertical distances are measured upwards, so a positive angle turns
// anticlockwise on the screen: with left, top and baseline at 0, the corner (10, 0) turned by 90
// goes to (0, -10).
Rect KivoRotateRectBounds(const Rect* r, float angle, int16_t baseline) {
  const double pivotV = r->top + baseline;
  const double a = angle * M_PI / 180.0;
  const double corners[4][2] = {{double(r->left), double(r->top)},
                                {double(r->right), double(r->top)},
                                {double(r->right), double(r->bottom)},
                                {double(r->left), double(r->bottom)}};
  // Each extreme starts at the far end of the 16-bit range, so the first corner replaces it.
  int32_t left = 32767, top = 32767, right = -32768, bottom = -32768;
  for (const auto& c : corners) {
    const double dh = c[0] - r->left, dv = pivotV - c[1];
    // Each corner is taken as distance and direction from the pivot; adding the angle to the
    // direction turns it without changing the distance.
    const double d = std::sqrt(dh * dh + dv * dv);
    const double dir = std::atan2(dv, dh) + a;
    const auto h = static_cast<int32_t>(r->left + d * std::cos(dir));
    const auto v = static_cast<int32_t>(pivotV - d * std::sin(dir));
    left = std::min(left, h);
    right = std::max(right, h);
    top = std::min(top, v);
    bottom = std::max(bottom, v);
  }
  const auto c16 = [](int32_t v) { return static_cast<int16_t>(std::clamp(v, -32768, 32767)); };
  // The casts above drop fractions and may cut off part of a unit, so the box grows by one on each
  // side. The limits keep a result such as 32768 at 32767 rather than letting it wrap to a
  // negative number.
  return Rect{c16(top - 1), c16(left - 1), c16(bottom + 1), c16(right + 1)};
}

// Draws the whole off-screen scaled to r, with the port's frame mode switched on for the drawing
// and put back afterwards. The result is 1 in every case, even when there was nothing to draw.
int16_t KivoDrawOffscreenInFrame(const Rect* r, KivoPort* offscreen) {
  KivoPort* port = qd.thePort;
  if (!port || !r) return 1;
  const int16_t saved = KivoSetPortFrameMode(port, 1);
  if (offscreen) {
    // The off-screen whole: copied into ports that have no frame, drawn with
    // its alpha into the frame of those that have one.
    const Rect src = offscreen->portRect;
    // Tested after the switch, as a port without a frame may not have taken the mode.
    if (!port->frameMode)
      CopyBits(&offscreen->portBits, &port->portBits, &src, r, srcCopy, nullptr);
    else
      KivoDrawOffscreen(offscreen, &src, r, true);
  }
  KivoSetPortFrameMode(port, saved);
  return 1;
}

void KivoDrawLineF(uint32_t colour, float x0, float y0, float x1, float y1, float width) {
  Line(x0, y0, x1, y1, Style(width, colour));
}
void KivoFillOvalF(const Rect* r, uint32_t colour) { Draw(kPathShapeOval, r, 0, 1, Style(0, colour)); }
void KivoFrameOvalF(const Rect* r, uint32_t colour, float width) {
  Draw(kPathShapeOval, r, 0, 0, Style(width, colour));
}
// A gradient through c1, c2 and c3, with c2 in the middle; a mode other than 0 runs it from left
// to right.
void KivoFillRoundRectColorsF(int32_t mode, const Rect* r, uint32_t c1, uint32_t c2, uint32_t c3, float radius) {
  KivoShapeStyle s = Style(0, c1);
  s.direction = static_cast<uint8_t>(mode != 0);
  s.fillKind = 3;
  SetColour(s, 1, c2);
  SetColour(s, 2, c3);
  Draw(kPathShapeRoundRect, r, radius, 1, s);
}
void KivoFrameRoundRectF(const Rect* r, uint32_t colour, float width, float radius) {
  Draw(kPathShapeRoundRect, r, radius, 0, Style(width, colour));
}
void KivoDrawLineGreyF(float x0, float y0, float x1, float y1, float width, float grey) {
  KivoShapeStyle s = Style(width, 0);
  SetGrey(s, 0, grey);
  Line(x0, y0, x1, y1, s);
}
void KivoFrameRectGreyF(const Rect* r, float width, float grey) {
  KivoShapeStyle s = Style(width, 0);
  SetGrey(s, 0, grey);
  Draw(kPathShapeRect, r, 0, 0, s);
}
void KivoFillRectGreyF(const Rect* r, float grey) {
  KivoShapeStyle s = Style(0, 0);
  SetGrey(s, 0, grey);
  Draw(kPathShapeRect, r, 0, 1, s);
}
// Two greys whose mean lies in the middle of the rect; mode chooses the direction as above.
void KivoFillRectGradientF(int32_t mode, const Rect* r, float grey1, float grey2) {
  KivoShapeStyle s = Style(0, 0);
  s.direction = static_cast<uint8_t>(mode != 0);
  s.fillKind = 2;
  SetGrey(s, 0, grey1);
  SetGrey(s, 1, grey2);
  Draw(kPathShapeRect, r, 0, 1, s);
}
void KivoFrameRoundRectGreyF(const Rect* r, float width, float radius, float grey) {
  KivoShapeStyle s = Style(width, 0);
  SetGrey(s, 0, grey);
  Draw(kPathShapeRoundRect, r, radius, 0, s);
}
void KivoFillRoundRectGreyF(const Rect* r, float radius, float grey) {
  KivoShapeStyle s = Style(0, 0);
  SetGrey(s, 0, grey);
  Draw(kPathShapeRoundRect, r, radius, 1, s);
}
void KivoFillRoundRectGradientF(int32_t mode, const Rect* r, float radius, float g1, float g2, float g3, float g4) {
  KivoShapeStyle s = Style(0, 0);
  s.direction = static_cast<uint8_t>(mode != 0);
  SetGrey(s, 0, g1);
  SetGrey(s, 1, g2);
  // A negative g3 asks for a plain run from g1 to g2, and g4 is ignored. Otherwise the halves run
  // from g1 to g2 and from g3 to g4, so a g3 unlike g2 gives a sharp step in the middle.
  if (g3 < 0) {
    s.fillKind = 2;
  } else {
    s.fillKind = 4;
    SetGrey(s, 2, g3);
    SetGrey(s, 3, g4);
  }
  Draw(kPathShapeRoundRect, r, radius, 1, s);
}
void KivoThemeNoOp(int32_t, void*) {}
