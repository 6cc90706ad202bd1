// Text measuring and drawing: text runs cut at control characters, widths, DrawChar and DrawText, text angles, and the text layer's start-up.
#pragma once

#include "toolkit/base/types.h"
#include "toolkit/graphics/quickdraw.h"

// Face bits.
enum : uint8_t {
  kKivoFaceBold = 0x01,
  kKivoFaceItalic = 0x02,
  kKivoFaceUnderline = 0x04,
  kKivoFaceShadow = 0x10,
  kKivoFaceCondense = 0x20,
  kKivoFaceExtend = 0x40,
};

// Start-up: the "Fontes" codes, the font table from the system's families and
// the application's "Fonts" folder (skipped when the table exists), then the
// text slots of the graphics hook table.
void KivoInstallTextHooks();
// Disposes of the font table, the loaded-file list, the text engine and the
// private font configuration (tests and shut-down).
void KivoShutDownText();
// Rebuilds the text engine's table of slots empty: frees the font map, the
// contexts and layouts it held and forgets the cached font description, so
// the next run sets everything up again (pango_backend.cpp). Behind
// KivoFlushTextCaches, and called whenever the font configuration changes.
void KivoResetSlotTable();

// Text runs (text_runs.cpp): draws a run at the current port's float pen, or
// records it into the FPCT picture being recorded, and advances the pen along
// the port's text angle. twoByte: UTF-16 (first and count in units); else
// bytes in the port font's encoding. Control characters are never drawn.
void KivoDrawTextRun(const void* text, int32_t first, int32_t count, bool twoByte);
// One-byte text of a font as UTF-16 (conversion buffer; release with
// KivoReleaseTextBuffer): the language code page when the font converts
// with it, else the font's own mapping (U+F000 + byte for private-use
// fonts, U+00xx otherwise).
uint16_t* KivoFontBytesToUnicode(int16_t font, const uint8_t* bytes, int32_t count, int32_t* outLength);

// Measuring (text_measure.cpp).
float TextWidthF(const void* text, int32_t first, int32_t count, bool twoByte);
int16_t KivoTextWidthRounded(const void* text, int32_t first, int32_t count, bool twoByte);
float KivoTextWidthInPort(KivoPort* port, const void* text, int32_t first, int32_t count, bool twoByte);
float KivoTextWidthUtf8(const char* text, int32_t offset, int32_t length);
float KivoCStringWidth(const char* text);
float KivoUtf8WidthInPort(KivoPort* port, const char* text, int32_t offset, int32_t length);
int16_t TextWidth(const void* text, int16_t first, int16_t count);
int16_t CharWidth(int16_t character);
// The ink rectangle (left, top, right, bottom in points about the pen at the
// baseline) of a run in the current port's font; false without a font.
bool KivoTextInkBounds(const void* text, int32_t first, int32_t count, bool twoByte, float ink[4]);

// Drawing (text_draw.cpp).
void DrawChar(int16_t character);
void DrawText(const void* text, int16_t first, int16_t count);
void KivoDrawTextPlain(const void* text, int32_t first, int32_t count, bool twoByte);
void KivoDrawTextInPort(KivoPort* port, const void* text, int32_t first, int32_t count, bool twoByte, float angle);
void KivoDrawUtf8Text(const char* text, int32_t offset, int32_t length);
void KivoDrawCString(const char* text);
void KivoDrawUtf8TextInPort(KivoPort* port, const char* text, int32_t offset, int32_t length, float angle);

// Text angles in degrees (counter-clockwise on the screen).
void KivoSetTextAngle(float angle);
float KivoGetTextAngle();
void KivoSetPortTextAngle(KivoPort* port, float angle);
float KivoGetPortTextAngle(KivoPort* port);
// A point turned about the centre of bounds (h1, h2, v1, v2) by the angle.
void KivoRotatePointInRect(const int32_t bounds[4], float angle, Point point, Point* out);
// The region of a rect turned like KivoRotatePointInRect.
void KivoRotatedRectRgn(const int32_t bounds[4], float angle, const Rect* rect, RgnHandle region);

// Direction and themed text.
void KivoSetRightToLeft(bool rightToLeft);
bool KivoIsRightToLeft();
// Sets the flag from the first character; returns 1 right-to-left, 0 otherwise.
int16_t KivoCheckRightToLeft(const uint16_t* text);
void KivoBeginThemeText();
void KivoEndThemeText();
int16_t KivoGetThemeTextMode();

// The text engine's slots (pango_backend.cpp): KivoCoreTextMeasureString only
// measures a run, KivoCoreTextDrawString lays it out, draws it and returns its
// width. Given the context kKivoTemporaryTextContext, KivoCoreTextDrawString
// measures in a temporary 800 x 800 32-bit context of its own and draws
// nothing (measuring without a port).
inline void* const kKivoTemporaryTextContext = reinterpret_cast<void*>(1);
float KivoCoreTextMeasureString(int16_t font, uint8_t face, float size, const uint16_t* text, int32_t count);
float KivoCoreTextDrawString(void* cairo, int16_t font, uint8_t face, float size, const uint16_t* text,
                              int32_t count, const RGBColor* colour, float angle, int16_t scale, float x, float y);
bool KivoEngineInkExtents(int16_t font, uint8_t face, float size, const uint16_t* text, int32_t count, float ink[4]);

// Classic entry points (classic_text.cpp): zero-terminated one-byte strings
// measured with TextWidth and drawn with DrawText at the pen.
int16_t CStringWidth(const char* text);
void DrawCString(const char* text);

// Themed text (themed_text.cpp): a zero-terminated string drawn in the rect
// in a theme font (DrawThemeTextBox); state 0 draws it in the inactive grey.
// erase: the rect is erased first; encoding: the string is Shift-JIS, else
// Mac Roman.
void KivoDrawThemeString(const char* text, const Rect* rect, int16_t themeFont, int16_t state,
                         int16_t justification, bool wrap, bool erase, bool encoding);
// The plain themed text box that the text layer puts into the hook table
// until the themes layer replaces it: the string drawn in the box in the
// port's font and fore colour, a box that must not wrap left-justified
// widened to 32000.
void KivoPlainThemeTextBox(void* string, int16_t themeFont, int16_t state, bool wrap, const Rect* box,
                           int16_t justification);
