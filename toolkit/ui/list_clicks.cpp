// List selection and clicks: LSetSelect, LGetSelect, LClick with its behaviour word built from the selection flags and modifiers, drag tracking, double clicks, and the scroll bars' actions.
#include <algorithm>

#include "toolkit/base/clock.h"
#include "toolkit/graphics/regions.h"
#include "toolkit/themes/appearance.h"
#include "toolkit/ui/control_internal.h"
#include "toolkit/ui/events.h"
#include "toolkit/ui/lists.h"

namespace {

// The list whose scroll bar is being tracked.
ListHandle gCurrentList = nullptr;

// Bits of the behaviour word.
enum : uint16_t {
  // The click applies the opposite of the clicked cell's state instead of always selecting.
  kUseSense = 0x001,
  // Clears the other cells, but only when the clicked cell was not selected yet.
  kClearIfUnselected = 0x002,
  // Applies the rect from the anchor to the clicked cell and clears the rest; without an anchor it
  // clears everything.
  kApplyRect = 0x004,
  kSetClicked = 0x008,
  // Looked at only when kSetClicked is off.
  kToggleClicked = 0x010,
  // Takes another selected cell as the opposite corner of the rect.
  kAnchor = 0x020,
  // Clears the cell the drag leaves; together with kDragRect it also clears what lies outside the
  // rect.
  kDragClearsLast = 0x200,
  kDragRect = 0x400,
  kDragSets = 0x800,
};

bool IsSelected(ListHandle list, Cell cell) {
  const int32_t index = KivoListCellIndex(list, cell);
  return index >= 0 && ((*list)->offsets[index] & 0x8000) != 0;
}

// Builds three words, p, s and m, lets the selection flags edit them, and picks one by modifier
// bits. With f = 0, p is 0xA0A: kClearIfUnselected, kSetClicked, kDragClearsLast and kDragSets, so
// a click selects one cell and a drag carries the selection along.
uint16_t BehaviourWord(uint8_t f, uint16_t modifiers) {
  uint16_t p;
  if ((f & lExtendDrag) && (f & lUseSense)) p = 0x411;
  else if (f & lExtendDrag) p = 0x408;
  else if (f & lUseSense) p = 0xA13;
  else p = 0xA0A;
  // Swaps kClearIfUnselected for kApplyRect, so other cells are cleared even if the clicked one
  // was already selected: 0xA0A becomes 0xA0C.
  if (f & lNoDisjoint) p = static_cast<uint16_t>((p & 0xE19) | 4);
  uint16_t s = (f & lUseSense) ? 0x625 : 0x624;
  // Replaces rect dragging by setting cells one at a time; s keeps its anchor, so 0x624 becomes
  // 0xA24.
  if (f & lNoRect) {
    p = static_cast<uint16_t>((p & 0x21F) | 0x800);
    s = static_cast<uint16_t>((s & 0x225) | 0x800);
  }
  uint16_t m = (f & lNoDisjoint) ? 0x80D : 0x809;
  // Without an anchor no rect covers the clicked cell, so kSetClicked has to select it; p keeps
  // toggling instead if it already did.
  if (f & lNoExtend) {
    p = static_cast<uint16_t>((p & ~0x20) | ((p & 0x10) ? 0 : 8));
    s = static_cast<uint16_t>((s & ~0x28) | 8);
  }
  // Leaves no way to hold several cells: others are cleared on the click, and a drag clears the
  // cell it leaves. Both 0xA0A and 0x624 end as 0xA0C.
  if (f & lOnlyOne) {
    p = static_cast<uint16_t>((p & ~0xE26) | (0xA0C ^ ((p & 0x10) ? 8 : 0)));
    s = static_cast<uint16_t>((s & ~0xE26) | (0xA0C ^ ((s & 0x10) ? 8 : 0)));
    m = 0xA0D;
  }
  // Tested first, so this bit wins when both modifier bits are set.
  if (modifiers & 0x200) return s;
  if (modifiers & 0x100) return m;
  return p;
}

// Every cell inside the rect of a and b gets `setting`; with `exact` every
// other cell is cleared. Without an anchor (a.v < 0) no cell is inside.
void ApplyRect(ListHandle list, Cell a, Cell b, bool setting, bool exact) {
  const KivoListRecord& l = **list;
  const int16_t top = std::min(a.v, b.v), bottom = std::max(a.v, b.v);
  const int16_t left = std::min(a.h, b.h), right = std::max(a.h, b.h);
  const bool anchored = a.v >= 0;
  // Cells already in the wanted state cost no drawing, because LSetSelect returns early for them.
  for (int16_t row = l.dataBounds.top; row < (*list)->dataBounds.bottom; ++row) {
    for (int16_t col = (*list)->dataBounds.left; col < (*list)->dataBounds.right; ++col) {
      const bool inside = anchored && row >= top && row <= bottom && col >= left && col <= right;
      if (inside) LSetSelect(setting, Cell{row, col}, list);
      else if (exact) LSetSelect(false, Cell{row, col}, list);
    }
  }
}

// Maps a point to a cell, counting from the first visible one. The result may lie outside the
// data, so callers check it.
Cell CellAt(ListHandle list, Point pt) {
  const KivoListRecord& l = **list;
  // At least 1, so a list without a cell size does not divide by zero.
  const int32_t ch = std::max<int16_t>(1, l.cellSize.v), cw = std::max<int16_t>(1, l.cellSize.h);
  const int32_t dv = pt.v - l.rView.top, dh = pt.h - l.rView.left;
  // Floor division, so that points left of or above the view land outside.
  const int32_t row = (dv >= 0 ? dv / ch : (dv - ch + 1) / ch) + l.visible.top;
  // One pixel left of the view with 10-pixel cells gives (-1 - 10 + 1) / 10 = -1, where plain
  // division would give 0, the first visible column.
  const int32_t col = (dh >= 0 ? dh / cw : (dh - cw + 1) / cw) + l.visible.left;
  return Cell{static_cast<int16_t>(row), static_cast<int16_t>(col)};
}

// The first selected cell in row order other than `cell`; `cell` when none.
Cell FirstSelectedOtherThan(ListHandle list, Cell cell) {
  const Rect& data = (*list)->dataBounds;
  for (int16_t row = data.top; row < data.bottom; ++row)
    for (int16_t col = data.left; col < data.right; ++col)
      if ((row != cell.v || col != cell.h) && IsSelected(list, Cell{row, col})) return Cell{row, col};
  // Handing back the cell itself gives LClick a rect of one cell when nothing else is selected.
  return cell;
}

bool InsideData(ListHandle list, Cell cell) { return KivoListCellIndex(list, cell) >= 0; }

// Tracks a click on one of the list's own bars. It returns false on every path, so LClick does not
// report a double click for the bars.
bool ClickScrollBars(Point pt, ListHandle list) {
  // The action procedures receive just the control and the part, so they find their list here.
  gCurrentList = list;
  ControlHandle control = nullptr;
  const int16_t part = FindControl(pt, (*list)->port, &control);
  if (!part || !control || (control != (*list)->vScroll && control != (*list)->hScroll)) return false;
  if (GetControl32BitMaximum(control) == 0) return false;
  const bool vertical = control == (*list)->vScroll;
  // Arrows and page areas scroll through the action while the button is held, so nothing is left
  // to do afterwards.
  if (part != kControlIndicatorPart) {
    TrackControl(control, pt, vertical ? KivoListVScrollAction : KivoListHScrollAction);
    return false;
  }
  const int32_t before = GetControl32BitValue(control);
  if (!TrackControl(control, pt, kControlOwnAction)) return false;
  // KivoListThumbProc has already scrolled the list during the drag; applying the change here
  // would scroll it twice.
  if ((*control)->defProc == KivoListThumbProc) return false;
  const int32_t change = GetControl32BitValue(control) - before;
  if (vertical) LScroll(0, static_cast<int16_t>(change), list);
  else LScroll(static_cast<int16_t>(change), 0, list);
  return false;
}

void ScrollAction(ControlHandle control, int16_t part, bool vertical) {
  ListHandle list = gCurrentList;
  if (!list || !*list || !control) return;
  const KivoListRecord& l = **list;
  const int32_t page = vertical ? l.visible.bottom - l.visible.top : l.visible.right - l.visible.left;
  int32_t delta;
  switch (part) {
    case kControlUpButtonPart: delta = -1; break;
    case kControlDownButtonPart: delta = 1; break;
    case kControlPageUpPart: delta = -page; break;
    case kControlPageDownPart: delta = page; break;
    default: return;
  }
  const int32_t before = GetControl32BitValue(control);
  // Limits the value first and scrolls by the difference. At value 3 a page up of 10 stops at 0,
  // and the list moves by -3.
  const int32_t value = std::clamp<int32_t>(before + delta, 0, GetControl32BitMaximum(control));
  SetControl32BitValue(control, value);
  const int32_t change = value - before;
  if (change == 0) return;
  if (vertical) LScroll(0, static_cast<int16_t>(change), list);
  else LScroll(static_cast<int16_t>(change), 0, list);
}

}  // namespace

