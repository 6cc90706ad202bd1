// Float rects, the colour of a verb, and the float pen verbs (size, move, line) on both engines.
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

#include "toolkit/graphics/graphics_hooks.h"
#include "toolkit/pictures/pictures.h"

namespace {

// Whole within 0.0001: 10.00005 passes and 10.001 does not. A NaN fails, because its comparison is
// false.
bool NearInteger(float v) { return std::fabs(v - std::round(v)) < 0.0001f; }
int16_t Round16(float v) { return KivoPinToInt16(v); }
// Not a number reads as 0: the clamp alone would let a NaN through.
float Clamp32000(float v) { return std::isnan(v) ? 0.0f : std::clamp(v, -32000.0f, 32000.0f); }

// KivoMoveToF and KivoLineToF ask this before they add the integer form of a verb to a picture. A
// text (FPCT) recording, or a port whose quickDrawMode is not 1, gives false.
bool IsBinaryRecording(const KivoPort* port) {
  return port->picRecording.picture && !KivoIsRecordingFPCT(port) && port->quickDrawMode == 1;
}

// Moves the float pen and the integer pen together. The clamp comes before the cast because a
// float outside int16_t has no defined conversion. Halves round away from zero, so 2.5 becomes 3
// and -2.5 becomes -3.
void SetPens(KivoPort* port, float x, float y) {
  port->penLocH = x;
  port->penLocV = y;
  port->pnLoc = Point{static_cast<int16_t>(std::trunc(std::roundf(std::clamp(y, -32768.0f, 32767.0f)))),
                      static_cast<int16_t>(std::trunc(std::roundf(std::clamp(x, -32768.0f, 32767.0f))))};
}

int32_t PathCapOf(int32_t cap) {
  switch (cap) {
    case kCapRound: return kPathCapRound;
    case kCapSquare: return kPathCapSquare;
    default: return kPathCapButt;
  }
}

}  // namespace

void KivoSetFRect(KivoFRect* r, float left, float top, float right, float bottom) { *r = {left, top, right, bottom}; }
// The test is negated so that a NaN edge, which fails its comparison, counts as empty.
bool KivoIsEmptyFRect(const KivoFRect* r) { return !(r->right > r->left && r->bottom > r->top); }
void KivoOffsetFRect(KivoFRect* r, float dh, float dv) {
  r->left += dh;
  r->right += dh;
  r->top += dv;
  r->bottom += dv;
}
// A negative amount grows the rect. Nothing stops the edges from crossing: a rect 10 wide inset by
// 6 ends with right 2 below left, which KivoIsEmptyFRect reports as empty.
void KivoInsetFRect(KivoFRect* r, float dh, float dv) {
  r->left += dh;
  r->right -= dh;
  r->top += dv;
  r->bottom -= dv;
}
void KivoRectToFRect(const Rect* r, KivoFRect* f) {
  *f = {static_cast<float>(r->left), static_cast<float>(r->top), static_cast<float>(r->right),
        static_cast<float>(r->bottom)};
}
// Left and top lose their fraction, while right and bottom gain 0.99 first so that a partly
// covered point is kept: 10.25 becomes 11.24 and then 11, but 10.0 stays 10.
void KivoFRectToRect(const KivoFRect* f, Rect* r) {
  r->left = static_cast<int16_t>(std::trunc(Clamp32000(f->left)));
  r->top = static_cast<int16_t>(std::trunc(Clamp32000(f->top)));
  r->right = static_cast<int16_t>(std::trunc(Clamp32000(f->right + 0.99f)));
  r->bottom = static_cast<int16_t>(std::trunc(Clamp32000(f->bottom + 0.99f)));
}
// Maps in proportion: x = 25 from 0..100 to 50..250 gives 50 + 25 * 2 = 100. A source without
// width or height sends that coordinate to the destination's left or top instead of dividing by
// zero.
void KivoMapFPoint(float* x, float* y, const KivoFRect* from, const KivoFRect* to) {
  const float fw = from->right - from->left, fh = from->bottom - from->top;
  *x = fw != 0 ? to->left + (*x - from->left) * ((to->right - to->left) / fw) : to->left;
  *y = fh != 0 ? to->top + (*y - from->top) * ((to->bottom - to->top) / fh) : to->top;
}
// The rect must not be the same object as `from` or `to`, since the second corner is mapped after
// left and top have been overwritten.
void KivoMapFRect(KivoFRect* r, const KivoFRect* from, const KivoFRect* to) {
  KivoMapFPoint(&r->left, &r->top, from, to);
  KivoMapFPoint(&r->right, &r->bottom, from, to);
}

