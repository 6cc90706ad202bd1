// Tests of the Setup.txt parser: every command's stored value, the "#~" prefix, line ends, the command errors and their messages, damaged files.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "tests/support/current_folder.h"
#include "tests/support/error_capture.h"
#include "tests/support/temp_folder.h"
#include "tests/themes/theme_fixture.h"

namespace {

// Feeds Setup.txt text to the parser and reads the resulting property list back by type and index.
// Most tests build a ParsedTheme from a string, check its ok flag, then fetch values with Get,
// Text or Has; sizes and packed records are read through KivoGetProperty, whose size argument goes
// in as the room available and comes back as the stored size. A command error ends the parse but
// keeps what was stored before it. The last two tests work without ParsedTheme: one parses a file
// below the current folder, the other calls the word and line readers directly.
bool SameColour(const RGBColor& c, uint16_t r, uint16_t g, uint16_t b) {
  return c.red == r && c.green == g && c.blue == b;
}

// The switch is stored as 1 even when no command mentions it, so a property count includes one
// more entry than the commands account for.
TEST(ThemeSetup, ACommentOnlyFileStoresJustTheAntialiasSwitch) {
  ParsedTheme t("# a comment\n#another\n\n   \t# indented comment\n");
  EXPECT_TRUE(t.ok);
  EXPECT_EQ(KivoCountProperties(t.theme), 1);
  int16_t antialias = 0;
  ASSERT_TRUE(t.Get(kThemeValueType, kThemeAntialiasValue, &antialias));
  EXPECT_EQ(antialias, 1);
  ParsedTheme off("NOSTEMFONTANTIALIAS\n");
  ASSERT_TRUE(off.Get(kThemeValueType, kThemeAntialiasValue, &antialias));
  EXPECT_EQ(antialias, 0);
}

// The prefix is dropped whether or not a space follows it, and command and language match in
// either case. The version is the rest of the line, so its inner space survives while the CR LF
// does not.
TEST(ThemeSetup, TheHashTildePrefixGivesTheSameCommandGluedOrApart) {
  for (const char* text : {"VERSION FR 2.1 beta\n", "#~VERSION FR 2.1 beta\n", "#~ VERSION FR 2.1 beta\n",
                           "version fr 2.1 beta\r\n"}) {
    SCOPED_TRACE(text);
    ParsedTheme t(text);
    EXPECT_TRUE(t.ok);
    EXPECT_EQ(t.Text(kThemeTextType, (1 << 8) | kThemeVersionText), "2.1 beta");
  }
}

TEST(ThemeSetup, TextCommandsStoreUnderTheirLanguageAndKind) {
  ParsedTheme t(
      "COMMENT DE Ein Thema\nCOPYRIGHT JP (c) 2026\nEMAIL XX team@example.org\nHOMEPAGE IT http://x/\n"
      "DOWNLOADPAGE ES http://y/\nTHEMEBMP first.png\nTHEMEPICTURE atlas image.png\nBACKGROUNDPICTURE desk.jpg\n");
  ASSERT_TRUE(t.ok);
  // The index holds the language in its high byte and the kind of text in the low one: DE is 2, so
  // this comment sits at 2 * 256 + kThemeCommentText.
  EXPECT_EQ(t.Text(kThemeTextType, (2 << 8) | kThemeCommentText), "Ein Thema");
  EXPECT_EQ(t.Text(kThemeTextType, (5 << 8) | kThemeCopyrightText), "(c) 2026");
  EXPECT_EQ(t.Text(kThemeTextType, kThemeEmailText), "team@example.org");  // unknown language: 0
  EXPECT_EQ(t.Text(kThemeTextType, (4 << 8) | kThemeHomePageText), "http://x/");
  EXPECT_EQ(t.Text(kThemeTextType, (3 << 8) | kThemeDownloadPageText), "http://y/");
  // THEMEBMP and THEMEPICTURE write the same entry, and the file name may contain spaces.
  EXPECT_EQ(t.Text(kThemeTextType, kThemeAtlasText), "atlas image.png");  // the last one wins
  EXPECT_EQ(t.Text(kThemeTextType, kThemeBackgroundText), "desk.jpg");
}

TEST(ThemeSetup, SwitchesAreOneOnlyForTheWordOne) {
  struct Case {
    const char* word;
    uint8_t stored;
  };
  // The word is compared as text, not as a number: "01" and "1.0" both equal one in value but
  // store 0.
  for (const Case& c : {Case{"1", 1}, Case{"yes", 0}, Case{"01", 0}, Case{"0", 0}, Case{"1.0", 0}}) {
    for (const auto& [command, index] : {std::pair{"DRAWBYHAND", kThemeDrawByHandValue},
                                         std::pair{"DARKMODE", kThemeDarkModeValue},
                                         std::pair{"ALLOWUNDERMOUSE", kThemeUnderMouseValue}}) {
      SCOPED_TRACE(std::string(command) + " " + c.word);
      ParsedTheme t(std::string(command) + " " + c.word + "\n");
      // Neither outcome is 9, so a value that was never written cannot pass.
      uint8_t value = 9;
      ASSERT_TRUE(t.Get(kThemeValueType, index, &value));
      EXPECT_EQ(value, c.stored);
    }
  }
}

TEST(ThemeSetup, NumbersAndWordValues) {
  ParsedTheme t(
      "NBFLASHESMENU 3\nCHILDMENUDELAY -12\nBACKGROUNDTYPE stretch\nTHEMEGLOBALCOLOR PURPLE\n"
      "KNOBARROWSHAPE CIRCLE 1 -2 3 4\nKNOBARROWCOLOR 0x102030\nKNOBSHADOW 5 x\n");
  ASSERT_TRUE(t.ok);
  int16_t n = 0;
  ASSERT_TRUE(t.Get(kThemeValueType, kThemeMenuFlashesValue, &n));
  EXPECT_EQ(n, 3);
  ASSERT_TRUE(t.Get(kThemeValueType, kThemeChildMenuDelayValue, &n));
  EXPECT_EQ(n, -12);
  uint8_t type[2] = {9, 9};
  uint32_t size = 2;
  ASSERT_EQ(KivoGetProperty(t.theme, kThemeValueType, kThemeBackgroundTypeValue, &size, type), noErr);
  EXPECT_EQ(type[0], 1);
  EXPECT_EQ(type[1], 0);
  uint16_t colour = 0;
  ASSERT_TRUE(t.Get(kThemeValueType, kThemeGlobalColourValue, &colour));
  // Colour names become small numbers and match in either case: PURPLE gives 33 here, and the
  // lower-case red below gives 205.
  EXPECT_EQ(colour, 33);
  KivoThemeKnobArrowShape shape{};
  ASSERT_TRUE(t.Get(kThemeKnobShapeType, 0, &shape));
  EXPECT_EQ(shape.shape, 1);
  EXPECT_EQ(shape.numbers[0], 1);
  EXPECT_EQ(shape.numbers[1], -2);
  EXPECT_EQ(shape.numbers[3], 4);
  RGBColor knob{};
  ASSERT_TRUE(t.Get(kThemeKnobColourType, 0, &knob));
  // Each byte of a hex colour moves to the high half of its component with zeros below, so 0x10
  // becomes 0x1000. THEMECOLOR widens differently: there 0x10 becomes 0x1010.
  EXPECT_TRUE(SameColour(knob, 0x1000, 0x2000, 0x3000));
  int16_t shadow[2] = {9, 9};
  size = sizeof shadow;
  ASSERT_EQ(KivoGetProperty(t.theme, kThemeKnobShadowType, 0, &size, shadow), noErr);
  EXPECT_EQ(shadow[0], 5);
  EXPECT_EQ(shadow[1], 0);  // a number that does not parse stores 0

  ParsedTheme colours("THEMEGLOBALCOLOR red\nBACKGROUNDTYPE MOSAIC\n");
  ASSERT_TRUE(colours.Get(kThemeValueType, kThemeGlobalColourValue, &colour));
  EXPECT_EQ(colour, 205);
}

TEST(ThemeSetup, ThemeColoursWidenOnlyWhenEveryComponentIsBelow256) {
  struct Case {
    const char* line;
    uint32_t brush;
    uint16_t r, g, b;
  };
  // Widening multiplies by 257: 128 becomes 32896 and 255 becomes 65535. One component of 256 or
  // more leaves all three alone, so 300 255 255 is stored as written. A -1 is taken as the
  // unsigned 65535 before that check; widened as a negative number it would give 65279 instead. An
  // unknown brush name is stored under brush 1.
  const Case cases[] = {
      {"THEMECOLOR MenuBar 255 128 0", 100, 65535, 32896, 0},
      {"THEMECOLOR MenuBar 0x100 0 0", 100, 256, 0, 0},
      {"THEMECOLOR MenuPane 0xff 0x10 1", 103, 65535, 0x1010, 257},
      {"THEMECOLOR menubarselected 300 255 255", 101, 300, 255, 255},
      {"THEMECOLOR Document 1 2 3", 15, 257, 514, 771},
      {"THEMECOLOR Unheard 10 20 30", 1, 2570, 5140, 7710},
      {"THEMECOLOR AlertInactive -1 0 0", 4, 65535, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    ParsedTheme t(std::string(c.line) + "\n");
    RGBColor colour{};
    ASSERT_TRUE(t.Get(kThemeBrushColourType, c.brush, &colour));
    EXPECT_TRUE(SameColour(colour, c.r, c.g, c.b)) << colour.red << " " << colour.green << " " << colour.blue;
  }
}

TEST(ThemeSetup, MarginsTakeLeftTopRightBottomIntoTheRect) {
  // The file's order is left, top, right, bottom, while Rect declares top, left, bottom, right.
  // Thus 4 2 6 3 means left 4, top 2, right 6 and bottom 3; copying the numbers straight across
  // would swap the axes.
  ParsedTheme t("MARGIN PUSHBUTTON 4 2 6 3\nEXTRAMARGIN POPUPARROW 1 2 3 4\nMARGIN utilitywindow 7 8 9\n");
  ASSERT_TRUE(t.ok);
  KivoThemeFrameMargins m{};
  ASSERT_TRUE(t.Get(kThemeMarginsType, 1004, &m));
  EXPECT_EQ(m.margin.top, 2);
  EXPECT_EQ(m.margin.left, 4);
  EXPECT_EQ(m.margin.bottom, 3);
  EXPECT_EQ(m.margin.right, 6);
  EXPECT_EQ(m.cornerRuns[0], 0);
  EXPECT_EQ(m.shiftRepeat, 0);
  Rect extra{};
  ASSERT_TRUE(t.Get(kThemeExtraMarginType, 1, &extra));
  EXPECT_EQ(extra.top, 2);
  EXPECT_EQ(extra.left, 1);
  EXPECT_EQ(extra.bottom, 4);
  EXPECT_EQ(extra.right, 3);
  // m still holds the push button's bottom margin of 3, so the 0 checked next must come from the
  // stored record.
  ASSERT_TRUE(t.Get(kThemeMarginsType, 8, &m));
  EXPECT_EQ(m.margin.bottom, 0);  // the missing fourth number
}

TEST(ThemeSetup, FontLinesStoreTheSpecificationWithoutItsNul) {
  ParsedTheme t("FONT SYSTEM DejaVu Sans,13px;Liberation Sans,13px\nJPFONT menuitem Foo,9\nFONT TABTITLE\n");
  ASSERT_TRUE(t.ok);
  uint32_t size = 0;
  // A null buffer with size 0 only asks for the stored length.
  ASSERT_EQ(KivoGetProperty(t.theme, kThemeFontType, 5, &size, nullptr), noErr);
  EXPECT_EQ(size, std::strlen("DejaVu Sans,13px;Liberation Sans,13px"));
  EXPECT_EQ(t.Text(kThemeFontType, 5), "DejaVu Sans,13px;Liberation Sans,13px");
  // JPFONT shares the target names of FONT but stores 152 higher, so menuitem, 101, lands at 253
  // and the plain entry stays empty.
  EXPECT_EQ(t.Text(kThemeFontType, 101 + 152), "Foo,9");
  EXPECT_FALSE(t.Has(kThemeFontType, 101));
  // A target with nothing after it is accepted as long as the line is complete, and stores an
  // empty specification.
  EXPECT_TRUE(t.Has(kThemeFontType, 150));
}

TEST(ThemeSetup, EffectsCollectUpToFiveDisplayVectors) {
  ParsedTheme t(
      "DISPLAY 0x00FF00 1 1\n"  // before any EFFECT: ignored
      "EFFECT PUSHBUTTON PRESSED\nDISPLAY 0xFF8000 3 7\nDISPLAY 0x000001 -1 2\n"
      "EFFECT TABFRONT INACTIVE\nDISPLAY 0x0000FF 0 0\nEFFECT TABBACK SELECTED\nDISPLAY 0x0000FF 0 0\n"
      "EFFECT MENUITEM ACTIVE\nDISPLAY 0 0 0\n");
  ASSERT_TRUE(t.ok);
  KivoThemeTextEffect e{};
  // The index is the target's number times 256 plus the state, so PUSHBUTTON PRESSED is 0 * 256 +
  // 2. State numbers depend on the target: ACTIVE is 1 for STATICTEXT but 0 for MENUITEM. TABFRONT
  // and TABBACK share target 1000 and differ only in the state part.
  ASSERT_TRUE(t.Get(kThemeTextEffectType, 0 * 256 + 2, &e));
  EXPECT_EQ(e.count, 2);
  EXPECT_TRUE(SameColour(e.vectors[0].colour, 0xFF00, 0x8000, 0));
  EXPECT_EQ(e.vectors[0].a, 3);
  EXPECT_EQ(e.vectors[0].b, 7);
  EXPECT_EQ(e.vectors[1].a, -1);
  EXPECT_TRUE(t.Has(kThemeTextEffectType, 1000 * 256 + 4));
  EXPECT_TRUE(t.Has(kThemeTextEffectType, 1000 * 256 + 1));
  EXPECT_TRUE(t.Has(kThemeTextEffectType, 1004 * 256 + 0));
  EXPECT_EQ(KivoCountProperties(t.theme), 5);  // the antialias switch and four effects
  std::string five = "EFFECT STATICTEXT ACTIVE\n";
  // Five vectors fill the effect exactly; a sixth DISPLAY is a command error, tested further down.
  for (int i = 0; i < 5; ++i) five += "DISPLAY 0x111111 1 1\n";
  ParsedTheme full(five);
  EXPECT_TRUE(full.ok);
  ASSERT_TRUE(full.Get(kThemeTextEffectType, 127 * 256 + 1, &e));
  EXPECT_EQ(e.count, 5);
}

TEST(ThemeSetup, WindowEffectsPairAlertsAndModalsAndStopAtTheLineEnd) {
  ParsedTheme t(
      "WINDOWEFFECT ALERTWINDOW FADE 10 FADE 10 0\n"
      "WINDOWEFFECT DOCUMENTWINDOW FROMBOTRIGHT 5 NONE 6 7\n"
      "DRAWBYHAND 1\n"
      "WINDOWEFFECT MODALWINDOW FROMLEFT 1 bogus 2 3 9\n"
      "WINDOWEFFECT SOMETHING FROMTOP 1 FROMRIGHT 2 3\n");
  ASSERT_TRUE(t.ok);
  // The alert and modal lines fill 101 to 104 between them, the document line fills 106, and the
  // unknown window name falls to kThemeAnyWindowKind instead of failing.
  for (uint32_t kind : {101u, 102u, 103u, 104u, 106u, kThemeAnyWindowKind}) EXPECT_TRUE(t.Has(kThemeTransitionType, kind)) << kind;
  EXPECT_FALSE(t.Has(kThemeTransitionType, 105));
  // The transition is stored as 16 packed bytes, so it is fetched raw and unpacked rather than
  // read straight into the struct.
  uint8_t packed[16];
  uint32_t size = sizeof packed;
  ASSERT_EQ(KivoGetProperty(t.theme, kThemeTransitionType, 106, &size, packed), noErr);
  EXPECT_EQ(size, 16u);
  KivoThemeWindowTransition w{};
  KivoUnpackWindowTransition(packed, &w);
  EXPECT_EQ(w.firstTransition, 6u);
  EXPECT_EQ(w.firstDuration, 5);
  EXPECT_EQ(w.secondTransition, 0u);
  EXPECT_EQ(w.secondDuration, 6);
  EXPECT_EQ(w.transparency, 7);
  // The document line ends after its fifth number, so the sixth value defaults to 0.
  EXPECT_EQ(w.further, 0);
  // The line after a WINDOWEFFECT without its last number is still a command.
  uint8_t byHand = 0;
  ASSERT_TRUE(t.Get(kThemeValueType, kThemeDrawByHandValue, &byHand));
  EXPECT_EQ(byHand, 1);
  // The call above may have changed size, so it is set again before the buffer is reused.
  size = sizeof packed;
  ASSERT_EQ(KivoGetProperty(t.theme, kThemeTransitionType, 104, &size, packed), noErr);
  KivoUnpackWindowTransition(packed, &w);
  EXPECT_EQ(w.firstTransition, 2u);
  EXPECT_EQ(w.secondTransition, 0u);  // an unknown name
  EXPECT_EQ(w.further, 9);
}

TEST(ThemeSetup, WindowShadowsAndSettingsAndSystemIcons) {
  ParsedTheme t(
      "WINDOWSHADOW MENUBAR 1 2 3 4 5 0x804020\nWINDOWSHADOW MODALWINDOW 6 7 8 9 10 0\n"
      "SETTING TITLETOPOFFSET NO\nSETTING BOGUS VALUE\nSETTING centerdocumenttitle YES\n"
      "SYSTEMICONS THEME APP NO_ZOOM\n");
  ASSERT_TRUE(t.ok);
  KivoThemeWindowShadow s{};
  ASSERT_TRUE(t.Get(kThemeShadowType, 1, &s));
  EXPECT_EQ(s.numbers[0], 1);
  EXPECT_EQ(s.numbers[4], 5);
  // The shadow's hex colour is widened like the knob colour, each byte into the high half.
  EXPECT_TRUE(SameColour(s.colour, 0x8000, 0x4000, 0x2000));
  ASSERT_TRUE(t.Get(kThemeShadowType, 104, &s));
  EXPECT_EQ(s.numbers[0], 6);
  EXPECT_EQ(t.Text(kThemeSettingType, 0), "NO");
  EXPECT_EQ(t.Text(kThemeSettingType, 1), "YES");
  // An unknown setting name is ignored without failing the parse, and it takes up no index.
  EXPECT_FALSE(t.Has(kThemeSettingType, 2));
  KivoThemeSystemIcons icons{};
  ASSERT_TRUE(t.Get(kThemeSettingType, kThemeSystemIconsSetting, &icons));
  // Sources fill the slots in the order written, THEME as 2 and APP as 4. Flags such as NO_ZOOM
  // take no slot, and unused slots stay 0.
  EXPECT_EQ(icons.sources[0], 2u);
  EXPECT_EQ(icons.sources[1], 4u);
  EXPECT_EQ(icons.sources[2], 0u);
  EXPECT_EQ(icons.zoom, 0);
  EXPECT_EQ(icons.overlayAppIcon, 1);
  EXPECT_EQ(icons.shadowedOverlay, 0);
  ParsedTheme more("SYSTEMICONS SYSTEM THEME KIVO APP RESOURCE SYSTEM THEME SHADOWED_OVERLAY_APP_ICON NO_OVERLAY_APP_ICON\n");
  ASSERT_TRUE(more.Get(kThemeSettingType, kThemeSystemIconsSetting, &icons));
  // Seven sources are listed: the sixth, SYSTEM, takes the last slot and the seventh is dropped,
  // yet the flags after it still take effect.
  EXPECT_EQ(icons.sources[5], 1u);  // six at most
  EXPECT_EQ(icons.overlayAppIcon, 0);
  EXPECT_EQ(icons.shadowedOverlay, 1);
}

TEST(ThemeSetup, CommandErrorsEndTheParseAndShowTheirMessageOnlyAfterDebug) {
  struct Case {
    const char* text;
    const char* message;
  };
  std::string six = "EFFECT PUSHBUTTON ACTIVE\n";
  for (int i = 0; i < 6; ++i) six += "DISPLAY 0 0 0\n";
  // The messages do not always repeat the command as typed: JPFONT is reported as FONT, and a bad
  // state in EFFECT adds the target, which was already accepted, to the command. The last case
  // points into six, which must stay unchanged while the table is in use.
  const Case cases[] = {
      {"BACKGROUNDTYPE CENTRE\n", "Theme : Test, command : BACKGROUNDTYPE\n Error : unknown type CENTRE"},
      {"MARGIN ROUNDBUTTON 1 1 1 1\n", "Theme : Test, command : MARGIN\n Error : unknown ROUNDBUTTON"},
      {"EXTRAMARGIN CHECKBOX 1 1 1 1\n", "Theme : Test, command : EXTRAMARGIN\n Error : unknown CHECKBOX"},
      {"FONT HEADLINE Foo,9\n", "Theme : Test, command : FONT\n Error : unknown HEADLINE"},
      {"JPFONT HEADLINE Foo,9\n", "Theme : Test, command : FONT\n Error : unknown HEADLINE"},
      {"EFFECT SLIDER ACTIVE\n", "Theme : Test, command : EFFECT\n Error : unknown SLIDER"},
      {"EFFECT CHECKBOX HOVER\n", "Theme : Test, command : EFFECT CHECKBOX\n Error : unknown HOVER"},
      {six.c_str(), "Theme : Test, command : DISPLAY\n Error : too many DISPLAY for an EFFECT"},
  };
  ErrorCapture errors;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    errors.clear();
    // The bad line stands between two good ones, so the checks can tell what was stored before the
    // stop from what was never read.
    ParsedTheme quiet(std::string("DRAWBYHAND 1\n") + c.text + "DARKMODE 1\n");
    EXPECT_FALSE(quiet.ok);
    EXPECT_TRUE(errors.messages().empty());
    EXPECT_TRUE(quiet.Has(kThemeValueType, kThemeDrawByHandValue));  // stored before the error
    EXPECT_FALSE(quiet.Has(kThemeValueType, kThemeDarkModeValue));   // never reached
    ParsedTheme loud(std::string("DEBUG\n") + c.text);
    EXPECT_FALSE(loud.ok);
    // The list was cleared for this case and the quiet parse added nothing, so the single message
    // belongs to the parse with DEBUG.
    ASSERT_EQ(errors.messages().size(), 1u);
    EXPECT_EQ(errors.messages()[0], c.message);
  }
}

TEST(ThemeSetup, UnknownCommandsAreSkippedAndReportedOnlyAfterDebug) {
  ErrorCapture errors;
  ParsedTheme quiet("FLASHY 1 2 3\nDRAWBYHAND 1\n");
  EXPECT_TRUE(quiet.ok);
  EXPECT_TRUE(quiet.Has(kThemeValueType, kThemeDrawByHandValue));
  EXPECT_TRUE(errors.messages().empty());
  ParsedTheme loud("#~DEBUG\n#~FLASHY 1\n");
  EXPECT_TRUE(loud.ok);
  // Exactly one message shows that the rest of the line is skipped along with the command;
  // otherwise the 1 after FLASHY would be reported as a command too.
  ASSERT_EQ(errors.messages().size(), 1u);
  EXPECT_EQ(errors.messages()[0], "Theme : Test\n Error : unknown command FLASHY");
}

TEST(ThemeSetup, LineEndsOfEveryKind) {
  // The last text has no line end at all: a final value that runs up to the end of the file still
  // counts.
  for (const char* text : {"DRAWBYHAND 1\rDARKMODE 1\r", "DRAWBYHAND 1\r\nDARKMODE 1\r\n", "DRAWBYHAND 1\nDARKMODE 1"}) {
    ParsedTheme t(text);
    EXPECT_TRUE(t.ok);
    uint8_t dark = 0;
    EXPECT_TRUE(t.Get(kThemeValueType, kThemeDarkModeValue, &dark));
    EXPECT_EQ(dark, 1);
  }
}

TEST(ThemeSetup, WordsAndLinesAreCutAt254Characters) {
  // 400 characters exceed the 254 that are kept. The DRAWBYHAND lines after the long ones prove
  // that the parser is back in step on the following line.
  const std::string longName(400, 'n');
  ParsedTheme t("THEMEBMP " + longName + "\nCOMMENT EN " + longName + "\nDRAWBYHAND 1\n");
  ASSERT_TRUE(t.ok);
  EXPECT_EQ(t.Text(kThemeTextType, kThemeAtlasText), std::string(254, 'n'));
  EXPECT_EQ(t.Text(kThemeTextType, kThemeCommentText), std::string(254, 'n'));
  EXPECT_TRUE(t.Has(kThemeValueType, kThemeDrawByHandValue));
  ParsedTheme word(longName + " 1\nDRAWBYHAND 1\n");
  EXPECT_TRUE(word.ok);
  EXPECT_TRUE(word.Has(kThemeValueType, kThemeDrawByHandValue));
}

TEST(ThemeSetup, TruncatedAndCorruptFilesFail) {
  // A string built from a plain literal would end at its first NUL, so the last two entries give
  // their lengths. In the longer one, 13 characters make up the first line, DARK and the NUL bring
  // it to 18, and "MODE 1" with its LF makes 25.
  const std::string cases[] = {
      "FONT SYSTEM DejaVu Sans,13px\nFONT SMALLSYS",  // cut inside a target word
      "DRAWBYHAND 1\nBACKGROUNDTYPE",                 // cut before the type
      "EFFECT PUSHBUTTON",                            // cut before the state
      std::string("DRAWBYHAND 1\nDARK\0MODE 1\n", 25),  // a NUL byte: not text
      std::string("\0\0\0\0", 4),
  };
  for (const std::string& text : cases) {
    SCOPED_TRACE(text);
    ParsedTheme t(text);
    EXPECT_FALSE(t.ok);
  }
  // Binary garbage without NUL bytes is words: skipped, never a crash.
  std::string noise;
  // The remainder runs from 0 to 254, so adding 1 keeps NUL out. As 7919 and 255 share no factor,
  // each run of 255 steps visits every other byte value once, and 3000 steps go through them
  // eleven times.
  for (int i = 0; i < 3000; ++i) noise += static_cast<char>(1 + (i * 7919) % 255);
  ParsedTheme t(noise);
  (void)t.ok;
}

TEST(ThemeSetup, TheFileIsReadFromTheThemeFolder) {
  CurrentFolderSaver saver;
  TempFolder folder;
  std::filesystem::create_directories(folder.path() / "Mine");
  // The stream is a temporary, closed at the end of this statement, so the file is complete before
  // it is parsed.
  std::ofstream(folder.path() / "Mine" / "Setup.txt") << "DRAWBYHAND 1\n";
  // The parser is given only the theme's name, which is looked up from the current folder.
  std::filesystem::current_path(folder.path());
  KivoTheme* theme = KivoNewPropertyList();
  EXPECT_TRUE(KivoParseThemeSetup("Mine", theme));
  EXPECT_FALSE(KivoParseThemeSetup("Missing", theme));
  // A name of 300 characters makes the call fail like a missing theme. Neither failure removes
  // what the first parse stored in the same list, as the check below shows.
  EXPECT_FALSE(KivoParseThemeSetup(std::string(300, 'x').c_str(), theme));
  uint8_t byHand = 0;
  uint32_t size = 1;
  EXPECT_EQ(KivoGetProperty(theme, kThemeValueType, kThemeDrawByHandValue, &size, &byHand), noErr);
  EXPECT_EQ(byHand, 1);
  KivoReleasePropertyList(theme);
}

TEST(ThemeSetup, TheReadersStopWhereTheFormatSays) {
  const std::string text = "  alpha\tbeta\n  rest of line  \nnext";
  // The stream reads directly from text, which must outlive it. Mode "r" never writes, so casting
  // away const does no harm.
  FILE* f = fmemopen(const_cast<char*>(text.data()), text.size(), "r");
  // Room for the longest word or line, 254 characters, and the closing NUL.
  char word[255], line[255];
  KivoReadThemeWord(f, word);
  EXPECT_STREQ(word, "alpha");
  KivoReadThemeWord(f, word);
  EXPECT_STREQ(word, "beta");
  KivoReadThemeRestOfLine(f, line);  // the LF left by the word
  EXPECT_STREQ(line, "");
  KivoReadThemeRestOfLine(f, line);
  // Spaces before the text are skipped, those after it are kept, and the LF is consumed, so the
  // next read starts on the following line.
  EXPECT_STREQ(line, "rest of line  ");
  KivoReadThemeWord(f, word);
  EXPECT_STREQ(word, "next");
  KivoReadThemeWord(f, word);
  // At the end of the file the reader empties the buffer instead of leaving the previous word in
  // it.
  EXPECT_STREQ(word, "");
  std::fclose(f);
  EXPECT_EQ(KivoParseThemeTransition("fade"), 7u);
  EXPECT_EQ(KivoParseThemeTransition("FROMBOTTOM"), 4u);
  EXPECT_EQ(KivoParseThemeTransition("sideways"), 0u);
  EXPECT_EQ(KivoParseThemeLanguageCode("jp"), 5);
  // An unknown language gives 0, the number under which EN texts are stored as well.
  EXPECT_EQ(KivoParseThemeLanguageCode("PT"), 0);
}

}  // namespace
