// Off-screen records, pixel patterns ('ppat' data read with every bound checked, tiled fill) and images through the decoder slots.
#include <gtest/gtest.h>

#include <cairo.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/graphics/support/pattern_data.h"
#include "tests/graphics/support/test_port.h"
#include "tests/support/temp_folder.h"
#include "toolkit/base/memory.h"
#include "toolkit/base/system_services.h"
#include "toolkit/graphics/colour.h"
#include "toolkit/graphics/graphics_hooks.h"
#include "toolkit/graphics/offscreens.h"
#include "toolkit/graphics/regions.h"

namespace {

// Each test starts from InitGraphicsForTest. Tests write into the shared hook table and change the
// current port, and some rely on the starting state: the image file test expects no decoder, and
// the theme test expects no current port until it makes one.
class Offscreens : public ::testing::Test {
 protected:
  void SetUp() override { InitGraphicsForTest(); }
};

// ---------------------------------------------------------------------------
// Records.

TEST_F(Offscreens, DepthsGiveTheirKindAndHeldDepth) {
  // A 7 x 3 point off-screen is made for each case. The held depth decides the stride: depths 1, 2
  // and 4 are widened to 8 bits, so 7 pixels take 7 bytes. Depth 24 takes 7 x 4 = 28 bytes, and
  // depth 32 at scale 2 takes 14 x 4 = 56.
  struct Case {
    const char* name;
    int16_t depth, scale;
    uint16_t kind, held;
    int32_t rowStride;
  };
  const Case cases[] = {
      {"depth 1: one-bit kind, bytes", 1, 1, 255, 8, 7},
      {"depth 2: second grey kind, bytes", 2, 1, 254, 8, 7},
      {"depth 4: colour kind, bytes", 4, 1, 0, 8, 7},
      {"depth 8", 8, 1, 0, 8, 7},
      {"depth 24: four bytes a pixel", 24, 1, 0, 24, 28},
      {"depth 32 at scale 2", 32, 2, 0, 32, 56},
  };
  // Making an off-screen must leave the current port as it was, otherwise a caller in the middle
  // of drawing would go on drawing into the new buffer.
  KivoPort* before = qd.thePort;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    KivoOffscreen* o = KivoNewOffscreen(7, 3, c.depth, c.scale);
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(qd.thePort, before) << "the caller's port is current again";
    EXPECT_EQ(o->kind, c.kind);
    EXPECT_EQ(o->depth, c.held);
    EXPECT_EQ(o->rowStride, c.rowStride);
    // Scale multiplies the buffer and nothing else: at scale 2 the buffer is 14 x 6 pixels while
    // the width, height and port rectangle stay at 7 x 3 points.
    EXPECT_EQ(o->bufferWidth, 7 * c.scale);
    EXPECT_EQ(o->bufferHeight, 3 * c.scale);
    EXPECT_EQ(KivoOffscreenWidth(o), 7);
    EXPECT_EQ(KivoOffscreenHeight(o), 3);
    EXPECT_EQ(o->portRect.right, 7);
    EXPECT_EQ(o->portRect.bottom, 3);
    // A new off-screen has a wide open clip region, and it is the visible region that holds
    // drawing to the 7 point width.
    EXPECT_EQ((*o->clipRgn)->rgnBBox.left, -32767);
    EXPECT_EQ((*o->visRgn)->rgnBBox.right, 7);
    // The address 1 is a marker that is compared here and not followed. It stands in the context
    // field exactly when the held depth is 8, so code that uses the field as a real pointer must
    // tell the two apart first.
    EXPECT_EQ(o->bitmap.context == reinterpret_cast<void*>(1), c.held == 8);
    // The port's bit map must be read through these accessors, which lead back to the same base
    // and stride as the record itself.
    EXPECT_TRUE(KivoBitMapUsesBuffer(&o->portBits));
    EXPECT_EQ(KivoGetBitMapBase(&o->portBits), o->contentBase);
    EXPECT_EQ(KivoGetBitMapRowBytes(&o->portBits), c.rowStride);
    Rect bounds;
    int32_t rowBytes;
    int16_t depth;
    EXPECT_EQ(KivoGetPortPixels(o, &bounds, &rowBytes, &depth), o->contentBase);
    EXPECT_EQ(depth, c.held);
    KivoDisposeOffscreen(o);
  }
  // Null is accepted. Later tests count on this when they dispose a result that may be null.
  KivoDisposeOffscreen(nullptr);
}

