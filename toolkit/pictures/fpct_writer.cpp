// FPCT text pictures: the record writers, opening and closing, and the recorder that writes only changed state.
//
// An FPCT picture is "FPCT", 'A', LF and then text records: keyword, space,
// argument count, space, TAB, the arguments each followed by a space, CR LF.
// The recorder keeps the last state it wrote (clip, pen, colours, patterns,
// font) so that state records appear only when the port's state changed.
// Every record is appended whole or not at all: a failed growth cuts the
// picture back to its last complete record, stops the recording and is
// reported when the picture is closed.
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "toolkit/base/error_message.h"
#include "toolkit/base/figures.h"
#include "toolkit/base/memory.h"
#include "toolkit/graphics/graphics_hooks.h"
#include "toolkit/graphics/regions.h"
#include "toolkit/graphics/offscreen_ops.h"
#include "toolkit/pictures/picture_internal.h"
#include "toolkit/pictures/pictures.h"
#include "toolkit/pictures/pictures_testing.h"

// Turns port state and drawing calls into picture text held in a growing handle. Opening attaches
// the handle and a block of remembered state to the current port. KivoRecordFPCT then reads its
// variadic arguments, has KivoFPCTSameState put out the state a drawing depends on, and builds the
// record from the small writers. Closing adds the end record and detaches both. All text passes
// through Append, whose shared failure flag lets the writers run on unchecked until KivoRecordFPCT
// tests it once per record. KivoRegionToRects supplies the rectangles for clip records.
const KivoFPCTName kFPCTVerbs[] = {{0, "FRAME"}, {5, "CLOSED_FRAME"}, {1, "PAINT"}, {2, "ERASE"},
                                   {3, "INVERT"}, {4, "FILL"}, {0, nullptr}};
const KivoFPCTName kFPCTCaps[] = {{0, "CAP_QD"}, {1, "CAP_ROUND"}, {3, "CAP_SQUARE"}, {2, "CAP_BUTT"}, {0, nullptr}};
const KivoFPCTName kFPCTJoins[] = {{0, "JOIN_MITER"}, {1, "JOIN_BEVEL"}, {2, "JOIN_ROUND"}, {0, nullptr}};
// The values are style bits, but KivoFPCTWriteEnum matches whole values, so bold plus italic needs
// its own row 3. Other sums have no row: 5 (bold and underline) is written as the number 5.
const KivoFPCTName kFPCTFaces[] = {{0, "NORMAL"}, {1, "BOLD"},    {2, "ITALIC"},     {4, "UNDERLINE"},
                                   {8, "OUTLINE"}, {16, "SHADOW"}, {3, "BOLDITALIC"}, {0, nullptr}};
const KivoFPCTName kFPCTBooleans[] = {{1, "TRUE"}, {0, "FALSE"}, {0, nullptr}};

// Indexed by row through kOpcodeRow, not searched by value, so the order of rows here and the
// numbers there must change together. Unlike the name tables it has no null entry at the end.
const KivoFPCTKeyword kFPCTKeywords[15] = {
    {0, "END"},   {1, "VERS"},  {2, "BBOX"},    {3, "CLIP"},    {4, "PNSIZE"},
    {5, "BRUSH"}, {6, "BACKBRUSH"}, {8, "LINECAP"}, {9, "LINE"}, {10, "RECT"},
    {11, "SHAPE"}, {12, "TXFONT"}, {13, "TEXT"}, {14, "OFFSCREEN"}, {15, "UNKNOWN"}};