// Boils pattern, mode and both alphas down to one colour. The result is true when that colour
// stands for the verb exactly, and false when a mixed pattern, a pixel pattern or another mode
// makes it an average.
bool KivoGetVerbColor(const KivoPort* port, int32_t verb, KivoVerbColor* out) {
  const Pattern* pat = &port->pnPat;
  bool exact = verb == 0 || verb == 1 || verb == 2 || verb == 4 || verb == 5;
  if (verb == kFVerbErase) {
    pat = &port->bkPat;
    if (port->bkPixPat) exact = false;
  } else if (verb == kFVerbFill) {
    pat = &port->fillPat;
  }
  if (verb != kFVerbErase && port->pnPixPat) exact = false;
  int bits = 0;
  for (uint8_t b : pat->pat) bits += std::popcount(b);
  // The share of set bits is the weight of the fore colour. Opaque black on white with 32 bits set
  // in mode 0 gives c = 0.5, alpha 255 and a mid grey of 32767; in mode 1 the back drops out,
  // leaving black at alpha 128.
  const float c = bits / 64.0f;
  if (bits != 0 && bits != 64) exact = false;
  float w;
  const int mode = port->pnMode;
  if (mode == 0 || mode == 8) {
    w = port->backAlpha / 255.0f;
  } else if (mode == 1 || mode == 9) {
    w = 0;
  } else {
    w = port->backAlpha / 255.0f;
    exact = false;
  }
  const float fa = port->foreAlpha / 255.0f;
  const float a = fa * c + (1 - c) * w;
  out->alpha = static_cast<uint8_t>(std::clamp(a * 255.0f + 0.5f, 0.0f, 255.0f));
  // Nothing is visible, and `mix` would divide by zero, so the plain fore colour goes out with
  // alpha 0.
  if (a == 0) {
    out->red = port->rgbFgColor.red;
    out->green = port->rgbFgColor.green;
    out->blue = port->rgbFgColor.blue;
    return exact;
  }
  const auto mix = [&](uint16_t f, uint16_t b) {
    return static_cast<uint16_t>(std::clamp((f * fa * c + b * (1 - c) * w) / a, 0.0f, 65535.0f));
  };
  out->red = mix(port->rgbFgColor.red, port->rgbBkColor.red);
  out->green = mix(port->rgbFgColor.green, port->rgbBkColor.green);
  out->blue = mix(port->rgbFgColor.blue, port->rgbBkColor.blue);
  return exact;
}

void KivoSetForeColorAlpha(uint16_t red, uint16_t green, uint16_t blue, uint16_t alpha) {
  KivoPort* port = qd.thePort;
  if (!port) return;
  port->rgbFgColor = RGBColor{red, green, blue};
  port->foreAlpha = alpha;
}

void KivoPenSizeF(float width, float height) {
  KivoPort* port = qd.thePort;
  if (!port) return;
  // A pen that is thin but not zero must not vanish, so 0.3 becomes 1. Zero and negative sizes
  // give 0, 2.5 gives 3 and 40000 is held at 32767.
  const auto toInt = [](float v) -> int16_t {
    if (v < 0) return 0;
    const long r = std::lround(v);
    return static_cast<int16_t>(std::clamp(r == 0 && v > 0 ? 1L : r, 0L, 32767L));
  };
  const int16_t w = toInt(width), h = toInt(height);
  if (port->quickDrawMode == 1) {
    PenSize(w, h);
  } else {
    port->pnSize = Point{h, w};
  }
  port->penWidthF = std::max(width, 0.0f);
  port->penHeightF = std::max(height, 0.0f);
}

