// Images in pictures: CopyBits recorded into text vector pictures and replayed, off-screens handed to the players' hooks, pixel records of binary pictures.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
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

// Checks that images survive being recorded in a picture and played back. Most tests record
// drawing calls between OpenPicture and ClosePicture on a small port, where quickDrawMode 0 gives
// a text vector picture; others assemble picture bytes by hand. The result is then replayed with
// DrawPicture and compared pixel by pixel with a direct CopyBits, or handed to a player whose
// hooks write what they receive into a context struct that the test inspects afterwards. The last
// tests feed cut, altered or empty pictures to the reader and check which of them it refuses.
constexpr int16_t kSize = 24;

class PictureImages : public ::testing::Test {
 protected:
  // Both installers fill in hooks that outlast a single test, so TearDown resets them and the next
  // test starts from its own installation.
  void SetUp() override {
    InitGraphicsForTest();
    KivoInstallCopyBits();
    KivoInstallPictureHooks();
  }
  void TearDown() override { KivoResetGraphicsHooks(); }
};

std::vector<uint32_t> Pixels(const TestPort& p, int16_t w = kSize, int16_t h = kSize) {
  // Pixels are listed row by row from the top, so comparing two of these vectors compares the
  // ports position by position.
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
      // rowBytes counts bytes, not pixels, so the row is found through a byte pointer. Adding y *
      // rowBytes to the uint32_t pointer would step four times too far.
      auto* row = reinterpret_cast<uint32_t*>(reinterpret_cast<uint8_t*>(base) + y * rowBytes);
      // Rows 0 and 1 are red then green, rows 2 and 3 blue then black, all with alpha 0xFF. Four
      // different colours make a flipped or mirrored image show up in a comparison.
      row[x] = y < 2 ? (x < 3 ? 0xFFFF0000u : 0xFF00FF00u) : (x < 3 ? 0xFF0000FFu : 0xFF000000u);
    }
  return off;
}

// The length comes from the handle, not from a terminating zero, so h must not be null.
std::string Text(Handle h) { return std::string(*h, static_cast<size_t>(GetHandleSize(h))); }

