// Regions on a port: drawing verbs, clip, recording from drawing, off-screen regions and scrolling.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "tests/graphics/support/test_port.h"
#include "toolkit/base/memory.h"
#include "toolkit/graphics/colour.h"
#include "toolkit/graphics/graphics_hooks.h"
#include "toolkit/graphics/regions.h"

namespace {

class Regions : public ::testing::Test {
 protected:
  void SetUp() override { InitGraphicsForTest(); }
};

// Takes left, top, right, bottom, while Rect and Point initialisers here put the vertical value
// first. The caller disposes of the handle.
RgnHandle Rgn(int16_t l, int16_t t, int16_t r, int16_t b) {
  RgnHandle h = NewRgn();
  SetRectRgn(h, l, t, r, b);
  return h;
}

// A ring: (1,1)-(9,8) with a (3,3)-(6,5) hole.
RgnHandle Ring() {
  RgnHandle outer = Rgn(1, 1, 9, 8), hole = Rgn(3, 3, 6, 5);
  // The outer region is source and destination at once, so only the hole needs disposing here and
  // the caller owns the result.
  DiffRgn(outer, hole, outer);
  DisposeRgn(hole);
  return outer;
}

TEST_F(Regions, PaintEraseInvert) {
  TestPort tp(10, 9);
  RgnHandle ring = Ring();
  PaintRgn(ring);
  const std::string painted = AsciiOf({"..........", ".########.", ".########.", ".##...###.", ".##...###.",
                                       ".########.", ".########.", ".########.", ".........."});
  EXPECT_EQ(tp.Ascii(), painted);
  tp.WritePng("paint_ring");
  InvertRgn(ring);
  EXPECT_EQ(tp.Ascii(), AsciiOf({"..........", "..........", "..........", "..........", "..........", "..........",
                                 "..........", "..........", ".........."}))
      << "inverting black pixels gives white";
  InvertRgn(ring);
  EXPECT_EQ(tp.Ascii(), painted);
  RGBColor green{0, 0xFFFF, 0};
  RGBBackColor(&green);
  EraseRgn(ring);
  // Full 16-bit green comes out as the byte 0xFF, with opaque alpha on top.
  EXPECT_EQ(tp.Pixel(1, 1), 0xFF00FF00u);
  EXPECT_EQ(tp.Pixel(3, 3), 0xFFFFFFFFu) << "the hole is left alone";
  EXPECT_EQ(tp.port()->pnSize.v, 1) << "the pen is restored";
  DisposeRgn(ring);
}

TEST_F(Regions, FrameOfRectAndOfScanLineRegion) {
  TestPort a(8, 8);
  RgnHandle r = Rgn(1, 1, 7, 6);
  FrameRgn(r);
  const std::string viaRgn = a.Ascii();
  // Without this the first frame would still be there and the comparison would pass even if the
  // second call drew nothing.
  a.Clear(0xFFFFFFFF);
  KivoRasterFrameRect(1, 1, 7, 6);
  EXPECT_EQ(a.Ascii(), viaRgn) << "a rectangular region frames as its box";
  DisposeRgn(r);

  TestPort b(10, 9);
  RgnHandle ring = Ring();
  // The hole gets a border of its own, on its own pixels. It is only 3 x 2 (columns 3 to 5, rows 3
  // and 4), so that border fills it completely.
  FrameRgn(ring);
  // Right and bottom sides lie one pixel inside the shape.
  EXPECT_EQ(b.Ascii(), AsciiOf({"..........", ".########.", ".#......#.", ".#.###..#.", ".#.###..#.",
                                ".#......#.", ".#......#.", ".########.", ".........."}));
  b.WritePng("frame_ring");
  DisposeRgn(ring);
}

TEST_F(Regions, PointTestsAndClip) {
  TestPort tp(10, 10);
  RgnHandle r = Rgn(0, 0, 10, 10);
  EXPECT_TRUE(PtInRgn(Point{0, 0}, r));
  EXPECT_FALSE(PtInRgn(Point{10, 5}, r)) << "bottom edge is outside";
  EXPECT_FALSE(PtInRgn(Point{5, 10}, r)) << "right edge is outside";
  RgnHandle ring = Ring();
  SetClip(ring);
  RgnHandle got = NewRgn();
  GetClip(got);
  // Region records compare byte for byte over rgnSize, which counts the size field, the box and
  // any scan data.
  EXPECT_EQ(std::memcmp(*got, *ring, static_cast<size_t>((*ring)->rgnSize)), 0);
  KivoRasterFillRect(0, 0, 10, 10);
  EXPECT_EQ(tp.Pixel(4, 3), 0xFFFFFFFFu) << "the hole clips";
  EXPECT_EQ(tp.Pixel(2, 3), 0xFF000000u);
  // An interval ending exactly at the rect's left counts as meeting it, so
  // the rect stays clear of the hole's left edge.
  const Rect inHole{3, 4, 5, 5}, acrossHole{3, 2, 5, 6};
  EXPECT_FALSE(RectInRgn(&inHole, ring));
  EXPECT_TRUE(RectInRgn(&acrossHole, ring));
  // The rect covers columns 2 to 5 of rows 3 and 4: column 2 is in the ring, 3 to 5 are in the
  // hole. It therefore meets the region without lying within it.
  EXPECT_FALSE(KivoRectWithinRgn(&acrossHole, ring));
  DisposeRgn(r);
  DisposeRgn(ring);
  DisposeRgn(got);
}

TEST_F(Regions, RegionBytesRecordedWhole) {
  TestPort tp(10, 10);
  const Rect frame{0, 0, 10, 10};
  Handle picture = KivoGetGraphicsHooks().openPicture(&frame);
  RgnHandle ring = Ring();
  // Kept as an offset, not a pointer: the recording grows during PaintRgn and its block may move,
  // so the handle is dereferenced again afterwards.
  const int32_t before = tp.port()->picRecording.used;
  PaintRgn(ring);
  const auto* bytes = reinterpret_cast<const uint8_t*>(*picture) + before;
  EXPECT_EQ(bytes[0], 0);
  EXPECT_EQ(bytes[1], 0x81);
  EXPECT_EQ(std::memcmp(bytes + 2, *ring, static_cast<size_t>((*ring)->rgnSize)), 0) << "rgnSize first, whole";
  EXPECT_EQ(tp.port()->picRecording.used, before + 2 + (*ring)->rgnSize);
  KivoGetGraphicsHooks().closePicture();
  DisposeHandle(picture);
  DisposeRgn(ring);
}

// Picture player stand-in for CloseRgn: replays drawing given by the test.
void (*gReplay)(const KivoRgnPlayCallbacks*) = nullptr;
void FakePlayer(Handle, const Rect*, const KivoRgnPlayCallbacks* callbacks) {
  // With no replay set the player draws nothing, which is how the empty recording below is made.
  if (gReplay) gReplay(callbacks);
}

TEST_F(Regions, RecordingFromDrawing) {
  KivoGetGraphicsHooks().playPicture = FakePlayer;
  TestPort tp(10, 10);
  RgnHandle r = NewRgn();
  gReplay = nullptr;
  OpenRgn();
  CloseRgn(r);
  // Ten bytes are the 2-byte size plus the 8-byte box, the whole record of a region without scan
  // data.
  EXPECT_EQ((*r)->rgnSize, 10);
  EXPECT_TRUE(EmptyRgn(r)) << "nothing drawn gives the empty region";

  // Two horizontal spans toggle the rows between them.
  gReplay = [](const KivoRgnPlayCallbacks*) {
    // The pen is one pixel wide and covers the end point, so each line spans columns 1 to 4 and
    // the right edge is 5. The line on row 2 switches the columns on and the one on row 6 switches
    // them off, giving top 2 and bottom 6.
    MoveTo(1, 2);
    LineTo(4, 2);
    MoveTo(1, 6);
    LineTo(4, 6);
  };
  OpenRgn();
  CloseRgn(r);
  EXPECT_EQ((*r)->rgnSize, 10);
  const Rect expected{2, 1, 6, 5};
  EXPECT_TRUE(EqualRect(&(*r)->rgnBBox, &expected));

  // An outline handed over as segments: a triangle.
  gReplay = [](const KivoRgnPlayCallbacks* cb) {
    cb->addSegment(cb->segments, 0, 0, 8, 8);
    cb->addSegment(cb->segments, 8, 8, 0, 8);
    cb->addSegment(cb->segments, 0, 8, 0, 0);
  };
  OpenRgn();
  CloseRgn(r);
  // A slanted side can't be described by the box alone, so scan data must follow the first ten
  // bytes.
  ASSERT_GT((*r)->rgnSize, 10);
  EXPECT_TRUE(KivoRgnRecordIsValid(reinterpret_cast<int16_t*>(*r), GetHandleSize(reinterpret_cast<Handle>(r))));
  PaintRgn(r);
  tp.WritePng("region_from_triangle");
  // Each row of the triangle runs from the left side to the diagonal.
  for (int y = 0; y < 8; ++y) {
    // Row 0 is the tight case: the diagonal passes through the centre of pixel (0, 0), which still
    // has to be painted.
    EXPECT_EQ(tp.Pixel(0, y), 0xFF000000u) << y;
    EXPECT_EQ(tp.Pixel(9, y), 0xFFFFFFFFu) << y;
  }
  EXPECT_EQ(tp.port()->quickDrawMode, 1);
  EXPECT_EQ(tp.port()->picRecording.picture, nullptr) << "the port's recording state is put back";
  DisposeRgn(r);
  gReplay = nullptr;
}

TEST_F(Regions, RecorderStopsAtTheRecordLimit) {
  RgnHandle r = NewRgn();
  KivoRgnRecorder rec;
  KivoBeginRgnRecording(&rec, r);
  // Spans shift by one column on every other row, so no row repeats the one above. Ten spans with
  // two 16-bit ends on 4000 rows would need 160000 bytes, far more than a 16-bit rgnSize can hold.
  for (int16_t y = 0; y < 4000; ++y)
    for (int16_t x = 0; x < 40; x += 4) KivoRecordRgnSpanInto(&rec, static_cast<int16_t>(x + (y & 1)), y, static_cast<int16_t>(x + (y & 1) + 1), y);
  EXPECT_LE(rec.used, kRgnMaxBytes);
  EXPECT_LE(GetHandleSize(reinterpret_cast<Handle>(r)), 32767 + 256);
  // The handle may be larger than the bytes in use, so it is cut to size and rgnSize is set before
  // the record is finished and validated. The cast to 16 bits relies on the limit checked above.
  SetHandleSize(reinterpret_cast<Handle>(r), rec.used);
  (*r)->rgnSize = static_cast<int16_t>(rec.used);
  KivoFinishRgn(r);
  EXPECT_TRUE(KivoRgnRecordIsValid(reinterpret_cast<int16_t*>(*r), GetHandleSize(reinterpret_cast<Handle>(r))));
  KivoClearMemError();
  DisposeRgn(r);
}

TEST_F(Regions, OffscreenToRegion) {
  TestPort tp(6, 5, 8);
  const char* rows[] = {".##...", ".##...", "......", "...###", "...###"};
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 6; ++x) tp.SetPixel(x, y, rows[y][x] == '#' ? 7 : 0);
  RgnHandle r = KivoOffscreenToRgn(tp.port());
  ASSERT_NE(r, nullptr);
  // The loops run two past the 6 x 5 buffer to check that points outside it are not in the region.
  // The bounds tests come first in the expected value, so rows is not read out of range.
  for (int y = 0; y < 7; ++y)
    for (int x = 0; x < 8; ++x)
      EXPECT_EQ(PtInRgn(Point{static_cast<int16_t>(y), static_cast<int16_t>(x)}, r), y < 5 && x < 6 && rows[y][x] == '#')
          << x << "," << y;
  DisposeRgn(r);
}

