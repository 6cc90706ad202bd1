// The binary picture reader: walks version 1 and 2 pictures (and the native-order form) and hands mapped shapes to hooks.
//
// Every read goes through a bounded cursor: a picture that ends early, or
// whose lengths point past its end, stops the reader with an error message
// instead of reading beyond the handle.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "toolkit/base/error_message.h"
#include "toolkit/base/memory.h"
#include "toolkit/graphics/regions.h"
#include "toolkit/pictures/picture_internal.h"
#include "toolkit/pictures/pictures.h"

namespace {

struct ByteCursor {
  const uint8_t* data;
  int32_t size;
  int32_t pos = 0;
  bool native = false;
  bool ok = true;

  bool Need(int64_t n) {
    if (!ok || n < 0 || pos + n > size) ok = false;
    return ok;
  }
  uint8_t U8() {
    if (!Need(1)) return 0;
    return data[pos++];
  }
  uint16_t BE16() {
    if (!Need(2)) return 0;
    const uint16_t v = static_cast<uint16_t>(data[pos] << 8 | data[pos + 1]);
    pos += 2;
    return v;
  }
  // A data field: big-endian unless the picture is in native order.
  int16_t I16() {
    if (!Need(2)) return 0;
    uint16_t v;
    std::memcpy(&v, data + pos, 2);
    pos += 2;
    return static_cast<int16_t>(native ? v : KivoSwap16(v));
  }
  int32_t I32() {
    if (!Need(4)) return 0;
    uint32_t v;
    std::memcpy(&v, data + pos, 4);
    pos += 4;
    return static_cast<int32_t>(native ? v : KivoSwap32(v));
  }
  Rect ReadRect() {
    Rect r;
    r.top = I16();
    r.left = I16();
    r.bottom = I16();
    r.right = I16();
    return r;
  }
  Point ReadPoint() {
    Point p;
    p.v = I16();
    p.h = I16();
    return p;
  }
  void Skip(int64_t n) {
    if (Need(n)) pos += static_cast<int32_t>(n);
  }
};

struct Reader {
  ByteCursor c;
  const KivoPictureHooks* hooks;
  KivoFRect frame, dst;
  float penW, penH;
  Pattern penPat = {{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}};
  Pattern fillPat = {{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}};
  int16_t penMode = 8;
  float fore[3] = {0, 0, 0}, back[3] = {1, 1, 1};
  float ovalW = 0, ovalH = 0, originX = 0, originY = 0;
  Rect lastRect{}, lastRRect{}, lastOval{}, lastArc{};
  Point pen{0, 0};

  float SX() const {
    const float fw = frame.right - frame.left;
    return fw != 0 ? (dst.right - dst.left) / fw : 1.0f;
  }
  float SY() const {
    const float fh = frame.bottom - frame.top;
    return fh != 0 ? (dst.bottom - dst.top) / fh : 1.0f;
  }
  float X(float h) const { return dst.left + (h - frame.left) * SX(); }
  float Y(float v) const { return dst.top + (v - frame.top) * SY(); }
  KivoFRect MapRect(const Rect& r) const {
    return KivoFRect{X(r.left) + originX, Y(r.top) + originY, X(r.right) + originX, Y(r.bottom) + originY};
  }

  void Shape(int32_t kind, uint8_t op, const KivoShapeData& data) {
    if (!hooks->shape) return;
    int32_t verb = op & 7;
    if (verb == 0) verb = kFVerbClosedFrame;
    const float pen[2] = {penW, penH};
    // A fill hands the fill pattern in place of the pen pattern.
    hooks->shape(hooks->context, kind, verb, &data, fore, back, verb == kFVerbFill ? &fillPat : &penPat, penMode, pen);
  }

  void Line(Point a, Point b) {
    pen = b;
    float l[4] = {X(a.h), Y(a.v), X(b.h), Y(b.v)};
    const float size[2] = {penW, penH};
    if (hooks->line && hooks->line(hooks->context, l, fore, &penPat, penMode, size)) return;
    if (!hooks->shape) return;
    KivoBuildLineShape(l[0], l[1], l[2], l[3], penW, penH);
    KivoShapeBuffer* shape = KivoGetShapeBuffer();
    KivoPathSegment segs[16];
    std::memcpy(segs, shape->points, sizeof segs);
    const KivoPathShape path{kFVerbPaint, kPathCapButt, kJoinMiter, 10.0f, std::max(penW, penH), shape->count, segs};
    KivoShapeData data{};
    data.path = &path;
    hooks->shape(hooks->context, kShapePath, kFVerbPaint, &data, fore, back, &penPat, penMode, size);
  }

