// The alert icons drawn from the icon theme into an off-screen, under an Xvfb of the test's own.
#include <gtk/gtk.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "tests/gtk/support/gtk_on_xvfb.h"
#include "toolkit/graphics/cairo_bridge.h"
#include "toolkit/graphics/offscreens.h"
#include "toolkit/gtk/desktop_services.h"

namespace {

// Draws the stop, note and caution icons into fresh 32 x 32 off-screens and judges them by their
// alpha, since the look depends on the installed icon theme. The X server has to run and GTK be
// started on it before anything is drawn. Without a server or without icons the test is skipped.
TEST(AlertIconsUnderXvfb, StopNoteAndCautionAreDrawnOverATransparentGround) {
  Xvfb server;
  if (!server.ok()) GTEST_SKIP() << "Xvfb is missing or cannot start";
  ASSERT_TRUE(StartGtkOn(server));
  KivoInstallCairoBridge();  // 32-bit off-screens with a Cairo context
  for (int16_t kind : {0, 1, 2}) {
    KivoPort* off = KivoNewOffscreen(32, 32, 32, 1);
    ASSERT_NE(off, nullptr);
    Rect bounds;
    int32_t rowBytes = 0;
    int16_t depth = 0;
    auto* pixels = reinterpret_cast<uint32_t*>(KivoGetPortPixels(off, &bounds, &rowBytes, &depth));
    ASSERT_NE(pixels, nullptr);
    if (CocoaDrawAlertIcon(kind, 0, off) == 0) {
      // The skip leaves the test at once, so the off-screen has to be released first.
      KivoDisposeOffscreen(off);
      GTEST_SKIP() << "the icon theme has no alert icons";
    }
    // Counts pixels that are more than half opaque. rowBytes is in bytes, so it is divided by 4 to
    // step through 32-bit pixels.
    int opaque = 0;
    for (int y = 0; y < 32; ++y)
      for (int x = 0; x < 32; ++x) opaque += (pixels[y * rowBytes / 4 + x] >> 24) > 128;
    EXPECT_GT(opaque, 100) << "kind " << kind << ": the icon covers the middle";
    EXPECT_LT(opaque, 32 * 32) << "kind " << kind << ": the ground around it is transparent";
    EXPECT_EQ(pixels[0] >> 24, 0u) << "kind " << kind << ": the corner stays transparent";
    KivoDisposeOffscreen(off);
  }
}

}  // namespace
