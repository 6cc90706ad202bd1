// List geometry and drawing: cell size, visible cells, sizing, scrolling with ScrollRect, the scroll bars' values, and drawing cells through the definition procedure.
#include <algorithm>
#include <cstring>

#include "toolkit/base/error_message.h"
#include "toolkit/graphics/colour.h"
#include "toolkit/graphics/regions.h"
#include "toolkit/text/text.h"
#include "toolkit/themes/appearance.h"
#include "toolkit/ui/control_internal.h"
#include "toolkit/ui/lists.h"

namespace {

// The list's port current and its clip limited to the view for a scope.
class ListPort {
 public:
  // port_ is declared before clip_, so the port is set up before GetClip reads the clip. On
  // destruction the clip is put back first, while port_ still exists.
  explicit ListPort(const KivoListRecord& l) : port_(l.port) {
    clip_ = NewRgn();
    GetClip(clip_);
    RgnHandle view = NewRgn();
    RectRgn(view, &l.rView);
    // Intersecting with the existing clip means the scope can narrow the drawing area but not
    // widen it.
    SectRgn(view, clip_, view);
    SetClip(view);
    DisposeRgn(view);
  }
  ~ListPort() {
    SetClip(clip_);
    DisposeRgn(clip_);
  }
  // A copy would restore and dispose the same region twice.
  ListPort(const ListPort&) = delete;
  ListPort& operator=(const ListPort&) = delete;

 private:
  OwnerPort port_;
  RgnHandle clip_ = nullptr;
};

int32_t Rows(const KivoListRecord& l) { return l.dataBounds.bottom - l.dataBounds.top; }
int32_t Cols(const KivoListRecord& l) { return l.dataBounds.right - l.dataBounds.left; }

// Passes one cell to the definition procedure with its rect, byte offset and length. The length is
// the next entry's offset minus this one, both without flags: 4 and 9 give 5. Without a procedure
// nothing is drawn.
void CallDraw(ListHandle list, int16_t message, bool selected, Cell cell) {
  KivoListRecord& l = **list;
  if (!l.defProc) return;
  const int32_t index = KivoListCellIndex(list, cell);
  if (index < 0) return;
  Rect r;
  LRect(&r, cell, list);
  const int16_t offset = static_cast<int16_t>(l.offsets[index] & 0x7FFF);
  const auto length = static_cast<int16_t>((l.offsets[index + 1] & 0x7FFF) - offset);
  l.defProc(message, selected, &r, cell, offset, length, list);
}

// Does no range check; index must come from KivoListCellIndex and not be -1.
bool Selected(const KivoListRecord& l, int32_t index) { return (l.offsets[index] & 0x8000) != 0; }

// Partly shown cells count as visible, since the range is rounded up in KivoLCalcVisible.
bool IsVisible(const KivoListRecord& l, Cell cell) {
  return cell.v >= l.visible.top && cell.v < l.visible.bottom && cell.h >= l.visible.left &&
         cell.h < l.visible.right;
}

// Five rows in a view for ten give max -5, stored as 0; ClickScrollBars takes a maximum of 0 as
// nothing to scroll.
void SetBar(ControlHandle bar, int32_t max, int32_t value, int32_t view, bool redraw) {
  if (!bar || !*bar) return;
  KivoControlRecord& c = **bar;
  c.minimum = 0;
  c.maximum = std::max<int32_t>(0, max);
  c.value = std::clamp<int32_t>(value, 0, c.maximum);
  SetControlViewSize(bar, view);
  if (redraw) Draw1Control(bar);
}

}  // namespace

// Position relative to the first visible cell: row 5 with visible.top 3, height 16 and a view top
// of 20 starts at 52. The rect is not cut to the view, and on a null list it stays unchanged.
void LRect(Rect* rect, Cell cell, ListHandle list) {
  if (!rect || !list || !*list) return;
  const KivoListRecord& l = **list;
  rect->left = static_cast<int16_t>((cell.h - l.visible.left) * l.cellSize.h + l.rView.left);
  rect->top = static_cast<int16_t>((cell.v - l.visible.top) * l.cellSize.v + l.rView.top);
  rect->right = static_cast<int16_t>(rect->left + l.cellSize.h);
  rect->bottom = static_cast<int16_t>(rect->top + l.cellSize.v);
}