TEST_F(PictureImages, CopyBitsIntoAVectorPictureRecordsAndReplaysTheImage) {
  KivoOffscreen* image = QuarterImage();
  ASSERT_NE(image, nullptr);
  // Rect lists top, left, bottom, right, so this is the whole image, 4 high and 6 wide.
  const Rect src{0, 0, 4, 6};
  const Rect frame{0, 0, kSize, kSize};
  // The first target is 9 - 5 = 4 high and 9 - 3 = 6 wide, the size of the source. The second is
  // 16 high and 18 wide, which enlarges the image 4 times down and 3 times across.
  for (const Rect dst : {Rect{5, 3, 9, 9}, Rect{2, 4, 18, 22}}) {
    // What CopyBits draws straight into a raster port.
    TestPort direct(kSize, kSize);
    direct.Clear(0xFFFFFFFFu);
    CopyBits(&image->portBits, &direct.port()->portBits, &src, &dst, srcCopy, nullptr);
    const auto want = Pixels(direct);

    TestPort aa(kSize, kSize);
    // The mode has to be set before OpenPicture, because it decides which kind of picture is
    // recorded; the KivoIsNotFPCT check below confirms the choice.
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
    // Only the unscaled target, 6 wide, needs no resampling, so only there must the replay match
    // the direct drawing in every pixel.
    if (dst.right - dst.left == 6) {
      EXPECT_EQ(got, want) << aa.WritePng("replayed_image");
    } else {
      // Enlarged: the two resamplers may differ at the seams, not inside the quarters.
      const int16_t w = dst.right - dst.left, h = dst.bottom - dst.top;
      for (const auto& [fx, fy] : {std::pair{0.25, 0.25}, {0.75, 0.25}, {0.25, 0.75}, {0.75, 0.75}}) {
        // Samples the middle of each quarter, away from the seams. For the 18 x 16 target at left
        // 4, top 2, the columns are 4 + 4 = 8 and 4 + 13 = 17, the rows 2 + 4 = 6 and 2 + 12 = 14.
        const int x = dst.left + static_cast<int>(fx * w), y = dst.top + static_cast<int>(fy * h);
        EXPECT_EQ(aa.Pixel(x, y), direct.Pixel(x, y)) << x << "," << y;
      }
      // Right and bottom edges are exclusive, so columns 3 and 22 lie just outside the enlarged
      // target and must still be white.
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
  // One clearing is enough: both recordings leave the port untouched, so the only marks on it come
  // from replaying the second picture.
  aa.Clear(0xFFFFFFFFu);
  PicHandle first = OpenPicture(&frame);
  CopyBits(&image->portBits, &aa.port()->portBits, &src, &dst, srcCopy, nullptr);
  ClosePicture();
  // The first picture must be closed before this one opens, so that DrawPicture below is recorded
  // as content of the second.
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

// Holds copies of what SeeImage was given, so the test can check them after the player has
// returned. A later call would overwrite everything but the count, which is why the test also
// expects exactly one call.
struct SeenImage {
  int calls = 0;
  int16_t width = 0, height = 0;
  uint64_t alpha = 0;
  uint32_t topLeft = 0, bottomRight = 0;
  KivoFRect src{}, dst{};
};

// Image hook that records its arguments in the SeenImage passed as context. The corner pixels are
// read only if the off-screen yields a colour base; otherwise they keep 0, which matches neither
// expected colour.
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
    // The last pixel is reached by bytes for the row and by pixels for the column: for the 6 x 4
    // image, 3 * rowBytes down and then index 5.
    seen->bottomRight = reinterpret_cast<uint32_t*>(reinterpret_cast<uint8_t*>(base) +
                                                    (seen->height - 1) * rowBytes)[seen->width - 1];
  }
  seen->src = *src;
  seen->dst = *dst;
  // True tells the player that the image has been dealt with.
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
  // The hooks are set by position: the context comes first, the shape hook fourth, the text hook
  // fifth and the image hook last. A function in the wrong slot would not be called for images.
  KivoPictureHooks hooks{&seen, nullptr, nullptr, nullptr, nullptr, SeeImage};
  // Twice the 24-point frame gives a scale of 2, so the target's left edge 2 becomes 4 and its
  // right edge 8 becomes 16. The source rectangle stays in image pixels and keeps its right edge
  // of 6.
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

// A big-endian version 2 picture of a 16 x 16 frame; `body` starts at byte 40.
struct BigEndianPicture {
  std::vector<uint8_t> b;
  BigEndianPicture() {
    // Holds the place of the size word, which Done fills in once the length is known.
    W16(0);
    for (int16_t v : {0, 0, 16, 16}) W16(static_cast<uint16_t>(v));
    W16(0x0011);
    W16(0x02FF);
    W16(0x0C00);
    W16(0xFFFF);
    // The 18 bytes written so far are padded with 22 zeros, so that the first record starts at
    // byte 40.
    b.resize(40, 0);
  }
  // Shifting puts the high byte first whatever the byte order of the host, so the data really are
  // big-endian.
  void W16(uint16_t v) {
    b.push_back(static_cast<uint8_t>(v >> 8));
    b.push_back(static_cast<uint8_t>(v));
  }
  void W32(uint32_t v) {
    W16(static_cast<uint16_t>(v >> 16));
    W16(static_cast<uint16_t>(v));
  }
  void Rect16(int16_t t, int16_t l, int16_t bo, int16_t r) {
    for (int16_t v : {t, l, bo, r}) W16(static_cast<uint16_t>(v));
  }
  void Bytes(std::initializer_list<uint8_t> bytes) { b.insert(b.end(), bytes); }
  bool cut = false;  // the data end inside the last record: no end opcode
  // Finishes the bytes and returns them in a new handle that the caller disposes of. It changes b,
  // so a second call would add a second end opcode.
  Handle Done() {
    // In version 2 data opcodes start on even offsets, so an odd body gets one zero byte before
    // the end opcode.
    if (!cut && (b.size() & 1)) b.push_back(0);
    if (!cut) W16(0x00FF);
    // The size word holds only the low 16 bits of the length. A OneBitPicture is 40 + 34 = 74
    // bytes, 76 with the end opcode, so these bytes become 0 and 76.
    b[0] = static_cast<uint8_t>(b.size() >> 8);
    b[1] = static_cast<uint8_t>(b.size());
    Handle h = NewHandle(static_cast<int32_t>(b.size()), FourCC("test"));
    std::memcpy(*h, b.data(), b.size());
    return h;
  }
};

// A 1-bit BitsRect of 4 x 2 pixels (rows 1010, 0110) at `mode`, unpacked
// rows of 2 bytes, drawn to (2, 2)-(6, 4).
BigEndianPicture OneBitPicture(int16_t mode) {
  BigEndianPicture p;
  p.W16(0x0090);
  p.W16(2);  // row bytes, no pixel map
  // The bounds come first, then the source rectangle, then the target.
  p.Rect16(0, 0, 2, 4);
  p.Rect16(0, 0, 2, 4);
  p.Rect16(2, 2, 4, 6);
  p.W16(static_cast<uint16_t>(mode));
  // 0xA0 is 1010 0000 and 0x60 is 0110 0000. Only the first four bits of each row lie inside the
  // bounds; the rest, with the second byte, is padding.
  p.Bytes({0xA0, 0x00, 0x60, 0x00});
  return p;
}

std::string Row(KivoOffscreen* off, int y) {
  uint32_t* base = nullptr;
  int32_t rowBytes = 0;
  KivoGetOffscreenChannels(off, nullptr, &base, &rowBytes, nullptr, nullptr);
  std::string out;
  const auto* row = reinterpret_cast<const uint32_t*>(reinterpret_cast<const uint8_t*>(base) + y * rowBytes);
  // Black gives '#', opaque white '.', a wholly zero pixel a space and anything else '?', so a
  // mismatch can be read straight from the failure text.
  for (int x = 0; x < KivoOffscreenWidth(off); ++x)
    out += row[x] == 0xFF000000u ? '#' : row[x] == 0xFFFFFFFFu ? '.' : row[x] == 0 ? ' ' : '?';
  return out;
}

// The rows are appended from call to call and never cleared here, so each picture needs a fresh
// SeenRows.
struct SeenRows {
  int calls = 0;
  std::string rows;
  KivoFRect src{}, dst{};
};

bool SeeRows(void* context, KivoOffscreen* off, const KivoFRect* src, const KivoFRect* dst) {
  auto* seen = static_cast<SeenRows*>(context);
  ++seen->calls;
  for (int y = 0; y < KivoOffscreenHeight(off); ++y) seen->rows += Row(off, y) + "|";
  seen->src = *src;
  seen->dst = *dst;
  return true;
}

TEST_F(PictureImages, BitsRectPixelsReachTheHookThroughTheirTransferMode) {
  // The same bits arrive in two ways. In mode 0 the clear bits become opaque white, in mode 1 they
  // become transparent pixels, so 1010 reads "#.#." and then "# # ".
  for (const auto& [mode, want] : {std::pair{int16_t{0}, std::string("#.#.|.##.|")},
                                   std::pair{int16_t{1}, std::string("# # | ## |")}}) {
    Handle h = OneBitPicture(mode).Done();
    SeenRows seen;
    KivoPictureHooks hooks{&seen, nullptr, nullptr, nullptr, nullptr, SeeRows};
    // The 16-point frame is doubled: the target's left edge 2 arrives as 4 and its bottom 4 as 8,
    // while the source stays 4 pixels wide.
    const KivoFRect dst{0, 0, 32, 32};
    EXPECT_EQ(KivoBrowsePicture(h, &dst, &hooks), noErr);
    EXPECT_EQ(seen.calls, 1);
    EXPECT_EQ(seen.rows, want) << "mode " << mode;
    EXPECT_FLOAT_EQ(seen.dst.left, 4);
    EXPECT_FLOAT_EQ(seen.dst.bottom, 8);
    EXPECT_FLOAT_EQ(seen.src.right, 4);
    DisposeHandle(h);
  }
}

TEST_F(PictureImages, CopyBitsIntoABinaryPictureReplaysTheImage) {
  KivoOffscreen* image = QuarterImage();
  const Rect src{0, 0, 4, 6}, dst{5, 3, 9, 9};
  const Rect frame{0, 0, kSize, kSize};
  TestPort direct(kSize, kSize);
  direct.Clear(0xFFFFFFFFu);
  CopyBits(&image->portBits, &direct.port()->portBits, &src, &dst, srcCopy, nullptr);
  TestPort raster(kSize, kSize);
  raster.Clear(0xFFFFFFFFu);
  PicHandle pic = OpenPicture(&frame);
  CopyBits(&image->portBits, &raster.port()->portBits, &src, &dst, srcCopy, nullptr);
  ClosePicture();
  ASSERT_TRUE(KivoIsNotFPCT(pic));
  // Cleared again so that whatever is compared below can only have come from the replay.
  raster.Clear(0xFFFFFFFFu);
  ErrorCapture errors;
  DrawPicture(pic, &frame);
  EXPECT_TRUE(errors.messages().empty());
  EXPECT_EQ(Pixels(raster), Pixels(direct)) << raster.WritePng("binary_replayed_image");
  KillPicture(pic);
  KivoDisposeOffscreen(image);
}

TEST_F(PictureImages, MalformedPixelRecordsStopTheReaderWithAMessage) {
  // The body appends records after the ready-made header, and message is a piece of text that the
  // last error must contain.
  struct Case {
    const char* name;
    std::function<void(BigEndianPicture&)> body;
    const char* message;
  };
  // Writes an 0x0098 record up to its transfer mode, with bounds of 2 rows by 16 pixels; the case
  // adds the packed rows itself. The high bit of rowBytes marks a pixel map, so 0x8010 means 16
  // bytes a row, just enough at depth 8, and 0x8008 only 8.
  const auto pixMapHeader = [](BigEndianPicture& p, uint16_t rowBytes, int16_t depth, int16_t lastEntry) {
    p.W16(0x0098);
    p.W16(rowBytes);
    p.Rect16(0, 0, 2, 16);
    p.W16(0);
    p.W16(0);  // pack type
    p.W32(0);
    p.W32(0x00480000);
    p.W32(0x00480000);
    p.W16(0);
    p.W16(static_cast<uint16_t>(depth));
    p.W16(1);
    p.W16(static_cast<uint16_t>(depth));
    p.W32(0);
    p.W32(0);
    p.W32(0);
    p.W32(0);  // table seed
    p.W16(0);
    // The table states its last index, not its count, so 300 announces 301 entries.
    p.W16(static_cast<uint16_t>(lastEntry));
    // At most four entries are written, so a table announced as longer is not backed by data.
    for (int i = 0; i <= lastEntry && i < 4; ++i) {
      p.W16(static_cast<uint16_t>(i));
      p.W16(0);
      p.W16(0);
      p.W16(0);
    }
    p.Rect16(0, 0, 2, 16);
    p.Rect16(0, 0, 2, 16);
    p.W16(0);
  };
  const std::vector<Case> cases = {
      {"rows cut short", [](BigEndianPicture& p) { auto q = OneBitPicture(0); p.b = q.b; p.b.erase(p.b.end() - 3, p.b.end());
         // Three of the four row bytes are removed. Without cut, Done would add one padding byte
         // and a two-byte end opcode, exactly the three bytes missing, and the rows would no
         // longer be short.
         p.cut = true; },
       "malformed pixel record"},
      {"empty bounds",
       [](BigEndianPicture& p) {
         p.W16(0x0090);
         p.W16(2);
         // Top and bottom are equal, so the bounds hold no rows although source and target are
         // both valid.
         p.Rect16(0, 0, 0, 4);
         p.Rect16(0, 0, 2, 4);
         p.Rect16(0, 0, 2, 4);
         p.W16(0);
       },
       "malformed pixel record"},
      {"bounds of more rows than the data holds",
       [](BigEndianPicture& p) {
         p.W16(0x0098);
         // 1000 bytes is the right width for 8000 one-bit pixels, so the row size alone raises no
         // objection. The bounds claim 8,000,000 unpacked bytes, yet only three bytes of row data
         // follow.
         p.W16(1000);
         p.Rect16(0, 0, 8000, 8000);
         p.Rect16(0, 0, 2, 4);
         p.Rect16(0, 0, 2, 4);
         p.W16(0);
         p.Bytes({1, 0x00, 0x00});
       },
       "malformed pixel record"},
      {"colour table past 256 entries", [&](BigEndianPicture& p) { pixMapHeader(p, 0x8010, 8, 300); },
       "malformed pixel record"},
      {"depth 3", [&](BigEndianPicture& p) { pixMapHeader(p, 0x8010, 3, 1); }, "malformed pixel record"},
      {"row bytes too few for the depth", [&](BigEndianPicture& p) { pixMapHeader(p, 0x8008, 8, 1); },
       "malformed pixel record"},
      {"packed run past the row",
       [&](BigEndianPicture& p) {
         pixMapHeader(p, 0x8010, 8, 1);
         // The first byte says that 3 packed bytes follow. In them 0x81, or 129, asks for 257 -
         // 129 = 128 copies of the next byte.
         p.Bytes({3, 0x81, 0x01, 0x00});  // repeats 128 bytes into a 16-byte row
       },
       "malformed pixel record"},
      {"packed length past the data",
       [&](BigEndianPicture& p) {
         pixMapHeader(p, 0x8010, 8, 1);
         // The row announces 200 packed bytes, far more than the few left before the data end.
         p.Bytes({200, 0x00, 0x01});
       },
       "malformed pixel record"},
      {"direct bits with a mask region",
       [](BigEndianPicture& p) {
         p.W16(0x009B);
         p.W32(0);
         p.W16(0x8010);
         p.Rect16(0, 0, 2, 4);
         // These 36 zero bytes take the place of the fields that pixMapHeader writes between the
         // bounds and the table seed. The refusal expected here names the opcode, not a malformed
         // record.
         for (int i = 0; i < 18; ++i) p.W16(0);
         p.Rect16(0, 0, 2, 4);
         p.Rect16(0, 0, 2, 4);
         p.W16(0);
       },
       "opcode 9B unknown"},
  };
  for (const auto& c : cases) {
    BigEndianPicture p;
    c.body(p);
    Handle h = p.Done();
    SeenRows seen;
    KivoPictureHooks hooks{&seen, nullptr, nullptr, nullptr, nullptr, SeeRows};
    ErrorCapture errors;
    EXPECT_EQ(KivoBrowsePicture(h, nullptr, &hooks), kPictureCorruptErr) << c.name;
    // A broken record must be refused before its image is handed out, not after.
    EXPECT_EQ(seen.calls, 0) << c.name;
    // This has to stop the test, because back() on an empty list is undefined.
    ASSERT_FALSE(errors.messages().empty()) << c.name;
    EXPECT_NE(errors.messages().back().find(c.message), std::string::npos) << c.name << ": " << errors.messages().back();
    DisposeHandle(h);
  }
}

// kinds lists every shape offered, refused or not; pathCounts lists only the accepted paths.
struct RefusedShapes {
  std::vector<int32_t> kinds;
  std::vector<int32_t> pathCounts;
};

bool RefuseAllButPaths(void* context, int32_t kind, int32_t, const KivoShapeData* data, const float*, const float*,
                       const Pattern*, int16_t, const float*) {
  auto* seen = static_cast<RefusedShapes*>(context);
  seen->kinds.push_back(kind);
  // Refusing a shape makes the reader offer it again as kind 6. Only then is data->path read.
  if (kind != 6) return false;
  seen->pathCounts.push_back(data->path->count);
  return true;
}

TEST_F(PictureImages, RefusedShapesComeBackAsPaths) {
  TestPort port(kSize, kSize);
  const Rect frame{0, 0, kSize, kSize};
  PicHandle pic = OpenPicture(&frame);
  const Rect r{2, 2, 12, 20};
  PaintRect(&r);
  FrameOval(&r);
  PaintRoundRect(&r, 6, 6);
  ClosePicture();
  RefusedShapes seen;
  KivoPictureHooks hooks{&seen, nullptr, nullptr, RefuseAllButPaths, nullptr, nullptr};
  EXPECT_EQ(KivoBrowsePicture(pic, nullptr, &hooks), noErr);
  // Each shape appears twice, first as its own kind and then as a path: rect 0, oval 3 and round
  // rect 1, in the order they were drawn.
  EXPECT_EQ(seen.kinds, (std::vector<int32_t>{0, 6, 3, 6, 1, 6}));
  // The rect's, oval's and round rect's outlines, each closed by its first point again.
  EXPECT_EQ(seen.pathCounts, (std::vector<int32_t>{5, 5, 9}));
  KillPicture(pic);
}

}  // namespace

namespace {

// Every prefix and every single-byte change of recorded pictures of both
// kinds, holding shapes, a polygon, a line, text, comments and an image, is
// drawn without reading past the handle. A binary picture cut anywhere after
// its header is refused with a message.
TEST_F(PictureImages, EveryCutAndEveryChangedByteIsDrawnInsideTheData) {
  KivoOffscreen* image = QuarterImage();
  const Rect src{0, 0, 4, 6}, dst{5, 3, 9, 9};
  const Rect frame{0, 0, kSize, kSize};
  const Rect r{3, 2, 18, 21};
  const Point pts[3] = {{2, 2}, {20, 5}, {12, 22}};
  Handle poly = KivoNewPoly(pts, 3);
  // Records the same drawing for both kinds of picture; the mode already set on the port decides
  // which one comes out.
  const auto record = [&](TestPort& port) {
    PicHandle pic = OpenPicture(&frame);
    PaintOval(&r);
    FrameRoundRect(&r, 6, 6);
    PaintArc(&r, 30, 120);
    PaintPoly(poly);
    MoveTo(1, 1);
    LineTo(20, 12);
    // The text record is appended as raw bytes, which fit only the binary form, so the vector
    // picture goes without it.
    if (KivoIsRecordingRaster(port.port())) {
      const int16_t at[2] = {12, 4};
      // The text record is a 4-byte position, a length byte and three characters, 8 bytes in all.
      uint8_t text[4 + 1 + 3];
      std::memcpy(text, at, 4);
      text[4] = 3;
      std::memcpy(text + 5, "abc", 3);
      KivoPictureAppend(0x28, text, sizeof text);
      Handle unicode = NewHandle(6, FourCC("test"));
      const int16_t words[3] = {30, 0x65E5, 0x672C};  // an angle, then two characters
      std::memcpy(*unicode, words, 6);
      PicComment(0x1566, 6, unicode);
      DisposeHandle(unicode);
    }
    CopyBits(&image->portBits, &port.port()->portBits, &src, &dst, srcCopy, nullptr);
    ClosePicture();
    return pic;
  };
  struct Kind {
    const char* name;
    uint8_t quickDrawMode;
  };
  for (const Kind kind : {Kind{"binary", 1}, Kind{"FPCT", 0}}) {
    std::vector<uint8_t> good;
    {
      TestPort port(kSize, kSize);
      port.port()->quickDrawMode = kind.quickDrawMode;
      PicHandle pic = record(port);
      // The bytes are copied out so that the picture can be killed and each variant built from an
      // unchanged original.
      good.assign(reinterpret_cast<const uint8_t*>(*pic), reinterpret_cast<const uint8_t*>(*pic) + GetHandleSize(pic));
      KillPicture(pic);
    }
    // Confirms that the mode gave the intended kind: the data start with FPCT exactly when the
    // mode is 0. Otherwise the same kind could be tested twice unnoticed.
    ASSERT_EQ(good.size() > 4 && std::memcmp(good.data(), "FPCT", 4) == 0, kind.quickDrawMode == 0) << kind.name;
    const bool binary = kind.quickDrawMode != 0;
    TestPort target(kSize, kSize);
    target.port()->quickDrawMode = kind.quickDrawMode;
    const auto draw = [&](const std::vector<uint8_t>& bytes) {
      // An exact-size handle, so that the sanitizer catches any read past it.
      Handle h = NewHandle(static_cast<int32_t>(bytes.size()), FourCC("test"));
      // An empty vector may have a null data pointer, which memcpy must not be given even for zero
      // bytes.
      if (!bytes.empty()) std::memcpy(*h, bytes.data(), bytes.size());
      ErrorCapture errors;
      DrawPicture(h, &frame);
      DisposeHandle(h);
      return !errors.messages().empty();
    };
    // If the whole picture already raised a message, a message for a cut one would prove nothing.
    EXPECT_FALSE(draw(good)) << kind.name << ": the whole picture draws without a message";
    for (size_t cut = 0; cut < good.size(); ++cut) {
      const bool refused = draw(std::vector<uint8_t>(good.begin(), good.begin() + static_cast<ptrdiff_t>(cut)));
      if (binary) {
        // Binary cuts of 0 to 11 bytes are passed over in silence, and from 12 bytes on each must
        // raise a message. Vector cuts only have to be drawn without a bad read.
        EXPECT_EQ(refused, cut >= 12) << kind.name << " cut at " << cut;
      }
    }
    for (size_t at = 0; at < good.size(); ++at) {
      // The changes flip all bits, the highest or the lowest, which turns a small count into a
      // huge one or moves it by one: 3 becomes 252, 131 or 2.
      for (const uint8_t change : {uint8_t{0xFF}, uint8_t{0x80}, uint8_t{0x01}}) {
        auto bytes = good;
        bytes[at] = static_cast<uint8_t>(bytes[at] ^ change);
        // The result is ignored on purpose, since a changed byte may still leave a valid picture.
        // What counts is that no read leaves the handle.
        draw(bytes);
      }
    }
  }
  KillPoly(poly);
  KivoDisposeOffscreen(image);
}

// A classic picture read as an image file becomes an off-screen of its frame
// only when it draws something: a frame of millions of points over no drawing,
// or over malformed opcodes, is refused before anything is allocated.
TEST_F(PictureImages, PicturesThatDrawNothingAreNoImage) {
  const auto word = [](std::vector<uint8_t>& b, int v) {
    b.push_back(static_cast<uint8_t>(v >> 8));
    b.push_back(static_cast<uint8_t>(v));
  };
  // Builds a size word and the frame, then either the version 2 header padded to 40 bytes or the
  // single version 1 word, and last the opcodes. The size is written at the end, when the length
  // is known.
  const auto picture = [&](bool version2, Rect frame, const std::vector<uint8_t>& opcodes) {
    std::vector<uint8_t> b;
    for (int v : {0, static_cast<int>(frame.top), static_cast<int>(frame.left), static_cast<int>(frame.bottom),
                  static_cast<int>(frame.right)})
      word(b, v);
    if (version2) {
      for (int v : {0x0011, 0x02FF, 0x0C00, 0xFFFF}) word(b, v);
      b.resize(40, 0);
    } else {
      word(b, 0x1101);
    }
    b.insert(b.end(), opcodes.begin(), opcodes.end());
    b[0] = static_cast<uint8_t>(b.size() >> 8);
    b[1] = static_cast<uint8_t>(b.size());
    return b;
  };
  // Version 1 opcodes are one byte long: 0x31, a rect from (3, 2) to (12, 9), and the end 0xFF.
  const std::vector<uint8_t> paintRect1 = {0x31, 0, 2, 0, 3, 0, 9, 0, 12, 0xFF};
  // Version 2 opcodes take two bytes: a line from (1, 1) to (20, 8), then the end 0x00FF.
  const std::vector<uint8_t> line2 = {0x00, 0x20, 0, 1, 0, 1, 0, 8, 0, 20, 0x00, 0xFF};
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    int16_t width, height;  // 0: refused
  };
  const Case cases[] = {
      {"found by fuzzing: 17949 x 6051 points, no drawing, an unknown opcode",
       {0x42, 0x4D, 0xFA, 0x11, 0xBA, 0x11, 0x11, 0xB5, 0x00, 0x2E, 0x11, 0x01, 0x00, 0x15, 0x00}, 0, 0},
      {"version 2, 20000 x 6000 points, only its end", picture(true, Rect{0, 0, 6000, 20000}, {0x00, 0xFF}), 0, 0},
      {"version 1, nothing but no-ops", picture(false, Rect{0, 0, 4000, 4000}, {0x00, 0x00, 0xFF}), 0, 0},
      {"version 1, a paint rect cut short", picture(false, Rect{0, 0, 20, 30}, {0x31, 0, 2, 0}), 0, 0},
      {"version 1, a paint rect", picture(false, Rect{0, 0, 20, 30}, paintRect1), 30, 20},
      {"version 2, a line", picture(true, Rect{10, 5, 30, 45}, line2), 40, 20},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Handle h = NewHandle(static_cast<int32_t>(c.bytes.size()), FourCC("test"));
    ASSERT_NE(h, nullptr);
    std::memcpy(*h, c.bytes.data(), c.bytes.size());
    ErrorCapture errors;
    KivoOffscreen* image = KivoImageToOffscreen(h);
    if (c.width == 0) {
      EXPECT_EQ(image, nullptr);
      EXPECT_EQ(KivoImageError(), kImageDecodeErr);
    } else {
      ASSERT_NE(image, nullptr);
      EXPECT_EQ(KivoImageError(), noErr);
      // The size is that of the frame, not of the drawing. Rect{10, 5, 30, 45} gives 45 - 5 = 40
      // by 30 - 10 = 20, although its line only reaches x = 20.
      EXPECT_EQ(KivoOffscreenWidth(image), c.width);
      EXPECT_EQ(KivoOffscreenHeight(image), c.height);
    }
    EXPECT_TRUE(errors.messages().empty()) << "the check shows no alert";
    KivoDisposeOffscreen(image);
    DisposeHandle(h);
  }
}

}  // namespace
