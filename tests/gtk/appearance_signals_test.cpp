// Tests of the desktop's appearance watched while the program runs: a change of GTK's dark preference or theme redraws the windows once, when GTK is idle, and only when the answer changed.
#include <gtest/gtest.h>

#include "tests/gtk/support/idle_sources.h"
#include "tests/ui/support/window_fixture.h"
#include "toolkit/graphics/colour.h"
#include "toolkit/graphics/regions.h"
#include "toolkit/gtk/gtk_platform_ui.h"

namespace {

class AppearanceSignals : public WindowLayer {
 protected:
  void SetUp() override {
    WindowLayer::SetUp();
    KivoForceDarkAppearance(0);
    KivoGtkWatchAppearance();  // light is the answer applied
    const Rect bounds{100, 100, 300, 400};
    window_ = KivoNewWindowRecord(nullptr, &bounds, "Doc", true, 0, kInFrontOfAll, true, 0, 8);
    SetEmptyRgn(window_->updateRgn);
  }
  void TearDown() override {
    RunIdleSources();
    KivoForceDarkAppearance(-1);
    KivoSetDarkModeRequest(0);
    WindowLayer::TearDown();
  }
  // Both settings of one switch of the desktop.
  static void DesktopSwitches(int16_t dark) {
    KivoForceDarkAppearance(dark);
    KivoGtkOnAppearanceChanged(nullptr, nullptr, nullptr);  // "notify::gtk-application-prefer-dark-theme"
    KivoGtkOnAppearanceChanged(nullptr, nullptr, nullptr);  // "notify::gtk-theme-name"
  }
  WindowPtr window_ = nullptr;
};

TEST_F(AppearanceSignals, ADarkDesktopRedrawsTheWindowsOnceWhenIdle) {
  DesktopSwitches(1);
  EXPECT_EQ(window_->contentColor, 30) << "nothing happens before GTK is idle";
  EXPECT_EQ(RunIdleSources(), 1);
  EXPECT_EQ(window_->contentColor, 33);
  EXPECT_FALSE(EmptyRgn(window_->updateRgn)) << "the content is drawn again";
  EXPECT_EQ(KivoSetDarkModeRequest(1), 1) << "as the program's own dark request";

  // A theme change that keeps the answer draws nothing again.
  SetEmptyRgn(window_->updateRgn);
  DesktopSwitches(1);
  EXPECT_EQ(RunIdleSources(), 1);
  EXPECT_TRUE(EmptyRgn(window_->updateRgn));

  // Back to light.
  DesktopSwitches(0);
  EXPECT_EQ(RunIdleSources(), 1);
  EXPECT_EQ(window_->contentColor, 30);
  EXPECT_FALSE(EmptyRgn(window_->updateRgn));
  DisposeWindow(window_);
}

}  // namespace
