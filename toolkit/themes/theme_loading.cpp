// Choosing, loading, selecting and applying a theme, and the hooks through which the graphics and text layers reach the theme layer.
#include <cstring>

#include "toolkit/base/error_message.h"
#include "toolkit/base/files.h"
#include "toolkit/base/folders.h"
#include "toolkit/base/memory.h"
#include "toolkit/graphics/colour.h"
#include "toolkit/graphics/graphics_hooks.h"
#include "toolkit/graphics/offscreens.h"
#include "toolkit/themes/theme_atlas.h"
#include "toolkit/themes/theme_internal.h"

namespace {

constexpr const char* kDefaultTheme = "Dura107";
constexpr size_t kMaxThemeName = 254;
// settings.txt names a theme in its first word; nothing past this is read.
constexpr size_t kSettingsReadLimit = 4096;

// Empty means no override, and KivoLoadThemeSetting then turns to settings.txt.
char gOverride[kMaxThemeName + 1] = "";
KivoThemeLoadHook gLoadHook = nullptr;
KivoThemeManagerHooks gManagerHooks{};
// Belongs to the last load that cut images, which need not be the theme that is current now.
uint16_t gGlobalColour = kThemeGlobalColourNone;
// While this is null, themes still load but their atlas is not cut.
KivoThemeAtlasCutter gAtlasCutter = nullptr;

// A theme name is one folder of the Themes folder.
bool UsableThemeName(const char* name) {
  const size_t length = std::strlen(name);
  if (length == 0 || length > kMaxThemeName) return false;
  if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0) return false;
  // The unsigned comparison lets bytes from 128 up pass, so accented names work, while spaces and
  // control characters are refused just as they end the word in settings.txt.
  for (size_t i = 0; i < length; ++i)
    if (static_cast<uint8_t>(name[i]) < 33 || name[i] == '/') return false;
  return true;
}

// Reads a file of the theme folder into a new handle; null when missing.
Handle ReadThemeFile(const char* theme, const char* file) {
  // The path is relative, so the caller must already have entered the Themes folder. A path that
  // would be cut short counts as a missing file.
  char path[256];
  const int n = std::snprintf(path, sizeof path, "%s%c%s", theme, '/', file);
  if (n < 0 || n >= static_cast<int>(sizeof path)) return nullptr;
  return KivoReadFileToHandle(path);
}

void DrawThemeTextBoxHook(void* string, int16_t font, int16_t state, bool wrap, const Rect* box, int16_t just) {
  DrawThemeTextBox(string, static_cast<uint16_t>(font), static_cast<ThemeDrawState>(state), wrap, box, just);
}
void SetThemeBackgroundHook(int16_t brush, int16_t depth, bool colour) {
  SetThemeBackground(static_cast<uint16_t>(brush), depth, colour);
}
int32_t DrawByHandHook() { return KivoThemeDrawsByHand() ? 1 : 0; }
bool HasDarkModeHook() {
  // Only the presence of the value counts; what it holds is not read.
  uint32_t size = 0;
  return KivoGetProperty(KivoGetCurrentTheme(), kThemeValueType, kThemeDarkModeValue, &size, nullptr) == noErr;
}

}  // namespace

void KivoSetThemeOverride(const char* name, KivoThemeLoadHook hook) {
  // Null or "" clears the override, and a name beyond 254 bytes is cut. Nothing is loaded here:
  // both name and hook wait for the next load.
  std::snprintf(gOverride, sizeof gOverride, "%s", name ? name : "");
  gLoadHook = hook;
}

// The hooks are copied, so the caller's structure need not outlive the call; null clears them all.
void KivoSetThemeManagerHooks(const KivoThemeManagerHooks* hooks) { gManagerHooks = hooks ? *hooks : KivoThemeManagerHooks{}; }

KivoThemeManagerHooks* KivoGetThemeManagerHooks() { return &gManagerHooks; }

