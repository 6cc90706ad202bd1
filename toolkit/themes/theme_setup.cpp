// The Setup.txt parser: one pass over the theme description file, every value stored in the theme record.
//
// The file is cut by two readers: the word reader crosses line ends, the line
// reader takes the rest of a line. A command's last word leaves its line end
// unread, so "discard the rest of the line" after it stops at that line's end.
// Commands that take the rest of the line themselves consume the line end, and
// the main loop must then not discard again (it would eat the next line).
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "toolkit/base/error_message.h"
#include "toolkit/base/figures.h"
#include "toolkit/base/files.h"
#include "toolkit/base/text_encodings.h"
#include "toolkit/text/fonts.h"
#include "toolkit/themes/theme_internal.h"

namespace {

// Turns the commands of a Setup.txt into properties of a KivoTheme. KivoParseThemeSetup opens the
// file, KivoParseThemeSetupStream checks that it is text and then loops: it reads a command word,
// lets Parser::Command read the arguments and store the result, and discards what is left of the
// line. The Parser carries state from one line to the next, namely the DEBUG switch and the effect
// that EFFECT opens and later DISPLAY lines extend. A failing command ends the parse, but what was
// stored before it stays in the theme. Word buffers hold this many characters and a NUL.
constexpr int32_t kWordMax = 254;
// A description file is a few kilobytes; anything far larger is not one.
constexpr long kMaxSetupBytes = 1 << 20;

struct Keyword {
  const char* word;
  int32_t value;
};

// The value of the keyword (case ignored), or `fallback`.
int32_t Lookup(const Keyword* table, size_t count, const char* word, int32_t fallback, bool* found = nullptr) {
  // The first match wins. The found flag tells a real match from the fallback, which matters where
  // 0 is a valid value, as for DOCUMENTWINDOW in the margin targets.
  for (size_t i = 0; i < count; ++i) {
    if (KivoCompareNoCase(table[i].word, word) == 0) {
      if (found) *found = true;
      return table[i].value;
    }
  }
  if (found) *found = false;
  return fallback;
}

template <size_t N>
int32_t Lookup(const Keyword (&table)[N], const char* word, int32_t fallback, bool* found = nullptr) {
  return Lookup(table, N, word, fallback, found);
}

constexpr Keyword kLanguages[] = {{"EN", 0}, {"FR", 1}, {"DE", 2}, {"ES", 3}, {"IT", 4}, {"JP", 5}};
constexpr Keyword kTransitions[] = {{"NONE", 0},       {"FROMTOP", 1},      {"FROMLEFT", 2}, {"FROMBOTTOM", 4},
                                    {"FROMRIGHT", 5},  {"FROMBOTRIGHT", 6}, {"FADE", 7}};
constexpr Keyword kGlobalColours[] = {{"RED", 205},    {"GREEN", 341},  {"BLUE", 409},   {"CYAN", 273},
                                      {"MAGENTA", 137}, {"YELLOW", 69}, {"GRAY", 65535}, {"NONE", 33}};
// "Document" names the document window's brush (15).
constexpr Keyword kBrushes[] = {{"DialogActive", 1},          {"DialogInactive", 2},
                                {"AlertActive", 3},           {"AlertInactive", 4},
                                {"ModelessDialogActive", 5},  {"ModelessDialogInactive", 6},
                                {"UtilityWindowActive", 7},   {"UtilityWindowInactive", 8},
                                {"MenuBar", 100},             {"MenuBarSelected", 101},
                                {"MenuBarHovered", 102},      {"MenuPane", 103},
                                {"Document", 15}};
constexpr Keyword kMarginTargets[] = {
    {"EDITTEXT", 1000},        {"LIST", 1001},           {"FOCUS", 1002},
    {"PRIMARYGROUP", 1003},    {"PUSHBUTTON", 1004},     {"POPUPBUTTON", 1005},
    {"BEVELBUTTON", 1007},     {"TABFRONT", 1009},       {"TABBACK", 1010},
    {"DOCUMENTWINDOW", 0},     {"DIALOGWINDOW", 1},      {"MOVABLEDIALOGWINDOW", 2},
    {"ALERTWINDOW", 3},        {"MOVABLEALERTWINDOW", 4}, {"PLAINDIALOGWINDOW", 5},
    {"SHADOWDIALOGWINDOW", 6}, {"POPUPWINDOW", 7},       {"UTILITYWINDOW", 8},
    {"UTILITYSIDEWINDOW", 9}};
constexpr Keyword kExtraMarginTargets[] = {
    {"DEFAULTBUTTON", 0}, {"POPUPARROW", 1}, {"PUSHBUTTONCAPTION", 2}, {"POPUPBUTTONCAPTION", 3}};
// 100 and 101 are the ids theme_menus.cpp passes to UseThemeFont. Font() adds 152 for the Japanese
// entry, so MENUITEM also owns 253.
constexpr Keyword kFontTargets[] = {{"SYSTEM", 5},       {"SMALLSYSTEMFONT", 1}, {"SMALLEMPHASIZEDSYSTEMFONT", 2},
                                    {"MENUTITLE", 100},  {"MENUITEM", 101},      {"WINDOWTITLE", 104},
                                    {"PUSHBUTTON", 105}, {"UTILITYWINDOWTITLE", 106}, {"TABTITLE", 150}};
// TABFRONT and TABBACK share 1000 and are kept apart by their states: the front tables use 3 and
// 4, the back ones 0 to 2.
constexpr Keyword kEffectTargets[] = {{"PUSHBUTTON", 0},   {"CHECKBOX", 1},       {"RADIOBUTTON", 2},
                                      {"POPUPBUTTON", 5},  {"STATICTEXT", 127},   {"TABFRONT", 1000},
                                      {"TABBACK", 1000},   {"WINDOWTITLE", 1002}, {"MENUTITLE", 1003},
                                      {"MENUITEM", 1004}};
// The position of a word here is the column in the four state tables below, so a new word needs an
// entry in each of them and a larger loop bound in Effect().
constexpr const char* kEffectStates[] = {"INACTIVE", "ACTIVE", "PRESSED", "SELECTED", "UNDERMOUSE", "DEFAULT"};
// State index by state word (columns of kEffectStates) for each target family.
constexpr int16_t kButtonStates[] = {0, 1, 2, 2, 4, 5};
// These are the menu states of theme_menus.h: INACTIVE gives 3, disabled; PRESSED and SELECTED
// give 1, selected; UNDERMOUSE gives 4.
constexpr int16_t kMenuStates[] = {3, 0, 1, 1, 4, 0};
constexpr int16_t kTabFrontStates[] = {4, 3, 3, 3, 3, 3};
constexpr int16_t kTabBackStates[] = {2, 0, 1, 1, 0, 0};
constexpr Keyword kWindowKinds[] = {{"FIRSTMENUPANE", 10}, {"HIERARCHICALMENUPANE", 11}, {"POPUPMENUPANE", 12},
                                    {"OTHERMENUPANE", 13}, {"ALERTWINDOW", 101},         {"MODALWINDOW", 103},
                                    {"FLOATINGWINDOW", 105}, {"DOCUMENTWINDOW", 106}};
constexpr Keyword kSettings[] = {{"TITLETOPOFFSET", 0}, {"CENTERDOCUMENTTITLE", 1}, {"TRANSPARENTWIDGETS", 2}};
constexpr Keyword kIconSources[] = {{"SYSTEM", 1}, {"THEME", 2}, {"KIVO", 3}, {"APP", 4}, {"RESOURCE", 5}};

// The first three members are filled by position in KivoParseThemeSetupStream, so their order
// matters. The file and the theme are borrowed; the parser neither closes nor frees them. An
// effectTarget of -1 means that no EFFECT has been read yet.
struct Parser {
  FILE* file;
  const char* themeName;
  KivoTheme* theme;
  bool debug = false;
  int16_t effectTarget = -1;
  int16_t effectState = -1;
  KivoThemeTextEffect effect{};
  bool lineDone = false;  // the action consumed its line end

