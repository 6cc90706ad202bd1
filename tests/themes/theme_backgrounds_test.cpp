// Tests of theme backgrounds and values: brushes erased in their image, colour or default grey, the brush cache, window backgrounds, window transitions and shadows.
#include <gtest/gtest.h>

#include "tests/themes/theme_fixture.h"
#include "toolkit/graphics/colour.h"
#include "toolkit/graphics/graphics_hooks.h"

namespace {

using ThemeBackgrounds = ThemeLayer;

// Parses the text into a record and hands it to the theme manager. MakeCurrent clears the helper's
// pointer, so the destructor of t does not release the record that is now current. A failed
// ASSERT_TRUE leaves this function only: the calling test goes on with the theme that was current
// before.
void UseTheme(const std::string& text) {
  ParsedTheme t(text);
  ASSERT_TRUE(t.ok);
  t.MakeCurrent();
}

// The pixels of a 4 x 3 port erased after setting the brush, row by row.
std::vector<uint32_t> Erased(uint16_t brush) {
  // A new TestPort becomes the current port, so the brush and the erase below both go to it.
  TestPort port(4, 3);
  // No test expects this colour, so a pixel that EraseRect leaves out shows up in the comparison.
  port.Clear(0xFF123456u);
  EXPECT_EQ(SetThemeBackground(brush, 32, true), noErr);
  // Rect is ordered top, left, bottom, right: 3 rows of 4 pixels, the whole port.
  const Rect r{0, 0, 3, 4};
  EraseRect(&r);
  std::vector<uint32_t> pixels;
  for (int32_t y = 0; y < 3; ++y)
    for (int32_t x = 0; x < 4; ++x) pixels.push_back(port.Pixel(x, y));
  return pixels;
}

// 12 is the 4 x 3 pixels that Erased returns; the two sizes must change together.
std::vector<uint32_t> Solid(uint32_t colour) { return std::vector<uint32_t>(12, colour); }

// A 'tbrh' brush image of width x height pixels 0x00RRGGBB.
std::vector<uint8_t> BrushImage(int16_t width, int16_t height, const std::vector<uint32_t>& rgb) {
  // Width and height take 2 bytes each in the machine's byte order, then each pixel takes 4.
  // Pixels not given in rgb stay zero, and rgb must not hold more than width x height entries,
  // since the loop writes one pixel per entry.
  std::vector<uint8_t> bytes(4 + static_cast<size_t>(width * height * 4));
  std::memcpy(bytes.data(), &width, 2);
  std::memcpy(bytes.data() + 2, &height, 2);
  for (size_t i = 0; i < rgb.size(); ++i) {
    // The first byte of each pixel stays 0: 0x336699 is stored as 00 33 66 99.
    bytes[4 + 4 * i + 1] = static_cast<uint8_t>(rgb[i] >> 16);
    bytes[4 + 4 * i + 2] = static_cast<uint8_t>(rgb[i] >> 8);
    bytes[4 + 4 * i + 3] = static_cast<uint8_t>(rgb[i]);
  }
  return bytes;
}

TEST_F(ThemeBackgrounds, BrushesWithoutImageOrColourEraseInTheDefaultGreys) {
  UseTheme("# an image theme without brushes\n");
  EXPECT_EQ(Erased(kThemeBrushMenuPane), Solid(0xFFF0F0F0u));
  EXPECT_EQ(Erased(kThemeBrushDialogActive), Solid(0xFFC0C0C0u));
  EXPECT_EQ(Erased(kThemeBrushBlack), Solid(0xFF000000u));
  EXPECT_EQ(Erased(kThemeBrushWhite), Solid(0xFFFFFFFFu));
  UseTheme("DRAWBYHAND 1\n");
  // 60947 is 0xEE13 as a 16-bit component; its high byte, 0xEE, is what reaches the pixel. In the
  // same way 11140 is 0x2B84 and gives 0x2B.
  EXPECT_EQ(Erased(kThemeBrushMenuPane), Solid(0xFFEEEEEEu));  // 60947
  EXPECT_EQ(Erased(kThemeBrushDialogActive), Solid(0xFFEEEEEEu));
  KivoSetDarkModeRequest(1);
  KivoUpdateDarkMode();
  ASSERT_TRUE(KivoIsDarkMode());
  EXPECT_EQ(Erased(kThemeBrushDialogActive), Solid(0xFF2B2B2Bu));  // 11140, the cache emptied by the switch
  // Leaving dark mode has to empty the cache as well, or the 0x2B pattern just built for this
  // brush would be drawn again.
  KivoSetDarkModeRequest(0);
  KivoUpdateDarkMode();
  EXPECT_EQ(Erased(kThemeBrushDialogActive), Solid(0xFFEEEEEEu));
}

TEST_F(ThemeBackgrounds, ThemeColoursAndBrushImagesComeFirst) {
  ParsedTheme t("THEMECOLOR MenuPane 10 20 30\nTHEMECOLOR DialogActive 200 100 50\n");
  const std::vector<uint8_t> image = BrushImage(2, 2, {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF});
  // The image has to be added before MakeCurrent, after which t no longer holds the record.
  KivoSetProperty(t.theme, kThemeBrushImageType, kThemeBrushDialogActive, static_cast<uint32_t>(image.size()),
                  image.data());
  t.MakeCurrent();
  // Setup.txt gives the components in decimal: 10 20 30 becomes 0A 14 1E.
  EXPECT_EQ(Erased(kThemeBrushMenuPane), Solid(0xFF0A141Eu));
  const uint32_t R = 0xFFFF0000u, G = 0xFF00FF00u, B = 0xFF0000FFu, W = 0xFFFFFFFFu;
  // The image wins over the colour 200 100 50 and repeats every 2 pixels both ways: the first row
  // reads R G R G, the second B W B W, and the third is the first again.
  EXPECT_EQ(Erased(kThemeBrushDialogActive), (std::vector<uint32_t>{R, G, R, G, B, W, B, W, R, G, R, G}));
}

TEST_F(ThemeBackgrounds, MalformedBrushImagesFallBackToTheColour) {
  // In turn: a width of zero, a width of 200, two bytes that do not even fill the 4-byte header,
  // and an image shorter than its header says.
  for (const std::vector<uint8_t>& image :
       {BrushImage(0, 2, {}), BrushImage(200, 1, {}), std::vector<uint8_t>{2, 0}, [] {
          auto cut = BrushImage(4, 4, std::vector<uint32_t>(16, 0xFF0000));
          // A 4 x 4 image needs 4 + 64 = 68 bytes; 20 leave the header and 4 of the 16 pixels.
          cut.resize(20);
          return cut;
        }()}) {
    ParsedTheme t("THEMECOLOR DialogActive 1 2 3\n");
    KivoSetProperty(t.theme, kThemeBrushImageType, 1, static_cast<uint32_t>(image.size()), image.data());
    t.MakeCurrent();
    EXPECT_EQ(Erased(kThemeBrushDialogActive), Solid(0xFF010203u));
  }
}

TEST_F(ThemeBackgrounds, PatternsAreBuiltOncePerBrushUntilTheThemeChanges) {
  UseTheme("THEMECOLOR MenuPane 10 20 30\n");
  // The build count is a running total, so only its growth from here is compared.
  const int32_t start = KivoThemeBrushBuildCount();
  Erased(kThemeBrushMenuPane);
  Erased(kThemeBrushMenuPane);
  EXPECT_EQ(KivoThemeBrushBuildCount() - start, 1);
  // The brush is the same but the theme is new, so a pattern kept from the first theme would give
  // 0A141E instead of 1E140A.
  UseTheme("THEMECOLOR MenuPane 30 20 10\n");
  EXPECT_EQ(Erased(kThemeBrushMenuPane), Solid(0xFF1E140Au));
  EXPECT_EQ(KivoThemeBrushBuildCount() - start, 2);
}

TEST_F(ThemeBackgrounds, BrushesPastTheCacheAreDrawnUncached) {
  UseTheme("# nothing\n");
  // 40000 and 65533 do not fit a signed 16-bit number, so an index read as signed would turn
  // negative. Two erases give two builds, as nothing is kept for these brushes.
  for (uint16_t brush : {uint16_t{104}, uint16_t{1000}, uint16_t{40000}, uint16_t{65533}}) {
    SCOPED_TRACE(brush);
    const int32_t start = KivoThemeBrushBuildCount();
    EXPECT_EQ(Erased(brush), Solid(0xFFC0C0C0u));
    EXPECT_EQ(Erased(brush), Solid(0xFFC0C0C0u));
    EXPECT_EQ(KivoThemeBrushBuildCount() - start, 2);
  }
}

TEST_F(ThemeBackgrounds, WindowBackgroundsNeedABrushImage) {
  // The hook is a plain function pointer and its lambda can capture nothing, hence the static,
  // which is reset for repeated runs.
  static uint16_t stored = 0;
  stored = 0;
  KivoSetStoreWindowBrushProc([](KivoPort*, uint16_t brush) { stored = brush; });
  ParsedTheme t("THEMECOLOR UtilityWindowActive 0 0 255\n");
  const std::vector<uint8_t> image = BrushImage(1, 1, {0x336699});
  KivoSetProperty(t.theme, kThemeBrushImageType, kThemeBrushUtilityActive, static_cast<uint32_t>(image.size()),
                  image.data());
  t.MakeCurrent();
  TestPort window(3, 2);
  TestPort other(1, 1);  // current while the window's background is set
  window.Clear(0xFF000000u);
  // Black and MenuPane have no image here. Both are refused, with or without the update flag, and
  // the store hook is not called.
  EXPECT_EQ(SetThemeWindowBackground(window.port(), kThemeBrushBlack, false), kThemeNoBrushErr);
  EXPECT_EQ(SetThemeWindowBackground(window.port(), kThemeBrushMenuPane, true), kThemeNoBrushErr);
  EXPECT_EQ(stored, 0);
  // The same black brush is accepted for the current port, where a default colour is enough.
  EXPECT_EQ(SetThemeBackground(kThemeBrushBlack, 32, true), noErr);
  // Without the update flag the background changes but nothing is erased.
  EXPECT_EQ(SetThemeWindowBackground(window.port(), kThemeBrushUtilityActive, false), noErr);
  EXPECT_EQ(stored, kThemeBrushUtilityActive);
  EXPECT_EQ(window.Pixel(0, 0), 0xFF000000u);
  // The call works on another port than the current one and must leave the current port as it was.
  EXPECT_EQ(qd.thePort, other.port());
  EXPECT_EQ(SetThemeWindowBackground(window.port(), kThemeBrushUtilityActive, true), noErr);
  for (int32_t y = 0; y < 2; ++y)
    for (int32_t x = 0; x < 3; ++x) EXPECT_EQ(window.Pixel(x, y), 0xFF336699u);
  // Takes the hook out again so that it does not stay installed for later tests.
  KivoSetStoreWindowBrushProc(nullptr);
}

TEST_F(ThemeBackgrounds, WindowTransitionsFallBackToTheDefaultThenToBuiltInValues) {
  UseTheme("# none\n");
  KivoThemeWindowTransition t{};
  KivoGetThemeWindowTransition(101, &t);
  EXPECT_EQ(t.firstTransition, 1u);
  EXPECT_EQ(t.firstDuration, 100);
  EXPECT_EQ(t.secondTransition, 1u);
  EXPECT_EQ(t.secondDuration, 100);
  EXPECT_EQ(t.transparency, 85);
  // The built-in values depend on the window number: 105 gets transparency 200 where 101 gets 85,
  // and 7 has no first transition.
  KivoGetThemeWindowTransition(105, &t);
  EXPECT_EQ(t.transparency, 200);
  KivoGetThemeWindowTransition(7, &t);
  EXPECT_EQ(t.firstTransition, 0u);
  EXPECT_EQ(t.firstDuration, 100);
  KivoThemeWindowShadow s{};
  KivoGetThemeWindowShadow(106, &s);
  EXPECT_EQ(s.numbers[0], 0);
  UseTheme("WINDOWEFFECT ANYTHING FROMLEFT 9 FADE 8 7 6\nWINDOWEFFECT FLOATINGWINDOW FROMTOP 1 NONE 2 3\n"
           "WINDOWSHADOW ANY 1 2 3 4 5 0x010203\n");
  // 101 has no entry of its own and takes the ANYTHING line: FROMLEFT is 2, and the last number,
  // 6, lands in further.
  KivoGetThemeWindowTransition(101, &t);
  EXPECT_EQ(t.firstTransition, 2u);
  EXPECT_EQ(t.further, 6);
  KivoGetThemeWindowTransition(105, &t);
  EXPECT_EQ(t.firstTransition, 1u);
  // 105 uses the FLOATINGWINDOW line, whose last number is 3, rather than ANYTHING's 7 or the
  // built-in 200.
  EXPECT_EQ(t.transparency, 3);
  KivoGetThemeWindowShadow(106, &s);
  EXPECT_EQ(s.numbers[4], 5);
}

TEST_F(ThemeBackgrounds, DarkAppearanceIsPermittedByDarkModeInAnyValueOrByHand) {
  // The presence of DARKMODE counts, not its value, so even 0 permits dark mode.
  UseTheme("DARKMODE 0\n");
  EXPECT_TRUE(KivoThemePermitsDarkMode());
  UseTheme("DRAWBYHAND 1\n");
  EXPECT_TRUE(KivoThemePermitsDarkMode());
  // DRAWBYHAND is different: 2 neither turns hand drawing on nor permits dark mode.
  UseTheme("DRAWBYHAND 2\n");
  EXPECT_FALSE(KivoThemePermitsDarkMode());
  EXPECT_FALSE(KivoThemeDrawsByHand());
  EXPECT_EQ(KivoGetGraphicsHooks().themeDrawByHand(), 0);
}

}  // namespace
