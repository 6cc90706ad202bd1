// Images in pictures: CopyBits recorded into text vector pictures and replayed, off-screens handed to the players' hooks, pixel records of binary pictures.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "tests/graphics/support/test_port.h"
#include "tests/support/error_capture.h"
#include "toolkit/base/memory.h"
#include "toolkit/graphics/copybits.h"
#include "toolkit/graphics/graphics_hooks.h"
#include "toolkit/graphics/offscreen_ops.h"
#include "toolkit/pictures/pictures.h"

namespace {

constexpr int16_t kSize = 24;

class PictureImages : public ::testing::Test {
 protected:
  void SetUp() override {
    InitGraphicsForTest();
    KivoInstallCopyBits();
    KivoInstallPictureHooks();
  }
  void TearDown() override { KivoResetGraphicsHooks(); }
};

std::vector<uint32_t> Pixels(const TestPort& p, int16_t w = kSize, int16_t h = kSize) {
  std::vector<uint32_t> out;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) out.push_back(p.Pixel(x, y));
  return out;
}

// A 6 x 4 opaque image of four colour quarters.
KivoOffscreen* QuarterImage() {
  KivoOffscreen* off = KivoNewOffscreen(6, 4, 32, 1);
  uint32_t* base = nullptr;
  int32_t rowBytes = 0;
  KivoGetOffscreenChannels(off, nullptr, &base, &rowBytes, nullptr, nullptr);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 6; ++x) {
      auto* row = reinterpret_cast<uint32_t*>(reinterpret_cast<uint8_t*>(base) + y * rowBytes);
      row[x] = y < 2 ? (x < 3 ? 0xFFFF0000u : 0xFF00FF00u) : (x < 3 ? 0xFF0000FFu : 0xFF000000u);
    }
  return off;
}

std::string Text(Handle h) { return std::string(*h, static_cast<size_t>(GetHandleSize(h))); }

TEST_F(PictureImages, CopyBitsIntoAVectorPictureRecordsAndReplaysTheImage) {
  KivoOffscreen* image = QuarterImage();
  ASSERT_NE(image, nullptr);
  const Rect src{0, 0, 4, 6};
  const Rect frame{0, 0, kSize, kSize};
  for (const Rect dst : {Rect{5, 3, 9, 9}, Rect{2, 4, 18, 22}}) {
    // What CopyBits draws straight into a raster port.
    TestPort direct(kSize, kSize);
    direct.Clear(0xFFFFFFFFu);
    CopyBits(&image->portBits, &direct.port()->portBits, &src, &dst, srcCopy, nullptr);
    const auto want = Pixels(direct);

    TestPort aa(kSize, kSize);
    aa.port()->quickDrawMode = 0;
    aa.Clear(0xFFFFFFFFu);
    PicHandle pic = OpenPicture(&frame);
    ASSERT_NE(pic, nullptr);
    CopyBits(&image->portBits, &aa.port()->portBits, &src, &dst, srcCopy, nullptr);
    ClosePicture();
    ASSERT_FALSE(KivoIsNotFPCT(pic));
    EXPECT_NE(Text(pic).find("OFFSCREEN 8"), std::string::npos) << Text(pic);
    EXPECT_EQ(Pixels(aa), std::vector<uint32_t>(kSize * kSize, 0xFFFFFFFFu)) << "recording draws nothing";
    DrawPicture(pic, &frame);
    const auto got = Pixels(aa);
    if (dst.right - dst.left == 6) {
      EXPECT_EQ(got, want) << aa.WritePng("replayed_image");
    } else {
      // Enlarged: the two resamplers may differ at the seams, not inside the quarters.
      const int16_t w = dst.right - dst.left, h = dst.bottom - dst.top;
      for (const auto& [fx, fy] : {std::pair{0.25, 0.25}, {0.75, 0.25}, {0.25, 0.75}, {0.75, 0.75}}) {
        const int x = dst.left + static_cast<int>(fx * w), y = dst.top + static_cast<int>(fy * h);
        EXPECT_EQ(aa.Pixel(x, y), direct.Pixel(x, y)) << x << "," << y;
      }
      EXPECT_EQ(aa.Pixel(dst.left - 1, dst.top), 0xFFFFFFFFu);
      EXPECT_EQ(aa.Pixel(dst.right, dst.bottom - 1), 0xFFFFFFFFu);
    }
    KillPicture(pic);
  }
  KivoDisposeOffscreen(image);
}