TEST_F(Offscreens, ZeroWidthStillGetsOnePixelColumn) {
  KivoOffscreen* o = KivoNewOffscreen(0, 4, 32, 1);
  ASSERT_NE(o, nullptr);
  // The buffer is widened to one pixel while the port rectangle keeps its zero width, so buffer
  // size and port size can differ even at scale 1.
  EXPECT_EQ(o->bufferWidth, 1);
  EXPECT_TRUE(EmptyRect(&o->portRect));
  KivoDisposeOffscreen(o);
}

// At scale 2 the 4 x 4 points are 8 x 8 pixels. The raster square covers pixels 0 to 3 each way
// and the cairo square pixels 4 to 7, so the two meet at a corner, and the samples on either side
// of it show that both engines scale alike.
TEST_F(Offscreens, RasterAndCairoDrawingMeetInTheSameBuffer) {
  KivoOffscreen* o = KivoNewOffscreen(4, 4, 32, 2);
  KivoPort* before = qd.thePort;
  SetPort(o);
  o->quickDrawMode = 1;
  KivoRasterFillRect(0, 0, 2, 2);  // black through the span engine
  cairo_t* cr = KivoGetOffscreenCairo(o);
  ASSERT_NE(cr, nullptr);
  cairo_set_source_rgb(cr, 1, 0, 0);
  cairo_rectangle(cr, 2, 2, 2, 2);  // local points
  cairo_fill(cr);
  // Cairo may hold back drawing until it is flushed, so the bytes of the buffer may be read
  // directly only after this call.
  cairo_surface_flush(cairo_get_target(cr));
  SetPort(before);
  uint32_t p;
  // Pixel (3, 3) is the last one of the black square. The offset is row times stride plus column
  // times four, and memcpy reads the word without an aligned or typed pointer.
  std::memcpy(&p, o->contentBase + 3 * o->rowStride + 3 * 4, 4);
  EXPECT_EQ(p, 0xFF000000u);
  // Pixel (3, 4) touches both squares but belongs to neither, so it keeps the white of a new
  // buffer. A spill of one pixel downwards or to the left would show here.
  std::memcpy(&p, o->contentBase + 4 * o->rowStride + 3 * 4, 4);
  EXPECT_EQ(p, 0xFFFFFFFFu);
  // Local point (2, 2) times scale 2 gives pixel (4, 4), the first red one.
  std::memcpy(&p, o->contentBase + 4 * o->rowStride + 4 * 4, 4);
  EXPECT_EQ(p, 0xFFFF0000u);
  std::memcpy(&p, o->contentBase + 7 * o->rowStride + 7 * 4, 4);
  EXPECT_EQ(p, 0xFFFF0000u);
  KivoDisposeOffscreen(o);
}

// ---------------------------------------------------------------------------
// Pixel patterns.

PixPatHandle Pattern(const std::vector<uint8_t>& d) {
  // The result is a new pattern, or null for refused data. Tests that keep the handle dispose it,
  // while the fill calls below take it directly and leave the caller nothing to free.
  return KivoPixPatFromResourceData(d.data(), static_cast<int32_t>(d.size()));
}

// The four handles are the pattern record, its pixel map, its pixel data and its colour table. The
// pattern is 4 pixels wide with 8 bits each and has 2 rows, hence 4 x 2 = 8 bytes of data.
TEST_F(Offscreens, PatternDataAreReadBigEndianIntoFourHandles) {
  PixPatHandle p = Pattern(PatternData());
  ASSERT_NE(p, nullptr);
  const PixPat* record = reinterpret_cast<PixPat*>(*p);
  EXPECT_EQ(record->patType, 1);
  const PixMap* map = reinterpret_cast<PixMap*>(*record->patMap);
  EXPECT_EQ(map->bits.bounds.right, 4);
  EXPECT_EQ(map->pixelSize, 8);
  EXPECT_EQ(GetHandleSize(record->patData), 8);
  EXPECT_EQ(GetHandleSize(map->pmTable), 16 + 8 * 2);
  uint32_t argb = 0;
  ASSERT_TRUE(KivoPixPatPixel(p, 0, 0, &argb));
  EXPECT_EQ(argb, 0xFFFF0000u);
  ASSERT_TRUE(KivoPixPatPixel(p, 2, 1, &argb));
  EXPECT_EQ(argb, 0xFF0000FFu);
  // Column 4 is just past the width of 4. The lookup refuses it instead of wrapping round, so
  // tiling is the caller's work.
  EXPECT_FALSE(KivoPixPatPixel(p, 4, 0, &argb));

  PixPatHandle copy = KivoDuplicatePixPat(p);
  ASSERT_NE(copy, nullptr);
  // The nested handles must differ as well as the outer one. Were the pixel map or colour table
  // shared, disposing the copy would free them under the original, which is disposed right after
  // it.
  EXPECT_NE(reinterpret_cast<PixPat*>(*copy)->patMap, record->patMap) << "a deep copy";
  EXPECT_NE(reinterpret_cast<PixMap*>(*reinterpret_cast<PixPat*>(*copy)->patMap)->pmTable, map->pmTable);
  KivoDisposePattern(copy);
  KivoDisposePattern(p);
  KivoDisposePattern(nullptr);
  EXPECT_EQ(KivoDuplicatePixPat(nullptr), nullptr);
}

