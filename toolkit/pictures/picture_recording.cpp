// Binary picture recording (version 2 layout, native byte order, version word 0xCAFE), DrawPicture and its drawing hooks.
//
// While recording, bytes 10..13 of the header hold the running length; they
// become the version opcode 0x0011 and the word 0xCAFE when the picture is
// closed. Opcodes are two bytes (0, low byte) on even offsets; their data are
// stored as the caller gave them, in the machine's byte order.
#include <algorithm>
#include <cmath>
#include <cstring>

#include <cairo.h>

#include "toolkit/base/error_message.h"
#include "toolkit/base/memory.h"
#include "toolkit/base/text_encodings.h"
#include "toolkit/graphics/cairo_bridge.h"
#include "toolkit/graphics/colour.h"
#include "toolkit/graphics/graphics_hooks.h"
#include "toolkit/graphics/offscreen_ops.h"
#include "toolkit/graphics/regions.h"
#include "toolkit/pictures/picture_internal.h"
#include "toolkit/pictures/pictures.h"

namespace {

constexpr int32_t kHeaderBytes = 42;
constexpr uint16_t kPendingMove = 0x0AFE;

bool IsStateOpcode(uint16_t op) { return (op >= 0x02 && op <= 0x09) || (op >= 0x0D && op <= 0x0F); }

void StoreRunningLength(KivoPictureRecording& rec) {
  const auto u = static_cast<uint32_t>(rec.used);
  std::memcpy(*rec.picture + 10, &u, 4);
  const auto size = static_cast<uint16_t>(u & 0xFFFF);
  std::memcpy(*rec.picture, &size, 2);
}

bool Reserve(KivoPictureRecording& rec, int32_t newLength) {
  if (newLength <= GetHandleSize(rec.picture)) return true;
  SetHandleSize(rec.picture, newLength + 10000);
  if (MemError() != noErr) {
    rec.failed = 1;
    return false;
  }
  return true;
}

void AppendRecord(KivoPictureRecording& rec, uint16_t opcode, const void* data, int32_t length) {
  if (opcode == 0 && (!data || length <= 0)) return;
  int32_t at = rec.used;
  const int32_t pad = opcode != 0 && (at & 1) ? 1 : 0;
  const int32_t newLength = at + pad + (opcode != 0 ? 2 : 0) + std::max(length, 0);
  if (!Reserve(rec, newLength)) return;
  at += pad;
  if (pad) (*rec.picture)[at - 1] = 0;
  if (opcode != 0) {
    (*rec.picture)[at] = 0;
    (*rec.picture)[at + 1] = static_cast<char>(opcode & 0xFF);
    at += 2;
  }
  if (length > 0 && data) std::memcpy(*rec.picture + at, data, static_cast<size_t>(length));
  rec.used = newLength;
  StoreRunningLength(rec);
}

void BinaryAppend(KivoPort* port, uint16_t opcode, const void* data, int32_t length) {
  KivoPictureRecording& rec = port->picRecording;
  if (!rec.picture || rec.failed || KivoIsRecordingFPCT(port)) return;
  KivoClearMemError();
  if (IsStateOpcode(opcode) && length > 0 && length <= 8) {
    if (rec.lastLength[opcode] == length && std::memcmp(rec.last[opcode], data, static_cast<size_t>(length)) == 0)
      return;
    rec.lastLength[opcode] = static_cast<uint8_t>(length);
    std::memcpy(rec.last[opcode], data, static_cast<size_t>(length));
  }
  if (opcode == 0x1A) rec.lastLength[0x0E] = 0;
  if (opcode == 0x1B) rec.lastLength[0x0F] = 0;
  if (opcode == kPendingMove) {
    rec.lastLength[0x1F] = 1;  // a move is pending: the next LineFrom becomes a Line
    return;
  }
  if (opcode == 0x21 || opcode == 0x23) {
    // A polygon being built takes the line's points.
    const Point pen = port->pnLoc;
    Point to = pen;
    if (opcode == 0x21 && length >= 4) {
      std::memcpy(&to, data, 4);
    } else if (opcode == 0x23 && length >= 2) {
      const auto* d = static_cast<const int8_t*>(data);
      to = Point{static_cast<int16_t>(pen.v + d[1]), static_cast<int16_t>(pen.h + d[0])};
    }
    if (rec.lastLength[0x1F]) KivoAddPolyPoint(pen);
    KivoAddPolyPoint(to);
  }
  if ((opcode == 0x21 || opcode == 0x23) && rec.lastLength[0x1F]) {
    rec.lastLength[0x1F] = 0;
    uint8_t buf[8];
    const Point pen = port->pnLoc;
    std::memcpy(buf, &pen, 4);
    const int32_t n = std::min(length, 4);
    if (n > 0) std::memcpy(buf + 4, data, static_cast<size_t>(n));
    AppendRecord(rec, opcode == 0x21 ? 0x20 : 0x22, buf, 4 + n);
    return;
  }
  AppendRecord(rec, opcode, data, length);
}

// CopyBits into a port that records a text vector picture: the OFFSCREEN record.
void HookRecordOffscreen(int16_t width, int16_t height, int16_t mode, KivoPort* offscreen, float left, float top,
                         float right, float bottom) {
  if (!offscreen || !KivoIsRecordingFPCT(qd.thePort)) return;
  KivoRecordFPCT(kFPCTOffscreen, static_cast<int>(width), static_cast<int>(height), static_cast<int>(mode), offscreen,
                 static_cast<double>(left), static_cast<double>(top), static_cast<double>(right),
                 static_cast<double>(bottom));
}

// ---------------------------------------------------------------------------
// Hook-table entries of the graphics layer.

void HookLineToF(float h, float v) { KivoLineToF(h, v); }

void HookFloatShape(int16_t kind, int16_t verb, const Rect* r, int16_t a, int16_t b, Handle poly, const Pattern* pat) {
  KivoFRect f{};
  if (r) KivoRectToFRect(r, &f);
  // Frames of closed shapes are closed frames in the float engine.
  const int32_t closed = verb == kShapeFrame ? static_cast<int32_t>(kFVerbClosedFrame) : static_cast<int32_t>(verb);
  switch (kind) {
    case kShapeKindRect: verb == kShapeFill ? KivoFloatFillRect(&f, pat) : KivoFloatRectVerb(closed, &f); break;
    case kShapeKindRoundRect:
      verb == kShapeFill ? KivoFloatFillRoundRect(&f, a, b, pat) : KivoFloatRoundRectVerb(closed, &f, a, b);
      break;
    case kShapeKindOval: verb == kShapeFill ? KivoFloatFillOval(&f, pat) : KivoFloatOvalVerb(closed, &f); break;
    case kShapeKindArc: verb == kShapeFill ? KivoFloatFillArc(&f, a, b, pat) : KivoFloatArcVerb(verb, &f, a, b); break;
    case kShapeKindPoly: verb == kShapeFill ? KivoFloatFillPoly(poly, pat) : KivoFloatPolyVerb(verb, poly); break;
    default: break;
  }
}

Handle HookOpenPicture(const Rect* frame) { return OpenPicture(frame); }

// CloseRgn and ClosePoly replay: lines become segments, shapes outlines.
bool CollectLine(void* context, const float line[4], const float*, const Pattern*, int16_t, const float*) {
  const auto* cb = static_cast<const KivoRgnPlayCallbacks*>(context);
  if (cb->addSegment) cb->addSegment(cb->segments, line[0], line[1], line[2], line[3]);
  return true;
}

bool CollectShape(void* context, int32_t kind, int32_t, const KivoShapeData* data, const float*, const float*,
                  const Pattern*, int16_t, const float*) {
  const auto* cb = static_cast<const KivoRgnPlayCallbacks*>(context);
  switch (kind) {
    case kShapeRect:
    case kShapeRoundRect:
    case kShapeArc:
    case kShapeOval: {
      if (!cb->outlineShape) return true;
      // The outliner takes the oval size; the shape carries corner radii.
      const float s[6] = {data->rect.left, data->rect.top, data->rect.right, data->rect.bottom,
                          2 * data->cornerWidth, 2 * data->cornerHeight};
      cb->outlineShape(cb->segments, static_cast<int16_t>(kind), s, data->startAngle, data->arcAngle);
      return true;
    }
    case kShapePoly:
      if (cb->addSegment && data->pointCount >= 2) {
        const float* p = data->points;
        const int32_t n = data->pointCount;
        for (int32_t i = 0; i < n; ++i) {
          const int32_t j = (i + 1) % n;
          cb->addSegment(cb->segments, p[2 * i], p[2 * i + 1], p[2 * j], p[2 * j + 1]);
        }
      }
      return true;
    case kShapePath:
      if (cb->addSegment && data->path && data->path->count >= 2) {
        const KivoPathSegment* s = data->path->segments;
        const int32_t n = data->path->count;
        const int32_t edges = data->path->verb == kFVerbFrame ? n - 1 : n;
        for (int32_t i = 0; i < edges; ++i) {
          const int32_t j = (i + 1) % n;
          cb->addSegment(cb->segments, s[i].p[2], s[i].p[3], s[j].p[2], s[j].p[3]);
        }
      }
      return true;
    default: return false;
  }
}

void HookPlayPicture(Handle picture, const Rect* frame, const KivoRgnPlayCallbacks* callbacks) {
  if (!picture || !frame || !callbacks) return;
  KivoFRect f;
  KivoRectToFRect(frame, &f);
  KivoPictureHooks hooks{const_cast<KivoRgnPlayCallbacks*>(callbacks), CollectLine, nullptr, CollectShape, nullptr,
                         nullptr};
  KivoPlayPicture(picture, &f, &hooks, 0.0f);
}

// Raster PaintPoly: the polygon as a closed float path, filled with the pen
// that the verb set up.
void HookFillPolyPath(Handle poly) {
  Handle path = KivoPolyToFPath(poly);
  if (!path) return;
  KivoFillFPath(path, GetHandleSize(path) / 24, true, false, false, 0.0f, 1.414f);
  DisposeHandle(path);
}
void HookClosePicture() { ClosePicture(); }

}  // namespace