TEST_F(Regions, ScrollRect) {
  TestPort tp(8, 6);
  // Starts non-empty, so that the emptying can be seen.
  RgnHandle update = Rgn(1, 1, 2, 2);
  ScrollRect(&tp.port()->portRect, 0, 0, update);
  EXPECT_TRUE(EmptyRgn(update)) << "no motion empties the update region";

  tp.SetPixel(1, 1, 0xFF000000);
  tp.SetPixel(2, 1, 0xFFFF0000);
  const Rect all{0, 0, 6, 8};
  ScrollRect(&all, 3, 2, update);
  EXPECT_EQ(tp.Pixel(4, 3), 0xFF000000u);
  EXPECT_EQ(tp.Pixel(5, 3), 0xFFFF0000u);
  EXPECT_EQ(tp.Pixel(1, 1), 0xFFFFFFFFu) << "the vacated area is erased";
  // Moving by (3, 2) leaves only (3,2)-(8,6) covered by old pixels. The update region is the rest,
  // an L of the left three columns and the top two rows.
  RgnHandle expected = Rgn(0, 0, 8, 6), kept = Rgn(3, 2, 8, 6);
  DiffRgn(expected, kept, expected);
  EXPECT_EQ((*update)->rgnSize, (*expected)->rgnSize);
  EXPECT_EQ(std::memcmp(*update, *expected, static_cast<size_t>((*expected)->rgnSize)), 0);

  tp.Clear(0xFF000000);
  ScrollRect(&all, 20, 0, update);
  EXPECT_EQ(tp.Ascii(), AsciiOf({"........", "........", "........", "........", "........", "........"}));
  RgnHandle whole = Rgn(0, 0, 8, 6);
  EXPECT_EQ(std::memcmp(*update, *whole, 10), 0) << "a motion past the rect erases and returns it whole";

  // Upward and downward scrolls through a clip with a hole.
  tp.Clear(0xFFFFFFFF);
  // Each row gets its own value, so copying overlapping rows in the wrong order would show up as a
  // repeated value.
  for (int y = 0; y < 6; ++y) tp.SetPixel(0, y, 0xFF000000u | static_cast<uint32_t>(y));
  ScrollRect(&all, 0, 1, nullptr);
  for (int y = 1; y < 6; ++y) EXPECT_EQ(tp.Pixel(0, y), 0xFF000000u | static_cast<uint32_t>(y - 1)) << y;
  ScrollRect(&all, 0, -1, nullptr);
  // Row 5 is not checked: its value left the rect on the way down and can't come back.
  for (int y = 0; y < 5; ++y) EXPECT_EQ(tp.Pixel(0, y), 0xFF000000u | static_cast<uint32_t>(y)) << y;
  DisposeRgn(update);
  DisposeRgn(expected);
  DisposeRgn(kept);
  DisposeRgn(whole);
}

}  // namespace

