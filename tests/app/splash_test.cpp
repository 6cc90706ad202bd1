// The start-up splash: whole on its first frame, each text drawn once, and three seconds on the screen however long the start took to show it.
#include "program/startup/splash.h"

#include <gtest/gtest.h>

#include "documents/preferences.h"
#include "tests/app/support/settings_fixture.h"
#include "tests/support/reference_png.h"
#include "toolkit/base/clock_testing.h"
#include "toolkit/ui/platform_hooks.h"

namespace {

// What the native side saw of the splash: the clock when it showed and when
// it went, and its dark pixels in the title's box at the showing.
uint32_t gShown = 0, gGone = 0;
int gDarkAtShow = -1;
bool gMatched = false;

int DarkPixels(KivoPort* port, const Rect& r) {
  SetPort(port);
  int dark = 0;
  for (int16_t v = r.top; v < r.bottom; ++v)
    for (int16_t h = r.left; h < r.right; ++h) {
      RGBColor c{};
      GetCPixel(h, v, &c);
      if (c.red < 0x8000 && c.green < 0x8000 && c.blue < 0x8000) ++dark;
    }
  return dark;
}

void Created(KivoWindowRecord* w) { w->cocoaWindow = w; }
void Shown(KivoWindowRecord* w) {
  // A slow start: the window reaches the screen 150 ticks after it was asked for.
  KivoHeadlessAdvance(150);
  gShown = KivoHeadlessTicks();
  gDarkAtShow = DarkPixels(&w->port, Rect{40, 20, 80, 380});
  gMatched = MatchesReferencePng(&w->port, "app", "splash", 40, 60);
}
void Disposed(KivoWindowRecord*) { gGone = KivoHeadlessTicks(); }
KivoWindowPlatform Native() {
  KivoWindowPlatform p{};
  p.create = Created;
  p.dispose = Disposed;
  p.show = Shown;
  return p;
}
const KivoWindowPlatform kNative = Native();

// Every look at the clock moves it one tick on.
uint32_t Ticks() {
  KivoHeadlessAdvance(1);
  return KivoHeadlessTicks();
}
uint32_t Milliseconds() { return KivoHeadlessTicks() * 50 / 3; }
void Delay(uint32_t ticks) { KivoHeadlessAdvance(ticks); }
const KivoClockOverride kClock = {Ticks, Milliseconds, Delay};

class Splash : public SettingsLayer {
 protected:
  void SetUp() override {
    SettingsLayer::SetUp();
    InitPreferences(&PreferencesApplication);
    DefinitFichierRessourcesApplication(rsrc_);
    KivoSetWindowPlatform(&kNative);
    KivoSetClockOverride(&kClock);
  }
  void TearDown() override {
    KivoSetClockOverride(nullptr);
    KivoSetWindowPlatform(nullptr);
    SettingsLayer::TearDown();
  }
};

TEST_F(Splash, ShowsWholeOnceAndStaysThreeSecondsOnTheScreen) {
  gShown = gGone = 0;
  gDarkAtShow = -1;
  AfficheSplash(true);
  EXPECT_GT(gDarkAtShow, 50) << "the title is drawn before the window shows";
  EXPECT_TRUE(gMatched) << "each text once, in its own size";
  EXPECT_GE(gGone - gShown, kDureeSplash) << "three seconds from the showing";
  EXPECT_LT(gGone - gShown, kDureeSplash + 20);
  EXPECT_EQ(FrontWindow(), nullptr);
}

}  // namespace
