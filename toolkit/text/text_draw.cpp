// Text drawing: DrawChar and DrawText with their picture opcodes, text in a given port at an angle, UTF-8 text, text angles, rotated points and the picture player's text hook.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "toolkit/base/memory.h"
#include "toolkit/base/text_encodings.h"
#include "toolkit/graphics/regions.h"
#include "toolkit/pictures/pictures.h"
#include "toolkit/text/kivo_string.h"
#include "toolkit/text/text.h"

namespace {

constexpr double kDegree = 0.017453292;

bool gRightToLeft = false;
int16_t gThemeTextDepth = 0;
constexpr int16_t kDefaultThemeTextMode = 2;

// Long text (0x28): pen location, a count byte and the bytes.
void RecordLongText(KivoPort* port, const uint8_t* bytes, int32_t count) {
  uint8_t data[4 + 1 + 255];
  const int16_t v = port->pnLoc.v, h = port->pnLoc.h;
  std::memcpy(data, &v, 2);
  std::memcpy(data + 2, &h, 2);
  data[4] = static_cast<uint8_t>(count);
  std::memcpy(data + 5, bytes, static_cast<size_t>(count));
  KivoPictureAppend(0x28, data, 5 + count);
}

// Horizontal-offset text (0x29): offset 0, a count byte and the bytes.
void RecordOffsetText(const uint8_t* bytes, int32_t count) {
  uint8_t data[2 + 255];
  data[0] = 0;
  data[1] = static_cast<uint8_t>(count);
  std::memcpy(data + 2, bytes, static_cast<size_t>(count));
  KivoPictureAppend(0x29, data, 2 + count);
}

void SetIntegerPenFromFloat(KivoPort* port) {
  port->pnLoc.h = KivoPinToInt16(port->penLocH);
  port->pnLoc.v = KivoPinToInt16(port->penLocV);
}

void AdvanceAlong(KivoPort* port, float width, float angle) {
  port->penLocH += static_cast<float>(std::cos(angle * kDegree) * width);
  port->penLocV -= static_cast<float>(std::sin(angle * kDegree) * width);
  SetIntegerPenFromFloat(port);
}

// Records UTF-8 text as an FPCT text record at the float pen, the port's
// angle set to `angle` for the record, and advances the pen.
void RecordUtf8(KivoPort* port, const char* text, int32_t offset, int32_t length, float angle) {
  char* copy = KivoNewBlock(length + 1, FourCC("utfd"));
  if (!copy) return;
  std::memcpy(copy, text + offset, static_cast<size_t>(length));
  copy[length] = 0;
  for (int32_t i = 0; i < length; ++i)
    if (static_cast<uint8_t>(copy[i]) < 32) copy[i] = ' ';
  const float saved = port->txAngle;
  port->txAngle = angle;
  KivoRecordFPCT(kFPCTText, copy, 0, static_cast<double>(port->penLocH), static_cast<double>(port->penLocV));
  port->txAngle = saved;
  AdvanceAlong(port, KivoUtf8WidthInPort(port, copy, 0, length), angle);
  KivoDisposeBlock(copy);
}

// UTF-8 to UTF-16, control characters blanked, drawn in the port at the angle.
void DrawUtf8AsUnicode(KivoPort* port, const char* text, int32_t offset, int32_t length, float angle) {
  int32_t units = 0;
  UniChar* u = KivoUTF8ToUnicode(text, offset, length, &units);
  if (!u) return;
  for (int32_t i = 0; i < units; ++i)
    if (u[i] < 32) u[i] = ' ';
  KivoDrawTextInPort(port, u, 0, units, true, angle);
  KivoReleaseTextBuffer(u);
}

// Block of the text comment (kind 100): a tag, the angle and the text bytes.
constexpr OSType kTextCommentTag = FourCC("utf8");
constexpr int16_t kTextCommentKind = 100;
constexpr int16_t kUnicodeTextCommentKind = 5478;

// UTF-8 text into a binary picture being recorded on the port. Text that
// Mac Roman holds exactly, unturned, is recorded as its bytes; any other text
// is announced by two comments (the UTF-8 bytes with the angle, and the angle
// with the UTF-16 text, which picture readers draw in place of the bytes),
// then recorded as its Mac Roman bytes from the start point, and the pen
// advances by the text's width along the angle.
void RecordUtf8Raster(KivoPort* port, const char* text, int32_t offset, int32_t length, float angle) {
  int32_t units = 0;
  UniChar* u = KivoUTF8ToUnicode(text, offset, length, &units);
  if (!u) return;
  for (int32_t i = 0; i < units; ++i)
    if (u[i] < 32) u[i] = ' ';
  int32_t count = 0;
  Ptr bytes = KivoUnicodeToMacRoman(u, 0, units, &count);
  if (!bytes || count <= 0) {
    KivoReleaseTextBuffer(bytes);
    KivoReleaseTextBuffer(u);
    return;
  }
  int32_t backLength = 0;
  Ptr back = KivoMacRomanToUTF8(bytes, 0, count, &backLength);
  const bool exact = back && backLength == length && std::memcmp(back, text + offset, static_cast<size_t>(length)) == 0;
  KivoReleaseTextBuffer(back);
  if (exact && angle == 0.0f) {
    DrawText(bytes, 0, static_cast<int16_t>(std::min<int32_t>(count, 32767)));
  } else {
    const auto turn = static_cast<int16_t>(std::lround(angle));
    if (Handle tagged = NewHandle(4 + 2 + length, FourCC("utfc"))) {
      const uint32_t tag = kTextCommentTag;
      std::memcpy(*tagged, &tag, 4);
      std::memcpy(*tagged + 4, &turn, 2);
      std::memcpy(*tagged + 6, text + offset, static_cast<size_t>(length));
      PicComment(kTextCommentKind, static_cast<int16_t>(std::min<int32_t>(GetHandleSize(tagged), 32767)), tagged);
      DisposeHandle(tagged);
    }
    const int32_t keep = std::min<int32_t>(units, (32767 - 2) / 2);
    if (Handle unicode = NewHandle(2 + 2 * keep, FourCC("wcv4"))) {
      std::memcpy(*unicode, &turn, 2);
      std::memcpy(*unicode + 2, u, static_cast<size_t>(2 * keep));
      PicComment(kUnicodeTextCommentKind, static_cast<int16_t>(GetHandleSize(unicode)), unicode);
      DisposeHandle(unicode);
    }
    const float h = port->penLocH, v = port->penLocV;
    const float width = TextWidthF(u, 0, units, true);  // the width of the text as drawn, not of its bytes
    DrawText(bytes, 0, static_cast<int16_t>(std::min<int32_t>(count, 32767)));
    port->penLocH = h;
    port->penLocV = v;
    AdvanceAlong(port, width, angle);
  }
  KivoReleaseTextBuffer(bytes);
  KivoReleaseTextBuffer(u);
}

}  // namespace