TEST_F(PictureImages, ReplayIntoAVectorPictureRecordsTheImageAgain) {
  // Drawing a picture that holds an image while another picture is recorded
  // carries the image over.
  KivoOffscreen* image = QuarterImage();
  const Rect src{0, 0, 4, 6}, dst{4, 4, 8, 10};
  const Rect frame{0, 0, kSize, kSize};
  TestPort aa(kSize, kSize);
  aa.port()->quickDrawMode = 0;
  aa.Clear(0xFFFFFFFFu);
  PicHandle first = OpenPicture(&frame);
  CopyBits(&image->portBits, &aa.port()->portBits, &src, &dst, srcCopy, nullptr);
  ClosePicture();
  PicHandle second = OpenPicture(&frame);
  DrawPicture(first, &frame);
  ClosePicture();
  EXPECT_NE(Text(second).find("OFFSCREEN 8"), std::string::npos) << Text(second);
  DrawPicture(second, &frame);
  TestPort direct(kSize, kSize);
  direct.Clear(0xFFFFFFFFu);
  CopyBits(&image->portBits, &direct.port()->portBits, &src, &dst, srcCopy, nullptr);
  SetPort(aa.port());
  EXPECT_EQ(Pixels(aa), Pixels(direct));
  KillPicture(first);
  KillPicture(second);
  KivoDisposeOffscreen(image);
}

struct SeenImage {
  int calls = 0;
  int16_t width = 0, height = 0;
  uint64_t alpha = 0;
  uint32_t topLeft = 0, bottomRight = 0;
  KivoFRect src{}, dst{};
};

bool SeeImage(void* context, KivoOffscreen* off, const KivoFRect* src, const KivoFRect* dst) {
  auto* seen = static_cast<SeenImage*>(context);
  ++seen->calls;
  seen->width = KivoOffscreenWidth(off);
  seen->height = KivoOffscreenHeight(off);
  seen->alpha = off->alphaWord;
  uint32_t* base = nullptr;
  int32_t rowBytes = 0;
  KivoGetOffscreenChannels(off, nullptr, &base, &rowBytes, nullptr, nullptr);
  if (base) {
    seen->topLeft = base[0];
    seen->bottomRight = reinterpret_cast<uint32_t*>(reinterpret_cast<uint8_t*>(base) +
                                                    (seen->height - 1) * rowBytes)[seen->width - 1];
  }
  seen->src = *src;
  seen->dst = *dst;
  return true;
}

TEST_F(PictureImages, TheVectorPlayerHandsARealOffscreenWithItsAlpha) {
  KivoOffscreen* image = QuarterImage();
  const Rect src{0, 0, 4, 6}, dst{2, 2, 6, 8};
  const Rect frame{0, 0, kSize, kSize};
  TestPort aa(kSize, kSize);
  aa.port()->quickDrawMode = 0;
  PicHandle pic = OpenPicture(&frame);
  CopyBits(&image->portBits, &aa.port()->portBits, &src, &dst, srcCopy, nullptr);
  ClosePicture();
  SeenImage seen;
  KivoPictureHooks hooks{&seen, nullptr, nullptr, nullptr, nullptr, SeeImage};
  const KivoFRect twice{0, 0, 2 * kSize, 2 * kSize};
  KivoPlayPicture(pic, &twice, &hooks, 0.0f);
  EXPECT_EQ(seen.calls, 1);
  EXPECT_EQ(seen.width, 6);
  EXPECT_EQ(seen.height, 4);
  EXPECT_NE(seen.alpha, 0u);
  EXPECT_EQ(seen.topLeft, 0xFFFF0000u);
  EXPECT_EQ(seen.bottomRight, 0xFF000000u);
  EXPECT_FLOAT_EQ(seen.dst.left, 4);
  EXPECT_FLOAT_EQ(seen.dst.right, 16);
  EXPECT_FLOAT_EQ(seen.src.right, 6);
  KillPicture(pic);
  KivoDisposeOffscreen(image);
}

}  // namespace