bool KivoThemeNameFromSettings(const char* bytes, size_t size, char name[255]) {
  name[0] = 0;
  if (!bytes || std::memchr(bytes, 0, size)) return false;  // not a text file
  size_t i = 0;
  while (i < size && static_cast<uint8_t>(bytes[i]) < 33) ++i;
  size_t n = 0;
  // The word ends at the first byte below 33, so "Dura107", a line break and more text give
  // "Dura107". The length test precedes each write and keeps the last byte free for the
  // terminator.
  while (i < size && static_cast<uint8_t>(bytes[i]) >= 33) {
    if (n == kMaxThemeName) {  // longer than any theme name
      name[0] = 0;
      return false;
    }
    name[n++] = bytes[i++];
  }
  name[n] = 0;
  // A blank file arrives here with an empty name and is refused too.
  if (!UsableThemeName(name)) {
    name[0] = 0;
    return false;
  }
  return true;
}

bool KivoReadThemeSettingName(char name[255]) {
  name[0] = 0;
  // Opened relative to the working directory, so SetThemeDir must have succeeded first.
  FILE* file = KivoFOpenResFork("settings.txt", "r");
  if (!file) return false;
  char buffer[kSettingsReadLimit];
  const size_t got = std::fread(buffer, 1, sizeof buffer, file);
  std::fclose(file);
  return KivoThemeNameFromSettings(buffer, got, name);
}

void KivoLoadThemeSetting() {
  PushPath();
  if (SetThemeDir()) {
    char name[kMaxThemeName + 1];
    bool choose = true;
    if (gOverride[0]) {
      std::snprintf(name, sizeof name, "%s", gOverride);
    } else if (!KivoReadThemeSettingName(name)) {
      // A missing file means the default theme. A file that names none keeps the current theme,
      // and falls back to the default only if there is no current one.
      if (KivoFileExists("settings.txt")) {
        SystemDependantLog("Themes : settings.txt names no theme; the current theme is kept");
        choose = KivoGetCurrentTheme() == nullptr;
      }
      std::snprintf(name, sizeof name, "%s", kDefaultTheme);
    }
    if (choose) KivoSelectTheme(name);
  }
  PopPath();
  // Applied even when nothing was selected, so that the menus and desktop are drawn with whatever
  // theme is in force.
  KivoApplyTheme();
}

bool KivoSelectTheme(const char* name) {
  // The new record is complete before the old one is touched, so a failed load leaves the current
  // theme in place.
  KivoTheme* record = KivoLoadTheme(name, true);
  if (record) {
    // The brushes go while the theme they belong to is still current; KivoReplaceCurrentTheme then
    // releases that record and takes over the new one. Font numbers are reset only after the
    // change.
    KivoDisposeThemeBrushes();
    if (gManagerHooks.clearMenuHighlight) gManagerHooks.clearMenuHighlight();
    KivoReplaceCurrentTheme(record, name);
    KivoResetThemeFontNumbers();
  }
  KivoUpdateDarkMode();
  return record != nullptr;
}

