// Image files decoded by gdk-pixbuf into off-screens, or read a band of rows at a time: each format, the fixture page, truncated and corrupt files.
#include <gtest/gtest.h>

#include <gdk-pixbuf/gdk-pixbuf.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/support/heap_requests.h"
#include "tests/support/temp_folder.h"
#include "toolkit/base/memory.h"
#include "toolkit/base/system_services.h"
#include "toolkit/graphics/graphics_hooks.h"
#include "toolkit/graphics/image_cut_checks.h"
#include "toolkit/graphics/offscreens.h"
#include "toolkit/gtk/image_decoding.h"

// After <cstdio>: jpeglib.h needs FILE and size_t declared.
#include <jpeglib.h>

namespace {

class ImageDecoding : public ::testing::Test {
 protected:
  void SetUp() override {
    KivoResetGraphicsHooks();
    const Rect screen{0, 0, 600, 800};
    KivoInitGraphics(&screen);
    KivoInstallImageDecoding();
  }
  void TearDown() override { KivoResetGraphicsHooks(); }
};

uint32_t PixelAt(const KivoOffscreen* o, int x, int y) {
  uint32_t p;
  std::memcpy(&p, o->contentBase + static_cast<int64_t>(y) * o->rowStride + x * 4, 4);
  return p;
}

// 16 x 8: left half red, right half blue, pixel (0, 0) green.
GdkPixbuf* TestPicture(bool alpha) {
  GdkPixbuf* pixbuf = gdk_pixbuf_new(GDK_COLORSPACE_RGB, alpha, 8, 16, 8);
  const int n = gdk_pixbuf_get_n_channels(pixbuf), stride = gdk_pixbuf_get_rowstride(pixbuf);
  guchar* pixels = gdk_pixbuf_get_pixels(pixbuf);
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 16; ++x) {
      guchar* p = pixels + y * stride + x * n;
      const bool left = x < 8;
      p[0] = left ? 200 : 20;
      p[1] = left ? 30 : 40;
      p[2] = left ? 30 : 220;
      if (alpha) p[3] = 255;
    }
  }
  pixels[0] = 0, pixels[1] = 255, pixels[2] = 0;
  if (alpha) {
    guchar* half = pixels + 7 * stride + 15 * n;  // bottom-right: half-transparent white
    half[0] = half[1] = half[2] = 255;
    half[3] = 128;
  }
  return pixbuf;
}

std::vector<uint8_t> Encode(GdkPixbuf* pixbuf, const char* type) {
  gchar* buffer = nullptr;
  gsize size = 0;
  GError* error = nullptr;
  const gboolean ok = type == std::string("jpeg")
                          ? gdk_pixbuf_save_to_buffer(pixbuf, &buffer, &size, type, &error, "quality", "95", nullptr)
                          : gdk_pixbuf_save_to_buffer(pixbuf, &buffer, &size, type, &error, nullptr);
  std::vector<uint8_t> bytes;
  if (ok) bytes.assign(buffer, buffer + size);
  if (error) {
    ADD_FAILURE() << type << ": " << error->message;
    g_error_free(error);
  }
  g_free(buffer);
  return bytes;
}

KivoOffscreen* Load(const std::vector<uint8_t>& bytes) {
  Handle h = NewHandle(static_cast<int32_t>(bytes.size()), FourCC("test"));
  if (!bytes.empty()) std::memcpy(*h, bytes.data(), bytes.size());
  KivoOffscreen* o = KivoImageToOffscreen(h);
  DisposeHandle(h);
  return o;
}

std::vector<uint8_t> ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

void WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                              static_cast<std::streamsize>(bytes.size()));
}

void ExpectNear(uint32_t actual, uint32_t expected, int tolerance) {
  for (int shift = 0; shift < 32; shift += 8) {
    const int a = static_cast<int>((actual >> shift) & 0xFF), e = static_cast<int>((expected >> shift) & 0xFF);
    EXPECT_NEAR(a, e, tolerance) << std::hex << actual << " vs " << expected;
  }
}

// A JPEG of the kinds page files come in, made with libjpeg: grey, YCbCr
// with its colour halved both ways or kept whole, CMYK (its inks inverted
// under an Adobe marker, as libjpeg writes them, or as they are without
// one) or YCCK, baseline or progressive, Huffman- or arithmetic-coded, with
// restart markers or without. Its pixels mix gradients with fine detail, so
// that each decoding step (DCT, upsampling, colour conversion) shows in the
// words, unless one value is given for every pixel (`flat`, a byte a
// component).
struct JpegKind {
  const char* name;
  int width, height;
  J_COLOR_SPACE space;
  bool progressive;
  bool wholeColour;
  bool arithmetic = false;
  int restartRows = 0;
  bool adobeMarker = true;
  const uint8_t* flat = nullptr;
};

std::vector<uint8_t> EncodeJpeg(const JpegKind& kind, const std::vector<uint8_t>& comment = {}) {
  jpeg_compress_struct info{};
  jpeg_error_mgr errors{};
  info.err = jpeg_std_error(&errors);
  jpeg_create_compress(&info);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&info, &buffer, &size);
  const bool inks = kind.space == JCS_CMYK || kind.space == JCS_YCCK;
  const int components = kind.space == JCS_GRAYSCALE ? 1 : inks ? 4 : 3;
  info.image_width = static_cast<JDIMENSION>(kind.width);
  info.image_height = static_cast<JDIMENSION>(kind.height);
  info.input_components = components;
  info.in_color_space = kind.space == JCS_GRAYSCALE ? JCS_GRAYSCALE : inks ? JCS_CMYK : JCS_RGB;
  jpeg_set_defaults(&info);
  if (kind.space == JCS_YCCK) jpeg_set_colorspace(&info, JCS_YCCK);
  jpeg_set_quality(&info, 85, TRUE);
  if (kind.wholeColour)
    for (int c = 0; c < info.num_components; ++c) info.comp_info[c].h_samp_factor = info.comp_info[c].v_samp_factor = 1;
  if (kind.progressive) jpeg_simple_progression(&info);
  info.arith_code = kind.arithmetic;
  info.restart_in_rows = kind.restartRows;
  info.write_Adobe_marker = inks && kind.adobeMarker;
  jpeg_start_compress(&info, TRUE);
  if (!comment.empty()) jpeg_write_marker(&info, JPEG_COM, comment.data(), static_cast<unsigned>(comment.size()));
  std::vector<uint8_t> row(static_cast<size_t>(kind.width) * components);
  for (int y = 0; y < kind.height; ++y) {
    for (int x = 0; x < kind.width; ++x)
      for (int c = 0; c < components; ++c)
        row[static_cast<size_t>(x) * components + c] =
            kind.flat ? kind.flat[c]
                      : static_cast<uint8_t>((x * (3 + c) + y * (5 - c)) / 4 + ((x / 3 + y / 2 + c) % 5 == 0 ? 90 : 0));
    JSAMPROW p = row.data();
    jpeg_write_scanlines(&info, &p, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  std::vector<uint8_t> bytes(buffer, buffer + size);
  std::free(buffer);
  return bytes;
}

// The JPEG kinds the band reader is checked on, at sizes that are no
// multiple of the 8 or 16 pixels of a block.
const JpegKind kJpegKinds[] = {
    {"grey", 75, 51, JCS_GRAYSCALE, false, false},
    {"colour halved", 77, 45, JCS_YCbCr, false, false},
    {"colour whole", 61, 37, JCS_YCbCr, false, true},
    {"grey progressive", 70, 43, JCS_GRAYSCALE, true, false},
    {"colour progressive", 83, 59, JCS_YCbCr, true, false},
    {"CMYK", 33, 21, JCS_CMYK, false, true},
    {"CMYK progressive", 35, 27, JCS_CMYK, true, true},
    {"YCCK", 41, 19, JCS_YCCK, false, false},
    {"colour arithmetic-coded with restarts", 53, 47, JCS_YCbCr, false, false, true, 1},
    {"grey arithmetic-coded progressive", 45, 39, JCS_GRAYSCALE, true, false, true},
};

TEST_F(ImageDecoding, EachFormatLoadsWithItsSizeAndPixels) {
  struct Case {
    const char* type;
    bool alpha;
    int tolerance;  // JPEG is lossy
  };
  const Case cases[] = {{"png", true, 0}, {"png", false, 0}, {"tiff", false, 0}, {"bmp", false, 0},
                        {"jpeg", false, 24}, {"ico", true, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.type) + (c.alpha ? " with alpha" : ""));
    GdkPixbuf* pixbuf = TestPicture(c.alpha);
    const std::vector<uint8_t> bytes = Encode(pixbuf, c.type);
    g_object_unref(pixbuf);
    ASSERT_FALSE(bytes.empty());
    KivoOffscreen* o = Load(bytes);
    ASSERT_NE(o, nullptr) << "error " << KivoImageError();
    EXPECT_EQ(KivoImageError(), noErr);
    EXPECT_EQ(KivoOffscreenWidth(o), 16);
    EXPECT_EQ(KivoOffscreenHeight(o), 8);
    EXPECT_EQ(o->depth, 32);
    ExpectNear(PixelAt(o, 3, 4), 0xFFC81E1Eu, c.tolerance);
    ExpectNear(PixelAt(o, 12, 4), 0xFF1428DCu, c.tolerance);
    if (c.tolerance == 0) {
      EXPECT_EQ(PixelAt(o, 0, 0), 0xFF00FF00u);
    }
    if (c.alpha) {
      EXPECT_EQ(PixelAt(o, 15, 7), 0x80808080u) << "premultiplied half-transparent white";
    }
    KivoDisposeOffscreen(o);
  }
}