namespace {

// Opcode to keyword row: 0..6 to rows 0..6, 7 to "UNKNOWN", 8..14 to rows 7..13.
constexpr int kOpcodeRow[15] = {0, 1, 2, 3, 4, 5, 6, 14, 7, 8, 9, 10, 11, 12, 13};

constexpr Pattern kBlack = {{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}};
constexpr Pattern kWhite = {{0, 0, 0, 0, 0, 0, 0, 0}};

// Shared by all writers. Once set, Append does nothing until KivoOpenFPCT or KivoRecordFPCT clears
// it, so a record cannot gain later pieces after losing an earlier one.
bool gAppendFailed = false;
int32_t gAppendLimit = 0;  // test seam: appends past this size fail

// An empty or negative length is ignored and is not a failure. With a limit of 100, a 90-byte
// handle accepts 10 more bytes but refuses 11, and the limit test comes first so that the handle
// is then left untouched.
void Append(Handle h, const void* p, int32_t n) {
  if (gAppendFailed || n <= 0) return;
  if ((gAppendLimit > 0 && GetHandleSize(h) + n > gAppendLimit) || PtrAndHand(p, h, n) != noErr)
    gAppendFailed = true;
}
void Append(Handle h, const char* s) { Append(h, s, static_cast<int32_t>(std::strlen(s))); }

bool StartsFPCTA(Handle h) {
  return h && GetHandleSize(h) >= 5 && std::memcmp(*h, "FPCTA", 5) == 0;
}

bool SamePattern(const Pattern& a, const Pattern& b) { return std::memcmp(a.pat, b.pat, 8) == 0; }

// The port's extra field is taken to be this recorder's state without any check, so nothing else
// may be stored there while an FPCT picture is open.
KivoFPCTState* StateOf(KivoPort* port) {
  return port ? static_cast<KivoFPCTState*>(port->picRecording.extra) : nullptr;
}

// The first comparison in KivoFPCTSameState runs against these values. Width -1, font -1 and angle
// -361 are meant to match no ordinary port, which forces a first PNSIZE or TXFONT. Opaque black
// with a solid pattern and cap 0 count as already known, so a port in that state writes no BRUSH
// or LINECAP. Size and face are not set here and keep what the fresh state block gave them.
void SetStartValues(KivoFPCTState* s) {
  s->penWidth = -1.0f;
  s->penHeight = 0.0f;
  s->cap = 0;
  s->fore[0] = s->fore[1] = s->fore[2] = 0;
  s->fore[3] = 65535;
  s->back[0] = s->back[1] = s->back[2] = s->back[3] = 0;
  s->font = -1;
  s->angle = -361.0f;
  s->penPat = kBlack;
  s->backPat = kWhite;
  s->fillPat = kBlack;
}

void WriteRectFloats(Handle h, double l, double t, double r, double b) {
  KivoFPCTWriteFloat(h, l);
  KivoFPCTWriteFloat(h, t);
  KivoFPCTWriteFloat(h, r);
  KivoFPCTWriteFloat(h, b);
}

// The count is the angle plus four figures for each rectangle: a plain rectangular region gives 1
// + 4 = 5. A null region gives a count of 1 and the angle alone. For other regions the first
// rectangle is the bounding box, followed by the pieces.
void WriteClip(Handle h, double angle, RgnHandle rgn) {
  Handle rects = rgn ? KivoRegionToRects(rgn, nullptr, nullptr) : nullptr;
  const int32_t n = rects ? GetHandleSize(rects) / 16 : 0;
  KivoFPCTWriteKeyword(h, kFPCTClip, 1 + 4 * n);
  KivoFPCTWriteFloat(h, angle);
  for (int32_t i = 0; i < n; ++i) {
    KivoFRect r;
    // Copied out through the handle on each pass, so no pointer into the block is held while
    // Append allocates.
    std::memcpy(&r, *rects + 16 * i, 16);
    if (i > 0) Append(h, "\r\n             ");
    WriteRectFloats(h, r.left, r.top, r.right, r.bottom);
  }
  if (rects) DisposeHandle(rects);
}

// The count stays 5 even with a null pattern, because KivoFPCTWritePattern then writes an empty
// quoted string in its place. The recorder uses that to say that the pattern has not changed.
void WriteBrush(Handle h, int16_t opcode, int32_t r, int32_t g, int32_t b, int32_t a, const Pattern* pat) {
  KivoFPCTWriteKeyword(h, opcode, 5);
  KivoFPCTWriteInt(h, r);
  KivoFPCTWriteInt(h, g);
  KivoFPCTWriteInt(h, b);
  KivoFPCTWriteInt(h, a);
  KivoFPCTWritePattern(h, pat);
}

// The pixel size of an off-screen (its points times its backing scale).
void OffscreenPixelSize(KivoOffscreen* off, int32_t* width, int32_t* height) {
  *width = *height = 0;
  if (!off) return;
  uint32_t* pixels = nullptr;
  Rect pixelRect{};
  KivoGetOffscreenChannels(off, nullptr, &pixels, nullptr, nullptr, &pixelRect);
  if (!pixels) return;
  *width = pixelRect.right - pixelRect.left;
  *height = pixelRect.bottom - pixelRect.top;
}

// The off-screen's four planes (red, green, blue, alpha), packed and in
// base64url; alpha is 255 throughout when its alpha bytes are not in use.
void WriteOffscreenData(Handle h, KivoOffscreen* off) {
  Append(h, "\r\n\t\t");
  int32_t width = 0, height = 0;
  OffscreenPixelSize(off, &width, &height);
  // Worked out in 64 bits so that the size test itself cannot overflow. An off-screen with no
  // pixels, or with planes that would exceed a 32-bit size, still gets its data argument as an
  // empty string, which keeps the record's count of 8 true.
  const int64_t plane = static_cast<int64_t>(width) * height;
  if (plane <= 0 || plane * 4 > 0x7FFFFFFF) {
    Append(h, "\"\" ");
    return;
  }
  uint32_t* pixels = nullptr;
  int32_t rowBytes = 0;
  KivoGetOffscreenChannels(off, nullptr, &pixels, &rowBytes, nullptr, nullptr);
  auto* planes = reinterpret_cast<uint8_t*>(KivoNewBlock(static_cast<int32_t>(plane * 4), FourCC("toff")));
  // Running out of memory differs from having no image: the flag makes KivoRecordFPCT drop the
  // whole record instead of writing it with empty data.
  if (!planes || !pixels) {
    if (planes) KivoDisposeBlock(planes);
    gAppendFailed = true;
    return;
  }
  const bool alpha = off->alphaWord != 0;
  for (int32_t y = 0; y < height; ++y) {
    // Rows are stepped by rowBytes, which may be more than width * 4, while the planes are packed
    // with no gaps.
    const auto* row = reinterpret_cast<const uint32_t*>(reinterpret_cast<const uint8_t*>(pixels) +
                                                        static_cast<ptrdiff_t>(y) * rowBytes);
    for (int32_t x = 0; x < width; ++x) {
      const int64_t i = static_cast<int64_t>(y) * width + x;
      const uint32_t px = row[x];
      // A pixel word holds alpha, red, green and blue from the high byte down. For 100 by 50
      // pixels a plane is 5000 bytes, so red starts at 0, green at 5000, blue at 10000 and alpha
      // at 15000 in a block of 20000.
      planes[i] = static_cast<uint8_t>(px >> 16);
      planes[plane + i] = static_cast<uint8_t>(px >> 8);
      planes[2 * plane + i] = static_cast<uint8_t>(px);
      planes[3 * plane + i] = alpha ? static_cast<uint8_t>(px >> 24) : 0xFF;
    }
  }
  Handle packed = KivoPackBits(planes, static_cast<int32_t>(plane * 4), false);
  // The planes can go as soon as they are packed, and the packed bytes as soon as they are
  // encoded, so the three large buffers are not all held at once. Both are released before the
  // failure test, so no path leaks them.
  KivoDisposeBlock(planes);
  Handle text = packed ? KivoBase64Encode(reinterpret_cast<uint8_t*>(*packed), GetHandleSize(packed)) : nullptr;
  if (packed) DisposeHandle(packed);
  if (!text) {
    gAppendFailed = true;
    return;
  }
  KivoFPCTWriteString(h, *text, GetHandleSize(text) - 1);
  DisposeHandle(text);
}

}  // namespace

