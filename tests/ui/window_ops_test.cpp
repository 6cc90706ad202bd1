// Tests of the standard window definition procedure through FindWindow, and of selecting, showing, growing, zooming and tracking.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "tests/ui/support/fake_screens.h"
#include "tests/ui/support/open_resources.h"
#include "tests/ui/support/window_fixture.h"
#include "toolkit/base/clock.h"
#include "toolkit/base/memory.h"
#include "toolkit/base/resources.h"
#include "toolkit/graphics/colour.h"
#include "toolkit/themes/theme_window_regions.h"
#include "toolkit/themes/themes.h"
#include "toolkit/ui/headless_events.h"
#include "toolkit/ui/screens.h"

namespace {

// Drives the window calls with fixed points and scripted mouse steps, then checks part codes,
// packed results, content rectangles and buffer pixels. A tracking test plays a script that starts
// with a Down, takes that Down with GetNextEvent and hands its position to the call under test,
// which reads the remaining steps; FlushEvents clears what is left before another script. Mouse
// steps are written h first, while Point and Rect put v first, so the same spot appears in both
// orders. Most expected numbers come from a frame of 24 above the content and 1 on the other
// sides, under a menu bar 22 high. Tests that install a screen source, a theme or a click
// procedure put it back at their end.
class WindowOpsTest : public WindowLayer {
 protected:
  KivoHeadlessSession session_;
  // A document with close, zoom and grow boxes; content (100,100)-(400,300)
  // global, so the title bar runs from v 77 to 99.
  WindowPtr Document(bool visible = true) { return Make(8, visible); }
};

// Walks points over the menu bar, the desktop and one document window. The title bar widgets
// follow the layout checked in WidgetLayoutOfATitleBar: with the content's left edge at 100, the
// close box spans h 376 to 397 and the zoom box 353 to 374, so 385 and 360 hit them and 260 falls
// to the drag area.
TEST_F(WindowOpsTest, FindWindowPartCodes) {
  WindowPtr w = Document();
  struct Case {
    int16_t h, v;
    int16_t part;
    bool window;
  };
  const Case cases[] = {
      {10, 10, inMenuBar, false},    // the menu bar
      {900, 700, inSysWindow, false},  // the desktop: 2 and no window
      {200, 200, inContent, true},   {150, 90, inDrag, true},  {385, 90, inGoAway, true},
      {260, 90, inDrag, true},       // left of the widgets
      {360, 90, inZoomOut, true},    // zoom box of a window that is not zoomed
      {392, 292, inGrow, true},      // grow box
      {399, 200, inGrow, true},      // right edge
      {200, 299, inGrow, true},      // bottom edge
      {50, 50, inSysWindow, false},  // outside the structure
  };
  for (const Case& c : cases) {
    // The result starts as a pointer that is neither null nor the window, so the rows expecting
    // null prove that FindWindow writes it even when no window is hit.
    WindowPtr found = reinterpret_cast<WindowPtr>(1);
    EXPECT_EQ(FindWindow(Point{c.v, c.h}, &found), c.part) << c.h << "," << c.v;
    EXPECT_EQ(found, c.window ? w : nullptr) << c.h << "," << c.v;
  }
  // The zoom box of a zoomed window answers zoom in.
  w->flags |= kThemeWindowIsZoomed;
  WindowPtr found = nullptr;
  EXPECT_EQ(FindWindow(Point{90, 360}, &found), inZoomIn);
  // The definition procedure takes the point packed into one number, v in the high word and h in
  // the low word, and answers with its own w-codes, not those of FindWindow.
  EXPECT_EQ(KivoCallWindowDefProc(w, wHit, (90 << 16) + 360), wInZoomIn);
  w->flags &= ~kThemeWindowIsZoomed;
  EXPECT_EQ(KivoCallWindowDefProc(w, wHit, (90 << 16) + 360), wInZoomOut);
}

// The corner and right-edge points used here answer inGrow on an expanded window. The collapsed
// flag alone turns both into inContent.
TEST_F(WindowOpsTest, CollapsedWindowHasNoGrowHit) {
  WindowPtr w = Document();
  w->flags |= kThemeWindowIsCollapsed;
  WindowPtr found = nullptr;
  EXPECT_EQ(FindWindow(Point{292, 392}, &found), inContent);
  EXPECT_EQ(FindWindow(Point{200, 399}, &found), inContent);
  Rect content{100, 100, 300, 400};
  // The edge test works from the flags passed to it, not from a window, so it can be asked about
  // the same content rectangle in both states.
  EXPECT_EQ(KivoHitTestThemeWindowEdges(Point{200, 399}, kThemeDocumentWindow, w->flags, &content), 0);
  w->flags &= ~kThemeWindowIsCollapsed;
  // Edges are bits that combine in a corner. Bottom and right are exclusive in a Rect, so (299,
  // 399) is the last point inside the corner and gives 4 | 8; the top-left end of the title bar
  // gives 1 | 2.
  EXPECT_EQ(KivoHitTestThemeWindowEdges(Point{299, 399}, kThemeDocumentWindow, w->flags, &content), 4 | 8);
  EXPECT_EQ(KivoHitTestThemeWindowEdges(Point{77, 100}, kThemeDocumentWindow, w->flags, &content), 1 | 2);
}

// The front window covers (200, 200) until it is hidden, so the hit must pass through it to the
// window behind, and to the desktop once both are hidden.
TEST_F(WindowOpsTest, HiddenWindowsAreNeverHit) {
  WindowPtr back = Document();
  WindowPtr front = Make(8, true, Rect{150, 150, 250, 250});
  HideWindow(front);
  WindowPtr found = nullptr;
  EXPECT_EQ(FindWindow(Point{200, 200}, &found), inContent);
  EXPECT_EQ(found, back);
  HideWindow(back);
  EXPECT_EQ(FindWindow(Point{200, 200}, &found), inSysWindow);
  EXPECT_EQ(found, nullptr);
}

// Making a second visible window takes the highlight from the first. The point that hits the close
// box of an active document then drags instead, though the window found is still the one behind.
TEST_F(WindowOpsTest, InactiveCloseBoxFallsToTheTitleBar) {
  WindowPtr back = Document();
  Make(8, true, Rect{400, 500, 500, 600});
  EXPECT_FALSE(back->hilited);
  WindowPtr found = nullptr;
  EXPECT_EQ(FindWindow(Point{90, 385}, &found), inDrag);
  EXPECT_EQ(found, back);
}

TEST_F(WindowOpsTest, ShowBehindAnotherDocumentDoesNotSelect) {
  WindowPtr front = Document();
  const Rect r{120, 120, 220, 220};
  // The record is made invisible and placed behind the front document, so ShowWindow has to show
  // it without changing the order or the highlight.
  WindowPtr behind = KivoNewWindowRecord(nullptr, &r, "", false, 0, front, true, 0, 8);
  ShowWindow(behind);
  EXPECT_TRUE(behind->visible);
  EXPECT_FALSE(behind->hilited);
  EXPECT_TRUE(front->hilited);
  EXPECT_EQ(FrontWindow(), front);
  // Hiding the front document selects the one behind it.
  HideWindow(front);
  EXPECT_TRUE(behind->hilited);
  // A floating window is selected wherever it is.
  WindowPtr palette = Make(1057, false);
  ShowWindow(palette);
  EXPECT_TRUE(palette->hilited);
  EXPECT_TRUE(behind->hilited);
}

// GrowWindow returns the new size with the height in the high word and the width in the low word.
// The limits rectangle holds sizes, not a place: top and left are the least height and width,
// bottom and right the greatest.
TEST_F(WindowOpsTest, GrowIsLimited) {
  WindowPtr w = Document();
  session_.play({KivoStep::Down(392, 292), KivoStep::Move(1500, 1200), KivoStep::Up(1500, 1200)});
  EventRecord e;
  ASSERT_TRUE(GetNextEvent(mDownMask, &e));
  const Rect limits{100, 100, 500, 600};
  SetPort(nullptr);  // the window's own port is used, and nothing is left current
  // The mouse moves by 1108 across and 908 down, which would make the 300 by 200 content 1408 by
  // 1108; the limits cut this to 600 by 500.
  EXPECT_EQ(GrowWindow(w, e.where, &limits), (500 << 16) + 600);
  EXPECT_EQ(qd.thePort, nullptr);
  FlushEvents(everyEvent, 0);
  // Under the minimum, and unchanged.
  session_.play({KivoStep::Down(392, 292), KivoStep::Move(10, 30), KivoStep::Up(10, 30)});
  ASSERT_TRUE(GetNextEvent(mDownMask, &e));
  // Here the size would go negative, 300 - 382 across and 200 - 262 down, and both are raised to
  // 100.
  EXPECT_EQ(GrowWindow(w, e.where, &limits), (100 << 16) + 100);
  FlushEvents(everyEvent, 0);
  session_.play({KivoStep::Down(392, 292), KivoStep::Move(392, 292), KivoStep::Up(392, 292)});
  ASSERT_TRUE(GetNextEvent(mDownMask, &e));
  // Zero stands for an unchanged size, so a caller must not take it as a size to apply.
  EXPECT_EQ(GrowWindow(w, e.where, &limits), 0);
}

// Zooming out fills the 1024 by 768 screen less the menu bar and the frame, and zooming in returns
// to the rectangle saved beforehand. The zoomed flag decides whether a call does anything to the
// saved state or the window.
TEST_F(WindowOpsTest, ZoomKeepsTheFirstUserStateAndAMoveClearsIt) {
  WindowPtr w = Document();
  ZoomWindow(w, inZoomOut, false);
  Rect r;
  KivoGetWindowContentRect(w, &r);
  EXPECT_EQ(r.top, 22 + 24);
  EXPECT_EQ(r.left, 1);
  EXPECT_EQ(r.bottom, 767);
  EXPECT_EQ(r.right, 1023);
  EXPECT_TRUE(w->flags & kThemeWindowIsZoomed);
  // Saving the user state again here would overwrite it with the zoomed rectangle, and the later
  // zoom in would have nowhere to return to.
  ZoomWindow(w, inZoomOut, false);  // already zoomed: the user state stays
  EXPECT_EQ(w->userState.top, 100);
  EXPECT_EQ(w->userState.right, 400);
  ZoomWindow(w, inZoomIn, false);
  KivoGetWindowContentRect(w, &r);
  EXPECT_EQ(r.top, 100);
  EXPECT_EQ(r.left, 100);
  EXPECT_EQ(r.bottom, 300);
  EXPECT_EQ(r.right, 400);
  EXPECT_FALSE(w->flags & kThemeWindowIsZoomed);
  ZoomWindow(w, inZoomIn, false);  // not zoomed: nothing moves
  KivoGetWindowContentRect(w, &r);
  EXPECT_EQ(r.top, 100);
  ZoomWindow(w, inZoomOut, false);
  // A moved window no longer stands in its zoomed place, so the flag has to go; otherwise its zoom
  // box would offer to zoom in.
  MoveWindow(w, 200, 150, false);
  EXPECT_FALSE(w->flags & kThemeWindowIsZoomed);
  KivoGetWindowContentRect(w, &r);
  EXPECT_EQ(r.left, 200);
  EXPECT_EQ(r.top, 150);
}

TEST_F(WindowOpsTest, ZoomTakesTheScreenAsItIsWhenZooming) {
  WindowPtr w = Document();
  // At h 1400 this window lies beyond the 1024-wide main screen, and falls on the second screen
  // once that is plugged in.
  WindowPtr palette = Make(1059, true, Rect{100, 1400, 200, 1500});
  // Screens plugged in after the windows were made: the main one with a
  // panel at its top, a second one right of it.
  gFakeScreens = {{0, 0, 1024, 768, 0, 30, 1024, 738, 1.0f, 24}, {1024, 0, 800, 600, 1024, 0, 800, 600, 1.0f, 24}};
  KivoSetScreenSource(&kFakeScreens);
  ZoomWindow(w, inZoomOut, false);
  Rect r;
  KivoGetWindowContentRect(w, &r);
  const Rect main{30 + 22 + 24, 1, 767, 1023};  // below the panel, the menu bar and the title bar
  EXPECT_TRUE(EqualRect(&r, &main));
  Rect stored;
  // The zoom data holds two rectangles of 8 bytes each, the user state first, so offset 8 reaches
  // the zoomed state.
  std::memcpy(&stored, *w->dataHandle + 8, sizeof stored);
  EXPECT_TRUE(EqualRect(&stored, &r)) << "the zoom data holds the state zoomed to";
  // A window on the second screen zooms to that screen, inside a document
  // window's frame whatever its own kind.
  ZoomWindow(palette, inZoomOut, false);
  KivoGetWindowContentRect(palette, &r);
  // The second screen runs from h 1024 to 1824 and down to 600. Taking 1 off at the sides and
  // bottom gives 1025, 1823 and 599.
  const Rect second{22 + 24, 1025, 599, 1823};
  EXPECT_TRUE(EqualRect(&r, &second));
  // The screen shrinks: the next zoom follows it.
  ZoomWindow(w, inZoomIn, false);
  // The work area now ends at 30 + 500 = 530. The window is zoomed in first because a second zoom
  // out of a zoomed window keeps its saved state and would not show a plain zoom.
  gFakeScreens[0].workHeight = 500;
  SystemDependantInitScreens(true);
  ZoomWindow(w, inZoomOut, false);
  KivoGetWindowContentRect(w, &r);
  EXPECT_EQ(r.bottom, 530 - 1);
  KivoSetScreenSource(nullptr);
}

// The distance dragged is the release point less the press point: 30 across and 50 down take the
// content from (100, 100) to (130, 150). The structure region and the hit areas must move by the
// same amount.
TEST_F(WindowOpsTest, DragMovesByTheMouseAndRegionsFollow) {
  WindowPtr w = Document();
  session_.play({KivoStep::Down(150, 90), KivoStep::Move(170, 120), KivoStep::Move(180, 140), KivoStep::Up(180, 140)});
  EventRecord e;
  ASSERT_TRUE(GetNextEvent(mDownMask, &e));
  const uint32_t ticks = TickCount();
  EXPECT_EQ(DragWindow(w, e.where, nullptr), 1);
  EXPECT_GE(TickCount() - ticks, 2u) << "a tick passes on each turn of the drag";
  Rect r;
  KivoGetWindowContentRect(w, &r);
  EXPECT_EQ(r.left, 130);
  EXPECT_EQ(r.top, 150);
  EXPECT_EQ((**w->strucRgn).rgnBBox.top, 150 - 24);
  WindowPtr found = nullptr;
  // The close box point (385, 90) shifted by the drag is (415, 140). Finding it there shows that
  // hit testing uses the moved regions.
  EXPECT_EQ(FindWindow(Point{140, 415}, &found), inGoAway);
  FlushEvents(everyEvent, 0);
  // Never above the menu bar and title.
  session_.play({KivoStep::Down(200, 140), KivoStep::Move(200, 0), KivoStep::Up(200, 0)});
  ASSERT_TRUE(GetNextEvent(mDownMask, &e));
  DragWindow(w, e.where, nullptr);
  KivoGetWindowContentRect(w, &r);
  EXPECT_EQ(r.top, 22 + 24);
}

// A small move inside the box still counts as a click, while a release in the content cancels it.
// In both scripts the press itself is the same.
TEST_F(WindowOpsTest, TrackBoxAnswersWhereTheButtonIsReleased) {
  WindowPtr w = Document();
  session_.play({KivoStep::Down(385, 90), KivoStep::Move(386, 91), KivoStep::Up(386, 91)});
  EventRecord e;
  ASSERT_TRUE(GetNextEvent(mDownMask, &e));
  EXPECT_TRUE(TrackGoAway(w, e.where));
  EXPECT_FALSE(w->frameState & 0x02);
  FlushEvents(everyEvent, 0);
  session_.play({KivoStep::Down(385, 90), KivoStep::Move(200, 200), KivoStep::Up(200, 200)});
  ASSERT_TRUE(GetNextEvent(mDownMask, &e));
  EXPECT_FALSE(TrackGoAway(w, e.where));
  // The button already up.
  EXPECT_FALSE(TrackBox(w, e.where, inGoAway));
  // An answer waiting in the frame state.
  w->frameState |= 0x10;
  EXPECT_TRUE(TrackBox(w, e.where, inGoAway));
  EXPECT_FALSE(w->frameState & 0x10);
}

// Widgets are laid from the right end of a bar 300 wide: each is 21 wide, the first ends 3 short
// of the edge and a gap of 2 separates them, giving left edges 276, 253 and 230. Dropping bit 0x20
// removes the close box and moves the zoom box to 276; adding 0x40 brings in the collapse box. The
// title icon is a 16-point square centred in the height, and shrinks to an empty rectangle on the
// centre line when absent.
TEST_F(WindowOpsTest, WidgetLayoutOfATitleBar) {
  const Rect bar{-23, 0, 0, 300};
  struct Case {
    uint16_t widget;
    uint32_t attributes;
    Rect expected;
  };
  const Case cases[] = {
      {kThemeWidgetCloseBox, 0x38, Rect{-21, 276, -2, 297}},
      {kThemeWidgetZoomBox, 0x38, Rect{-21, 253, -2, 274}},
      {kThemeWidgetZoomBox, 0x18, Rect{-21, 276, -2, 297}},  // no close box: the zoom box takes its place
      {kThemeWidgetCollapseBox, 0x78, Rect{-21, 230, -2, 251}},
      {kThemeWidgetCollapseBox, 0x38, Rect{-21, 253, -21, 253}},  // absent: empty
      {kThemeWidgetTitleIcon, 0x20, Rect{-20, 2, -4, 18}},
      {kThemeWidgetTitleIcon, 0x00, Rect{-12, 2, -12, 2}},
  };
  for (const Case& c : cases) {
    Rect r;
    // Starting from -1 shows that the call stores the gap itself, even where the answer is 0.
    int16_t gap = -1;
    KivoGetThemeTitleBarWidgetRect(true, false, c.attributes, &bar, c.widget, kThemeStateActive, &r, &gap, nullptr);
    EXPECT_EQ(r.top, c.expected.top) << c.widget << " " << c.attributes;
    EXPECT_EQ(r.left, c.expected.left) << c.widget << " " << c.attributes;
    EXPECT_EQ(r.bottom, c.expected.bottom) << c.widget << " " << c.attributes;
    EXPECT_EQ(r.right, c.expected.right) << c.widget << " " << c.attributes;
    EXPECT_EQ(gap, c.widget == kThemeWidgetTitleIcon ? 2 : 0);
  }
}

// The pixels of a port's buffer, to see that an outline left nothing behind.
std::vector<uint8_t> PortBytes(const KivoPort* port);

// Draws the grow box while another port, and then no port, is current. The call has to switch to
// the window's own port and back, so both the target pixels and the bystander's pixels are
// compared.
TEST_F(WindowOpsTest, GrowIconDrawsWithTheWindowsPort) {
  KivoTheme* theme = KivoNewPropertyList();
  const uint8_t one = 1;
  // The property is a single byte holding 1, set before the windows are made so that they are
  // drawn under this theme from the start.
  KivoSetProperty(theme, kThemeValueType, kThemeDrawByHandValue, 1, &one);
  KivoSetCurrentTheme(theme, "Hand");
  const Rect bounds{100, 100, 150, 180};
  WindowPtr w = KivoNewWindowRecord(nullptr, &bounds, "", true, 8, kInFrontOfAll, true, 0, 8);
  WindowPtr other = Make(0, true, Rect{300, 300, 340, 340});
  // The content painted green: only the grow box will be drawn over it.
  SetPort(&w->port);
  const RGBColor green{0, 0xC000, 0};
  RGBForeColor(&green);
  PaintRect(&w->port.portRect);
  const std::vector<uint8_t> otherBefore = PortBytes(&other->port);
  for (KivoPort* current : {&other->port, static_cast<KivoPort*>(nullptr)}) {
    SetPort(current);
    DrawGrowIcon(w);
    EXPECT_EQ(qd.thePort, current) << "the current port comes back";
  }
  EXPECT_EQ(PortBytes(&other->port), otherBefore) << "nothing lands in the current port";
  // The grow box covers the window's bottom-right 15 x 15 points, the green
  // stays everywhere else.
  int32_t rowBytes = 0;
  Ptr content = KivoGetPortPixels(&w->port, nullptr, &rowBytes, nullptr);
  int32_t boxGreen = 0, outsideChanged = 0;
  for (int32_t v = 0; v < 50; ++v)
    for (int32_t h = 0; h < 80; ++h) {
      uint32_t p = 0;
      // Pixels are 32 bits wide, so a row is found by rowBytes and a column by 4 bytes. The mask
      // drops the top byte, which is not part of the colour.
      std::memcpy(&p, content + v * rowBytes + h * 4, 4);
      const bool green = (p & 0xFFFFFF) == 0x00C000;
      // The window is 80 by 50, so its 15-point corner starts at h 65 and v 35.
      if (v >= 35 && h >= 65)
        boxGreen += green;
      else
        outsideChanged += !green;
    }
  EXPECT_EQ(boxGreen, 0) << "the grow box is drawn in the window's corner";
  EXPECT_EQ(outsideChanged, 0) << "and nowhere else";
  // The current theme outlives the windows of this test, and would otherwise shape the drawing of
  // later ones.
  KivoDisposeCurrentTheme();
}

// The first colour in the table starts at byte 10 as three big-endian words for red, green and
// blue, so 0x10, 0x00 is read as 0x1000. The cases share one window and depend on their order: the
// short table, which ends after 12 bytes, must leave the colour set by the case before it.
TEST_F(WindowOpsTest, WindowColourFromAColourTable) {
  WindowPtr w = Document();
  struct Case {
    const char* name;
    std::vector<uint8_t> table;
    RGBColor colour;  // the back colour afterwards
  };
  const Case cases[] = {
      {"the first entry's words",
       {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x10, 0x00, 0x80, 0x00, 0xF0, 0x00},
       {0x1000, 0x8000, 0xF000}},
      {"too short: kept", {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x55, 0x55}, {0x1000, 0x8000, 0xF000}},
      {"white stays white", {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}, {0xFFFF, 0xFFFF, 0xFFFF}},
  };
  for (const Case& c : cases) {
    Handle table = NewHandle(static_cast<int32_t>(c.table.size()), FourCC("wctb"));
    std::memcpy(*table, c.table.data(), c.table.size());
    SetWinColor(w, table);
    // The table is disposed of before the checks, so the colour has to be held in the port and not
    // read through the handle later.
    DisposeHandle(table);
    EXPECT_EQ(w->port.rgbBkColor.red, c.colour.red) << c.name;
    EXPECT_EQ(w->port.rgbBkColor.green, c.colour.green) << c.name;
    EXPECT_EQ(w->port.rgbBkColor.blue, c.colour.blue) << c.name;
    // The content is erased in it.
    int32_t rowBytes = 0;
    Ptr content = KivoGetPortPixels(&w->port, nullptr, &rowBytes, nullptr);
    uint32_t p = 0;
    std::memcpy(&p, content + 50 * rowBytes + 50 * 4, 4);
    // The buffer keeps 8 bits of a channel, so the high byte of each 16-bit word is compared:
    // 0x1000, 0x8000, 0xF000 becomes 0x1080F0.
    const uint32_t rgb = static_cast<uint32_t>((c.colour.red >> 8) << 16 | (c.colour.green >> 8) << 8 | c.colour.blue >> 8);
    EXPECT_EQ(p & 0xFFFFFF, rgb) << c.name;
  }
  // A null table and a null window carry no expectation beyond returning normally.
  SetWinColor(w, nullptr);
  SetWinColor(nullptr, nullptr);
}

// Looks names up without the leading period and expects the driver's resource id, or -1 when no
// file has it. Clock is in both files, so 7 from the newer one must win over 5, while Notes shows
// that the search goes on into the older file.
TEST_F(WindowOpsTest, DeskAccessoriesAreFoundInTheNewestFileAndNeverOpened) {
  // Driver names are stored with their leading period.
  OpenResources older({{FourCC("DRVR"), 5, ".Clock", "x"}, {FourCC("DRVR"), 3, ".Notes", "x"}});
  ASSERT_GT(older.file(), 0);
  // The newer file beside it (the folder is current).
  WriteBytes("newer.rsr", BuildResourceFile({{FourCC("DRVR"), 12, ".Calc", "x"}, {FourCC("DRVR"), 7, ".Clock", "x"}}));
  const int16_t newer = OpenResFile("newer.rsr");
  ASSERT_GT(newer, 0);
  ASSERT_NE(newer, older.file());
  struct Case {
    const char* name;
    int16_t id;
  };
  const Case cases[] = {{"Calc", 12}, {"Clock", 7}, {"Notes", 3}, {"Puzzle", -1}};
  for (const Case& c : cases) {
    // With the older file current, a search that began at the current file would miss Calc and
    // answer 5 for Clock.
    UseResFile(older.file());  // not the newest
    EXPECT_EQ(OpenDeskAcc(c.name), c.id) << c.name;
    EXPECT_EQ(CurResFile(), older.file()) << c.name << ": the current file comes back";
  }
  EXPECT_EQ(OpenDeskAcc(nullptr), -1);
  CloseResFile(newer);
  EXPECT_EQ(FrontWindow(), nullptr) << "nothing was opened";
}

// Copies whole rows, padding included, so two copies of the same port can be compared directly. A
// port without pixels gives an empty vector, which would equal another empty one; a caller has to
// rule that out before trusting a match.
std::vector<uint8_t> PortBytes(const KivoPort* port) {
  int32_t rowBytes = 0;
  Rect bounds;
  Ptr base = KivoGetPortPixels(port, &bounds, &rowBytes, nullptr);
  if (!base) return {};
  return std::vector<uint8_t>(base, base + static_cast<size_t>(rowBytes) * (bounds.bottom - bounds.top));
}

// The action procedure takes no arguments, so its calls are counted in a global that the test
// resets before dragging.
int gDragActions = 0;
void CountDragAction() { ++gDragActions; }

// The result packs the offset from the start point, v in the high word and h in the low word, each
// as a signed 16-bit number. Moving to global (105, 110) is -15 across and -10 down, hence
// 0xFFF6FFF1.
TEST_F(WindowOpsTest, DragGrayRgnPacksTheOffsetOfTheLastPoint) {
  WindowPtr w = Document();
  SetPort(&w->port);  // content at global (100, 100): local = global - 100
  RgnHandle region = NewRgn();
  const Rect box{10, 10, 30, 40};
  RectRgn(region, &box);
  const Point start{20, 20};
  // The limit pins the dragged point: local h 150 is held at 100, an offset of 80, and local -10
  // at 0, an offset of -20. The wider slop decides whether the release counts at all, so leaving
  // it is harmless if the mouse returns before the button goes up.
  const Rect limit{0, 0, 100, 100}, slop{-20, -20, 220, 320};
  struct Case {
    const char* name;
    std::vector<KivoStep> path;  // after the Down at global (120, 120)
    int16_t axis;
    uint32_t result;
  };
  const Case cases[] = {
      {"free", {KivoStep::Move(150, 130), KivoStep::Up(150, 130)}, 0, (10u << 16) + 30},
      {"horizontal only", {KivoStep::Move(150, 130), KivoStep::Up(150, 130)}, 1, 30},
      {"vertical only", {KivoStep::Move(150, 130), KivoStep::Up(150, 130)}, 2, 10u << 16},
      {"up and left", {KivoStep::Move(105, 110), KivoStep::Up(105, 110)}, 0, 0xFFF6FFF1u},
      {"pinned into the limit", {KivoStep::Move(250, 150), KivoStep::Up(250, 150)}, 0, (30u << 16) + 80},
      {"pinned, both ends included", {KivoStep::Move(90, 90), KivoStep::Up(90, 90)}, 0, 0xFFECFFECu},
      {"released outside the slop", {KivoStep::Move(150, 130), KivoStep::Up(600, 600)}, 0, 0x80008000u},
      {"out and back in", {KivoStep::Move(600, 600), KivoStep::Move(130, 125), KivoStep::Up(130, 125)}, 0,
       (5u << 16) + 10},
      {"not moved", {KivoStep::Up(120, 120)}, 0, 0},
  };
  const std::vector<uint8_t> before = PortBytes(&w->port);
  // Without this check, two empty copies would compare as equal and the test for a leftover
  // outline would prove nothing.
  ASSERT_FALSE(before.empty());
  for (const Case& c : cases) {
    std::vector<KivoStep> steps{KivoStep::Down(120, 120)};
    steps.insert(steps.end(), c.path.begin(), c.path.end());
    session_.play(steps);
    EventRecord e;
    ASSERT_TRUE(GetNextEvent(mDownMask, &e)) << c.name;
    EXPECT_EQ(static_cast<uint32_t>(DragGrayRgn(region, start, &limit, &slop, c.axis, nullptr)), c.result) << c.name;
    FlushEvents(everyEvent, 0);
    EXPECT_EQ(qd.thePort->pnMode, patCopy) << c.name;  // pen state restored
    EXPECT_TRUE(PortBytes(&w->port) == before) << c.name << ": the outline was not erased";
  }
  DisposeRgn(region);
}

// The mouse stays at one point while ticks pass, so the action calls can come only from time and
// not from movement.
TEST_F(WindowOpsTest, DragGrayRgnCallsTheActionWhileTheMouseRests) {
  WindowPtr w = Document();
  SetPort(&w->port);
  RgnHandle region = NewRgn();
  const Rect box{10, 10, 30, 40}, limit{0, 0, 200, 300}, slop{-20, -20, 220, 320};
  RectRgn(region, &box);
  gDragActions = 0;
  // The rests add up to 3, 7 and 19 ticks. The count carries over from the first rest to the
  // second, and the long rest of 12 brings one call, not a series of them.
  session_.play({KivoStep::Down(120, 120), KivoStep::Move(130, 130), KivoStep::Ticks(3), KivoStep::Move(130, 130),
                 KivoStep::Ticks(4), KivoStep::Move(130, 130), KivoStep::Ticks(12), KivoStep::Move(130, 130),
                 KivoStep::Up(130, 130)});
  EventRecord e;
  ASSERT_TRUE(GetNextEvent(mDownMask, &e));
  EXPECT_EQ(DragGrayRgn(region, Point{20, 20}, &limit, &slop, 0, CountDragAction), (10 << 16) + 10);
  EXPECT_EQ(gDragActions, 2);  // after 7 ticks, then after 12 more; never at 3
  // A missing region drags nothing.
  EXPECT_EQ(DragGrayRgn(nullptr, Point{20, 20}, &limit, &slop, 0, nullptr), kDragOutsideSlop);
  DisposeRgn(region);
}

WindowPtr gDialogClickWindow = nullptr;
int gDialogClicks = 0;
// Stands in for the dialog layer and records which window the click was passed on for, and how
// often.
void NoteDialogClick(const EventRecord*, WindowPtr w) {
  gDialogClickWindow = w;
  ++gDialogClicks;
}

// Follows one window through a content click, a title bar drag and a close box click. The steps
// build on each other: the first brings the window to the front, which makes its close box live,
// and the drag shifts the points used afterwards.
TEST_F(WindowOpsTest, SystemClickTracksDragsAndPassesContentClicks) {
  WindowPtr back = Document();
  WindowPtr front = Make(8, true, Rect{400, 500, 600, 800});
  SelectWindow(front);
  ASSERT_EQ(FrontWindow(), front);
  KivoSetSystemDialogClickProc(NoteDialogClick);
  gDialogClicks = 0;
  // Kept to check at the end that none of the clicks leaves another resource file current.
  const int16_t resFile = CurResFile();
  EventRecord e;
  // A content click on the window behind selects it, then reaches the dialog layer.
  session_.play({KivoStep::Down(200, 200), KivoStep::Up(200, 200)});
  ASSERT_TRUE(GetNextEvent(mDownMask, &e));
  SystemClick(&e, back);
  EXPECT_EQ(FrontWindow(), back);
  EXPECT_EQ(gDialogClicks, 1);
  EXPECT_EQ(gDialogClickWindow, back);
  // A content click is not tracked, so the release is still waiting in the script; this loop runs
  // until the button is up, before the next script starts.
  while (StillDown()) {
  }
  FlushEvents(everyEvent, 0);
  // The title bar drags the window.
  session_.play({KivoStep::Down(150, 90), KivoStep::Move(170, 120), KivoStep::Up(170, 120)});
  ASSERT_TRUE(GetNextEvent(mDownMask, &e));
  SystemClick(&e, back);
  Rect r;
  KivoGetWindowContentRect(back, &r);
  EXPECT_EQ(r.left, 120);
  EXPECT_EQ(r.top, 130);
  FlushEvents(everyEvent, 0);
  // The close box is tracked and does nothing more; a click outside any part does nothing.
  session_.play({KivoStep::Down(405, 120), KivoStep::Up(405, 120)});
  ASSERT_TRUE(GetNextEvent(mDownMask, &e));
  SystemClick(&e, back);
  KivoGetWindowContentRect(back, &r);
  EXPECT_EQ(r.left, 120);
  EXPECT_FALSE(back->frameState & 0x02);
  // The event is reused with a point outside the window, then sent with no window at all; the
  // click count stays at 1 through both.
  e.where = Point{5, 5};
  SystemClick(&e, back);
  SystemClick(&e, nullptr);
  EXPECT_EQ(gDialogClicks, 1);
  EXPECT_EQ(CurResFile(), resFile);
  // The hook is global, so it is taken out before another test can click through it.
  KivoSetSystemDialogClickProc(nullptr);
}

}  // namespace
