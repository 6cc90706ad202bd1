// Tests of theme fonts: the specification reader, resolution to installed fonts, the font of each theme font id and the "~" fonts registered for theme use.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/test_locale.h"
#include "tests/themes/theme_fixture.h"
#include "toolkit/text/fonts.h"

namespace {

using ThemeFonts = ThemeLayer;

// The parser's name, size and style are in-out values: a field that is absent or unreadable leaves
// what the caller put there. This lets a later alternative inherit the size or style of an earlier
// one.
TEST(ThemeFontSpec, EachAlternativeFillsOnlyTheFieldsItHas) {
  struct Case {
    const char* text;
    const char* name;
    float size;
    uint16_t style;
    const char* rest;  // what follows the alternative
  };
  // The style is a set of bits: bold 1, italic 2, underline 4, outline 8, shadow 16, condensed 32,
  // extended 64. A size in px comes back negative, so 13px gives -13. A size that is no number, as
  // in "Y,abc,bold", keeps 5 while the style after it is still read as 1. A third field without a
  // style word, as in "Y,1,2,3", still sets the style to 0, and its comma ends the alternative.
  const Case cases[] = {
      {"Arial,12", "Arial", 12.0f, 7, ""},
      {"Foo,9;Bar", "Foo", 9.0f, 7, "Bar"},
      {",,italic bold", "keep", 5.0f, 3, ""},
      {"Sans,13px,plain", "Sans", -13.0f, 0, ""},
      {"X,10.5,underline outline shadow condensed extended", "X", 10.5f, 4 + 8 + 16 + 32 + 64, ""},
      {"Y;Z", "Y", 5.0f, 7, "Z"},
      {"Y,;Z", "Y", 5.0f, 7, "Z"},
      {"Y,abc,bold;Z", "Y", 5.0f, 1, "Z"},
      {"Y,1,2,3", "Y", 1.0f, 0, "3"},
  };
  for (const Case& c : cases) {
    // A decimal-comma locale changes how the C library reads numbers: 10.5 could stop at the point
    // and give 10. Each case therefore has to give the same result under both locales.
    for (const char* locale : {"C", kCommaLocale}) {
      SCOPED_TRACE(std::string(c.text) + " under " + locale);
      ScopedLocale scoped(locale);
      ASSERT_TRUE(scoped.ok());
      // These presets are set anew in every round, since "keep", 5 and 7 in the table stand for
      // fields the parser must not touch.
      char name[64] = "keep";
      float size = 5.0f;
      uint16_t style = 7;
      const char* rest = KivoParseThemeFontSpec(c.text, name, sizeof name, &size, &style);
      ASSERT_NE(rest, nullptr);
      EXPECT_STREQ(name, c.name);
      EXPECT_FLOAT_EQ(size, c.size);
      EXPECT_EQ(style, c.style);
      EXPECT_STREQ(rest, c.rest);
    }
  }
  char name[8] = "keep";
  float size = 1;
  uint16_t style = 0;
  // Null is returned only for an empty or null text. The last alternative returns a pointer to an
  // empty string instead, so a caller that feeds the rest back in stops one call later.
  EXPECT_EQ(KivoParseThemeFontSpec("", name, sizeof name, &size, &style), nullptr);
  EXPECT_EQ(KivoParseThemeFontSpec(nullptr, name, sizeof name, &size, &style), nullptr);
  // The name buffer is never overrun.
  const std::string longName(600, 'L');
  // The temporary string is gone after this statement, so the returned pointer may be compared
  // with null but not kept. The 600 letters are cut to 7 plus the terminator, and the size behind
  // the cut name is still found.
  ASSERT_NE(KivoParseThemeFontSpec((longName + ",9").c_str(), name, sizeof name, &size, &style), nullptr);
  EXPECT_EQ(std::string(name), std::string(7, 'L'));
  EXPECT_FLOAT_EQ(size, 9.0f);
}

// The Japanese variant of a specification, made under the C locale and under
// one with a decimal comma: its size has a point (a comma would end the size
// field and be read as the styles), and reads back at 1.25 times the size.
TEST(ThemeFontSpec, TheJapaneseVariantsSizeHasAPointUnderEveryLocale) {
  // Sizes grow by a quarter: 12 becomes 15, 10.5 becomes 13.125, and 13px becomes 16.25px with its
  // unit kept. A leading "*" alternative is dropped when another follows it, but a lone "*" comes
  // back unchanged. The word plain is written as std.
  const struct {
    const char* spec;
    const char* variant;
    float size;
  } cases[] = {
      {"*;Osaka,12,bold", "Osaka,15.000000,bold ", 15.0f},
      {"Gothic,10.5,plain", "Gothic,13.125000,std", 13.125f},
      {"Mincho,13px,italic", "Mincho,16.250000px,italic ", -16.25f},
      {"*", "*", 12.0f},
  };
  for (const char* locale : {"C", kCommaLocale}) {
    ScopedLocale scoped(locale);
    ASSERT_TRUE(scoped.ok());
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.spec) + " under " + locale);
      char variant[128];
      KivoJapaneseThemeFontSpec(c.spec, variant, sizeof variant);
      EXPECT_STREQ(variant, c.variant);
      char name[64] = "";
      // The "*" case has no size field, so its expected 12 is this preset left alone.
      float size = 12.0f;
      uint16_t style = 0;
      ASSERT_NE(KivoParseThemeFontSpec(variant, name, sizeof name, &size, &style), nullptr);
      // An exact comparison works here because 15, 13.125 and 16.25 have exact binary values.
      EXPECT_EQ(size, c.size);
    }
  }
}