// ---------------------------------------------------------------------------
// DrawPicture's hooks.

namespace {

uint16_t Word(float v) { return static_cast<uint16_t>(std::floor(std::clamp(v, 0.0f, 1.0f) * 65535.0f)); }

// Through the state calls, so that a picture recorded on the port keeps them.
void SetColours(const float fore[3], const float back[3]) {
  if (fore) {
    const RGBColor c{Word(fore[0]), Word(fore[1]), Word(fore[2])};
    RGBForeColor(&c);
  }
  if (back) {
    const RGBColor c{Word(back[0]), Word(back[1]), Word(back[2])};
    RGBBackColor(&c);
  }
}

void SetPen(const Pattern* pattern, int16_t penMode, const float penSize[2]) {
  PenPat(pattern ? pattern : &qd.black);
  PenMode(penMode);
  if (penSize) KivoPenSizeF(penSize[0], penSize[1]);
}

// Text recorded into the binary picture of the port as the text calls
// record it: LongText at the pen, then DHText records of 255 bytes at most.
void RecordTextOpcodes(KivoPort* port, const char* text, int32_t length) {
  int32_t count = 0;
  Ptr bytes = KivoUTF8ToMacRoman(text, 0, length, &count);
  if (!bytes) return;
  const auto* b = reinterpret_cast<const uint8_t*>(bytes);
  int32_t done = 0;
  while (done < count) {
    const int32_t n = std::min<int32_t>(count - done, 255);
    uint8_t data[4 + 1 + 255];
    int32_t at = 0;
    if (done == 0) {
      std::memcpy(data, &port->pnLoc, 4);  // long text at the pen
      at = 4;
    } else {
      data[0] = 0;  // horizontal-offset text, offset 0
      at = 1;
    }
    data[at] = static_cast<uint8_t>(n);
    std::memcpy(data + at + 1, b + done, static_cast<size_t>(n));
    KivoPictureAppend(done == 0 ? 0x28 : 0x29, data, at + 1 + n);
    done += n;
  }
  KivoReleaseTextBuffer(bytes);
}

int16_t Round16(float v) { return static_cast<int16_t>(std::lround(std::clamp(v, -32767.0f, 32767.0f))); }

}  // namespace