TEST_F(ImageDecoding, InterlacedPngsLoadWhole) {
  // Rows of an interlaced file arrive over seven passes: all of them count.
  const std::string path = std::string(ZINT_TEST_DATA) + "/images/interlaced.png";
  KivoOffscreen* o = KivoLoadImageFileToOffscreen(path.c_str());
  ASSERT_NE(o, nullptr) << KivoImageError();
  EXPECT_EQ(KivoOffscreenWidth(o), 16);
  EXPECT_EQ(PixelAt(o, 0, 0), 0xFF00FF00u);
  EXPECT_EQ(PixelAt(o, 9, 7), 0xFF1428DCu);
  KivoDisposeOffscreen(o);
  const std::vector<uint8_t> bytes = ReadFile(path);
  EXPECT_EQ(Load({bytes.begin(), bytes.end() - 30}), nullptr) << "cut inside its last pass";
}

TEST_F(ImageDecoding, TheFixturePageLoadsWhole) {
  const std::string path = std::string(ZINT_TEST_DATA) + "/images/score-page.png";
  KivoOffscreen* o = KivoLoadImageFileToOffscreen(path.c_str());
  ASSERT_NE(o, nullptr);
  EXPECT_EQ(KivoOffscreenWidth(o), 2480);
  EXPECT_EQ(KivoOffscreenHeight(o), 3508);
  EXPECT_EQ(PixelAt(o, 0, 0), 0xFFFFFFFFu) << "white margin";
  int64_t ink = 0;
  for (int y = 0; y < 3508; y += 4)
    for (int x = 0; x < 2480; x += 4)
      if ((PixelAt(o, x, y) & 0xFF) < 128) ++ink;
  EXPECT_GT(ink, 1000) << "staves and notes";
  EXPECT_LT(ink, 2480 * 3508 / 16 / 4) << "mostly paper";
  KivoDisposeOffscreen(o);
}

TEST_F(ImageDecoding, LoadImageGivesThePlatformImageOfAFile) {
  const std::string path = std::string(ZINT_TEST_DATA) + "/images/interlaced.png";
  KivoPlatformImage* image = KivoLoadImage(path.c_str());
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->width, 16);
  KivoGetGraphicsHooks().releaseImage(image);
  EXPECT_EQ(KivoLoadImage(""), nullptr);
  EXPECT_EQ(KivoLoadImage(nullptr), nullptr);
  EXPECT_EQ(KivoLoadImage((std::string(ZINT_TEST_DATA) + "/images/missing.png").c_str()), nullptr);
  EXPECT_EQ(KivoImageError(), fnfErr);
}

TEST_F(ImageDecoding, TruncatedAndCorruptFilesGiveAnErrorAndNoOffscreen) {
  TempFolder folder;
  const std::vector<uint8_t> page = ReadFile(std::string(ZINT_TEST_DATA) + "/images/score-page.png");
  ASSERT_GT(page.size(), 1000u);
  GdkPixbuf* pixbuf = TestPicture(false);
  const std::vector<uint8_t> jpeg = Encode(pixbuf, "jpeg");
  const std::vector<uint8_t> tiff = Encode(pixbuf, "tiff");
  const std::vector<uint8_t> bmp = Encode(pixbuf, "bmp");
  g_object_unref(pixbuf);

  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
  };
  std::vector<Case> cases;
  cases.push_back({"PNG cut in half", {page.begin(), page.begin() + static_cast<long>(page.size() / 2)}});
  cases.push_back({"PNG cut after its header", {page.begin(), page.begin() + 40}});
  std::vector<uint8_t> flipped = page;
  for (size_t i = page.size() / 3; i < page.size() / 3 + 64; ++i) flipped[i] ^= 0x5A;
  cases.push_back({"PNG with damaged data", flipped});
  std::vector<uint8_t> badHeader = page;
  badHeader[16] = 0xFF, badHeader[17] = 0xFF;  // width beyond any sense
  cases.push_back({"PNG with a damaged header", badHeader});
  cases.push_back({"JPEG cut in half", {jpeg.begin(), jpeg.begin() + static_cast<long>(jpeg.size() / 2)}});
  cases.push_back({"TIFF cut in half", {tiff.begin(), tiff.begin() + static_cast<long>(tiff.size() / 2)}});
  cases.push_back({"BMP cut in half", {bmp.begin(), bmp.begin() + static_cast<long>(bmp.size() / 2)}});
  cases.push_back({"text", {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd', '!', '!', '!'}});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = folder.file("broken.img");
    WriteFile(path, c.bytes);
    EXPECT_EQ(KivoLoadImageFileToOffscreen(path.c_str()), nullptr);
    EXPECT_EQ(KivoImageError(), kImageDecodeErr);
  }
}

// Everything the band reader hands over, gathered into one image.
struct Gathered {
  int32_t width = 0, height = 0, next = 0;
  bool refuse = false;
  std::vector<uint32_t> words;
};

bool ReadRows(const std::string& path, Gathered* g) {
  const KivoImageRowsReader reader{
      [](void* data, int32_t w, int32_t h) {
        auto* g = static_cast<Gathered*>(data);
        g->width = w, g->height = h;
        if (g->refuse) return false;
        g->words.assign(static_cast<size_t>(w) * h, 0);
        return true;
      },
      [](void* data, int32_t first, int32_t count, const uint32_t* words, int32_t stride) {
        auto* g = static_cast<Gathered*>(data);
        EXPECT_EQ(first, g->next) << "rows in order, none skipped";
        g->next = first + count;
        for (int32_t k = 0; k < count; ++k)
          std::memcpy(&g->words[static_cast<size_t>(first + k) * g->width],
                      reinterpret_cast<const uint8_t*>(words) + static_cast<size_t>(k) * stride,
                      static_cast<size_t>(g->width) * 4);
      },
      nullptr};
  KivoImageRowsReader r = reader;
  r.data = g;
  return KivoReadImageFileRows(path.c_str(), r);
}

// The premultiplied words of gdk-pixbuf's own decoding of a file, or none.
std::vector<uint32_t> PixbufWords(const std::string& path) {
  GdkPixbuf* pixbuf = gdk_pixbuf_new_from_file(path.c_str(), nullptr);
  std::vector<uint32_t> words;
  if (!pixbuf) return words;
  const int w = gdk_pixbuf_get_width(pixbuf), h = gdk_pixbuf_get_height(pixbuf), n = gdk_pixbuf_get_n_channels(pixbuf);
  const int stride = gdk_pixbuf_get_rowstride(pixbuf);
  const guchar* pixels = gdk_pixbuf_read_pixels(pixbuf);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const guchar* p = pixels + y * stride + x * n;
      const uint32_t a = n == 4 ? p[3] : 255;
      words.push_back(a << 24 | (p[0] * a / 255) << 16 | (p[1] * a / 255) << 8 | p[2] * a / 255);
    }
  g_object_unref(pixbuf);
  return words;
}

