// Tests of the hand-drawn window frames: whole window buffers (frame and content) compared with reference images, light and dark, and the hand-drawn widget places.
#include <gtest/gtest.h>

#include <cairo.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "tests/ui/support/window_fixture.h"
#include "toolkit/themes/hand_drawn_windows.h"
#include "toolkit/themes/theme_window_regions.h"
#include "toolkit/themes/themes.h"

namespace {

bool gDark = false;
bool DarkHook() { return gDark; }

class WindowFramesTest : public WindowLayer {
 protected:
  void SetUp() override {
    WindowLayer::SetUp();
    KivoTheme* theme = KivoNewPropertyList();
    const uint8_t one = 1;
    KivoSetProperty(theme, kThemeValueType, kThemeDrawByHandValue, 1, &one);
    KivoSetCurrentTheme(theme, "Hand");
    gDark = false;
    KivoGetGraphicsHooks().isDarkMode = DarkHook;
  }
  void TearDown() override {
    KivoResetWindows();
    KivoDisposeCurrentTheme();
    WindowLayer::TearDown();
  }
};

// Writes the window's whole buffer (frame included) as PNG.
void WritePng(const KivoPort* port, const std::string& path) {
  const int w = port->bufferWidth, h = port->bufferHeight;
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
  cairo_surface_flush(s);
  uint8_t* data = cairo_image_surface_get_data(s);
  const int stride = cairo_image_surface_get_stride(s);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      uint32_t p;
      std::memcpy(&p, port->bufferBase + y * port->rowStride + x * 4, 4);
      p |= 0xFF000000u;
      std::memcpy(data + y * stride + x * 4, &p, 4);
    }
  cairo_surface_mark_dirty(s);
  cairo_surface_write_to_png(s, path.c_str());
  cairo_surface_destroy(s);
}

// Compares the buffer with tests/ui/images/<name>-ref.png (each channel
// within 2); the actual image is written beside the build on a mismatch.
// ZINT_UPDATE_REFS=1 writes the reference instead.
::testing::AssertionResult MatchesReference(const KivoPort* port, const std::string& name) {
  const std::string ref = std::string(ZINT_TEST_DATA) + "/../ui/images/" + name + "-ref.png";
  if (std::getenv("ZINT_UPDATE_REFS")) WritePng(port, ref);
  const std::filesystem::path outFolder = std::filesystem::path(ZINT_BUILD_DIR) / "ui_png";
  std::filesystem::create_directories(outFolder);
  const std::string actual = (outFolder / (name + ".png")).string();
  cairo_surface_t* s = cairo_image_surface_create_from_png(ref.c_str());
  if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(s);
    WritePng(port, actual);
    return ::testing::AssertionFailure() << "no reference " << ref << "; actual in " << actual;
  }
  const int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
  if (w != port->bufferWidth || h != port->bufferHeight) {
    cairo_surface_destroy(s);
    WritePng(port, actual);
    return ::testing::AssertionFailure() << "size " << port->bufferWidth << "x" << port->bufferHeight
                                         << " against " << w << "x" << h;
  }
  const uint8_t* data = cairo_image_surface_get_data(s);
  const int stride = cairo_image_surface_get_stride(s);
  int bad = 0, firstX = -1, firstY = -1;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      uint32_t a, b;
      std::memcpy(&a, port->bufferBase + y * port->rowStride + x * 4, 4);
      std::memcpy(&b, data + y * stride + x * 4, 4);
      for (int c = 0; c < 24; c += 8) {
        if (std::abs(static_cast<int>((a >> c) & 0xFF) - static_cast<int>((b >> c) & 0xFF)) > 2) {
          if (!bad++) firstX = x, firstY = y;
          break;
        }
      }
    }
  cairo_surface_destroy(s);
  if (!bad) return ::testing::AssertionSuccess();
  WritePng(port, actual);
  return ::testing::AssertionFailure() << bad << " pixels differ, first at " << firstX << "," << firstY
                                       << "; actual in " << actual;
}

struct FrameCase {
  const char* name;
  int16_t procID;
  bool active;
  bool dark;
};

TEST_F(WindowFramesTest, FramesMatchTheirReferences) {
  const FrameCase cases[] = {
      {"document-active-light", 8, true, false},   {"document-inactive-light", 8, false, false},
      {"palette-light", 1059, true, false},       {"alert-light", 7, true, false},
      {"document-active-dark", 8, true, true},     {"document-inactive-dark", 8, false, true},
      {"palette-dark", 1059, true, true},         {"alert-dark", 7, true, true},
  };
  for (const FrameCase& c : cases) {
    gDark = c.dark;
    const Rect bounds{100, 100, 160, 220};
    const bool closeBox = c.procID != 7;  // alerts have no close box
    WindowPtr w = KivoNewWindowRecord(nullptr, &bounds, "", true, c.procID, kInFrontOfAll, closeBox, 0, 8);
    ASSERT_NE(w, nullptr);
    if (!c.active) HiliteWindow(w, false);
    KivoDrawWindowFrame(w, 0);
    EXPECT_TRUE(MatchesReference(&w->port, c.name)) << c.name;
    DisposeWindow(w);
  }
}

TEST_F(WindowFramesTest, WidgetsSitOnTheLeftAndAreHit) {
  const Rect bounds{100, 100, 160, 220};
  ASSERT_NE(KivoNewWindowRecord(nullptr, &bounds, "", true, 8, kInFrontOfAll, true, 0, 8), nullptr);
  // Close at frame (9, 4) 13 x 13: global (108 + 6, 76 + 4 + 6).
  WindowPtr found = nullptr;
  EXPECT_EQ(FindWindow(Point{86, 114}, &found), inGoAway);
  // Zoom in the third slot, 40 further right.
  EXPECT_EQ(FindWindow(Point{86, 154}, &found), inZoomOut);
  EXPECT_EQ(FindWindow(Point{86, 190}, &found), inDrag);
  Rect frame{0, 0, 85, 122};
  Rect r;
  EXPECT_TRUE(KivoMacThemeTitleBarWidgetRect(kThemeUtilityWindow, &frame, 0x20, kThemeWidgetCloseBox, &r));
  EXPECT_EQ(r.left, 4);
  EXPECT_EQ(r.top, 1);
  EXPECT_EQ(r.right - r.left, 8);
  EXPECT_FALSE(KivoMacThemeTitleBarWidgetRect(kThemeDocumentWindow, &frame, 0x20, kThemeWidgetCollapseBox, &r));
  EXPECT_EQ(r.right, r.left);
}

}  // namespace