void LSetSelect(bool setIt, Cell cell, ListHandle list) {
  // Cells outside the data have no entry in the table.
  const int32_t index = KivoListCellIndex(list, cell);
  if (index < 0) return;
  KivoListRecord& l = **list;
  const bool now = (l.offsets[index] & 0x8000) != 0;
  // An unchanged cell is not redrawn, which matters because ApplyRect calls this for whole ranges.
  if (now == setIt) return;
  if (setIt) l.offsets[index] = static_cast<int16_t>(l.offsets[index] | 0x8000);
  else l.offsets[index] = static_cast<int16_t>(l.offsets[index] & 0x7FFF);
  // The table is already updated here; an inactive list or one with drawing off just skips the
  // redraw.
  if (!l.lActive || !l.drawing || !l.defProc) return;
  if (cell.v < l.visible.top || cell.v >= l.visible.bottom || cell.h < l.visible.left || cell.h >= l.visible.right)
    return;
  OwnerPort port(l.port);
  RgnHandle clip = NewRgn();
  GetClip(clip);
  // The last visible row and column may stick out of the view, so drawing is clipped to it and the
  // old clip restored afterwards.
  ClipRect(&l.rView);
  Rect r;
  LRect(&r, cell, list);
  const auto offset = static_cast<int16_t>(l.offsets[index] & 0x7FFF);
  l.defProc(lHiliteMsg, setIt, &r, cell, offset, static_cast<int16_t>((l.offsets[index + 1] & 0x7FFF) - offset), list);
  SetClip(clip);
  DisposeRgn(clip);
}

