// Theme fonts: font specifications ("name,size,style;..."), their resolution to installed fonts, the font of each theme font id, and the "~" fonts registered for theme use.
#include <cmath>
#include <cstdio>
#include <cstring>

#include "toolkit/base/error_message.h"
#include "toolkit/base/figures.h"
#include "toolkit/graphics/quickdraw.h"
#include "toolkit/text/fonts.h"
#include "toolkit/text/kivo_string.h"
#include "toolkit/themes/appearance.h"
#include "toolkit/themes/theme_internal.h"

namespace {

// Longest specification read from a theme, in bytes; buffers need one more for the terminator that
// HasFont adds.
constexpr int32_t kMaxSpec = 1024;
// Added to a font id to form the key of its Japanese specification: id 100 is looked up under 252.
constexpr uint16_t kJapaneseKey = 152;
constexpr uint8_t kBold = 1;

// One field: the characters up to ',', ';' or the end. Returns the delimiter.
const char* Field(const char* at, const char** start, size_t* length) {
  *start = at;
  while (*at && *at != ',' && *at != ';') ++at;
  *length = static_cast<size_t>(at - *start);
  // The delimiter is left unread, so the caller can tell another field (',') from the end of the
  // specification.
  return at;
}

// At the end of the text it stays on the terminator, so the next parse sees empty text and stops.
const char* After(const char* delimiter) { return *delimiter ? delimiter + 1 : delimiter; }

// The words lack their first letters so that "Bold" and "bold" both match. Several may occur in
// one field: "bold italic" gives 1 + 2 = 3.
uint16_t StyleOf(const char* field, size_t length) {
  static constexpr struct {
    const char* word;
    uint16_t bit;
  } kWords[] = {{"old", 1}, {"tali", 2}, {"derli", 4}, {"utlin", 8}, {"hadow", 16}, {"ondens", 32}, {"xtend", 64}};
  char text[256];
  const size_t n = length < sizeof text - 1 ? length : sizeof text - 1;
  std::memcpy(text, field, n);
  text[n] = 0;
  uint16_t style = 0;
  for (const auto& w : kWords)
    if (std::strstr(text, w.word)) style = static_cast<uint16_t>(style | w.bit);
  return style;
}

bool HasFont(const KivoTheme* theme, uint32_t key, char* spec) {
  uint32_t size = kMaxSpec;
  if (KivoGetProperty(theme, kThemeFontType, key, &size, spec) != noErr) return false;
  // The property's bytes need not end in a zero, so one is added, at the latest in the buffer's
  // extra byte.
  spec[size < kMaxSpec ? size : kMaxSpec] = 0;
  return true;
}

bool DrawsByHand(const KivoTheme* theme) {
  uint8_t value = 0;
  uint32_t size = 1;
  return KivoGetProperty(theme, kThemeValueType, kThemeDrawByHandValue, &size, &value) == noErr && value == 1;
}

struct Result {
  char name[256];
  uint16_t size;
  uint8_t style;
};

// The built-in font of an id: the platform's font of its role for hand-drawn
// themes, else a specification.
void BuiltIn(uint16_t id, bool byHand, Result* r) {
  const char* role = nullptr;
  const char* spec = nullptr;
  bool smallRow = false;
  const bool small = id >= 1 && id <= 4;
  if (byHand) {
    if (id == 0 || id == 5 || id == 104) {
      role = id == 5 ? "kThemeApplicationFont" : "kThemeSystemFont";
      spec = "LucidaGrande,13px";
    } else if (small) {
      role = "kThemeSmallSystemFont";
      spec = "Helvetica,11px";
      smallRow = true;
    } else if (id == 100 || id == 150) {
      spec = "Helvetica,12px";
    } else if (id == 101) {
      spec = "Helvetica,11px";
    } else if (id == 106) {
      spec = "Helvetica,10px";
    } else {
      role = "kThemeSystemFont";
      spec = "LucidaGrande,13px";
    }
  } else if (id == 104) {
    spec = "Tahoma,10,bold;MS Sans Serif,10,bold";
  } else if (id == 106) {
    spec = "Tahoma,8,bold;MS Sans Serif,6,bold";
  } else {
    spec = "Tahoma,8;MS Sans Serif,8";
    smallRow = small || id == 0 || id == 5;
  }
  // The platform's font for the role wins; the specification is used when there is no role or the
  // platform has no answer.
  if (!(role && KivoThemeFontToNSFont(role, r->name, &r->size, &r->style)))
    KivoResolveThemeFontSpec(spec, r->name, &r->size, &r->style);
  // Marks the ids that no case above names; only these get the size reductions below.
  const bool lastRow = !smallRow && id != 0 && id != 5 && id != 100 && id != 150 && id != 101 && id != 104 &&
                       id != 106;
  if (smallRow && (id == 2 || id == 4)) r->style |= kBold;
  // Integer division drops the fraction: from 13 pixels this gives 130 / 11 = 11, and id 109 below
  // gets 117 / 11 = 10.
  if (lastRow && (id == 6 || id == 108)) r->size = static_cast<uint16_t>(r->size * 10 / 11);
  if (lastRow && id == 109) r->size = static_cast<uint16_t>(r->size * 9 / 11);
}

// Japanese without a Japanese font of the platform: the language's default
// font at sizes of its own; false for ids it leaves to the caller.
bool JapaneseFallback(uint16_t id, Result* r) {
  // The name is set before the id is looked at, so it is filled in even when the result is false;
  // size and style then keep the caller's values.
  if (!KivoDefaultFontName(5, r->name)) r->name[0] = 0;
  switch (id) {
    case 100: case 101: case 150: r->size = 10, r->style = 0; return true;
    case 104: r->size = 12, r->style = kBold; return true;
    case 105: r->size = 10, r->style = 0; return true;
    case 108: r->size = 9, r->style = 0; return true;
    case 109: r->size = 8, r->style = 0; return true;
    case 106: r->size = 10, r->style = kBold; return true;
    case 0: case 1: case 2: case 3: case 4: case 5:
      r->size = 10, r->style = (id == 2 || id == 4) ? kBold : 0;
      return true;
    default: return false;
  }
}

// The "~" font: a copy of the resolved font's entry under the name with the
// prefix, added once.
void Register(const char* resolved, char* out) {
  char tilde[256] = "~";
  // Two bytes are kept back for the '~' and the terminator, so a longer name is cut to 254
  // characters.
  const size_t length = strnlen(resolved, sizeof tilde - 2);
  std::memcpy(tilde + 1, resolved, length);
  tilde[length + 1] = 0;
  if (!KivoFindFontRecord(tilde, true)) {
    if (const KivoFontEntry* entry = KivoFindFontRecord(resolved, false)) {
      const KivoFontEntry copy = *entry;  // adding may move the table
      KivoAddFontRecord(&copy, tilde);
    }
  }
  std::snprintf(out, 256, "%s", tilde);
}

// Slot 0 is for other languages and slot 1 for Japanese, so switching language does not return the
// other one's number.
struct ThemeFontNumbers {
  int16_t number[2];
  bool cached[2];
};
ThemeFontNumbers gNumbers{};

}  // namespace