  // A region field: size word, box, scan lines. Returns a validated copy (or null).
  RgnHandle ReadRegion() {
    const int32_t start = c.pos;
    const int16_t size = c.I16();
    if (!c.ok || size < 10 || !c.Need(size - 2)) {
      c.ok = false;
      return nullptr;
    }
    c.pos = start;
    Handle h = NewHandle(size, kRgnTag);
    if (!h) {
      c.Skip(size);
      return nullptr;
    }
    auto* words = reinterpret_cast<int16_t*>(*h);
    for (int32_t i = 0; i < size / 2; ++i) words[i] = c.I16();
    if (size & 1) c.Skip(1);
    auto rgn = reinterpret_cast<RgnHandle>(h);
    if (!KivoRgnRecordIsValid(words, size)) {
      DisposeRgn(rgn);
      return nullptr;  // malformed regions are skipped, not drawn
    }
    return rgn;
  }
};

void Report(const char* what, uint16_t op, uint16_t previous) {
  KivoErrorMessage("KivoBrowsePicture : %s (opcode $%04x, previous: %04x)", what, op, previous);
}

}  // namespace

uint16_t KivoSwap16(uint16_t v) { return static_cast<uint16_t>((v >> 8) | (v << 8)); }
uint32_t KivoSwap32(uint32_t v) {
  return (v >> 24) | ((v >> 8) & 0xFF00) | ((v << 8) & 0xFF0000) | (v << 24);
}
void KivoSwapWords(void* buffer, int32_t length) {
  auto* b = static_cast<uint8_t*>(buffer);
  for (int32_t i = 0; i + 1 < length; i += 2) std::swap(b[i], b[i + 1]);
}
void KivoSwapRect(Rect* r) {
  r->top = static_cast<int16_t>(KivoSwap16(static_cast<uint16_t>(r->top)));
  r->left = static_cast<int16_t>(KivoSwap16(static_cast<uint16_t>(r->left)));
  r->bottom = static_cast<int16_t>(KivoSwap16(static_cast<uint16_t>(r->bottom)));
  r->right = static_cast<int16_t>(KivoSwap16(static_cast<uint16_t>(r->right)));
}

