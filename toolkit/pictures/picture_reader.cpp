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
#include "toolkit/base/text_encodings.h"
#include "toolkit/graphics/graphics_hooks.h"
#include "toolkit/graphics/offscreen_ops.h"
#include "toolkit/graphics/regions.h"
#include "toolkit/pictures/picture_internal.h"
#include "toolkit/pictures/pictures.h"

namespace {

// Bounded reader over a block it does not own. Once `ok` turns false nothing here sets it back, so
// each later read returns 0 and leaves `pos` where it was. Callers can therefore read several
// fields in a row and test `ok` once before using them.
struct ByteCursor {
  const uint8_t* data;
  int32_t size;
  int32_t pos = 0;
  bool native = false;
  bool ok = true;

  // The count is 64-bit, so `pos + n` cannot wrap for a large length. With size 12 and pos 10,
  // Need(2) passes, while Need(4) gives 14 > 12 and fails the cursor for good.
  bool Need(int64_t n) {
    if (!ok || n < 0 || pos + n > size) ok = false;
    return ok;
  }
  uint8_t U8() {
    if (!Need(1)) return 0;
    return data[pos++];
  }
  // Big-endian even in a native-order picture: the size word, the opcodes and the packed row
  // lengths are read this way, whereas data fields go through I16 and I32.
  uint16_t BE16() {
    if (!Need(2)) return 0;
    const uint16_t v = static_cast<uint16_t>(data[pos] << 8 | data[pos + 1]);
    pos += 2;
    return v;
  }
  // A data field: big-endian unless the picture is in native order.
  int16_t I16() {
    // Goes through memcpy because fields may sit at odd addresses. KivoSwap16 swaps
    // unconditionally, so the value comes out right for big-endian data on a little-endian host.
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
  // Points store the vertical coordinate first, as rectangles store top before left.
  Point ReadPoint() {
    Point p;
    p.v = I16();
    p.h = I16();
    return p;
  }
  // A skip past the end fails the cursor and does not move it.
  void Skip(int64_t n) {
    if (Need(n)) pos += static_cast<int32_t>(n);
  }
};


// One PackBits row: a control byte n below 0x80 copies n + 1 units, above it
// repeats the next unit 1 - n times (as a signed byte). False when the data
// run past either end.
bool UnpackRow(const uint8_t* in, int32_t length, uint8_t* out, int32_t outSize, int32_t unit) {
  // With unit 1, the bytes FE 07 01 05 06 give 07 07 07 05 06: FE is -2, so 07 is repeated three
  // times, then 01 copies two bytes. Both bounds are tested before each copy. A row that decodes
  // to less than outSize still succeeds and leaves the rest of `out` untouched.
  int32_t i = 0, o = 0;
  while (i < length) {
    const auto n = static_cast<int8_t>(in[i++]);
    if (n >= 0) {
      const int32_t count = (n + 1) * unit;
      if (i + count > length || o + count > outSize) return false;
      std::memcpy(out + o, in + i, static_cast<size_t>(count));
      i += count;
      o += count;
    } else if (n != -128) {
      // From 2 copies for n = -1 up to 128 for n = -127. The byte 0x80 (-128) is consumed and
      // writes nothing.
      const int32_t times = 1 - n;
      if (i + unit > length || o + times * unit > outSize) return false;
      for (int32_t t = 0; t < times; ++t, o += unit) std::memcpy(out + o, in + i, static_cast<size_t>(unit));
      i += unit;
    }
  }
  return true;
}

// Components must already be in 0..255: they are not masked, so a larger one would spill into its
// neighbour.
uint32_t Opaque(uint32_t r, uint32_t g, uint32_t b) { return 0xFF000000u | r << 16 | g << 8 | b; }

// Drawing state of one walk through a picture. The opcode loop in KivoBrowsePicture updates it and
// the methods below turn it into hook calls. It owns the two handles its destructor disposes of,
// so pass it by reference: a copy would dispose of them twice.
struct Reader {
  // The first six members are filled by position in KivoBrowsePicture's braces, so their order
  // must not change.
  ByteCursor c;
  const KivoPictureHooks* hooks;
  KivoFRect frame, dst;
  // Pen size in destination units: the scale is already applied when it is stored.
  float penW, penH;
  Pattern penPat = {{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}};
  Pattern fillPat = {{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}};
  int16_t penMode = 8;
  // Components in 0..1: black on white until opcodes 0x1A and 0x1B change them.
  float fore[3] = {0, 0, 0}, back[3] = {1, 1, 1};
  // The oval size and the origin are also stored scaled. ovalW and ovalH are full sizes, which the
  // round-rect opcodes halve into radii.
  float ovalW = 0, ovalH = 0, originX = 0, originY = 0;
  // Last rectangle of each shape kind, in picture coordinates, for the opcodes that repeat a shape
  // without storing its rectangle again.
  Rect lastRect{}, lastRRect{}, lastOval{}, lastArc{};
  // End of the last line in picture coordinates, from which opcodes 0x21 and 0x23 continue.
  Point pen{0, 0};
  // Text state.
  int16_t txFont = 0, txMode = 0, txSize = 0;
  uint8_t txFace = 0;
  // 16.16 fixed point: 0x00018000 reaches the text hook as 1.5.
  int32_t spExtra = 0;
  float textRatio = 1.0f;  // vertical text scale of TxRatio
  Point textAt{0, 0};
  bool encodingFlag = true;  // one-byte text converts with the code page
  Handle fontPairs = nullptr;  // (picture id, local number) pairs, tag 'trfn'
  Handle pendingText = nullptr;  // UTF-16 units of comment 0x1566, tag 'wcv4'
  bool anglePending = false;
  float pendingAngle = 0.0f;
  // Divisor currently worked into penW and penH, kept so that the next line-width comment can take
  // it out again.
  float lineDivisor = 1.0f;