namespace {

// Laid directly over the bytes of a segment list, so it must stay four 16-bit values, 8 bytes in
// all, in this order.
struct Seg {
  int16_t x1, y1, x2, y2;
};

std::vector<Seg> SegmentsOf(Handle h) {
  const auto* s = reinterpret_cast<const Seg*>(*h);
  return std::vector<Seg>(s, s + GetHandleSize(h) / 8);
}

TEST_F(Regions, SegmentCollectorAndShapeOutlines) {
  Handle list = NewHandle(0, FourCC("ahlc"));
  EXPECT_TRUE(KivoAddRgnSegment(list, 1.5f, 2.4f, 1.5f, 2.4f));
  EXPECT_EQ(GetHandleSize(list), 0) << "a zero-length segment is dropped";
  KivoAddRgnSegment(list, 4, 0, 4, 5);
  KivoAddRgnSegment(list, 4, 5, 4, 9);  // joins the first at its end
  KivoAddRgnSegment(list, -2.5f, 0, 3, 0);
  auto segs = SegmentsOf(list);
  ASSERT_EQ(segs.size(), 2u);
  EXPECT_EQ(segs[0].y1, 0);
  EXPECT_EQ(segs[0].y2, 9);
  EXPECT_EQ(segs[1].x1, -3) << "halves round away from zero";
  SetHandleSize(list, 0);
  // Left, top, right and bottom come first; the outline of shape 0 has four sides, the second of
  // which ends at the bottom right corner (10, 6).
  const float box[6] = {0, 0, 10, 6, 0, 0};
  EXPECT_TRUE(KivoOutlineShape(list, 0, box, 0, 0));
  segs = SegmentsOf(list);
  ASSERT_EQ(segs.size(), 4u);
  EXPECT_EQ(segs[1].x1, 10);
  EXPECT_EQ(segs[1].y2, 6);
  EXPECT_FALSE(KivoOutlineShape(list, 6, box, 0, 0));
  SetHandleSize(list, 0);
  // The oval in this box has its centre at (5, 3). A quarter turn from the top therefore runs from
  // (5, 0) to (10, 3).
  EXPECT_TRUE(KivoOutlineShape(list, 2, box, 0, 90));
  segs = SegmentsOf(list);
  ASSERT_FALSE(segs.empty());
  EXPECT_EQ(segs.front().x1, 5) << "angle 0 is at the top";
  EXPECT_EQ(segs.front().y1, 0);
  EXPECT_EQ(segs.back().x2, 10) << "the last segment ends at start + extent";
  EXPECT_EQ(segs.back().y2, 3);
  DisposeHandle(list);
}

// The hooks are set from lambdas without captures, so the window and the results pass through
// globals.
KivoPort* gWindow = nullptr;
Rect gGivenBounds{};
int gDrawn = 0;

TEST_F(Regions, RescalingWindowsFitsThemOnTheirScreen) {
  TestPort window(20, 10);
  gWindow = window.port();
  // At 790, 595 a 20 x 10 window would reach 810, 605. It has to move by 10 and 5 to fit, keeping
  // its size.
  window.port()->globalLeft = 790;
  window.port()->globalTop = 595;
  KivoGraphicsHooks& hooks = KivoGetGraphicsHooks();
  hooks.firstWindow = [] { return gWindow; };
  hooks.nextWindow = [](KivoPort*) -> KivoPort* { return nullptr; };
  hooks.setWindowBounds = [](KivoPort*, const Rect* r) { gGivenBounds = *r; };
  hooks.callWindowDrawProc = [](KivoPort*) { ++gDrawn; };
  KivoPort* before = GetQDGlobalsThePort();
  KivoRescaleWindows();
  EXPECT_EQ(gGivenBounds.bottom, 600) << "moved up onto the 800 x 600 screen";
  EXPECT_EQ(gGivenBounds.top, 590);
  EXPECT_EQ(gGivenBounds.right, 800);
  EXPECT_EQ(gGivenBounds.left, 780);
  EXPECT_EQ(gDrawn, 1);
  EXPECT_EQ(GetQDGlobalsThePort(), before);
  gWindow = nullptr;
}

}  // namespace

