// Start-up of the text layer: the font table and the text slots of the graphics hook table.

#include "toolkit/graphics/graphics_hooks.h"
#include "toolkit/text/fonts.h"
#include "toolkit/text/text.h"
#include "toolkit/text/text_internal.h"

namespace {

int16_t SlotCodePage(int16_t font) {
  const KivoFontEntry* e = KivoGetFontEntry(font);
  // -1 tells a font without a table entry apart from one whose code page is 0.
  return e ? e->codePage : int16_t{-1};
}

bool SlotName(int16_t font, Str255 name) {
  GetFontName(font, name);
  // The first byte of a Str255 is its length, so 0 means that no name was found.
  return name[0] != 0;
}

void SlotMetrics(int16_t font, FontInfo* info, float size) {
  float m[4];
  KivoGetFontMetrics(font == 0 ? int16_t{3} : font, m, size);
  // The casts drop the fraction: an ascent of 11.8 is reported as 11.
  info->ascent = static_cast<int16_t>(m[0]);
  info->descent = static_cast<int16_t>(m[1]);
  info->widMax = static_cast<int16_t>(m[2]);
  info->leading = static_cast<int16_t>(m[3]);
}

int16_t SlotNumber(const char* name) {
  if (!name || !name[0]) return 0;
  // Stays 0 if GetFNum leaves it alone, the same answer as for a null or empty name.
  int16_t number = 0;
  GetFNum(name, &number);
  return number;
}

}  // namespace

void KivoInstallTextHooks() {
  // Fonts are loaded only into an empty table, so a repeated call just fills the hook slots again.
  if (KivoCountFonts() == 0) {
    KivoInitFontCodes();
    AddOneFont();
    KivoLoadApplicationFonts();
  }
  KivoGraphicsHooks& hooks = KivoGetGraphicsHooks();
  hooks.fontCodePage = SlotCodePage;
  hooks.fontName = SlotName;
  hooks.fontMetrics = SlotMetrics;
  hooks.drawTextRun = KivoCoreTextDrawString;
  hooks.textRunWidth = KivoCoreTextMeasureString;
  hooks.resetTextSlots = KivoResetSlotTable;
  hooks.drawThemeTextBox = KivoPlainThemeTextBox;
  hooks.fontNumber = SlotNumber;
}

void KivoShutDownText() {
  KivoDisposeFontTable();
  KivoDisposeLoadedFontFiles();
  KivoClearFontCodes();
  KivoResetFontConfig();
}