// The caller owns the returned record and must release it or make it current. Every exit after
// PushPath has to call PopPath, or the working directory stays changed.
KivoTheme* KivoLoadTheme(const char* name, bool cutImages) {
  if (!name || !UsableThemeName(name)) return nullptr;
  PushPath();
  if (!SetThemeDir()) {
    PopPath();
    return nullptr;
  }
  KivoTheme* theme = KivoNewPropertyList();
  if (!theme || !KivoParseThemeSetup(name, theme)) {
    // The previous theme stays current rather than a half-read one.
    if (theme) KivoReleasePropertyList(theme);
    PopPath();
    return nullptr;
  }
  // The hook runs before the colour, atlas and background are looked up, so values it puts into
  // the record take effect in this load.
  if (gLoadHook) gLoadHook(theme);
  if (cutImages) {
    const uint16_t previousColour = gGlobalColour;
    uint32_t size = sizeof gGlobalColour;
    // Set before the cutter runs, so that KivoGetThemeGlobalColour already answers for the new
    // theme; previousColour brings the old value back if the atlas cannot be read.
    if (KivoGetProperty(theme, kThemeValueType, kThemeGlobalColourValue, &size, &gGlobalColour) != noErr)
      gGlobalColour = kThemeGlobalColourNone;
    char atlas[255];
    size = sizeof atlas - 1;
    if (KivoGetProperty(theme, kThemeTextType, kThemeAtlasText, &size, atlas) == noErr) {
      atlas[size < sizeof atlas ? size : sizeof atlas - 1] = 0;
      // An atlas file that is missing is not an error: the theme loads without cutting. Only a
      // file that is there but cannot be decoded fails the load.
      if (Handle data = ReadThemeFile(name, atlas)) {
        KivoOffscreen* image = KivoImageToOffscreen(data);
        DisposeHandle(data);
        if (!image) {
          // A cut or damaged atlas would leave a theme without its images:
          // the current theme stays.
          KivoErrorMessage("Theme : %s\n Error : the image file %s cannot be read", name, atlas);
          gGlobalColour = previousColour;
          KivoReleasePropertyList(theme);
          PopPath();
          return nullptr;
        }
        // The offscreen is disposed right after this call, so a cutter must not keep a pointer to
        // it.
        if (gAtlasCutter) gAtlasCutter(theme, image);
        KivoDisposeOffscreen(image);
      }
    }
  }
  char background[256];
  uint32_t size = sizeof background - 1;
  if (KivoGetProperty(theme, kThemeTextType, kThemeBackgroundText, &size, background) == noErr) {
    background[size < sizeof background ? size : sizeof background - 1] = 0;
    if (Handle data = ReadThemeFile(name, background)) {
      // The handle is disposed next, which relies on the property list keeping its own copy of the
      // bytes. This step does not depend on cutImages.
      KivoSetProperty(theme, kThemePictureType, 0, static_cast<uint32_t>(GetHandleSize(data)), *data);
      DisposeHandle(data);
    }
  }
  PopPath();
  return theme;
}

void KivoSetThemeAtlasCutter(KivoThemeAtlasCutter cutter) { gAtlasCutter = cutter; }

uint16_t KivoGetThemeGlobalColour() { return gGlobalColour; }

void KivoApplyTheme() {
  // Menu sizes are recalculated before anything is drawn, and the menu bar comes last. An unset
  // hook is skipped, except that the desktop has a built-in fallback.
  if (gManagerHooks.recalcMenuSizes) gManagerHooks.recalcMenuSizes();
  if (gManagerHooks.applyToWindows) gManagerHooks.applyToWindows();
  if (gManagerHooks.drawDesktopBackground)
    gManagerHooks.drawDesktopBackground();
  else
    KivoDrawDesktopBackground();
  if (gManagerHooks.drawMenuBar) gManagerHooks.drawMenuBar();
}

// For a record that is already built; ownership passes to the theme layer. Unlike KivoSelectTheme,
// it leaves the menu highlight alone.
void KivoSetCurrentTheme(KivoTheme* theme, const char* name) {
  KivoDisposeThemeBrushes();
  KivoReplaceCurrentTheme(theme, name);
  KivoResetThemeFontNumbers();
  KivoUpdateDarkMode();
}

void KivoInstallThemeHooks() {
  KivoGraphicsHooks& hooks = KivoGetGraphicsHooks();
  hooks.setThemeBackground = SetThemeBackgroundHook;
  hooks.themeDrawByHand = DrawByHandHook;
  hooks.themeHasDarkMode = HasDarkModeHook;
  hooks.flushThemeImageCache = KivoDisposeThemeBrushes;
  hooks.drawThemeTextBox = DrawThemeTextBoxHook;
  // Must run before the first theme is loaded if its atlas is to be cut; it also replaces a cutter
  // set earlier.
  gAtlasCutter = KivoCutThemeAtlas;
}
