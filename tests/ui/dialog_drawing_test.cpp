// Pixel tests of dialogs drawn headless in the application's theme: the "Go to page" dialog with its parameter texts and a three-button alert with its icon, light and dark, against reference images.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "tests/support/temp_folder.h"
#include "tests/ui/support/control_fixture.h"
#include "tests/ui/support/open_resources.h"
#include "tests/ui/support/reference_image.h"
#include "tools/resource_source.h"
#include "toolkit/text/fonts.h"
#include "toolkit/text/text.h"
#include "toolkit/ui/alert_icons.h"
#include "toolkit/ui/dialogs.h"
#include "toolkit/ui/fatal_alert.h"
#include "toolkit/ui/headless_events.h"
#include "toolkit/ui/kivo_alert.h"

namespace {

constexpr const char* kSource = R"(
DLOG 200 { box 40 40 160 340 proc 5 visible 1 items 200 title "Go to page" }
DITL 200 {
  button 90 230 110 290 "OK"
  button 90 150 110 210 "Cancel"
  static disabled 10 10 30 290 "Page ^0 of ^1"
  edit 40 10 56 100 "1"
}
ICON 2 {
  "................................" "................................" "...............##..............."
  "...............##..............." "..............#..#.............." "..............#..#.............."
  ".............#....#............." ".............#....#............." "............#......#............"
  "............#..##..#............" "...........#...##...#..........." "..........#....##....#.........."
  "..........#....##....#.........." ".........#.....##.....#........." ".........#.....##.....#........."
  "........#......##......#........" "........#......##......#........" ".......#.......##.......#......."
  ".......#.......##.......#......." "......#........##........#......" ".....#.........##.........#....."
  ".....#.........##.........#....." "....#......................#...." "....#......................#...."
  "...#...........##...........#..." "...#...........##...........#..." "..#............##............#.."
  "..#..........................#.." ".#............................#." "################################"
  "................................" "................................"
}
)";

class DialogDrawing : public ControlsLayer {
 protected:
  void SetUp() override {
    ControlsLayer::SetUp();
    DisposeWindow(window);
    window = nullptr;
    ASSERT_GE(resources_.file(), 0);
    std::string error;
    ASSERT_GT(CompileResourceSource(kSource, "dialogs.r", &error), 0) << error;
    KivoSetFontsFolder(ZINT_APP_DIR "/Fonts");
    KivoInstallTextHooks();
    KivoTheme* theme = KivoNewPropertyList();
    FILE* file = std::fopen(ZINT_TEST_DATA "/../../resources/themes/Dura107/Setup.txt", "r");
    ASSERT_NE(file, nullptr);
    ASSERT_TRUE(KivoParseThemeSetupStream("Dura107", file, theme));
    std::fclose(file);
    KivoSetCurrentTheme(theme, "Dura107");
    KivoSetAlertIconDrawer(nullptr);  // the icon comes from the 'ICON' resource
    InitDialogs(nullptr);
  }
  TempHome home_;
  OpenResources resources_{{}};
};

TEST_F(DialogDrawing, TheGoToPageDialog) {
  for (const bool isDark : {false, true}) {
    SetDark(isDark);
    ParamText("3", "7", nullptr, nullptr);
    DialogPtr d = GetNewDialog(200, nullptr, kInFrontOfAll);
    ASSERT_NE(d, nullptr);
    // The edit item shows its text unselected, as after a click at its end.
    TESetSelect(1, 1, d->textH);
    DrawDialog(d);
    EXPECT_TRUE(MatchesReference(&d->window.port, isDark ? "dialog-dark" : "dialog-light"));
    DisposeDialog(d);
  }
}

TEST_F(DialogDrawing, AThreeButtonAlertWithItsIcon) {
  for (const bool isDark : {false, true}) {
    SetDark(isDark);
    int16_t buttons = 0;
    DialogPtr d = KivoNewAlertDialog(nullptr, 2, "Save the changes to \xE2\x80\x9CScore\xE2\x80\x9D?",
                                     "Your changes are lost if you do not save them.", "Save", "Cancel",
                                     "Don't Save", kKivoTextUTF8, &buttons);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(buttons, 3);
    ASSERT_EQ(CountDITL(d), 6) << "three buttons, the icon, the message, the informative text";
    ShowWindow(&d->window);
    DrawDialog(d);
    EXPECT_TRUE(MatchesReference(&d->window.port, isDark ? "alert-three-dark" : "alert-three-light"));
    KivoDisposeAlertDialog(d);
  }
}

// The toolkit's error alert (Continue, Quit) whose message quotes a path far
// longer than its box: the path gives up its middle (its start and its
// file's name kept), and what the message says after it shows, inside the
// box, where the path filled the box and was cut through.
TEST_F(DialogDrawing, TheErrorAlertShowsWhatItSaysAfterALongPath) {
  std::string path = "/home/anna-magdalena/Scores for the winter concert season 2026";
  for (int part = 1; path.size() < 1180; ++part) path += "/Choir parts and piano accompaniment " + std::to_string(part);
  path += "/Settings";
  const std::string message = "PreservePath : Error '" + path + "' not restored";
  static bool looked = false, cut = false;
  static ::testing::AssertionResult matched = ::testing::AssertionSuccess();
  looked = cut = false;
  const auto idle = KivoGetEventHooks().idle;
  KivoGetEventHooks().idle = [](const EventRecord*) {
    WindowPtr w = FrontWindow();
    if (looked || !w || KivoHeadlessPending() > 0) return;
    looked = true;
    matched = MatchesReference(&w->port, "error-alert-long-path");
    // The message's box: 40 to 100 down, 20 to 420 across.
    for (int y = 96; y < 100; ++y)
      for (int x = 20; x < 420; ++x) {
        uint32_t p = 0;
        std::memcpy(&p, w->port.contentBase + y * w->port.rowStride + x * 4, 4);
        cut = cut || ((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF) < 3 * 0x90;
      }
    for (const KivoStep& step : KivoStep::Key(kVKReturn, 13)) KivoHeadlessAdd(step);
  };
  KivoHeadlessSession session;
  // Ten seconds at most: the alert gives up (Continue) if nothing answers it.
  EXPECT_EQ(KivoRunFatalAlert(message.c_str(), 600), kKivoAlertContinue);
  KivoGetEventHooks().idle = idle;
  ASSERT_TRUE(looked) << "the alert was not shown";
  EXPECT_TRUE(matched);
  EXPECT_FALSE(cut) << "no line cut through at the box's bottom";
}

}  // namespace
