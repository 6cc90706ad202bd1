// Text state setters of the current port, recorded into an open picture in raster mode.
#include <cmath>

#include "toolkit/graphics/graphics_hooks.h"
#include "toolkit/graphics/quickdraw.h"

// Setters store a text attribute in the current port and do nothing when there is none. While that
// port records in raster mode they first append an opcode with the value to the picture.
// GetFontInfo then measures from the stored font and size, or gives zeros without a port.
void TextFont(int16_t font) {
  KivoPort* port = qd.thePort;
  if (!port) return;
  // Font 1 becomes 3 before both recording and storing, so picture and port agree.
  const int16_t stored = font == 1 ? int16_t{3} : font;
  KivoGraphicsHooks& hooks = KivoGetGraphicsHooks();
  if (KivoIsRecordingRaster(port)) {
    Str255 name;
    if (hooks.fontName(stored, name)) {
      // Counts the 2-byte font number, the name's length byte and its characters: a 6-character
      // name gives 9.
      const auto length = static_cast<int16_t>(name[0] + 3);
      const uint8_t nameLength = name[0];
      KivoPictureAppend(0x2C, &length, 2);
      KivoPictureAppend(0, &stored, 2);
      KivoPictureAppend(0, &nameLength, 1);
      KivoPictureAppend(0, name + 1, nameLength);
    }
    KivoPictureAppend(0x03, &stored, 2);
  }
  port->txFont = stored;
  const int16_t codePage = hooks.fontCodePage(stored);
  // A negative code page is stored as 1.
  port->txCodePage = codePage < 0 ? uint8_t{1} : static_cast<uint8_t>(codePage);
}

void TextSize(float size) {
  KivoPort* port = qd.thePort;
  if (!port) return;
  if (KivoIsRecordingRaster(port)) {
    // The picture gets a whole size while the port keeps the fraction: 12.5 is recorded as 13, and
    // 0.4 as 1 rather than 0.
    auto rounded = static_cast<int16_t>(std::lround(size));  // halves away from zero
    if (size > 0.0f && rounded == 0) rounded = 1;
    KivoPictureAppend(0x0D, &rounded, 2);
  }
  port->txSize = size;
}

void TextFace(uint8_t face) {
  KivoPort* port = qd.thePort;
  if (!port) return;
  if (KivoIsRecordingRaster(port)) KivoPictureAppend(0x04, &face, 1);
  port->txFace = face;
}

void TextMode(int16_t mode) {
  KivoPort* port = qd.thePort;
  if (!port) return;
  if (KivoIsRecordingRaster(port)) KivoPictureAppend(0x05, &mode, 2);
  port->txMode = mode;
}

void SpaceExtra(int32_t extra) {
  KivoPort* port = qd.thePort;
  if (!port) return;
  if (KivoIsRecordingRaster(port)) KivoPictureAppend(0x06, &extra, 4);
  port->spExtra = extra;
}

void GetFontInfo(FontInfo* info) {
  KivoPort* port = qd.thePort;
  if (!port) {
    *info = FontInfo{0, 0, 0, 0};
    return;
  }
  KivoGetGraphicsHooks().fontMetrics(port->txFont, info, port->txSize);
}

void KivoFlushTextCaches() { KivoGetGraphicsHooks().resetTextSlots(); }
