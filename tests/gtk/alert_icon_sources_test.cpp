// Alert icons from their sources: icon files scaled into place, the platform's icons, icon resources, in the theme's order.
#include "toolkit/ui/alert_icons.h"

#include <gtest/gtest.h>

#include <cairo.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "tests/support/temp_folder.h"
#include "tests/ui/support/open_resources.h"
#include "toolkit/graphics/cairo_bridge.h"
#include "toolkit/graphics/graphics_hooks.h"
#include "toolkit/gtk/image_decoding.h"
#include "toolkit/themes/themes.h"

namespace fs = std::filesystem;

namespace {

// Loads alert icons from files, from a platform drawing callback and from 'ICON' resources, and
// checks the pixels that come back. SetUp prepares graphics, the Cairo bridge and image decoding
// before a test asks for an icon. UseSources installs a theme holding the list of sources, which
// KivoGetAlertIcon then follows. The drawer and the current theme are global, so TearDown removes
// both.
class AlertIconSources : public ::testing::Test {
 protected:
  void SetUp() override {
    KivoResetGraphicsHooks();
    const Rect screen{0, 0, 600, 800};
    KivoInitGraphics(&screen);
    KivoInstallCairoBridge();
    KivoInstallImageDecoding();
  }
  void TearDown() override {
    KivoSetAlertIconDrawer(nullptr);
    KivoDisposeCurrentTheme();
    KivoResetGraphicsHooks();
  }
  // A PNG of w x h opaque red pixels.
  static void WriteRedPng(const fs::path& path, int w, int h) {
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    cairo_t* cr = cairo_create(s);
    cairo_set_source_rgb(cr, 1, 0, 0);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_write_to_png(s, path.c_str());
    cairo_surface_destroy(s);
  }
  // rowStride counts bytes and a pixel takes 4. The value reads as 0xAARRGGBB, so a shift by 24
  // leaves the alpha.
  static uint32_t Pixel(KivoOffscreen* o, int x, int y) {
    uint32_t p;
    std::memcpy(&p, o->contentBase + static_cast<int64_t>(y) * o->rowStride + x * 4, 4);
    return p;
  }
  // A theme whose icon sources are the given ones.
  static void UseSources(std::initializer_list<uint32_t> sources) {
    // The braces zero the whole list, so the slots behind the given sources hold 0, the value that
    // ends it. The theme is not disposed of here: it becomes the current one and TearDown disposes
    // of it.
    KivoThemeSystemIcons s{};
    size_t i = 0;
    for (uint32_t source : sources) s.sources[i++] = source;
    KivoTheme* theme = KivoNewPropertyList();
    KivoSetProperty(theme, kThemeSettingType, kThemeSystemIconsSetting, sizeof s, &s);
    KivoSetCurrentTheme(theme, "Test");
  }
  TempFolder folder_;
};

TEST_F(AlertIconSources, KindsNameTheirFiles) {
  // The last entry and the -1 below lie outside the known kinds and fall back to "Warning", which
  // is also the name of kind 2.
  const char* names[] = {"Error", "Info", "Warning", "Question", "Shield", "OS", "App", "Doc", "Title", "Warning"};
  for (int16_t kind = 0; kind < 10; ++kind) EXPECT_STREQ(KivoSysIconName(kind), names[kind]) << kind;
  EXPECT_STREQ(KivoSysIconName(-1), "Warning");
}

TEST_F(AlertIconSources, IconFilesAreFittedAndCentred) {
  // Twice as wide as high, so that a stretched picture can be told from a fitted one. Unscaled in
  // a 61 x 61 rect it covers roughly columns 20 to 40 and rows 25 to 35: (30, 30) is red, (30, 10)
  // lies above it and (5, 30) to its left.
  WriteRedPng(folder_.path() / "SysIcnError.png", 20, 10);
  const Rect rect{0, 0, 61, 61};
  // Not enlarged: 20 x 10 in the middle, transparent around it.
  KivoOffscreen* icon = KivoLoadSysIconFile(0, &rect, 1, false, folder_.path().c_str());
  ASSERT_NE(icon, nullptr);
  EXPECT_EQ(icon->bufferWidth, 61);
  EXPECT_EQ(Pixel(icon, 30, 30), 0xFFFF0000u);
  EXPECT_EQ(Pixel(icon, 30, 10) >> 24, 0u);
  EXPECT_EQ(Pixel(icon, 5, 30) >> 24, 0u);
  KivoDisposeOffscreen(icon);
  // Enlarged: as wide as the rect, half as high; the folder may end with '/'.
  const std::string withSlash = folder_.path().string() + "/";
  // At scale 2 the buffer is 122 pixels wide. The picture fills that width and is 61 high, so it
  // covers roughly rows 30 to 91: (8, 60) is now red and (60, 20) is still above it.
  icon = KivoLoadSysIconFile(0, &rect, 2, true, withSlash.c_str());
  ASSERT_NE(icon, nullptr);
  EXPECT_EQ(icon->bufferWidth, 122) << "the backing scale";
  EXPECT_EQ(Pixel(icon, 8, 60), 0xFFFF0000u);
  EXPECT_EQ(Pixel(icon, 60, 60), 0xFFFF0000u);
  EXPECT_EQ(Pixel(icon, 60, 20) >> 24, 0u);
  KivoDisposeOffscreen(icon);
}

TEST_F(AlertIconSources, MissingCutAndCorruptFilesGiveNoIcon) {
  const Rect rect{0, 0, 32, 32};
  EXPECT_EQ(KivoLoadSysIconFile(1, &rect, 1, true, folder_.path().c_str()), nullptr) << "missing";
  WriteRedPng(folder_.path() / "SysIcnInfo.png", 8, 8);
  const auto bytes = ReadBytes(folder_.path() / "SysIcnInfo.png");
  // 40 bytes hold the PNG signature and the header chunk, 33 bytes together, and the start of the
  // next chunk, so the size can be read but no pixels follow.
  WriteBytes(folder_.path() / "SysIcnInfo.png", std::vector<uint8_t>(bytes.begin(), bytes.begin() + 40));
  EXPECT_EQ(KivoLoadSysIconFile(1, &rect, 1, true, folder_.path().c_str()), nullptr) << "cut";
  std::vector<uint8_t> corrupt = bytes;
  // Damage starts at 16, behind the signature and the header chunk's length and type, so the data
  // still looks like a PNG at first sight.
  for (size_t i = 16; i < corrupt.size(); i += 3) corrupt[i] ^= 0x5A;
  WriteBytes(folder_.path() / "SysIcnInfo.png", corrupt);
  EXPECT_EQ(KivoLoadSysIconFile(1, &rect, 1, true, folder_.path().c_str()), nullptr) << "corrupt";
  const Rect empty{0, 0, 0, 0};
  // Writes a good file again, so that the empty rect is the one reason left for getting no icon.
  WriteRedPng(folder_.path() / "SysIcnInfo.png", 8, 8);
  EXPECT_EQ(KivoLoadSysIconFile(1, &empty, 1, true, folder_.path().c_str()), nullptr) << "empty rect";
}

int16_t gDrawn = 0;
// Plays the platform's icon drawer: a result of 0 says it has no such icon and lets the next
// source try, 1 says it has drawn. gDrawn counts the drawings, so a test can tell that the drawer
// did not draw.
int16_t GreenForStop(int16_t kind, int16_t, KivoPort* port) {
  if (kind != 0) return 0;
  ++gDrawn;
  cairo_t* cr = KivoGetOffscreenCairo(port);
  cairo_set_source_rgb(cr, 0, 1, 0);
  cairo_paint(cr);
  return 1;
}

TEST_F(AlertIconSources, SourcesAreTriedInTheThemesOrder) {
  // 32 x 32 pixels at one bit each make 128 bytes, and a set bit is black.
  std::string iconBits(128, '\xFF');  // an all-black 'ICON'
  OpenResources resources({{FourCC("ICON"), 1, "", iconBits}});
  ASSERT_GE(resources.file(), 0);
  KivoSetAlertIconDrawer(GreenForStop);
  const Rect rect{0, 0, 32, 32};
  // 1 is the platform's drawer and 5 the icon resources. Stop is drawn green by the first; note is
  // refused there and found as 'ICON' 1; caution is refused and has no resource either.
  UseSources({1, 5});
  gDrawn = 0;
  KivoOffscreen* stop = KivoGetAlertIcon(&rect, 1, 0);
  ASSERT_NE(stop, nullptr);
  EXPECT_EQ(Pixel(stop, 16, 16), 0xFF00FF00u) << "the platform's icon";
  KivoDisposeOffscreen(stop);
  KivoOffscreen* note = KivoGetAlertIcon(&rect, 1, 1);
  ASSERT_NE(note, nullptr) << "the platform has none: the 'ICON'";
  EXPECT_EQ(Pixel(note, 16, 16) & 0xFFFFFF, 0u);
  KivoDisposeOffscreen(note);
  EXPECT_EQ(KivoGetAlertIcon(&rect, 1, 2), nullptr) << "no source has a caution icon";
  // The resource first; a 0 ends the list before the platform.
  UseSources({5, 0, 1});
  gDrawn = 0;
  EXPECT_EQ(KivoGetAlertIcon(&rect, 1, 0), nullptr);
  EXPECT_EQ(gDrawn, 0);
}

}  // namespace