// Reads one specification and returns where the next begins, or null when no text is left. Missing
// fields leave their outputs untouched, so the caller must set defaults first, and in a list
// earlier values carry over: "A,10,bold;B" yields B with size 10 and bold.
const char* KivoParseThemeFontSpec(const char* text, char* name, int32_t nameSize, float* size, uint16_t* style) {
  if (!text || !*text) return nullptr;
  const char* start;
  size_t length;
  const char* at = Field(text, &start, &length);
  if (length > 0 && name && nameSize > 0) {
    const size_t n = length < static_cast<size_t>(nameSize - 1) ? length : static_cast<size_t>(nameSize - 1);
    std::memcpy(name, start, n);
    name[n] = 0;
  }
  if (*at != ',') return After(at);
  at = Field(at + 1, &start, &length);
  if (length > 0) {
    char number[64];
    const size_t n = length < sizeof number - 1 ? length : sizeof number - 1;
    std::memcpy(number, start, n);
    number[n] = 0;
    const char* end = number;
    float value = KivoReadFigureFloat(number, &end);
    if (end != number && size) {
      // A negative size marks pixels: "13px" becomes -13, while "13" stays 13 and means points.
      if (length >= 2 && start[length - 2] == 'p' && start[length - 1] == 'x') value = -value;
      *size = value;
    }
  }
  if (*at != ',') return After(at);
  at = Field(at + 1, &start, &length);
  if (length > 0 && style) *style = StyleOf(start, length);
  return After(at);
}

void KivoResolveThemeFontSpec(const char* spec, char* name, uint16_t* pixelSize, uint8_t* style) {
  char found[256] = "";
  float size = 12.0f;
  uint16_t bits = 0;
  bool ok = false;
  const char* at = spec;
  // Takes the first installed font in the list, so the order of the specifications is their
  // preference.
  while (!ok && (at = KivoParseThemeFontSpec(at, found, sizeof found, &size, &bits)) != nullptr) {
    // A name containing '*' stands for the default font of the current language.
    if (std::strchr(found, '*') && !KivoDefaultFontName(KivoGetLanguage(), found)) found[0] = 0;
    ok = KivoFontIsInstalled(found);
  }
  if (!ok) {
    // The empty name tells KivoGetThemeFont that nothing matched, so it can go on to its
    // fallbacks.
    if (name) name[0] = 0;
    if (pixelSize) *pixelSize = 11;
    if (style) *style = 0;
    return;
  }
  if (name) std::snprintf(name, 256, "%s", found);
  if (pixelSize) {
    // Points become pixels at 4/3, rounded: 8 points give 10.67 + 0.5, cut to 11. Negative sizes
    // are already pixels and only lose their sign.
    const float pixels = size >= 0 ? std::floor(size * 1.3333334f + 0.5f) : -size;
    *pixelSize = pixels >= 65535.0f ? 65535 : static_cast<uint16_t>(pixels);
  }
  if (style) *style = static_cast<uint8_t>(bits);
}