void KivoMoveToF(float h, float v) {
  KivoPort* port = qd.thePort;
  if (!port) return;
  if (IsBinaryRecording(port)) MoveTo(Round16(h), Round16(v));
  port->penLocH = h;
  port->penLocV = v;
  port->pnLoc = Point{Round16(v), Round16(h)};
}

void KivoMoveF(float dh, float dv) {
  KivoPort* port = qd.thePort;
  if (!port) return;
  KivoMoveToF(port->penLocH + dh, port->penLocV + dv);
}

// A text recording only notes the line, a binary one gets integer or stroked output, and otherwise
// the line is drawn. The pen moves to the end point in each case.
void KivoLineToF(float x, float y) {
  KivoPort* port = qd.thePort;
  if (!port) return;
  const float px = port->penLocH, py = port->penLocV;
  if (port->picRecording.picture && KivoIsRecordingFPCT(port)) {
    KivoRecordFPCT(kFPCTLine, static_cast<double>(px), static_cast<double>(py), static_cast<double>(x),
                   static_cast<double>(y));
  } else if (IsBinaryRecording(port)) {
    if (port->lineCap == kCapQuickDraw) {
      LineTo(Round16(x), Round16(y));
    } else if ((px != x || py != y) && std::max(port->penWidthF, port->penHeightF) > 0) {
      KivoStrokeLineF(PathCapOf(port->lineCap), px, py, x, y, std::max(port->penWidthF, port->penHeightF));
    }
  } else if (port->lineCap != kCapQuickDraw) {
    KivoStrokeLineF(PathCapOf(port->lineCap), px, py, x, y, port->penWidthF);
  } else {
    const bool vertical = std::fabs(x - px) < 0.0001f, horizontal = std::fabs(y - py) < 0.0001f;
    const float pw = port->penWidthF, ph = port->penHeightF;
    // Opaque lines along an axis between whole points go to the integer LineTo; the raster mode is
    // set for that one call and then put back.
    if (port->foreAlpha >= 255 && NearInteger(px) && NearInteger(py) && NearInteger(x) && NearInteger(y) &&
        (vertical || horizontal)) {
      const uint8_t mode = port->quickDrawMode;
      port->quickDrawMode = 1;
      LineTo(Round16(x), Round16(y));
      port->quickDrawMode = mode;
    } else if (!vertical && !horizontal) {
      KivoBuildLineShape(px, py, x, y, pw, ph);
      const KivoShapeBuffer* shape = KivoGetShapeBuffer();
      KivoDrawFloatPath(shape->points, shape->count, kFVerbPaint, kPathCapRound, kJoinRound, 0.0f, 1.0f);
    } else if (vertical) {
      // The pen hangs right of and below the path, so the stroke runs half a pen to the right and
      // is one pen height longer. From 5.5 to 20.5 with a 2 by 2 pen it covers 5.5 to 22.5,
      // whichever end comes first. A line to its own start also lands here and leaves a pen-sized
      // dot.
      const float cx = px + pw / 2;
      const float y0 = y >= py ? py : py + ph;
      const float y1 = y >= py ? y + ph : y;
      KivoStrokeLineF(kPathCapButt, cx, y0, cx, y1, pw);
    } else {
      const float cy = py + ph / 2;
      const float x0 = x >= px ? px : px + pw;
      const float x1 = x >= px ? x + pw : x;
      KivoStrokeLineF(kPathCapButt, x0, cy, x1, cy, ph);
    }
  }
  SetPens(port, x, y);
  // Must follow SetPens, because the data is the rounded end point, vertical first.
  if (IsBinaryRecording(port)) {
    const int16_t data[2] = {port->pnLoc.v, port->pnLoc.h};
    KivoPictureAppend(0x0AFE, data, 4);
  }
}

void KivoLineF(float dx, float dy) {
  KivoPort* port = qd.thePort;
  if (!port) return;
  KivoLineToF(port->penLocH + dx, port->penLocV + dy);
}
