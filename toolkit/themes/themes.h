// The theme manager: the theme record and its values, Setup.txt, theme folders, loading and switching, theme fonts and theme backgrounds.
//
// A theme is one property list (KivoTheme) keyed by (value type, index): the
// value type is a four-character code used as the list's creator, the index
// its tag. Readers take values only through KivoGetProperty on the current
// theme and never keep pointers into it, so switching themes leaves nothing
// dangling. Multi-byte numbers are in the machine's order; a theme lives only
// in memory.
#pragma once

#include <cstddef>
#include <cstdio>

#include "toolkit/base/property_lists.h"
#include "toolkit/base/system_language.h"
#include "toolkit/graphics/quickdraw.h"

using KivoTheme = PropertyList;

// ---------------------------------------------------------------------------
// Value types.

constexpr OSType kThemeValueType = FourCC("tval");       // switches and numbers (indexes below)
constexpr OSType kThemeTextType = FourCC("thst");        // texts with NUL
constexpr OSType kThemeBrushColourType = FourCC("rgbb");  // RGBColor of a brush
constexpr OSType kThemeTintColourType = FourCC("rgbc");   // tint reference colour (index 0)
constexpr OSType kThemeKnobShapeType = FourCC("tkas");
constexpr OSType kThemeKnobColourType = FourCC("tkac");
constexpr OSType kThemeKnobShadowType = FourCC("tkns");
constexpr OSType kThemeMarginsType = FourCC("twsh");      // KivoThemeFrameMargins
constexpr OSType kThemeExtraMarginType = FourCC("trct");  // Rect
constexpr OSType kThemeFontType = FourCC("font");         // font specification, no NUL
constexpr OSType kThemeTextEffectType = FourCC("ttxe");   // KivoThemeTextEffect
constexpr OSType kThemeTransitionType = FourCC("ttra");   // packed KivoThemeWindowTransition
constexpr OSType kThemeShadowType = FourCC("tsha");       // KivoThemeWindowShadow
constexpr OSType kThemeSettingType = FourCC("tstg");
constexpr OSType kThemeImageType = FourCC("tico");
constexpr OSType kThemeLightImageType = FourCC("ticl");
constexpr OSType kThemeFrameImageType = FourCC("tbed");
constexpr OSType kThemeBrushImageType = FourCC("tbrh");   // KivoThemeBrushImage
constexpr OSType kThemePictureType = FourCC("tpct");      // background picture file bytes

// 'tval' indexes.
constexpr uint32_t kThemeBackgroundTypeValue = 0;  // 2 bytes, byte 0: 1 stretch, 0 tile
constexpr uint32_t kThemeGlobalColourValue = 1;    // uint16
constexpr uint32_t kThemeAnimationSpeedValue = 2;  // int16 0-100, 100 when missing
constexpr uint32_t kThemeChildMenuDelayValue = 3;  // int16 ticks
constexpr uint32_t kThemeAntialiasValue = 4;       // int16
constexpr uint32_t kThemeDrawByHandValue = 5;      // uint8
constexpr uint32_t kThemeUnderMouseValue = 6;      // uint8
constexpr uint32_t kThemeMenuFlashesValue = 7;     // int16
constexpr uint32_t kThemeDarkModeValue = 8;        // uint8

// 'thst' indexes: the atlas, the background picture, and (language << 8) | k
// for the description texts.
constexpr uint32_t kThemeAtlasText = 0;
constexpr uint32_t kThemeBackgroundText = 1;
constexpr uint32_t kThemeCommentText = 2, kThemeVersionText = 3, kThemeCopyrightText = 4, kThemeEmailText = 5,
                   kThemeHomePageText = 6, kThemeDownloadPageText = 7;

// 'tstg' indexes.
constexpr uint32_t kThemeTitleTopOffsetSetting = 0, kThemeCenterTitleSetting = 1, kThemeTransparentSetting = 2,
                   kThemeSystemIconsSetting = 3;

