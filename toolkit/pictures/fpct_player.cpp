// The FPCT player: reads text pictures record by record and hands mapped drawing records to the caller's hooks.
//
// The text is untrusted: every read stops at the end of the handle, argument
// counts only say how many tokens to read (never how much to allocate), and
// every division by a source size is guarded.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <strings.h>

#include "toolkit/base/figures.h"
#include "toolkit/base/memory.h"
#include "toolkit/graphics/graphics_hooks.h"
#include "toolkit/graphics/offscreen_ops.h"
#include "toolkit/graphics/offscreens.h"
#include "toolkit/graphics/regions.h"
#include "toolkit/pictures/picture_internal.h"
#include "toolkit/pictures/pictures.h"

namespace {

// 4096 by 4096 pixels just fits. The four planes of such an image take 64 MB, which a 32-bit
// handle size can still hold.
constexpr int64_t kMaxImagePixels = 16 * 1024 * 1024;
// The largest text size a picture may ask for, in points after scaling to
// the destination (a size the text engine and the 16-bit font metrics hold).
constexpr float kMaxTextSize = 32767.0f;

// Bytes below 33 separate tokens, zero bytes included. The cast keeps bytes of 128 and up out of
// the blanks where char is signed.
bool IsBlank(char c) { return static_cast<uint8_t>(c) < 33; }

// Skips blanks and comments; returns the token's start.
int32_t SkipToToken(const char* text, int32_t pos, int32_t end) {
  bool comment = false;
  while (pos < end) {
    const char c = text[pos];
    if (comment) {
      // A comment ends at the line's end or at a second '#', so "# note # 12" yields the token 12.
      if (c == '\r' || c == '\n' || c == '#') comment = false;
      ++pos;
    } else if (IsBlank(c)) {
      ++pos;
    } else if (c == '#') {
      comment = true;
      ++pos;
    } else {
      break;
    }
  }
  return pos;
}

// Reads one token, handing every byte to `put`.
template <typename Put>
int32_t ReadTokenInto(const char* text, int32_t pos, int32_t end, Put put) {
  // Returns the position just after the token, or `end` when nothing but blanks and comments is
  // left. A '#' inside a token is an ordinary byte, as comments are looked for only between
  // tokens.
  pos = SkipToToken(text, pos, end);
  if (pos >= end) return pos;
  if (text[pos] == '"') {
    ++pos;
    while (pos < end && text[pos] != '"') {
      // A backslash passes the next byte on as it is, which lets a quoted token hold a quote. A
      // missing closing quote ends the token at the end of the text.
      if (text[pos] == '\\' && pos + 1 < end) ++pos;
      put(text[pos++]);
    }
    if (pos < end) ++pos;  // the closing quote
  } else {
    while (pos < end && !IsBlank(text[pos])) put(text[pos++]);
  }
  return pos;
}

// Ignores case and takes the first match in table order. An unknown name gives 0, which a caller
// cannot tell from a name whose value is 0.
int32_t LookupName(const char* name) {
  for (const KivoFPCTName* table : {kFPCTVerbs, kFPCTCaps, kFPCTJoins, kFPCTFaces, kFPCTBooleans})
    for (const KivoFPCTName* e = table; e->name; ++e)
      if (strcasecmp(e->name, name) == 0) return e->value;
  return 0;
}

// The reading position, the mapping from the picture's box to the destination and the record being
// played. Methods that take a token must also count it in `read`, because the main loop uses that
// count to skip the rest of the record.
struct Player {
  const char* text;
  int32_t pos, end;
  int32_t read = 0;  // tokens read of the current record
  // Coordinates are mapped from `box` to `dst`. They start out equal, so nothing is scaled until a
  // bounding box has been read.
  KivoFRect box, dst;
  const KivoPictureHooks* hooks;
  float angle;
  float cx, cy;
  KivoPort* port;
  // A number of the current record was not finite (NaN, an infinity, or too
  // large for a float): the record is malformed and is not drawn.
  bool malformed = false;