// The band reader gives the words of the whole-image decoding, through libpng
// for the plain PNG kinds, libjpeg for JPEG files and gdk-pixbuf for the
// others; a JPEG's words are those gdk-pixbuf's own loader gives, which
// read every JPEG page before the program read them itself.
TEST_F(ImageDecoding, BandsGiveTheWordsOfTheWholeImage) {
  TempFolder folder;
  std::vector<std::string> paths = {std::string(ZINT_TEST_DATA) + "/images/score-page.png",
                                    std::string(ZINT_TEST_DATA) + "/recognition/staff-anna-beam.png",
                                    std::string(ZINT_TEST_DATA) + "/images/interlaced.png"};
  for (const bool alpha : {false, true}) {
    GdkPixbuf* pixbuf = TestPicture(alpha);
    for (const char* type : {"png", "tiff", "bmp"}) {
      if (alpha && std::string(type) != "png") continue;
      paths.push_back(folder.file(std::string("picture-") + (alpha ? "alpha." : ".") + type));
      WriteFile(paths.back(), Encode(pixbuf, type));
    }
    g_object_unref(pixbuf);
  }
  // JPEG files, through libjpeg a band at a time: one whose scan data are
  // damaged decodes as the whole-image loader decodes it.
  GdkPixbuf* pixbuf = TestPicture(false);
  paths.push_back(folder.file("picture.jpg"));
  WriteFile(paths.back(), Encode(pixbuf, "jpeg"));
  g_object_unref(pixbuf);
  for (const JpegKind& kind : kJpegKinds) {
    paths.push_back(folder.file(std::string(kind.name) + ".jpg"));
    WriteFile(paths.back(), EncodeJpeg(kind));
  }
  // Bits changed in the coded data, no marker made or undone: libjpeg warns.
  std::vector<uint8_t> damaged = EncodeJpeg(kJpegKinds[1]);
  for (size_t i = damaged.size() * 2 / 3; i < damaged.size() * 2 / 3 + 16; ++i)
    if (damaged[i] < 0xFE && damaged[i - 1] != 0xFF) damaged[i] ^= 0x01;
  paths.push_back(folder.file("damaged scan.jpg"));
  WriteFile(paths.back(), damaged);
  for (const std::string& path : paths) {
    SCOPED_TRACE(path);
    KivoOffscreen* whole = KivoLoadImageFileToOffscreen(path.c_str());
    ASSERT_NE(whole, nullptr);
    Gathered g;
    ASSERT_TRUE(ReadRows(path, &g));
    ASSERT_EQ(g.width, KivoOffscreenWidth(whole));
    ASSERT_EQ(g.height, KivoOffscreenHeight(whole));
    EXPECT_EQ(g.next, g.height);
    int64_t different = 0;
    for (int32_t y = 0; y < g.height; ++y)
      for (int32_t x = 0; x < g.width; ++x) different += g.words[static_cast<size_t>(y) * g.width + x] != PixelAt(whole, x, y);
    EXPECT_EQ(different, 0);
    if (path.ends_with(".jpg")) {
      EXPECT_TRUE(g.words == PixbufWords(path)) << "as gdk-pixbuf reads it";
    }
    KivoDisposeOffscreen(whole);
  }
}

// A four-colour JPEG under an Adobe marker holds its inks inverted (255 for
// no ink), as Photoshop writes them and as gdk-pixbuf read every CMYK file;
// one without the marker holds them as they are. The same bytes read black
// under the marker and red without it, by both readers; a YCCK file reads
// as the CMYK it codes.
TEST_F(ImageDecoding, FourColourInksAreInvertedUnderAnAdobeMarker) {
  struct Case {
    const char* name;
    J_COLOR_SPACE space;
    bool adobeMarker;
    uint8_t inks[4];
    uint32_t word;
  };
  const Case cases[] = {
      {"CMYK under an Adobe marker", JCS_CMYK, true, {0, 255, 255, 0}, 0xFF000000u},
      {"CMYK without", JCS_CMYK, false, {0, 255, 255, 0}, 0xFFFF0000u},
      {"YCCK", JCS_YCCK, true, {255, 255, 0, 255}, 0xFFFFFF00u},
  };
  TempFolder folder;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<uint8_t> bytes = EncodeJpeg({c.name, 16, 16, c.space, false, true, false, 0, c.adobeMarker, c.inks});
    const std::string path = folder.file("inks.jpg");
    WriteFile(path, bytes);
    Gathered g;
    ASSERT_TRUE(ReadRows(path, &g));
    ExpectNear(g.words[8 * 16 + 8], c.word, 4);
    KivoOffscreen* whole = KivoLoadImageFileToOffscreen(path.c_str());
    ASSERT_NE(whole, nullptr);
    ExpectNear(PixelAt(whole, 8, 8), c.word, 4);
    KivoDisposeOffscreen(whole);
  }
}

TEST_F(ImageDecoding, BandsOfBrokenOrRefusedFilesReadNothing) {
  TempFolder folder;
  const std::vector<uint8_t> page = ReadFile(std::string(ZINT_TEST_DATA) + "/images/score-page.png");
  std::vector<uint8_t> flipped = page;
  for (size_t i = page.size() / 3; i < page.size() / 3 + 64; ++i) flipped[i] ^= 0x5A;
  std::vector<uint8_t> noEnd(page.begin(), page.end() - 12);  // every row, no IEND chunk
  const std::vector<uint8_t> jpeg = EncodeJpeg({"colour", 400, 300, JCS_YCbCr, false, false});
  const std::vector<uint8_t> progressive = EncodeJpeg({"grey", 400, 300, JCS_GRAYSCALE, true, false});
  // The first scan's marker (FF DA), and the first Huffman table's (FF C4)
  // given counts of codes that add up to more than any table holds.
  size_t scan = 2, table = 2;
  while (scan + 1 < jpeg.size() && !(jpeg[scan] == 0xFF && jpeg[scan + 1] == 0xDA)) ++scan;
  while (table + 1 < jpeg.size() && !(jpeg[table] == 0xFF && jpeg[table + 1] == 0xC4)) ++table;
  ASSERT_LT(scan, jpeg.size() - 40);
  std::vector<uint8_t> badTable = jpeg;
  for (size_t i = table + 5; i < table + 21; ++i) badTable[i] = 0xFF;
  const std::pair<const char*, std::vector<uint8_t>> cases[] = {
      {"PNG cut in half", {page.begin(), page.begin() + static_cast<long>(page.size() / 2)}},
      {"PNG cut after its header", {page.begin(), page.begin() + 40}},
      {"PNG with damaged data", flipped},
      {"PNG without its end chunk", noEnd},
      {"text", {'h', 'e', 'l', 'l', 'o'}},
      {"JPEG cut in half", {jpeg.begin(), jpeg.begin() + static_cast<long>(jpeg.size() / 2)}},
      {"JPEG cut after its header", {jpeg.begin(), jpeg.begin() + static_cast<long>(scan + 40)}},
      {"progressive JPEG cut in its last scan", {progressive.begin(), progressive.end() - 40}},
      {"JPEG with a damaged Huffman table", badTable},
  };
  for (const auto& [name, bytes] : cases) {
    SCOPED_TRACE(name);
    const std::string path = folder.file("broken.png");
    WriteFile(path, bytes);
    Gathered g;
    EXPECT_FALSE(ReadRows(path, &g));
    // The whole-image loader refuses it too, and says why.
    EXPECT_EQ(KivoLoadImageFileToOffscreen(path.c_str()), nullptr);
    EXPECT_EQ(KivoImageError(), kImageDecodeErr);
  }
  char reason[256] = "";
  EXPECT_EQ(KivoGetGraphicsHooks().decodeImage(progressive.data(), static_cast<int32_t>(progressive.size() - 40), reason),
            nullptr);
  EXPECT_STREQ(reason, "the JPEG data end before its last row");
  Gathered refused;
  refused.refuse = true;
  EXPECT_FALSE(ReadRows(std::string(ZINT_TEST_DATA) + "/images/score-page.png", &refused));
  EXPECT_EQ(refused.next, 0) << "no rows after a refusal";
  Gathered missing;
  EXPECT_FALSE(ReadRows(folder.file("none.png"), &missing));
}

