// Tests of the drawn menus: a pulled-down menu with a check mark, a shortcut, a separator, a disabled item and a submenu triangle compared with reference images, light, dark and in the generated image theme; the theme's images and text effects in the bar, titles and items; the separator and title metrics.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "tests/graphics/support/test_port.h"
#include "tests/support/staged_themes.h"
#include "tests/themes/theme_fixture.h"
#include "tests/ui/support/menu_fixture.h"
#include "tests/ui/support/reference_image.h"
#include "toolkit/graphics/colour.h"
#include "toolkit/graphics/offscreens.h"
#include "toolkit/themes/appearance.h"
#include "toolkit/themes/theme_images.h"
#include "toolkit/text/fonts.h"
#include "toolkit/themes/themes.h"

namespace {

bool gDark = false;
bool DarkHook() { return gDark; }
void SetDark(bool dark) {
  gDark = dark;
  KivoSetDarkModeRequest(dark ? 1 : 0);
  KivoUpdateDarkMode();
}

class MenuDrawingTest : public MenuLayer {
 protected:
  void SetUp() override {
    MenuLayer::SetUp();
    KivoTheme* theme = KivoNewPropertyList();
    const uint8_t one = 1;
    KivoSetProperty(theme, kThemeValueType, kThemeDrawByHandValue, 1, &one);
    KivoSetCurrentTheme(theme, "Hand");
    gDark = false;
    KivoGetGraphicsHooks().isDarkMode = DarkHook;
  }
  void TearDown() override {
    SetDark(false);
    KivoResetWindows();
    KivoDisposeCurrentTheme();
    MenuLayer::TearDown();
  }
};

// The test menu: a checked item with a shortcut, a separator, a disabled
// item, an item leading to a submenu, and an item with a shortcut.
MenuHandle TestMenu() {
  MenuHandle menu = NewMenu(20, "Edit");
  AppendMenu(menu, "/OOpen;(-;(Disabled;More;/SSave");
  CheckMenuItem(menu, 1, true);
  SetMenuItemHierarchicalID(menu, 4, 21);
  MenuHandle sub = NewMenu(21, "Sub");
  AppendMenu(sub, "Deep");
  InsertMenu(menu, 0);
  InsertMenu(sub, -1);
  return menu;
}

// Pulls the menu down in a window of its own, hilites its fifth item and
// compares the window with the reference.
void ExpectPulledDown(MenuHandle menu, const std::string& reference) {
  Rect r{40, 30, 0, 0};
  (*menu)->defProc(kMenuSizeMsg, menu, &r, Point{}, nullptr);
  r.right = static_cast<int16_t>(r.left + (*menu)->menuWidth);
  r.bottom = static_cast<int16_t>(r.top + (*menu)->menuHeight);
  WindowPtr w = KivoNewOverlayWindow(&r, nullptr, 10);
  ASSERT_NE(w, nullptr);
  (*menu)->menuWindow = w;
  (*menu)->defProc(kMenuDrawMsg, menu, &r, Point{}, nullptr);
  const Rect save = KivoGetMenuItem(menu, 5)->itemRect;
  int16_t item = 0;
  (*menu)->defProc(kMenuChooseMsg, menu, &r,
                   Point{static_cast<int16_t>(r.top + (save.top + save.bottom) / 2), static_cast<int16_t>(r.left + 10)},
                   &item);
  EXPECT_EQ(item, 5);
  EXPECT_TRUE(MatchesReference(&w->port, reference));
  (*menu)->menuWindow = nullptr;
  KivoDisposeOverlayWindow(w);
}

TEST_F(MenuDrawingTest, APulledDownMenuMatchesItsReference) {
  MenuHandle menu = TestMenu();
  for (const bool dark : {false, true}) {
    SetDark(dark);
    ExpectPulledDown(menu, std::string("menu-") + (dark ? "dark" : "light"));
  }
}

// A menu of a thousand items is drawn from what its first item made: the
// brush's tile and the item font are not made again for every item (5 s
// before: each item read the brush pixel by pixel and asked fontconfig for
// its font again). Items that fall outside the port are not drawn.
TEST_F(MenuDrawingTest, AThousandItemsAreDrawnFromWhatTheFirstMade) {
  const std::vector<uint8_t> data = [] {
    std::ifstream in(std::string(ZINT_TEST_DATA) + "/crashes/G6-menu-1000-items.menu_resource", std::ios::binary);
    return std::vector<uint8_t>{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }();
  MenuHandle menu = KivoMenuFromResourceData(300, data.data(), static_cast<int32_t>(data.size()));
  ASSERT_NE(menu, nullptr);
  ASSERT_EQ(CountMenuItems(menu), 1000);
  Rect r{23, 0, 0, 0};
  (*menu)->defProc(kMenuSizeMsg, menu, &r, Point{}, nullptr);
  TestPort port(std::min<int16_t>((*menu)->menuWidth, 800), std::min<int16_t>((*menu)->menuHeight, 600));
  KivoStandardMenuProc(kMenuDrawMsg, menu, &r, Point{}, nullptr);  // the first drawing makes what is kept
  const int32_t tiles = KivoPatternTileBuildCount(), questions = KivoFontMatchQueryCount();
  KivoStandardMenuProc(kMenuDrawMsg, menu, &r, Point{}, nullptr);
  EXPECT_EQ(KivoPatternTileBuildCount(), tiles);
  EXPECT_EQ(KivoFontMatchQueryCount(), questions);
  DisposeMenu(menu);
}

TEST_F(MenuDrawingTest, MetricsOfTheMenuBodies) {
  int16_t extra = 0, separator = 0, bar = 0;
  GetThemeMenuTitleExtra(&extra, false);
  GetThemeMenuSeparatorHeight(&separator);
  GetThemeMenuBarHeight(&bar);
  EXPECT_EQ(extra, 14);
  EXPECT_EQ(separator, 2);
  EXPECT_EQ(bar, 22);
}

TEST_F(MenuDrawingTest, ASeparatorOnePixelHighGivesTwo92PixelLines) {
  KivoPort* port = KivoNewOffscreen(110, 6, 32, 1);
  ASSERT_NE(port, nullptr);
  KivoPort* saved = nullptr;
  GetPort(&saved);
  SetPort(port);
  ForeColor(blackColor);
  PaintRect(&port->portRect);
  const Rect line{2, 5, 3, 105};
  DrawThemeMenuSeparator(&line);
  SetPort(saved);
  int counts[6] = {};
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 110; ++x) {
      uint32_t p = 0;
      std::memcpy(&p, port->bufferBase + y * port->rowStride + x * 4, 4);
      if ((p & 0xFFFFFF) != 0) ++counts[y];
    }
  EXPECT_EQ(counts[2], 92);
  EXPECT_EQ(counts[3], 92);
  EXPECT_EQ(counts[1] + counts[4], 0);
  KivoDisposeOffscreen(port);
}

// The desktop port with pixels of its own for the menu bar, put back as it
// was afterwards.
class DesktopBacking {
 public:
  DesktopBacking(int16_t width, int16_t height) : saved_(*KivoGetDesktopPort()) {
    KivoPort* desktop = KivoGetDesktopPort();
    KivoOpenPortWithScale(desktop, 1);
    desktop->portRect = Rect{0, 0, height, width};
    KivoSetPortBufferSize(desktop, width, height, 0, 0, true);
  }
  ~DesktopBacking() {
    ClosePort(KivoGetDesktopPort());
    *KivoGetDesktopPort() = saved_;
  }
  DesktopBacking(const DesktopBacking&) = delete;
  DesktopBacking& operator=(const DesktopBacking&) = delete;