// The limit stays in force across pictures until it is set back to 0, which turns it off.
void KivoSetFPCTAppendLimitForTest(int32_t bytes) { gAppendLimit = bytes; }

void KivoFPCTFormatFloat(double value, char out[kFPCTFigureSize]) {
  int32_t n = KivoFormatFixedFigure(static_cast<double>(static_cast<float>(value)), 3, out, kFPCTFigureSize);
  // Zeros are trimmed only after a decimal point has been found; without this test a figure such
  // as 100 would shrink to 1.
  if (n > 0 && std::strchr(out, '.')) {
    while (n > 0 && out[n - 1] == '0') out[--n] = 0;
    if (n > 0 && out[n - 1] == '.') out[--n] = 0;
  }
}

// The count is written as given and is not checked against what follows, so each caller must
// append exactly that many arguments. Opcode 7 and those outside 0 to 14 take the UNKNOWN row.
void KivoFPCTWriteKeyword(Handle h, int16_t opcode, int32_t count) {
  const int row = opcode >= 0 && opcode <= 14 ? kOpcodeRow[opcode] : 14;
  char buf[48];
  std::snprintf(buf, sizeof buf, "%s %d \t", kFPCTKeywords[row].name, static_cast<int>(count));
  Append(h, buf);
}

void KivoFPCTWriteFloat(Handle h, double value) {
  // One byte more than the formatter may fill, for the space that ends the argument.
  char buf[kFPCTFigureSize + 1];
  KivoFPCTFormatFloat(value, buf);
  std::strcat(buf, " ");
  Append(h, buf);
}