// A file of the formats read whole (BMP, TIFF) that there is no memory to
// hold is refused by both readers for that reason: the band reader's
// refusal is for good (its caller would otherwise try the same allocation
// again through the whole-image loader), and nothing else is asked for.
TEST_F(ImageDecoding, AFileReadWholeWithoutMemoryForItIsRefusedByBothReaders) {
  TempFolder folder;
  // Noise, which no compression makes smaller.
  GdkPixbuf* pixbuf = gdk_pixbuf_new(GDK_COLORSPACE_RGB, false, 8, 128, 128);
  guchar* pixels = gdk_pixbuf_get_pixels(pixbuf);
  uint32_t seed = 12345;
  for (size_t i = 0; i < static_cast<size_t>(gdk_pixbuf_get_rowstride(pixbuf)) * 128; ++i)
    pixels[i] = static_cast<guchar>((seed = seed * 1103515245u + 12345u) >> 24);
  for (const char* type : {"bmp", "tiff"}) {
    SCOPED_TRACE(type);
    const std::vector<uint8_t> bytes = Encode(pixbuf, type);
    ASSERT_GT(bytes.size(), size_t{32} << 10);
    const std::string path = folder.file(std::string("page.") + type);
    WriteFile(path, bytes);
    Gathered refused;
    {
      HeapRequests heap(size_t{32} << 10);
      EXPECT_FALSE(ReadRows(path, &refused));
      EXPECT_EQ(KivoImageRowsRefusal(), memFullErr);
      EXPECT_EQ(KivoLoadImageFileToOffscreen(path.c_str()), nullptr);
      EXPECT_EQ(KivoImageError(), memFullErr);
    }
    EXPECT_EQ(refused.width, 0) << "no size given to the reader";
    // With the memory, the same file is read.
    Gathered read;
    EXPECT_TRUE(ReadRows(path, &read));
    EXPECT_EQ(KivoImageRowsRefusal(), noErr);
    EXPECT_EQ(read.width, 128);
    EXPECT_EQ(read.next, 128);
  }
  g_object_unref(pixbuf);
}

// A JPEG is whole when its scans hold every row, whatever follows them: its
// end marker, the file's end, or a final comment that holds the marker's
// bytes (markers in a comment before the scans count for nothing either).
// One whose data end before its last row is refused as cut short by both
// readers, whether an end marker was added after the cut or not: libjpeg
// would make up every row its data lack. So is a progressive one cut
// between two scans, which would read as a blurred page. An arithmetic
// decoder needs no bits past its data: one whose scans run into the file's
// end cannot be told whole, and is refused too.
TEST_F(ImageDecoding, AJpegIsCutShortWhenItsDataEndBeforeItsLastRow) {
  TempFolder folder;
  const std::vector<uint8_t> markers = {'x', 0xFF, 0xD9, 'y', 0xFF, 0xDA, 0x00, 0x08, 'z', 0xFF, 0xD9};
  const JpegKind kinds[] = {
      {"grey", 120, 90, JCS_GRAYSCALE, false, false},
      {"grey with restart markers", 120, 90, JCS_GRAYSCALE, false, false, false, 1},
      {"colour progressive", 120, 90, JCS_YCbCr, true, false},
      {"CMYK", 96, 72, JCS_CMYK, false, true},
      {"grey arithmetic-coded", 120, 90, JCS_GRAYSCALE, false, false, true},
      {"colour arithmetic-coded", 120, 90, JCS_YCbCr, false, false, true},
      {"grey arithmetic-coded with restart markers", 120, 90, JCS_GRAYSCALE, false, false, true, 1},
      {"grey arithmetic-coded progressive", 120, 90, JCS_GRAYSCALE, true, false, true},
  };
  enum Ending { kWhole, kNoEndMarker, kEndMarkerInAComment, kCut, kCutThenEndMarker, kCutBetweenScans };
  const char* const endings[] = {"whole", "without its end marker", "with its end marker only in a final comment",
                                 "cut in its scans", "cut in its scans, an end marker added",
                                 "cut after its first scan, an end marker added"};
  for (const JpegKind& kind : kinds) {
    const std::vector<uint8_t> whole = EncodeJpeg(kind, markers);
    // Its scans: from the first start-of-scan marker after the comment.
    size_t scans = 2;
    while (!(whole[scans] == 0xFF && whole[scans + 1] == 0xFE)) ++scans;
    scans += 2 + (whole[scans + 2] << 8 | whole[scans + 3]);
    while (!(whole[scans] == 0xFF && whole[scans + 1] == 0xDA)) ++scans;
    size_t second = scans + 2;
    while (second + 1 < whole.size() && !(whole[second] == 0xFF && whole[second + 1] == 0xDA)) ++second;
    for (int ending = kWhole; ending <= kCutBetweenScans; ++ending) {
      if (ending == kCutBetweenScans && !kind.progressive) continue;
      SCOPED_TRACE(std::string(kind.name) + ", " + endings[ending]);
      std::vector<uint8_t> bytes = whole;
      const std::vector<uint8_t> end = {0xFF, 0xD9};
      if (ending != kWhole) bytes.resize(bytes.size() - 2);
      if (ending == kEndMarkerInAComment) bytes.insert(bytes.end(), {0xFF, 0xFE, 0x00, 0x04, 0xFF, 0xD9});
      if (ending == kCut || ending == kCutThenEndMarker) bytes.resize(scans + (bytes.size() - scans) * 45 / 100);
      if (ending == kCutBetweenScans) bytes.resize(second);
      if (ending == kCutThenEndMarker || ending == kCutBetweenScans) bytes.insert(bytes.end(), end.begin(), end.end());
      const bool read = ending == kWhole || ending == kEndMarkerInAComment || (ending == kNoEndMarker && !kind.arithmetic);
      const std::string path = folder.file("page.jpg");
      WriteFile(path, bytes);
      Gathered g;
      EXPECT_EQ(ReadRows(path, &g), read);
      EXPECT_EQ(KivoImageRowsRefusal(), read ? noErr : kImageCutShortErr);
      char reason[256] = "";
      KivoPlatformImage* image = KivoGetGraphicsHooks().decodeImage(bytes.data(), static_cast<int32_t>(bytes.size()), reason);
      EXPECT_EQ(image != nullptr, read) << reason;
      if (image) KivoGetGraphicsHooks().releaseImage(image);
      if (!read) {
        EXPECT_STREQ(reason, "the JPEG data end before its last row");
      }
    }
  }
}