// Global colour values ('tval' 1).
constexpr uint16_t kThemeGlobalColourNone = 33;

// Brush numbers.
constexpr uint16_t kThemeBrushDialogActive = 1;
constexpr uint16_t kThemeBrushAlertActive = 3;
constexpr uint16_t kThemeBrushUtilityActive = 7;
constexpr uint16_t kThemeBrushDocumentWindow = 15;
constexpr uint16_t kThemeBrushMenuBar = 100;
constexpr uint16_t kThemeBrushMenuPane = 103;
constexpr uint16_t kThemeBrushWhite = 65534;
constexpr uint16_t kThemeBrushBlack = 65535;

// Window kinds of the window class code ('ttra', 'tsha'); -1 is the default.
constexpr uint32_t kThemeAnyWindowKind = 0xFFFFFFFFu;

// ---------------------------------------------------------------------------
// Records.

struct KivoThemeFrameMargins {  // 'twsh'
  Rect margin;                  // opaque thickness on each side
  int16_t cornerRuns[4];
  int16_t shift;
  int16_t shiftRepeat;
};
static_assert(sizeof(KivoThemeFrameMargins) == 20);

struct KivoThemeEffectVector {
  RGBColor colour;
  int16_t b;
  int16_t a;
};
struct KivoThemeTextEffect {  // 'ttxe'
  int16_t count;
  KivoThemeEffectVector vectors[5];
};
static_assert(sizeof(KivoThemeTextEffect) == 52);

// Stored packed in 16 bytes (KivoPackWindowTransition): uint32 first, int16
// duration, uint32 second, int16 duration, int16 transparency, int16 further.
struct KivoThemeWindowTransition {
  uint32_t firstTransition;  // 0 none, 1 top, 2 left, 4 bottom, 5 right, 6 bottom right, 7 fade
  int16_t firstDuration;
  uint32_t secondTransition;
  int16_t secondDuration;
  int16_t transparency;  // thousandths
  int16_t further;
};
constexpr uint32_t kThemeWindowTransitionSize = 16;
void KivoPackWindowTransition(const KivoThemeWindowTransition* t, uint8_t out[16]);
void KivoUnpackWindowTransition(const uint8_t in[16], KivoThemeWindowTransition* t);

struct KivoThemeWindowShadow {  // 'tsha'
  int16_t numbers[5];
  RGBColor colour;
};
static_assert(sizeof(KivoThemeWindowShadow) == 16);

struct KivoThemeKnobArrowShape {  // 'tkas'
  uint8_t shape;                  // 0 arrow, 1 circle
  uint8_t zero;
  int16_t numbers[4];
};
static_assert(sizeof(KivoThemeKnobArrowShape) == 10);

struct KivoThemeSystemIcons {  // 'tstg' 3
  uint8_t zoom;
  uint8_t shadow;
  uint8_t overlayAppIcon;
  uint8_t shadowedOverlay;
  uint32_t sources[6];  // 1 system, 2 theme, 3 toolkit, 4 application, 5 resource, 0 end
  uint32_t zero;
};
static_assert(sizeof(KivoThemeSystemIcons) == 32);

// 'tbrh': int16 width, int16 height, then width x height pixels of 4 bytes
// (byte 0 unused, bytes 1-3 red, green, blue); at most 128 x 128.
constexpr int32_t kThemeBrushImageMax = 128;
constexpr int32_t kThemeBrushImageBytes = 4 + kThemeBrushImageMax * kThemeBrushImageMax * 4;

// ---------------------------------------------------------------------------
// The current theme and its values (theme_values.cpp).