  void Word(char* word) { KivoReadThemeWord(file, word); }
  void Rest(char* line) {
    KivoReadThemeRestOfLine(file, line);
    lineDone = true;
  }
  // A "%hd" number; `fallback` when the word does not parse.
  int16_t Number(int16_t fallback = 0) {
    // The word is used up even if it is no number. Leading digits are enough, so "12px" gives 12.
    // As words cross line ends, arguments may also stand on the lines that follow.
    char word[kWordMax + 1];
    Word(word);
    short value = fallback;
    if (std::sscanf(word, "%hd", &value) != 1) value = fallback;
    return value;
  }
  // A "%X" colour 0xRRGGBB widened to 16-bit channels.
  RGBColor Colour() {
    // Channels are shifted, not replicated: FF8000 becomes 0xFF00, 0x8000, 0x0000. A word that is
    // not hexadecimal gives black.
    char word[kWordMax + 1];
    Word(word);
    unsigned int value = 0;
    if (std::sscanf(word, "%X", &value) != 1) value = 0;
    return RGBColor{static_cast<uint16_t>(((value >> 16) & 0xFF) << 8), static_cast<uint16_t>(((value >> 8) & 0xFF) << 8),
                    static_cast<uint16_t>((value & 0xFF) << 8)};
  }
  void Store(OSType type, uint32_t index, const void* data, uint32_t size) {
    KivoSetProperty(theme, type, index, size, data);
  }
  // Shows the message only after DEBUG; the parse then stops with false.
  bool Fail(const char* format, const char* a = "", const char* b = "") {
    // The theme name fills the first %s of the format, then a and b; a format with fewer
    // conversions ignores the rest. Without DEBUG the parse stops just the same, but silently.
    if (debug) {
      char message[255];
      // The message is cut to the buffer as it is.
      if (std::snprintf(message, sizeof message, format, themeName, a, b) < 0) message[0] = 0;
      KivoErrorMessage("%s", message);
    }
    return false;
  }