bool KivoPictureLineHook(void*, const float line[4], const float colour[3], const Pattern* pattern, int16_t penMode,
                         const float penSize[2]) {
  KivoVerbState state;
  KivoSaveVerbPenState(&state, false);  // SetPen sets the pen
  SetColours(colour, nullptr);
  SetPen(pattern, penMode, penSize);
  KivoMoveToF(line[0], line[1]);
  KivoLineToF(line[2], line[3]);
  KivoRestoreVerbState(&state);
  return true;
}

bool KivoPictureClipHook(void* context, Handle rects, RgnHandle rgn, float angle) {
  auto* target = static_cast<KivoPort*>(context);
  if (!rects && !rgn) return target && KivoIsRecordingFPCT(qd.thePort);
  if (!target) return false;
  qd.thePort->clipAngle = angle;
  RgnHandle clip = NewRgn();
  if (!clip) return false;
  if (rgn) {
    CopyRgn(rgn, clip);
  } else {
    const int32_t n = GetHandleSize(rects) / 16;
    if (n == 0) {
      DisposeRgn(clip);
      return false;
    }
    RgnHandle one = NewRgn();
    for (int32_t i = n > 1 ? 1 : 0; i < n && one; ++i) {
      KivoFRect f;
      std::memcpy(&f, *rects + 16 * i, 16);
      Rect r;
      KivoFRectToRect(&f, &r);
      RectRgn(one, &r);
      UnionRgn(clip, one, clip);
    }
    if (one) DisposeRgn(one);
  }
  if (target->clipRgn) SectRgn(clip, target->clipRgn, clip);
  SetClip(clip);
  DisposeRgn(clip);
  return false;
}

