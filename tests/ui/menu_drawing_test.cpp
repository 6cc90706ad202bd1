// Tests of the drawn menus: a pulled-down menu with a check mark, a shortcut, a separator, a disabled item and a submenu triangle compared with reference images, light and dark, and the separator and title metrics.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "tests/ui/support/menu_fixture.h"
#include "tests/ui/support/reference_image.h"
#include "toolkit/graphics/colour.h"
#include "toolkit/graphics/offscreens.h"
#include "toolkit/themes/appearance.h"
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

TEST_F(MenuDrawingTest, APulledDownMenuMatchesItsReference) {
  MenuHandle menu = NewMenu(20, "Edit");
  AppendMenu(menu, "/OOpen;(-;(Disabled;More;/SSave");
  CheckMenuItem(menu, 1, true);
  SetMenuItemHierarchicalID(menu, 4, 21);
  MenuHandle sub = NewMenu(21, "Sub");
  AppendMenu(sub, "Deep");
  InsertMenu(menu, 0);
  InsertMenu(sub, -1);
  for (const bool dark : {false, true}) {
    SetDark(dark);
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
    EXPECT_TRUE(MatchesReference(&w->port, std::string("menu-") + (dark ? "dark" : "light")));
    (*menu)->menuWindow = nullptr;
    KivoDisposeOverlayWindow(w);
  }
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

}  // namespace