  bool Command(const char* command);
  bool TextCommand(int32_t kind, bool convert);
  bool Font(bool japanese);
  bool Effect();
  bool Display();
  bool WindowEffect();
  bool WindowShadow();
  void SystemIcons();
};

// A language word, then the rest of the line as text with its NUL.
bool Parser::TextCommand(int32_t kind, bool convert) {
  char word[kWordMax + 1], text[kWordMax + 1];
  Word(word);
  const int32_t language = KivoParseThemeLanguageCode(word);
  Rest(text);
  // The language sits above the low byte: a French text of some kind is stored at 256 + kind. An
  // unknown language word counts as EN and is used up as well.
  const uint32_t index = static_cast<uint32_t>(language << 8 | kind);
  if (!convert) {
    Store(kThemeTextType, index, text, static_cast<uint32_t>(std::strlen(text) + 1));
    return true;
  }
  const int32_t length = static_cast<int32_t>(std::strlen(text));
  if (length == 0) {
    Store(kThemeTextType, index, "", 1);
    return true;
  }
  int32_t converted = 0;
  Ptr utf8 = KivoMacRomanToUTF8(text, 0, length, &converted);
  if (!utf8) return true;  // nothing stored, the parse goes on
  // A Mac Roman character takes at most three bytes in UTF-8, so 254 of them need 762 and fit. The
  // clip below still reserves the last byte for the NUL.
  char stored[4 * kWordMax + 1];
  const int32_t n = converted < static_cast<int32_t>(sizeof stored) - 1 ? converted : static_cast<int32_t>(sizeof stored) - 1;
  std::memcpy(stored, utf8, static_cast<size_t>(n));
  stored[n] = 0;
  KivoReleaseTextBuffer(utf8);
  Store(kThemeTextType, index, stored, static_cast<uint32_t>(n + 1));
  return true;
}

bool Parser::Font(bool japanese) {
  char target[kWordMax + 1], spec[kWordMax + 1];
  Word(target);
  bool found = false;
  const int32_t id = Lookup(kFontTargets, target, 0, &found);
  if (!found) return Fail("Theme : %s, command : FONT\n Error : unknown %s", target);
  Rest(spec);
  const uint32_t size = static_cast<uint32_t>(std::strlen(spec));
  // Without a native Japanese font, FONT and JPFONT each fill their own entry. With one, a JPFONT
  // line is read but not stored, and the Japanese entry is derived from the FONT line instead. The
  // sizes stored here leave out the NUL, unlike those of the texts.
  if (!KivoHasNativeJapaneseFont()) {
    Store(kThemeFontType, static_cast<uint32_t>(japanese ? id + 152 : id), spec, size);
    return true;
  }
  if (japanese) return true;
  Store(kThemeFontType, static_cast<uint32_t>(id), spec, size);
  char variant[512];
  KivoJapaneseThemeFontSpec(spec, variant, sizeof variant);
  Store(kThemeFontType, static_cast<uint32_t>(id + 152), variant, static_cast<uint32_t>(std::strlen(variant)));
  return true;
}

bool Parser::Effect() {
  char target[kWordMax + 1], state[kWordMax + 1];
  Word(target);
  bool found = false;
  const int32_t value = Lookup(kEffectTargets, target, 0, &found);
  if (!found) return Fail("Theme : %s, command : EFFECT\n Error : unknown %s", target);
  Word(state);
  int column = -1;
  for (int i = 0; i < 6; ++i)
    if (KivoCompareNoCase(kEffectStates[i], state) == 0) column = i;
  if (column < 0) return Fail("Theme : %s, command : EFFECT %s\n Error : unknown %s", target, state);
  const int16_t* states = kButtonStates;
  if (value == 1003 || value == 1004) states = kMenuStates;
  // Both tab words gave 1000, so the target word itself has to be compared again to pick the
  // table.
  if (value == 1000) states = KivoCompareNoCase(target, "TABFRONT") == 0 ? kTabFrontStates : kTabBackStates;
  effectTarget = static_cast<int16_t>(value);
  effectState = states[column];
  // Starts an empty list of vectors. Nothing is stored yet, so an EFFECT with no DISPLAY after it
  // leaves no property.
  effect = KivoThemeTextEffect{};
  return true;
}

bool Parser::Display() {
  // The arguments are read before the check for an open EFFECT, so they are used up even when the
  // command does nothing.
  const RGBColor colour = Colour();
  const int16_t a = Number();
  const int16_t b = Number();
  if (effectTarget < 0) return true;  // no EFFECT yet: nothing to add to
  if (effect.count >= 5) return Fail("Theme : %s, command : DISPLAY\n Error : too many DISPLAY for an EFFECT");
  effect.vectors[effect.count] = KivoThemeEffectVector{colour, b, a};
  ++effect.count;
  // The whole record is stored again under the same key after each DISPLAY, so the last one leaves
  // the full list. MENUITEM INACTIVE gives 1004 * 256 + 3 = 257027, the key a disabled menu item
  // looks up.
  Store(kThemeTextEffectType, static_cast<uint32_t>(effectTarget * 256 + effectState), &effect, sizeof effect);
  return true;
}

// Stores under the kind, and under the paired kind of alerts and modal windows.
void StorePaired(Parser& p, OSType type, uint32_t kind, const void* data, uint32_t size) {
  p.Store(type, kind, data, size);
  if (kind == 101) p.Store(type, 102, data, size);
  if (kind == 103) p.Store(type, 104, data, size);
}

bool Parser::WindowEffect() {
  char word[kWordMax + 1];
  Word(word);
  const uint32_t kind = static_cast<uint32_t>(Lookup(kWindowKinds, word, -1));
  KivoThemeWindowTransition t{};
  Word(word);
  t.firstTransition = KivoParseThemeTransition(word);
  t.firstDuration = Number();
  Word(word);
  t.secondTransition = KivoParseThemeTransition(word);
  t.secondDuration = Number();
  t.transparency = Number();
  // The optional last number is taken from this line only.
  char rest[kWordMax + 1];
  // Number() would run on into the next line when the last number is missing and eat its command.
  // Here a missing number gives 0, and the line end is consumed.
  Rest(rest);
  short further = 0;
  if (std::sscanf(rest, "%hd", &further) != 1) further = 0;
  t.further = further;
  uint8_t packed[kThemeWindowTransitionSize];
  KivoPackWindowTransition(&t, packed);
  StorePaired(*this, kThemeTransitionType, kind, packed, sizeof packed);
  return true;
}

bool Parser::WindowShadow() {
  char word[kWordMax + 1];
  Word(word);
  // MENUBAR is handled outside kWindowKinds because that table also serves WINDOWEFFECT, which has
  // no such kind.
  const uint32_t kind =
      KivoCompareNoCase(word, "MENUBAR") == 0 ? 1u : static_cast<uint32_t>(Lookup(kWindowKinds, word, -1));
  KivoThemeWindowShadow shadow{};
  for (int16_t& n : shadow.numbers) n = Number();
  shadow.colour = Colour();
  StorePaired(*this, kThemeShadowType, kind, &shadow, sizeof shadow);
  return true;
}

void Parser::SystemIcons() {
  char line[kWordMax + 1];
  Rest(line);
  KivoThemeSystemIcons icons{};
  icons.zoom = 1;
  icons.overlayAppIcon = 1;
  int sources = 0;
  char* save = nullptr;
  // Words may come in any order, and of two opposite ones the later wins. The first six sources
  // are kept in the order written and unused places stay 0: "THEME SYSTEM NO_ZOOM" gives sources
  // 2, 1, 0, 0, 0, 0 with zoom 0. Unknown words are skipped.
  for (char* w = strtok_r(line, " \t", &save); w; w = strtok_r(nullptr, " \t", &save)) {
    bool found = false;
    const int32_t source = Lookup(kIconSources, w, 0, &found);
    if (found && sources < 6) icons.sources[sources++] = static_cast<uint32_t>(source);
    if (KivoCompareNoCase(w, "ZOOM") == 0) icons.zoom = 1;
    if (KivoCompareNoCase(w, "NO_ZOOM") == 0) icons.zoom = 0;
    if (KivoCompareNoCase(w, "SHADOW") == 0) icons.shadow = 1;
    if (KivoCompareNoCase(w, "NO_SHADOW") == 0) icons.shadow = 0;
    if (KivoCompareNoCase(w, "OVERLAY_APP_ICON") == 0) icons.overlayAppIcon = 1;
    if (KivoCompareNoCase(w, "SHADOWED_OVERLAY_APP_ICON") == 0) icons.overlayAppIcon = icons.shadowedOverlay = 1;
    if (KivoCompareNoCase(w, "NO_OVERLAY_APP_ICON") == 0) icons.overlayAppIcon = 0;
  }
  Store(kThemeSettingType, kThemeSystemIconsSetting, &icons, sizeof icons);
}

void StoreSwitch(Parser& p, uint32_t index, const char* word) {
  // Anything but exactly "1" is off, including "01" and "yes".
  const uint8_t value = std::strcmp(word, "1") == 0 ? 1 : 0;
  p.Store(kThemeValueType, index, &value, 1);
}

void StoreInt16(Parser& p, uint32_t index, int16_t value) { p.Store(kThemeValueType, index, &value, 2); }

// Runs one command; false ends the parse with an error.
bool Parser::Command(const char* command) {
  char word[kWordMax + 1], line[kWordMax + 1];
  const auto is = [&](const char* keyword) { return KivoCompareNoCase(command, keyword) == 0; };
  if (is("DEBUG")) {
    debug = true;
  } else if (is("VERSION")) {
    return TextCommand(kThemeVersionText, true);
  } else if (is("COMMENT")) {
    return TextCommand(kThemeCommentText, true);
  } else if (is("COPYRIGHT")) {
    return TextCommand(kThemeCopyrightText, true);
  } else if (is("EMAIL")) {
    return TextCommand(kThemeEmailText, false);
  } else if (is("HOMEPAGE")) {
    return TextCommand(kThemeHomePageText, false);
  } else if (is("DOWNLOADPAGE")) {
    return TextCommand(kThemeDownloadPageText, false);
  } else if (is("NOSTEMFONTANTIALIAS")) {
    StoreInt16(*this, kThemeAntialiasValue, 0);
  } else if (is("DRAWBYHAND")) {
    Word(word);
    StoreSwitch(*this, kThemeDrawByHandValue, word);
  } else if (is("DARKMODE")) {
    Word(word);
    StoreSwitch(*this, kThemeDarkModeValue, word);
  } else if (is("ALLOWUNDERMOUSE")) {
    Word(word);
    StoreSwitch(*this, kThemeUnderMouseValue, word);
  } else if (is("NBFLASHESMENU")) {
    StoreInt16(*this, kThemeMenuFlashesValue, Number());
  } else if (is("THEMEBMP") || is("THEMEPICTURE") || is("THEMEPICTRETINA")) {
    Rest(line);
    Store(kThemeTextType, kThemeAtlasText, line, static_cast<uint32_t>(std::strlen(line) + 1));
  } else if (is("BACKGROUNDBMP") || is("BACKGROUNDPICTURE")) {
    Rest(line);
    Store(kThemeTextType, kThemeBackgroundText, line, static_cast<uint32_t>(std::strlen(line) + 1));
  } else if (is("BACKGROUNDTYPE")) {
    Word(word);
    // Two bytes are stored: the first is 1 for STRETCH and 0 for MOSAIC, the second stays 0.
    // Another word ends the parse.
    uint8_t value[2] = {0, 0};
    if (KivoCompareNoCase(word, "STRETCH") == 0)
      value[0] = 1;
    else if (KivoCompareNoCase(word, "MOSAIC") != 0)
      return Fail("Theme : %s, command : BACKGROUNDTYPE\n Error : unknown type %s", word);
    Store(kThemeValueType, kThemeBackgroundTypeValue, value, 2);
  } else if (is("THEMEGLOBALCOLOR")) {
    Word(word);
    const uint16_t value = static_cast<uint16_t>(Lookup(kGlobalColours, word, kThemeGlobalColourNone));
    Store(kThemeValueType, kThemeGlobalColourValue, &value, 2);
  } else if (is("THEMECOLOR")) {
    Word(word);
    const uint32_t brush = static_cast<uint32_t>(Lookup(kBrushes, word, 1));
    uint16_t c[3] = {0, 0, 0};
    for (uint16_t& component : c) {
      Word(word);
      if (word[0] == '0' && (word[1] == 'x' || word[1] == 'X')) {
        unsigned short v = 0;
        if (std::sscanf(word, "%hx", &v) == 1) component = v;
      } else {
        short v = 0;
        if (std::sscanf(word, "%hd", &v) == 1) component = static_cast<uint16_t>(v);
      }
    }
    // Components may be written with 8 or 16 bits. If all three are below 256 they are taken as
    // 8-bit and multiplied by 257, so 255 becomes 65535 and 128 becomes 32896. One larger
    // component is enough to keep the three as written: 0 0 65535 stays.
    if (c[0] < 256 && c[1] < 256 && c[2] < 256)
      for (uint16_t& component : c) component = static_cast<uint16_t>(component * 257);
    const RGBColor colour{c[0], c[1], c[2]};
    Store(kThemeBrushColourType, brush, &colour, sizeof colour);
    // The last component has left its line end unread, and the next Word skips it. A further word
    // on this line would be read as a command.
    lineDone = true;  // the rest of the line is not discarded
  } else if (is("KNOBARROWSHAPE")) {
    Word(word);
    KivoThemeKnobArrowShape shape{};
    shape.shape = KivoCompareNoCase(word, "CIRCLE") == 0 ? 1 : 0;
    for (int16_t& n : shape.numbers) n = Number();
    Store(kThemeKnobShapeType, 0, &shape, sizeof shape);
  } else if (is("KNOBARROWCOLOR")) {
    const RGBColor colour = Colour();
    Store(kThemeKnobColourType, 0, &colour, sizeof colour);
  } else if (is("KNOBSHADOW")) {
    int16_t numbers[2];
    numbers[0] = Number();
    numbers[1] = Number();
    Store(kThemeKnobShadowType, 0, numbers, sizeof numbers);
  } else if (is("CHILDMENUDELAY")) {
    StoreInt16(*this, kThemeChildMenuDelayValue, Number());
  } else if (is("MARGIN") || is("EXTRAMARGIN")) {
    const bool extra = is("EXTRAMARGIN");
    Word(word);
    bool found = false;
    const int32_t target = extra ? Lookup(kExtraMarginTargets, word, 0, &found) : Lookup(kMarginTargets, word, 0, &found);
    if (!found)
      return Fail(extra ? "Theme : %s, command : EXTRAMARGIN\n Error : unknown %s"
                        : "Theme : %s, command : MARGIN\n Error : unknown %s",
                  word);
    // The initialisers run from left to right, which matches the order in the file; the Rect below
    // takes them as top, left, bottom, right. As arguments of one call they would have no fixed
    // order.
    const int16_t left = Number(), top = Number(), right = Number(), bottom = Number();
    const Rect r{top, left, bottom, right};
    if (extra) {
      Store(kThemeExtraMarginType, static_cast<uint32_t>(target), &r, sizeof r);
    } else {
      KivoThemeFrameMargins margins{};
      margins.margin = r;
      Store(kThemeMarginsType, static_cast<uint32_t>(target), &margins, sizeof margins);
    }
  } else if (is("FONT") || is("JPFONT")) {
    return Font(is("JPFONT"));
  } else if (is("EFFECT")) {
    return Effect();
  } else if (is("DISPLAY")) {
    return Display();
  } else if (is("WINDOWEFFECT")) {
    return WindowEffect();
  } else if (is("WINDOWSHADOW")) {
    return WindowShadow();
  } else if (is("SETTING")) {
    Word(word);
    bool found = false;
    const int32_t index = Lookup(kSettings, word, 0, &found);
    char value[kWordMax + 1];
    // The value is read even for an unknown setting, which is then ignored without an error. It is
    // kept as text with its NUL, not as a number.
    Word(value);
    if (found) Store(kThemeSettingType, static_cast<uint32_t>(index), value, static_cast<uint32_t>(std::strlen(value) + 1));
  } else if (is("SYSTEMICONS")) {
    SystemIcons();
  } else if (debug) {
    // An unknown command is no error: it is reported after DEBUG, and the parse goes on with the
    // next line.
    char message[255];
    if (std::snprintf(message, sizeof message, "Theme : %s\n Error : unknown command %s", themeName, command) < 0)
      message[0] = 0;
    KivoErrorMessage("%s", message);
  }
  return true;
}

// A description file is text: a NUL byte or an outsize file means the file
// is damaged, and none of it is taken.
bool LooksLikeText(FILE* file) {
  char buffer[4096];
  long total = 0;
  bool text = true;
  for (;;) {
    // A short read means the end or an error, so it ends the loop. A file of exactly 1048576 bytes
    // still passes, and so does an empty one.
    const size_t got = std::fread(buffer, 1, sizeof buffer, file);
    if (std::memchr(buffer, 0, got)) text = false;
    total += static_cast<long>(got);
    if (total > kMaxSetupBytes) text = false;
    if (got < sizeof buffer || !text) break;
  }
  // This has to come before the rewind, which clears the error flag along with the position.
  if (std::ferror(file)) text = false;
  std::rewind(file);
  return text;
}

}  // namespace