void KivoFPCTWriteInt(Handle h, int32_t value) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%d ", static_cast<int>(value));
  Append(h, buf);
}

void KivoFPCTWriteText(Handle h, const char* bytes, int32_t length) { Append(h, bytes, length); }

// Puts a backslash before each quote and backslash, copying the stretches between them in one
// piece. The length is explicit, so the bytes need no terminator.
void KivoFPCTWriteString(Handle h, const char* bytes, int32_t length) {
  Append(h, "\"");
  int32_t start = 0;
  for (int32_t i = 0; i < length; ++i) {
    if (bytes[i] == '"' || bytes[i] == '\\') {
      Append(h, bytes + start, i - start);
      Append(h, "\\");
      // The next stretch starts at the special character itself, so it lands right after its
      // backslash: a"b is written as a, then \, then "b.
      start = i;
    }
  }
  Append(h, bytes + start, length - start);
  Append(h, "\" ");
}

void KivoFPCTWritePattern(Handle h, const Pattern* pattern) {
  if (!pattern) {
    KivoFPCTWriteString(h, "", 0);
    return;
  }
  char hex[17];
  // Each call also writes a terminator, which the next pair overwrites; the last one takes
  // hex[16], hence 17 bytes. Solid black gives sixteen F digits.
  for (int i = 0; i < 8; ++i) std::snprintf(hex + 2 * i, 3, "%02X", pattern->pat[i]);
  KivoFPCTWriteString(h, hex, 16);
}

// Takes the first row whose value matches and stops at the null name, so every table passed in
// must end with one. A value without a name is written as its number, followed by two spaces.
void KivoFPCTWriteEnum(Handle h, const KivoFPCTName* table, int32_t value) {
  for (const KivoFPCTName* e = table; e->name; ++e) {
    if (e->value == value) {
      Append(h, e->name);
      Append(h, " ");
      return;
    }
  }
  char buf[16];
  std::snprintf(buf, sizeof buf, "%d  ", static_cast<int>(value));
  Append(h, buf);
}

bool KivoIsRecordingFPCT(const KivoPort* port) {
  return port && StartsFPCTA(port->picRecording.picture);
}

// Works on the current port and needs a non-null frame. Returns null if there is no port or memory
// runs out, with the pen shown again and nothing attached. The handle returned is the one being
// recorded into, so the caller must not dispose of it before closing.
PicHandle KivoOpenFPCT(const KivoFRect* frame) {
  KivoPort* port = qd.thePort;
  if (!port) return nullptr;
  Handle h = NewHandle(0, FourCC("fpct"));
  if (!h) return nullptr;
  // Hidden while recording, so that drawing goes to the picture and not to the screen. Each
  // HidePen needs one ShowPen, given by the failure exit below or by KivoCloseFPCT.
  HidePen();
  gAppendFailed = false;
  // Must come before the first record, since KivoRecordFPCT writes nothing into a handle that does
  // not start with these bytes.
  Append(h, "FPCTA\n");
  KivoFPCTState* s = StateOf(port);
  if (!s) {
    s = reinterpret_cast<KivoFPCTState*>(KivoNewBlockClear(sizeof(KivoFPCTState), FourCC("fpst")));
    if (!s) {
      DisposeHandle(h);
      ShowPen();
      return nullptr;
    }
    port->picRecording.extra = s;
  }
  // A state block left on the port is reused. Its clip copy has to go before the reset below
  // clears the field, or the region would be lost.
  if (s->clipCopy) DisposeRgn(s->clipCopy);
  *s = KivoFPCTState{};
  SetStartValues(s);
  // The picture must be attached before the two header records, because KivoRecordFPCT finds its
  // handle through the port and returns 0 without one.
  port->picRecording.picture = h;
  port->picRecording.used = 0;
  port->picRecording.failed = 0;
  KivoRecordFPCT(kFPCTVers, "1.0.0");
  KivoRecordFPCT(kFPCTBBox, static_cast<double>(frame->left), static_cast<double>(frame->top),
                 static_cast<double>(frame->right), static_cast<double>(frame->bottom));
  return h;
}