  ~Reader() {
    if (fontPairs) DisposeHandle(fontPairs);
    if (pendingText) DisposeHandle(pendingText);
  }

  // A frame of zero width maps at scale 1 instead of dividing by zero. A frame 100 wide shown 250
  // wide gives 2.5, so h = 40 lands 100 right of dst.left.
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
  // The origin is added after the mapping because it was scaled when opcode 0x0C stored it.
  KivoFRect MapRect(const Rect& r) const {
    return KivoFRect{X(r.left) + originX, Y(r.top) + originY, X(r.right) + originX, Y(r.bottom) + originY};
  }

  // Offers a path (kind 6) to the shape hook.
  void OfferPath(int32_t verb, const KivoPathSegment* segs, int32_t count, float mitre, float width,
                 const KivoFRect& bounds, const Pattern* pattern) {
    // Last resort of Shape and Line, so the hook's answer is ignored. Both have already checked
    // that hooks->shape is set. The path record and its segments are lent for the duration of the
    // call only.
    const float pen[2] = {penW, penH};
    const KivoPathShape path{verb, kPathCapButt, kJoinMiter, mitre, width, count, segs};
    KivoShapeData pathData{};
    pathData.rect = bounds;
    pathData.path = &path;
    hooks->shape(hooks->context, kShapePath, verb, &pathData, fore, back, pattern, penMode, pen);
  }

  // Frames reach the shape hook as closed frames, whatever the shape.
  void Shape(int32_t kind, uint8_t op, const KivoShapeData& data) {
    // The low three bits of the opcode select the verb, so 0x31 and its repeating form 0x39 both
    // give 1. Verb 0 is replaced by the closed frame.
    if (!hooks->shape) return;
    int32_t verb = op & 7;
    if (verb == 0) verb = kFVerbClosedFrame;
    const float pen[2] = {penW, penH};
    // A fill hands the fill pattern in place of the pen pattern.
    const Pattern* pattern = verb == kFVerbFill ? &fillPat : &penPat;
    // A true result means the hook has drawn the shape, and the fallback below is skipped.
    if (hooks->shape(hooks->context, kind, verb, &data, fore, back, pattern, penMode, pen)) return;
    // Refused: the shape again as a float path of its outline.
    const KivoFRect& r = data.rect;
    // A path has one line width, so the smaller side of the pen is used.
    const float width = std::min(penW, penH);
    if (kind == kShapePoly) {
      // The polygon's points as corners; a framed polygon stays open as FramePoly draws it.
      if (data.pointCount < 2 || !data.points) return;
      // 24 bytes hold one segment. The polygon opcode's 16-bit size allows at most (65535 - 10) /
      // 4 = 16381 points, so the product stays far inside 32 bits.
      auto* segs = reinterpret_cast<KivoPathSegment*>(KivoNewBlock(data.pointCount * 24, FourCC("bera")));
      if (!segs) return;
      for (int32_t i = 0; i < data.pointCount; ++i) {
        const float x = data.points[2 * i], y = data.points[2 * i + 1];
        // A segment is incoming handle, anchor, outgoing handle. With all three equal, the sides
        // between points are straight.
        segs[i] = KivoPathSegment{{x, y, x, y, x, y}};
      }
      OfferPath(verb == kFVerbClosedFrame ? static_cast<int32_t>(kFVerbFrame) : verb, segs, data.pointCount, 1.5f,
                width, r, pattern);
      KivoDisposeBlock(segs);
      return;
    }
    // Sized for the round rectangle, which has the most points of the three builders that may fill
    // it.
    KivoPathSegment segs[kRoundRectPathPoints];
    KivoPathShape path{};
    if (kind == kShapeRect) {
      KivoRectPath(&r, &path, segs);
    } else if (kind == kShapeOval) {
      KivoOvalPath(&r, &path, segs);
    } else if (kind == kShapeRoundRect) {
      // The shape carries the corner radii; the builder takes the oval size.
      KivoRoundRectPath(&r, 2 * data.cornerWidth, 2 * data.cornerHeight, &path, segs);
    } else {
      // Arcs end up here: no path is built for them, so a refused arc is not offered again.
      return;
    }
    OfferPath(verb, segs, path.count, path.mitre, width, r, pattern);
  }