void KivoJapaneseThemeFontSpec(const char* spec, char* out, size_t outSize) {
  char name[256] = "";
  float size = 12.0f;
  uint16_t style = 0;
  const char* at = spec;
  while ((at = KivoParseThemeFontSpec(at, name, sizeof name, &size, &style)) != nullptr) {
    // Entries with an empty name or "*" are passed over, and the first real one decides. Its size
    // grows by a quarter, so 12 becomes 15; a negative size is written positive with "px", so -12
    // becomes 15 px. Style bits 0 and 1 give "bold italic ".
    if (name[0] && std::strcmp(name, "*") != 0) {
      char styles[96] = "";
      static const char* const kWords[] = {"bold ", "italic ", "underline ", "outline ", "shadow ", "condense ", "extend "};
      for (int bit = 0; bit < 7; ++bit)
        if (style & (1 << bit)) std::strncat(styles, kWords[bit], sizeof styles - std::strlen(styles) - 1);
      if (style == 0) std::strcpy(styles, "std");
      // The size with a point: a comma separates the specification's fields.
      const float scaled = size * 1.25f;
      char figure[64];
      KivoFormatFixedFigure(static_cast<double>(scaled < 0 ? -scaled : scaled), 6, figure, sizeof figure);
      std::snprintf(out, outSize, "%s,%s%s,%s", name, figure, scaled < 0 ? "px" : "", styles);
      return;
    }
  }
  // With no usable name the specification is copied as it is, cut to the buffer.
  std::snprintf(out, outSize, "%s", spec);
}

