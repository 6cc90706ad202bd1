// Tests of icons: the compiled 'cicn' and 'ICON' resources read back and plotted, and corrupt colour icon data refused.
#include "toolkit/graphics/icons.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/graphics/support/test_port.h"
#include "tests/support/current_folder.h"
#include "toolkit/base/memory.h"
#include "toolkit/base/resources.h"
#include "toolkit/graphics/colour.h"

namespace {

class IconTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InitGraphicsForTest();
    std::filesystem::current_path(std::filesystem::path(ZINT_APP_DIR) / "Wkivo");
    file_ = OpenResFile("DAriz.rsr");
    ASSERT_GT(file_, 0);
  }
  void TearDown() override { CloseResFile(file_); }
  CurrentFolderSaver saver_;
  int16_t file_ = 0;
};

TEST_F(IconTest, ColourIconPlotsWithItsMask) {
  TestPort port(14, 14);
  port.Clear(0xFF3060C0u);  // a blue ground shows where the mask leaves it
  KivoColorIcon icon = GetCIcon(300);
  ASSERT_NE(icon, nullptr);
  const Rect r{1, 1, 13, 13};
  KivoPlotCIconMode(&r, icon, srcCopy);
  port.WritePng("cicn_disc");
  EXPECT_EQ(port.Pixel(0, 0), 0xFF3060C0u);      // outside the rect
  EXPECT_EQ(port.Pixel(1, 1), 0xFF3060C0u);      // outside the mask
  EXPECT_EQ(port.Pixel(5, 1) & 0xFFFFFF, 0u);    // the black ring
  EXPECT_EQ(port.Pixel(3, 3) & 0xFFFFFF, 0xE02020u);
  EXPECT_EQ(port.Pixel(6, 6) & 0xFFFFFF, 0xFFFFFFu);
  DisposeCIcon(icon);
}

TEST_F(IconTest, OneBitIconOrsItsBlackPixels) {
  TestPort port(32, 32);
  port.Clear(0xFF00FF00u);
  Handle icon = GetIcon(300);
  ASSERT_NE(icon, nullptr);
  ASSERT_EQ(GetHandleSize(icon), 128);
  const Rect r{0, 0, 32, 32};
  PlotIcon(&r, icon);
  EXPECT_EQ(port.Pixel(0, 0) & 0xFFFFFF, 0u);
  EXPECT_EQ(port.Pixel(5, 5) & 0xFFFFFF, 0u);        // the diagonal
  EXPECT_EQ(port.Pixel(6, 5) & 0xFFFFFF, 0x00FF00u);  // white leaves the ground
  PlotIcon(&r, nullptr);
}

TEST_F(IconTest, SmallIconOfAListIsOredInBlackKeepingTheDrawingState) {
  // Two small icons: the first all black, the second a frame with a dot.
  Handle icons = NewHandleClear(64, FourCC("test"));
  ASSERT_NE(icons, nullptr);
  auto* bytes = reinterpret_cast<uint8_t*>(*icons);
  for (int i = 0; i < 32; ++i) bytes[i] = 0xFF;
  uint8_t* second = bytes + 32;
  second[0] = second[1] = second[30] = second[31] = 0xFF;  // rows 0 and 15
  for (int row = 1; row < 15; ++row) {
    second[row * 2] = 0x80;      // column 0
    second[row * 2 + 1] = 0x01;  // column 15
  }
  second[7 * 2] |= 0x01;  // row 7, column 7
  TestPort port(20, 20);
  port.Clear(0xFF00FF00u);
  const RGBColor red{0xFFFF, 0, 0};
  RGBForeColor(&red);
  PenMode(patXor);
  KivoPlotSmallIcon(icons, 1, Point{3, 2});
  struct Case {
    int x, y;
    uint32_t rgb;
  };
  const Case cases[] = {
      {2, 3, 0}, {17, 3, 0}, {2, 18, 0}, {17, 18, 0},  // the frame's corners, at the point
      {9, 10, 0},                                       // the dot
      {8, 10, 0x00FF00}, {5, 6, 0x00FF00},              // white bits leave the ground
      {1, 3, 0x00FF00}, {18, 3, 0x00FF00}, {2, 19, 0x00FF00},  // outside 16 x 16
  };
  for (const Case& c : cases) EXPECT_EQ(port.Pixel(c.x, c.y) & 0xFFFFFF, c.rgb) << c.x << "," << c.y;
  EXPECT_EQ(qd.thePort->rgbFgColor.red, 0xFFFF) << "the fore colour is kept";
  EXPECT_EQ(qd.thePort->pnMode, patXor) << "the pen mode is kept";
  // An index past the end, or negative, draws nothing.
  port.Clear(0xFF00FF00u);
  KivoPlotSmallIcon(icons, 2, Point{0, 0});
  KivoPlotSmallIcon(icons, -1, Point{0, 0});
  KivoPlotSmallIcon(nullptr, 0, Point{0, 0});
  EXPECT_EQ(port.Pixel(0, 0) & 0xFFFFFF, 0x00FF00u);
  KivoPlotSmallIcon(icons, 0, Point{0, 0});
  EXPECT_EQ(port.Pixel(15, 15) & 0xFFFFFF, 0u);
  EXPECT_EQ(port.Pixel(16, 16) & 0xFFFFFF, 0x00FF00u);
  DisposeHandle(icons);
}