OSErr KivoBrowsePicture(PicHandle picture, const KivoFRect* destination, const KivoPictureHooks* hooks) {
  if (!picture || GetHandleSize(picture) < 12) return noErr;
  if (destination && (destination->right <= destination->left || destination->bottom <= destination->top))
    return noErr;
  static const KivoPictureHooks kNone{};
  Reader r{ByteCursor{reinterpret_cast<const uint8_t*>(*picture), GetHandleSize(picture)}, hooks ? hooks : &kNone,
           {}, {}, 0, 0};
  ByteCursor& c = r.c;
  const uint16_t picSize = c.BE16();
  Rect frame = c.ReadRect();
  if (picSize == 0) return noErr;
  const uint16_t first = c.BE16();
  bool v2 = false;
  if (first == 0x1101) {
    v2 = false;
  } else if (first == 0x0011) {
    const uint16_t version = c.BE16();
    if (version == 0xCAFE) {
      c.native = true;
      c.pos = 2;
      frame = c.ReadRect();
      c.pos = 14;
    } else if (version != 0x02FF) {
      KivoErrorMessage("KivoBrowsePicture : Bad version");
      return kPictureCorruptErr;
    }
    v2 = true;
    c.Skip(2);  // header opcode 0x0C00
    const uint16_t headerVersion = static_cast<uint16_t>(c.I16());
    if (headerVersion == 0xFFFE) {
      c.Skip(2 + 8);
      frame = c.ReadRect();
      c.Skip(4);
    }
    c.pos = 40;
    if (c.pos > c.size) c.ok = false;
  } else {
    KivoErrorMessage("KivoBrowsePicture : type de PICT QD inconnu !");
    return kPictureCorruptErr;
  }
  KivoRectToFRect(&frame, &r.frame);
  r.dst = destination ? *destination : r.frame;
  r.penW = 0.5f * r.SX();
  r.penH = 0.5f * r.SY();
  uint16_t op = 0, previous = 0;
  while (c.ok) {
    previous = op;
    if (v2) {
      if (c.pos & 1) c.Skip(1);
      op = c.BE16();
    } else {
      op = c.U8();
    }
    if (!c.ok) break;
    if (op > 0xFF) {
      KivoErrorMessage("KivoBrowsePicture : Opcode $%04x inconnu (previous: %04x)", op, previous);
      return kPictureCorruptErr;
    }
    const auto o = static_cast<uint8_t>(op);
    const int32_t dataStart = c.pos;
    KivoShapeData data{};
    if (o == 0xFF) return noErr;
    if (o == 0x00 || o == 0x1E || (o >= 0x17 && o <= 0x19) || (o >= 0x3D && o <= 0x3F) || (o >= 0x4D && o <= 0x4F) ||
        (o >= 0x5D && o <= 0x5F)) {
      // nothing
    } else if (o == 0x01) {
      RgnHandle rgn = r.ReadRegion();
      if (rgn && r.hooks->clip) {
        Handle rects = KivoRegionToRects(rgn, &r.frame, &r.dst);
        if (rects) {
          r.hooks->clip(r.hooks->context, rects, nullptr, 0.0f);
          DisposeHandle(rects);
        }
      }
      if (rgn) DisposeRgn(rgn);
    } else if (o == 0x02) {
      c.Skip(8);
    } else if (o == 0x09 || o == 0x0A) {
      if (c.Need(8)) std::memcpy(o == 0x09 ? r.penPat.pat : r.fillPat.pat, c.data + c.pos, 8);
      c.Skip(8);
    } else if (o == 0x03 || o == 0x05 || o == 0x0D) {
      c.Skip(2);
    } else if (o == 0x08) {
      r.penMode = c.I16();
    } else if (o == 0x04) {
      c.Skip(1);
    } else if (o == 0x06 || o == 0x0E || o == 0x0F) {
      c.Skip(4);
    } else if (o == 0x07) {
      const Point p = c.ReadPoint();
      r.penW = p.h * r.SX();
      r.penH = p.v * r.SY();
    } else if (o == 0x0B) {
      const Point p = c.ReadPoint();
      r.ovalW = p.h * r.SX();
      r.ovalH = p.v * r.SY();
    } else if (o == 0x0C) {
      const Point p = c.ReadPoint();
      r.originX = p.h * r.SX();
      r.originY = p.v * r.SY();
    } else if (o == 0x10) {
      c.Skip(8);
    } else if (o == 0x11) {
      c.Skip(v2 ? 2 : 1);
    } else if (o == 0x1A || o == 0x1B || o == 0x1F) {
      uint16_t rgb[3];
      for (auto& v : rgb) v = static_cast<uint16_t>(c.I16());
      float* dst = o == 0x1A ? r.fore : o == 0x1B ? r.back : nullptr;
      if (dst && c.ok)
        for (int i = 0; i < 3; ++i) dst[i] = rgb[i] / 65535.0f;
    } else if (o == 0x20) {
      const Point a = c.ReadPoint(), b = c.ReadPoint();
      if (c.ok) r.Line(a, b);
    } else if (o == 0x21) {
      const Point b = c.ReadPoint();
      if (c.ok) r.Line(r.pen, b);
    } else if (o == 0x22) {
      const Point a = c.ReadPoint();
      const auto dh = static_cast<int8_t>(c.U8()), dv = static_cast<int8_t>(c.U8());
      if (c.ok) r.Line(a, Point{static_cast<int16_t>(a.v + dv), static_cast<int16_t>(a.h + dh)});
    } else if (o == 0x23) {
      const auto dh = static_cast<int8_t>(c.U8()), dv = static_cast<int8_t>(c.U8());
      if (c.ok) r.Line(r.pen, Point{static_cast<int16_t>(r.pen.v + dv), static_cast<int16_t>(r.pen.h + dh)});
    } else if ((o >= 0x24 && o <= 0x27) || (o >= 0x2C && o <= 0x2F) || (o >= 0x92 && o <= 0x97) || o == 0x9C ||
               o == 0x9E || o == 0x9F || (o >= 0xA2 && o <= 0xAF)) {
      const auto n = static_cast<uint16_t>(c.I16());
      c.Skip(n);
    } else if (o >= 0x28 && o <= 0x2B) {
      c.Skip(o == 0x28 ? 4 : o == 0x2B ? 2 : 1);
      c.Skip(c.U8());  // the text; no text hook is driven from binary pictures here
    } else if ((o >= 0x30 && o <= 0x34) || (o >= 0x38 && o <= 0x3C)) {
      if (o <= 0x34) r.lastRect = c.ReadRect();
      data.rect = r.MapRect(r.lastRect);
      if (c.ok) r.Shape(kShapeRect, o, data);
    } else if ((o >= 0x40 && o <= 0x44) || (o >= 0x48 && o <= 0x4C)) {
      if (o <= 0x44) r.lastRRect = c.ReadRect();
      data.rect = r.MapRect(r.lastRRect);
      // The recorder stores the oval size, the round-rect verbs take radii.
      data.cornerWidth = r.ovalW / 2;
      data.cornerHeight = r.ovalH / 2;
      if (c.ok) r.Shape(kShapeRoundRect, o, data);
    } else if ((o >= 0x50 && o <= 0x54) || (o >= 0x58 && o <= 0x5C)) {
      if (o <= 0x54) r.lastOval = c.ReadRect();
      data.rect = r.MapRect(r.lastOval);
      if (c.ok) r.Shape(kShapeOval, o, data);
    } else if ((o >= 0x60 && o <= 0x64) || (o >= 0x68 && o <= 0x6C)) {
      if (o <= 0x64) r.lastArc = c.ReadRect();
      data.startAngle = c.I16();
      data.arcAngle = c.I16();
      data.rect = r.MapRect(r.lastArc);
      if (c.ok) {
        KivoShapeData arc = data;
        if (r.hooks->shape) {
          int32_t verb = o & 7;  // arcs keep their open frame
          const float pen[2] = {r.penW, r.penH};
          r.hooks->shape(r.hooks->context, kShapeArc, verb, &arc, r.fore, r.back,
                         verb == kFVerbFill ? &r.fillPat : &r.penPat, r.penMode, pen);
        }
      }
    } else if ((o >= 0x35 && o <= 0x37) || (o >= 0x45 && o <= 0x47) || (o >= 0x55 && o <= 0x57)) {
      c.Skip(8);
    } else if (o >= 0x65 && o <= 0x67) {
      c.Skip(12);
    } else if (o >= 0x6D && o <= 0x6F) {
      c.Skip(4);
    } else if (o >= 0x70 && o <= 0x74) {
      const int32_t start = c.pos;
      const auto size = static_cast<uint16_t>(c.I16());
      if (size < 10 || !c.Need(size - 2)) {
        c.ok = false;
        break;
      }
      c.Skip(8);
      const int32_t n = (size - 10) / 4;
      auto* pts = reinterpret_cast<float*>(KivoNewBlock(std::max(1, n) * 8, FourCC("Apol")));
      if (pts) {
        for (int32_t i = 0; i < n; ++i) {
          const Point p = c.ReadPoint();
          pts[2 * i] = r.X(p.h) + r.originX;
          pts[2 * i + 1] = r.Y(p.v) + r.originY;
        }
        data.pointCount = n;
        data.points = pts;
        const int32_t verb = (o & 7) == 0 ? kFVerbFrame : (o & 7);
        if (c.ok && r.hooks->shape) {
          const float pen[2] = {r.penW, r.penH};
          r.hooks->shape(r.hooks->context, kShapePoly, verb, &data, r.fore, r.back,
                         verb == kFVerbFill ? &r.fillPat : &r.penPat, r.penMode, pen);
        }
        KivoDisposeBlock(pts);
      }
      c.pos = start + size;
    } else if (o >= 0x80 && o <= 0x84) {
      RgnHandle rgn = r.ReadRegion();
      if (rgn) DisposeRgn(rgn);
    } else if (o == 0xA0) {
      c.Skip(2);
    } else if (o == 0xA1) {
      c.Skip(2);
      const auto n = static_cast<uint16_t>(c.I16());
      c.Skip(n);
    } else {
      // Unknown opcodes, and pixel records this reader does not decode.
      KivoErrorMessage("KivoBrowsePicture : Opcode $%04x inconnu (previous: %04x)", op, previous);
      return kPictureCorruptErr;
    }
    (void)dataStart;
  }
  Report("truncated or corrupt picture", op, previous);
  return kPictureCorruptErr;
}