KivoTheme* KivoGetCurrentTheme();
// True when the current theme's 'tval' 5 exists and is 1.
bool KivoThemeDrawsByHand();
// True when the current theme permits the dark appearance ('tval' 8 exists,
// whatever its value, or the theme draws by hand).
bool KivoThemePermitsDarkMode();
// The transition of a window kind: its own entry, else the default entry -1,
// else the built-in values of the kind.
void KivoGetThemeWindowTransition(uint32_t kind, KivoThemeWindowTransition* out);
// The shadow of a window kind: its own entry, else -1, else all zero.
void KivoGetThemeWindowShadow(uint32_t kind, KivoThemeWindowShadow* out);
// The effect values that a window takes with its class (the transition
// record: show and hide effects and durations, transparency).
void KivoGetThemeWindowEffect(uint32_t windowClass, KivoThemeWindowTransition* out);
// The current theme's name ("" before the first load) and whether it is not Classic.
const char* KivoGetThemeName();
bool KivoThemeIsNotClassic();

// ---------------------------------------------------------------------------
// Setup.txt (theme_setup.cpp).

// Parses "<themeName>/Setup.txt" of the current folder into the theme. True
// when the whole file was read; false when it cannot be opened or a command
// has an error (the message is shown only after DEBUG). Values stored before
// an error stay in the record.
bool KivoParseThemeSetup(const char* themeName, KivoTheme* theme);
// The same over an open stream (the fuzz harness and tests feed memory).
bool KivoParseThemeSetupStream(const char* themeName, FILE* file, KivoTheme* theme);
// The word reader: skips codes below 33, collects at most 254 characters up
// to the next code below 33; an ending CR or LF is left unread. Empty at end.
void KivoReadThemeWord(FILE* file, char word[255]);
// The rest of the line (leading blanks other than CR and LF skipped), at most
// 254 characters, its CR or LF consumed; null destination discards it.
void KivoReadThemeRestOfLine(FILE* file, char* line);
uint32_t KivoParseThemeTransition(const char* word);
int16_t KivoParseThemeLanguageCode(const char* word);

// ---------------------------------------------------------------------------
// Theme folders, loading and switching (theme_folders.cpp, theme_loading.cpp).

using KivoThemeLoadHook = void (*)(KivoTheme* theme);

// Makes "<preferences>/Velmar Preferences/Themes" current, creating it.
bool SetThemeDir();
// Copies each theme folder (a folder holding Setup.txt) of the toolkit's
// "Themes" into the user's, a file only when missing or older there.
void KivoInstallThemes();
void KivoSetThemeOverride(const char* name, KivoThemeLoadHook hook);
// The first word of "settings.txt" in the current folder (at most 254
// characters, read with a bounded read); false when the file is missing or
// holds no usable theme name (empty, not text, or a path).
bool KivoReadThemeSettingName(char name[255]);
// The theme name that the text of a settings.txt names; false as above.
bool KivoThemeNameFromSettings(const char* bytes, size_t size, char name[255]);
void KivoLoadThemeSetting();
// Loads the theme and makes it current; a theme that cannot be loaded leaves
// the current one in place (false).
bool KivoSelectTheme(const char* name);
// A new theme record of the named folder, or null when its Setup.txt is
// missing or its parse fails.
KivoTheme* KivoLoadTheme(const char* name, bool cutImages);
void KivoApplyTheme();
// Cuts the decoded atlas image of a theme being loaded into its record (the
// image-theme code installs it); without one the atlas is decoded and dropped.
using KivoThemeAtlasCutter = void (*)(KivoTheme* theme, KivoPort* atlas);
void KivoSetThemeAtlasCutter(KivoThemeAtlasCutter cutter);
// The global colour of the theme last loaded ('tval' 1; 33 when none), which
// the atlas cutter tints with.
uint16_t KivoGetThemeGlobalColour();
const char* KivoGetThemeFolderPath();
// The whole file as a handle (tag 'Asl1'), or null.
Handle KivoReadFileToHandle(const char* path);
// Makes the theme current without a folder (tests and callers that build a
// record themselves); the manager takes the record over.
void KivoSetCurrentTheme(KivoTheme* theme, const char* name);
// Releases the current theme (end of the program, tests).
void KivoDisposeCurrentTheme();