void DrawChar(int16_t character) {
  KivoPort* port = qd.thePort;
  if (!port) return;
  const auto byte = static_cast<uint8_t>(character);
  if (KivoIsRecordingRaster(port)) {
    RecordLongText(port, &byte, 1);
    port->pnLoc.h = static_cast<int16_t>(port->pnLoc.h + CharWidth(character));
    port->penLocH = port->pnLoc.h;
    return;
  }
  KivoDrawTextPlain(&byte, 0, 1, false);
}

void DrawText(const void* text, int16_t first, int16_t count) {
  KivoPort* port = qd.thePort;
  if (!port || !text || count < 1 || first < 0) return;
  if (!KivoIsRecordingRaster(port)) {
    KivoDrawTextInPort(port, text, first, count, false, 0.0f);
    return;
  }
  const auto* bytes = static_cast<const uint8_t*>(text) + first;
  int32_t done = std::min<int32_t>(count, 255);
  RecordLongText(port, bytes, done);
  while (done < count) {
    const int32_t n = std::min<int32_t>(count - done, 255);
    RecordOffsetText(bytes + done, n);
    done += n;
  }
  Move(TextWidth(text, first, count), 0);
}

void KivoDrawTextPlain(const void* text, int32_t first, int32_t count, bool twoByte) {
  KivoPort* port = qd.thePort;
  if (!port || KivoIsRecordingRaster(port)) return;  // the caller has recorded it
  KivoDrawTextRun(text, first, count, twoByte);
}

void KivoDrawTextInPort(KivoPort* port, const void* text, int32_t first, int32_t count, bool twoByte, float angle) {
  if (!port) return;
  KivoPort* saved = qd.thePort;
  const float savedAngle = port->txAngle;
  port->txAngle = angle;
  qd.thePort = port;
  if (!KivoIsRecordingRaster(port)) KivoDrawTextRun(text, first, count, twoByte);
  qd.thePort = saved;
  port->txAngle = savedAngle;
}