// With next false, reports the state of *cell alone. With next true, searches in row order
// starting at *cell itself, so a caller looking for further cells must step past the last one
// found. *cell changes only on success.
bool LGetSelect(bool next, Cell* cell, ListHandle list) {
  if (!cell || KivoListCellIndex(list, *cell) < 0) return false;
  if (!next) return IsSelected(list, *cell);
  const KivoListRecord& l = **list;
  Cell c = *cell;
  while (c.v < l.dataBounds.bottom) {
    if (IsSelected(list, c)) {
      *cell = c;
      return true;
    }
    if (++c.h >= l.dataBounds.right) {
      c.h = l.dataBounds.left;
      ++c.v;
    }
  }
  return false;
}

// Returns true only for a double click. Otherwise it applies the selection rules and tracks the
// mouse until the button is released.
bool LClick(Point pt, uint16_t modifiers, ListHandle list) {
  if (!list || !*list) return false;
  if (!PtInRect(pt, &(*list)->rView)) return ClickScrollBars(pt, list);
  const Cell clicked = CellAt(list, pt);
  // A second click at the same point within the double-click time.
  KivoListRecord& l = **list;
  // A double click needs exactly the same point, and that point must lie over a cell.
  if (pt.h == l.clikLoc.h && pt.v == l.clikLoc.v && InsideData(list, CellAt(list, l.clikLoc)) &&
      TickCount() < l.clikTime + static_cast<uint32_t>(GetDblTime())) {
    // The first click may have switched the cell off, so it is selected again before true is
    // returned.
    LSetSelect(true, l.lastClick, list);
    return true;
  }
  l.clikTime = TickCount();
  l.clikLoc = pt;
  const uint16_t w = BehaviourWord(l.selFlags, modifiers);
  // Decided before anything is cleared and kept for the whole drag, so dragging from a selected
  // cell under kUseSense deselects.
  const bool setting = (w & kUseSense) ? !IsSelected(list, clicked) : true;
  Cell anchor{-1, -1};
  // Must come before ApplyRect, which may clear the cell serving as anchor.
  if (w & kAnchor) anchor = FirstSelectedOtherThan(list, clicked);
  if ((w & kApplyRect) || ((w & kClearIfUnselected) && !IsSelected(list, clicked)))
    ApplyRect(list, anchor, clicked, setting, true);
  // Comes after the clearing, which without an anchor covers the clicked cell too.
  if (w & kSetClicked) LSetSelect(setting, clicked, list);
  else if (w & kToggleClicked) LSetSelect(!IsSelected(list, clicked), clicked, list);
  (*list)->lastClick = clicked;
  while (StillDown()) {
    Delay(1, nullptr);
    Point mouse;
    GetMouse(&mouse);
    const Rect view = (*list)->rView;
    int16_t dRows = 0, dCols = 0;
    // A mouse outside the view is pulled back to its edge, and the list scrolls by one row or
    // column per pass.
    if (mouse.v < view.top) mouse.v = view.top, dRows = -1;
    else if (mouse.v >= view.bottom) mouse.v = static_cast<int16_t>(view.bottom - 1), dRows = 1;
    if (mouse.h < view.left) mouse.h = view.left, dCols = -1;
    else if (mouse.h >= view.right) mouse.h = static_cast<int16_t>(view.right - 1), dCols = 1;
    // An axis without a scroll bar does not scroll while dragging.
    if (!(*list)->vScroll) dRows = 0;
    if (!(*list)->hScroll) dCols = 0;
    if (dRows || dCols) LScroll(dCols, dRows, list);
    // Computed after LScroll, so it names the cell now under the mouse.
    const Cell cell = CellAt(list, mouse);
    if (!InsideData(list, cell)) continue;
    // Called on each pass with the mouse over a cell, even if that cell has not changed.
    if ((*list)->lClickLoop) (*list)->lClickLoop();
    const Cell last = (*list)->lastClick;
    if (cell.v == last.v && cell.h == last.h) continue;
    if (w & kDragClearsLast) LSetSelect(false, last, list);
    if (w & kDragSets) LSetSelect(setting, cell, list);
    // With exact, cells dropping out of a shrinking rect are cleared; without it the rect just
    // adds to what was there.
    if (w & kDragRect) ApplyRect(list, clicked, cell, setting, (w & kDragClearsLast) != 0);
    (*list)->lastClick = cell;
  }
  return false;
}