// The end record is written while picture and state are still attached; only then are the clip
// copy and the state block freed. The picture handle is detached but not disposed of, so it
// remains with whoever opened it.
void KivoCloseFPCT() {
  KivoPort* port = qd.thePort;
  if (!port) return;
  KivoFPCTState* s = StateOf(port);
  const bool failed = s && s->failed;
  if (s) s->failed = false;  // the end record is written also after a failure
  KivoRecordFPCT(kFPCTEnd);
  if (s) {
    if (s->clipCopy) DisposeRgn(s->clipCopy);
    KivoDisposeBlock(s);
    port->picRecording.extra = nullptr;
  }
  port->picRecording.picture = nullptr;
  ShowPen();
  if (failed) KivoErrorMessage("Depassement de la taille maximale en pict");
}

// Compares the port with the remembered state and writes records for what differs. Clip and
// foreground are looked at each time; pen, cap, fill and background only when drawing is true, and
// font only when it is false. The kind argument is a verb and matters only when drawing. The
// memory is updated without testing for append failures, since a failure ends the recording
// anyway. The current port must not be null.
void KivoFPCTSameState(int32_t kind, bool drawing) {
  KivoPort* port = qd.thePort;
  KivoFPCTState* s = StateOf(port);
  Handle h = port->picRecording.picture;
  if (!s) return;
  // 1. Clip.
  const RgnHandle clip = port->clipRgn;
  const int32_t clipSize = clip ? GetHandleSize(reinterpret_cast<Handle>(clip)) : 0;
  // Sizes are compared first, so that memcmp reads within both regions. With no copy yet, as after
  // opening, the clip is written.
  if (!s->clipCopy || GetHandleSize(reinterpret_cast<Handle>(s->clipCopy)) != clipSize ||
      (clip && std::memcmp(*s->clipCopy, *clip, static_cast<size_t>(clipSize)) != 0)) {
    if (s->clipCopy) DisposeRgn(s->clipCopy);
    s->clipCopy = NewRgn();
    if (s->clipCopy && clip) CopyRgn(clip, s->clipCopy);
    WriteClip(h, port->clipAngle, clip);
    Append(h, "\r\n");
  }
  // 2. Foreground colour and pen pattern.
  const uint16_t fore[4] = {port->rgbFgColor.red, port->rgbFgColor.green, port->rgbFgColor.blue, port->foreAlpha};
  const bool penPatChanged = !SamePattern(port->pnPat, s->penPat);
  if (std::memcmp(fore, s->fore, sizeof fore) != 0 || penPatChanged) {
    // The pattern is passed only if it changed. Turning the colour to opaque red under the same
    // pattern writes 65535 0 0 65535 and an empty string.
    WriteBrush(h, kFPCTBrush, fore[0], fore[1], fore[2], fore[3], penPatChanged ? &port->pnPat : nullptr);
    Append(h, "\r\n");
    std::memcpy(s->fore, fore, sizeof fore);
    s->penPat = port->pnPat;
  }
  if (drawing) {
    // The background shows only when erasing or through a pen pattern that is not solid. When this
    // is skipped the remembered background stays as it was, so a change made meanwhile is still
    // written by the next record that needs it.
    if (kind == kFVerbErase || !SamePattern(port->pnPat, kBlack)) {
      const uint16_t back[4] = {port->rgbBkColor.red, port->rgbBkColor.green, port->rgbBkColor.blue,
                                port->backAlpha};
      const bool backPatChanged = !SamePattern(port->bkPat, s->backPat);
      if (std::memcmp(back, s->back, sizeof back) != 0 || backPatChanged) {
        WriteBrush(h, kFPCTBackBrush, back[0], back[1], back[2], back[3], backPatChanged ? &port->bkPat : nullptr);
        Append(h, "\r\n");
        std::memcpy(s->back, back, sizeof back);
        s->backPat = port->bkPat;
      }
    }
    if (kind == kFVerbFill && !SamePattern(port->fillPat, s->fillPat)) {
      KivoFPCTWriteKeyword(h, kFPCTFillPattern, 1);
      KivoFPCTWritePattern(h, &port->fillPat);
      Append(h, "\r\n");
      s->fillPat = port->fillPat;
    }
    if (port->penWidthF != s->penWidth || port->penHeightF != s->penHeight) {
      KivoFPCTWriteKeyword(h, kFPCTPnSize, 2);
      KivoFPCTWriteFloat(h, port->penWidthF);
      KivoFPCTWriteFloat(h, port->penHeightF);
      Append(h, "\r\n");
      s->penWidth = port->penWidthF;
      s->penHeight = port->penHeightF;
    }
    if (port->lineCap != s->cap) {
      KivoFPCTWriteKeyword(h, kFPCTLineCap, 1);
      KivoFPCTWriteEnum(h, kFPCTCaps, port->lineCap);
      Append(h, "\r\n");
      s->cap = port->lineCap;
    }
  } else if (port->txSize != s->size || port->txFont != s->font || port->txAngle != s->angle ||
             port->txFace != s->face) {
    Str255 name;
    // The name is a Pascal string: its length is in name[0] and its characters start at name + 1.
    if (!KivoGetGraphicsHooks().fontName(port->txFont, name)) name[0] = 0;  // no name: the empty string
    KivoFPCTWriteKeyword(h, kFPCTTxFont, 4);
    KivoFPCTWriteString(h, reinterpret_cast<const char*>(name + 1), name[0]);
    KivoFPCTWriteFloat(h, port->txSize);
    KivoFPCTWriteEnum(h, kFPCTFaces, port->txFace);
    KivoFPCTWriteFloat(h, port->txAngle);
    Append(h, "\r\n");
    s->size = port->txSize;
    s->font = port->txFont;
    s->angle = port->txAngle;
    s->face = port->txFace;
  }
}

