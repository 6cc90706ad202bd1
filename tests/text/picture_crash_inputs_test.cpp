// Pictures that once broke the players (NaN coordinates, a text pen past 16 bits, huge turned clips, huge pixel records, images with alpha stretched past the port, a text size of 1e30), played with the text layer in place into a window's 32-bit port and an 8-bit page image.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/support/heap_requests.h"
#include "tests/text/text_fixture.h"
#include "toolkit/base/memory.h"
#include "toolkit/pictures/pictures.h"

namespace fs = std::filesystem;

namespace {

class PictureCrashInputs : public TextLayer {
 protected:
  void SetUp() override {
    TextLayer::SetUp();
    KivoInstallPictureHooks();
  }
};

// The picture of a crash input: the text kind's records get their signature
// when they lack it, as the fuzz harness gives it.
PicHandle Picture(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  if (file.extension() == ".fpct" && bytes.compare(0, 4, "FPCT") != 0) bytes = "FPCTA\n" + bytes;
  Handle h = NewHandle(static_cast<int32_t>(bytes.size()), FourCC("test"));
  std::copy(bytes.begin(), bytes.end(), *h);
  return h;
}

TEST_F(PictureCrashInputs, EachIsPlayedOrRefusedWithinThePort) {
  std::vector<fs::path> files;
  for (const auto& e : fs::directory_iterator(std::string(ZINT_TEST_DATA) + "/crashes")) {
    const std::string ext = e.path().extension().string();
    if (ext == ".fpct" || ext == ".picture" || ext == ".pictbin") files.push_back(e.path());
  }
  std::sort(files.begin(), files.end());
  ASSERT_GE(files.size(), 12u);
  for (const fs::path& file : files) {
    for (const int16_t depth : {int16_t{32}, int16_t{8}}) {
      SCOPED_TRACE(file.filename().string() + (depth == 8 ? " in an 8-bit port" : " in a 32-bit port"));
      PicHandle picture = Picture(file);
      Rect frame;
      KivoGetPictureFrame(picture, &frame);
      EXPECT_LE(frame.left, frame.right);
      TestPort port(40, 40, depth);
      // What the port shows is what it costs: no block near the size of a
      // huge destination or source rect (gigabytes were asked for before).
      HeapRequests heap;
      const Rect r{0, 0, 40, 40};
      DrawPicture(picture, &r);
      const KivoFRect destination{0, 0, 40, 40};
      KivoPlayPicture(picture, &destination, nullptr, 30.0f);
      EXPECT_LT(heap.largest(), size_t{16} << 20);
      DisposeHandle(picture);
    }
  }
}

TEST_F(PictureCrashInputs, AFrameWithANaNIsEmpty) {
  PicHandle picture = Picture(std::string(ZINT_TEST_DATA) + "/crashes/F1a-nan-bbox-frame.fpct");
  Rect frame{1, 2, 3, 4};
  KivoGetPictureFrame(picture, &frame);
  EXPECT_EQ(frame.top, 0);
  EXPECT_EQ(frame.left, 0);
  EXPECT_EQ(frame.bottom, 0);
  EXPECT_EQ(frame.right, 0);
  DisposeHandle(picture);
}

}  // namespace