bool KivoPictureShapeHook(void*, int32_t kind, int32_t verb, const KivoShapeData* data, const float fore[3],
                          const float back[3], const Pattern* pattern, int16_t penMode, const float penSize[2]) {
  KivoVerbState state;
  KivoSaveVerbPenState(&state, false);  // SetPen sets the pen
  SetColours(fore, back);
  if (verb == kFVerbFill) {
    // The pattern of a fill is the fill pattern; the pen stays plain.
    qd.thePort->fillPat = pattern ? *pattern : qd.black;
    pattern = nullptr;
  }
  SetPen(pattern, penMode, penSize);
  bool drew = true;
  // Arcs and polygons frame open, as FrameArc and FramePoly draw them, also
  // when the player hands their frame as the closed frame.
  const int32_t open = verb == kFVerbClosedFrame ? static_cast<int32_t>(kFVerbFrame) : verb;
  switch (kind) {
    case kShapeRect: KivoFloatRectVerb(verb, &data->rect); break;
    case kShapeRoundRect: KivoFloatRoundRectVerb(verb, &data->rect, data->cornerWidth, data->cornerHeight); break;
    case kShapeArc: KivoFloatArcVerb(open, &data->rect, data->startAngle, data->arcAngle); break;
    case kShapeOval: KivoFloatOvalVerb(verb, &data->rect); break;
    case kShapePoly: {
      // Polygons as float paths of their corners.
      KivoPathSegment* segs = reinterpret_cast<KivoPathSegment*>(
          KivoNewBlock(std::max<int32_t>(1, data->pointCount) * 24, FourCC("bphp")));
      if (!segs) break;
      for (int32_t i = 0; i < data->pointCount; ++i) {
        const float x = data->points[2 * i], y = data->points[2 * i + 1];
        segs[i] = KivoPathSegment{{x, y, x, y, x, y}};
      }
      KivoDrawFloatPath(segs, data->pointCount, open, kPathCapButt, kJoinRound, 0.0f, 1.0f);
      KivoDisposeBlock(segs);
      break;
    }
    case kShapePath:
      if (data->path)
        KivoDrawFloatPath(data->path->segments, data->path->count, data->path->verb, data->path->cap,
                          data->path->join, data->path->width, data->path->mitre);
      break;
    case 5: break;
    default: drew = false; break;
  }
  KivoRestoreVerbState(&state);
  return drew;
}

