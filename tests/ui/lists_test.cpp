// Tests of the List Manager: rows and cells in the offset table, the 16-bit limits, geometry and scrolling, and LClick's selection behaviour through scripted clicks.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "tests/ui/support/control_fixture.h"
#include "toolkit/base/memory.h"
#include "toolkit/ui/headless_events.h"
#include "toolkit/ui/lists.h"

namespace {

// A list of one column in the view (10, 10)-(110, 110) with cells 20 high,
// so five rows show at a time, and a vertical scroll bar.
class ListsTest : public ControlsLayer {
 protected:
  // The list goes before the base class takes its own things down, because it was made in the
  // fixture's window. A test that disposes its list itself must set the pointer to null, or it
  // would be disposed twice.
  void TearDown() override {
    if (list) LDispose(list);
    list = nullptr;
    ControlsLayer::TearDown();
  }
  // Fills the rows with "Row 0", "Row 1" and so on. LNew overwrites the list pointer, so an
  // earlier list must be disposed before this is called again. The cell size gives only the height
  // of 20; with a width of 0 the single column takes the width of the view.
  void Make(int16_t rows, uint8_t flags = 0) {
    const Rect view{10, 10, 110, 110}, data{0, 0, rows, 1};
    const ListDefSpec spec = KivoMakeListDefSpec(KivoTextListDefProc);
    ASSERT_EQ(LNew(&view, &data, Point{20, 0}, &spec, window, true, false, false, true, &list), noErr);
    (*list)->selFlags = flags;
    for (int16_t r = 0; r < rows; ++r) {
      const std::string text = "Row " + std::to_string(r);
      LSetCell(text.data(), static_cast<int16_t>(text.size()), Cell{r, 0}, list);
    }
  }
  std::string Selection() const {
    std::string s;
    for (int16_t r = 0; r < (*list)->dataBounds.bottom; ++r) {
      Cell c{r, 0};
      // With false, LGetSelect answers for this very cell and does not search on for the next
      // selected one.
      s += LGetSelect(false, &c, list) ? '#' : '.';
    }
    return s;
  }
  // Clicks row `row` (optionally dragging through further rows) with the modifiers.
  bool Click(int16_t row, uint16_t modifiers = 0, std::vector<int16_t> dragRows = {}, int16_t dh = 0) {
    // The middle of the row: row 2 spans 50 to 70 and is clicked at 60. This holds only while the
    // list is scrolled to the top, and for rows 0 to 4, since the view ends at 110.
    const Point pt{static_cast<int16_t>(20 + 20 * row), static_cast<int16_t>(50 + dh)};
    while (session_.pending()) Button();  // a double click leaves its release unread
    KivoResetEventQueue();
    session_.add(KivoStep::Down(GH(pt.h), GV(pt.v)));
    Point last = pt;
    for (int16_t r : dragRows) {
      last = Point{static_cast<int16_t>(20 + 20 * r), pt.h};
      for (int i = 0; i < 3; ++i) session_.add(KivoStep::Move(GH(last.h), GV(last.v)));
    }
    // The release is queued before LClick is called, because LClick follows the mouse until the
    // button is up.
    session_.add(KivoStep::Up(GH(last.h), GV(last.v)));
    EventRecord e;
    // Takes the mouse-down off the queue as an event loop would, leaving the moves and the release
    // for LClick to read. LClick's result is true for a double click.
    EXPECT_TRUE(GetNextEvent(mDownMask, &e));
    return LClick(pt, modifiers, list);
  }