// Hooks of the window and menu managers that a theme switch reaches. Null
// members are skipped.
struct KivoThemeManagerHooks {
  void (*recalcMenuSizes)();
  void (*applyToWindows)();
  void (*clearMenuHighlight)();
  void (*drawMenuBar)();
  void (*drawDesktopBackground)();
};
void KivoSetThemeManagerHooks(const KivoThemeManagerHooks* hooks);
// The hooks in force, for a layer that fills its own members only.
KivoThemeManagerHooks* KivoGetThemeManagerHooks();

// The desktop background (theme_desktop.cpp). The picture of the current
// theme's 'tpct' 0, decoded again only when its bytes change; null when the
// theme has none or it cannot be decoded.
KivoPort* KivoGetThemeBackgroundPicture();
void KivoDisposeThemeBackgroundPicture();
// Paints the desktop port (when it has pixels): the picture stretched over
// it and the band of the menu bar above it for BACKGROUNDTYPE STRETCH, else
// tiled from its top-left corner; a plain colour without a picture.
void KivoDrawDesktopBackground();
void KivoDrawDesktopBackgroundInto(KivoPort* desktop);

bool KivoIsJapanese();
// Opens the toolkit resource file "DAriz.rsr"; ends the program when missing.
void KivoCheckInitResFile();

// Installs the theme layer's hooks into the graphics and text layers, and the
// atlas cutter of image themes.
void KivoInstallThemeHooks();

// ---------------------------------------------------------------------------
// Theme fonts (theme_fonts.cpp).

// Reads one alternative "name,size,style" at text; returns the position after
// it (past its ';'), or null at the end of the text. The name (at most
// nameSize - 1 characters kept) replaces `name` only when not empty; empty
// fields keep the size and style. Sizes ending in "px" come back negative.
const char* KivoParseThemeFontSpec(const char* text, char* name, int32_t nameSize, float* size, uint16_t* style);
// The specification of a theme font for Japanese text: the first named
// alternative of `spec` at 1.25 times its size, as "name,size,styles" (the
// size with a point whatever the process locale: a comma separates the
// fields), or `spec` itself when it names none.
void KivoJapaneseThemeFontSpec(const char* spec, char* out, size_t outSize);
// The first alternative whose font is installed; name "", 11 pixels, plain
// when none is. Outputs may be null; name holds 256 bytes.
void KivoResolveThemeFontSpec(const char* spec, char* name, uint16_t* pixelSize, uint8_t* style);
// The font of a theme font id; the returned name is the "~" font registered
// for theme use. Outputs may be null; name holds 256 bytes.
void KivoGetThemeFont(const KivoTheme* theme, uint16_t fontId, char* name, uint16_t* pixelSize, uint8_t* style);
OSErr KivoUseThemeFont(uint16_t fontId);
// The font number of the standard theme font (id 1, or 100 in Japanese), cached.
int16_t KivoGetThemeFontNumber();
void KivoResetThemeFontNumbers();

// ---------------------------------------------------------------------------
// Theme backgrounds (theme_backgrounds.cpp).

constexpr int32_t kThemeBrushCacheSlots = 104;
bool KivoSetThemeBackground(uint16_t brush);
// The window's port becomes current for the call; the brush is remembered
// through the window hook and, with update, the port rect erased and invalidated.
int32_t KivoSetThemeWindowBackground(KivoPort* window, uint16_t brush, bool update);
// A pixel pattern holding a copy of a 'tbrh' image; null when malformed.
PixPatHandle KivoNewThemePixPat(const uint8_t* image, int32_t size);
void KivoDisposeThemeBrushes();
// How many patterns the brush cache has built since the start (tests).
int32_t KivoThemeBrushBuildCount();

// Where KivoSetThemeWindowBackground stores the brush in the window record
// (the window layer fills it); null leaves the record alone.
using KivoStoreWindowBrushProc = void (*)(KivoPort* window, uint16_t brush);
void KivoSetStoreWindowBrushProc(KivoStoreWindowBrushProc proc);