// Text of a picture: the port's text state set from the record, then drawn
// through the text-run slot of the graphics layer (this layer sits below the
// text layer), or recorded into the picture being recorded on the port as
// the text calls would record it.
bool KivoPictureTextHook(void*, const char* text, int32_t length, int16_t font, int16_t face, int16_t mode,
                         const float colour[3], bool flag, float x, float y, float size, float spaceExtra,
                         float angle) {
  KivoPort* port = qd.thePort;
  if (!port || !text || length <= 0) return false;
  KivoVerbState state;
  KivoSaveVerbState(&state);
  const int16_t h = Round16(x), v = Round16(y);
  MoveTo(h, v);
  TextFont(font);
  TextFace(static_cast<uint8_t>(face));
  TextSize(std::max(size, 0.1f));
  TextMode(mode);
  SpaceExtra(static_cast<int32_t>(std::lround(spaceExtra)));
  if (colour) {
    const RGBColor c{Word(colour[0]), Word(colour[1]), Word(colour[2])};
    RGBForeColor(&c);
  }
  const float savedAngle = port->txAngle;
  port->txAngle = std::round(angle);
  if (KivoIsRecordingFPCT(port)) {
    char* copy = KivoNewBlock(length + 1, FourCC("utfd"));
    if (copy) {
      std::memcpy(copy, text, static_cast<size_t>(length));
      copy[length] = 0;
      KivoRecordFPCT(kFPCTText, copy, flag ? 1 : 0, static_cast<double>(h), static_cast<double>(v));
      KivoDisposeBlock(copy);
    }
  } else if (KivoIsRecordingRaster(port)) {
    RecordTextOpcodes(port, text, length);
  } else {
    int32_t units = 0;
    UniChar* u = KivoUTF8ToUnicode(text, 0, length, &units);
    if (u) {
      // Control characters are never drawn: they cut the text into runs.
      int32_t start = 0;
      while (start < units) {
        int32_t end = start;
        while (end < units && u[end] > 31) ++end;
        if (end > start) KivoDrawUniTextRun(u + start, end - start, port->txAngle);
        start = end + 1;
      }
      KivoReleaseTextBuffer(u);
    }
  }
  port->txAngle = savedAngle;
  KivoRestoreVerbState(&state);
  return true;
}

bool KivoPictureOffscreenHook(void*, KivoOffscreen* off, const KivoFRect* src, const KivoFRect* dst) {
  if (!off || !src || !dst) return false;
  KivoPort* port = qd.thePort;
  if (KivoIsRecordingFPCT(port)) {
    KivoRecordFPCT(kFPCTOffscreen, static_cast<int>(KivoOffscreenWidth(off)), static_cast<int>(KivoOffscreenHeight(off)),
                   0, off, static_cast<double>(dst->left), static_cast<double>(dst->top),
                   static_cast<double>(dst->right), static_cast<double>(dst->bottom));
    return true;
  }
  Rect s, d;
  KivoFRectToRect(src, &s);
  KivoFRectToRect(dst, &d);
  KivoVerbState state;
  KivoSaveVerbState(&state);
  BackColor(whiteColor);
  ForeColor(blackColor);
  KivoDrawOffscreen(off, &s, &d, true);
  KivoRestoreVerbState(&state);
  return true;
}

bool KivoIsBinaryPicture(Handle h) { return h && KivoIsNotFPCT(h); }

