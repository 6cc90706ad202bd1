// Tests of the theme folders: installing the toolkit's themes, choosing the theme from the override or settings.txt, loading and switching, damaged files, and the toolkit language.
#include <cairo.h>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "tests/graphics/support/test_port.h"
#include "tests/support/current_folder.h"
#include "tests/support/error_capture.h"
#include "tests/support/live_objects.h"
#include "tests/support/staged_themes.h"
#include "tests/support/temp_folder.h"
#include "tests/themes/theme_fixture.h"
#include "toolkit/base/folders.h"

namespace fs = std::filesystem;

namespace {

// Reads in binary so that contents compare byte for byte. A file that cannot be opened gives an
// empty string, the same as an empty file, so a test that cares about the difference has to check
// that the file exists.
std::string Slurp(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

void Write(const fs::path& path, const std::string& text) {
  // Makes the folders on the way, so writing a Setup.txt also creates its theme folder. An
  // existing file is overwritten, and NUL bytes in the text are written like any others.
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

// A temporary home and a toolkit Themes folder holding Dura107 (the staged
// theme and a second file), a folder without Setup.txt and a stray file.
class ThemeFolders : public ThemeLayer {
 protected:
  void SetUp() override {
    ThemeLayer::SetUp();
    source_ = toolkit_.path() / "Themes";
    fs::create_directories(source_ / "Dura107");
    fs::copy_file(fs::path(ZINT_APP_DIR) / "Themes" / "Dura107" / "Setup.txt", source_ / "Dura107" / "Setup.txt");
    Write(source_ / "Dura107" / "extra.dat", "extra bytes");
    Write(source_ / "NoSetup" / "file.txt", "not a theme");
    Write(source_ / "stray.txt", "stray");
    // source_ is a member, so this pointer stays valid until the base TearDown sets the folder
    // back to null.
    KivoSetToolkitThemesFolder(source_.c_str());
  }
  fs::path UserThemes() const { return home_.preferences() / "Velmar Preferences" / "Themes"; }
  // A theme folder written straight into the user's Themes folder.
  void UserTheme(const std::string& name, const std::string& setup) { Write(UserThemes() / name / "Setup.txt", setup); }

  // Declared first and so destroyed last, after both temporary folders.
  CurrentFolderSaver saver_;
  TempHome home_;
  TempFolder toolkit_;
  fs::path source_;
};

TEST_F(ThemeFolders, InstallCopiesThemesOnceAndAgainOnlyWhatIsNewer) {
  KivoInstallThemes();
  const fs::path setup = UserThemes() / "Dura107" / "Setup.txt";
  const fs::path extra = UserThemes() / "Dura107" / "extra.dat";
  // Checked before the contents because Slurp gives an empty string for a missing file.
  ASSERT_TRUE(fs::exists(setup));
  EXPECT_EQ(Slurp(setup), Slurp(source_ / "Dura107" / "Setup.txt"));
  EXPECT_EQ(Slurp(extra), "extra bytes");
  EXPECT_FALSE(fs::exists(UserThemes() / "NoSetup"));
  EXPECT_FALSE(fs::exists(UserThemes() / "stray.txt"));

  // The user's copies are edited; a second install copies nothing.
  Write(setup, "DRAWBYHAND 0\n");
  Write(extra, "edited");
  // The edited copies were written after the toolkit's files and are therefore not older, which is
  // what keeps them from being replaced.
  KivoInstallThemes();
  EXPECT_EQ(Slurp(setup), "DRAWBYHAND 0\n");
  EXPECT_EQ(Slurp(extra), "edited");

  // A newer source file is copied again, and only that file.
  Write(source_ / "Dura107" / "extra.dat", "new extra");
  // Sets the time an hour ahead so that the source counts as newer however coarse the file
  // system's timestamps are.
  fs::last_write_time(source_ / "Dura107" / "extra.dat", fs::file_time_type::clock::now() + std::chrono::hours(1));
  KivoInstallThemes();
  EXPECT_EQ(Slurp(extra), "new extra");
  // Setup.txt keeps the user's edit: the age is compared per file, not per theme folder.
  EXPECT_EQ(Slurp(setup), "DRAWBYHAND 0\n");
  // The copy goes through a file ending in .tmp, and none may be left behind.
  for (const auto& entry : fs::directory_iterator(UserThemes() / "Dura107"))
    EXPECT_NE(entry.path().extension(), ".tmp") << entry.path();
}

TEST_F(ThemeFolders, AFileCopiedInHalfNeverReplacesTheTarget) {
  const fs::path target = toolkit_.path() / "target.txt";
  Write(target, "whole");
  // The first source does not exist. The second can be named but not read, so it fails later in
  // the copy. In both cases the target keeps its old contents and no .tmp file remains.
  EXPECT_FALSE(KivoCopyFileReplacing((toolkit_.path() / "missing").c_str(), target.c_str()));
  EXPECT_FALSE(KivoCopyFileReplacing(source_.c_str(), target.c_str()));  // a folder reads no bytes
  EXPECT_EQ(Slurp(target), "whole");
  EXPECT_FALSE(fs::exists(target.string() + ".tmp"));
}

TEST_F(ThemeFolders, TheStagedThemeLoadsAndDrawsByHand) {
  // Themes are loaded from the user's folder, as the path checked below shows, so the staged theme
  // has to be installed there first.
  KivoInstallThemes();
  KivoSetThemeOverride("Dura107", nullptr);
  KivoLoadThemeSetting();
  EXPECT_STREQ(KivoGetThemeName(), "Dura107");
  EXPECT_TRUE(KivoThemeDrawsByHand());
  EXPECT_TRUE(KivoThemePermitsDarkMode());
  const std::string folder = KivoGetThemeFolderPath();
  // The path ends in a slash, so a file name can be appended directly.
  EXPECT_EQ(folder, (UserThemes() / "Dura107").string() + "/");
}

TEST_F(ThemeFolders, TheOverrideBeatsSettingsAndSettingsBeatTheDefault) {
  UserTheme("Dura107", "DRAWBYHAND 1\n");
  UserTheme("Other", "DARKMODE 1\n");
  // Leading blanks are skipped and the name ends at the next blank, so this reads as Other; the
  // second line is ignored.
  Write(UserThemes() / "settings.txt", "  Other and further words\nDura107\n");
  KivoSetThemeOverride("Dura107", nullptr);
  KivoLoadThemeSetting();
  EXPECT_STREQ(KivoGetThemeName(), "Dura107");

  // With the override gone, the same settings.txt now decides.
  KivoSetThemeOverride(nullptr, nullptr);
  KivoLoadThemeSetting();
  EXPECT_STREQ(KivoGetThemeName(), "Other");
  EXPECT_FALSE(KivoThemeDrawsByHand());

  // Other is current at this point, so the change to Dura107 shows that the default is really
  // loaded when settings.txt is absent.
  fs::remove(UserThemes() / "settings.txt");
  KivoLoadThemeSetting();
  EXPECT_STREQ(KivoGetThemeName(), "Dura107");
}

TEST_F(ThemeFolders, TheLoadHookSeesEveryParsedRecord) {
  static int calls = 0;
  calls = 0;
  UserTheme("Hooked", "DRAWBYHAND 1\n");
  // The hook adds a dark mode value that Setup.txt does not contain. Finding it in the current
  // theme afterwards shows that the hook was given the very record that becomes current, before or
  // as it did so.
  KivoSetThemeOverride("Hooked", [](KivoTheme* theme) {
    ++calls;
    uint8_t one = 1;
    KivoSetProperty(theme, kThemeValueType, kThemeDarkModeValue, 1, &one);
  });
  KivoLoadThemeSetting();
  EXPECT_EQ(calls, 1);
  EXPECT_STREQ(KivoGetThemeName(), "Hooked");
  uint8_t dark = 0;
  uint32_t size = 1;
  EXPECT_EQ(KivoGetProperty(KivoGetCurrentTheme(), kThemeValueType, kThemeDarkModeValue, &size, &dark), noErr);
}

TEST_F(ThemeFolders, DamagedSettingsKeepTheCurrentTheme) {
  UserTheme("Dura107", "DRAWBYHAND 1\n");
  UserTheme("Other", "DARKMODE 1\n");
  // Other is made current first because it differs from the default: if damaged settings led to
  // the default, the name would be Dura107 and drawing by hand would be on.
  Write(UserThemes() / "settings.txt", "Other\n");
  KivoLoadThemeSetting();
  ASSERT_STREQ(KivoGetThemeName(), "Other");
  // An unusable settings.txt is not treated like an absent one: the current theme stays and the
  // default is not loaded. The length 8 in the NUL case keeps all bytes of Dur, NUL, a107; without
  // it the string would end at the NUL.
  const std::string cases[] = {
      "",                                   // truncated to nothing
      "   \n\t",                            // blanks only
      std::string("Dur\0a107", 8),          // a NUL byte: not text
      "../../outside\n",                    // a path, not a theme name
      "..\n",
      std::string(300, 'x'),                // longer than any theme name
      "Missing\n",                          // no such theme folder
  };
  for (const std::string& text : cases) {
    SCOPED_TRACE(text);
    Write(UserThemes() / "settings.txt", text);
    KivoLoadThemeSetting();
    EXPECT_STREQ(KivoGetThemeName(), "Other");
    EXPECT_FALSE(KivoThemeDrawsByHand());
  }
  char name[255];
  // KivoReadThemeSettingName is given no path and reads settings.txt from the current folder, so
  // the test has to go there first. The file has no line end this time, and the name must still be
  // accepted.
  std::filesystem::current_path(UserThemes());
  Write(UserThemes() / "settings.txt", "Other");
  EXPECT_TRUE(KivoReadThemeSettingName(name));
  EXPECT_STREQ(name, "Other");
}

TEST_F(ThemeFolders, DamagedSetupFilesLeaveTheCurrentThemeInPlace) {
  // The current theme draws by hand and the damaged ones do not ask for it, so values leaking from
  // a failed load would show in KivoThemeDrawsByHand.
  UserTheme("Dura107", "DRAWBYHAND 1\nFONT SYSTEM DejaVu Sans,13px\n");
  // Ends in the middle of a FONT line, after two good lines; a theme read that far must not be
  // used.
  UserTheme("Truncated", "DARKMODE 1\nFONT SYSTEM DejaVu Sans,13px\nFONT SMALLSYS");
  // The length 20 takes in the bytes after the first NUL: 11 of the DARKMODE line, 4 control bytes
  // and 5 letters.
  UserTheme("Corrupt", std::string("DARKMODE 1\n\0\0\x01\x02garbage", 20));
  // Six DISPLAY lines are more than one EFFECT accepts. DEBUG comes first and turns on the error
  // message for this theme.
  UserTheme("BadEffect", "DEBUG\nEFFECT PUSHBUTTON ACTIVE\nDISPLAY 0 0 0\nDISPLAY 0 0 0\nDISPLAY 0 0 0\n"
                         "DISPLAY 0 0 0\nDISPLAY 0 0 0\nDISPLAY 0 0 0\n");
  Write(UserThemes() / "NoSetup" / "readme.txt", "x");
  ASSERT_TRUE(KivoSelectTheme("Dura107"));
  ErrorCapture errors;
  // The last name leads to a folder that exists and loads under its plain name, so its refusal is
  // due to the path in it and not to a missing theme.
  for (const char* name : {"Truncated", "Corrupt", "BadEffect", "NoSetup", "Nowhere", "", "../Themes/Dura107"}) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(KivoSelectTheme(name));
    EXPECT_STREQ(KivoGetThemeName(), "Dura107");
    EXPECT_TRUE(KivoThemeDrawsByHand());
  }
  ASSERT_EQ(errors.messages().size(), 1u);  // only the theme with DEBUG says why
  EXPECT_EQ(errors.messages()[0], "Theme : BadEffect, command : DISPLAY\n Error : too many DISPLAY for an EFFECT");
}

TEST_F(ThemeFolders, SwitchingThemesChangesTheBodyTheNextCallReaches) {
  static int hand = 0, images = 0;
  hand = images = 0;
  // There are two tables of drawing bodies, true for themes drawn by hand and false for image
  // themes. Each gets a body that only counts its calls; the base TearDown puts the stubs back.
  KivoGetAppearanceBodies(true).drawButton = [](const Rect*, uint16_t, const ThemeButtonDrawInfo*,
                                                const ThemeButtonDrawInfo*, ThemeEraseProc, ThemeButtonLabelProc,
                                                uint32_t) { ++hand; };
  KivoGetAppearanceBodies(false).drawButton = [](const Rect*, uint16_t, const ThemeButtonDrawInfo*,
                                                 const ThemeButtonDrawInfo*, ThemeEraseProc, ThemeButtonLabelProc,
                                                 uint32_t) { ++images; };
  // The atlas named here does not exist, and the theme still loads. What matters is that it lacks
  // DRAWBYHAND and so uses the image table.
  UserTheme("Pictures", "THEMEBMP missing-atlas.png\n");
  UserTheme("Dura107", "DRAWBYHAND 1\n");
  const Rect r{0, 0, 20, 60};
  const ThemeButtonDrawInfo info{kThemeStateActive, 0, 0};
  ASSERT_TRUE(KivoSelectTheme("Pictures"));
  EXPECT_EQ(DrawThemeButton(&r, 0, &info, nullptr, nullptr, nullptr, 0), noErr);
  EXPECT_EQ(images, 1);
  ASSERT_TRUE(KivoSelectTheme("Dura107"));
  DrawThemeButton(&r, 0, &info, nullptr, nullptr, nullptr, 0);
  EXPECT_EQ(hand, 1);
  EXPECT_EQ(images, 1);
  // Going back to the first theme shows that the table is chosen at each call and not fixed by the
  // first one.
  ASSERT_TRUE(KivoSelectTheme("Pictures"));
  DrawThemeButton(&r, 0, &info, nullptr, nullptr, nullptr, 0);
  EXPECT_EQ(images, 2);
}

TEST_F(ThemeFolders, LoadingTheSettingAppliesTheThemeToEverythingOnScreen) {
  static std::string order;
  order.clear();
  // The braces set the hooks not assigned below to null.
  KivoThemeManagerHooks hooks{};
  hooks.recalcMenuSizes = [] { order += "menus "; };
  hooks.applyToWindows = [] { order += "windows "; };
  hooks.clearMenuHighlight = [] { order += "highlight "; };
  hooks.drawMenuBar = [] { order += "bar"; };
  hooks.drawDesktopBackground = [] { order += "desktop "; };
  KivoSetThemeManagerHooks(&hooks);
  UserTheme("Dura107", "DRAWBYHAND 1\n");
  KivoSetThemeOverride("Dura107", nullptr);
  KivoLoadThemeSetting();
  // The menu highlight is cleared before the menus are measured anew, and the menu bar is drawn
  // last, after the windows and the desktop.
  EXPECT_EQ(order, "highlight menus windows desktop bar");
  order.clear();
  EXPECT_FALSE(KivoSelectTheme("Nowhere"));  // a failed load changes nothing
  EXPECT_EQ(order, "");
  // The manager was given the address of a local, so it is withdrawn before that local goes out of
  // scope.
  KivoSetThemeManagerHooks(nullptr);
}

TEST_F(ThemeFolders, ClassicInAnyCaseTurnsTheProportionalThumbOff) {
  UserTheme("classic", "# plain\n");
  UserTheme("Dura107", "DRAWBYHAND 1\n");
  // Neither expected value is -1, so a call that writes nothing is noticed.
  int16_t style = -1;
  ASSERT_TRUE(KivoSelectTheme("classic"));
  GetThemeScrollBarThumbStyle(&style);
  EXPECT_EQ(style, 0);
  EXPECT_FALSE(KivoThemeIsNotClassic());
  ASSERT_TRUE(KivoSelectTheme("Dura107"));
  GetThemeScrollBarThumbStyle(&style);
  EXPECT_EQ(style, 1);
}

TEST_F(ThemeFolders, TheBackgroundPictureIsKeptAsBytes) {
  UserTheme("Desk", "BACKGROUNDPICTURE desk.bin\nBACKGROUNDTYPE STRETCH\n");
  // The 7 bytes include a NUL and are no complete image: the picture has to be stored by length
  // and undecoded.
  Write(UserThemes() / "Desk" / "desk.bin", std::string("\x89PNG\0\1\2", 7));
  UserTheme("Bare", "BACKGROUNDPICTURE gone.bin\n");
  ASSERT_TRUE(KivoSelectTheme("Desk"));
  char bytes[16] = {};
  // size goes in as the room in the buffer and comes back as the number of bytes stored, here 7.
  uint32_t size = sizeof bytes;
  ASSERT_EQ(KivoGetProperty(KivoGetCurrentTheme(), kThemePictureType, 0, &size, bytes), noErr);
  EXPECT_EQ(std::string(bytes, size), std::string("\x89PNG\0\1\2", 7));
  ASSERT_TRUE(KivoSelectTheme("Bare"));
  // With size 0 and no buffer the call only asks whether the property exists. The missing picture
  // file did not stop Bare from loading; it just has no picture.
  size = 0;
  EXPECT_NE(KivoGetProperty(KivoGetCurrentTheme(), kThemePictureType, 0, &size, nullptr), noErr);
}

TEST_F(ThemeFolders, NoPreferencesFolderLoadsNothing) {
  // The configuration folder is pointed at what the next line makes a plain file, so no Themes
  // folder can be created or entered below it.
  setenv("XDG_CONFIG_HOME", (home_.home() / "file-not-folder").c_str(), 1);
  Write(home_.home() / "file-not-folder", "x");
  EXPECT_FALSE(SetThemeDir());
  KivoInstallThemes();
  KivoSetThemeOverride("Dura107", nullptr);
  KivoLoadThemeSetting();
  // ThemeLayer starts without a theme and none could be loaded, so the current theme is still null
  // and KivoThemeDrawsByHand has to cope with that.
  EXPECT_EQ(KivoGetCurrentTheme(), nullptr);
  EXPECT_FALSE(KivoThemeDrawsByHand());
}

TEST(ThemeLanguage, PreferredLanguagesMapToToolkitLanguages) {
  struct Case {
    const char* code;
    int16_t language;
  };
  // Region, encoding and letter case do not matter for the languages known here, and an unknown
  // code gives 1. The codes dl and jp are close to de and ja but are not accepted for them. The
  // last entry begins with fr and still gives 1, so comparing only the first two letters would not
  // pass.
  const Case cases[] = {{"fr", 0},          {"fr_CA.UTF-8", 0}, {"it_IT", 2},    {"de", 3},     {"de_DE.UTF-8", 3},
                        {"DE-at", 3},       {"ja", 5},          {"ja_JP.eucJP", 5}, {"es", 4},  {"pt_BR", 6},
                        {"nl_BE@euro", 7},  {"en_GB", 1},       {"C", 1},        {"", 1},       {"dl", 1},
                        {"jp", 1},          {"zh-Hant-TW", 1},  {"fr-Latn-FR-x", 1}};
  for (const Case& c : cases) EXPECT_EQ(KivoLanguageFromCode(c.code), c.language) << c.code;
  EXPECT_EQ(KivoLanguageFromCode(nullptr), 1);
  const char* saved = std::getenv("LANGUAGE");
  // Copied because setenv may invalidate the text getenv returned; saved itself is only compared
  // with null afterwards.
  const std::string keep = saved ? saved : "";
  // LANGUAGE is a list separated by colons, and the first entry decides: de gives 3, not the 1 of
  // en.
  setenv("LANGUAGE", "de:en", 1);
  EXPECT_EQ(KivoGetSystemLanguage(), 3);
  setenv("LANGUAGE", "ja_JP:en", 1);
  EXPECT_EQ(KivoGetSystemLanguage(), 5);
  // A variable that was not set is removed again rather than left as an empty string.
  if (saved)
    setenv("LANGUAGE", keep.c_str(), 1);
  else
    unsetenv("LANGUAGE");
}

// Selecting a theme in place of another frees what the first one held: its
// values, the images cut from its atlas, its brushes and the desktop picture
// decoded from its bytes (kept until the program quit before). The staged
// image theme and the hand-drawn one, and a theme with a picture, each
// selected and drawn with in turn.
class ThemeReplacing : public ThemeLayer {
 protected:
  void SetUp() override {
    ThemeLayer::SetUp();
    staged_ = std::make_unique<StagedThemes>();  // after the layer, whose start resets the image decoder
  }
  void TearDown() override {
    // The theme goes first, while its staged files and the layer still exist; the rest is undone
    // in the reverse order of SetUp.
    KivoDisposeCurrentTheme();
    staged_.reset();
    ThemeLayer::TearDown();
  }
  std::unique_ptr<StagedThemes> staged_;
};

TEST_F(ThemeReplacing, ReplacingAThemeLeavesNothingOfItAlive) {
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 12, 8);
  fs::create_directories(staged_->user() / "Desk");
  cairo_surface_write_to_png(surface, (staged_->user() / "Desk" / "desk.png").c_str());
  cairo_surface_destroy(surface);
  Write(staged_->user() / "Desk" / "Setup.txt", "DRAWBYHAND 1\nBACKGROUNDPICTURE desk.png\n");
  // Selects the theme and makes it build what a replaced theme has to free: a brush pattern and,
  // where there is one, the decoded desktop picture. The port lives only for the call and so is
  // not among the objects compared. A failed ASSERT_TRUE leaves only the lambda.
  const auto use = [](const char* name) {
    ASSERT_TRUE(KivoSelectTheme(name)) << name;
    TestPort port(20, 20);
    SetThemeBackground(kThemeBrushDialogActive, 32, true);
    const Rect r{0, 0, 20, 20};
    EraseRect(&r);
    KivoGetThemeBackgroundPicture();
  };
  // Once through, so that fonts and the process caches are made first.
  for (const char* name : {"Cobalt", "Dura107"}) use(name);
  // Taken with Dura107 current. The loop below ends on Dura107 too, so both counts include the
  // same theme, and Desk is selected twice so that anything kept per selection adds up.
  const LiveObjects before = LiveObjects::Now();
  for (const char* name : {"Desk", "Cobalt", "Desk", "Dura107"}) use(name);
  EXPECT_TRUE(NothingLeft(before));
}

}  // namespace