// Returns 0 when no picture is open on the current port and 1 otherwise, even if nothing was
// written because recording had stopped or the picture is of another kind. The arguments are
// unchecked: each must have exactly the type its case reads, with coordinates passed as double. A
// wrong type or a missing argument is undefined behaviour.
int16_t KivoRecordFPCT(int opcode, ...) {
  KivoPort* port = qd.thePort;
  if (!port || !port->picRecording.picture) return 0;
  Handle h = port->picRecording.picture;
  KivoFPCTState* s = StateOf(port);
  if (!StartsFPCTA(h) || (s && s->failed)) return 1;
  // Taken before any state records, so a failure removes those together with the record that
  // called for them.
  const int32_t before = GetHandleSize(h);
  gAppendFailed = false;
  va_list args;
  va_start(args, opcode);
  switch (opcode) {
    case kFPCTEnd:
      KivoFPCTWriteKeyword(h, opcode, 0);
      break;
    case kFPCTVers: {
      const char* text = va_arg(args, const char*);
      KivoFPCTWriteKeyword(h, opcode, 1);
      KivoFPCTWriteString(h, text, static_cast<int32_t>(std::strlen(text)));
      break;
    }
    case kFPCTBBox: {
      KivoFPCTWriteKeyword(h, opcode, 4);
      for (int i = 0; i < 4; ++i) KivoFPCTWriteFloat(h, va_arg(args, double));
      break;
    }
    case kFPCTClip: {
      // Read in a statement of its own, because C++ does not fix the order in which function
      // arguments are evaluated and two va_arg calls in one call could be swapped.
      const double angle = va_arg(args, double);
      WriteClip(h, angle, va_arg(args, RgnHandle));
      break;
    }
    case kFPCTPnSize: {
      KivoFPCTWriteKeyword(h, opcode, 2);
      for (int i = 0; i < 2; ++i) KivoFPCTWriteFloat(h, va_arg(args, double));
      break;
    }
    case kFPCTBrush:
    case kFPCTBackBrush: {
      int32_t c[4];
      for (auto& v : c) v = va_arg(args, int);
      WriteBrush(h, opcode, c[0], c[1], c[2], c[3], va_arg(args, const Pattern*));
      break;
    }
    case kFPCTFillPattern:
      KivoFPCTWriteKeyword(h, opcode, 1);
      KivoFPCTWritePattern(h, va_arg(args, const Pattern*));
      break;
    case kFPCTLineCap:
      KivoFPCTWriteKeyword(h, opcode, 1);
      KivoFPCTWriteEnum(h, kFPCTCaps, va_arg(args, int));
      break;
    case kFPCTLine: {
      double v[4];
      for (auto& x : v) x = va_arg(args, double);
      // State records must come before the keyword: they are whole records and would otherwise
      // land inside this one. Kind 0 is the frame verb, so a line is treated like a framed shape.
      KivoFPCTSameState(0, true);
      KivoFPCTWriteKeyword(h, opcode, 4);
      WriteRectFloats(h, v[0], v[1], v[2], v[3]);
      break;
    }
    case kFPCTRect: {
      const int verb = va_arg(args, int);
      double v[4];
      for (auto& x : v) x = va_arg(args, double);
      KivoFPCTSameState(verb, true);
      KivoFPCTWriteKeyword(h, opcode, 5);
      KivoFPCTWriteEnum(h, kFPCTVerbs, verb);
      WriteRectFloats(h, v[0], v[1], v[2], v[3]);
      break;
    }
    case kFPCTShape: {
      const auto* segs = va_arg(args, const KivoPathSegment*);
      const int count = va_arg(args, int);
      const int verb = va_arg(args, int);
      const double width = va_arg(args, double);
      const int join = va_arg(args, int);
      const double mitre = va_arg(args, double);
      KivoFPCTSameState(verb, true);
      // Four leading arguments and six figures for each segment, so two segments give 16. The
      // notes between # signs are not counted.
      KivoFPCTWriteKeyword(h, opcode, 6 * count + 4);
      KivoFPCTWriteEnum(h, kFPCTVerbs, verb);
      KivoFPCTWriteFloat(h, width);
      Append(h, "#LineWidth# ");
      KivoFPCTWriteEnum(h, kFPCTJoins, join);
      KivoFPCTWriteFloat(h, mitre);
      Append(h, "#Mit Limit# ");
      for (int i = 0; i < count; ++i) {
        const float* p = segs[i].p;
        Append(h, "\r\n         ");
        // The second point is written first, then the first and the third; a reader has to undo
        // this order.
        KivoFPCTWriteFloat(h, p[2]);
        KivoFPCTWriteFloat(h, p[3]);
        Append(h, "  ");
        KivoFPCTWriteFloat(h, p[0]);
        KivoFPCTWriteFloat(h, p[1]);
        Append(h, "  ");
        KivoFPCTWriteFloat(h, p[4]);
        KivoFPCTWriteFloat(h, p[5]);
      }
      break;
    }
    case kFPCTTxFont: {
      const char* name = va_arg(args, const char*);
      const int face = va_arg(args, int);
      const double size = va_arg(args, double);
      const double angle = va_arg(args, double);
      // The arguments arrive as name, face, size, angle but are written as name, size, face,
      // angle, the same order that KivoFPCTSameState uses.
      KivoFPCTWriteKeyword(h, opcode, 4);
      KivoFPCTWriteString(h, name, static_cast<int32_t>(std::strlen(name)));
      KivoFPCTWriteFloat(h, size);
      KivoFPCTWriteEnum(h, kFPCTFaces, face);
      KivoFPCTWriteFloat(h, angle);
      break;
    }
    case kFPCTText: {
      const char* text = va_arg(args, const char*);
      const int flag = va_arg(args, int);
      const double x = va_arg(args, double);
      const double y = va_arg(args, double);
      // With drawing false the 1 is not looked at; this call brings clip, foreground and font up
      // to date.
      KivoFPCTSameState(1, false);
      KivoFPCTWriteKeyword(h, opcode, 4);
      KivoFPCTWriteFloat(h, x);
      KivoFPCTWriteFloat(h, y);
      KivoFPCTWriteString(h, text, static_cast<int32_t>(std::strlen(text)));
      KivoFPCTWriteEnum(h, kFPCTBooleans, flag);
      break;
    }
    case kFPCTOffscreen: {
      int w = va_arg(args, int);
      int hgt = va_arg(args, int);
      const int mode = va_arg(args, int);
      auto* off = va_arg(args, KivoOffscreen*);
      double v[4];
      for (auto& x : v) x = va_arg(args, double);
      // The record carries the pixels as they are: an off-screen at a backing
      // scale above 1 gives its pixel size, not its size in points.
      int32_t pw = 0, ph = 0;
      OffscreenPixelSize(off, &pw, &ph);
      // The caller's width and height are kept only if the off-screen yields no pixels, in which
      // case the data is an empty string.
      if (pw > 0 && ph > 0) {
        w = pw;
        hgt = ph;
      }
      KivoFPCTSameState(1, false);
      KivoFPCTWriteKeyword(h, opcode, 8);
      KivoFPCTWriteInt(h, w);
      KivoFPCTWriteInt(h, hgt);
      WriteRectFloats(h, v[0], v[1], v[2], v[3]);
      KivoFPCTWriteInt(h, mode);
      WriteOffscreenData(h, off);
      break;
    }
    default:
      // An opcode without a case still leaves a well-formed record carrying its number. Its own
      // arguments are not read, as their types are unknown here.
      KivoFPCTWriteKeyword(h, kFPCTUnknown, 1);
      KivoFPCTWriteInt(h, opcode);
      Append(h, "#Unknown Opcode# ");
      break;
  }
  va_end(args);
  Append(h, "\r\n");
  if (gAppendFailed) {
    // Keep the picture whole: drop the partial record and stop recording.
    SetHandleSize(h, before);
    if (s) s->failed = true;
    // Cleared because the public writers share this flag and may be used on other handles;
    // s->failed is what keeps this picture stopped.
    gAppendFailed = false;
  }
  return 1;
}