 private:
  KivoPort saved_;
};

// 0xRRGGBB of a pixel of a port.
uint32_t PixelOf(KivoPort* port, int16_t h, int16_t v) {
  KivoPort* saved = nullptr;
  GetPort(&saved);
  SetPort(port);
  RGBColor c{};
  GetCPixel(h, v, &c);
  SetPort(saved);
  return static_cast<uint32_t>(c.red >> 8) << 16 | static_cast<uint32_t>(c.green >> 8) << 8 | (c.blue >> 8);
}

// Colours equal within 2 on each channel (images pass through their mask).
::testing::AssertionResult Near(uint32_t actual, uint32_t expected) {
  for (int shift : {0, 8, 16}) {
    const int a = static_cast<int>((actual >> shift) & 0xFF), e = static_cast<int>((expected >> shift) & 0xFF);
    if (a - e > 2 || e - a > 2) return ::testing::AssertionFailure() << std::hex << actual << " is not " << expected;
  }
  return ::testing::AssertionSuccess();
}

// A theme image of one opaque colour.
void PutImage(KivoTheme* theme, uint32_t id, uint32_t rgb) {
  constexpr int16_t kSide = 8;
  std::vector<uint32_t> words(2 + 2 * kSide * kSide, rgb);
  std::memcpy(words.data(), &kSide, 2);
  std::memcpy(reinterpret_cast<uint8_t*>(words.data()) + 2, &kSide, 2);
  std::fill(words.begin() + 1 + kSide * kSide, words.end(), 0xFFFFFFu);  // the mask: opaque
  KivoSetProperty(theme, kThemeImageType, id, static_cast<uint32_t>(KivoThemeImageSize(kSide, kSide)), words.data());
}

TEST_F(MenuDrawingTest, TheThemesImagesReplaceTheFlatColours) {
  DesktopBacking desktop(200, 22);
  const struct {
    const char* what;
    bool images;
    uint32_t bar, selectedTitle, hoveredTitle, selectedItem, hoveredItem;
  } cases[] = {
      {"flat colours", false, 0xECE9D8, 0x0000FF, 0xC0C0FF, 0x0000FF, 0xC0C0FF},
      {"images", true, 0x336699, 0x993366, 0x336699, 0x669933, 0x669933},
  };
  for (const auto& c : cases) {
    ParsedTheme theme("");
    if (c.images) {
      PutImage(theme.theme, 0x2700, 0x336699);
      PutImage(theme.theme, 0x2701, 0x993366);
      PutImage(theme.theme, 0x2704, 0x336699);
      PutImage(theme.theme, 0x2801, 0x669933);
    }
    theme.MakeCurrent();
    const Rect bar{0, 0, 22, 200}, selected{0, 40, 22, 80}, hovered{0, 100, 22, 140};
    DrawThemeMenuBarBackground(&bar, kThemeMenuActive);
    DrawThemeMenuTitle(&bar, &selected, kThemeMenuSelected, 0, nullptr, 0);
    DrawThemeMenuTitle(&bar, &hovered, kThemeMenuUnderMouse, 0, nullptr, 0);
    EXPECT_TRUE(Near(PixelOf(KivoGetDesktopPort(), 10, 10), c.bar)) << c.what;
    EXPECT_TRUE(Near(PixelOf(KivoGetDesktopPort(), 60, 10), c.selectedTitle)) << c.what;
    EXPECT_TRUE(Near(PixelOf(KivoGetDesktopPort(), 120, 10), c.hoveredTitle)) << c.what;
    TestPort pane(100, 60);
    const Rect menu{0, 0, 60, 100}, first{2, 0, 20, 100}, second{22, 0, 40, 100};
    DrawThemeMenuItem(&menu, &first, 0, 0, kThemeMenuSelected, 0, nullptr, 0);
    DrawThemeMenuItem(&menu, &second, 0, 0, kThemeMenuUnderMouse, 0, nullptr, 0);
    EXPECT_TRUE(Near(pane.Pixel(50, 10) & 0xFFFFFF, c.selectedItem)) << c.what;
    EXPECT_TRUE(Near(pane.Pixel(50, 30) & 0xFFFFFF, c.hoveredItem)) << c.what;
  }
}

// What the text callbacks saw: the rect's top-left and the fore colour of each call.
struct TextCall {
  int16_t h, v;
  uint32_t colour;
};
std::vector<TextCall> gCalls;
void Record(const Rect* r) {
  const RGBColor& c = qd.thePort->rgbFgColor;
  gCalls.push_back({r->left, r->top,
                    static_cast<uint32_t>(c.red >> 8) << 16 | static_cast<uint32_t>(c.green >> 8) << 8 | (c.blue >> 8)});
}
void RecordTitle(const Rect* r, ThemeDrawState, int16_t, bool, uint32_t) { Record(r); }
void RecordItem(const Rect* r, int16_t, bool, uint32_t) { Record(r); }

TEST_F(MenuDrawingTest, TitlesAndItemsTakeTheThemesTextEffects) {
  DesktopBacking desktop(200, 22);
  const Rect bar{0, 0, 22, 200}, title{0, 40, 22, 80};
  const Rect menu{0, 0, 60, 100}, item{2, 0, 20, 100};
  KivoThemeMenuItemInfo info{"Item", 0, nullptr, 0, 0, 0, kMenuCheckMarkChar, item};
  KivoSetThemeMenuItemInfo(&info);
  TestPort pane(100, 60);
  {
    // A hand-drawn theme without effects: one call each, in the plain colours.
    gCalls.clear();
    DrawThemeMenuTitle(&bar, &title, kThemeMenuDisabled, 0, RecordTitle, 0);
    DrawThemeMenuItem(&menu, &item, 0, 0, kThemeMenuDisabled, 0, RecordItem, 0);
    ASSERT_EQ(gCalls.size(), 2u);
    EXPECT_EQ(gCalls[0].colour, 0xA0A0A0u) << "a disabled title is grey";
    EXPECT_EQ(gCalls[1].colour, 0x606020u);
  }
  {
    // An image theme without effects embosses a disabled item.
    ParsedTheme theme("");
    theme.MakeCurrent();
    gCalls.clear();
    DrawThemeMenuItem(&menu, &item, 0, 0, kThemeMenuDisabled, 0, RecordItem, 0);
    ASSERT_EQ(gCalls.size(), 2u);
    EXPECT_EQ(gCalls[0].colour, 0xFFFFFFu);
    EXPECT_EQ(gCalls[0].h, gCalls[1].h + 1);
    EXPECT_EQ(gCalls[0].v, gCalls[1].v + 1);
    EXPECT_EQ(gCalls[1].colour, 0xA0A0A0u);
  }
  {
    ParsedTheme theme(
        "EFFECT MENUTITLE SELECTED\n"
        "DISPLAY 000000 1 1\n"
        "DISPLAY FFFFFF 0 0\n"
        "EFFECT MENUITEM ACTIVE\n"
        "DISPLAY 0000A0 0 0\n"
        "DISPLAY C80000 2 0\n");
    ASSERT_TRUE(theme.ok);
    theme.MakeCurrent();
    gCalls.clear();
    DrawThemeMenuTitle(&bar, &title, kThemeMenuSelected, 0, RecordTitle, 0);
    ASSERT_EQ(gCalls.size(), 2u) << "one call per vector of the effect";
    EXPECT_EQ(gCalls[0].colour, 0x000000u);
    EXPECT_EQ(gCalls[0].h, title.left + 1);
    EXPECT_EQ(gCalls[0].v, title.top + 1);
    EXPECT_EQ(gCalls[1].colour, 0xFFFFFFu);
    EXPECT_EQ(gCalls[1].h, title.left);
    gCalls.clear();
    DrawThemeMenuTitle(&bar, &title, kThemeMenuActive, 0, RecordTitle, 0);
    ASSERT_EQ(gCalls.size(), 1u) << "no effect for the state: plain black";
    EXPECT_EQ(gCalls[0].colour, 0x000000u);
    // The item's two vectors; the check mark takes the last one's colour.
    gCalls.clear();
    pane.Clear(0xFFFFFFFF);
    DrawThemeMenuItem(&menu, &item, 0, 0, kThemeMenuActive, 0, RecordItem, 0);
    ASSERT_EQ(gCalls.size(), 2u);
    EXPECT_EQ(gCalls[0].colour, 0x0000A0u);
    EXPECT_EQ(gCalls[1].colour, 0xC80000u);
    EXPECT_EQ(gCalls[1].h, gCalls[0].h + 2);
    int red = 0;
    for (int y = item.top; y < item.bottom; ++y)
      for (int x = 0; x < 16; ++x) {
        const uint32_t p = pane.Pixel(x, y) & 0xFFFFFF;
        if ((p >> 16) > 0x80 && (p & 0xFFFF) < 0x6060) ++red;
      }
    EXPECT_GT(red, 3) << "the check mark is red";
  }
  KivoSetThemeMenuItemInfo(nullptr);
}

// The generated image theme, loaded from the staged application folder.
class CobaltMenuTest : public MenuLayer {
 protected:
  void SetUp() override {
    MenuLayer::SetUp();
    themes_ = std::make_unique<StagedThemes>();
    ASSERT_TRUE(KivoSelectTheme("Cobalt"));
  }
  void TearDown() override {
    KivoResetWindows();
    KivoDisposeCurrentTheme();
    themes_.reset();
    MenuLayer::TearDown();
  }
  std::unique_ptr<StagedThemes> themes_;
};

TEST_F(CobaltMenuTest, AMenuAndTheBarFromTheGeneratedTheme) {
  MenuHandle menu = TestMenu();
  ExpectPulledDown(menu, "menu-cobalt");
  MenuHandle file = NewMenu(22, "File");
  AppendMenu(file, "Quit");
  InsertMenu(file, 20);
  DesktopBacking desktop(160, 22);
  DrawMenuBar();
  // "Edit" as the tracking shows it, "File" under the mouse.
  const Rect bar{0, 0, 22, 160};
  DrawThemeMenuTitle(&bar, &(*menu)->titleRect, kThemeMenuSelected, 0, KivoDrawMenuTitleText, 20);
  KivoSetUnderMouseWidget(kUnderMouseMenuTitle, nullptr, nullptr, 22);
  EXPECT_TRUE(MatchesReference(KivoGetDesktopPort(), "menu-bar-cobalt"));
  KivoSetUnderMouseWidget(kUnderMouseNone, nullptr, nullptr, 0);
}

TEST_F(MenuDrawingTest, AnEllipsisIsDrawnAsThreeFullStops) {
  // Mac Roman 0xC9 is stored as the UTF-8 ellipsis.
  InsertMenu(NewMenu(30, "Save\xC9"), 0);
  InsertMenu(NewMenu(31, "Save..."), 0);
  InsertMenu(NewMenu(32, "Save.."), 0);
  std::string drawn[3];
  for (int16_t id = 30; id <= 32; ++id) {
    TestPort port(80, 22);
    port.Clear(0xFFFFFFFF);
    UseThemeFont(100, 0);
    const Rect r{0, 0, 22, 80};
    KivoDrawMenuTitleText(&r, kThemeMenuActive, 24, true, static_cast<uint32_t>(id));
    drawn[id - 30] = port.Ascii();
  }
  EXPECT_EQ(drawn[0], drawn[1]);
  EXPECT_NE(drawn[1], drawn[2]);
}

TEST_F(MenuDrawingTest, TheTitleUnderTheMouseKeepsItsText) {
  DesktopBacking desktop(120, 22);
  MenuHandle file = NewMenu(22, "File");
  AppendMenu(file, "Quit");
  InsertMenu(file, 0);
  DrawMenuBar();
  const Rect t = (*file)->titleRect;
  auto dark = [&] {
    int n = 0;
    for (int16_t y = t.top; y < t.bottom; ++y)
      for (int16_t x = t.left; x < t.right; ++x)
        if (PixelOf(KivoGetDesktopPort(), x, y) < 0x404040) ++n;
    return n;
  };
  const int plain = dark();
  EXPECT_GT(plain, 10);
  // A null event with the mouse over the title, as the event loop takes it.
  KivoHeadlessSession session;
  session.play({KivoStep::Move(static_cast<int16_t>((t.left + t.right) / 2), 10)});
  EventRecord e{};
  for (int i = 0; i < 4; ++i) GetNextEvent(everyEvent, &e);
  EXPECT_EQ(KivoGetUnderMouse().kind, kUnderMouseMenuTitle);
  EXPECT_EQ(KivoGetUnderMouse().part, 22);
  EXPECT_EQ(PixelOf(KivoGetDesktopPort(), static_cast<int16_t>(t.left + 2), 3), 0xC0C0FFu) << "drawn hovered";
  EXPECT_GT(dark(), plain / 2) << "with its title";
  session.play({KivoStep::Move(60, 300)});
  for (int i = 0; i < 4; ++i) GetNextEvent(everyEvent, &e);
  EXPECT_EQ(KivoGetUnderMouse().kind, kUnderMouseNone);
}

}  // namespace