// The first row of pixels after which libjpeg's arithmetic decoder of a
// file's one scan found the end of its data (a marker), or the height.
int32_t RowWhereTheDataEnd(const std::vector<uint8_t>& bytes) {
  jpeg_decompress_struct info{};
  jpeg_error_mgr errors{};
  info.err = jpeg_std_error(&errors);
  jpeg_create_decompress(&info);
  jpeg_mem_src(&info, bytes.data(), static_cast<unsigned long>(bytes.size()));
  jpeg_read_header(&info, TRUE);
  jpeg_start_decompress(&info);
  std::vector<uint8_t> row(static_cast<size_t>(info.output_width) * info.output_components);
  int32_t end = static_cast<int32_t>(info.output_height);
  while (info.output_scanline < info.output_height) {
    JSAMPROW r = row.data();
    jpeg_read_scanlines(&info, &r, 1);
    if (info.unread_marker != 0 && info.input_iMCU_row < info.total_iMCU_rows) {
      end = static_cast<int32_t>(info.output_scanline);
      break;
    }
  }
  jpeg_abort_decompress(&info);
  jpeg_destroy_decompress(&info);
  return end;
}

// An arithmetic encoder leaves out the zero bytes its data end with: the
// fixture page's data end at its last staff, long before its blank foot,
// and the page is read whole by both readers, as gdk-pixbuf reads it, in
// grey and in colour, in one scan or progressive.
TEST_F(ImageDecoding, AnArithmeticCodedPageWhoseDataEndBeforeItsFootIsRead) {
  TempFolder folder;
  const std::string page = std::string(ZINT_TEST_DATA) + "/images/score-page.png";
  GdkPixbuf* pixbuf = gdk_pixbuf_new_from_file(page.c_str(), nullptr);
  ASSERT_NE(pixbuf, nullptr);
  const int width = gdk_pixbuf_get_width(pixbuf), height = gdk_pixbuf_get_height(pixbuf);
  const int channels = gdk_pixbuf_get_n_channels(pixbuf), stride = gdk_pixbuf_get_rowstride(pixbuf);
  const guchar* pixels = gdk_pixbuf_read_pixels(pixbuf);
  for (const bool colour : {false, true}) {
    for (const bool progressive : {false, true}) {
      SCOPED_TRACE(std::string(colour ? "colour" : "grey") + (progressive ? ", progressive" : ""));
      jpeg_compress_struct info{};
      jpeg_error_mgr errors{};
      info.err = jpeg_std_error(&errors);
      jpeg_create_compress(&info);
      unsigned char* buffer = nullptr;
      unsigned long size = 0;
      jpeg_mem_dest(&info, &buffer, &size);
      info.image_width = static_cast<JDIMENSION>(width);
      info.image_height = static_cast<JDIMENSION>(height);
      info.input_components = colour ? 3 : 1;
      info.in_color_space = colour ? JCS_RGB : JCS_GRAYSCALE;
      jpeg_set_defaults(&info);
      if (progressive) jpeg_simple_progression(&info);
      info.arith_code = TRUE;
      jpeg_start_compress(&info, TRUE);
      std::vector<uint8_t> row(static_cast<size_t>(width) * 3);
      for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x)
          for (int c = 0; c < info.input_components; ++c) row[static_cast<size_t>(x) * info.input_components + c] = pixels[y * stride + x * channels + c];
        JSAMPROW r = row.data();
        jpeg_write_scanlines(&info, &r, 1);
      }
      jpeg_finish_compress(&info);
      jpeg_destroy_compress(&info);
      const std::vector<uint8_t> bytes(buffer, buffer + size);
      std::free(buffer);
      if (!progressive) {
        EXPECT_LT(RowWhereTheDataEnd(bytes), height - 200) << "its data end before its blank foot";
      }
      const std::string path = folder.file("page.jpg");
      WriteFile(path, bytes);
      Gathered g;
      ASSERT_TRUE(ReadRows(path, &g));
      EXPECT_TRUE(g.words == PixbufWords(path)) << "as gdk-pixbuf reads it";
      char reason[256] = "";
      KivoPlatformImage* image = KivoGetGraphicsHooks().decodeImage(bytes.data(), static_cast<int32_t>(bytes.size()), reason);
      EXPECT_NE(image, nullptr) << reason;
      if (image) KivoGetGraphicsHooks().releaseImage(image);
    }
  }
  g_object_unref(pixbuf);
}

#ifdef __SANITIZE_ADDRESS__
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*)(const volatile void*, size_t),
                                                         void (*)(const volatile void*));
// The largest block asked of the C heap while a case records (libpng
// allocates there, not through the toolkit's memory manager).
std::atomic<size_t> gLargestMalloc{0};
std::atomic<size_t> gTotalMalloc{0};
std::atomic<bool> gRecordMallocs{false};
void OnMalloc(const volatile void*, size_t size) {
  if (!gRecordMallocs) return;
  gTotalMalloc += size;
  size_t largest = gLargestMalloc;
  while (size > largest && !gLargestMalloc.compare_exchange_weak(largest, size)) {
  }
}
void OnFree(const volatile void*) {}
#endif

// A chunk read whole (text, a colour profile) has its length from the file:
// a tEXt chunk of 1 GB in 237 bytes is not allocated, and the file is refused
// by both readers.
TEST_F(ImageDecoding, AChunkLengthReadFromTheFileIsNotAllocated) {
#ifndef __SANITIZE_ADDRESS__
  GTEST_SKIP() << "the C heap's requests are seen through the address sanitizer";
#else
  static const bool hooked = __sanitizer_install_malloc_and_free_hooks(OnMalloc, OnFree) != 0;
  ASSERT_TRUE(hooked);
  const std::string path = std::string(ZINT_TEST_DATA) + "/crashes/crash-png-text-chunk-of-1gb.image";
  gLargestMalloc = 0;
  gRecordMallocs = true;
  Gathered g;
  const bool read = ReadRows(path, &g);
  KivoOffscreen* whole = KivoLoadImageFileToOffscreen(path.c_str());
  gRecordMallocs = false;
  EXPECT_FALSE(read);
  EXPECT_EQ(whole, nullptr);
  EXPECT_EQ(KivoImageError(), kImageDecodeErr);
  EXPECT_LT(gLargestMalloc.load(), size_t{16} << 20);
  KivoDisposeOffscreen(whole);
#endif
}