  KivoHeadlessSession session_;
  ListHandle list = nullptr;
};

// The shift and command bits of an event's modifiers field.
constexpr uint16_t kShift = 0x200, kCommand = 0x100;

TEST_F(ListsTest, RowsAreAddedAtTheirPlaceOrAtTheEnd) {
  Make(3);
  EXPECT_EQ(LAddRow(1, 100, list), 3);
  EXPECT_EQ((*list)->dataBounds.bottom, 4);
  EXPECT_EQ(LAddRow(-1, 0, list), 4) << "a negative count only answers the row count";
  // Two empty rows go in at 1, so "Row 1" moves from row 1 to row 3. Deleting two rows from 1
  // further down brings it back.
  EXPECT_EQ(LAddRow(2, 1, list), 1);
  char buffer[16];
  // The length goes in as the room in the buffer and comes out as the bytes copied, so it has to
  // be set again before the next LGetCell.
  int16_t length = sizeof buffer;
  LGetCell(buffer, &length, Cell{3, 0}, list);
  EXPECT_EQ(std::string(buffer, static_cast<size_t>(length)), "Row 1");
  length = sizeof buffer;
  LGetCell(buffer, &length, Cell{1, 0}, list);
  EXPECT_EQ(length, 0);
  LDelRow(2, 1, list);
  length = sizeof buffer;
  LGetCell(buffer, &length, Cell{1, 0}, list);
  EXPECT_EQ(std::string(buffer, static_cast<size_t>(length)), "Row 1");
  // A count of 0 deletes all the rows.
  LDelRow(0, 0, list);
  EXPECT_EQ((*list)->dataBounds.bottom, 0);
}

// No cell here ever gets any bytes, so rows are removed while the cell data is empty. The last
// LDelRow takes one row from 0, leaving 2 - 1 = 1.
TEST_F(ListsTest, RowsOfEmptyCellsAreDeletedAndAddedAgain) {
  Make(0);
  LAddRow(4, 0, list);
  LDelRow(0, 0, list);
  EXPECT_EQ((*list)->dataBounds.bottom, 0);
  LAddRow(2, 0, list);
  LDelRow(1, 0, list);
  EXPECT_EQ((*list)->dataBounds.bottom, 1);
}

TEST_F(ListsTest, CellsStoreTheirBytes) {
  Make(3);
  LSetCell("a\nb\rc", 5, Cell{1, 0}, list);
  char buffer[8];
  int16_t length = sizeof buffer;
  LGetCell(buffer, &length, Cell{1, 0}, list);
  // Line feeds and returns are stored as spaces, so the length stays 5.
  EXPECT_EQ(std::string(buffer, static_cast<size_t>(length)), "a b c");
  length = 2;
  LGetCell(buffer, &length, Cell{0, 0}, list);
  EXPECT_EQ(length, 2);
  EXPECT_EQ(std::string(buffer, 2), "Ro");
  length = sizeof buffer;
  // Row 9 does not exist: the answer is a length of 0.
  LGetCell(buffer, &length, Cell{9, 0}, list);
  EXPECT_EQ(length, 0);
  // Emptying row 1 takes 5 bytes out of the shared cell data. Row 2 still reads correctly only if
  // its offset moves down by the same 5.
  LSetCell("", 0, Cell{1, 0}, list);
  length = sizeof buffer;
  LGetCell(buffer, &length, Cell{2, 0}, list);
  EXPECT_EQ(std::string(buffer, static_cast<size_t>(length)), "Row 2");
}

TEST_F(ListsTest, MoreThan32767BytesOrCellsAreRefusedWithNoChange) {
  Make(3);
  const std::string big(32000, 'x');
  LSetCell(big.data(), static_cast<int16_t>(big.size()), Cell{0, 0}, list);
  const std::string more(1000, 'y');
  // Replacing the 5 bytes of "Row 1" would make 32000 + 1000 + 5 = 33005 bytes, past 32767. The
  // old text must stay, so the size remains 32000 plus the two 5-byte texts.
  LSetCell(more.data(), static_cast<int16_t>(more.size()), Cell{1, 0}, list);
  char buffer[8];
  int16_t length = sizeof buffer;
  LGetCell(buffer, &length, Cell{1, 0}, list);
  EXPECT_EQ(std::string(buffer, static_cast<size_t>(length)), "Row 1");
  EXPECT_EQ(GetHandleSize((*list)->cells), 32000 + 10);
  EXPECT_EQ(LAddRow(32767, 0, list), 3) << "refused: the rows answer";
  EXPECT_EQ((*list)->dataBounds.bottom, 3);
  // 20001 columns of 3 rows would be 60003 cells, so the call is refused and answers the column
  // count, still 1.
  EXPECT_EQ(LAddColumn(20000, 0, list), 1);
  EXPECT_EQ((*list)->dataBounds.right, 1);
}

TEST_F(ListsTest, ScrollingMovesTheVisibleCellsAndTheBar) {
  Make(12);
  EXPECT_EQ((*list)->visible.top, 0);
  EXPECT_EQ((*list)->visible.bottom, 5);
  ControlHandle bar = (*list)->vScroll;
  ASSERT_NE(bar, nullptr);
  // 12 rows with 5 in view leave 7 as the furthest top row.
  EXPECT_EQ(GetControl32BitMaximum(bar), 7);
  LScroll(0, 1, list);
  EXPECT_EQ((*list)->visible.top, 1);
  EXPECT_EQ(GetControl32BitValue(bar), 1);
  LScroll(0, 100, list);
  EXPECT_EQ((*list)->visible.top, 7) << "the last rows fill the view";
  LScroll(0, -100, list);
  EXPECT_EQ((*list)->visible.top, 0);
  Rect r;
  LRect(&r, Cell{2, 0}, list);
  // The view starts at 10 and two rows of 20 lie above: 10 + 2 * 20 = 50.
  EXPECT_EQ(r.top, 50);
  EXPECT_EQ(r.right, 110);
  LSetSelect(true, Cell{9, 0}, list);
  // Row 9 cannot come to the top, as 7 is the limit; it shows within rows 7 to 11.
  LAutoScroll(list);
  EXPECT_EQ((*list)->visible.top, 7);
}

TEST_F(ListsTest, ClicksSelectByFlagsAndModifiers) {
  struct Case {
    const char* name;
    uint8_t flags;
    std::vector<int16_t> selectedBefore;
    int16_t row;
    uint16_t modifiers;
    std::vector<int16_t> drag;
    const char* after;
  };
  // The strings hold one mark per row, # for selected. Dragging from row 1 over 2 to 3 leaves only
  // row 3 by default, but with lExtendDrag rows 1, 2 and 3 all stay selected.
  const Case cases[] = {
      {"plain click", 0, {0, 4}, 2, 0, {}, "..#..."},
      {"plain click on a selected cell keeps the others", 0, {0, 2}, 2, 0, {}, "#.#..."},
      {"plain drag moves the single selection", 0, {}, 1, 0, {2, 3}, "...#.."},
      {"shift selects the rectangle from the first selected", 0, {1}, 4, kShift, {}, ".####."},
      {"shift without a selection selects the cell", 0, {}, 3, kShift, {}, "...#.."},
      {"command adds a cell", 0, {0}, 3, kCommand, {}, "#..#.."},
      {"use sense: command toggles off", lUseSense, {0, 3}, 3, kCommand, {}, "#....."},
      {"only one, plain", lOnlyOne, {0}, 2, 0, {}, "..#..."},
      {"only one, shift", lOnlyOne, {0}, 4, kShift, {}, "....#."},
      {"only one, command", lOnlyOne, {1}, 3, kCommand, {}, "...#.."},
      {"only one, drag", lOnlyOne, {}, 0, 0, {1, 2}, "..#..."},
      {"only one, shift drag", lOnlyOne, {2}, 0, kShift, {1, 3}, "...#.."},
      {"extend drag adds", lExtendDrag, {}, 1, 0, {2, 3}, ".###.."},
  };
  for (const Case& c : cases) {
    Make(6, c.flags);
    for (int16_t r : c.selectedBefore) LSetSelect(true, Cell{r, 0}, list);
    session_.advance(100);  // no double click
    EXPECT_FALSE(Click(c.row, c.modifiers, c.drag)) << c.name;
    EXPECT_EQ(Selection(), c.after) << c.name;
    LDispose(list);
    // Each case makes its own list with its own flags; the null keeps TearDown from disposing the
    // last one again.
    list = nullptr;
  }
}

TEST_F(ListsTest, DoubleClicksNeedTheSamePointWithinTheDoubleClickTime) {
  Make(4);
  EXPECT_FALSE(Click(1));
  EXPECT_TRUE(Click(1)) << "the same point at once";
  // One more than the double-click time, so only the time rules out the next click. The click
  // after that follows at once, so only its shifted point does.
  session_.advance(static_cast<uint32_t>(GetDblTime()) + 1);
  EXPECT_FALSE(Click(1)) << "too late";
  EXPECT_FALSE(Click(1, 0, {}, 1)) << "one pixel away";
  EXPECT_EQ(Selection(), ".#..");
}

TEST_F(ListsTest, ScrollBarClicksScroll) {
  KivoSetCurrentTheme(KivoNewPropertyList(), "Images");  // a bar with arrows
  Make(12);
  // 118 lies right of the view's edge at 110, inside the vertical bar. The mouse-down is taken off
  // the queue first, as in Click.
  const auto clickBar = [&](int16_t v) {
    KivoResetEventQueue();
    session_.add(KivoStep::Down(GH(118), GV(v)));
    session_.add(KivoStep::Up(GH(118), GV(v)));
    EventRecord e;
    EXPECT_TRUE(GetNextEvent(mDownMask, &e));
    return LClick(Point{v, 118}, 0, list);
  };
  EXPECT_FALSE(clickBar(12));  // the up arrow at the top: nothing to scroll
  EXPECT_EQ((*list)->visible.top, 0);
  clickBar(105);  // the down arrow
  EXPECT_EQ((*list)->visible.top, 1);
  EXPECT_EQ(GetControl32BitValue((*list)->vScroll), 1);
  clickBar(80);  // the page below the thumb
  // A page is the 5 rows in view, so the top goes from 1 to 6, still under the limit of 7.
  EXPECT_EQ((*list)->visible.top, 6);
}

}  // namespace