// Turns a wanted first cell into the range of visible cells, pulled back so that the data fills
// the view where possible. The list must not be null.
Rect KivoLCalcVisible(Point topLeft, ListHandle list) {
  const KivoListRecord& l = **list;
  const int32_t ch = l.cellSize.v, cw = l.cellSize.h;
  if (ch <= 0 || cw <= 0) return Rect{0, 0, 0, 0};
  const int32_t viewH = l.rView.bottom - l.rView.top, viewW = l.rView.right - l.rView.left;
  // Shown cells are rounded up to include a partial one, full cells rounded down. A 50-pixel view
  // with 16-pixel rows shows 4 rows, 3 of them full. With 10 rows, a request for top 9 becomes 7,
  // so the last row is fully visible, and bottom becomes 11, past the data.
  const int32_t rowsShown = (viewH + ch - 1) / ch, colsShown = (viewW + cw - 1) / cw;
  const int32_t fullRows = viewH / ch, fullCols = viewW / cw;
  int32_t top = topLeft.v, left = topLeft.h;
  if (top + fullRows > Rows(l)) top = Rows(l) - fullRows;
  if (left + fullCols > Cols(l)) left = Cols(l) - fullCols;
  // With fewer rows than fit, the limit above goes negative.
  top = std::max(0, top);
  left = std::max(0, left);
  return Rect{static_cast<int16_t>(top), static_cast<int16_t>(left), static_cast<int16_t>(top + rowsShown),
              static_cast<int16_t>(left + colsShown)};
}

void KivoLUpdateScrollBars(ListHandle list, bool redraw) {
  if (!list || !*list) return;
  const KivoListRecord& l = **list;
  const int32_t ch = std::max<int32_t>(1, l.cellSize.v), cw = std::max<int32_t>(1, l.cellSize.h);
  const int32_t fullRows = (l.rView.bottom - l.rView.top) / ch, fullCols = (l.rView.right - l.rView.left) / cw;
  // Rows minus full rows is the largest top that KivoLCalcVisible allows, so the bar's end matches
  // the end of the list: 10 - 3 = 7.
  SetBar(l.vScroll, Rows(l) - fullRows, l.visible.top, l.visible.bottom - l.visible.top, redraw);
  SetBar((*list)->hScroll, Cols(l) - fullCols, l.visible.left, l.visible.right - l.visible.left, redraw);
}

// Sets the cell size, then recomputes the visible range and the bars. A zero height or width asks
// for a computed one.
void LCellSize(Point cellSize, ListHandle list) {
  if (!list || !*list) return;
  KivoListRecord& l = **list;
  // Cleared before any drawing below, so that an LDraw reached from there does not start the
  // layout again.
  l.needsLayout = 0;
  int32_t height = cellSize.v;
  // Zero height takes the line height from the font metrics of the list's port.
  if (height == 0) {
    OwnerPort port(l.port);
    FontInfo fi{};
    GetFontInfo(&fi);
    height = static_cast<int32_t>(fi.ascent + 0.5 + fi.leading + fi.descent);
  }
  int32_t width = cellSize.h;
  if (width == 0) {
    const int32_t viewW = l.rView.right - l.rView.left;
    // Shares the view among the columns, rounding down: 200 pixels over 3 columns give 66. Without
    // columns one cell takes the full width.
    width = Cols(l) ? viewW / Cols(l) : viewW;
  }
  l.cellSize = Point{static_cast<int16_t>(height), static_cast<int16_t>(width)};
  const Point topLeft{l.visible.top, l.visible.left};
  const Rect visible = KivoLCalcVisible(topLeft, list);
  // Happens when the old top left is no longer allowed, for example after rows were deleted at the
  // end.
  if (visible.top != topLeft.v || visible.left != topLeft.h) {
    // Keep the extent of the new cell size and let LScroll move to the new place.
    (*list)->visible = Rect{topLeft.v, topLeft.h, static_cast<int16_t>(topLeft.v + visible.bottom - visible.top),
                            static_cast<int16_t>(topLeft.h + visible.right - visible.left)};
    LScroll(static_cast<int16_t>(visible.left - topLeft.h), static_cast<int16_t>(visible.top - topLeft.v), list);
  }
  (*list)->visible = visible;
  // Updates the bars' values without painting them; KivoLRefresh draws them after its layout.
  KivoLUpdateScrollBars(list, false);
}