TEST_F(ThemeFonts, SpecificationsResolveToTheFirstInstalledFont) {
  struct Case {
    const char* spec;
    const char* name;
    uint16_t pixels;
    uint8_t style;
  };
  // Points become pixels at 96 to the inch: 12 * 96 / 72 = 16 and 9 * 96 / 72 = 12, while px sizes
  // are taken as they are. A missing size counts like 12 points. If no alternative is installed,
  // the sizes in the text are ignored and the result is an empty name at 11 pixels, plain.
  const Case cases[] = {
      {"Arial,12", "Arial", 16, 0},                 // through its metric-compatible substitute
      {"Foo,9;DejaVu Sans", "DejaVu Sans", 12, 0},  // the 9 points carry over
      {"Arial,,italic bold", "Arial", 16, 3},
      {"DejaVu Sans,11px", "DejaVu Sans", 11, 0},
      {"Liberation Sans,13px,bold", "Liberation Sans", 13, 1},
      {"Foo,13px;Bar,20", "", 11, 0},  // nothing installed
      {"", "", 11, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.spec);
    // The odd starting values show that all three outputs are written, even when no font is found.
    char name[256] = "?";
    uint16_t pixels = 0;
    uint8_t style = 99;
    KivoResolveThemeFontSpec(c.spec, name, &pixels, &style);
    EXPECT_STREQ(name, c.name);
    EXPECT_EQ(pixels, c.pixels);
    EXPECT_EQ(style, c.style);
  }
  KivoResolveThemeFontSpec("DejaVu Sans,10", nullptr, nullptr, nullptr);  // outputs may be absent
}

// A theme of Setup.txt text made current.
void UseTheme(const std::string& text) {
  // The parsed theme has to stay usable after t is destroyed, because the tests ask for fonts once
  // this function has returned. A failed ASSERT leaves only this helper, not the test that called
  // it.
  ParsedTheme t(text);
  ASSERT_TRUE(t.ok);
  t.MakeCurrent();
}

struct FontResult {
  std::string name;
  uint16_t size;
  uint8_t style;
};

// Asking for a font also registers its "~" copy, and some tests call this for that effect alone.
// The check is an EXPECT because ASSERT cannot be used in a function that returns a value.
FontResult FontOf(uint16_t id) {
  char name[256] = "";
  uint16_t size = 0;
  uint8_t style = 0;
  EXPECT_EQ(GetThemeFont(id, 0, name, &size, &style), noErr);
  return FontResult{name, size, style};
}