void KivoReadThemeWord(FILE* file, char word[255]) {
  int c;
  do {
    c = std::fgetc(file);
  } while (c != EOF && c < 33);
  int32_t n = 0;
  while (c != EOF && c >= 33) {
    // Characters past the limit are read and dropped, so an overlong word stays one word and
    // doesn't spill into the next.
    if (n < kWordMax) word[n++] = static_cast<char>(c);
    c = std::fgetc(file);
  }
  word[n] = 0;
  // Putting the line end back lets KivoReadThemeRestOfLine stop at this line; without it the whole
  // next line would be discarded. A blank or tab after the word stays consumed.
  if (c == '\n' || c == '\r') std::ungetc(c, file);
}

void KivoReadThemeRestOfLine(FILE* file, char* line) {
  int c;
  // Leading blanks are skipped but trailing ones stay in the text. With a null line the characters
  // are just discarded. Of a CR LF pair the CR alone is consumed; the LF counts as a blank for the
  // next word.
  do {
    c = std::fgetc(file);
  } while (c != EOF && c < 33 && c != '\n' && c != '\r');
  int32_t n = 0;
  while (c != EOF && c != '\n' && c != '\r') {
    if (line && n < kWordMax) line[n++] = static_cast<char>(c);
    c = std::fgetc(file);
  }
  if (line) line[n] = 0;
}