// Resizes the view and its bars, then lays the list out again with the same cell size.
void LSize(int16_t width, int16_t height, ListHandle list) {
  if (!list || !*list) return;
  KivoListRecord& l = **list;
  const Rect old = l.rView;
  {
    // The corner square of the old view: outside it along an axis with a bar.
    OwnerPort port(l.port);
    const int16_t h0 = l.vScroll ? old.right : static_cast<int16_t>(old.right - 16);
    const int16_t v0 = l.hScroll ? old.bottom : static_cast<int16_t>(old.bottom - 16);
    const Rect corner{v0, h0, static_cast<int16_t>(v0 + 16), static_cast<int16_t>(h0 + 16)};
    EraseRect(&corner);
    if (l.port) InvalWindowRect(l.port, &corner);
  }
  // The old size must be taken before rView changes, because the bars are measured against it.
  const int16_t oldW = static_cast<int16_t>(old.right - old.left), oldH = static_cast<int16_t>(old.bottom - old.top);
  l.rView.right = static_cast<int16_t>(l.rView.left + width);
  l.rView.bottom = static_cast<int16_t>(l.rView.top + height);
  if (ControlHandle bar = l.hScroll) {
    // Keeps the amount by which the bar is longer or shorter than the view: a 102-pixel bar on a
    // 100-pixel view becomes 152 when the width grows to 150.
    const int16_t difference = static_cast<int16_t>(((*bar)->bounds.right - (*bar)->bounds.left) - oldW);
    SizeControl(bar, static_cast<int16_t>(width + difference), 16);
    MoveControl(bar, static_cast<int16_t>(l.rView.left - 1), l.rView.bottom);
  }
  if (ControlHandle bar = (*list)->vScroll) {
    const int16_t difference = static_cast<int16_t>(((*bar)->bounds.bottom - (*bar)->bounds.top) - oldH);
    SizeControl(bar, 16, static_cast<int16_t>(height + difference));
    MoveControl(bar, (*list)->rView.right, static_cast<int16_t>((*list)->rView.top - 1));
  }
  LCellSize((*list)->cellSize, list);
}

// Scrolls by a relative number of columns and rows. Requests beyond the ends are cut to what is
// possible, and no movement means no drawing.
void LScroll(int16_t dCols, int16_t dRows, ListHandle list) {
  if (!list || !*list || (dCols == 0 && dRows == 0)) return;
  KivoListRecord& l = **list;
  const Point from{l.visible.top, l.visible.left};
  // The sum is made in 32 bits and limited here, so it still fits a 16-bit Point.
  const Point to{static_cast<int16_t>(std::clamp<int32_t>(from.v + dRows, -32000, 32000)),
                 static_cast<int16_t>(std::clamp<int32_t>(from.h + dCols, -32000, 32000))};
  const Rect visible = KivoLCalcVisible(to, list);
  // The distance really moved: from top 5 with a largest top of 7, a request for 10 rows gives 2.
  const int32_t realRows = visible.top - from.v, realCols = visible.left - from.h;
  if (realRows == 0 && realCols == 0) return;
  // Must be set before drawing, since LRect and KivoLDrawRgn place cells by it.
  l.visible = visible;
  if (l.drawing) {
    RgnHandle uncovered = NewRgn();
    if (!uncovered) {
      KivoErrorMessage("LUpdate rgn NULL");
      return;
    }
    {
      OwnerPort port(l.port);
      // Pixels move against the scroll direction: 2 rows down with 16-pixel cells shift the
      // picture by -32. Only the uncovered strip is then redrawn.
      ScrollRect(&l.rView, static_cast<int16_t>(-realCols * l.cellSize.h),
                 static_cast<int16_t>(-realRows * l.cellSize.v), uncovered);
    }
    KivoLDrawRgn(list, uncovered);
    DisposeRgn(uncovered);
    KivoLUpdateScrollBars(list, true);
  } else {
    // With drawing off, the bars still take the new position so they are right when drawn later.
    KivoLUpdateScrollBars(list, false);
  }
}

// Brings the first selected cell to the top left, or as near as the end of the data allows.
// Nothing moves when it is already visible or no cell is selected.
void LAutoScroll(ListHandle list) {
  Cell cell{0, 0};
  if (!LGetSelect(true, &cell, list)) return;
  const KivoListRecord& l = **list;
  if (IsVisible(l, cell)) return;
  LScroll(static_cast<int16_t>(cell.h - l.visible.left), static_cast<int16_t>(cell.v - l.visible.top), list);
}

void LDraw(Cell cell, ListHandle list) {
  if (!list || !*list || !(*list)->drawing) return;
  // Must precede the visibility test, as the layout can change the visible range.
  if ((*list)->needsLayout) LCellSize((*list)->cellSize, list);
  KivoListRecord& l = **list;
  const int32_t index = KivoListCellIndex(list, cell);
  if (index < 0 || !IsVisible(l, cell)) return;
  ListPort port(l);
  // An inactive list draws its selected cells as plain ones; the flags in the table remain.
  CallDraw(list, lDrawMsg, Selected(l, index) && l.lActive, cell);
}