  // A line the line hook did not draw: the pen-swept outline offered as a
  // polygon and then as a path; a horizontal or vertical one as a rect and
  // then as the rect's path.
  void Line(Point a, Point b) {
    // Moved before anything can return, so that a following 0x21 or 0x23 starts at the right place
    // even when no hook draws this line.
    pen = b;
    float l[4] = {X(a.h), Y(a.v), X(b.h), Y(b.v)};
    const float size[2] = {penW, penH};
    if (hooks->line && hooks->line(hooks->context, l, fore, &penPat, penMode, size)) return;
    if (!hooks->shape) return;
    // The outline is built into a shared shape buffer, so it is copied out before any further hook
    // is called. The clamp to 16 matches both `segs` here and the 32 floats of `points` below.
    KivoBuildLineShape(l[0], l[1], l[2], l[3], penW, penH);
    const KivoShapeBuffer* shape = KivoGetShapeBuffer();
    KivoPathSegment segs[16];
    const int32_t count = std::min<int32_t>(shape->count, 16);
    std::memcpy(segs, shape->points, sizeof(KivoPathSegment) * static_cast<size_t>(count));
    float left = 1e30f, top = 1e30f, right = -1e30f, bottom = -1e30f;
    for (int32_t i = 0; i < count; ++i) {
      // p[2] and p[3] are the anchor. The extremes start inverted so that the first anchor
      // replaces all four.
      left = std::min(left, segs[i].p[2]);
      right = std::max(right, segs[i].p[2]);
      top = std::min(top, segs[i].p[3]);
      bottom = std::max(bottom, segs[i].p[3]);
    }
    const KivoFRect bounds{left, top, right, bottom};
    KivoShapeData data{};
    data.rect = bounds;
    // Compared after mapping. For such a line the pen-swept outline is its own bounding box, so a
    // rectangle describes it exactly.
    const bool straight = l[0] == l[2] || l[1] == l[3];
    if (straight) {
      if (hooks->shape(hooks->context, kShapeRect, kFVerbPaint, &data, fore, back, &penPat, penMode, size)) return;
      KivoPathSegment rect[kRectPathPoints];
      KivoPathShape path{};
      KivoRectPath(&bounds, &path, rect);
      OfferPath(kFVerbPaint, rect, path.count, 10.0f, std::max(penW, penH), bounds, &penPat);
      return;
    }
    float points[32];
    for (int32_t i = 0; i < count; ++i) {
      points[2 * i] = segs[i].p[2];
      points[2 * i + 1] = segs[i].p[3];
    }
    data.pointCount = count;
    data.points = points;
    if (hooks->shape(hooks->context, kShapePoly, kFVerbPaint, &data, fore, back, &penPat, penMode, size)) return;
    OfferPath(kFVerbPaint, segs, count, 10.0f, std::max(penW, penH), bounds, &penPat);
  }

  // A font id of the picture as a local font number (FontName pairs).
  int16_t LocalFont(int16_t id) const {
    // Ids below 256 pass through unchanged. The cast makes negative ids count as large ones, -1 as
    // 65535, so they are looked up too. An id with no pair is returned as it is.
    if (static_cast<uint16_t>(id) < 256 || !fontPairs) return id;
    const int32_t n = GetHandleSize(fontPairs) / 4;
    for (int32_t i = 0; i < n; ++i) {
      int16_t pair[2];
      std::memcpy(pair, *fontPairs + 4 * i, 4);
      if (pair[0] == id) return pair[1];
    }
    return id;
  }

  // FontName: the local number of the name, kept with the picture's id.
  void FontName(int32_t length) {
    // The end comes from the declared length, and the cursor is set there whatever the name's own
    // count says. This keeps the opcode stream in step.
    const int32_t end = c.pos + length;
    if (!c.Need(length)) return;
    const int16_t id = c.I16();
    const uint8_t n = c.U8();
    char name[256];
    // Limited by both the count byte and the field. With a length of 10, seven bytes remain after
    // id and count, so a count of 20 still takes 7. At most 255 are taken, which leaves room for
    // the terminator.
    const int32_t take = std::min<int32_t>(n, std::max(0, end - c.pos));
    std::memcpy(name, c.data + c.pos, static_cast<size_t>(take));
    name[take] = 0;
    c.pos = end;
    if (!c.ok) return;
    const int16_t pair[2] = {id, KivoGetGraphicsHooks().fontNumber(name)};
    if (!fontPairs) fontPairs = NewHandle(0, FourCC("trfn"));
    if (!fontPairs) return;
    const int32_t count = GetHandleSize(fontPairs) / 4;
    for (int32_t i = 0; i < count; ++i) {
      int16_t old;
      std::memcpy(&old, *fontPairs + 4 * i, 2);
      // An id named again replaces its pair, so there is one pair per id and LocalFont can stop at
      // the first match.
      if (old == id) {
        std::memcpy(*fontPairs + 4 * i, pair, 4);
        return;
      }
    }
    PtrAndHand(pair, fontPairs, 4);
  }

  // Text opcodes: the bytes at the text position, or the pending Unicode text.
  void Text(const uint8_t* bytes, int32_t count) {
    if (!hooks->text) {
      ClearPending();
      return;
    }
    Ptr utf8 = nullptr;
    int32_t length = 0;
    float angle = 0.0f;
    // Pending Unicode text replaces the opcode's own bytes, which the caller steps over either
    // way. A comment that carried only an angle leaves the bytes in use and turns them.
    if (pendingText && GetHandleSize(pendingText) >= 2) {
      utf8 = KivoUnicodeToUTF8(reinterpret_cast<const UniChar*>(*pendingText), 0, GetHandleSize(pendingText) / 2,
                               &length);
      angle = pendingAngle;
    } else {
      if (anglePending) angle = pendingAngle;
      const int16_t codePage = KivoGetGraphicsHooks().fontCodePage(txFont);
      utf8 = encodingFlag && codePage > 0 ? KivoMacRomanToUTF8(bytes, 0, count, &length)
                                          : KivoByteRangeToUTF8(bytes, 0, count, &length, 0);
    }
    // Must follow the conversion, which reads from the pending handle, and the copy of the angle.
    // Clearing on every path makes a pending comment apply to one text opcode only, even an empty
    // one.
    ClearPending();
    if (!utf8 || length <= 0) {
      KivoReleaseTextBuffer(utf8);
      return;
    }
    // Size 0 stands for 12 points. With a vertical scale of 2 and a text ratio of 1.5 that becomes
    // 36.
    const float size = (txSize > 0 ? txSize : 12.0f) * SY() * textRatio;
    hooks->text(hooks->context, utf8, length, txFont, txFace, txMode, fore, encodingFlag, X(textAt.h), Y(textAt.v),
                size, static_cast<float>(spExtra) / 65536.0f, angle);
    KivoReleaseTextBuffer(utf8);
  }

