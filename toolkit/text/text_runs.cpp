// Text runs: one-byte text converted per font, runs cut at control characters, drawn through the Cairo bridge or recorded as FPCT text records.
#include <cmath>
#include <cstring>

#include "toolkit/base/memory.h"
#include "toolkit/base/text_encodings.h"
#include "toolkit/graphics/cairo_bridge.h"
#include "toolkit/pictures/pictures.h"
#include "toolkit/text/fonts.h"
#include "toolkit/text/kivo_string.h"
#include "toolkit/text/text.h"

namespace {

// Radians in one degree, since std::cos and std::sin take radians.
constexpr double kDegree = 0.017453292;

// The fractional penLoc carries the position and the whole pnLoc is derived from it anew, so
// fractions add up over runs: two widths of 10.4 move penLocH by 20.8.
void AdvancePen(KivoPort* port, float width) {
  const float angle = port->txAngle;
  if (angle != 0.0f) {
    port->penLocH += static_cast<float>(std::cos(angle * kDegree) * width);
    // Subtracted because v grows downwards: at 90 degrees a width of 10 takes the pen 10 up and
    // practically nowhere sideways.
    port->penLocV -= static_cast<float>(std::sin(angle * kDegree) * width);
    port->pnLoc.v = KivoPinToInt16(port->penLocV);
  } else {
    port->penLocH += width;
  }
  port->pnLoc.h = KivoPinToInt16(port->penLocH);
}

// The run as UTF-8 (a conversion buffer), or null with a length of 0.
Ptr RunToUTF8(KivoPort* port, const void* text, int32_t first, int32_t count, bool twoByte, int32_t* length) {
  if (twoByte) return KivoUnicodeToUTF8(static_cast<const UniChar*>(text), first, count, length);
  // Font 0 stands for font 3 here as in KivoFontBytesToUnicode; if the two differed, recorded text
  // could be converted otherwise than drawn text.
  const int16_t font = port->txFont == 0 ? int16_t{3} : port->txFont;
  if (KivoFontUsesTextEncoding(font)) {
    return KivoGetLanguageEncoding() == kKivoTextJapanese ? KivoShiftJISToUnicode(text, first, count, length)
                                                          : KivoMacRomanToUTF8(text, first, count, length);
  }
  const KivoFontEntry* e = KivoGetFontEntry(font);
  return KivoByteRangeToUTF8(text, first, count, length, (e && e->privateUse) ? uint16_t{0xF000} : uint16_t{0});
}

// Converts the whole text first, then records each piece between control characters at the pen and
// moves the pen by the piece's width, so that the next one follows it.
void RecordRun(KivoPort* port, const void* text, int32_t first, int32_t count, bool twoByte) {
  int32_t length = 0;
  Ptr utf8 = RunToUTF8(port, text, first, count, twoByte, &length);
  if (!utf8 || length < 0) {
    KivoReleaseTextBuffer(utf8);
    return;
  }
  const auto* bytes = reinterpret_cast<const uint8_t*>(utf8);
  int32_t start = 0;
  // Cutting by bytes cannot split a character, as each byte of a multi-byte UTF-8 character is
  // 0x80 or more.
  while (start < length) {
    int32_t end = start;
    while (end < length && bytes[end] >= 32) ++end;
    if (end > start) {
      const int32_t n = end - start;
      // One byte more than the piece, for the terminating zero. If the block cannot be had, the
      // pieces already recorded stay and the conversion buffer is still released below.
      char* piece = KivoNewBlock(n + 1, FourCC("utfd"));
      if (!piece) break;
      std::memcpy(piece, bytes + start, static_cast<size_t>(n));
      piece[n] = 0;
      const float width = KivoTextWidthUtf8(piece, 0, n);
      // The record takes the pen position from before the advance, which is where the piece
      // starts.
      KivoRecordFPCT(kFPCTText, piece, 0, static_cast<double>(port->penLocH), static_cast<double>(port->penLocV));
      AdvancePen(port, width);
      KivoDisposeBlock(piece);
    }
    start = end + 1;
  }
  KivoReleaseTextBuffer(utf8);
}

void DrawUnicodeRun(KivoPort* port, const UniChar* text, int32_t count) {
  KivoCheckRightToLeft(text);
  int32_t start = 0;
  while (start < count) {
    int32_t end = start;
    while (end < count && text[end] > 31) ++end;
    // The loop does not move the pen itself, so the next run starts wherever KivoDrawUniTextRun
    // leaves it.
    if (end > start) KivoDrawUniTextRun(text + start, end - start, port->txAngle);
    start = end + 1;
  }
  KivoSetRightToLeft(false);
}

void DrawByteRun(KivoPort* port, const uint8_t* text, int32_t count) {
  int32_t start = 0;
  while (start < count) {
    int32_t end = start;
    while (end < count && text[end] > 31) ++end;
    if (end > start) {
      int32_t units = 0;
      uint16_t* u = KivoFontBytesToUnicode(port->txFont, text + start, end - start, &units);
      if (u && units > 0) KivoDrawUniTextRun(u, units, port->txAngle);
      KivoReleaseTextBuffer(u);
    }
    // A tab moves the pen by the remainder of its integer h over 16.
    if (end < count && text[end] == 9) Move(static_cast<int16_t>(port->pnLoc.h % 16), 0);
    start = end + 1;
  }
}

}  // namespace

uint16_t* KivoFontBytesToUnicode(int16_t font, const uint8_t* bytes, int32_t count, int32_t* outLength) {
  // Cleared first, so that a null result for empty input comes with a length of 0. A buffer that
  // is returned is the caller's to release with KivoReleaseTextBuffer.
  if (outLength) *outLength = 0;
  if (!bytes || count <= 0) return nullptr;
  if (font == 0) font = 3;
  if (KivoFontUsesTextEncoding(font)) {
    return KivoGetLanguageEncoding() == kKivoTextJapanese ? KivoShiftJISToUTF16(bytes, 0, count, outLength)
                                                          : KivoMacRomanToUnicode(bytes, 0, count, outLength);
  }
  const KivoFontEntry* e = KivoGetFontEntry(font);
  return KivoByteRangeToUnicode(bytes, 0, count, outLength, (e && e->privateUse) ? uint16_t{0xF000} : uint16_t{0});
}

void KivoDrawTextRun(const void* text, int32_t first, int32_t count, bool twoByte) {
  KivoPort* port = qd.thePort;
  if (!port || !text || count <= 0 || first < 0) return;
  // While recording, text is turned into records only in mode 0; in another mode it takes the
  // drawing path below.
  if (KivoIsRecordingFPCT(port) && port->quickDrawMode == 0) {
    RecordRun(port, text, first, count, twoByte);
    return;
  }
  // `first` counts elements, two bytes each for UniChar and one otherwise, so the cast comes
  // before the addition.
  if (twoByte) DrawUnicodeRun(port, static_cast<const UniChar*>(text) + first, count);
  else DrawByteRun(port, static_cast<const uint8_t*>(text) + first, count);
}