  // A number token: a figure with a point, or with the decimal comma of a
  // picture recorded under a locale that has one (a blank-separated token
  // holds a comma for no other reason).
  float Float() {
    char buf[256];
    pos = KivoFPCTReadToken(text, pos, end, buf, sizeof buf);
    ++read;
    const float v = KivoReadFigureFloatOrComma(buf);
    if (std::isfinite(v)) return v;
    // Zero is returned so that the caller goes on reading its remaining fields and stays in step
    // with the text; the flag stops the record from being used later.
    malformed = true;
    return 0.0f;
  }
  // False (and the record malformed) when a mapped value left the floats.
  bool Finite(std::initializer_list<float> values) {
    for (const float v : values)
      if (!std::isfinite(v)) malformed = true;
    // Also false when an earlier Float() of this record failed, even if the values given here are
    // finite.
    return !malformed;
  }
  int32_t Value() {
    // Reads a whole number or one of the known names; a token that is neither counts as 0.
    int32_t v = 0;
    pos = KivoFPCTReadValue(text, pos, end, &v);
    ++read;
    return v;
  }
  // A stroke width or pen size mapped to the destination, held to the port's
  // plane (a finite one may still be far beyond what the drawing can hold).
  static float PenSize(float v) { return std::clamp(v, 0.0f, kMaxPenSizeF); }
  void Token(char* buf, int32_t size) {
    pos = KivoFPCTReadToken(text, pos, end, buf, size);
    ++read;
  }
  // For a box of 0..200 and a destination of 10..110, x = 50 gives 10 + 100 * 50 / 200 = 35. A box
  // without width puts everything at the left edge.
  float MapX(float x) const {
    const float bw = box.right - box.left;
    return bw != 0 ? dst.left + (dst.right - dst.left) * (x - box.left) / bw : dst.left;
  }
  float MapY(float y) const {
    const float bh = box.bottom - box.top;
    return bh != 0 ? dst.top + (dst.bottom - dst.top) * (y - box.top) / bh : dst.top;
  }
  // Used for sizes rather than positions, so a box without width leaves them unscaled.
  float ScaleX() const {
    const float bw = box.right - box.left;
    return bw != 0 ? (dst.right - dst.left) / bw : 1.0f;
  }
  float ScaleY() const {
    const float bh = box.bottom - box.top;
    return bh != 0 ? (dst.bottom - dst.top) / bh : 1.0f;
  }
  // Turns a point that is already mapped about the centre of the destination. With y growing
  // downwards, a positive angle in degrees turns anticlockwise: at 90, a point right of the centre
  // moves above it.
  void Rotate(float* x, float* y) const {
    if (angle == 0) return;
    const float a = -angle * static_cast<float>(M_PI) / 180.0f;
    // Both distances are taken before *x is overwritten, as the new y needs the old x.
    const float dx = *x - cx, dy = *y - cy;
    *x = cx + dx * std::cos(a) - dy * std::sin(a);
    *y = cy + dx * std::sin(a) + dy * std::cos(a);
  }
  // The colour is already averaged over the verb's pattern, and its alpha is not passed on.
  void Colour(int32_t verb, float out[3]) const {
    KivoVerbColor c;
    KivoGetVerbColor(port, verb, &c);
    out[0] = c.red / 65535.0f;
    out[1] = c.green / 65535.0f;
    out[2] = c.blue / 65535.0f;
  }
  void Back(float out[3]) const {
    out[0] = port->rgbBkColor.red / 65535.0f;
    out[1] = port->rgbBkColor.green / 65535.0f;
    out[2] = port->rgbBkColor.blue / 65535.0f;
  }
  void Pattern8(Pattern* pat) {
    // Room for 16 hex digits and the closing zero, two digits for each pattern row. A longer token
    // is cut to 16. The pattern is written only after both tests, so a bad token cannot leave it
    // half changed.
    char buf[17];
    Token(buf, sizeof buf);
    if (std::strlen(buf) != 16) return;  // empty: the previous pattern
    if (std::strspn(buf, "0123456789abcdefABCDEF") != 16) return;  // not a pattern: left as it was
    for (int i = 0; i < 8; ++i) {
      unsigned v = 0;
      std::sscanf(buf + 2 * i, "%2x", &v);
      pat->pat[i] = static_cast<uint8_t>(v);
    }
  }
  void Path(int32_t verb, int32_t cap, int32_t join, float mitre, float width, const KivoPathSegment* segs,
            int32_t count) {
    if (!hooks->shape) return;
    // The path lives on this stack frame and the segments belong to the caller, so the hook may
    // use them only during the call.
    const KivoPathShape path{verb, cap, join, mitre, width, count, segs};
    KivoShapeData data{};
    data.path = &path;
    float fore[3], back[3];
    Colour(verb, fore);
    Back(back);
    const float pen[2] = {port->penWidthF, port->penHeightF};
    hooks->shape(hooks->context, kShapePath, verb, &data, fore, back, &port->pnPat,
                 static_cast<int16_t>(port->pnMode), pen);
  }
};

// The line hook gets the first chance when nothing is turned. If there is none or it returns
// false, the line is handed to the shape hook as a path.
void PlayLine(Player& p) {
  float v[4];
  for (auto& x : v) x = p.Float();
  float l[4] = {p.MapX(v[0]), p.MapY(v[1]), p.MapX(v[2]), p.MapY(v[3])};
  if (!p.Finite({l[0], l[1], l[2], l[3]})) return;
  float colour[3];
  p.Colour(kFVerbPaint, colour);
  const float pen[2] = {p.port->penWidthF, p.port->penHeightF};
  if (p.angle == 0 && p.hooks->line &&
      p.hooks->line(p.hooks->context, l, colour, &p.port->pnPat, static_cast<int16_t>(p.port->pnMode), pen))
    return;
  p.Rotate(&l[0], &l[1]);
  p.Rotate(&l[2], &l[3]);
  const float width = std::max(pen[0], pen[1]);
  if (p.port->lineCap == kCapQuickDraw) {
    // This cap means a rectangular pen, so the swept outline is painted instead of a line being
    // stroked.
    KivoBuildLineShape(l[0], l[1], l[2], l[3], pen[0], pen[1]);
    KivoShapeBuffer* shape = KivoGetShapeBuffer();
    KivoPathSegment segs[16];
    // The outline is copied because the shared buffer would be overwritten if the hook built a
    // shape of its own.
    std::memcpy(segs, shape->points, sizeof segs);
    p.Path(kFVerbPaint, kPathCapButt, kJoinRound, 1.0f, width, segs, shape->count);
  } else {
    const KivoPathSegment segs[2] = {{{l[0], l[1], l[0], l[1], l[0], l[1]}}, {{l[2], l[3], l[2], l[3], l[2], l[3]}}};
    p.Path(kFVerbFrame, kPathCapButt, kJoinRound, 1.0f, width, segs, 2);
  }
}

void PlayRect(Player& p) {
  const int32_t verb = p.Value();
  float v[4];
  for (auto& x : v) x = p.Float();
  KivoFRect r{p.MapX(v[0]), p.MapY(v[1]), p.MapX(v[2]), p.MapY(v[3])};
  if (!p.Finite({r.left, r.top, r.right, r.bottom})) return;
  float colour[3], back[3];
  p.Colour(verb, colour);
  p.Back(back);
  // Erase and fill arrive as paint in the colour of their verb; invert stays invert.
  const int32_t handed = verb == kFVerbErase || verb == kFVerbFill ? kFVerbPaint : verb;
  if (!p.hooks->shape) return;
  const float pen[2] = {p.port->penWidthF, p.port->penHeightF};
  const Pattern* pat = handed == verb ? &p.port->pnPat : &qd.black;
  // A turned rect no longer fits the rect form, so it goes on as a four-corner path. The same path
  // serves a hook that refuses the rect.
  if (p.angle == 0) {
    KivoShapeData data{};
    data.rect = r;
    if (p.hooks->shape(p.hooks->context, kShapeRect, handed, &data, colour, back, pat,
                       static_cast<int16_t>(p.port->pnMode), pen))
      return;
  }
  KivoPathSegment segs[4];
  const float corners[4][2] = {{r.left, r.top}, {r.right, r.top}, {r.right, r.bottom}, {r.left, r.bottom}};
  for (int i = 0; i < 4; ++i) {
    float x = corners[i][0], y = corners[i][1];
    p.Rotate(&x, &y);
    segs[i] = KivoPathSegment{{x, y, x, y, x, y}};
  }
  // Four points describe three sides of an open path, so a frame becomes a closed frame to get its
  // fourth.
  p.Path(handed == kFVerbFrame ? kFVerbClosedFrame : handed, kPathCapButt, kJoinMiter, 1.5f, std::max(pen[0], pen[1]),
         segs, 4);
}

void PlayShape(Player& p, int32_t count) {
  const int32_t verb = p.Value();
  // A stroke has one width, so the larger of the two scales is used: a width of 2 at scales 1.5
  // and 3 becomes 6.
  const float width = Player::PenSize(p.Float() * std::max(p.ScaleX(), p.ScaleY()));
  const int32_t join = p.Value();
  const float mitre = p.Float();
  // Four tokens come before the points and a point takes six. A count of 16 gives (16 - 3) / 6 = 2
  // points.
  const int32_t n = std::max<int32_t>(0, (count - 3) / 6);
  // Starts empty and grows by one point at a time, so a huge count in the text reserves no memory.
  Handle segs = NewHandle(0, FourCC("fbzp"));
  if (!segs) return;
  int32_t got = 0;
  for (int32_t i = 0; i < n && p.pos < p.end; ++i) {
    float t[6];
    for (auto& x : t) x = p.Float();
    // The text gives the point first and then its two control points, while a segment keeps the
    // point in the middle.
    KivoPathSegment s{{t[2], t[3], t[0], t[1], t[4], t[5]}};
    for (int k = 0; k < 6; k += 2) {
      s.p[k] = p.MapX(s.p[k]);
      s.p[k + 1] = p.MapY(s.p[k + 1]);
      p.Rotate(&s.p[k], &s.p[k + 1]);
    }
    // Leaving here also marks the record malformed, so the Finite test after the loop keeps the
    // points gathered so far from being drawn.
    if (!p.Finite({s.p[0], s.p[1], s.p[2], s.p[3], s.p[4], s.p[5]})) break;
    if (PtrAndHand(&s, segs, 24) != noErr) break;
    ++got;
  }
  const int32_t cap = p.port->lineCap == kCapRound ? kPathCapRound
                      : p.port->lineCap == kCapSquare ? kPathCapSquare
                                                      : kPathCapButt;
  if (got > 0 && p.Finite({width, mitre}))
    p.Path(verb, cap, join, mitre, width, reinterpret_cast<const KivoPathSegment*>(*segs), got);
  DisposeHandle(segs);
}

// The part of polygon `in` (n points) inside [0, w] x [0, h], one edge of the
// box at a time; returns the count of `out` (at most n + 4 points).
int32_t ClipPolygonToBox(const float (*in)[2], int32_t n, float w, float h, float (*out)[2]) {
  // Twelve points hold a polygon of up to 8 corners plus one more for each of the four cuts. This
  // counts on a convex outline, which the turned rects passed in are.
  float a[12][2], b[12][2];
  std::memcpy(a, in, sizeof(float) * 2 * static_cast<size_t>(n));
  for (int edge = 0; edge < 4 && n > 0; ++edge) {
    // The passes keep x >= 0, y >= 0, x <= w and y <= h, in that order. A pass works on what the
    // one before left over, and the loop stops once nothing is left.
    const int axis = edge & 1;
    const float limit = edge < 2 ? 0.0f : (axis == 0 ? w : h);
    const auto inside = [&](const float* q) { return edge < 2 ? q[axis] >= limit : q[axis] <= limit; };
    int32_t m = 0;
    for (int32_t i = 0; i < n; ++i) {
      const float* cur = a[i];
      const float* prev = a[(i + n - 1) % n];
      const bool curIn = inside(cur), prevIn = inside(prev);
      // The side from prev to cur crosses the limit, so the two coordinates differ and the
      // division holds. From -2 to 6 against 0, t = 2 / 8 = 0.25. The crossing is stored before
      // cur to keep the corners in order.
      if (curIn != prevIn) {
        const float t = (limit - prev[axis]) / (cur[axis] - prev[axis]);
        b[m][axis] = limit;
        b[m][1 - axis] = prev[1 - axis] + t * (cur[1 - axis] - prev[1 - axis]);
        ++m;
      }
      if (curIn) {
        b[m][0] = cur[0];
        b[m][1] = cur[1];
        ++m;
      }
    }
    n = m;
    std::memcpy(a, b, sizeof(float) * 2 * static_cast<size_t>(n));
  }
  std::memcpy(out, a, sizeof(float) * 2 * static_cast<size_t>(n));
  return n;
}

// The region covered by rects turned by `angle` about (cx, cy), inside
// `bounds`: the quads are painted into a transparent off-screen whose painted
// pixels become the region. The off-screen never outgrows the bounds, however
// far the turned rects reach.
RgnHandle RotatedClipRegion(Handle rects, float cx, float cy, float angle, const Rect& bounds) {
  Handle quads = KivoRotateRectsToQuads(rects, cx, cy, angle);
  if (!quads) return nullptr;
  const int32_t n = GetHandleSize(quads) / 32;
  const auto* q = reinterpret_cast<const float*>(*quads);
  const int32_t from = n >= 2 ? 1 : 0;  // the first rect is the bounding box
  // The limits start inside out, so rects that lie outside the bounds or are absent end with no
  // positive size and no off-screen is made.
  float l = 1e9f, t = 1e9f, r = -1e9f, b = -1e9f;
  for (int32_t i = from * 8; i < n * 8; i += 2) {
    l = std::min(l, q[i]);
    r = std::max(r, q[i]);
    t = std::min(t, q[i + 1]);
    b = std::max(b, q[i + 1]);
  }
  l = std::max(l, static_cast<float>(bounds.left));
  t = std::max(t, static_cast<float>(bounds.top));
  r = std::min(r, static_cast<float>(bounds.right));
  b = std::min(b, static_cast<float>(bounds.bottom));
  RgnHandle rgn = nullptr;
  // Rounded outwards to whole pixels so that partly covered edge pixels stay inside. These two
  // values also shift the finished region back into place.
  const float left = std::floor(l), top = std::floor(t);
  const float w = std::ceil(r) - left, h = std::ceil(b) - top;
  KivoOffscreen* off = n > from && w > 0 && h > 0 && w < 32000 && h < 32000
                           ? KivoNewOffscreen(static_cast<int16_t>(w), static_cast<int16_t>(h), 32, 1)
                           : nullptr;
  if (off) {
    // From here to the end of the block this name hides the parameter: it is the off-screen's own
    // rect, filled in by KivoGetPortPixels.
    Rect bounds;
    int32_t rowBytes = 0;
    int16_t depth = 0;
    KivoPort* saved = qd.thePort;
    SetPort(off);
    if (Ptr base = KivoGetPortPixels(off, &bounds, &rowBytes, &depth))
      std::memset(base, 0, static_cast<size_t>(rowBytes) * static_cast<size_t>(off->bufferHeight));
    off->quickDrawMode = 1;
    // The quads must be painted solid, so the pen goes back to its normal pattern and mode first.
    PenNormal();
    for (int32_t i = from; i < n; ++i) {
      // Each quad cut to the off-screen (a pixel of margin) before its
      // corners become 16-bit points.
      float quad[4][2], cut[8][2];
      for (int k = 0; k < 4; ++k) {
        // Shifted by 1 to make room for the margin. With w = 100 the cut keeps 0..102, and the 1
        // taken off again below makes that -1..101, so cut edges lie just outside the image.
        quad[k][0] = q[8 * i + 2 * k] - left + 1;
        quad[k][1] = q[8 * i + 2 * k + 1] - top + 1;
      }
      const int32_t count = ClipPolygonToBox(quad, 4, w + 2, h + 2, cut);
      // Fewer than three corners enclose no area: the quad lies outside the off-screen.
      if (count < 3) continue;
      Point pts[8];
      for (int32_t k = 0; k < count; ++k)
        pts[k] = Point{KivoPinToInt16(cut[k][1] - 1), KivoPinToInt16(cut[k][0] - 1)};
      Handle poly = KivoNewPoly(pts, static_cast<int16_t>(count));
      PaintPoly(poly);
      KillPoly(poly);
    }
    // The caller's port comes back before the off-screen is turned into a region and disposed, so
    // the current port does not point at a disposed one.
    SetPort(saved);
    rgn = KivoOffscreenToRgn(off);
    KivoDisposeOffscreen(off);
    if (rgn) OffsetRgn(rgn, static_cast<int16_t>(left), static_cast<int16_t>(top));
  }
  DisposeHandle(quads);
  return rgn;
}

void PlayClip(Player& p, int32_t count) {
  const float clipAngle = p.Float();
  // One token holds the angle and a rect takes four, so a count of 9 gives two rects.
  const int32_t n = std::max<int32_t>(0, (count - 1) / 4);
  Handle list = NewHandle(0, FourCC("clfr"));
  if (!list) return;
  int32_t got = 0;
  for (int32_t i = 0; i < n && p.pos < p.end; ++i) {
    float v[4];
    for (auto& x : v) x = p.Float();
    const KivoFRect r{p.MapX(v[0]), p.MapY(v[1]), p.MapX(v[2]), p.MapY(v[3])};
    if (!p.Finite({r.left, r.top, r.right, r.bottom})) break;
    if (PtrAndHand(&r, list, 16) != noErr) break;
    ++got;
  }
  // The clip's own angle adds to the angle the whole picture is played at.
  const float a = clipAngle + p.angle;
  if (p.hooks->clip && got >= 1 && !p.malformed) {
    const auto* first = reinterpret_cast<const KivoFRect*>(*list);
    // A clip this large limits nothing, so turning it makes no difference and the costly region is
    // avoided.
    const bool everything =
        first->left <= -30000 && first->top <= -30000 && first->right >= 30000 && first->bottom >= 30000;
    if (a == 0) {
      p.hooks->clip(p.hooks->context, list, nullptr, 0.0f);
    } else if (everything || p.hooks->clip(p.hooks->context, nullptr, nullptr, 0.0f)) {
      p.hooks->clip(p.hooks->context, list, nullptr, a);
    } else if (RgnHandle rgn = RotatedClipRegion(list, p.cx, p.cy, a, p.port->portRect)) {
      Handle rects = KivoRegionToRects(rgn, nullptr, nullptr);
      if (rects) {
        p.hooks->clip(p.hooks->context, rects, rgn, 0.0f);
        DisposeHandle(rects);
      }
      DisposeRgn(rgn);
    }
  }
  // The list is released once the hook returns, so a hook that needs the rects later must keep its
  // own copy.
  DisposeHandle(list);
}

void PlayOffscreen(Player& p) {
  const int32_t w = p.Value(), h = p.Value();
  float v[4];
  for (auto& x : v) x = p.Float();
  p.Value();  // transfer mode, not used
  const KivoFRect dstRect{p.MapX(v[0]), p.MapY(v[1]), p.MapX(v[2]), p.MapY(v[3])};
  Handle text = NewHandle(0, FourCC("toff"));
  if (!text) return;
  // Bytes are gathered in blocks of 256 so that the handle does not have to grow for every byte of
  // a long image.
  char chunk[256];
  int32_t n = 0;
  bool failed = false;
  p.pos = ReadTokenInto(p.text, p.pos, p.end, [&](char c) {
    chunk[n++] = c;
    if (n == sizeof chunk) {
      failed |= PtrAndHand(chunk, text, n) != noErr;
      n = 0;
    }
  });
  ++p.read;
  const char nul = 0;
  // Adds the last partial block and a closing zero, since the decoder gets a bare pointer without
  // a length.
  failed |= PtrAndHand(chunk, text, n) != noErr || PtrAndHand(&nul, text, 1) != noErr;
  // Multiplied in 64 bits, because two sides read from the text can overflow 32. The sides must
  // also fit int16_t for the off-screen.
  const int64_t pixels = static_cast<int64_t>(w) * h;
  if (failed || w <= 0 || h <= 0 || w > 32767 || h > 32767 || pixels > kMaxImagePixels || !p.hooks->offscreen ||
      !p.Finite({dstRect.left, dstRect.top, dstRect.right, dstRect.bottom})) {
    DisposeHandle(text);
    return;
  }
  Handle packed = NewHandle(0, FourCC("b64 "));
  if (packed) KivoBase64Decode(*text, packed);
  DisposeHandle(text);
  if (!packed) return;
  Handle planes = KivoUnpackBits(reinterpret_cast<const uint8_t*>(*packed), GetHandleSize(packed));
  DisposeHandle(packed);
  if (!planes) return;
  // The four planes must be there whole: a few bytes do not make an image
  // of millions of pixels.
  if (GetHandleSize(planes) < 4 * pixels) {
    DisposeHandle(planes);
    return;
  }
  KivoOffscreen* off = KivoNewOffscreen(static_cast<int16_t>(w), static_cast<int16_t>(h), 32, 1);
  uint32_t* base = nullptr;
  int32_t rowBytes = 0;
  if (off) {
    KivoEnableOffscreenAlpha(off);
    KivoGetOffscreenChannels(off, nullptr, &base, &rowBytes, nullptr, nullptr);
  }
  if (base) {
    const auto* b = reinterpret_cast<const uint8_t*>(*planes);
    const auto at = [&](int64_t i) -> uint32_t { return b[i]; };
    for (int32_t y = 0; y < h; ++y) {
      // Rows are stepped by rowBytes, which need not equal 4 * w.
      auto* row = reinterpret_cast<uint32_t*>(reinterpret_cast<uint8_t*>(base) + static_cast<ptrdiff_t>(y) * rowBytes);
      for (int32_t x = 0; x < w; ++x) {
        const int64_t i = static_cast<int64_t>(y) * w + x;
        // The planes follow one another whole, so a pixel's bytes lie `pixels` apart. The fourth
        // plane supplies the top byte and the first three fill the rest in order.
        row[x] = (at(3 * pixels + i) << 24) | (at(i) << 16) | (at(pixels + i) << 8) | at(2 * pixels + i);
      }
    }
    KivoFRect src{0, 0, static_cast<float>(w), static_cast<float>(h)};
    KivoFRect dst = dstRect;
    if (p.angle != 0) {
      // Turned with the picture: the image rotated by the opposite angle, its
      // destination centred on the destination's centre turned about the
      // play centre and grown as the rotated image is.
      if (KivoOffscreen* turned = KivoRotateOffscreen(off, 0, 0, 0, 0, -p.angle)) {
        KivoDisposeOffscreen(off);
        off = turned;
        const float rw = KivoOffscreenWidth(off), rh = KivoOffscreenHeight(off);
        float cx = (dst.left + dst.right) / 2, cy = (dst.top + dst.bottom) / 2;
        p.Rotate(&cx, &cy);
        // A 100 by 50 image turned by 90 degrees becomes 50 by 100, so a 100 by 50 destination
        // gets half sizes of 25 and 50 and keeps the scale of the picture.
        const float hw = (dst.right - dst.left) / 2 * (rw / static_cast<float>(w));
        const float hh = (dst.bottom - dst.top) / 2 * (rh / static_cast<float>(h));
        src = KivoFRect{0, 0, rw, rh};
        dst = KivoFRect{cx - hw, cy - hh, cx + hw, cy + hh};
      }
    }
    p.hooks->offscreen(p.hooks->context, off, &src, &dst);
  }
  KivoDisposeOffscreen(off);
  DisposeHandle(planes);
}

// The last accepted font record, applied to the texts after it. Until one arrives, the font name
// is empty and the size is 12.
struct TextState {
  char font[1023];
  float size, angle;
  int32_t face;
};

void PlayText(Player& p, const TextState& ts) {
  float x = p.MapX(p.Float()), y = p.MapY(p.Float());
  p.Rotate(&x, &y);
  // Holds up to 4095 bytes and a closing zero; the rest of a longer text is read past and dropped.
  char* text = reinterpret_cast<char*>(KivoNewBlockClear(4096, FourCC("ptxt")));
  if (!text) return;
  p.Token(text, 4096);
  const int32_t flag = p.Value();
  if (p.hooks->text && p.Finite({x, y, ts.size, ts.angle + p.angle})) {
    float colour[3];
    p.Colour(kFVerbPaint, colour);
    // The port carries the combined angle only while the hook runs. The start point has been
    // turned already, so the text begins in the right place.
    const float saved = p.port->txAngle;
    p.port->txAngle = ts.angle + p.angle;
    // The recorded font's name back to a number of this system's font table.
    const int16_t font = KivoGetGraphicsHooks().fontNumber(ts.font);
    p.hooks->text(p.hooks->context, text, static_cast<int32_t>(std::strlen(text)), font,
                  static_cast<int16_t>(ts.face), 8, colour, flag != 0, x, y, ts.size, 0.0f, ts.angle + p.angle);
    p.port->txAngle = saved;
  }
  KivoDisposeBlock(text);
}

void PlayFPCT(Handle picture, const KivoFRect* destination, const KivoPictureHooks* hooks, float angle) {
  KivoPort* port = qd.thePort;
  if (!port || !destination) return;
  static const KivoPictureHooks kNone{};
  // Without hooks the picture is still read to its end, but nothing is drawn.
  if (!hooks) hooks = &kNone;
  // Turned lines and rects are handed over as paths, which need the shape hook, so a caller
  // without one gets the picture unturned.
  if (!hooks->shape) angle = 0;
  // Reading starts at 5, past "FPCT" and the format letter. The text is used through a bare
  // pointer, so the picture's handle must not be resized while hooks run.
  Player p{*picture, 5, GetHandleSize(picture), 0, *destination, *destination, hooks, angle,
           (destination->left + destination->right) / 2, (destination->top + destination->bottom) / 2, port};
  // Playing changes the current port directly. The fields saved one by one here are put back after
  // the loop, beside the saved verb state.
  KivoVerbState saved;
  KivoSaveVerbState(&saved);
  const float savedSize = port->txSize;
  const int32_t savedCap = port->lineCap;
  const uint16_t foreAlpha = port->foreAlpha, backAlpha = port->backAlpha;
  const Pattern backPat = port->bkPat;
  // A picture starts from fixed settings, not the caller's: a 1 by 1 pen, opaque black on opaque
  // white and 12 point text.
  port->penWidthF = port->penHeightF = 1.0f;
  port->txSize = 12.0f;
  port->lineCap = 0;
  port->rgbFgColor = RGBColor{0, 0, 0};
  port->foreAlpha = 255;
  port->rgbBkColor = RGBColor{65535, 65535, 65535};
  port->backAlpha = 255;
  port->clipAngle = 0;
  port->fillPat = qd.black;
  TextState ts{};
  ts.size = 12.0f;
  bool done = false;
  while (!done && p.pos < p.end) {
    char keyword[10];
    p.pos = KivoFPCTReadToken(p.text, p.pos, p.end, keyword, sizeof keyword);
    if (keyword[0] == 0) break;  // nothing but blanks left
    int32_t count = 0;
    // The count is read without going through Player, so it does not add to `read`, which covers
    // the record's arguments alone.
    p.pos = KivoFPCTReadValue(p.text, p.pos, p.end, &count);
    p.read = 0;
    p.malformed = false;
    int32_t code = kFPCTUnknown;
    for (const auto& k : kFPCTKeywords)
      if (std::strcmp(k.name, keyword) == 0) code = k.code;
    switch (code) {
      case kFPCTEnd: done = true; break;
      case kFPCTVers: {
        char v[100];
        p.Token(v, sizeof v);
        break;
      }
      case kFPCTBBox: {
        KivoFRect box;
        box.left = p.Float();
        box.top = p.Float();
        box.right = p.Float();
        box.bottom = p.Float();
        // Testing the differences also catches edges that are finite but lie too far apart for a
        // float. A bad box leaves the earlier one in force.
        if (p.Finite({box.right - box.left, box.bottom - box.top})) p.box = box;
        break;
      }
      case kFPCTClip: PlayClip(p, count); break;
      case kFPCTPnSize: {
        const float w = p.Float() * p.ScaleX(), h = p.Float() * p.ScaleY();
        if (p.Finite({w, h})) {
          port->penWidthF = Player::PenSize(w);
          port->penHeightF = Player::PenSize(h);
        }
        break;
      }
      case kFPCTBrush:
      case kFPCTBackBrush: {
        const int32_t r = p.Value(), g = p.Value(), b = p.Value(), a = p.Value();
        const RGBColor c{static_cast<uint16_t>(r), static_cast<uint16_t>(g), static_cast<uint16_t>(b)};
        const auto alpha = static_cast<uint16_t>(std::clamp(a, 0, 255));
        if (code == kFPCTBrush) {
          port->rgbFgColor = c;
          port->foreAlpha = alpha;
          p.Pattern8(&port->pnPat);
        } else {
          port->rgbBkColor = c;
          port->backAlpha = alpha;
          p.Pattern8(&port->bkPat);
        }
        break;
      }
      case kFPCTLineCap: port->lineCap = p.Value(); break;
      case kFPCTLine: PlayLine(p); break;
      case kFPCTRect: PlayRect(p); break;
      case kFPCTShape: PlayShape(p, count); break;
      case kFPCTTxFont: {
        // Filled in as a copy so that a refused record changes none of the font, size, face or
        // angle.
        TextState next = ts;
        p.Token(next.font, sizeof next.font);
        next.size = p.Float() * p.ScaleX();
        next.face = p.Value();
        next.angle = p.Float();
        // A size past the bound (1e30) is refused like a value that is no number.
        if (p.Finite({next.size}) && next.size >= 0.0f && next.size <= kMaxTextSize) ts = next;
        break;
      }
      case kFPCTText: PlayText(p, ts); break;
      case kFPCTOffscreen: PlayOffscreen(p); break;
      case kFPCTUnknown:
        // The recorder writes the fill pattern of a fill under this keyword;
        // it is taken back, so that fills replay in their own pattern's
        // colour instead of black. Other unknown records are skipped.
        if (count == 1) p.Pattern8(&port->fillPat);
        break;
      default: break;
    }
    // Drop whatever the record has beyond what was read (unknown records).
    char drop[256];
    while (p.read < count && p.pos < p.end) p.Token(drop, sizeof drop);
  }
  KivoRestoreVerbState(&saved);
  port->txSize = savedSize;
  port->lineCap = savedCap;
  port->foreAlpha = foreAlpha;
  port->backAlpha = backAlpha;
  port->bkPat = backPat;
}

}  // namespace