  void ClearPending() {
    if (pendingText) DisposeHandle(pendingText);
    // Reset to null so that the destructor does not dispose of the handle a second time.
    pendingText = nullptr;
    anglePending = false;
    pendingAngle = 0.0f;
  }

  // A picture comment of `size` data bytes at the cursor.
  void Comment(int16_t kind, int32_t size) {
    // Comments of other kinds, and bytes a known kind leaves unread, are passed over by moving to
    // `end` at the bottom.
    const int32_t end = c.pos + size;
    if (!c.Need(size)) return;
    if (kind == 182 && size >= 4) {
      c.Skip(2);
      float divisor = c.I16();
      if (divisor == 0) divisor = 1;
      // Multiplying by the old divisor undoes it before the new one applies. A pen of 1 with
      // divisor 4 becomes 0.25, and a later divisor 1 gives 0.25 * 4 / 1 = 1 again. A stored zero
      // counts as 1.
      penW *= lineDivisor / divisor;
      penH *= lineDivisor / divisor;
      lineDivisor = divisor;
    } else if (kind == 0x1566 && size >= 2) {
      // A newer comment replaces one that no text opcode has used yet.
      ClearPending();
      pendingAngle = c.I16();
      anglePending = true;
      // Whole units after the two angle bytes: a size of 7 gives 2 units, and the odd byte is
      // skipped with `end`.
      const int32_t units = (end - c.pos) / 2;
      if (units > 0) {
        pendingText = NewHandle(units * 2, FourCC("wcv4"));
        if (pendingText) {
          auto* u = reinterpret_cast<uint16_t*>(*pendingText);
          for (int32_t i = 0; i < units; ++i) u[i] = static_cast<uint16_t>(c.I16());
        }
      }
    }
    c.pos = end;
  }