namespace {

TEST_F(Regions, OffscreenRegionTooLargeIsRefused) {
  // Noise: every row differs from the one above at about half its columns.
  TestPort tp(200, 200, 8);
  // A fixed seed gives the same noise on each run. About 100 changes on each of 200 rows, at 2
  // bytes apiece, come to some 40000 bytes, more than a region record can hold.
  uint32_t state = 12345;
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 200; ++x) {
      state = state * 1103515245u + 12345u;
      tp.SetPixel(x, y, (state >> 16) & 1);
    }
  // Cleared first, so the error read below comes from this conversion. The refusal still returns a
  // handle, an empty region that the caller must dispose of.
  KivoClearMemError();
  RgnHandle r = KivoOffscreenToRgn(tp.port());
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(MemError(), memFullErr);
  EXPECT_TRUE(EmptyRgn(r));
  EXPECT_EQ(GetHandleSize(reinterpret_cast<Handle>(r)), 10);
  KivoClearMemError();
  DisposeRgn(r);
}

TEST_F(Regions, AntiAliasedPortsDrawRegionsWithTheRasterEngine) {
  TestPort tp(4, 4);
  // TestPort starts in mode 1, so the other mode has to be set after construction.
  tp.port()->quickDrawMode = 0;
  RgnHandle r = NewRgn();
  SetRectRgn(r, 1, 1, 3, 3);
  PaintRgn(r);
  EXPECT_EQ(tp.Ascii(), AsciiOf({"....", ".##.", ".##.", "...."}));
  EXPECT_EQ(tp.port()->quickDrawMode, 0) << "the mode is put back";
  DisposeRgn(r);
}

}  // namespace
