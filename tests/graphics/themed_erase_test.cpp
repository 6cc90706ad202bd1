// Tests of the classic colour constants, drawing-state snapshots, erasing in a colour under a normalised state, the dialog background and the system-time calls.
#include <gtest/gtest.h>

#include <cstring>

#include "tests/graphics/support/test_port.h"
#include "toolkit/base/clock.h"
#include "toolkit/base/memory.h"
#include "toolkit/graphics/colour.h"
#include "toolkit/graphics/graphics_hooks.h"
#include "toolkit/graphics/regions.h"

namespace {

// Exercises colour setting, erasing and state snapshots by drawing into small TestPorts and
// reading back both pixels and port fields. The erase calls taking a colour are run on ports with
// unusual pens and colours, so the tests see both the painted result and the return of the
// caller's state. Theme and event behaviour is replaced through the graphics hooks, whose lambdas
// report through globals that each test resets first. Hooks and the polling switch outlive a test,
// so TearDown puts them back.
class ThemedErase : public ::testing::Test {
 protected:
  void SetUp() override { InitGraphicsForTest(); }
  void TearDown() override {
    KivoResetGraphicsHooks();
    KivoSetEventPolling(true);
  }
};

bool Same(const RGBColor& a, const RGBColor& b) { return a.red == b.red && a.green == b.green && a.blue == b.blue; }
bool SamePattern(const Pattern& a, const Pattern& b) { return std::memcmp(a.pat, b.pat, 8) == 0; }

TEST_F(ThemedErase, ColourConstantsPaintTheirExactPixels) {
  struct Row {
    const char* name;
    int32_t constant;
    uint32_t pixel;
  };
  const Row rows[] = {
      {"black", blackColor, 0xFF000000u},   {"white", whiteColor, 0xFFFFFFFFu},
      {"yellow", yellowColor, 0xFFFFFF00u}, {"magenta", magentaColor, 0xFFFF00FFu},
      {"green", greenColor, 0xFF00FF00u},   {"blue", blueColor, 0xFF0000FFu},
  };
  for (const Row& row : rows) {
    TestPort port(4, 4);
    port.Clear(0xFF123456u);
    ForeColor(row.constant);
    EXPECT_EQ(port.port()->fgColor, row.constant) << row.name;
    // The constant without its low five bits is the index into the colour table.
    EXPECT_EQ(port.port()->fgColorIndex, KivoGetColorConstantTable(0)[row.constant >> 5]) << row.name;
    EXPECT_EQ(port.port()->foreAlpha, 255) << row.name;
    // Right and bottom edges are excluded: the rect covers pixels 1 and 2 in both directions, so
    // (0, 0) keeps the clear colour.
    const Rect r{1, 1, 3, 3};
    PaintRect(&r);
    EXPECT_EQ(port.Pixel(1, 1), row.pixel) << row.name;
    EXPECT_EQ(port.Pixel(0, 0), 0xFF123456u) << row.name;
    BackColor(row.constant);
    EXPECT_EQ(port.port()->bkColor, row.constant) << row.name;
    EraseRect(&r);
    EXPECT_EQ(port.Pixel(2, 2), row.pixel) << row.name << " as back colour";
  }
}

TEST_F(ThemedErase, SnapshotsRestoreEveryFieldAndNormalStateIsBlackOnWhite) {
  TestPort port(4, 4);
  KivoPort* p = port.port();
  // Every value set here differs from the normal state checked below, so a field that is not
  // normalised or not restored shows up. The fore colour is set by constant and the back colour by
  // RGB, so the snapshot has to bring back both forms.
  PenSize(3, 2);
  PenMode(patXor);
  PenPat(&qd.gray);
  BackPat(&qd.ltGray);
  ForeColor(blueColor);
  KivoBackColorRGB(1000, 2000, 3000);
  TextFont(7);
  TextFace(3);
  TextSize(17.5f);
  TextMode(srcXor);
  Ptr state = nullptr;
  ASSERT_EQ(KivoSaveDrawingState(&state), noErr);
  ASSERT_NE(state, nullptr);

  KivoNormalizeDrawingState();
  EXPECT_EQ(p->pnSize.h, 1);
  EXPECT_EQ(p->pnMode, patCopy);
  EXPECT_TRUE(SamePattern(p->pnPat, qd.black));
  EXPECT_TRUE(SamePattern(p->bkPat, qd.white));
  EXPECT_TRUE(Same(p->rgbFgColor, RGBColor{0, 0, 0}));
  EXPECT_TRUE(Same(p->rgbBkColor, RGBColor{65535, 65535, 65535}));
  EXPECT_EQ(p->txFont, 0);
  EXPECT_EQ(p->txFace, 0);
  EXPECT_EQ(p->txMode, srcOr);

  // Restored twice: the first restore keeps the snapshot, the second frees it.
  for (bool dispose : {false, true}) {
    // Normalising again before each restore moves the fields away from the snapshot; without it
    // the second pass would pass even if the restore did nothing. After the pass with dispose set,
    // state must not be used again.
    KivoNormalizeDrawingState();
    KivoRestoreDrawingState(state, dispose);
    EXPECT_EQ(p->pnSize.h, 3);
    EXPECT_EQ(p->pnSize.v, 2);
    EXPECT_EQ(p->pnMode, patXor);
    EXPECT_TRUE(SamePattern(p->pnPat, qd.gray));
    EXPECT_TRUE(SamePattern(p->bkPat, qd.ltGray));
    EXPECT_EQ(p->fgColor, blueColor);
    EXPECT_TRUE(Same(p->rgbFgColor, RGBColor{0, 0, 65535}));
    EXPECT_TRUE(Same(p->rgbBkColor, RGBColor{1000, 2000, 3000}));
    EXPECT_EQ(p->txFont, 7);
    EXPECT_EQ(p->txFace, 3);
    EXPECT_EQ(p->txSize, 17.5f);
    EXPECT_EQ(p->txMode, srcXor);
  }
}

TEST_F(ThemedErase, SnapshotWithoutAPortFails) {
  // Starts as a non-null junk value, so the null found afterwards proves that the failing call
  // cleared it. No TestPort is made here, which is why the save fails.
  Ptr state = reinterpret_cast<Ptr>(1);
  EXPECT_EQ(KivoSaveDrawingState(&state), paramErr);
  EXPECT_EQ(state, nullptr);
  KivoRestoreDrawingState(nullptr, true);  // nothing to do
}

// The three shapes erased in red on a black port; the frame around stays.
TEST_F(ThemedErase, ShapesAreErasedInTheColourAndTheStateComesBack) {
  const RGBColor red{65535, 0, 0};
  struct Row {
    const char* name;
    void (*erase)(const RGBColor*);
    int32_t insideX, insideY;
  };
  // Each shape covers the same square from 2 up to, but not including, 6, so one set of pixel
  // checks serves them all. The lambdas capture nothing and so convert to plain function pointers;
  // those that make a region or polygon dispose of it themselves.
  const Row rows[] = {
      {"rect", [](const RGBColor* c) { const Rect r{2, 2, 6, 6}; KivoEraseRectWithColor(&r, c); }, 3, 3},
      {"region",
       [](const RGBColor* c) {
         RgnHandle rgn = NewRgn();
         SetRectRgn(rgn, 2, 2, 6, 6);
         KivoEraseRgnWithColor(rgn, c);
         DisposeRgn(rgn);
       },
       5, 5},
      {"polygon",
       [](const RGBColor* c) {
         // The first point is repeated at the end to close the outline, which makes five points
         // for four corners.
         const Point pts[] = {{2, 2}, {2, 6}, {6, 6}, {6, 2}, {2, 2}};
         Handle poly = KivoNewPoly(pts, 5);
         KivoErasePolyWithColor(poly, c);
         KillPoly(poly);
       },
       4, 4},
  };
  for (const Row& row : rows) {
    TestPort port(8, 8);
    port.Clear(0xFF000000u);
    KivoPort* p = port.port();
    // A gray pattern, an Or mode and foreign colours would spoil a solid red fill if the erase
    // used them. They also give the checks after the erase distinct values to find again.
    PenPat(&qd.gray);
    PenMode(patOr);
    ForeColor(greenColor);
    KivoBackColorRGB(100, 200, 300);
    row.erase(&red);
    EXPECT_EQ(port.Pixel(row.insideX, row.insideY), 0xFFFF0000u) << row.name;
    EXPECT_EQ(port.Pixel(0, 0), 0xFF000000u) << row.name;
    EXPECT_EQ(port.Pixel(7, 7), 0xFF000000u) << row.name;
    EXPECT_TRUE(Same(p->rgbFgColor, RGBColor{0, 65535, 0})) << row.name;
    EXPECT_TRUE(Same(p->rgbBkColor, RGBColor{100, 200, 300})) << row.name;
    EXPECT_TRUE(SamePattern(p->pnPat, qd.gray)) << row.name;
    EXPECT_EQ(p->pnMode, patOr) << row.name;
  }
}

TEST_F(ThemedErase, NothingIsErasedWhenTheStateCannotBeSaved) {
  TestPort port(8, 8);
  port.Clear(0xFF000000u);
  // Stands in for a save that runs out of memory. The erase must then give up before painting,
  // since it could not put the port's state back afterwards.
  KivoGetGraphicsHooks().getThemeDrawingState = [](Ptr* state) -> OSErr {
    *state = nullptr;
    return memFullErr;
  };
  KivoBackColorRGB(100, 200, 300);
  const RGBColor red{65535, 0, 0};
  const Rect r{0, 0, 8, 8};
  KivoEraseRectWithColor(&r, &red);
  EXPECT_EQ(port.Pixel(4, 4), 0xFF000000u);
  EXPECT_TRUE(Same(port.port()->rgbBkColor, RGBColor{100, 200, 300})) << "the colours are put back";
  EXPECT_TRUE(Same(port.port()->rgbFgColor, RGBColor{0, 0, 0}));
}

TEST_F(ThemedErase, EraseRectNormalUsesTheBackColour) {
  TestPort port(4, 4);
  port.Clear(0xFF000000u);
  // Each 16-bit component repeats one byte, so it reduces to that byte: 0x2020, 0x4040, 0x8080
  // become the pixel 0x204080.
  KivoBackColorRGB(0x2020, 0x4040, 0x8080);
  // The order is top, left, bottom, right: two rows high and four columns wide. Pixel (3, 1) lies
  // in the last erased row and (3, 2) just below it.
  const Rect r{0, 0, 2, 4};
  KivoEraseRectNormal(&r);
  EXPECT_EQ(port.Pixel(3, 1), 0xFF204080u);
  EXPECT_EQ(port.Pixel(3, 2), 0xFF000000u);
  KivoEraseRectNormal(nullptr);  // ignored
}

// Holds what the setThemeBackground hook was last given and how often it ran; the hook fills it
// and the test reads it.
struct BackgroundCall {
  int count = 0;
  int16_t brush = 0, depth = 0;
  bool colour = false;
} gBackground;

TEST_F(ThemedErase, DialogBackgroundAsksTheThemeForBrushOne) {
  TestPort port(4, 4);
  // A near-black back colour, so that the change to white is visible. With a hook installed the
  // same call hands the work to the theme, passing brush 1, the depth 32 and the colour flag.
  KivoBackColorRGB(1, 2, 3);
  KivoSetDialogThemeBackground();
  EXPECT_TRUE(Same(port.port()->rgbBkColor, RGBColor{65535, 65535, 65535})) << "without a theme: white";
  gBackground = {};
  KivoGetGraphicsHooks().setThemeBackground = [](int16_t brush, int16_t depth, bool colour) {
    ++gBackground.count;
    gBackground.brush = brush, gBackground.depth = depth, gBackground.colour = colour;
  };
  KivoSetDialogThemeBackground();
  EXPECT_EQ(gBackground.count, 1);
  EXPECT_EQ(gBackground.brush, 1);
  EXPECT_EQ(gBackground.depth, 32);
  EXPECT_TRUE(gBackground.colour);
  EXPECT_TRUE(KivoThemeBackgroundsOn()) << "on by default";
}

int gPeeks = 0;

TEST_F(ThemedErase, SystemTaskPeeksOnlyWhilePollingIsOn) {
  // The running total goes 1 after SystemTask, 3 after the delays of 0 and -3, which peek once
  // each without a positive wait, and 4 after the delay of 2. The two calls with polling off add
  // nothing.
  gPeeks = 0;
  KivoGetGraphicsHooks().eventAvail = [](int16_t mask) {
    // -1 has every bit of the mask set, so the peek asks for all kinds of event.
    EXPECT_EQ(mask, -1);
    ++gPeeks;
    return true;
  };
  EXPECT_TRUE(KivoEventPollingOn());
  SystemTask();
  EXPECT_EQ(gPeeks, 1);
  KivoSystemTaskDelay(0);
  KivoSystemTaskDelay(-3);
  EXPECT_EQ(gPeeks, 3);
  const uint32_t before = KivoMilliseconds();
  KivoSystemTaskDelay(2);
  // A tick is a sixtieth of a second, so two last about 33 ms; the bound of 30 leaves room for
  // rounding.
  EXPECT_GE(KivoMilliseconds() - before, 30u) << "two ticks";
  KivoSetEventPolling(false);
  SystemTask();
  KivoSystemTaskDelay(0);
  EXPECT_EQ(gPeeks, 4) << "polling off: no peek";
}

}  // namespace