// Five FONT lines serve six ids: 107 comes out at 13 bold, just like the window title font 104.
// The SYSTEM line has two installed alternatives, and the first one wins.
TEST_F(ThemeFonts, EveryRoleOfTheApplicationsThemeHasItsFont) {
  UseTheme(std::string("#~ the application's theme\n") +
           "DRAWBYHAND 1\n"
           "FONT SYSTEM DejaVu Sans,13px;Liberation Sans,13px\n"
           "FONT SMALLSYSTEMFONT DejaVu Sans,11px\n"
           "FONT SMALLEMPHASIZEDSYSTEMFONT DejaVu Sans,11px,bold\n"
           "FONT WINDOWTITLE DejaVu Sans,13px,bold\n"
           "FONT PUSHBUTTON DejaVu Sans,12px\n");
  struct Case {
    uint16_t id;
    uint16_t size;
    uint8_t style;
  };
  for (const Case& c : {Case{5, 13, 0}, Case{1, 11, 0}, Case{2, 11, 1}, Case{104, 13, 1}, Case{105, 12, 0},
                        Case{107, 13, 1}}) {
    SCOPED_TRACE(c.id);
    const FontResult f = FontOf(c.id);
    EXPECT_EQ(f.name, "~DejaVu Sans");
    EXPECT_EQ(f.size, c.size);
    EXPECT_EQ(f.style, c.style);
  }
}

TEST_F(ThemeFonts, TheStagedThemeNamesAnInstalledFontForEveryRole) {
  FILE* file = std::fopen(ZINT_APP_DIR "/Themes/Dura107/Setup.txt", "r");
  ASSERT_NE(file, nullptr);
  KivoTheme* theme = KivoNewPropertyList();
  ASSERT_TRUE(KivoParseThemeSetupStream("Dura107", file, theme));
  std::fclose(file);
  KivoSetCurrentTheme(theme, "Dura107");
  EXPECT_TRUE(KivoThemeDrawsByHand());
  for (uint16_t id : {1, 2, 5, 100, 101, 104, 105, 106, 150}) {
    SCOPED_TRACE(id);
    uint32_t size = 0;
    // Without a buffer this only asks whether the theme itself holds an entry for the id.
    // Otherwise a built-in font could stand in for a missing line and the checks below would still
    // pass.
    EXPECT_EQ(KivoGetProperty(theme, kThemeFontType, id, &size, nullptr), noErr);
    const FontResult f = FontOf(id);
    EXPECT_EQ(f.name, "~DejaVu Sans");
    EXPECT_GE(f.size, 11);
    EXPECT_LE(f.size, 13);
  }
  EXPECT_EQ(FontOf(104).style, 1);
  EXPECT_EQ(FontOf(2).style, 1);
  EXPECT_EQ(FontOf(5).style, 0);
}

// Ids 1 and 2 have no entries here and follow font 0, going from 22 to 20 pixels, with 2 also made
// bold. Ids 108 and 109 follow the push button font instead, at 20 and 18.
TEST_F(ThemeFonts, SmallSizesDeriveFromTheThemesFontZero) {
  ParsedTheme t("FONT PUSHBUTTON Liberation Sans,22px\n");
  const char* zero = "DejaVu Sans,22px";
  // Font 0 is stored directly as a property rather than through a FONT line. The length leaves out
  // the terminating zero.
  KivoSetProperty(t.theme, kThemeFontType, 0, static_cast<uint32_t>(std::strlen(zero)), zero);
  t.MakeCurrent();
  struct Case {
    uint16_t id;
    const char* name;
    uint16_t size;
    uint8_t style;
  };
  for (const Case& c : {Case{0, "~DejaVu Sans", 22, 0}, Case{1, "~DejaVu Sans", 20, 0}, Case{2, "~DejaVu Sans", 20, 1},
                        Case{108, "~Liberation Sans", 20, 0}, Case{109, "~Liberation Sans", 18, 0}}) {
    SCOPED_TRACE(c.id);
    const FontResult f = FontOf(c.id);
    EXPECT_EQ(f.name, c.name);
    EXPECT_EQ(f.size, c.size);
    EXPECT_EQ(f.style, c.style);
  }
}

TEST_F(ThemeFonts, ThemesWithoutFontLinesUseTheBuiltInSets) {
  // Hand-drawn: the platform's own fonts of the roles first.
  UseTheme("DRAWBYHAND 1\n");
  char platform[256];
  uint16_t points = 0;
  uint8_t style = 0;
  ASSERT_TRUE(KivoThemeFontToNSFont("kThemeSystemFont", platform, &points, &style));
  EXPECT_EQ(points, 13);
  // The failing call gets the same buffer, and the name in it is compared further down, so a
  // failure must leave the name alone.
  EXPECT_FALSE(KivoThemeFontToNSFont("kThemeNoSuchFont", platform, &points, &style));
  const FontResult system = FontOf(0);
  EXPECT_EQ(system.name, std::string("~") + platform);
  EXPECT_EQ(system.size, 13);
  EXPECT_EQ(FontOf(2).style, 1);  // small emphasized
  EXPECT_EQ(FontOf(1).size, 11);
  EXPECT_EQ(FontOf(107).style, 1);
  // Image theme: the Windows-like sets, which this machine may not have.
  UseTheme("DRAWBYHAND 0\n");
  const FontResult small = FontOf(2);
  // Only the bold bit and the "~" prefix are checked, because the font actually chosen depends on
  // what is installed.
  EXPECT_EQ(small.style & 1, 1);
  EXPECT_EQ(small.name[0], '~');
}