// Tries the theme's own specification, then a size derived from a related theme font, then the
// Japanese or built-in fallback. Size and style are read as well as written, because an id unknown
// to the Japanese fallback keeps the values passed in; callers must initialise them.
void KivoGetThemeFont(const KivoTheme* theme, uint16_t fontId, char* name, uint16_t* pixelSize, uint8_t* style) {
  // Id 107 is font 5 with bold added at the end.
  const uint16_t id = fontId == 107 ? 5 : fontId;
  const bool japanese = KivoIsJapanese();
  const uint16_t offset = japanese ? kJapaneseKey : 0;
  Result r{"", pixelSize ? *pixelSize : uint16_t{12}, style ? *style : uint8_t{0}};
  char spec[kMaxSpec + 1];
  bool done = false;
  if (HasFont(theme, id + offset, spec)) {
    Result t{};
    KivoResolveThemeFontSpec(spec, t.name, &t.size, &t.style);
    if (t.name[0]) r = t, done = true;
  }
  if (!done) {
    // Sizes derived from the theme's system or push-button font.
    const uint16_t base = (id == 1 || id == 2) ? 0 : (id == 108 || id == 109) ? 105 : 0xFFFF;
    if (base != 0xFFFF && HasFont(theme, base + offset, spec)) {
      Result b{"", 12, 0};
      // The recursion goes one level deep, since ids 0 and 105 have no base of their own. The name
      // comes back already registered with its '~', so this branch returns without calling
      // Register.
      KivoGetThemeFont(theme, base, b.name, &b.size, &b.style);
      // From a base of 13 pixels, ids 1, 2 and 108 get 130 / 11 = 11 and id 109 gets 117 / 11 =
      // 10.
      b.size = static_cast<uint16_t>(b.size * (id == 109 ? 9 : 10) / 11);
      if (id == 2) b.style |= kBold;
      if (name) std::snprintf(name, 256, "%s", b.name);
      if (pixelSize) *pixelSize = b.size;
      if (style) *style = b.style;
      return;
    }
    if (japanese && !KivoHasNativeJapaneseFont()) {
      Result j = r;
      if (!JapaneseFallback(id, &j)) {
        if (!KivoDefaultFontName(5, j.name)) j.name[0] = 0;
      }
      r = j;
    } else {
      BuiltIn(id, DrawsByHand(theme), &r);
    }
  }
  if (fontId == 107) r.style |= kBold;
  char registered[256];
  Register(r.name, registered);
  if (name) std::snprintf(name, 256, "%s", registered);
  if (pixelSize) *pixelSize = r.size;
  if (style) *style = r.style;
}

// Sets font, size and style of the current port, and does not restore the earlier ones.
OSErr KivoUseThemeFont(uint16_t fontId) {
  char name[256];
  uint16_t size = 12;
  uint8_t style = 0;
  GetThemeFont(fontId, 0, name, &size, &style);
  int16_t number = 0;
  GetFNum(name, &number);
  TextFont(number);
  TextSize(size);
  TextFace(style);
  return noErr;
}

int16_t KivoGetThemeFontNumber() {
  const int kind = KivoIsJapanese() ? 1 : 0;
  if (gNumbers.cached[kind]) return gNumbers.number[kind];
  const uint16_t id = kind ? 100 : 1;
  char name[256];
  uint16_t size = 12;
  uint8_t style = 0;
  int16_t number = 0;
  if (GetThemeFont(id, 0, name, &size, &style) == noErr && name[0]) {
    GetFNum(name, &number);
    SystemDependantLog("Standard system font for theme %d is '%s'\n", id, name);
  } else {
    SystemDependantLog("KivoGetThemeFontNumber err");
  }
  // A failed lookup is cached too, as 0, so it is not repeated until KivoResetThemeFontNumbers.
  gNumbers.number[kind] = number;
  gNumbers.cached[kind] = true;
  return number;
}

// Must run when the theme fonts change; until then KivoGetThemeFontNumber keeps answering with the
// numbers it found earlier.
void KivoResetThemeFontNumbers() { gNumbers = ThemeFontNumbers{}; }
