// Text measuring: widths of one-byte, UTF-16 and UTF-8 text in the current port or a given one, control characters adding nothing.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "toolkit/base/text_encodings.h"
#include "toolkit/base/text_mode.h"
#include "toolkit/graphics/cairo_bridge.h"
#include "toolkit/graphics/graphics_hooks.h"
#include "toolkit/text/kivo_string.h"
#include "toolkit/text/text.h"

namespace {

// Width of one run without control characters, in the current port's font
// (font 0 at size 12 when no port is current).
float RunWidth(const uint16_t* text, int32_t count) {
  // TextWidthF passes an empty two-byte run here when the text starts with a control character or
  // has two in a row, so it is answered before a port or a hook is asked.
  if (count <= 0) return 0.0f;
  if (qd.thePort) return KivoUniTextRunWidth(text, count);
  return KivoGetGraphicsHooks().textRunWidth(0, 0, 12.0f, text, count);
}

// UTF-8 to UTF-16 with every control character blanked (conversion buffer).
UniChar* BlankedUnicode(const char* text, int32_t offset, int32_t length, int32_t* units) {
  UniChar* u = KivoUTF8ToUnicode(text, offset, length, units);
  // A failed conversion reports zero units, so a caller can hand the null pointer on to TextWidthF
  // and get a width of 0.
  if (!u) {
    *units = 0;
    return nullptr;
  }
  // Blanking happens in place and gives each control character the width of a space. It also keeps
  // the text in one run: "A\tB" is measured as "A B", three units together.
  for (int32_t i = 0; i < *units; ++i)
    if (u[i] < 32) u[i] = ' ';
  return u;
}

}  // namespace

// Cuts the text at units below 32 and adds up the widths of the pieces, so "ab\tcd" is the width
// of "ab" plus that of "cd".
float TextWidthF(const void* text, int32_t first, int32_t count, bool twoByte) {
  if (!text || count <= 0 || first < 0) return 0.0f;
  float width = 0.0f;
  if (twoByte) {
    const auto* u = static_cast<const UniChar*>(text) + first;
    // The direction is checked once, ahead of the cutting, and set back to false before the return
    // so that it does not stay on for later text.
    KivoCheckRightToLeft(u);
    int32_t start = 0;
    while (start < count) {
      int32_t end = start;
      while (end < count && u[end] >= 32) ++end;
      width += RunWidth(u + start, end - start);
      // Steps over the control unit itself: in "ab\tcd" the first run ends at 2 and the next
      // starts at 3. After the last run this passes `count` and ends the loop.
      start = end + 1;
    }
    KivoSetRightToLeft(false);
    return width;
  }
  const auto* b = static_cast<const uint8_t*>(text) + first;
  const int16_t font = qd.thePort ? qd.thePort->txFont : int16_t{0};
  int32_t start = 0;
  while (start < count) {
    int32_t end = start;
    while (end < count && b[end] >= 32) ++end;
    if (end > start) {
      int32_t units = 0;
      // The units are counted anew because they can be fewer than the bytes: two Shift-JIS bytes
      // may form one character. The buffer belongs to this loop and is released after each run.
      uint16_t* u = KivoFontBytesToUnicode(font, b + start, end - start, &units);
      width += RunWidth(u, units);
      KivoReleaseTextBuffer(u);
    }
    start = end + 1;
  }
  return width;
}

int16_t KivoTextWidthRounded(const void* text, int32_t first, int32_t count, bool twoByte) {
  // Halves round up: 10.5 gives 11 and 10.4 gives 10. The cap below comes before the cast, because
  // casting a float beyond the int16_t range is undefined.
  const float width = std::floor(TextWidthF(text, first, count, twoByte) + 0.5f);
  return static_cast<int16_t>(std::min(width, 32767.0f));
}

float KivoTextWidthInPort(KivoPort* port, const void* text, int32_t first, int32_t count, bool twoByte) {
  KivoPort* saved = qd.thePort;
  // Measuring reads the port from qd.thePort, so the port is swapped in for the call and put back
  // after it. A null port means the current one.
  if (port) qd.thePort = port;
  const float width = TextWidthF(text, first, count, twoByte);
  qd.thePort = saved;
  return width;
}

float KivoTextWidthUtf8(const char* text, int32_t offset, int32_t length) {
  if (!text || length <= 0) return 0.0f;
  int32_t units = 0;
  UniChar* u = BlankedUnicode(text, offset, length, &units);
  const float width = TextWidthF(u, 0, units, true);
  KivoReleaseTextBuffer(u);
  return width;
}

float KivoCStringWidth(const char* text) {
  return text ? KivoTextWidthUtf8(text, 0, static_cast<int32_t>(std::strlen(text))) : 0.0f;
}

float KivoUtf8WidthInPort(KivoPort* port, const char* text, int32_t offset, int32_t length) {
  if (!text || length <= 0) return 0.0f;
  KivoPort* saved = qd.thePort;
  if (port) qd.thePort = port;
  int32_t units = 0;
  UniChar* u = BlankedUnicode(text, offset, length, &units);
  float width = 0.0f;
  // Outside UTF-8 mode the text goes back to the one-byte encoding and is measured the way
  // TextWidth measures such text. That width is a whole number (40.6 becomes 41), and bytes past
  // 32767 are not counted.
  if (!KivoTextIsUTF8()) {
    int32_t bytes = 0;
    Ptr b = KivoGetLanguageEncoding() == kKivoTextJapanese ? KivoUnicodeToShiftJIS(u, 0, units, &bytes)
                                                           : KivoUnicodeToMacRoman(u, 0, units, &bytes);
    width = TextWidth(b, 0, static_cast<int16_t>(std::min<int32_t>(bytes, 32767)));
    KivoReleaseTextBuffer(b);
  } else {
    width = TextWidthF(u, 0, units, true);
  }
  KivoReleaseTextBuffer(u);
  qd.thePort = saved;
  return width;
}

int16_t TextWidth(const void* text, int16_t first, int16_t count) {
  return KivoTextWidthRounded(text, first, count, false);
}

// Just the low byte counts, so 0x0141 is measured as 0x41; a byte below 32 has no width.
int16_t CharWidth(int16_t character) {
  const auto byte = static_cast<uint8_t>(character);
  return KivoTextWidthRounded(&byte, 0, 1, false);
}

bool KivoTextInkBounds(const void* text, int32_t first, int32_t count, bool twoByte, float ink[4]) {
  KivoPort* port = qd.thePort;
  if (!text || count <= 0) return false;
  const int16_t font = port ? port->txFont : int16_t{0};
  const uint8_t face = port ? port->txFace : uint8_t{0};
  const float size = port ? port->txSize : 12.0f;
  // The whole range goes to the engine in one piece, without the cutting at control characters
  // that TextWidthF does.
  if (twoByte) return KivoEngineInkExtents(font, face, size, static_cast<const UniChar*>(text) + first, count, ink);
  int32_t units = 0;
  uint16_t* u = KivoFontBytesToUnicode(font, static_cast<const uint8_t*>(text) + first, count, &units);
  const bool ok = KivoEngineInkExtents(font, face, size, u, units, ink);
  KivoReleaseTextBuffer(u);
  return ok;
}