// A JPEG page read in bands costs its bands, not a 3-byte copy of its
// pixels beside the page (the whole-image loader's 6 MB here); a header
// asking for 30000 x 30000 pixels in a few hundred bytes is refused before
// anything is made for it.
TEST_F(ImageDecoding, AJpegReadInBandsHoldsNoCopyOfItsPixels) {
#ifndef __SANITIZE_ADDRESS__
  GTEST_SKIP() << "the C heap's requests are seen through the address sanitizer";
#else
  static const bool hooked = __sanitizer_install_malloc_and_free_hooks(OnMalloc, OnFree) != 0;
  ASSERT_TRUE(hooked);
  TempFolder folder;
  std::vector<uint8_t> huge = EncodeJpeg(kJpegKinds[0]);
  size_t frame = 2;
  while (frame + 9 < huge.size() && !(huge[frame] == 0xFF && huge[frame + 1] == 0xC0)) ++frame;
  ASSERT_LT(frame + 9, huge.size());
  huge[frame + 5] = huge[frame + 7] = 30000 >> 8;
  huge[frame + 6] = huge[frame + 8] = 30000 & 0xFF;
  struct Case {
    std::vector<uint8_t> bytes;
    bool read;
  };
  const Case cases[] = {
      {EncodeJpeg({"grey page", 2048, 1024, JCS_GRAYSCALE, false, false}), true},
      {EncodeJpeg({"colour page", 2048, 1024, JCS_YCbCr, false, false}), true},
      {EncodeJpeg({"CMYK page", 2048, 1024, JCS_CMYK, false, true}), true},
      {EncodeJpeg({"YCCK page", 2048, 1024, JCS_YCCK, false, false}), true},
      {huge, false},
  };
  for (const Case& c : cases) {
    const std::string path = folder.file("page.jpg");
    WriteFile(path, c.bytes);
    // Each band summed as it comes, nothing kept.
    struct Sum {
      int32_t width = 0, rows = 0;
      uint64_t sum = 0;
    } sum;
    const KivoImageRowsReader reader{
        [](void* data, int32_t w, int32_t) {
          static_cast<Sum*>(data)->width = w;
          return true;
        },
        [](void* data, int32_t, int32_t count, const uint32_t* words, int32_t stride) {
          auto* s = static_cast<Sum*>(data);
          for (int32_t k = 0; k < count; ++k, ++s->rows)
            for (int32_t x = 0; x < s->width; ++x) s->sum += words[static_cast<size_t>(k) * (stride / 4) + x] & 0xFF;
        },
        &sum};
    gLargestMalloc = 0;
    gRecordMallocs = true;
    const bool read = KivoReadImageFileRows(path.c_str(), reader);
    gRecordMallocs = false;
    SCOPED_TRACE(c.read ? "a page" : "a header of 30000 x 30000");
    EXPECT_EQ(read, c.read);
    EXPECT_EQ(sum.rows, c.read ? 1024 : 0);
    EXPECT_EQ(sum.width, c.read ? 2048 : 0) << "refused before the reader was given a size";
    if (c.read) {
      EXPECT_GT(sum.sum, uint64_t{1000000});
    }
    EXPECT_LT(gLargestMalloc.load(), c.read ? size_t{2048} * 1024 / 2 : size_t{64} << 10);
  }
#endif
}

// JPEG pages that cost seconds or hundreds of megabytes, or that were taken
// whole though cut short, are refused by both readers with their reason,
// the band reader's refusal for good: a progressive page of 6000 x 6000
// pixels whose one scan holds a few bytes behind 70 KB of comment, the
// first of the scans its coefficients need (they alone took 216 MB, 288 MB
// in four colours), files of one scan repeated a thousand times (seconds;
// 38 s when the whole-image loader decoded them again after the band
// reader), a page cut short with its end marker added, and a progressive
// four-colour header of 10000 x 10000 pixels with scan bytes enough for its
// size, whose coefficients would take 762 MB. Nothing is made for what is
// refused before its scans are decoded.
TEST_F(ImageDecoding, CostlyOrCutShortJpegsAreRefusedByBothReaders) {
  std::vector<uint8_t> large = EncodeJpeg({"four colours", 64, 48, JCS_CMYK, true, true});
  size_t frame = 2;
  while (frame + 9 < large.size() && !(large[frame] == 0xFF && large[frame + 1] == 0xC2)) ++frame;
  ASSERT_LT(frame + 9, large.size());
  large[frame + 5] = large[frame + 7] = 10000 >> 8;
  large[frame + 6] = large[frame + 8] = 10000 & 0xFF;
  // 240 KB more in its last scan: more bytes than a page of its size must hold.
  large.insert(large.end() - 2, 240000, 'c');
  const std::string crashes = std::string(ZINT_TEST_DATA) + "/crashes/";
  const auto read = [&](const char* file) { return ReadFile(crashes + file); };
  constexpr size_t kNothingMade = size_t{16} << 20;
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    OSErr refusal;
    const char* reason;
    size_t largestBlock;  // 0: not counted (the coefficients of a file of several scans are made)
  };
  const char* const scans = "a JPEG of more than 64 scans (an ordinary one has about ten)";
  const Case cases[] = {
      {"H16", read("H16-jpeg-progressive-6000x6000-coefficients-267mb.image"), kImageCutShortErr,
       "the JPEG data end before its last row", kNothingMade},
      {"H16b", read("H16b-jpeg-cmyk-progressive-6000x6000-439mb.image"), kImageCutShortErr,
       "the JPEG data end before its last row", kNothingMade},
      {"H17", read("H17-jpeg-progressive-1000-scans.image"), kImageDecodeErr, scans, 0},
      {"H17b", read("H17b-jpeg-cmyk-progressive-1000-scans.image"), kImageDecodeErr, scans, 0},
      {"H17c", read("H17c-jpeg-1000-scans-end-marker-only-in-comment.image"), kImageDecodeErr, scans, 0},
      {"H18", read("H18-jpeg-cut-short-then-end-marker-accepted.image"), kImageCutShortErr,
       "the JPEG data end before its last row", 0},
      {"10000 x 10000 in four colours", large, kImageTooLargeErr,
       "a JPEG of 10000 x 10000 pixels in several scans takes 762 MB to decode, more than the 320 MB a page may take",
       kNothingMade},
  };
#ifdef __SANITIZE_ADDRESS__
  static const bool hooked = __sanitizer_install_malloc_and_free_hooks(OnMalloc, OnFree) != 0;
  ASSERT_TRUE(hooked);
#endif
  TempFolder folder;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_GT(c.bytes.size(), 1000u);
    const std::string path = folder.file("page.jpg");
    WriteFile(path, c.bytes);
#ifdef __SANITIZE_ADDRESS__
    gLargestMalloc = 0;
    gRecordMallocs = true;
#endif
    Gathered g;
    EXPECT_FALSE(ReadRows(path, &g));
    EXPECT_EQ(KivoImageRowsRefusal(), c.refusal);
    char reason[256] = "";
    EXPECT_EQ(KivoGetGraphicsHooks().decodeImage(c.bytes.data(), static_cast<int32_t>(c.bytes.size()), reason), nullptr);
    EXPECT_STREQ(reason, c.reason);
#ifdef __SANITIZE_ADDRESS__
    gRecordMallocs = false;
    if (c.largestBlock) {
      EXPECT_LT(gLargestMalloc.load(), c.largestBlock);
    }
#else
    (void)c.largestBlock;
#endif
  }
}

// The band reader checks the pixel limit from the header, as the whole-image
// decoder does: no side may pass for the limit of the whole image. A plain
// PNG (libpng), an interlaced one (gdk-pixbuf) and a JPEG (libjpeg), at the
// limit and one pixel under it; the crafted headers of 30000 x 30000 and
// 16384 x 16384, and JPEG headers asking for more pixels than their bytes hold.
TEST_F(ImageDecoding, BandsOfAnImageOverThePixelLimitAreRefusedFromItsHeader) {
  TempFolder folder;
  GdkPixbuf* pixbuf = TestPicture(false);
  const std::string plain = folder.file("plain.png");
  WriteFile(plain, Encode(pixbuf, "png"));
  const std::string jpeg = folder.file("plain.jpg");
  WriteFile(jpeg, Encode(pixbuf, "jpeg"));
  g_object_unref(pixbuf);
  struct Case {
    std::string path;
    int64_t limit;
    bool read;
  };
  const std::string interlaced = std::string(ZINT_TEST_DATA) + "/images/interlaced.png";
  const std::string crashes = std::string(ZINT_TEST_DATA) + "/crashes/";
  const Case cases[] = {
      {plain, 128, true},
      {plain, 127, false},
      {interlaced, 0, true},
      {interlaced, 16, false},
      {crashes + "F4-png-30000x30000-crafted.image", 0, false},
      {crashes + "G1-png-rows-no-pixel-limit.image", 0, false},
      {jpeg, 128, true},
      {jpeg, 127, false},
      // Too few bytes for the pixels its header gives: the data end early.
      {crashes + "crash-jpeg-240-bytes-of-49m-pixels.image", 0, false},
      {crashes + "crash-jpeg-303-bytes-of-29m-pixels.image", 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path + " at " + std::to_string(c.limit));
    KivoSetMaxImagePixels(c.limit);
    Gathered g;
    g.refuse = !c.read;  // a size given for an image to refuse is refused here, at once
    EXPECT_EQ(ReadRows(c.path, &g), c.read);
    if (!c.read) {
      EXPECT_EQ(g.width, 0) << "refused before the reader was given a size";
    }
  }
  KivoSetMaxImagePixels(0);
}