void KivoDrawUtf8Text(const char* text, int32_t offset, int32_t length) {
  KivoPort* port = qd.thePort;
  if (!port || !text || length <= 0) return;
  if (KivoIsRecordingFPCT(port)) {
    RecordUtf8(port, text, offset, length, port->txAngle);
    return;
  }
  DrawUtf8AsUnicode(port, text, offset, length, 0.0f);
}

void KivoDrawCString(const char* text) {
  if (text) KivoDrawUtf8Text(text, 0, static_cast<int32_t>(std::strlen(text)));
}

void KivoDrawUtf8TextInPort(KivoPort* port, const char* text, int32_t offset, int32_t length, float angle) {
  if (!port || !text || length <= 0) return;
  KivoPort* saved = qd.thePort;
  qd.thePort = port;
  if (KivoIsRecordingFPCT(port)) RecordUtf8(port, text, offset, length, angle);
  else if (KivoIsRecordingRaster(port)) RecordUtf8Raster(port, text, offset, length, angle);
  else DrawUtf8AsUnicode(port, text, offset, length, angle);
  qd.thePort = saved;
}

// ---------------------------------------------------------------------------
// Angles, direction and themed text.

void KivoSetTextAngle(float angle) { KivoSetPortTextAngle(nullptr, angle); }
float KivoGetTextAngle() { return KivoGetPortTextAngle(nullptr); }

void KivoSetPortTextAngle(KivoPort* port, float angle) {
  if (!port) port = qd.thePort;
  if (port) port->txAngle = angle;
}

float KivoGetPortTextAngle(KivoPort* port) {
  if (!port) port = qd.thePort;
  return port ? port->txAngle : 0.0f;
}

void KivoRotatePointInRect(const int32_t bounds[4], float angle, Point point, Point* out) {
  if (!out) return;
  if (angle == 0.0f || !bounds) {
    *out = point;
    return;
  }
  const double cx = (bounds[0] + bounds[1]) / 2.0, cy = (bounds[2] + bounds[3]) / 2.0;
  const double dx = point.h - cx, dy = cy - point.v;
  const double r = std::sqrt(dx * dx + dy * dy);
  const double theta = angle * M_PI / 180.0 + std::atan2(dy, dx);
  out->h = static_cast<int16_t>(std::trunc(cx) + std::trunc(r * std::cos(theta)));
  out->v = static_cast<int16_t>(std::trunc(cy) + std::trunc(-r * std::sin(theta)));
}

void KivoRotatedRectRgn(const int32_t bounds[4], float angle, const Rect* rect, RgnHandle region) {
  if (!rect || !region) return;
  const Point corners[4] = {{rect->top, rect->left}, {rect->top, rect->right}, {rect->bottom, rect->right},
                            {rect->bottom, rect->left}};
  Point turned[4];
  for (int i = 0; i < 4; ++i) KivoRotatePointInRect(bounds, angle, corners[i], &turned[i]);
  OpenRgn();
  MoveTo(turned[0].h, turned[0].v);
  for (int i = 1; i < 4; ++i) LineTo(turned[i].h, turned[i].v);
  LineTo(turned[0].h, turned[0].v);
  CloseRgn(region);
}

void KivoSetRightToLeft(bool rightToLeft) { gRightToLeft = rightToLeft; }
bool KivoIsRightToLeft() { return gRightToLeft; }

int16_t KivoCheckRightToLeft(const uint16_t* text) {
  const uint16_t c = text ? text[0] : 0;
  const bool rtl = (c >= 0x0590 && c <= 0x08FF) || (c >= 0xFB1D && c <= 0xFDFF) || (c >= 0xFE70 && c <= 0xFEFF);
  gRightToLeft = rtl;
  return rtl ? 1 : 0;
}

void KivoBeginThemeText() { ++gThemeTextDepth; }
void KivoEndThemeText() {
  if (gThemeTextDepth > 0) --gThemeTextDepth;
}
// Inside themed text the desktop's 'tval' property decides; it cannot be read
// before the themes layer exists, which gives the default as well.
int16_t KivoGetThemeTextMode() { return kDefaultThemeTextMode; }