void KivoListVScrollAction(ControlHandle control, int16_t part) { ScrollAction(control, part, true); }
void KivoListHScrollAction(ControlHandle control, int16_t part) { ScrollAction(control, part, false); }

// Replaces only the thumb drag, scrolling the list live; other messages go to
// KivoScrollBarDefProc.
int32_t KivoListThumbProc(int16_t variation, ControlHandle control, int16_t message, int32_t param) {
  if (message != dragCntl) return KivoScrollBarDefProc(variation, control, message, param);
  if (!control || !*control) return 0;
  ListHandle list = nullptr;
  // The list handle is kept with the control as tagged data. If none was stored, list stays null
  // and the drag scrolls nothing.
  GetControlData(control, 0, FourCC("lsth"), sizeof list, &list, nullptr);
  OwnerPort port((*control)->owner);
  Point start;
  GetMouse(&start);
  ThemeTrackDrawInfo info{};
  KivoControlTrackInfo(control, &info);
  GetThemeScrollBarTrackRect(&(*control)->bounds, info.enableState, info.pressState, false, &info.bounds);
  HiliteControl(control, kControlIndicatorPart);
  int16_t lastV = start.v;
  while (StillDown()) {
    Point pt;
    GetMouse(&pt);
    if (pt.v != lastV) {
      lastV = pt.v;
      int32_t pixel = 0, value = info.value;
      GetThemeTrackThumbPositionFromOffset(&info, Point{static_cast<int16_t>(pt.v - start.v), 0}, &pixel);
      // Back at the starting height, value stays info.value from the start of the drag.
      if (pt.v != start.v) GetThemeTrackThumbPositionFromRegion(&info, pixel, &value);
      // Measured against the control's current value, which LScroll updates through
      // KivoLUpdateScrollBars, so each step scrolls just the remaining distance.
      const int32_t change = value - GetControl32BitValue(control);
      if (change && list && *list) LScroll(0, static_cast<int16_t>(change), list);
    }
    Delay(1, nullptr);
  }
  HiliteControl(control, 0);
  return 1;
}