// The least a JPEG can hold is a bit for each 8 x 8 block: a page of one
// colour, the most a JPEG compresses, still holds more and decodes.
TEST_F(ImageDecoding, AJpegOfOneColourHoldsEnoughBytesToDecode) {
  GdkPixbuf* plain = gdk_pixbuf_new(GDK_COLORSPACE_RGB, false, 8, 2048, 1024);
  gdk_pixbuf_fill(plain, 0xE0E0E0FFu);
  const std::vector<uint8_t> jpeg = Encode(plain, "jpeg");
  g_object_unref(plain);
  ASSERT_GE(jpeg.size(), size_t{2048} * 1024 / 512);
  char reason[256] = "";
  KivoPlatformImage* image = KivoGetGraphicsHooks().decodeImage(jpeg.data(), static_cast<int32_t>(jpeg.size()), reason);
  ASSERT_NE(image, nullptr) << reason;
  KivoGetGraphicsHooks().releaseImage(image);
}

// A header declaring a huge image is refused when the decoder announces the
// size, before it allocates: in well under a second and a few megabytes.
TEST_F(ImageDecoding, HugeDeclaredSizesAreRefusedBeforeDecoding) {
  struct Case {
    const char* file;
    const char* reason;  // null: any reason
  };
  const Case cases[] = {
      {"F4-pgm-header-oom.image", nullptr},
      {"F4-png-30000x30000-crafted.image", "an image of 30000 x 30000 pixels is over the size limit"},
      // Its decoder sized a buffer from the header size field before the image.
      {"crash-bmp-pixel-offset-past-end.image", "the BMP data end before its headers or pixels"},
      // Its decoder sized the palette from the colour count first.
      {"crash-bmp-colour-count-past-end.image", "the BMP data end before its headers or pixels"},
      // A few hundred bytes of JPEG within the pixel limit: the decoder made
      // up every row its data lacked (40 s for 49 million pixels).
      {"crash-jpeg-240-bytes-of-49m-pixels.image", "a JPEG of 4105 x 12026 pixels cannot be held in 76 bytes of scans: its data end early"},
      {"crash-jpeg-303-bytes-of-29m-pixels.image", nullptr},
      // An icon whose one image claims 1.7 GB from past its end: the decoder
      // asked for all of it.
      {"H14-ico-page-loader-asks-1.7gb.image", "the icon data end before the images they list"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const std::vector<uint8_t> bytes = ReadFile(std::string(ZINT_TEST_DATA) + "/crashes/" + c.file);
    ASSERT_FALSE(bytes.empty());
    char reason[256] = "";
    EXPECT_EQ(KivoGetGraphicsHooks().decodeImage(bytes.data(), static_cast<int32_t>(bytes.size()), reason), nullptr);
    EXPECT_NE(reason[0], 0);
    if (c.reason) {
      EXPECT_STREQ(reason, c.reason);
    }
  }
}

// The largest block asked of the C heap while `run` runs, where the address
// sanitizer shows it (0 in other builds).
template <typename F>
size_t LargestMallocOf(F run, size_t* total = nullptr) {
#ifdef __SANITIZE_ADDRESS__
  static const bool hooked = __sanitizer_install_malloc_and_free_hooks(OnMalloc, OnFree) != 0;
  EXPECT_TRUE(hooked);
  gLargestMalloc = 0;
  gTotalMalloc = 0;
  gRecordMallocs = true;
  run();
  gRecordMallocs = false;
  if (total) *total = gTotalMalloc;
  return gLargestMalloc;
#else
  run();
  if (total) *total = 0;
  return 0;
#endif
}

// An icon file of one image: its header (width, height, depth, colour
// count), palette, colour rows and mask as the header asks, and the image's
// length in the directory (-1: its bytes).
std::vector<uint8_t> IconFile(int32_t width, int32_t height, uint16_t depth, uint32_t colours, int64_t length = -1) {
  std::vector<uint8_t> image(40, 0);
  const auto put = [](std::vector<uint8_t>& b, size_t at, uint32_t v, int n) {
    for (int k = 0; k < n; ++k) b[at + k] = static_cast<uint8_t>(v >> (8 * k));
  };
  put(image, 0, 40, 4);
  put(image, 4, static_cast<uint32_t>(width), 4);
  put(image, 8, static_cast<uint32_t>(2 * height), 4);
  put(image, 12, 1, 2);
  put(image, 14, depth, 2);
  put(image, 32, colours, 4);
  const uint32_t palette = colours != 0 ? colours : depth <= 8 ? 1u << depth : 0;
  if (palette <= 256) {
    for (uint32_t c = 0; c < palette; ++c) image.insert(image.end(), {static_cast<uint8_t>(c), 0x80, 0x40, 0});
  }
  const size_t rowBytes = (static_cast<size_t>(width) * depth + 31) / 32 * 4, maskBytes = (static_cast<size_t>(width) + 31) / 32 * 4;
  if (rowBytes * height <= 4096) {
    image.resize(image.size() + rowBytes * height, 0x01);
    image.resize(image.size() + maskBytes * height, 0x00);
  }
  std::vector<uint8_t> file(22, 0);
  put(file, 2, 1, 2);
  put(file, 4, 1, 2);
  file[6] = static_cast<uint8_t>(width), file[7] = static_cast<uint8_t>(height);
  put(file, 10, 1, 2);
  put(file, 12, depth, 2);
  put(file, 14, static_cast<uint32_t>(length < 0 ? static_cast<int64_t>(image.size()) : length), 4);
  put(file, 18, 22, 4);
  file.insert(file.end(), image.begin(), image.end());
  return file;
}

// The decoder sizes an icon image's header buffer from its colour count, and
// its row buffer from its width, before it reads either: an image whose
// header asks for more than its bytes hold is refused before decoding (126
// bytes once asked for a gigabyte), and every depth of a sound one loads.
TEST_F(ImageDecoding, AnIconImageAskingMoreThanItsBytesHoldIsRefused) {
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    bool loads;
  };
  const int64_t rows16 = 40 + 16 * 16 * 4;  // a 16 x 16 image of 32 bits, without its mask
  const Case cases[] = {
      {"1 bit", IconFile(16, 16, 1, 0), true},
      {"4 bits, a colour count of 0 for all 16", IconFile(16, 16, 4, 0), true},
      {"8 bits, 200 colours", IconFile(16, 16, 8, 200), true},
      {"8 bits, all 256 colours", IconFile(16, 16, 8, 256), true},
      {"24 bits", IconFile(16, 16, 24, 0), true},
      {"32 bits", IconFile(16, 16, 32, 0), true},
      {"32 bits, its length without the mask", IconFile(16, 16, 32, 0, rows16), true},
      {"8 bits, 257 colours: more than 8 bits index", IconFile(16, 16, 8, 257), false},
      {"32 bits, a palette of 2^28 colours past the image", IconFile(16, 16, 32, 1u << 28), false},
      {"rows of 2^22 pixels past the image", IconFile(1 << 22, 16, 32, 0), false},
      {"a length short of the header", IconFile(16, 16, 32, 0, 39), false},
      {"a length one byte short of the rows", IconFile(16, 16, 32, 0, rows16 - 1), false},
  };
  std::vector<std::pair<std::string, std::vector<uint8_t>>> refused;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (!c.loads) {
      refused.emplace_back(c.name, c.bytes);
      continue;
    }
    KivoOffscreen* o = Load(c.bytes);
    ASSERT_NE(o, nullptr) << "error " << KivoImageError();
    EXPECT_EQ(KivoOffscreenWidth(o), 16);
    EXPECT_EQ(KivoOffscreenHeight(o), 16);
    KivoDisposeOffscreen(o);
  }
  // Found by fuzzing: colour counts of gigabytes at each depth, in the image
  // the decoder takes of two, and a header past its image's length of 1.
  for (const char* file : {"H20-ico-palette-count-1gb.image", "crash-ico-4-bit-colour-count-past-its-depth.image",
                           "crash-ico-depth-0-colour-count.image", "crash-ico-32-bit-palette-past-its-image.image",
                           "crash-ico-second-image-colour-count.image", "crash-ico-header-past-its-image-length.image"}) {
    refused.emplace_back(file, ReadFile(std::string(ZINT_TEST_DATA) + "/crashes/" + file));
    ASSERT_FALSE(refused.back().second.empty()) << file;
  }
  for (const auto& [name, bytes] : refused) {
    SCOPED_TRACE(name);
    char reason[256] = "";
    const size_t largest = LargestMallocOf([&] {
      EXPECT_EQ(KivoGetGraphicsHooks().decodeImage(bytes.data(), static_cast<int32_t>(bytes.size()), reason), nullptr);
    });
    EXPECT_STREQ(reason, "an icon image's header asks for more than its data hold");
    EXPECT_LT(largest, size_t{1} << 20);
  }
}