// Draws the cells whose rects touch rgn. It performs no pending layout itself; LDraw and
// KivoLRefresh do that before drawing.
void KivoLDrawRgn(ListHandle list, RgnHandle rgn) {
  if (!list || !*list || !(*list)->drawing || !rgn) return;
  KivoListRecord& l = **list;
  ListPort port(l);
  // The visible range can run past the data when rows are few or the last one is partial.
  const int16_t bottom = std::min(l.visible.bottom, l.dataBounds.bottom);
  const int16_t right = std::min(l.visible.right, l.dataBounds.right);
  for (int16_t row = l.visible.top; row < bottom; ++row) {
    for (int16_t col = l.visible.left; col < right; ++col) {
      const Cell cell{row, col};
      Rect r;
      LRect(&r, cell, list);
      if (!RectInRgn(&r, rgn)) continue;
      // Set again before each cell, so a colour left by the definition procedure does not carry
      // over.
      ForeColor(KivoIsDarkMode() ? whiteColor : blackColor);
      const int32_t index = KivoListCellIndex(list, cell);
      if (index >= 0) CallDraw(list, lDrawMsg, Selected(**list, index) && (*list)->lActive, cell);
    }
  }
}

void LUpdate(RgnHandle rgn, ListHandle list) {
  if (!rgn) {
    KivoErrorMessage("LUpdate rgn NULL");
    return;
  }
  KivoLDrawRgn(list, rgn);
  KivoLUpdateScrollBars(list, true);
}

// Erases and redraws the whole view, doing nothing while drawing is off.
void KivoLRefresh(ListHandle list) {
  if (!list || !*list || !(*list)->drawing) return;
  RgnHandle view = NewRgn();
  if (!view) {
    KivoErrorMessage("LUpdate rgn NULL");
    return;
  }
  RectRgn(view, &(*list)->rView);
  {
    OwnerPort port((*list)->port);
    Ptr state = nullptr;
    KivoSaveDrawingState(&state);
    NormalizeThemeDrawingState();  // white back colour, no background pattern
    // Cells may not fill the view, so the old picture has to be erased as a whole, not cell by
    // cell.
    EraseRect(&(*list)->rView);
    // Follows the erase, so a scroll done by the layout moves blank pixels; the cells are then
    // drawn at their new places.
    if ((*list)->needsLayout) LCellSize((*list)->cellSize, list);
    KivoLDrawRgn(list, view);
    KivoLUpdateScrollBars(list, true);
    if (state) KivoRestoreDrawingState(state, true);
  }
  DisposeRgn(view);
}

// Changes the flag alone. Switching drawing on paints nothing, so changes made meanwhile show
// after a later KivoLRefresh or LUpdate.
void LSetDrawingMode(bool on, ListHandle list) {
  if (list && *list) (*list)->drawing = on ? 1 : 0;
}

uint64_t KivoLGetUserData(ListHandle list) { return list && *list ? (*list)->userData : 0; }
void KivoLSetUserData(ListHandle list, uint64_t data) {
  if (list && *list) (*list)->userData = data;
}

RGBColor KivoListHiliteColor() {
  const uint32_t rgb = KivoIsDarkMode() ? 0x0058D0 : 0x92F857;
  // Multiplying by 257 repeats the byte in both halves of the 16-bit component: 0x92 becomes
  // 0x9292 and 0xFF becomes 0xFFFF.
  return RGBColor{static_cast<uint16_t>(((rgb >> 16) & 0xFF) * 257), static_cast<uint16_t>(((rgb >> 8) & 0xFF) * 257),
                  static_cast<uint16_t>((rgb & 0xFF) * 257)};
}

// Draws a cell as one line of text. Both messages repaint the whole cell, so a highlight change
// needs no inverting of existing pixels.
void KivoTextListDefProc(int16_t message, bool selected, const Rect* cellRect, Cell, int16_t dataOffset,
                         int16_t dataLength, ListHandle list) {
  if ((message != lDrawMsg && message != lHiliteMsg) || !cellRect || !list || !*list) return;
  const bool dark = KivoIsDarkMode();
  const uint16_t plain = dark ? 0x1E1E : 0xFFFF;
  RGBColor back{plain, plain, plain};
  if (selected) back = KivoListHiliteColor();
  // Painted before the empty check, so a cell without data still shows its selection and loses its
  // old text.
  KivoEraseRectWithColor(cellRect, &back);
  ForeColor(dark ? whiteColor : blackColor);
  Handle cells = (*list)->cells;
  if (!cells || dataLength <= 0) return;
  FontInfo fi{};
  GetFontInfo(&fi);
  // The baseline is the cell's middle minus half the text height plus the ascent. For a cell from
  // 0 to 16 with ascent 11 and descent 3 that is 8 - 7 + 11 = 12.
  MoveTo(static_cast<int16_t>(cellRect->left + 4),
         static_cast<int16_t>((cellRect->top + cellRect->bottom) / 2 - (fi.ascent + fi.descent) / 2 + fi.ascent));
  KivoDrawUtf8Text(*cells, dataOffset, dataLength);
}