uint32_t KivoParseThemeTransition(const char* word) { return static_cast<uint32_t>(Lookup(kTransitions, word, 0)); }

int16_t KivoParseThemeLanguageCode(const char* word) { return static_cast<int16_t>(Lookup(kLanguages, word, 0)); }

bool KivoParseThemeSetupStream(const char* themeName, FILE* file, KivoTheme* theme) {
  if (!file || !theme) return false;
  if (!LooksLikeText(file)) {
    SystemDependantLog("Theme : %s\n Error : Setup.txt is not a text file", themeName ? themeName : "");
    return false;
  }
  Parser p{file, themeName ? themeName : "", theme};
  p.effect.count = -1;
  // The default goes in before the first command, so that NOSTEMFONTANTIALIAS can replace it.
  StoreInt16(p, kThemeAntialiasValue, 1);
  for (;;) {
    char word[kWordMax + 1];
    p.Word(word);
    if (!word[0]) {
      if (std::feof(file)) break;
      KivoReadThemeRestOfLine(file, nullptr);
      continue;
    }
    const char* command = word;
    char next[kWordMax + 1];
    if (word[0] == '#') {
      // A line starting with # is a comment unless ~ follows: "#~DARKMODE 1" and "#~ DARKMODE 1"
      // both run the command.
      if (word[1] != '~') {
        KivoReadThemeRestOfLine(file, nullptr);
        continue;
      }
      if (word[2] == 0) {
        p.Word(next);
        command = next;
      } else {
        command = word + 2;
      }
      if (!command[0]) continue;
    }
    p.lineDone = false;
    if (!p.Command(command)) return false;
    // Commands that have consumed their line end are left out here, as discarding once more would
    // lose the line after them.
    if (!p.lineDone) KivoReadThemeRestOfLine(file, nullptr);
  }
  return true;
}

bool KivoParseThemeSetup(const char* themeName, KivoTheme* theme) {
  char path[256];
  const int n = std::snprintf(path, sizeof path, "%s%c%s", themeName ? themeName : "", '/', "Setup.txt");
  // A path that doesn't fit is refused, since a shortened one could name another file.
  if (n < 0 || n >= static_cast<int>(sizeof path)) return false;
  FILE* file = KivoFOpenResFork(path, "r");
  if (!file) return false;
  const bool ok = KivoParseThemeSetupStream(themeName, file, theme);
  std::fclose(file);
  return ok;
}