// Each case changes one thing in good data. The pixel map's offset is stored at byte 2 and the
// pixel data's at byte 6; the map starts at byte 28 and the colour table at byte 86.
TEST_F(Offscreens, MalformedPatternDataAreRefusedWithoutReadingOutside) {
  struct Case {
    const char* name;
    void (*spoil)(std::vector<uint8_t>&);
  };
  // Some values sit at the edge of a check. 0xFFFFFFF0 is so close to 2^32 that adding a size in
  // 32 bits would wrap to a small offset. 0xFF00 read as a signed word is -256. Offset 90 puts the
  // pixel data behind the table's start at 86. Row bytes 0x8040 mean 64 once the top flag bit is
  // masked off, and 0x8002 mean 2, too few for 4 pixels of 8 bits.
  const Case cases[] = {
      {"shorter than the header", [](std::vector<uint8_t>& d) { d.resize(9); }},
      {"pixel map past the end", [](std::vector<uint8_t>& d) { Put32(d, 2, 0xFFFFFFF0u); }},
      {"pixel map cut short", [](std::vector<uint8_t>& d) { Put32(d, 2, static_cast<uint32_t>(d.size() - 20)); }},
      {"colour table past the end", [](std::vector<uint8_t>& d) { Put32(d, 28 + 42, 100000); }},
      {"colour table with too many entries", [](std::vector<uint8_t>& d) { Put16(d, 86 + 6, 200); }},
      {"colour table size negative", [](std::vector<uint8_t>& d) { Put16(d, 86 + 6, 0xFF00); }},
      {"data after the colour table", [](std::vector<uint8_t>& d) { Put32(d, 6, 90); }},
      {"rows longer than the data", [](std::vector<uint8_t>& d) { Put16(d, 28 + 4, 0x8040); }},
      {"row bytes too small for the width", [](std::vector<uint8_t>& d) { Put16(d, 28 + 4, 0x8002); }},
      {"empty bounds", [](std::vector<uint8_t>& d) { Put16(d, 28 + 12, 0); }},
      {"inverted bounds", [](std::vector<uint8_t>& d) { Put16(d, 28 + 8, 9); }},
      {"unknown pixel size", [](std::vector<uint8_t>& d) { Put16(d, 28 + 32, 3); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Good data are built anew for each case so that the damage of one does not carry over to the
    // next.
    std::vector<uint8_t> d = PatternData();
    c.spoil(d);
    // Exactly sized copy so that ASan sees any read past the end.
    auto* exact = new uint8_t[d.size()];
    std::memcpy(exact, d.data(), d.size());
    EXPECT_EQ(KivoPixPatFromResourceData(exact, static_cast<int32_t>(d.size())), nullptr);
    delete[] exact;
  }
  // Every truncation of good data is refused or read within bounds.
  const std::vector<uint8_t> good = PatternData();
  // The loop covers each length from 0 to one byte short of the whole. All of them must give null,
  // so even a missing last byte is noticed.
  for (size_t n = 0; n < good.size(); ++n) {
    auto* exact = new uint8_t[n + 1];
    std::memcpy(exact, good.data(), n);
    PixPatHandle p = KivoPixPatFromResourceData(exact, static_cast<int32_t>(n));
    EXPECT_EQ(p, nullptr) << n;
    // Normally this gets null. It matters when the expectation above fails, since the test then
    // goes on and would leak the pattern.
    KivoDisposePattern(p);
    delete[] exact;
  }
}

// Tiling is anchored at the port's origin and not at the corner of the filled rectangle, so
// neighbouring fills join without a seam.
TEST_F(Offscreens, PatternTilesFromMultiplesOfItsSize) {
  for (const int16_t scale : {1, 2}) {
    SCOPED_TRACE(scale);
    TestPort port(10, 4, 32, scale);
    PenPixPat(nullptr);
    // Rect lists top, left, bottom, right, and bottom and right are exclusive: this one covers
    // rows 1 and 2 and columns 3 to 8.
    const Rect r{1, 3, 3, 9};
    KivoFillRectPixPat(&r, Pattern(PatternData()));
    // Local (x, y) takes pattern pixel (x mod 4, y mod 2).
    const auto expect = [&](int x, int y, uint32_t v) {
      // The first and the last pixel of the point are both checked. At scale 2 local (5, 1) is
      // tested at pixels (10, 2) and (11, 3), so a pattern tiled in pixels instead of points would
      // fail.
      EXPECT_EQ(port.Pixel(x * scale, y * scale), v) << x << "," << y;
      EXPECT_EQ(port.Pixel(x * scale + scale - 1, y * scale + scale - 1), v) << x << "," << y;
    };
    expect(2, 1, 0xFFFFFFFFu);  // outside the rect
    expect(3, 1, 0xFFFFFFFFu);  // pattern (3, 1): white
    expect(4, 1, 0xFFFFFFFFu);
    // 5 mod 4 is 1 and 1 mod 2 is 1, so this is pattern pixel (1, 1). Counted from the rectangle's
    // corner at (3, 1) it would be pattern pixel (2, 0) instead.
    expect(5, 1, 0xFFFF0000u);
    expect(6, 1, 0xFF0000FFu);
    // Both coordinates wrap here: (4, 2) takes pattern pixel (0, 0).
    expect(4, 2, 0xFFFF0000u);
    expect(7, 2, 0xFF0000FFu);
    expect(9, 2, 0xFFFFFFFFu);  // outside
    expect(4, 3, 0xFFFFFFFFu);  // below the rect
    if (scale == 2) port.WritePng("pixel-pattern-scale2");
  }
}

TEST_F(Offscreens, PatternFillInEightBitPortsUsesColourIndexes) {
  TestPort port(8, 2, 8, 1);
  const Rect r{0, 0, 2, 8};
  KivoFillRectPixPat(&r, Pattern(PatternData()));
  RGBColor red{65535, 0, 0}, blue{0, 0, 65535};
  // An 8-bit port stores colour indexes and not colours. The expected values come from
  // Color2Index, so the test does not depend on where red and blue sit in the colour table.
  EXPECT_EQ(port.Pixel(0, 0), static_cast<uint32_t>(Color2Index(&red)));
  EXPECT_EQ(port.Pixel(3, 0), static_cast<uint32_t>(Color2Index(&blue)));
  // Column 5 of row 1 wraps to pattern pixel (1, 1), which is red.
  EXPECT_EQ(port.Pixel(5, 1), static_cast<uint32_t>(Color2Index(&red)));
}

TEST_F(Offscreens, PatternFillHonoursTheClipAndRefusesOtherTypes) {
  TestPort port(8, 2, 32, 1);
  const Rect clip{0, 0, 2, 2};
  ClipRect(&clip);
  const Rect r{0, 0, 2, 8};
  KivoFillRectPixPat(&r, Pattern(PatternData()));
  EXPECT_EQ(port.Pixel(0, 0), 0xFFFF0000u);
  // Column 4 would take pattern pixel (0, 0), which is red, so white here can only mean that the
  // clip held the fill back.
  EXPECT_EQ(port.Pixel(4, 0), 0xFFFFFFFFu) << "outside the clip";
  const Rect all{-32767, -32767, 32767, 32767};
  // The clip is opened before the type 0 fill so that the white pixel after it is due to the
  // pattern type and not to the clip. The last fill turns the same pixel red, which shows that it
  // could be reached.
  ClipRect(&all);
  KivoFillRectPixPat(&r, Pattern(PatternData(0)));  // type 0: freed, nothing drawn
  EXPECT_EQ(port.Pixel(4, 0), 0xFFFFFFFFu);
  KivoGetGraphicsHooks().fillRectPixPat(&r, Pattern(PatternData()));
  EXPECT_EQ(port.Pixel(4, 0), 0xFFFF0000u) << "the hook slot tiles too";
}

TEST_F(Offscreens, PortsOwnCopiesOfTheirPatterns) {
  TestPort port(2, 2, 32, 1);
  PixPatHandle p = Pattern(PatternData());
  PenPixPat(p);
  BackPixPat(p);
  // A different handle shows that the port took a copy. The caller still owns p, may set it again
  // and must dispose it.
  EXPECT_NE(port.port()->pnPixPat, p);
  EXPECT_NE(port.port()->bkPixPat, nullptr);
  PenPixPat(p);  // replaces (and frees) the previous copy
  BackPixPat(nullptr);
  EXPECT_EQ(port.port()->bkPixPat, nullptr);
  KivoDisposePattern(p);  // the port's copy stays good; ClosePort frees it
}

// The shape verbs save what their pen changes around each shape without
// copying the port's patterns: after each, the port holds the very pattern
// handles it held, and paint and erase still draw with them.
TEST_F(Offscreens, ShapeVerbsLeaveThePortsOwnPatternsInPlace) {
  TestPort port(8, 2, 32, 1);
  PixPatHandle p = Pattern(PatternData());
  PenPixPat(p);
  BackPixPat(p);
  // The port holds its own copies by now, so the source can go before any drawing starts.
  KivoDisposePattern(p);
  // The handles are kept for comparison by value: a verb that swapped in an equal copy would pass
  // a pixel check but fail this one.
  const PixPatHandle pen = port.port()->pnPixPat, back = port.port()->bkPixPat;
  ASSERT_NE(pen, nullptr);
  ASSERT_NE(back, nullptr);
  const Rect r{0, 0, 2, 8};
  // A Point lists vertical before horizontal, so this is a triangle inside the 8 x 2 port.
  const Point corners[3] = {{0, 0}, {1, 7}, {0, 7}};
  Handle poly = KivoNewPoly(corners, 3);
  // One signature serves rectangles and polygons, and each verb ignores the argument it does not
  // need.
  struct Verb {
    const char* name;
    void (*draw)(const Rect*, Handle);
  };
  const Verb verbs[] = {
      {"fill", [](const Rect* q, Handle) { FillRect(q, &qd.gray); }},
      {"invert", [](const Rect* q, Handle) { InvertRect(q); }},
      {"paint oval", [](const Rect* q, Handle) { PaintOval(q); }},
      {"frame poly", [](const Rect*, Handle h) { FramePoly(h); }},
      {"paint poly", [](const Rect*, Handle h) { PaintPoly(h); }},
      {"erase", [](const Rect* q, Handle) { EraseRect(q); }},
      {"paint", [](const Rect* q, Handle) { PaintRect(q); }},
  };
  for (const Verb& v : verbs) {
    SCOPED_TRACE(v.name);
    v.draw(&r, poly);
    EXPECT_EQ(port.port()->pnPixPat, pen);
    EXPECT_EQ(port.port()->bkPixPat, back);
    // Only these two verbs cover the whole rectangle with a port pattern: erase with the
    // background one and paint with the pen one. Both were copied from the same data, so the same
    // two pixels serve for either.
    if (std::strcmp(v.name, "erase") == 0 || std::strcmp(v.name, "paint") == 0) {
      // Pattern pixel (x mod 4, y mod 2): red at (0, 0), blue at (3, 0).
      EXPECT_EQ(port.Pixel(0, 0), 0xFFFF0000u);
      EXPECT_EQ(port.Pixel(3, 0), 0xFF0000FFu);
    }
  }
  DisposeHandle(poly);
}

// ---------------------------------------------------------------------------
// Images through the decoder slots.

// A fake decoder: "IMG" w h then w*h 0xAARRGGBB words (premultiplied).
KivoPlatformImage* FakeDecode(const void* data, int32_t size, char* error) {
  const auto* b = static_cast<const uint8_t*>(data);
  // The order of the checks matters: the width and height at bytes 3 and 4 are read only once the
  // size is known to be at least 5. A 3 x 2 image needs 5 + 3 x 2 x 4 = 29 bytes.
  if (size < 5 || std::memcmp(b, "IMG", 3) != 0 || size < 5 + b[3] * b[4] * 4) {
    // The text takes 17 bytes with its terminator, which the caller's error buffer must have room
    // for.
    std::strcpy(error, "not a fake image");
    return nullptr;
  }
  auto* image = reinterpret_cast<KivoPlatformImage*>(KivoNewBlockClear(sizeof(KivoPlatformImage), FourCC("test")));
  image->width = b[3];
  image->height = b[4];
  // The image points into the caller's bytes and owns no pixels. The bytes must therefore stay in
  // place until drawing is done, and releasing frees the record alone.
  image->native = const_cast<uint8_t*>(b + 5);
  return image;
}
void FakeDraw(KivoPlatformImage* image, uint32_t* pixels, int32_t stride) {
  // The stride counts bytes, not pixels, hence the cast to a char pointer. Source rows are packed
  // tightly, and memcpy copes with their start at the odd offset 5.
  for (int y = 0; y < image->height; ++y)
    std::memcpy(reinterpret_cast<char*>(pixels) + y * stride,
                static_cast<const uint8_t*>(image->native) + y * image->width * 4, image->width * 4u);
}
void FakeRelease(KivoPlatformImage* image) { KivoDisposeBlock(image); }

std::vector<uint8_t> ReadFileBytes(const std::string& name) {
  // A file that can't be opened gives an empty vector and no error, so callers must check for that
  // themselves.
  std::ifstream in(std::string(ZINT_TEST_DATA) + "/" + name, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

Handle HandleOf(const std::vector<uint8_t>& bytes) {
  // The caller owns the handle and disposes it.
  Handle h = NewHandle(static_cast<int32_t>(bytes.size()), FourCC("test"));
  std::memcpy(*h, bytes.data(), bytes.size());
  return h;
}

TEST_F(Offscreens, DecodedImagesBecomeThirtyTwoBitOffscreens) {
  KivoGraphicsHooks& hooks = KivoGetGraphicsHooks();
  hooks.decodeImage = FakeDecode;
  hooks.drawImage = FakeDraw;
  hooks.releaseImage = FakeRelease;
  std::vector<uint8_t> bytes = {'I', 'M', 'G', 3, 2};
  // The fourth word is half transparent with its red already multiplied by alpha. It must come out
  // unchanged, which a second multiplication or a forced opaque alpha would break.
  const uint32_t words[6] = {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0x80400000u, 0x00000000u, 0xFF000000u};
  bytes.insert(bytes.end(), reinterpret_cast<const uint8_t*>(words), reinterpret_cast<const uint8_t*>(words) + 24);
  Handle h = HandleOf(bytes);
  KivoOffscreen* o = KivoImageToOffscreen(h);
  ASSERT_NE(o, nullptr);
  EXPECT_EQ(KivoImageError(), noErr);
  EXPECT_EQ(KivoOffscreenWidth(o), 3);
  EXPECT_EQ(KivoOffscreenHeight(o), 2);
  EXPECT_EQ(o->depth, 32);
  EXPECT_NE(o->alphaWord, 0u);
  for (int i = 0; i < 6; ++i) {
    uint32_t p;
    // Word i lies in row i / 3 and column i % 3, so word 4 is read from row 1, column 1. The
    // buffer's own stride is used, as it need not equal the 12 bytes of a source row.
    std::memcpy(&p, o->contentBase + (i / 3) * o->rowStride + (i % 3) * 4, 4);
    EXPECT_EQ(p, words[i]) << i;
  }
  KivoDisposeOffscreen(o);

  // Bytes that are neither image nor picture: no off-screen, an error.
  (*h)[0] = 'X';
  EXPECT_EQ(KivoImageToOffscreen(h), nullptr);
  // The error follows the latest call: it was noErr after the good image and is replaced by this
  // failure.
  EXPECT_EQ(KivoImageError(), kImageDecodeErr);
  DisposeHandle(h);
}

TEST_F(Offscreens, ImageFilesReadWholeAndFailCleanly) {
  TempFolder folder;
  const std::string missing = folder.file("none.png");
  // The failures are told apart: a missing file reports fnfErr, while a file that was read but
  // holds no image reports a decoding error.
  EXPECT_EQ(KivoLoadImageFileToOffscreen(missing.c_str()), nullptr);
  EXPECT_EQ(KivoImageError(), fnfErr);
  const std::string empty = folder.file("empty.png");
  std::ofstream(empty).close();
  EXPECT_EQ(KivoLoadImageFileToOffscreen(empty.c_str()), nullptr);
  EXPECT_NE(KivoImageError(), noErr);
  const std::string garbage = folder.file("garbage.png");
  // The temporary stream is destroyed at the end of this statement, which writes out and closes
  // the file before it is loaded.
  std::ofstream(garbage) << "no image here at all";
  EXPECT_EQ(KivoLoadImageFileToOffscreen(garbage.c_str()), nullptr)
      << "without a decoder nothing is an image";
  EXPECT_EQ(KivoImageError(), kImageDecodeErr);
}

// A picture's frame asks for at most 16777216 points (4096 x 4096), however
// few its bytes: one fill covers any frame, so the frame itself is bounded,
// below the limit of pixel data read from a file.
TEST_F(Offscreens, APictureFrameHasTheLimitOfAPicturesImage) {
  const auto picture = [](int16_t top, int16_t left, int16_t bottom, int16_t right) {
    std::vector<uint8_t> b = {0, 16};
    for (const int16_t v : {top, left, bottom, right}) {
      // Going through uint16_t keeps the bit pattern of negative edges: -2048 is stored as the
      // bytes 0xF8, 0x00, high byte first.
      b.push_back(static_cast<uint8_t>(static_cast<uint16_t>(v) >> 8));
      b.push_back(static_cast<uint8_t>(v));
    }
    b.insert(b.end(), {0x00, 0x11, 0x02, 0xFF, 0, 0xFF});
    return b;
  };
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    bool made;
  };
  // The first two cases stand on either side of the limit: 4096 x 4096 is 16777216 points, and one
  // more column makes 16781312. The long thin frames show that the area is limited and not the
  // sides, since 32767 and 9000 both exceed 4096.
  const Case cases[] = {
      {"4096 x 4096 points", picture(-2048, -96, 2048, 4000), true},
      {"4097 x 4096 points", picture(-2048, -96, 2048, 4001), false},
      {"1 x 32767 points", picture(0, 0, 32767, 1), true},
      {"2 x 9000 points", picture(0, 0, 9000, 2), true},
      {"found by fuzzing: 13041 x 9992 points and one fill",
       ReadFileBytes("crashes/crash-picture-frame-130m-points-one-fill.image"), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // An empty vector means that the data file was not found. Stopping here reports that plainly
    // instead of as a wrong error code.
    ASSERT_FALSE(c.bytes.empty());
    Handle h = HandleOf(c.bytes);
    KivoOffscreen* o = KivoImageToOffscreen(h);
    EXPECT_EQ(o != nullptr, c.made);
    EXPECT_EQ(KivoImageError(), c.made ? noErr : kImageTooLargeErr);
    // Refused pictures pass null here, which is accepted.
    KivoDisposeOffscreen(o);
    DisposeHandle(h);
  }
}

TEST_F(Offscreens, PicturesNeedAFrameAndAVersion) {
  // An FPCT text picture with no frame entry: empty frame, null.
  Handle fpct = HandleOf({'F', 'P', 'C', 'T', '\n'});
  EXPECT_EQ(KivoImageToOffscreen(fpct), nullptr);
  DisposeHandle(fpct);
  // A classic version 2 picture of frame (0, 0, 3, 5): a transparent off-screen.
  Handle pict = HandleOf({0, 14, 0, 0, 0, 0, 0, 3, 0, 5, 0x00, 0x11, 0x02, 0xFF, 0, 0xFF});
  KivoOffscreen* o = KivoImageToOffscreen(pict);
  ASSERT_NE(o, nullptr);
  // The frame is stored as top, left, bottom, right, so the width is 5 - 0 and the height 3 - 0.
  EXPECT_EQ(KivoOffscreenWidth(o), 5);
  EXPECT_EQ(KivoOffscreenHeight(o), 3);
  uint32_t p;
  std::memcpy(&p, o->contentBase, 4);
  // An off-screen made directly starts opaque white, but one made from a picture starts with zero
  // alpha, so that parts the picture leaves undrawn stay see-through.
  EXPECT_EQ(p, 0u) << "transparent black under the picture";
  KivoDisposeOffscreen(o);
  DisposeHandle(pict);
}

// Walks the list by its forward links and checks each back link on the way; the head's must be
// null. The result holds borrowed pointers. The check is an EXPECT because gtest's ASSERT can't be
// used in a function that returns a value.
std::vector<KivoCachedImage*> CachedList() {
  std::vector<KivoCachedImage*> list;
  const KivoCachedImage* previous = nullptr;
  for (KivoCachedImage* i = KivoFirstCachedImage(); i; i = i->next) {
    EXPECT_EQ(i->previous, previous) << "back link of record " << list.size();
    previous = i;
    list.push_back(i);
  }
  return list;
}

TEST_F(Offscreens, CachedImagesLeaveTheListAtTheirLastReference) {
  KivoCachedImage* a = KivoNewCachedImage(KivoNewOffscreen(2, 2, 32, 1));
  KivoCachedImage* b = KivoNewCachedImage(KivoNewOffscreen(2, 2, 32, 1));
  KivoCachedImage* c = KivoNewCachedImage(KivoNewOffscreen(2, 2, 32, 1));
  KivoCachedImage* d = KivoNewCachedImage(KivoNewOffscreen(2, 2, 32, 1));
  ASSERT_TRUE(a && b && c && d);
  // New records join at the tail, so the list keeps the order of creation.
  EXPECT_EQ(CachedList(), (std::vector<KivoCachedImage*>{a, b, c, d}));
  // A record starts with one reference, so the others go at their first release and this one at
  // its second.
  b->references = 2;  // a second user of the image
  struct Step {
    KivoCachedImage* released;
    std::vector<KivoCachedImage*> left;
    const char* shows;
  };
  // The order of steps matters: each list is what remains after the releases above it. A record
  // that has left is not named again, as its pointer is no longer valid.
  const Step steps[] = {
      {b, {a, b, c, d}, "a shared record stays"},
      {c, {a, b, d}, "a middle record is unlinked"},
      {a, {b, d}, "the head moves on"},
      {d, {b}, "the tail moves back"},
      {b, {}, "the last reference of the shared record"},
  };
  for (const Step& s : steps) {
    KivoReleaseCachedImage(s.released);
    EXPECT_EQ(CachedList(), s.left) << s.shows;
  }
  KivoReleaseCachedImage(nullptr);
  // A record without an off-screen is allowed, and releasing it must cope with the null.
  KivoCachedImage* again = KivoNewCachedImage(nullptr);
  EXPECT_EQ(CachedList(), std::vector<KivoCachedImage*>{again}) << "an emptied list takes new records";
  KivoReleaseCachedImage(again);
}

// The hook lambdas below capture nothing, so they report through this global. The brush starts at
// -1 to tell a hook that was not called from one that got a real brush number.
struct EraseLog {
  int16_t brush = -1;
  Rect inval{0, 0, 0, 0};
  int calls = 0;
};
EraseLog gEraseLog;

TEST_F(Offscreens, ThemeBackgroundEraseRestoresTheDrawingState) {
  gEraseLog = EraseLog{};
  KivoGraphicsHooks& hooks = KivoGetGraphicsHooks();
  hooks.setThemeBackground = [](int16_t brush, int16_t, bool) {
    gEraseLog.brush = brush;
    // The hook changes the port's back colour, so the erased area shows white and not the caller's
    // red, and the eraser has something to restore afterwards.
    BackColor(whiteColor);
  };
  hooks.invalPortRect = [](int16_t left, int16_t top, int16_t right, int16_t bottom) {
    // The hook takes left, top, right, bottom, while Rect lists top, left, bottom, right.
    gEraseLog.inval = Rect{top, left, bottom, right};
    ++gEraseLog.calls;
  };
  const Rect r{1, 1, 3, 3};
  // This call must come before the TestPort is made, as it tests the case without a current port.
  KivoEraseRectThemeBackground(&r);
  EXPECT_EQ(gEraseLog.calls, 0) << "no current port: nothing";
  TestPort port(4, 4);
  // The port starts black so that the erased square, rows and columns 1 and 2, stands out.
  port.Clear(0xFF000000u);
  SetPort(port.port());
  const RGBColor red{0xFFFF, 0, 0};
  RGBBackColor(&red);
  KivoEraseRectThemeBackground(&r);
  EXPECT_EQ(port.Ascii(), AsciiOf({"####", "#..#", "#..#", "####"}));
  EXPECT_EQ(gEraseLog.brush, 15) << "the window background brush";
  // Other reports may come before the final one, so the count has a lower bound only, and the log
  // keeps the last rectangle.
  EXPECT_GE(gEraseLog.calls, 1);
  // The last report is the rectangle added to the update region.
  EXPECT_EQ(gEraseLog.inval.left, 1);
  EXPECT_EQ(gEraseLog.inval.top, 1);
  EXPECT_EQ(gEraseLog.inval.right, 2) << "the window hook takes right and bottom inclusive";
  EXPECT_EQ(gEraseLog.inval.bottom, 2);
  RGBColor back;
  GetBackColor(&back);
  EXPECT_EQ(back.red, 0xFFFF);
  EXPECT_EQ(back.green, 0) << "the back colour is the caller's again";
}

}  // namespace