  // A region field: size word, box, scan lines. Returns a validated copy (or null).
  RgnHandle ReadRegion() {
    // The size word counts itself, so the smallest region is 2 + 8 = 10 bytes. A smaller size, or
    // one past the end, fails the cursor because the next opcode could not be found. A null result
    // with `ok` still true means that only this region is dropped. The caller disposes of a
    // returned region.
    const int32_t start = c.pos;
    const int16_t size = c.I16();
    if (!c.ok || size < 10 || !c.Need(size - 2)) {
      c.ok = false;
      return nullptr;
    }
    // Rewound so that the size word is copied into the region along with the rest.
    c.pos = start;
    RgnHandle rgn = NewRgn();
    if (rgn) {
      // Cleared first, so that the MemError test below reports on this resize alone.
      KivoClearMemError();
      SetHandleSize(reinterpret_cast<Handle>(rgn), size);
      if (MemError() != noErr) {
        DisposeRgn(rgn);
        rgn = nullptr;
      }
    }
    if (!rgn) {
      // Out of memory loses the region but not the place in the picture.
      c.Skip(size);
      return nullptr;
    }
    // Dereferenced only after the resize, which may move the block. The words are stored in host
    // order, whatever order the picture uses.
    auto* words = reinterpret_cast<int16_t*>(*rgn);
    for (int32_t i = 0; i < size / 2; ++i) words[i] = c.I16();
    if (size & 1) c.Skip(1);
    if (!KivoRgnRecordIsValid(words, size)) {
      DisposeRgn(rgn);
      return nullptr;  // malformed regions are skipped, not drawn
    }
    return rgn;
  }
};

// A pixel record (0x90, 0x98, 0x9A, 0x9B): its pixels become a 32-bit
// off-screen handed to the off-screen hook. False stops the reader (data
// malformed, or the unsupported region form 0x9B).
bool KivoReadPictPixels(Reader& reader, uint8_t o) {
  // Header fields are read in their stored order, then checked together, and only then are buffers
  // made. Each row is unpacked into one reused buffer and converted to 32-bit pixels.
  ByteCursor& c = reader.c;
  const KivoPictureHooks* hooks = reader.hooks;
  const float* fore = reader.fore;
  const float* back = reader.back;
  const bool direct = o == 0x9A || o == 0x9B;
  if (direct) c.Skip(4);  // base address
  // The top bit marks a pixel map and the other 15 are the row bytes: 0x8040 is a pixel map with
  // 64 bytes per row. Without the bit the record is a one-bit bitmap and the defaults below hold.
  const auto rowWord = static_cast<uint16_t>(c.I16());
  const bool pixMap = direct || (rowWord & 0x8000) != 0;
  const int32_t rb = rowWord & 0x7FFF;
  const Rect bounds = c.ReadRect();
  int16_t depth = 1, packType = 0, cmpCount = 1;
  if (pixMap) {
    c.Skip(2);  // version
    packType = c.I16();
    c.Skip(4 + 4 + 4 + 2);  // pack size, resolutions, pixel type
    depth = c.I16();
    cmpCount = c.I16();
    c.Skip(2 + 4 + 4 + 4);  // component size, plane bytes, table, reserved
  }
  uint32_t table[256];
  // Index 0 is white and all others black, which is the whole table for a bitmap. For a pixel map
  // it covers the indices its colour table leaves out.
  for (auto& entry : table) entry = Opaque(0, 0, 0);
  table[0] = Opaque(255, 255, 255);
  if (pixMap && !direct) {
    c.Skip(4);
    const auto flags = static_cast<uint16_t>(c.I16());
    // The highest entry number, not the count, so last + 1 entries follow. The limit of 255 keeps
    // them inside `table`.
    const int16_t last = c.I16();
    if (!c.ok || last < 0 || last > 255) return false;
    for (int32_t i = 0; i <= last; ++i) {
      const int16_t value = c.I16();
      uint16_t rgb[3];
      for (auto& v : rgb) v = static_cast<uint16_t>(c.I16());
      // With the top flag bit set, entries go by position, otherwise by the low byte of their
      // value. Only the high byte of each 16-bit component is kept.
      table[(flags & 0x8000) ? i : (value & 0xFF)] = Opaque(rgb[0] >> 8, rgb[1] >> 8, rgb[2] >> 8);
    }
  }
  const Rect srcRect = c.ReadRect(), dstRect = c.ReadRect();
  const int16_t mode = c.I16();
  // One test covers all header reads, since a failed cursor stays failed. It comes before the 0x9B
  // message so that a truncated record is reported as malformed by the caller.
  if (!c.ok) return false;
  if (o == 0x9B) {
    KivoErrorMessage("KivoBrowsePict : opcode 9B unknown");
    return false;
  }
  const int32_t w = bounds.right - bounds.left, h = bounds.bottom - bounds.top;
  const bool depthOk = direct ? (depth == 16 || depth == 32) : (depth == 1 || depth == 2 || depth == 4 || depth == 8);
  // The limit of 8192 keeps the size products below within 32 bits and lets the dimensions fit the
  // 16-bit arguments of KivoNewOffscreen.
  if (w <= 0 || h <= 0 || w > 8192 || h > 8192 || !depthOk || (direct && depth == 32 && cmpCount != 3 && cmpCount != 4))
    return false;
  // Direct pixels recorded from a port at a backing scale hold scale x the
  // bounds' width per row and scale x its height in rows.
  int32_t scale = 1;
  // With w = 100 and four components, 400 row bytes are not above 400 and stay at scale 1, while
  // 800 give scale 2. With three components, 400 is above 300 but still divides to scale 1.
  if (direct && depth == 32 && packType == 4 && rb > cmpCount * w && rb % (4 * w) == 0) scale = rb / (4 * w);
  if (scale > 4) return false;
  const int32_t pw = w * scale, ph = h * scale;
  int32_t need;
  // Bytes one decoded row takes, rounded up for indexed pixels: 10 one-bit pixels need 2 bytes and
  // 5 four-bit pixels need 3.
  if (!direct) need = (pw * depth + 7) / 8;
  else if (depth == 16) need = pw * 2;
  else if (packType == 4) need = pw * cmpCount;
  else if (packType == 2) need = pw * 3;
  else need = pw * 4;
  // Rows under 8 bytes are stored raw, as are 32-bit pixels of pack types 1 and 2.
  const bool packed = rb >= 8 && !(direct && depth == 32 && (packType == 1 || packType == 2));
  if (rb < need && !(packed && direct && depth == 32)) return false;
  // Every row takes at least its length byte (packed) or its row bytes: a
  // record too short for its rows is refused before any buffer is made.
  if (!c.Need(packed ? static_cast<int64_t>(ph) : static_cast<int64_t>(rb) * ph)) return false;
  // A packed 32-bit row may declare fewer row bytes than it unpacks to, so the buffer takes the
  // larger figure.
  const int32_t rowSize = std::max(rb, need);
  auto* row = reinterpret_cast<uint8_t*>(KivoNewBlockClear(rowSize, FourCC("prow")));
  KivoOffscreen* off = row ? KivoNewOffscreen(static_cast<int16_t>(w), static_cast<int16_t>(h), 32, static_cast<int16_t>(scale)) : nullptr;
  uint32_t* base = nullptr;
  int32_t stride = 0;
  if (off) {
    KivoEnableOffscreenAlpha(off);
    KivoGetOffscreenChannels(off, nullptr, &base, &stride, nullptr, nullptr);
  }
  // Converted by truncation, so 0.5 becomes 127.
  const uint32_t foreWord = Opaque(static_cast<uint32_t>(fore[0] * 255), static_cast<uint32_t>(fore[1] * 255),
                                   static_cast<uint32_t>(fore[2] * 255));
  const uint32_t backWord = Opaque(static_cast<uint32_t>(back[0] * 255), static_cast<uint32_t>(back[1] * 255),
                                   static_cast<uint32_t>(back[2] * 255));
  bool good = true;
  for (int32_t y = 0; y < ph && good; ++y) {
    if (packed) {
      // The length before a packed row is a word above 250 row bytes and a single byte otherwise.
      // Reading the wrong width would put every later row out of step.
      const int32_t length = rb > 250 ? c.BE16() : c.U8();
      // Need comes first, so UnpackRow is never given bytes past the end. 16-bit rows repeat whole
      // pixels, hence unit 2.
      good = c.Need(length) && UnpackRow(c.data + c.pos, length, row, rowSize, depth == 16 ? 2 : 1);
      if (good) c.pos += length;
    } else {
      good = c.Need(rb);
      if (good) {
        std::memcpy(row, c.data + c.pos, static_cast<size_t>(rb));
        c.pos += rb;
      }
    }
    // Without an off-screen the row has still been consumed, so the cursor reaches the next
    // opcode.
    if (!good || !base) continue;
    auto* out = reinterpret_cast<uint32_t*>(reinterpret_cast<uint8_t*>(base) + static_cast<ptrdiff_t>(y) * stride);
    for (int32_t x = 0; x < pw; ++x) {
      uint32_t px;
      if (!direct) {
        const int32_t bit = x * depth;
        // For depth 2 and x = 5, bit is 10: byte 1, shifted right by 8 - 2 - 2 = 4 and masked with
        // 3. The leftmost pixel is in the highest bits.
        const int32_t index = (row[bit >> 3] >> (8 - depth - (bit & 7))) & ((1 << depth) - 1);
        px = table[index];
      } else if (depth == 16) {
        const uint32_t v = static_cast<uint32_t>(row[2 * x] << 8 | row[2 * x + 1]);
        // Copies the top bits into the low ones so that the full range is reached: 31 becomes 255
        // and 16 becomes 132.
        const auto five = [](uint32_t c5) { return (c5 << 3) | (c5 >> 2); };
        px = Opaque(five((v >> 10) & 31), five((v >> 5) & 31), five(v & 31));
      } else if (packType == 4) {
        // The row holds whole component planes, alpha first if there are four. With pw = 100 and
        // alpha, red starts at 100, green at 200 and blue at 300.
        const int32_t first = cmpCount == 4 ? pw : 0;
        const uint32_t a = cmpCount == 4 ? row[x] : 255;
        const uint32_t r = row[first + x], g = row[first + pw + x], b = row[first + 2 * pw + x];
        // Colours are capped at alpha, as premultiplied pixels require: alpha 128 with red 200
        // stores 128.
        px = (a << 24) | (std::min(r, a) << 16) | (std::min(g, a) << 8) | std::min(b, a);
      } else if (packType == 2) {
        px = Opaque(row[3 * x], row[3 * x + 1], row[3 * x + 2]);
      } else {
        // The first byte of each four is skipped and the pixel is made opaque.
        px = Opaque(row[4 * x + 1], row[4 * x + 2], row[4 * x + 3]);
      }
      // Opaque black takes the foreground colour and opaque white the background, or full
      // transparency in mode 1. This is how a one-bit bitmap gets its colours, but the rule
      // applies at every depth.
      if ((px & 0xFFFFFF) == 0 && (px >> 24) == 255) px = foreWord;
      else if ((px & 0xFFFFFF) == 0xFFFFFF && (px >> 24) == 255) px = mode == 1 ? 0 : backWord;
      out[x] = px;
    }
  }
  if (row) KivoDisposeBlock(row);
  if (good && off && base && hooks->offscreen) {
    // The source is relative to the bounds' corner and in their units, not multiplied by the
    // backing scale.
    const KivoFRect src{static_cast<float>(srcRect.left - bounds.left), static_cast<float>(srcRect.top - bounds.top),
                        static_cast<float>(srcRect.right - bounds.left),
                        static_cast<float>(srcRect.bottom - bounds.top)};
    const KivoFRect dst = reader.MapRect(dstRect);
    hooks->offscreen(hooks->context, off, &src, &dst);
  }
  // Disposed of right after the hook returns, so the hook must not keep the off-screen.
  KivoDisposeOffscreen(off);
  return good;
}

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
  // Swaps in place. An odd last byte stays as it is: a length of 5 swaps two pairs.
  for (int32_t i = 0; i + 1 < length; i += 2) std::swap(b[i], b[i + 1]);
}
void KivoBzero(void* block, int32_t length) {
  // A null block or a length of zero or less does nothing.
  if (block && length > 0) std::memset(block, 0, static_cast<size_t>(length));
}
void KivoSwapRect(Rect* r) {
  r->top = static_cast<int16_t>(KivoSwap16(static_cast<uint16_t>(r->top)));
  r->left = static_cast<int16_t>(KivoSwap16(static_cast<uint16_t>(r->left)));
  r->bottom = static_cast<int16_t>(KivoSwap16(static_cast<uint16_t>(r->bottom)));
  r->right = static_cast<int16_t>(KivoSwap16(static_cast<uint16_t>(r->right)));
}

namespace {

// Both handles lie on the anchor, so no curve enters or leaves the point.
KivoPathSegment Corner(float x, float y) { return {{x, y, x, y, x, y}}; }

// The record borrows `points`, which must outlive it. Shape and Line take the count from it and
// hand their own verb and width to OfferPath.
void SetPathRecord(KivoPathShape* path, const KivoPathSegment* points, int32_t count) {
  *path = KivoPathShape{-1, kPathCapButt, kJoinMiter, 1.5f, 0.0f, count, points};
}

}  // namespace

void KivoRectPath(const KivoFRect* r, KivoPathShape* path, KivoPathSegment* points) {
  points[0] = Corner(r->left, r->top);
  points[1] = Corner(r->right, r->top);
  points[2] = Corner(r->right, r->bottom);
  points[3] = Corner(r->left, r->bottom);
  // The first corner again, which closes the outline. The caller provides room for kRectPathPoints
  // segments.
  points[4] = points[0];
  SetPathRecord(path, points, kRectPathPoints);
}

void KivoRoundRectPath(const KivoFRect* r, float ovalWidth, float ovalHeight, KivoPathShape* path,
                       KivoPathSegment* points) {
  const float l = r->left, t = r->top, rt = r->right, b = r->bottom;
  // The oval is limited to the rectangle, so opposite corners never overlap: an oval width of 140
  // on a rectangle 100 wide gives a radius of 50, and a handle of 31.
  const float rx = std::min(ovalWidth, rt - l) / 2, ry = std::min(ovalHeight, b - t) / 2;
  const float hx = 0.62f * rx, hy = 0.62f * ry;
  // Two anchors per corner, where the straight sides meet the corner's curve;
  // the handle of each anchor points into the curve, the other coincides.
  points[0] = KivoPathSegment{{l + rx, t, l + rx, t, l + rx, t}};
  points[1] = KivoPathSegment{{rt - rx, t, rt - rx, t, rt - rx + hx, t}};
  points[2] = KivoPathSegment{{rt, t + ry - hy, rt, t + ry, rt, t + ry}};
  points[3] = KivoPathSegment{{rt, b - ry, rt, b - ry, rt, b - ry + hy}};
  points[4] = KivoPathSegment{{rt - rx + hx, b, rt - rx, b, rt - rx, b}};
  points[5] = KivoPathSegment{{l + rx, b, l + rx, b, l + rx - hx, b}};
  points[6] = KivoPathSegment{{l, b - ry + hy, l, b - ry, l, b - ry}};
  points[7] = KivoPathSegment{{l, t + ry, l, t + ry, l, t + ry - hy}};
  // Back to the start through the top-left corner.
  points[8] = KivoPathSegment{{l + rx - hx, t, l + rx, t, l + rx, t}};
  SetPathRecord(path, points, kRoundRectPathPoints);
}

void KivoOvalPath(const KivoFRect* r, KivoPathShape* path, KivoPathSegment* points) {
  const float l = r->left, t = r->top, rt = r->right, b = r->bottom;
  const float cx = (l + rt) / 2, cy = (t + b) / 2;
  // 0.31 of the full side is 0.62 of the radius, the same ratio as the round-rectangle corners.
  const float hx = 0.31f * (rt - l), hy = 0.31f * (b - t);
  // The first anchor opens the path with no incoming handle and the last
  // repeats it with no outgoing one, so closing it adds no curve.
  points[0] = KivoPathSegment{{cx, t, cx, t, cx + hx, t}};
  points[1] = KivoPathSegment{{rt, cy - hy, rt, cy, rt, cy + hy}};
  points[2] = KivoPathSegment{{cx + hx, b, cx, b, cx - hx, b}};
  points[3] = KivoPathSegment{{l, cy + hy, l, cy, l, cy - hy}};
  points[4] = KivoPathSegment{{cx - hx, t, cx, t, cx, t}};
  SetPathRecord(path, points, kOvalPathPoints);
}

// Walks the picture once, calling the hooks as it goes, so hooks may already have drawn when an
// error is returned. A picture too short for size, frame and first opcode (2 + 8 + 2 = 12 bytes)
// or an empty destination is no error and draws nothing. A null destination means the picture's
// own frame.
OSErr KivoBrowsePicture(PicHandle picture, const KivoFRect* destination, const KivoPictureHooks* hooks) {
  if (!picture || GetHandleSize(picture) < 12) return noErr;
  if (destination && (destination->right <= destination->left || destination->bottom <= destination->top))
    return noErr;
  // Stands in for null hooks, so the rest can test single hooks without testing the table. The
  // picture is then still walked and checked.
  static const KivoPictureHooks kNone{};
  // The cursor holds the address of the picture's data, not the handle, so the block must not move
  // or be resized while hooks run.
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
      // The frame was decoded as big-endian before the order was known, so it is read again.
      // Position 14 is just after the size (2), frame (8), opcode (2) and version (2).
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
    // This form of the header carries a frame of its own, which replaces the first one.
    if (headerVersion == 0xFFFE) {
      c.Skip(2 + 8);
      frame = c.ReadRect();
      c.Skip(4);
    }
    // Both header forms end here: 18 bytes up to and including the header version, then 22 more.
    // Setting `pos` bypasses Need, hence the explicit test that follows.
    c.pos = 40;
    if (c.pos > c.size) c.ok = false;
  } else {
    KivoErrorMessage("KivoBrowsePicture : type de PICT QD inconnu !");
    return kPictureCorruptErr;
  }
  KivoRectToFRect(&frame, &r.frame);
  r.dst = destination ? *destination : r.frame;
  // The pen starts at half a picture unit, scaled, until opcode 0x07 sets it.
  r.penW = 0.5f * r.SX();
  r.penH = 0.5f * r.SY();
  uint16_t op = 0, previous = 0;
  while (c.ok) {
    previous = op;
    if (v2) {
      // Version 2 opcodes start at even offsets from the start of the picture, so data of odd
      // length are followed by a pad byte. Version 1 has byte opcodes and no padding.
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
      // A malformed region leaves the previous clip in force. The rectangles are disposed of after
      // the call, so the hook must not keep the handle.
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
    } else if (o == 0x03) {
      // A FontName opcode has to come before the font opcode that uses its id, since the number is
      // resolved here.
      r.txFont = r.LocalFont(c.I16());
    } else if (o == 0x05) {
      r.txMode = c.I16();
    } else if (o == 0x0D) {
      r.txSize = c.I16();
    } else if (o == 0x04) {
      r.txFace = c.U8();
    } else if (o == 0x06) {
      r.spExtra = c.I32();
    } else if (o == 0x10) {
      const Point numer = c.ReadPoint(), denom = c.ReadPoint();
      r.textRatio = denom.v != 0 ? static_cast<float>(numer.v) / denom.v : 1.0f;
    } else if (o == 0x09 || o == 0x0A) {
      // The eight pattern bytes are copied as they are, without byte swapping.
      if (c.Need(8)) std::memcpy(o == 0x09 ? r.penPat.pat : r.fillPat.pat, c.data + c.pos, 8);
      c.Skip(8);
    } else if (o == 0x08) {
      r.penMode = c.I16();
    } else if (o == 0x0E || o == 0x0F) {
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
    } else if (o == 0x11) {
      c.Skip(v2 ? 2 : 1);
    } else if (o == 0x1A || o == 0x1B || o == 0x1F) {
      uint16_t rgb[3];
      for (auto& v : rgb) v = static_cast<uint16_t>(c.I16());
      float* dst = o == 0x1A ? r.fore : o == 0x1B ? r.back : nullptr;
      // Opcode 0x1F has its colour read to keep the cursor in step but stored nowhere. The `ok`
      // test keeps zeros from a failed read out of the colours.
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
      // Signed offsets, -128..127, horizontal first. The two declarators run in order; as
      // arguments of one call the reads could be swapped.
      const auto dh = static_cast<int8_t>(c.U8()), dv = static_cast<int8_t>(c.U8());
      if (c.ok) r.Line(a, Point{static_cast<int16_t>(a.v + dv), static_cast<int16_t>(a.h + dh)});
    } else if (o == 0x23) {
      const auto dh = static_cast<int8_t>(c.U8()), dv = static_cast<int8_t>(c.U8());
      if (c.ok) r.Line(r.pen, Point{static_cast<int16_t>(r.pen.v + dv), static_cast<int16_t>(r.pen.h + dh)});
    } else if (o == 0x2C) {
      const auto n = static_cast<uint16_t>(c.I16());
      r.FontName(n);
    } else if ((o >= 0x24 && o <= 0x27) || (o >= 0x2D && o <= 0x2F) || (o >= 0x92 && o <= 0x97) || o == 0x9C ||
               o == 0x9E || o == 0x9F || (o >= 0xA2 && o <= 0xAF)) {
      const auto n = static_cast<uint16_t>(c.I16());
      c.Skip(n);
    } else if (o >= 0x28 && o <= 0x2B) {
      if (o == 0x28) {
        // Opcode 0x28 sets the position and the others move it. Drawing text does not advance it,
        // so offsets count from the start of the previous text.
        r.textAt = c.ReadPoint();
      } else {
        // Horizontal and vertical offsets are unsigned bytes.
        const uint8_t dh = o == 0x29 || o == 0x2B ? c.U8() : 0;
        const uint8_t dv = o == 0x2A || o == 0x2B ? c.U8() : 0;
        r.textAt.h = static_cast<int16_t>(r.textAt.h + dh);
        r.textAt.v = static_cast<int16_t>(r.textAt.v + dv);
      }
      const uint8_t n = c.U8();
      if (c.Need(n)) {
        r.Text(c.data + c.pos, n);
        c.pos += n;
      }
    } else if ((o >= 0x30 && o <= 0x34) || (o >= 0x38 && o <= 0x3C)) {
      // Opcodes up to 0x34 store a rectangle, while 0x38 to 0x3C reuse the last one. Round
      // rectangles, ovals and arcs follow the same scheme, each with its own last rectangle.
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
      // The angles are stored in both forms, so a repeated arc reuses only its rectangle.
      data.startAngle = c.I16();
      data.arcAngle = c.I16();
      data.rect = r.MapRect(r.lastArc);
      if (c.ok) r.Shape(kShapeArc, o, data);
    } else if ((o >= 0x35 && o <= 0x37) || (o >= 0x45 && o <= 0x47) || (o >= 0x55 && o <= 0x57)) {
      c.Skip(8);
    } else if (o >= 0x65 && o <= 0x67) {
      c.Skip(12);
    } else if (o >= 0x6D && o <= 0x6F) {
      c.Skip(4);
    } else if (o >= 0x70 && o <= 0x74) {
      const int32_t start = c.pos;
      const auto size = static_cast<uint16_t>(c.I16());
      // The size counts itself and the box, so 10 is the least and a size of 26 gives (26 - 10) /
      // 4 = 4 points.
      if (size < 10 || !c.Need(size - 2)) {
        c.ok = false;
        break;
      }
      const Rect box = c.ReadRect();
      const int32_t n = (size - 10) / 4;
      // At least one point's room is asked for, so that a polygon without points does not request
      // an empty block.
      auto* pts = reinterpret_cast<float*>(KivoNewBlock(std::max(1, n) * 8, FourCC("Apol")));
      if (pts) {
        for (int32_t i = 0; i < n; ++i) {
          const Point p = c.ReadPoint();
          pts[2 * i] = r.X(p.h) + r.originX;
          pts[2 * i + 1] = r.Y(p.v) + r.originY;
        }
        data.rect = r.MapRect(box);
        data.pointCount = n;
        data.points = pts;
        if (c.ok) r.Shape(kShapePoly, o, data);
        KivoDisposeBlock(pts);
      }
      // Passes any bytes beyond whole points, and the whole polygon when no block could be made.
      c.pos = start + size;
    } else if (o >= 0x80 && o <= 0x84) {
      // Region shapes are not offered to a hook; the region is read only to step over it.
      RgnHandle rgn = r.ReadRegion();
      if (rgn) DisposeRgn(rgn);
    } else if (o == 0x90 || o == 0x98 || o == 0x9A || o == 0x9B) {
      if (!KivoReadPictPixels(r, o)) {
        // An intact 0x9B record has already given its own message, so it is not reported twice.
        if (o != 0x9B || !c.ok) Report("malformed pixel record", op, previous);
        return kPictureCorruptErr;
      }
    } else if (o == 0xA0) {
      const int16_t kind = c.I16();
      if (kind == 0x1564) r.encodingFlag = false;
      if (kind == 0x1565) r.encodingFlag = true;
    } else if (o == 0xA1) {
      const int16_t kind = c.I16();
      const auto n = static_cast<uint16_t>(c.I16());
      r.Comment(kind, n);
    } else {
      // Unknown opcodes, and pixel records this reader does not decode.
      KivoErrorMessage("KivoBrowsePicture : Opcode $%04x inconnu (previous: %04x)", op, previous);
      return kPictureCorruptErr;
    }
    (void)dataStart;
  }
  // Reached only when the cursor has failed: a complete picture returns at opcode 0xFF.
  Report("truncated or corrupt picture", op, previous);
  return kPictureCorruptErr;
}