// Returns a new handle of 16-byte KivoFRect entries that the caller must dispose of: the bounding
// box first, then the pieces of a region that is not a rectangle. A null region gives an empty
// handle, and a failed allocation gives null. Rectangles are mapped only when both from and to are
// given.
Handle KivoRegionToRects(RgnHandle rgn, const KivoFRect* from, const KivoFRect* to) {
  Handle out = NewHandle(0, FourCC("Acp1"));
  if (!out || !rgn) return out;
  const int32_t bytes = GetHandleSize(reinterpret_cast<Handle>(rgn));
  const Region* r = *rgn;
  const auto map = [&](KivoFRect f) {
    if (from && to) KivoMapFRect(&f, from, to);
    return f;
  };
  const auto add = [&](KivoFRect f) {
    f = map(f);
    PtrAndHand(&f, out, 16);
  };
  add(KivoFRect{static_cast<float>(r->rgnBBox.left), static_cast<float>(r->rgnBBox.top),
                static_cast<float>(r->rgnBBox.right), static_cast<float>(r->rgnBBox.bottom)});
  const auto* words = reinterpret_cast<const int16_t*>(*rgn);
  const int32_t count = bytes / 2;
  // The size and bounding box fill the first 10 bytes, so scan data starts at word 5. A region
  // with no scan data is a plain rectangle, and the bounding box alone describes it.
  if (bytes < 11 || r->rgnSize <= 10 || count <= 5 || words[5] == kRgnEnd) return out;
  // Running set of inversion points; each scan line toggles its points in.
  int16_t set[512];
  int32_t setCount = 0;
  int32_t i = 5;
  int16_t previousY = 0;
  bool first = true;
  while (i < count && words[i] != kRgnEnd) {
    const int16_t y = words[i++];
    if (!first) {
      for (int32_t k = 0; k + 1 < setCount; k += 2)
        add(KivoFRect{static_cast<float>(set[k]), static_cast<float>(previousY), static_cast<float>(set[k + 1]),
                      static_cast<float>(y)});
    }
    first = false;
    int16_t merged[512];
    int32_t m = 0, a = 0;
    while (i < count && words[i] != kRgnEnd) {
      // A merge of two ascending lists: smaller points are carried over first, an equal one
      // cancels, and a new one goes in at its place. This keeps the set sorted, which the pairing
      // into edges relies on. The tests against 512 keep writes inside merged.
      const int16_t x = words[i++];
      while (a < setCount && set[a] < x && m < 512) merged[m++] = set[a++];
      if (a < setCount && set[a] == x) {
        ++a;  // the point toggles out
      } else if (m < 512) {
        merged[m++] = x;
      }
    }
    while (a < setCount && m < 512) merged[m++] = set[a++];
    std::memcpy(set, merged, sizeof(int16_t) * static_cast<size_t>(m));
    setCount = m;
    ++i;  // the scan line's terminator
    previousY = y;
  }
  return out;
}