// Bytes that are no image are taken as a picture: a frame of a few header
// bytes asking for hundreds of millions of pixels is refused, not allocated.
TEST_F(ImageDecoding, APictureFrameOverThePixelLimitIsRefused) {
  const std::vector<uint8_t> bytes = ReadFile(std::string(ZINT_TEST_DATA) + "/crashes/crash-picture-frame-huge.image");
  ASSERT_FALSE(bytes.empty());
  Handle data = NewHandle(static_cast<int32_t>(bytes.size()), FourCC("test"));
  std::memcpy(*data, bytes.data(), bytes.size());
  EXPECT_EQ(KivoImageToOffscreen(data), nullptr);
  EXPECT_EQ(KivoImageError(), kImageTooLargeErr);
  DisposeHandle(data);
}

// A TIFF of 4 x 4 grey pixels in one strip, whose directory gives its strip
// offset twice: first `first`, then `repeat` (the pixels stand at byte 8).
std::vector<uint8_t> TiffWithTwoStripOffsets(uint32_t first, uint32_t repeat) {
  std::vector<uint8_t> file = {'I', 'I', 42, 0, 24, 0, 0, 0};
  for (uint8_t v = 0; v < 16; ++v) file.push_back(static_cast<uint8_t>(v * 16));
  const auto put = [&](uint32_t v, int n) {
    for (int k = 0; k < n; ++k) file.push_back(static_cast<uint8_t>(v >> (8 * k)));
  };
  const uint32_t entries[][4] = {{256, 3, 1, 4},    {257, 3, 1, 4},      {258, 3, 1, 8},  {259, 3, 1, 1},
                                 {262, 3, 1, 1},    {273, 4, 1, first},  {273, 4, 1, repeat},
                                 {277, 3, 1, 1},    {278, 3, 1, 4},      {279, 4, 1, 16}};
  put(static_cast<uint32_t>(std::size(entries)), 2);
  for (const auto& e : entries) put(e[0], 2), put(e[1], 2), put(e[2], 4), put(e[3], 4);
  put(0, 4);
  return file;
}

// The decoder reads the first entry of a tag in a TIFF directory and passes
// its repeats over; the check that the strips lie within the file does the
// same, reading each offset where it stands. H24 repeats a list of 65534
// strip offsets 5000 times in 256 KB, H24b 1000 lists of 16382 in 64 KB:
// every value was copied into one list (2 GB, then an abort; 145 MB), when
// the first offset, past the file's end, says it is cut short. They are
// refused so having read one offset and its byte count, with nothing
// allocated; a repeat past the end after a first entry within the file is
// passed over as the decoder passes it over, and the image read.
TEST_F(ImageDecoding, ATiffCutCheckReadsEachStripListOnceWhereItStands) {
  struct Case {
    std::string name;
    std::vector<uint8_t> bytes;
    bool decoded;
  };
  const std::string crashes = std::string(ZINT_TEST_DATA) + "/crashes/";
  const Case cases[] = {
      {"H24", ReadFile(crashes + "H24-tiff-256kb-5000-strip-offset-lists-2gb-abort.image"), false},
      {"H24b", ReadFile(crashes + "H24b-tiff-64kb-1000-strip-offset-lists-2.5s.image"), false},
      {"a repeat past the end after the strip's offset", TiffWithTwoStripOffsets(8, 100000), true},
      {"the strip's offset past the end, a repeat within the file", TiffWithTwoStripOffsets(100000, 8), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_GT(c.bytes.size(), 8u);
    const auto size = static_cast<int32_t>(c.bytes.size());
    int64_t values = -1;
    size_t total = 0;
    const size_t largest = LargestMallocOf([&] { EXPECT_EQ(TiffCutShort(c.bytes.data(), size, &values), !c.decoded); }, &total);
    EXPECT_EQ(values, 2) << "one strip's offset and byte count";
    EXPECT_EQ(total, 0u) << "the check allocates nothing (largest " << largest << ")";
    char reason[256] = "";
    KivoPlatformImage* image = nullptr;
    const size_t decoding = LargestMallocOf([&] { image = KivoGetGraphicsHooks().decodeImage(c.bytes.data(), size, reason); });
    EXPECT_EQ(image != nullptr, c.decoded) << reason;
    if (image) {
      EXPECT_EQ(image->width, 4);
      EXPECT_EQ(image->height, 4);
      KivoGetGraphicsHooks().releaseImage(image);
    } else {
      EXPECT_STREQ(reason, "the TIFF data end before the image they describe");
      EXPECT_LT(decoding, size_t{1} << 20);
    }
  }
}

TEST_F(ImageDecoding, ThePixelLimitCountsTheWholeImage) {
  GdkPixbuf* pixbuf = TestPicture(false);
  const std::vector<uint8_t> png = Encode(pixbuf, "png");
  g_object_unref(pixbuf);
  struct Case {
    int64_t limit;
    bool decoded;
  };
  for (const Case c : {Case{128, true}, Case{127, false}, Case{0, true}}) {
    SCOPED_TRACE(c.limit);
    KivoSetMaxImagePixels(c.limit);
    char reason[256] = "";
    KivoPlatformImage* image = KivoGetGraphicsHooks().decodeImage(png.data(), static_cast<int32_t>(png.size()), reason);
    EXPECT_EQ(image != nullptr, c.decoded) << reason;
    if (!c.decoded) {
      EXPECT_STREQ(reason, "an image of 16 x 8 pixels is over the size limit");
    }
    if (image) KivoGetGraphicsHooks().releaseImage(image);
  }
  KivoSetMaxImagePixels(0);
}

}  // namespace