PicHandle OpenPicture(const Rect* frame) {
  KivoPort* port = qd.thePort;
  if (!port || !frame) return nullptr;
  if (port->quickDrawMode == 0) {
    KivoFRect f;
    KivoRectToFRect(frame, &f);
    return KivoOpenFPCT(&f);
  }
  Handle h = NewHandleClear(kHeaderBytes, FourCC("Apc4"));
  if (!h) return nullptr;
  HidePen();
  const int16_t sides[4] = {frame->top, frame->left, frame->bottom, frame->right};
  std::memcpy(*h + 2, sides, 8);
  (*h)[14] = 0x0C;
  (*h)[41] = 0x1E;
  KivoPictureRecording& rec = port->picRecording;
  rec = KivoPictureRecording{};
  rec.picture = h;
  rec.used = kHeaderBytes;
  StoreRunningLength(rec);
  // Every picture starts with the back colour and the clip.
  KivoPictureAppend(0x1B, &port->rgbBkColor, 6);
  if (port->clipRgn) {
    const int32_t size = GetHandleSize(reinterpret_cast<Handle>(port->clipRgn));
    KivoPictureAppend(0x01, *port->clipRgn, size);
  }
  return h;
}

void ClosePicture() {
  KivoPort* port = qd.thePort;
  if (!port || !port->picRecording.picture) return;
  if (KivoIsRecordingFPCT(port)) {
    KivoCloseFPCT();
    return;
  }
  KivoPictureRecording& rec = port->picRecording;
  const bool overflow = rec.failed;
  if (overflow) {
    SetHandleSize(rec.picture, 40);
    rec.used = 40;
    rec.failed = 0;
  }
  ShowPen();
  AppendRecord(rec, 0x00FF, nullptr, 0);
  Handle h = rec.picture;
  SetHandleSize(h, rec.used);
  const auto size = static_cast<uint16_t>(rec.used & 0xFFFF);
  std::memcpy(*h, &size, 2);
  const uint8_t version[4] = {0x00, 0x11, 0xCA, 0xFE};
  std::memcpy(*h + 10, version, 4);
  rec = KivoPictureRecording{};
  if (overflow) KivoErrorMessage("Depassement de la taille maximale en pict");
}

void KillPicture(PicHandle picture) {
  if (picture) DisposeHandle(picture);
}

void PicComment(int16_t kind, int16_t size, Handle data) {
  KivoPort* port = qd.thePort;
  if (!port) return;
  if (port->procs && port->procs->commentProc) {
    port->procs->commentProc(kind, size, data);
    return;
  }
  if (!KivoIsRecordingRaster(port) || KivoIsRecordingFPCT(port)) return;
  if (size <= 0) {
    KivoPictureAppend(0xA0, &kind, 2);
    return;
  }
  KivoPictureAppend(0xA1, &kind, 2);
  KivoPictureAppend(0, &size, 2);
  if (data) KivoPictureAppend(0, *data, std::min<int32_t>(size, GetHandleSize(data)));
}

void DrawPicture(PicHandle picture, const Rect* destination) { KivoDrawPictureScaled(picture, destination, 0.0f); }