// Stores at most size - 1 bytes and a closing zero, but reads past the whole token, so a cut token
// does not upset the next read. With a size of 0 nothing is written.
int32_t KivoFPCTReadToken(const char* text, int32_t position, int32_t end, char* buffer, int32_t size) {
  int32_t n = 0;
  const int32_t pos = ReadTokenInto(text, position, end, [&](char c) {
    if (n < size - 1) buffer[n++] = c;
  });
  if (size > 0) buffer[n] = 0;
  return pos;
}

// A leading letter means a name; otherwise the leading decimal digits count, so "12.7" gives 12
// and an empty token gives 0.
int32_t KivoFPCTReadValue(const char* text, int32_t position, int32_t end, int32_t* out) {
  char buf[256];
  const int32_t pos = KivoFPCTReadToken(text, position, end, buf, sizeof buf);
  const auto c = static_cast<unsigned char>(buf[0]);
  if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))
    *out = LookupName(buf);
  else
    *out = static_cast<int32_t>(std::strtol(buf, nullptr, 10));
  return pos;
}

// Turns 16-byte rects into 32-byte quads, with corners running from top left to top right, bottom
// right and bottom left. The angle has the same sense as in Player::Rotate. The caller disposes
// the result, which is null if `rects` is null or memory runs out.
Handle KivoRotateRectsToQuads(Handle rects, float cx, float cy, float angle) {
  if (!rects) return nullptr;
  const int32_t n = GetHandleSize(rects) / 16;
  Handle out = NewHandle(n * 32, FourCC("tpcc"));
  if (!out) return nullptr;
  const double a = -angle * M_PI / 180.0, c = std::cos(a), s = std::sin(a);
  for (int32_t i = 0; i < n; ++i) {
    KivoFRect r;
    std::memcpy(&r, *rects + 16 * i, 16);
    const float corners[4][2] = {{r.left, r.top}, {r.right, r.top}, {r.right, r.bottom}, {r.left, r.bottom}};
    float q[8];
    for (int k = 0; k < 4; ++k) {
      const double dx = corners[k][0] - cx, dy = corners[k][1] - cy;
      q[2 * k] = static_cast<float>(cx + dx * c - dy * s);
      q[2 * k + 1] = static_cast<float>(cy + dx * s + dy * c);
    }
    std::memcpy(*out + 32 * i, q, 32);
  }
  return out;
}

