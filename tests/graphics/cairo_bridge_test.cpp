// The Cairo bridge: port buffers and contexts, drawing placed by port coordinates at scales 1 and 2, clipping, frame mode, rectangle lists and text runs.
#include <gtest/gtest.h>

#include <cairo.h>

#include <cstring>

#include "tests/graphics/support/test_port.h"
#include "tests/support/error_capture.h"
#include "tests/support/reference_png.h"
#include "toolkit/base/memory.h"
#include "toolkit/graphics/cairo_bridge.h"
#include "toolkit/graphics/graphics_hooks.h"
#include "toolkit/graphics/offscreens.h"
#include "toolkit/graphics/regions.h"

namespace {

// Draws through the bridge's calls into a TestPort or a bare bitmap context, then reads the buffer
// back and compares it with small pictures, 32-bit pixel words or byte counts. Geometry goes in as
// port points while expected pictures are in buffer pixels, so at scale 2 one point shows up as a
// 2 by 2 block. The fixture sets up the graphics state before each test, and SetOrigin, ClipRect,
// SetClip and MoveTo name no port, so they rely on the test's port being the current one. Regions,
// handles and bare contexts are released by hand at the end of the test that made them.
class CairoBridge : public ::testing::Test {
 protected:
  void SetUp() override { InitGraphicsForTest(); }
};

// A closed square path of straight segments (controls on the nodes).
std::vector<float> SquarePath(float l, float t, float r, float b) {
  const float corners[4][2] = {{l, t}, {r, t}, {r, b}, {l, b}};
  std::vector<float> nodes;
  // Every corner is stored three times, as the node and its two controls, so a square is 4 nodes,
  // 12 points and 24 floats. With both controls on the node the curve between two corners is a
  // straight line.
  for (const auto& c : corners)
    for (int k = 0; k < 3; ++k) nodes.insert(nodes.end(), {c[0], c[1]});
  return nodes;
}

// Fills in colour 0, 0, 0, which reads back as 0xFF000000. The count of 4 is in nodes, not in
// floats, and the false turns anti-aliasing off, so whole-pixel edges leave no grey and the
// pictures can be exact.
void FillSquare(KivoPort* port, float l, float t, float r, float b) {
  const std::vector<float> nodes = SquarePath(l, t, r, b);
  CocoaDrawFloatPath(port, nodes.data(), 4, 0, 0, 0, 0, 1, 2, 0, false, 1.0f, 10.0f);
}

TEST_F(CairoBridge, ThirtyTwoBitPortsGetAContextOverTheirOwnBuffer) {
  TestPort port(6, 4, 32, 2);
  cairo_t* cr = static_cast<cairo_t*>(port.port()->bitmap.context);
  ASSERT_NE(cr, nullptr);
  cairo_surface_t* surface = cairo_get_target(cr);
  EXPECT_EQ(cairo_image_surface_get_format(surface), CAIRO_FORMAT_ARGB32);
  // The surface lies directly over the port's own memory, so what Cairo paints needs no copy to
  // reach bufferBase. The sizes below are in buffer pixels: 6 by 4 points at scale 2 give 12 by 8.
  EXPECT_EQ(reinterpret_cast<Ptr>(cairo_image_surface_get_data(surface)), port.port()->bufferBase);
  EXPECT_EQ(cairo_image_surface_get_width(surface), 12);
  EXPECT_EQ(cairo_image_surface_get_height(surface), 8);
  EXPECT_EQ(KivoBitmapContextRowBytes(cr), port.port()->rowStride);
  EXPECT_EQ(KivoBitmapContextHeight(cr), 8);
  EXPECT_EQ(KivoBitmapContextHeight(nullptr), 0);
  // The value 1 marks a plain buffer and points to nothing, so the height call has to answer for
  // it, as for null, without reading through it.
  EXPECT_EQ(KivoBitmapContextHeight(reinterpret_cast<cairo_t*>(1)), 1000);
}

TEST_F(CairoBridge, EightBitPortsGetAPlainBufferAndDrawNothingThroughCairo) {
  TestPort port(5, 5, 8, 1);
  // An 8-bit port carries the marker 1 in place of a context. Code that needs a real one goes
  // through KivoPortCairo, which turns the marker into null, and drawing then leaves the buffer as
  // it was.
  EXPECT_EQ(port.port()->bitmap.context, reinterpret_cast<void*>(1));
  EXPECT_EQ(port.port()->rowStride, 5);
  EXPECT_EQ(KivoPortCairo(port.port()), nullptr);
  FillSquare(port.port(), 0, 0, 5, 5);
  EXPECT_EQ(port.Ascii(), AsciiOf({".....", ".....", ".....", ".....", "....."}));
}

TEST_F(CairoBridge, NewContextsAreWhiteAndTwentyFourBitsTakeFourBytes) {
  Ptr base = nullptr;
  KivoPortBitmap bitmap{};
  int32_t rowBytes = 0;
  EXPECT_EQ(KivoCreatePortBitmap(0, 3, 2, 1, 24, &base, &bitmap, &rowBytes), 1);
  ASSERT_NE(base, nullptr);
  // Three pixels of four bytes make a row of 12, although the depth asked for is 24; two such rows
  // are the 24 bytes checked for white below.
  EXPECT_EQ(rowBytes, 12);
  for (int i = 0; i < 24; ++i) EXPECT_EQ(static_cast<uint8_t>(base[i]), 0xFF);
  KivoReleasePortBitmap(&bitmap, base);
  EXPECT_EQ(bitmap.context, nullptr);

  // Width and height 0 are raised to 1 and then multiplied by the scale of 2, so at one byte per
  // pixel a row is 2 bytes long.
  EXPECT_EQ(KivoCreatePortBitmap(255, 0, 0, 2, 8, &base, &bitmap, &rowBytes), 1);
  EXPECT_EQ(rowBytes, 2) << "a size below 1 counts as 1, times the scale";
  EXPECT_EQ(bitmap.context, reinterpret_cast<void*>(1)) << "a plain byte buffer, not a grey context";
  KivoReleasePortBitmap(&bitmap, base);
}

// Drawing lands where the port's coordinates say: scale, origin and clip.
struct PlacementCase {
  const char* name;
  int16_t scale;
  // The port coordinate shown at the buffer's top left. With origin (10, 20) a square from (11,
  // 21) to (13, 22) lands on columns 1 and 2 of row 1, the same pixels as (1, 1) to (3, 2) with no
  // origin.
  int16_t originH, originV;
  // Rect initialisers run top, left, bottom, right, while l, t, r, b start with the left edge. So
  // {0, 2, 4, 6} shows columns 2 to 5 of rows 0 to 3.
  Rect clip;  // wide open unless set
  float l, t, r, b;
  std::vector<std::string> expected;  // one character per buffer pixel
};

TEST_F(CairoBridge, PathsLandWhereThePortCoordinatesSay) {
  const Rect open{-32767, -32767, 32767, 32767};
  const std::vector<PlacementCase> cases = {
      {"scale 1", 1, 0, 0, open, 1, 1, 3, 2, {"......", ".##...", "......", "......"}},
      {"scale 2 doubles every point", 2, 0, 0, open, 1, 1, 3, 2,
       {"............", "............", "..####......", "..####......", "............", "............",
        "............", "............"}},
      {"origin moved", 1, 10, 20, open, 11, 21, 13, 22, {"......", ".##...", "......", "......"}},
      {"clip cuts the square", 1, 0, 0, Rect{0, 2, 4, 6}, 0, 0, 6, 4,
       {"..####", "..####", "..####", "..####"}},
      {"clip at scale 2", 2, 0, 0, Rect{1, 0, 2, 1}, 0, 0, 6, 4,
       {"............", "............", "##..........", "##..........", "............", "............",
        "............", "............"}},
  };
  for (const PlacementCase& c : cases) {
    SCOPED_TRACE(c.name);
    TestPort port(6, 4, 32, c.scale);
    SetOrigin(c.originH, c.originV);
    Rect clip = c.clip;
    // A case gives its clip relative to the port's corner, so it has to move along with the
    // origin. The open rectangle, recognised by its left edge, is not moved because its edges
    // already sit at the 16-bit limits.
    if (clip.left != -32767) OffsetRect(&clip, c.originH, c.originV);
    ClipRect(&clip);
    FillSquare(port.port(), c.l, c.t, c.r, c.b);
    EXPECT_EQ(port.Ascii(), AsciiOf(c.expected));
    // The pictures only tell painted from unpainted. Where a case paints pixel (2, 2), as the
    // plain scale 2 case does, this also pins its exact colour and alpha.
    if (port.Pixel(2, 2) != 0xFFFFFFFFu) {
      EXPECT_EQ(port.Pixel(2, 2), 0xFF000000u) << "opaque black";
    }
  }
}

TEST_F(CairoBridge, NonRectangularClipRegionsClipExactly) {
  TestPort port(6, 6, 32, 1);
  RgnHandle a = NewRgn(), b = NewRgn(), both = NewRgn();
  SetRectRgn(a, 0, 0, 2, 2);
  SetRectRgn(b, 4, 4, 6, 6);
  // The two squares touch nowhere and their bounding box is the whole port, so clipping to the box
  // instead of the region would paint all 36 pixels.
  UnionRgn(a, b, both);
  SetClip(both);
  FillSquare(port.port(), 0, 0, 6, 6);
  EXPECT_EQ(port.Ascii(), AsciiOf({"##....", "##....", "......", "......", "....##", "....##"}));
  port.WritePng("cairo-clip-two-squares");

  Handle list = KivoRgnToRectList(port.port(), both);
  ASSERT_NE(list, nullptr);
  // The list has no count of its own: it is a handle of packed Rects, and its length is the
  // handle's size divided by sizeof(Rect).
  ASSERT_EQ(GetHandleSize(list), 2 * static_cast<int32_t>(sizeof(Rect)));
  const Rect* rects = reinterpret_cast<const Rect*>(*list);
  const Rect first{0, 0, 2, 2};
  EXPECT_TRUE(EqualRect(&rects[0], &first));
  EXPECT_EQ(rects[1].left, 4);
  EXPECT_EQ(rects[1].bottom, 6);
  KivoDisposeRectList(list);
  DisposeRgn(a), DisposeRgn(b), DisposeRgn(both);
}

TEST_F(CairoBridge, ContextClipRectanglesNarrowLaterDrawing) {
  TestPort port(4, 2, 32, 2);
  // One point, column 1 of row 0. The port call takes no scale argument and applies the port's
  // own, hence columns 2 and 3 of buffer rows 0 and 1.
  const Rect only{0, 1, 1, 2};
  Handle list = NewHandle(sizeof(Rect), FourCC("sdcr"));
  std::memcpy(*list, &only, sizeof only);
  // Saved before the clip goes on, because clips only narrow and the way back to a wider one is to
  // restore the earlier state.
  KivoPortSaveGState(port.port());
  KivoPortClipToRects(port.port(), list);
  FillSquare(port.port(), 0, 0, 4, 2);
  KivoPortRestoreGState(port.port());
  EXPECT_EQ(port.Ascii(), AsciiOf({"..##....", "..##....", "........", "........"}));
  FillSquare(port.port(), 0, 0, 4, 2);
  EXPECT_EQ(port.Pixel(7, 3), 0xFF000000u) << "the restored state has no clip";
  KivoDisposeRectList(list);
}

// The pixels of a bare context as rows of '#' (not white) and '.'.
std::string ContextAscii(cairo_t* cr) {
  cairo_surface_t* surface = cairo_get_target(cr);
  // Cairo may hold back drawing, so the surface must be flushed before its bytes are read
  // directly.
  cairo_surface_flush(surface);
  const int w = cairo_image_surface_get_width(surface), h = cairo_image_surface_get_height(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  const uint8_t* data = cairo_image_surface_get_data(surface);
  std::string out;
  for (int y = 0; y < h; ++y) {
    if (y) out += '\n';
    for (int x = 0; x < w; ++x) {
      uint32_t p;
      std::memcpy(&p, data + y * stride + x * 4, 4);
      // The mask drops the alpha byte, so white counts as unpainted whatever its alpha.
      out += (p & 0xFFFFFF) == 0xFFFFFF ? '.' : '#';
    }
  }
  return out;
}

// Packs the rectangles into a new handle that the caller must dispose of. An empty list still
// gives a handle, of size 0, which is a different case from passing null.
Handle RectList(std::initializer_list<Rect> rects) {
  Handle list = NewHandle(static_cast<int32_t>(rects.size() * sizeof(Rect)), FourCC("sdcr"));
  size_t i = 0;
  for (const Rect& r : rects) std::memcpy(*list + i++ * sizeof(Rect), &r, sizeof r);
  return list;
}

TEST_F(CairoBridge, ContextsClipToRectangleListsInBufferPixels) {
  struct Case {
    const char* name;
    // Null and empty mean opposite things here: null applies no clip and everything is painted,
    // while an empty list shuts out all drawing.
    Handle list;
    // Buffer pixels per unit of the list. At scale 2 the rectangle {2, 3, 3, 4} covers rows 4 and
    // 5 of columns 6 and 7; at scale 1 it is the single pixel in row 2, column 3.
    double scale;
    std::vector<std::string> painted;
  };
  Handle two = RectList({Rect{0, 0, 1, 1}, Rect{2, 3, 3, 4}});
  Handle none = RectList({});
  const Case cases[] = {
      {"two rectangles at scale 2", two, 2,
       {"##......", "##......", "........", "........", "......##", "......##"}},
      {"the same at scale 1", two, 1, {"#.......", "........", "...#....", "........", "........", "........"}},
      {"an empty list leaves nothing drawable", none, 1,
       {"........", "........", "........", "........", "........", "........"}},
      {"no list: no clip", nullptr, 1, {"########", "########", "########", "########", "########", "########"}},
  };
  for (const Case& c : cases) {
    cairo_t* cr = CocoaCreateBitmapContext(8, 6, 32, true, false);
    ASSERT_NE(cr, nullptr);
    cairo_scale(cr, 3, 3);  // a drawing transform does not move the rectangles
    KivoSaveCGState(cr);
    KivoClipToRects(cr, c.list, c.scale);
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_paint(cr);
    KivoRestoreCGState(cr);
    EXPECT_EQ(ContextAscii(cr), AsciiOf(c.painted)) << c.name;
    cairo_paint(cr);
    EXPECT_EQ(ContextAscii(cr), AsciiOf({"########", "########", "########", "########", "########", "########"}))
        << c.name << ": the restored state has no clip";
    CocoaReleaseBitmapContext(cr);
  }
  // A clip narrows the clip already there.
  cairo_t* cr = CocoaCreateBitmapContext(4, 2, 32, true, false);
  Handle left = RectList({Rect{0, 0, 2, 2}}), top = RectList({Rect{0, 0, 1, 4}});
  // The first clip keeps columns 0 and 1, the second keeps row 0, and only their overlap, two
  // pixels, stays drawable.
  KivoClipToRects(cr, left, 1);
  KivoClipToRects(cr, top, 1);
  // No source colour is set first, so the picture also depends on a fresh context painting
  // something other than white.
  cairo_paint(cr);
  EXPECT_EQ(ContextAscii(cr), AsciiOf({"##..", "...."}));
  CocoaReleaseBitmapContext(cr);
  // The plain-buffer marker and a null context are left alone.
  auto* marker = reinterpret_cast<cairo_t*>(1);
  KivoClipToRects(marker, two, 1);
  KivoSaveCGState(marker);
  KivoRestoreCGState(marker);
  // These calls have no expectation after them; the check is that they return without using the
  // context.
  KivoClipToRects(nullptr, two, 1);
  KivoSaveCGState(nullptr);
  for (Handle h : {two, none, left, top}) DisposeHandle(h);
}

TEST_F(CairoBridge, ScreenTransferCopiesARegionBetweenBuffersOfOneScale) {
  TestPort source(6, 4, 32, 2);
  FillSquare(source.port(), 0, 0, 6, 4);  // all black
  RgnHandle region = NewRgn();
  // Top 1, left 2, bottom 3, right 4 in points, which is rows 2 to 5 and columns 4 to 7 of the
  // scale 2 buffers.
  const Rect middle{1, 2, 3, 4};
  RectRgn(region, &middle);
  cairo_t* same = CocoaCreateBitmapContext(12, 8, 32, true, false);
  EXPECT_EQ(SystemDependantScreenTransfer(source.port(), region, same, 2), 1);
  EXPECT_EQ(ContextAscii(same), AsciiOf({"............", "............", "....####....", "....####....",
                                         "....####....", "....####....", "............", "............"}));
  {
    ErrorCapture errors;
    cairo_t* other = CocoaCreateBitmapContext(6, 4, 32, true, false);
    // The source buffer is at scale 2 and the target at 1. The transfer does not resample: it
    // returns 0, reports one error and leaves the target white.
    EXPECT_EQ(SystemDependantScreenTransfer(source.port(), region, other, 1), 0);
    ASSERT_EQ(errors.messages().size(), 1u);
    EXPECT_EQ(errors.messages()[0], "SystemDependantScreenTransfer : not done");
    EXPECT_EQ(ContextAscii(other), AsciiOf({"......", "......", "......", "......"})) << "nothing copied";
    // A plain buffer is skipped without a word.
    TestPort plain(6, 4, 8, 2);
    EXPECT_EQ(SystemDependantScreenTransfer(plain.port(), region, same, 2), 0);
    // Still the one message from the mismatched scales, so the plain buffer added none.
    EXPECT_EQ(errors.messages().size(), 1u);
    CocoaReleaseBitmapContext(other);
  }
  CocoaReleaseBitmapContext(same);
  DisposeRgn(region);
}

TEST_F(CairoBridge, LinesAndOpenPathsStroke) {
  TestPort port(8, 8, 32, 1);
  // A width of 2 centred on y = 4 covers y from 3 to 5, so rows 3 and 4 are red and row 2 stays
  // white. Colour parts run to 65535 but alpha runs to 255.
  CocoaDrawFloatLine(port.port(), 65535, 0, 0, 255, 2, false, 0, 4, 8, 4, 2);
  EXPECT_EQ(port.Pixel(3, 3), 0xFFFF0000u);
  EXPECT_EQ(port.Pixel(3, 4), 0xFFFF0000u);
  EXPECT_EQ(port.Pixel(3, 2), 0xFFFFFFFFu);
  // Half-transparent blue over white.
  CocoaDrawFloatLine(port.port(), 0, 0, 65535, 128, 2, false, 1, 0, 1, 8, 2);
  // Column 0 lies under the vertical line, and row 1 is clear of the red band. Alpha 128 of 255
  // leaves 255 - 128 = 127 of the white's red, with a margin of 2 for rounding, while blue stays
  // full.
  const uint32_t p = port.Pixel(0, 1);
  EXPECT_EQ(p >> 24, 0xFFu);
  EXPECT_NEAR(static_cast<int>((p >> 16) & 0xFF), 127, 2);
  EXPECT_EQ(p & 0xFF, 0xFFu);
  // An open path of width 0 still strokes (at 0.01) without harm.
  const float nodes[] = {0, 7, 0, 7, 0, 7, 8, 7, 8, 7, 8, 7};
  CocoaDrawFloatPath(port.port(), nodes, 2, 0, 0, 0, 1, 0, 2, 2, false, 0.0f, 10.0f);
}

TEST_F(CairoBridge, BufferSizeWithoutForceKeepsTheBufferAndItsPixels) {
  TestPort port(4, 4, 32, 2);
  port.SetPixel(3, 5, 0xFF123456u);
  const Ptr before = port.port()->bufferBase;
  KivoSetPortBufferSize(port.port(), 4, 4, 0, 0, false);
  EXPECT_EQ(port.port()->bufferBase, before);
  EXPECT_EQ(port.Pixel(3, 5), 0xFF123456u);
  // The last two numbers shift the old content in points, across and then down. One point at scale
  // 2 is two pixels, so the mark at (3, 5) is found at (5, 5).
  KivoSetPortBufferSize(port.port(), 6, 5, 1, 0, false);
  EXPECT_EQ(port.port()->bufferWidth, 12);
  EXPECT_EQ(port.Pixel(5, 5), 0xFF123456u) << "old pixels moved by one point";
}

TEST_F(CairoBridge, FrameModeAndInsetsRoundTrip) {
  TestPort port(10, 6, 32, 2);
  // Top, left, bottom, right: 1 + 4 points are added to the width and 3 + 2 to the height.
  const int16_t insets[4] = {3, 1, 2, 4};
  port.SetPixel(0, 0, 0xFF00FF00u);
  KivoSetWindowContentInsets(port.port(), insets);
  KivoPort* p = port.port();
  EXPECT_EQ(p->bufferWidth, (10 + 1 + 4) * 2);
  EXPECT_EQ(p->bufferHeight, (6 + 3 + 2) * 2);
  EXPECT_EQ(port.Pixel(0, 0), 0xFF00FF00u) << "the content pixel stays at the content origin";
  const Rect before = p->portRect;
  // The return value is the mode that was in force before the call, which is why the three calls
  // give 0, 1 and 1.
  EXPECT_EQ(KivoSetPortFrameMode(p, 1), 0);
  EXPECT_EQ(p->portRect.right, before.right + 5);
  EXPECT_EQ(p->portRect.bottom, before.bottom + 5);
  EXPECT_EQ(p->contentBase, p->bufferBase);
  EXPECT_EQ(KivoSetPortFrameMode(p, 1), 1) << "already in frame mode";
  EXPECT_EQ(KivoSetPortFrameMode(p, 0), 1);
  EXPECT_TRUE(EqualRect(&p->portRect, &before));
  // Outside frame mode contentBase skips the top inset, 3 points or 6 rows, and the left inset, 1
  // point or 2 pixels of 4 bytes.
  EXPECT_EQ(p->contentBase, p->bufferBase + 3 * 2 * p->rowStride + 1 * 2 * 4);
  // Drawing at the local origin lands at the content origin inside the frame.
  FillSquare(p, 0, 0, 1, 1);
  // Worked out from bufferBase and not read through Pixel, so the position is checked
  // independently of contentBase.
  const uint8_t* at = reinterpret_cast<const uint8_t*>(p->bufferBase) + 6 * p->rowStride + 2 * 4;
  uint32_t word;
  std::memcpy(&word, at, 4);
  EXPECT_EQ(word, 0xFF000000u);
}

TEST_F(CairoBridge, PortDepthRebuildsTheBuffer) {
  TestPort port(4, 3, 32, 1);
  EXPECT_EQ(KivoSetPortDepth(port.port(), 4), 1);
  // A depth of 4 is stored as 8, one byte per pixel, so 4 pixels take 4 bytes; back at 32 bits
  // they take 16 and the port has a context again.
  EXPECT_EQ(port.port()->depth, 8);
  EXPECT_EQ(port.port()->rowStride, 4);
  EXPECT_EQ(KivoSetPortDepth(port.port(), 32), 1);
  EXPECT_EQ(port.port()->rowStride, 16);
  EXPECT_NE(KivoPortCairo(port.port()), nullptr);
}

// Gives the drawTextRun slot a result that can be worked out by hand: three characters at size 4
// become a box 6 wide and 4 high. The returned advance uses the same formula as FakeWidth, so
// measuring and drawing agree.
float FakeDraw(void* cairo, int16_t, uint8_t, float size, const uint16_t*, int32_t count, const RGBColor*, float,
               int16_t, float x, float y) {
  // One filled box per character, size / 2 wide and size high above the baseline.
  auto* cr = static_cast<cairo_t*>(cairo);
  cairo_set_source_rgb(cr, 0, 0, 0);
  cairo_rectangle(cr, x, y - size, count * size / 2, size);
  cairo_fill(cr);
  return count * size / 2;
}
float FakeWidth(int16_t, uint8_t, float size, const uint16_t*, int32_t count) { return count * size / 2; }

TEST_F(CairoBridge, TextRunsDrawThroughTheTextSlotsAndAdvanceThePen) {
  KivoGraphicsHooks& hooks = KivoGetGraphicsHooks();
  hooks.drawTextRun = FakeDraw;
  hooks.textRunWidth = FakeWidth;
  TestPort port(12, 6, 32, 1);
  port.port()->txSize = 4;
  MoveTo(2, 5);
  // The pen is kept both as whole numbers in pnLoc and as fractions in penLocH and penLocV. Both
  // are set to (2, 5) so that they agree before the run.
  port.port()->penLocH = 2;
  port.port()->penLocV = 5;
  const uint16_t text[] = {'a', 'b', 'c'};
  // The result is the pen's new horizontal position, not the width: 2 + 3 * 4 / 2 = 8. The empty
  // run below returns the same 8 because the pen has not moved.
  EXPECT_EQ(KivoDrawUniTextRun(text, 3, 0.0f), 8);
  EXPECT_FLOAT_EQ(port.port()->penLocH, 8.0f);
  EXPECT_EQ(port.Ascii(), AsciiOf({"............", "..######....", "..######....", "..######....",
                                   "..######....", "............"}));
  EXPECT_FLOAT_EQ(KivoUniTextRunWidth(text, 2), 4.0f);
  EXPECT_EQ(KivoDrawUniTextRun(text, 0, 0.0f), 8) << "an empty run draws nothing";
  // Two characters advance by 4, and at 90 degrees all of it goes against v, which grows
  // downwards: from 5 to 1, with h still 8.
  KivoDrawUniTextRun(text, 2, 90.0f);
  EXPECT_NEAR(port.port()->penLocH, 8.0f, 1e-3);
  EXPECT_NEAR(port.port()->penLocV, 1.0f, 1e-3) << "a run at 90 degrees moves the pen up";
  EXPECT_EQ(port.port()->pnLoc.v, 1);
}

TEST_F(CairoBridge, DrawingPngForTheEye) {
  TestPort port(24, 16, 32, 2);
  FillSquare(port.port(), 2, 2, 10, 8);
  // Each node is stored as the point, its incoming control and its outgoing control. The curve
  // therefore runs from (14, 4) with controls (18, 0) and (22, 8) to (22, 12).
  const float curve[] = {14, 4, 14, 4, 18, 0, 22, 12, 22, 8, 22, 12};
  CocoaDrawFloatPath(port.port(), curve, 2, 0, 0, 65535, 1, 0, 0, 0, true, 1.5f, 10.0f);
  CocoaDrawFloatLine(port.port(), 65535, 0, 0, 255, 0, true, 2, 14, 22, 10, 1);
  const std::string path = port.WritePng("cairo-bridge-scale2");  // sixteen times larger, for the eye
  EXPECT_FALSE(path.empty());
  // The square without anti-aliasing: points (2, 2)-(10, 8) are buffer
  // pixels (4, 4)-(20, 16) at scale 2, black to their edges.
  struct Case {
    int x, y;
    uint32_t pixel;
  };
  // Right and bottom edges are exclusive: (19, 15) is the last black pixel, and column 20 and row
  // 16 are already white.
  const Case cases[] = {{4, 4, 0xFF000000u},   {19, 15, 0xFF000000u}, {3, 4, 0xFFFFFFFFu},
                        {20, 10, 0xFFFFFFFFu}, {10, 16, 0xFFFFFFFFu}, {2, 30, 0xFFFFFFFFu}};
  for (const Case& c : cases) EXPECT_EQ(port.Pixel(c.x, c.y), c.pixel) << c.x << "," << c.y;
  // The blue curve leaves from (14, 4) and ends at (22, 12); the red line
  // runs from (2, 14) to (22, 10).
  const auto red = [&](int x, int y) { return static_cast<int>((port.Pixel(x, y) >> 16) & 0xFF); };
  const auto blue = [&](int x, int y) { return static_cast<int>(port.Pixel(x, y) & 0xFF); };
  // Anti-aliased strokes blend with the white behind them, so exact words would be brittle. White
  // and black both give a difference of 0, and only a real tint raises it.
  const auto blueness = [&](int x, int y) { return blue(x, y) - red(x, y); };
  const auto redness = [&](int x, int y) { return red(x, y) - blue(x, y); };
  EXPECT_GT(blueness(28, 8), 100) << "the curve's start";
  EXPECT_GT(blueness(43, 23), 100) << "the curve's end";
  EXPECT_GT(redness(4, 28), 60) << "the line's start";
  EXPECT_GT(redness(43, 20), 60) << "the line's end";
  // And the whole picture as it was checked by eye.
  EXPECT_TRUE(MatchesReferencePng(port.port(), "graphics", "cairo-bridge-scale2", 2));
}

}  // namespace
