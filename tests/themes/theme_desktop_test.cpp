// Tests of the desktop background: the picture tiled or stretched under the menu bar, the plain desktop, and the decoded picture kept until its bytes change.
#include <cairo.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "tests/support/current_folder.h"
#include "tests/support/error_capture.h"
#include "tests/support/temp_folder.h"

#include "tests/themes/theme_fixture.h"
#include "toolkit/graphics/graphics_hooks.h"
#include "toolkit/graphics/offscreens.h"
#include "toolkit/gtk/image_decoding.h"

namespace {

// PNG bytes of a width x height picture: red, with a blue top-left pixel.
std::vector<uint8_t> Png(int width, int height) {
  // RGB24 has no transparency, so the pixels compare as opaque 0xFF colours after decoding.
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
  cairo_t* cr = cairo_create(surface);
  cairo_set_source_rgb(cr, 1, 0, 0);
  cairo_paint(cr);
  cairo_set_source_rgb(cr, 0, 0, 1);
  cairo_rectangle(cr, 0, 0, 1, 1);
  cairo_fill(cr);
  cairo_destroy(cr);
  std::vector<uint8_t> bytes;
  cairo_surface_write_to_png_stream(
      surface,
      [](void* closure, const unsigned char* data, unsigned int length) {
        // Cairo may deliver the file in several pieces, so each one is appended to the vector.
        auto* out = static_cast<std::vector<uint8_t>*>(closure);
        out->insert(out->end(), data, data + length);
        return CAIRO_STATUS_SUCCESS;
      },
      &bytes);
  cairo_surface_destroy(surface);
  return bytes;
}

// How many pixels of the port have the colour.
int32_t Count(const TestPort& port, int32_t width, int32_t height, uint32_t colour) {
  // Each comparison adds 0 or 1.
  int32_t n = 0;
  for (int32_t y = 0; y < height; ++y)
    for (int32_t x = 0; x < width; ++x) n += port.Pixel(x, y) == colour;
  return n;
}

class DesktopBackground : public ThemeLayer {
 protected:
  void SetUp() override {
    ThemeLayer::SetUp();
    // Has to follow the base SetUp, which resets the image decoder.
    KivoInstallImageDecoding();
  }
  // A current theme whose background picture is the bytes.
  void UseTheme(const std::string& text, const std::vector<uint8_t>& picture) {
    ParsedTheme t(text);
    ASSERT_TRUE(t.ok);
    // With no bytes the property is left out altogether, so the theme has no picture rather than
    // an empty one.
    if (!picture.empty())
      KivoSetProperty(t.theme, kThemePictureType, 0, static_cast<uint32_t>(picture.size()), picture.data());
    t.MakeCurrent();
  }
};

TEST_F(DesktopBackground, AMosaicTilesThePictureFromTheTopLeftCorner) {
  UseTheme("BACKGROUNDTYPE MOSAIC\n", Png(100, 80));
  // 1000 / 100 gives 10 columns. 700 / 80 is 8.75 and gives 9 rows, the last starting at y = 640
  // with 60 of its 80 lines visible.
  TestPort desktop(1000, 700);
  KivoDrawDesktopBackgroundInto(desktop.port());
  EXPECT_EQ(Count(desktop, 1000, 700, 0xFF0000FFu), 10 * 9);  // one corner per tile, the last row clipped
  EXPECT_EQ(desktop.Pixel(0, 0), 0xFF0000FFu);
  EXPECT_EQ(desktop.Pixel(100, 80), 0xFF0000FFu);
  // The corner of the last tile, tenth column and ninth row.
  EXPECT_EQ(desktop.Pixel(900, 640), 0xFF0000FFu);
  EXPECT_EQ(desktop.Pixel(101, 80), 0xFFFF0000u);
  EXPECT_EQ(desktop.Pixel(999, 699), 0xFFFF0000u);
}

TEST_F(DesktopBackground, AStretchedPictureSpansTheMenuBarBand) {
  UseTheme("BACKGROUNDTYPE STRETCH\n", Png(50, 40));
  TestPort desktop(200, 150);
  KivoDrawDesktopBackgroundInto(desktop.port());
  // Stretched over the port alone, the blue pixel would cover about 4 x 4 pixels at the top left,
  // so a port that is red throughout shows that the picture begins higher up.
  EXPECT_EQ(Count(desktop, 200, 150, 0xFFFF0000u), 200 * 150);
  // The blue corner lies above the port, in the band of the menu bar.
}

TEST_F(DesktopBackground, NoPictureOrAnUnreadableOnePaintsThePlainDesktop) {
  // No picture, three bytes that are no image, and a PNG cut in half. The last still begins like a
  // proper PNG, so it shows that a picture failing partway is not drawn in part.
  for (const std::vector<uint8_t>& picture : {std::vector<uint8_t>{}, std::vector<uint8_t>{'n', 'o', 't'}, [] {
         auto cut = Png(20, 20);
         cut.resize(cut.size() / 2);
         return cut;
       }()}) {
    UseTheme("BACKGROUNDTYPE MOSAIC\n", picture);
    TestPort desktop(30, 20);
    KivoDrawDesktopBackgroundInto(desktop.port());
    EXPECT_EQ(Count(desktop, 30, 20, 0xFF4A5A6Au), 30 * 20);
  }
}

TEST_F(DesktopBackground, ThePictureIsDecodedAgainOnlyWhenItsBytesChange) {
  UseTheme("# one\n", Png(10, 10));
  KivoPort* first = KivoGetThemeBackgroundPicture();
  ASSERT_NE(first, nullptr);
  // The same pointer on the second call shows that the decoded picture was kept.
  EXPECT_EQ(KivoGetThemeBackgroundPicture(), first);
  EXPECT_EQ(KivoOffscreenWidth(first), 10);
  UseTheme("# two\n", Png(12, 10));
  KivoPort* second = KivoGetThemeBackgroundPicture();
  ASSERT_NE(second, nullptr);
  // The new picture is told by its width, 12 instead of 10, and not by its address, which a new
  // allocation may reuse.
  EXPECT_EQ(KivoOffscreenWidth(second), 12);
}

TEST_F(DesktopBackground, TheAtlasIsDecodedForTheCutterAndAnUnreadableOneIsReported) {
  CurrentFolderSaver saver;
  TempHome home;
  const std::filesystem::path themes = home.preferences() / "Velmar Preferences" / "Themes";
  std::filesystem::create_directories(themes / "Atlas");
  std::filesystem::create_directories(themes / "Broken");
  // The stream is a temporary that closes at the end of the statement, so the file is complete
  // before a theme is selected.
  std::ofstream(themes / "Atlas" / "Setup.txt") << "THEMEBMP atlas.png\nTHEMEGLOBALCOLOR CYAN\n";
  const std::vector<uint8_t> png = Png(24, 16);
  std::ofstream(themes / "Atlas" / "atlas.png", std::ios::binary)
      .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
  std::ofstream(themes / "Broken" / "Setup.txt") << "THEMEBMP atlas.png\n";
  std::ofstream(themes / "Broken" / "atlas.png") << "not an image";
  // Static because the cutter is a plain function pointer and cannot capture; reset below for
  // repeated runs.
  static int cuts = 0;
  static int16_t width = 0;
  cuts = 0;
  KivoSetThemeAtlasCutter([](KivoTheme*, KivoPort* atlas) {
    ++cuts;
    width = KivoOffscreenWidth(atlas);
  });
  // Starts before the first selection so that the good theme is also shown to report nothing.
  ErrorCapture errors;
  ASSERT_TRUE(KivoSelectTheme("Atlas"));
  EXPECT_EQ(cuts, 1);
  EXPECT_EQ(width, 24);
  // CYAN is QuickDraw's cyanColor, 273.
  EXPECT_EQ(KivoGetThemeGlobalColour(), 273);
  EXPECT_TRUE(errors.messages().empty());
  // The atlas exists but cannot be decoded, so the load fails before the cutter is called: cuts
  // stays 1, and the name and global colour remain Atlas's.
  EXPECT_FALSE(KivoSelectTheme("Broken"));  // the current theme stays
  EXPECT_STREQ(KivoGetThemeName(), "Atlas");
  EXPECT_EQ(cuts, 1);
  EXPECT_EQ(KivoGetThemeGlobalColour(), 273);
  ASSERT_EQ(errors.messages().size(), 1u);
  EXPECT_EQ(errors.messages()[0], "Theme : Broken\n Error : the image file atlas.png cannot be read");
  // The cutter is global, so it is taken out before the test ends.
  KivoSetThemeAtlasCutter(nullptr);
}

}  // namespace
