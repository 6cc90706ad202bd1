// Pixel tests of the controls in the hand-drawn desktop theme, light and dark: every button kind in its normal, pressed, disabled and default states, scroll bars, a slider, tabs, a progress bar and a list with a selection, against reference images.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "tests/ui/support/control_fixture.h"
#include "tests/ui/support/reference_image.h"
#include "toolkit/text/fonts.h"
#include "toolkit/text/text.h"
#include "toolkit/themes/theme_controls.h"
#include "toolkit/ui/lists.h"

namespace {

// Draws controls off fixed coordinates into a fresh window and checks the pixels, against stored
// reference images or by counting and comparing colours. The fixture loads the application's theme
// and fonts once per test; the tests then call SetDark, Open, Add and a draw call in that order,
// because Open already paints the background. The image tests repeat this for light and dark in
// one body, so each pass disposes of its own window before the next Open. All of them share the
// inherited window pointer.
class ControlDrawingTest : public ControlsLayer {
 protected:
  void SetUp() override {
    ControlsLayer::SetUp();
    KivoSetFontsFolder(ZINT_APP_DIR "/Fonts");
    KivoInstallTextHooks();
    // The application's own theme.
    KivoTheme* theme = KivoNewPropertyList();
    FILE* file = std::fopen(ZINT_TEST_DATA "/../../resources/themes/Dura107/Setup.txt", "r");
    ASSERT_NE(file, nullptr);
    ASSERT_TRUE(KivoParseThemeSetupStream("Dura107", file, theme));
    std::fclose(file);
    KivoSetCurrentTheme(theme, "Dura107");
    // The base fixture's window goes, since every test opens one of the size it needs; until Open
    // runs, the pointer must not be used.
    DisposeWindow(window);
  }
  void Open(int16_t width, int16_t height) {
    // Rect takes top, left, bottom, right, so height comes before width: Open(400, 170) gives
    // {100, 100, 270, 500}.
    window = ControlsLayer::Make(8, true, Rect{100, 100, static_cast<int16_t>(100 + height),
                                                static_cast<int16_t>(100 + width)});
    SetPort(&window->port);
    // The background has to be chosen before EraseRect, which fills with it.
    SetThemeBackground(static_cast<uint16_t>(window->themeBrush), 32, true);
    EraseRect(&window->port.portRect);
  }
  // The minimum is fixed at 0, and the default maximum of 1 suits check boxes and radio buttons,
  // whose value is 0 or 1.
  ControlHandle Add(Rect r, const char* title, int16_t procID, int16_t value = 0, int16_t max = 1) {
    return NewControl(window, &r, title, true, value, 0, max, procID, 0);
  }
};

void DrawLabel(const Rect* r, uint16_t, const ThemeButtonDrawInfo*, uint32_t, int16_t, bool) {
  FontInfo fi{};
  GetFontInfo(&fi);
  const char* text = "Bevel";
  const auto width = static_cast<int16_t>(KivoTextWidthUtf8(text, 0, 5));
  // MoveTo wants the baseline, so the ascent is added to the top of the centred line. For a rect
  // from v 136 to 158 with ascent 10 and descent 3: 147 - 6 + 10 = 151.
  MoveTo(static_cast<int16_t>((r->left + r->right - width) / 2),
         static_cast<int16_t>((r->top + r->bottom) / 2 - (fi.ascent + fi.descent) / 2 + fi.ascent));
  KivoDrawUtf8Text(text, 0, 5);
}

struct State {
  const char* name;
  uint8_t hilite;
  uint16_t adornment;
};
// A hilite of 255 makes a control inactive; the other non-zero value stands for a pressed part.
constexpr State kStates[] = {{"Normal", 0, 0}, {"Pressed", 10, 0}, {"Disabled", 255, 0}, {"Default", 0, 1}};

TEST_F(ControlDrawingTest, ButtonsInEveryState) {
  for (const bool isDark : {false, true}) {
    SetDark(isDark);
    Open(400, 170);
    for (int16_t column = 0; column < 4; ++column) {
      const State& s = kStates[column];
      // Columns start at 10, 106, 202 and 298; with controls 80 wide the last ends at 378, inside
      // the 400-pixel window.
      const auto left = static_cast<int16_t>(10 + 96 * column);
      ControlHandle push = Add(Rect{10, left, 30, static_cast<int16_t>(left + 80)}, s.name, pushButProc);
      ControlHandle check = Add(Rect{44, left, 60, static_cast<int16_t>(left + 80)}, "Check", checkBoxProc, 1);
      ControlHandle off = Add(Rect{64, left, 80, static_cast<int16_t>(left + 80)}, "Check", checkBoxProc, 0);
      ControlHandle radio = Add(Rect{88, left, 104, static_cast<int16_t>(left + 80)}, "Radio", radioButProc, 1);
      ControlHandle radioOff = Add(Rect{108, left, 124, static_cast<int16_t>(left + 80)}, "Radio", radioButProc, 0);
      for (ControlHandle c : {push, check, off, radio, radioOff}) {
        (*c)->adornment = s.adornment;
        HiliteControl(c, s.hilite);
        Draw1Control(c);
      }
      // The bevel button is drawn without a control, so its state is derived from the hilite here.
      // 255 is tested first, as it would otherwise count as pressed.
      const ThemeButtonDrawInfo info{s.hilite == 255 ? kThemeStateInactive
                                                     : s.hilite ? kThemeStatePressed : kThemeStateActive,
                                     0, s.adornment};
      const Rect bevel{136, left, 158, static_cast<int16_t>(left + 80)};
      DrawThemeButton(&bevel, 3, &info, nullptr, nullptr, DrawLabel, 0);
    }
    EXPECT_TRUE(MatchesReference(&window->port, isDark ? "buttons-dark" : "buttons-light"));
    KillControls(window);
    DisposeWindow(window);
  }
  // The last window is already disposed of, so no stale pointer is left to the base fixture.
  window = nullptr;
}

void SetTab(ControlHandle tabs, int16_t n, const char* name) {
  uint8_t record[kControlTabInfoSize] = {};
  // The name starts at byte 4 of the zeroed record. Copying at most size - 5 bytes keeps the last
  // byte zero, so a long name is cut but still terminated.
  std::strncpy(reinterpret_cast<char*>(record + 4), name, kControlTabInfoSize - 5);
  SetControlData(tabs, n, kControlTabInfoTag, sizeof record, record);
}

TEST_F(ControlDrawingTest, TracksTabsAndProgress) {
  for (const bool isDark : {false, true}) {
    SetDark(isDark);
    Open(320, 200);
    Add(Rect{10, 290, 150, 305}, "", scrollBarProc, 3, 10);
    ControlHandle inactive = Add(Rect{10, 266, 150, 281}, "", scrollBarProc, 3, 10);
    HiliteControl(inactive, 255);
    Add(Rect{160, 10, 175, 250}, "", scrollBarProc, 7, 10);
    Add(Rect{130, 10, 150, 250}, "", 48, 30, 100);
    Add(Rect{112, 10, 124, 250}, "", kControlProgressBarProc, 40, 100);
    ControlHandle tabs = Add(Rect{10, 10, 100, 250}, "", kControlTabSmallProc, 2, 3);
    SetTab(tabs, 1, "Page");
    SetTab(tabs, 2, "Staves");
    SetTab(tabs, 3, "Notes");
    // The titles were set after the control was made, so it is drawn again before the comparison.
    Draw1Control(tabs);
    EXPECT_TRUE(MatchesReference(&window->port, isDark ? "tracks-dark" : "tracks-light"));
    KillControls(window);
    DisposeWindow(window);
  }
  window = nullptr;
}

TEST_F(ControlDrawingTest, LabelsTakeTheThemeTextEffects) {
  Open(360, 130);
  // One red pass for active push buttons, active static texts and front tabs.
  KivoThemeTextEffect red{};
  red.count = 1;
  red.vectors[0].colour = RGBColor{0xFFFF, 0, 0};
  // A key is the control kind times 256 plus a state: 127 * 256 + 1 = 32513 for active static
  // texts.
  for (uint32_t key : {0u * 256 + 1, 127u * 256 + 1, 1000u * 256 + 3})
    KivoSetProperty(KivoGetCurrentTheme(), kThemeTextEffectType, key, sizeof red, &red);
  // Counts clearly red pixels, leaving out pale edge blends: 0xE03030 counts, 0xFF8080 does not.
  const auto reddish = [this](const Rect& r) {
    int n = 0;
    for (int16_t v = r.top; v < r.bottom; ++v)
      for (int16_t h = r.left; h < r.right; ++h) {
        const uint32_t p = Pixel(h, v);
        n += (p >> 16) > 0xC0 && (p >> 8 & 0xFF) < 0x50 && (p & 0xFF) < 0x50;
      }
    return n;
  };
  // An icon title shows the text after its comma, like a plain one.
  const Rect iconBounds{10, 10, 30, 90}, plainBounds{10, 110, 30, 190};
  Draw1Control(Add(iconBounds, "ICON:5,Text", pushButProc));
  Draw1Control(Add(plainBounds, "Text", pushButProc));
  // This comes before the comparison because two buttons without any label would match as well.
  EXPECT_GT(reddish(iconBounds), 10);
  // Both buttons have the same size and lie 100 pixels apart, hence h + 100.
  for (int16_t v = iconBounds.top; v < iconBounds.bottom; ++v)
    for (int16_t h = iconBounds.left; h < iconBounds.right; ++h)
      ASSERT_EQ(Pixel(h, v), Pixel(static_cast<int16_t>(h + 100), v)) << h << "," << v;

  const Rect text{40, 10, 56, 150}, dimmed{40, 170, 56, 310};
  ControlHandle active = Add(text, "", kControlStaticTextProc);
  ControlHandle inactive = Add(dimmed, "", kControlStaticTextProc);
  for (ControlHandle c : {active, inactive}) SetControlData(c, 0, kControlTextTag, 5, "Score");
  HiliteControl(inactive, 255);
  Draw1Control(active);
  Draw1Control(inactive);
  EXPECT_GT(reddish(text), 10);
  EXPECT_EQ(reddish(dimmed), 0);  // the theme has no effect for inactive texts

  const Rect strip{70, 10, 88, 250};
  ControlHandle tabs = Add(Rect{70, 10, 120, 250}, "", kControlTabSmallProc, 1, 2);
  SetTab(tabs, 1, "Page");
  SetTab(tabs, 2, "Notes");
  Draw1Control(tabs);
  const Rect front{70, 10, 88, 60};
  EXPECT_GT(reddish(front), 10);
  // The front area is part of the strip, so a difference of 0 means no red lies right of h 60,
  // where the second tab's label would be.
  EXPECT_EQ(reddish(strip) - reddish(front), 0);  // the back tab keeps its plain label
}

TEST_F(ControlDrawingTest, ListWithASelection) {
  for (const bool isDark : {false, true}) {
    SetDark(isDark);
    Open(160, 120);
    const Rect view{10, 10, 110, 130}, data{0, 0, 8, 1};
    const ListDefSpec spec = KivoMakeListDefSpec(KivoTextListDefProc);
    ListHandle list = nullptr;
    // Eight rows of 18 pixels need 144, but the view is 100 high, so there is room to scroll.
    ASSERT_EQ(LNew(&view, &data, Point{18, 0}, &spec, window, true, false, false, true, &list), noErr);
    for (int16_t r = 0; r < 8; ++r) {
      const std::string text = "Page " + std::to_string(r + 1);
      LSetCell(text.data(), static_cast<int16_t>(text.size()), Cell{r, 0}, list);
    }
    LSetSelect(true, Cell{2, 0}, list);
    // One row down puts "Page 2" at the top and the selected "Page 3" second, so the image covers
    // the scroll offset as well as the selection.
    LScroll(0, 1, list);
    DrawThemeListBoxFrame(&view, kThemeStateActive);
    EXPECT_TRUE(MatchesReference(&window->port, isDark ? "list-dark" : "list-light"));
    LDispose(list);
    DisposeWindow(window);
  }
  window = nullptr;
}

}  // namespace