TEST_F(IconTest, CorruptColourIconDataIsRefused) {
  Handle resource = GetResource(FourCC("cicn"), 300);
  ASSERT_NE(resource, nullptr);
  std::vector<uint8_t> data(reinterpret_cast<uint8_t*>(*resource), reinterpret_cast<uint8_t*>(*resource) + GetHandleSize(resource));
  for (size_t cut : {size_t{0}, size_t{50}, size_t{81}, data.size() / 2, data.size() - 1})
    EXPECT_EQ(KivoColorIconFromData(data.data(), static_cast<int32_t>(cut)), nullptr) << cut;
  std::vector<uint8_t> tall = data;
  tall[10] = 0x7F;  // pixel map bottom far past the data
  EXPECT_EQ(KivoColorIconFromData(tall.data(), static_cast<int32_t>(tall.size())), nullptr);
  std::vector<uint8_t> colours = data;
  const size_t tableAt = 82 + 2 * 2 * 12;
  colours[tableAt + 6] = 0x7F;  // colour count far past the data
  EXPECT_EQ(KivoColorIconFromData(colours.data(), static_cast<int32_t>(colours.size())), nullptr);
  KivoColorIcon ok = KivoColorIconFromData(data.data(), static_cast<int32_t>(data.size()));
  ASSERT_NE(ok, nullptr);
  // Mask bytes are inverted in memory: the first mask row 0x0F 0x00 reads 0xF0 0xFF.
  const auto* bytes = reinterpret_cast<const uint8_t*>(*ok) + sizeof(KivoColorIconHeader);
  EXPECT_EQ(bytes[0], 0xF0);
  EXPECT_EQ(bytes[1], 0xFF);
  DisposeCIcon(ok);
  DisposeCIcon(nullptr);
  EXPECT_EQ(GetCIcon(301), nullptr);
}

// 24-bit pixels are held in 4 bytes: an icon whose pixel rows hold 3 bytes
// a pixel (4 pixels in 12 bytes) would be read past its block, and is
// refused; the same icon with rows of 16 bytes is read and plotted.
TEST_F(IconTest, TwentyFourBitRowsOfThreeBytesAPixelAreRefused) {
  std::ifstream in(std::string(ZINT_TEST_DATA) + "/crashes/G9-cicn-24bit-row-overread.icon", std::ios::binary);
  std::vector<uint8_t> data{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  ASSERT_EQ(data.size(), 242u);
  ASSERT_EQ((data[4] << 8 | data[5]) & 0x7FFF, 12);  // row bytes of the pixel map
  EXPECT_EQ(KivoColorIconFromData(data.data(), static_cast<int32_t>(data.size())), nullptr);
  // Rows of 16 bytes: the pixel image grows by 4 bytes a row.
  const int rows = (data[10] << 8 | data[11]) - (data[6] << 8 | data[7]);
  std::vector<uint8_t> wide = data;
  wide[5] = static_cast<uint8_t>((wide[5] & 0xF0) | 16);
  wide.insert(wide.end(), static_cast<size_t>(4 * rows), 0);
  KivoColorIcon icon = KivoColorIconFromData(wide.data(), static_cast<int32_t>(wide.size()));
  ASSERT_NE(icon, nullptr);
  TestPort port(8, 8);
  const Rect r{0, 0, 8, 8};
  KivoPlotCIconMode(&r, icon, srcCopy);
  DisposeCIcon(icon);
}

}  // namespace
