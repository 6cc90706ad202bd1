// End to end under Xvfb, bare and under openbox: the key and time dialog opened from the page list stands beside it and goes with Escape or Ctrl+.; the mouse wheel scrolls the page; the palette's first place leaves the page list free; a click on a colour swatch of the preferences opens the colour grid; the question to restore the default settings stays above the preferences after a click on them; the credits alert stands over the about box; the splash shows whole from its first frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "tests/app/support/zint_session.h"
#include "tests/support/file_text.h"
#include "tests/support/screenshot_diff.h"
#include "tests/support/x11_windows.h"

namespace fs = std::filesystem;

namespace {

class DialogsXvfb : public ZintSession {
 protected:
  // The key and time question before each recognition; no splash unless asked.
  bool Begin(bool splash = false) {
    return BeginSession("ModeArmature 0\n", splash ? std::nullopt : std::optional<std::string>("SplashScreen 0\n"));
  }
};

constexpr const char* kKeyDialog = "^Key and time signature$";

// The page list's recognise-all button asks for the key beside the list, not
// over it; Escape cancels. Space asks again from the page window; Ctrl+.
// cancels.
TEST_P(DialogsXvfb, TheKeyDialogStandsBesideThePageListAndTheCancelKeysCloseIt) {
  if (!Begin()) GTEST_SKIP() << "Xvfb, xdotool, import or openbox is missing";
  std::string window, list;
  WindowBox l{};
  ASSERT_TRUE(StartOnPage(&window, &list, &l));

  // The fourth button at the list's bottom left: recognise all, clicked once
  // (a second click, while a loaded program had not yet shown the question,
  // asked it again once it was cancelled).
  ClickIn(d_, list, 56, l.h - 7);
  std::string dialog = WaitWindow(kKeyDialog);
  ASSERT_FALSE(dialog.empty()) << "the key and time question" << State();
  // (The program places the dialog once it has made it: its place is read
  // once it has moved there.)
  WindowBox k{};
  WaitUntil([&] {
    k = Geometry(xdotool_, d_, dialog);
    return k.x >= l.x + l.w && k.y >= 24;
  });
  EXPECT_GE(k.x, l.x + l.w) << "beside the page list, not over it";
  EXPECT_LE(k.x + k.w, 800);
  EXPECT_GE(k.y, 24) << "below the menu bar";
  // (Again while the question stays: a press it did not take.)
  EXPECT_TRUE(Until(d_, [&] { Keys(d_, dialog, "Escape"); }, [&] { return GoneNow(kKeyDialog); }, 3000, 5000))
      << "Escape cancels" << State();

  // Space is pressed once the page window has the keyboard, and the question
  // awaited to the test's bound. (Pressed again while a loaded program had
  // not yet shown it, Space asked once more after Ctrl+. had cancelled it,
  // and the Ctrl+Q that followed never reached the page window.)
  while (!Keys(d_, window, "space") && TestMillisecondsLeft() > 0)
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
  dialog = WaitWindow(kKeyDialog);
  ASSERT_FALSE(dialog.empty()) << State();
  // (Again while the question stays: a press it did not take. A press after
  // it has gone goes nowhere: the question's window is no more.)
  EXPECT_TRUE(Until(d_, [&] { Keys(d_, dialog, "ctrl+period"); }, [&] { return GoneNow(kKeyDialog); }, 3000, 5000))
      << "Ctrl+. cancels" << State();
  EXPECT_FALSE(fs::exists(Results() / "anna-magdalena-05.msf")) << "nothing was recognised";
  EXPECT_EQ(Quit(*zint_, d_, window), 0) << State();
}

// The palette opens clear of the page list; the wheel over the page moves it.
TEST_P(DialogsXvfb, ThePaletteLeavesThePageListFreeAndTheWheelScrollsThePage) {
  if (!Begin()) GTEST_SKIP() << "Xvfb, xdotool, import or openbox is missing";
  std::string window, list;
  WindowBox l{};
  ASSERT_TRUE(StartOnPage(&window, &list, &l));
  const std::string palette = WaitUnnamed(400, 80);
  ASSERT_FALSE(palette.empty()) << "the tool palette";
  const WindowBox p = Geometry(xdotool_, d_, palette);
  EXPECT_GE(p.x, l.x + l.w) << "clear of the page list";
  EXPECT_LE(p.x + p.w, 800);
  EXPECT_LE(p.y + p.h, 600);

  // At actual size the page runs below the window: the wheel moves it up.
  // (The key and the wheel go again while the page has not moved: either may
  // come before the program listens.)
  const WindowBox w = Geometry(xdotool_, d_, window);
  const std::string before = (root_ / "wheel-before.png").string(), after = (root_ / "wheel-after.png").string();
  bool scrolled = false;
  while (!scrolled && TestMillisecondsLeft() > 0) {
    Keys(d_, window, "ctrl+0");
    RunTool({xdotool_, "mousemove", "--window", window, std::to_string(w.w / 3), std::to_string(w.h / 3)}, d_);
    ASSERT_TRUE(SteadyShot(d_, window, before));
    RunTool({xdotool_, "click", "--repeat", "3", "5"}, d_);
    scrolled = Within(5000, [&] { return Shot(d_, window, after) && DifferingPixels(after, before) > 1000; }, 200);
  }
  EXPECT_TRUE(scrolled) << "the wheel scrolls the page";
  EXPECT_EQ(Quit(*zint_, d_, window), 0);
}

// Preferences > Colours: a click on a swatch opens the colour grid, a click
// in it picks the next colour (the swatch changes); Escape then cancels.
TEST_P(DialogsXvfb, AClickOnAColourSwatchOpensTheGridAndEscapeCancels) {
  if (!Begin()) GTEST_SKIP() << "Xvfb, xdotool, import or openbox is missing";
  const std::string window = Start();
  ASSERT_FALSE(window.empty());
  // File > Preferences: the sixth item the keys reach (without a page, Save
  // As and the score editor's are disabled).
  const std::string prefs = FromMenu(64, 6, [&] { return WaitWindow("^Preferences$", 1000); });
  ASSERT_FALSE(prefs.empty()) << "the preferences";
  // The Colours tab (clicked again until the dialog shows another pane: a
  // click before the dialog listens is lost), then the first swatch below
  // the window's title bar.
  const std::string general = (root_ / "swatch-general.png").string(), before = (root_ / "swatch-before.png").string(),
                    after = (root_ / "swatch-after.png").string();
  ASSERT_TRUE(SteadyShot(d_, prefs, general));
  while (TestMillisecondsLeft() > 0) {
    ClickIn(d_, prefs, 208, 41);
    if (Within(5000, [&] { return Shot(d_, prefs, before) && DifferingPixels(before, general) > 500; }, 200)) break;
  }
  ASSERT_TRUE(SteadyShot(d_, prefs, before)) << "the colours pane";
  ASSERT_GT(DifferingPixels(before, general), 500) << "the colours pane";
  // The swatch again while no grid came; a click that lands in a grid not yet
  // seen picks the colour under the mouse, the swatch's own, and the grid goes.
  const std::string grid = ClickUntil(prefs, 266, 80, [&] { return WaitUnnamed(320, 80, 8000); });
  ASSERT_FALSE(grid.empty()) << "the colour grid";
  // The swatch's colour lies under the mouse: the next cell is 10 pixels right.
  RunTool({xdotool_, "mousemove_relative", "--sync", "10", "0"}, d_);
  RunTool({xdotool_, "click", "1"}, d_);
  WaitUntil([&] { return Geometry(xdotool_, d_, grid).w == 0; }, 100);
  EXPECT_EQ(Geometry(xdotool_, d_, grid).w, 0) << "the grid goes once a cell is picked";
  EXPECT_TRUE(ShotUntil(d_, prefs, after, 20, [&](const std::string& shot) { return DifferingPixels(shot, before) > 50; }))
      << "the swatch shows the colour picked";
  Keys(d_, prefs, "Escape");
  EXPECT_TRUE(WaitGone("^Preferences$")) << "Escape cancels the preferences";
  EXPECT_EQ(Quit(*zint_, d_, window), 0);
}

// Preferences: "Restore the defaults" asks first; a person's click (about
// 150 ms) on the preferences beside the question leaves the question above
// them, where a window manager raises what is clicked, and its Cancel button
// still answers a click.
TEST_P(DialogsXvfb, TheRestoreQuestionStaysAboveThePreferencesAfterAClickOnThem) {
  if (!Begin()) GTEST_SKIP() << "Xvfb, xdotool, import or openbox is missing";
  const std::string window = Start();
  ASSERT_FALSE(window.empty());
  const std::string prefs = FromMenu(64, 6, [&] { return WaitWindow("^Preferences$", 1000); });
  ASSERT_FALSE(prefs.empty()) << "the preferences";
  // Defaults, at the bottom, until the question comes (a click before the
  // dialog listens is lost).
  const auto asked = [&] { return ProgramWindowSized(d_, 500, 700, 100, 160); };
  const std::string question =
      ClickUntil(prefs, 145, 300, [&] { return Within(8000, [&] { return !asked().empty(); }) ? asked() : ""; });
  ASSERT_FALSE(question.empty()) << "the question";
  const unsigned long q = std::stoul(question), p = std::stoul(prefs);
  ASSERT_TRUE(Within(10000, [&] { return StandsAbove(d_, q, p); })) << "the question comes above the preferences";
  // A person's click on the preferences, below the question, away from
  // their controls.
  MovePointerInto(xdotool_, d_, prefs, 230, 270);
  RunTool({xdotool_, "mousedown", "1"}, d_);
  std::this_thread::sleep_for(std::chrono::milliseconds(150));
  RunTool({xdotool_, "mouseup", "1"}, d_);
  // Whatever the window manager does with the click, it has done it within a
  // second: the question is then above the preferences, and stays there.
  std::this_thread::sleep_for(std::chrono::seconds(1));
  EXPECT_FALSE(Within(1500, [&] { return !StandsAbove(d_, q, p); })) << "the question stays above the preferences";
  // Its Cancel button, left of OK at its bottom right, answers a click.
  const WindowBox b = Geometry(xdotool_, d_, question);
  MovePointerInto(xdotool_, d_, question, b.w - 120, b.h - 30);
  RunTool({xdotool_, "mousedown", "1"}, d_);
  std::this_thread::sleep_for(std::chrono::milliseconds(150));
  RunTool({xdotool_, "mouseup", "1"}, d_);
  EXPECT_TRUE(Within(10000, [&] { return Geometry(xdotool_, d_, question).w == 0; })) << "Cancel closes the question";
  EXPECT_TRUE(CloseWith(prefs, "Escape")) << "the preferences answer again";
  EXPECT_EQ(Quit(*zint_, d_, window), 0);
}

// The credits behind the about box's picture stand over the about box.
TEST_P(DialogsXvfb, TheCreditsAlertStandsOverTheAboutBox) {
  if (!Begin()) GTEST_SKIP() << "Xvfb, xdotool, import or openbox is missing";
  const std::string window = Start();
  ASSERT_FALSE(window.empty());
  const std::string about = FromMenu(24, 1, [&] { return WaitSized("ZInT", 400, 220, 1000); });
  ASSERT_FALSE(about.empty()) << "the about box";
  const std::string alert = ClickUntil(about, 200, 60, [&] { return WaitUnnamed(380, 130, 15000); });
  ASSERT_FALSE(alert.empty()) << "the credits";
  // The program places each window once it has made it, which a loaded
  // machine shows a while after the window came: the places are read again
  // until they hold, for a few seconds.
  WindowBox a{}, c{};
  Within(10000, [&] {
    a = Geometry(xdotool_, d_, about);
    c = Geometry(xdotool_, d_, alert);
    return std::abs(c.x + c.w / 2 - (a.x + a.w / 2)) <= 12 && c.y >= a.y && c.y < a.y + a.h / 2 && c.y >= 24;
  });
  EXPECT_NEAR(c.x + c.w / 2, a.x + a.w / 2, 12) << "centred across the about box";
  EXPECT_GE(c.y, a.y);
  EXPECT_LT(c.y, a.y + a.h / 2);
  EXPECT_GE(c.y, 24) << "below the menu bar";
  // Return closes the credits, then the about box.
  EXPECT_TRUE(CloseWith(alert, "Return")) << "the credits close";
  EXPECT_TRUE(CloseWith(about, "Return")) << "the about box closes";
  EXPECT_EQ(Quit(*zint_, d_, window), 0);
}

// The splash shows its texts from its first frame on the screen.
TEST_P(DialogsXvfb, TheSplashIsWholeFromItsFirstFrame) {
  if (!Begin(true)) GTEST_SKIP() << "Xvfb, xdotool, import or openbox is missing";
  zint_ = std::make_unique<Child>(std::vector<std::string>{ZINT_PROGRAM}, std::vector<std::string>{}, true, Errors());
  ASSERT_TRUE(zint_->started());
  const std::string shot = (root_ / "splash.png").string();
  std::string splash;
  bool taken = false, gone = false;
  // (The wait ends when the page window has come: the splash was then missed.)
  WaitUntil([&] {
    splash = SizedNow("ZInT", 400, 226);
    taken = !splash.empty() && Shot(d_, splash, shot);
    gone = !taken && (!zint_->Running() || !Windows(xdotool_, d_, kPageWindowTitle).empty());
    return taken || gone;
  }, 50);
  ASSERT_TRUE(taken) << "the splash; ZInT " << (zint_->Running() ? "runs without showing it" : "has ended")
                     << "; its standard error:\n" << ReadFileText(Errors());
  EXPECT_GT(DarkPixels(shot, 150, 30, 260, 90), 100) << "the title is there from the first frame; see " << shot;
  const std::string window = WaitWindow(kPageWindowTitle);
  ASSERT_FALSE(window.empty());
  EXPECT_EQ(Quit(*zint_, d_, window), 0);
}

INSTANTIATE_TEST_SUITE_P(Sessions, DialogsXvfb, Sessions(), XvfbSessionName);

}  // namespace
