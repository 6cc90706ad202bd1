// Test helpers of the Menu Manager: the window layer with the menu list, and the test bar 'MENU' 128 "File" with its 'MBAR' 128.
#pragma once

#include <string>
#include <vector>

#include "tests/ui/support/open_resources.h"
#include "tests/ui/support/window_fixture.h"
#include "toolkit/text/fonts.h"
#include "toolkit/text/text.h"
#include "toolkit/themes/themes.h"
#include "toolkit/ui/headless_events.h"
#include "toolkit/ui/menus.h"

class MenuLayer : public WindowLayer {
 protected:
  void SetUp() override {
    WindowLayer::SetUp();
    KivoSetFontsFolder(ZINT_APP_DIR "/Fonts");
    KivoInstallTextHooks();
    KivoInstallThemeHooks();
    InitMenus();
    KivoSetMenuTrackingHooks(nullptr, GiveUpWhenScriptEnds);
  }
  // A tracking whose script has run out would wait for ever: it is given up
  // after a few idle turns.
  static void GiveUpWhenScriptEnds() {
    static int idle = 0;
    idle = KivoHeadlessPending() == 0 ? idle + 1 : 0;
    if (idle > 40) {
      idle = 0;
      KivoAbortMenuTracking();
    }
  }
  void TearDown() override {
    KivoSetMenuTrackingHooks(nullptr, nullptr);
    KivoDisposeMenus();
    WindowLayer::TearDown();
  }
};

// A 'MENU' resource: title, items {text, icon, key, mark, style}, enable flags.
struct MenuItemBytes {
  std::string text;
  uint8_t icon = 0, key = 0, mark = 0, style = 0;
};
inline std::string MenuResource(const std::string& title, const std::vector<MenuItemBytes>& items,
                                uint32_t enable = 0xFFFFFFFFu) {
  std::string s(10, '\0');
  for (int shift = 24; shift >= 0; shift -= 8) s.push_back(static_cast<char>((enable >> shift) & 0xFF));
  s.push_back(static_cast<char>(title.size()));
  s += title;
  for (const MenuItemBytes& i : items) {
    s.push_back(static_cast<char>(i.text.size()));
    s += i.text;
    s.push_back(static_cast<char>(i.icon));
    s.push_back(static_cast<char>(i.key));
    s.push_back(static_cast<char>(i.mark));
    s.push_back(static_cast<char>(i.style));
  }
  s.push_back('\0');
  return s;
}

// The test bar: 'MENU' 128 "File" {"Open" key O, "(-", "Quit" key Q} and 'MBAR' 128 holding it.
inline std::vector<FixtureResource> TestBarResources() {
  return {{FourCC("MENU"), 128, "", MenuResource("File", {{"Open", 0, 'O'}, {"(-"}, {"Quit", 0, 'Q'}})},
          {FourCC("MBAR"), 128, "", BigEndianWords({1, 128})}};
}