TEST_F(ThemeFonts, JapaneseUsesItsOwnKeysAndSizes) {
  UseTheme("FONT SYSTEM DejaVu Sans,13px\nJPFONT SYSTEM Liberation Sans,15px\n");
  EXPECT_EQ(FontOf(5).name, "~DejaVu Sans");
  // Id 5 was already asked for before the switch, so this also shows that an earlier answer is not
  // reused for another language.
  KivoSetLanguage(5);
  const FontResult japanese = FontOf(5);
  EXPECT_EQ(japanese.name, "~Liberation Sans");
  EXPECT_EQ(japanese.size, 15);
  // No Japanese specification: the language's default font at its sizes.
  EXPECT_EQ(FontOf(104).size, 12);
  EXPECT_EQ(FontOf(104).style, 1);
  EXPECT_EQ(FontOf(100).size, 10);
  EXPECT_EQ(FontOf(109).size, 8);
}

TEST_F(ThemeFonts, TheTildeFontIsRegisteredOnceAndDrawsAsItsFont) {
  UseTheme("FONT PUSHBUTTON DejaVu Sans,12px\n");
  const int32_t before = KivoCountFonts();
  FontOf(105);
  const int32_t after = KivoCountFonts();
  FontOf(105);
  FontOf(105);
  // An earlier test in the same process may have registered the copy already, so growth of 0 is as
  // valid as 1.
  EXPECT_LE(after - before, 1);
  EXPECT_EQ(KivoCountFonts(), after);
  const KivoFontEntry* tilde = KivoFindFontRecord("~DejaVu Sans", true);
  const KivoFontEntry* plain = KivoFindFontRecord("DejaVu Sans", true);
  ASSERT_NE(tilde, nullptr);
  ASSERT_NE(plain, nullptr);
  EXPECT_NE(tilde->number, plain->number);
  EXPECT_EQ(tilde->ascent, plain->ascent);
  EXPECT_EQ(KivoFindFontRecord("~Nothing At All", true), nullptr);

  TestPort port(120, 30);
  EXPECT_EQ(UseThemeFont(105, 0), noErr);
  int16_t number = 0;
  GetFNum("~DejaVu Sans", &number);
  EXPECT_EQ(KivoGetTextFont(), number);
  EXPECT_FLOAT_EQ(KivoGetTextSizeFloat(), 12.0f);
  EXPECT_EQ(KivoGetTextFace(), 0);
  // The copy measures like the font it copies.
  const float themed = TextWidth("Adagio", 0, 6);
  // Only the font number changes; size and face stay as UseThemeFont set them, so the two widths
  // can be compared.
  TextFont(plain->number);
  EXPECT_FLOAT_EQ(TextWidth("Adagio", 0, 6), themed);
}

TEST_F(ThemeFonts, TheStandardThemeFontNumberIsCachedUntilReset) {
  UseTheme("FONT SMALLSYSTEMFONT Liberation Sans,11px\n");
  const int16_t number = KivoGetThemeFontNumber();
  int16_t expected = 0;
  GetFNum("~Liberation Sans", &expected);
  EXPECT_EQ(number, expected);
  UseTheme("FONT SMALLSYSTEMFONT DejaVu Sans,11px\n");  // a theme change resets the cache
  const int16_t next = KivoGetThemeFontNumber();
  GetFNum("~DejaVu Sans", &expected);  // registered by that call
  EXPECT_EQ(next, expected);
  EXPECT_NE(next, number);
  // After the reset the number is worked out again, and it is the same one because the font is
  // already registered.
  KivoResetThemeFontNumbers();
  EXPECT_EQ(KivoGetThemeFontNumber(), expected);
}

}  // namespace