// Five bytes are required because callers go on to read the format letter after "FPCT". A null
// picture also counts as not FPCT, so KivoPlayPicture passes it to KivoBrowsePicture.
bool KivoIsNotFPCT(PicHandle picture) {
  return !picture || GetHandleSize(picture) < 5 || std::memcmp(*picture, "FPCT", 4) != 0;
}

void KivoPlayPicture(PicHandle picture, const KivoFRect* destination, const KivoPictureHooks* hooks, float angle) {
  if (KivoIsNotFPCT(picture)) {
    KivoBrowsePicture(picture, destination, hooks);
    return;
  }
  if ((*picture)[4] != 'A') return;  // a format nobody plays
  PlayFPCT(picture, destination, hooks, angle);
}

// The frame stays an empty rect unless a whole one can be read.
void KivoGetPictureFrame(PicHandle picture, Rect* frame) {
  *frame = Rect{0, 0, 0, 0};
  if (!picture) return;
  const int32_t size = GetHandleSize(picture);
  if (KivoIsNotFPCT(picture)) {
    if (size < 14) return;
    const auto* b = reinterpret_cast<const uint8_t*>(*picture);
    int16_t s[4];
    // Two bytes after the frame tell whether its numbers are in this machine's byte order;
    // otherwise each one is swapped.
    const bool native = b[12] == 0xCA && b[13] == 0xFE;
    for (int i = 0; i < 4; ++i) {
      uint16_t w;
      std::memcpy(&w, b + 2 + 2 * i, 2);
      s[i] = static_cast<int16_t>(native ? w : KivoSwap16(w));
    }
    *frame = Rect{s[0], s[1], s[2], s[3]};
    return;
  }
  const char* t = *picture;
  // Searches the raw bytes instead of reading records, and the first "BBOX" settles the result,
  // whether or not its numbers can be read.
  for (int32_t i = 5; i + 4 <= size; ++i) {
    if (std::memcmp(t + i, "BBOX", 4) != 0) continue;
    if (size - (i + 4) < 8) return;
    char buf[256];
    const int32_t n = std::min<int32_t>(255, size - (i + 4));
    // Copied so that the number reader meets a closing zero, which the picture's handle need not
    // have.
    std::memcpy(buf, t + i + 4, static_cast<size_t>(n));
    buf[n] = 0;
    // The record's count, then left, top, right and bottom.
    float v[5];
    const char* at = buf;
    for (float& figure : v) {
      const char* end = at;
      figure = KivoReadFigureFloatOrComma(at, &end);
      // No progress means a number is missing, and the frame stays empty.
      if (end == at) return;
      at = end;
    }
    if (std::isfinite(v[1]) && std::isfinite(v[2]) && std::isfinite(v[3]) && std::isfinite(v[4])) {
      const KivoFRect f{v[1], v[2], v[3], v[4]};
      // A box of 0, 0, 100.5, 80 gives a right edge of 101 and a bottom of 80, so the frame covers
      // the fraction.
      KivoFRectToRect(&f, frame);
    }
    return;
  }
}