void KivoDrawPictureScaled(PicHandle picture, const Rect* destination, float value) {
  KivoPort* port = qd.thePort;
  if (!port || !picture || !destination) return;
  KivoFRect dst;
  KivoRectToFRect(destination, &dst);
  // The picture plays in a scratch copy of the port, with copies of its
  // regions, so that the port's own pen, colours, text state and clip stay
  // as they were.
  RgnHandle vis = NewRgn(), clip = NewRgn();
  auto* scratch = reinterpret_cast<KivoPort*>(KivoNewBlock(sizeof(KivoPort), FourCC("Apsc")));
  if (!vis || !clip || !scratch) {
    if (vis) DisposeRgn(vis);
    if (clip) DisposeRgn(clip);
    if (scratch) KivoDisposeBlock(scratch);
    return;
  }
  if (port->visRgn) CopyRgn(port->visRgn, vis);
  if (port->clipRgn) CopyRgn(port->clipRgn, clip);
  *scratch = *port;
  scratch->visRgn = vis;
  scratch->clipRgn = clip;
  qd.thePort = scratch;
  KivoInvalidateClip();
  // The clip hook bounds every clip by the real port's clip.
  KivoPictureHooks hooks{port,
                         KivoPictureLineHook,
                         KivoPictureClipHook,
                         KivoPictureShapeHook,
                         KivoPictureTextHook,
                         KivoPictureOffscreenHook};
  KivoPlayPicture(picture, &dst, &hooks, value);
  // Left in the picture being recorded: the pen and clip of a fresh port.
  PenNormal();
  const Rect wide{-32000, -32000, 32000, 32000};
  ClipRect(&wide);
  // What the playback changed of the port's recording, pixel patterns,
  // region building, drawn area and buffer goes back to the port.
  port->picRecording = scratch->picRecording;
  port->pnPixPat = scratch->pnPixPat;
  port->bkPixPat = scratch->bkPixPat;
  port->regionUnderConstruction = scratch->regionUnderConstruction;
  port->pendingUpdateRect = scratch->pendingUpdateRect;
  port->bitmap = scratch->bitmap;
  port->hasBuffer = scratch->hasBuffer;
  port->bufferBase = scratch->bufferBase;
  port->bufferWidth = scratch->bufferWidth;
  port->bufferHeight = scratch->bufferHeight;
  port->contentBase = scratch->contentBase;
  port->rowStride = scratch->rowStride;
  SetPort(port);
  KivoDisposeBlock(scratch);
  DisposeRgn(vis);
  DisposeRgn(clip);
}

namespace {

// The frame hook in place before this layer's (the header's frame).
void (*gHeaderFrame)(Handle, Rect*) = nullptr;

void QuietAlert(const char*) {}

// The frame of a picture that draws something. A classic picture whose
// opcodes are malformed, or that holds no drawing at all, has an empty frame:
// it is refused as an image instead of becoming an off-screen of nothing as
// large as its header asks. The walk is a check, so its findings are not
// shown as alerts.
void DrawnPictureFrame(Handle picture, Rect* frame) {
  gHeaderFrame(picture, frame);
  if (EmptyRect(frame) || !KivoIsNotFPCT(picture)) return;
  bool drawn = false;
  KivoPictureHooks seen{};
  seen.context = &drawn;
  seen.line = [](void* c, const float*, const float*, const Pattern*, int16_t, const float*) {
    return *static_cast<bool*>(c) = true;
  };
  seen.shape = [](void* c, int32_t, int32_t, const KivoShapeData*, const float*, const float*, const Pattern*, int16_t,
                  const float*) { return *static_cast<bool*>(c) = true; };
  seen.text = [](void* c, const char*, int32_t, int16_t, int16_t, int16_t, const float*, bool, float, float, float,
                 float, float) { return *static_cast<bool*>(c) = true; };
  seen.offscreen = [](void* c, KivoOffscreen*, const KivoFRect*, const KivoFRect*) {
    return *static_cast<bool*>(c) = true;
  };
  const KivoFatalAlertProc alert = KivoSetFatalAlertProc(QuietAlert);
  const OSErr walked = KivoBrowsePicture(picture, nullptr, &seen);
  KivoSetFatalAlertProc(alert);
  if (walked != noErr || !drawn) *frame = Rect{0, 0, 0, 0};
}

}  // namespace

void KivoInstallPictureHooks() {
  KivoGraphicsHooks& hooks = KivoGetGraphicsHooks();
  if (hooks.pictureFrame != DrawnPictureFrame) gHeaderFrame = hooks.pictureFrame;
  hooks.pictureFrame = DrawnPictureFrame;
  hooks.pictureAppend = BinaryAppend;
  hooks.openPicture = HookOpenPicture;
  hooks.closePicture = HookClosePicture;
  hooks.killPicture = KillPicture;
  hooks.lineToF = HookLineToF;
  hooks.floatShape = HookFloatShape;
  hooks.playPicture = HookPlayPicture;
  hooks.fillPolyPath = HookFillPolyPath;
  hooks.recordOffscreen = HookRecordOffscreen;
}
