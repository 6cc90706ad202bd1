// List records: LNew with its scroll bars, the cell offset table, and LDispose.
#include <cstring>

#include "toolkit/base/memory.h"
#include "toolkit/ui/control_internal.h"
#include "toolkit/ui/lists.h"

// Creates and tears down list records, with the definition procedure carried as raw bytes inside a
// ListDefSpec. LNew has LNewCore build the record, offset table and scroll bars, then installs the
// procedure and sends it lInitMsg once the list is complete. LDispose runs the reverse path and
// sends lCloseMsg while the cell storage still exists.
ListDefSpec KivoMakeListDefSpec(ListDefProc proc) {
  ListDefSpec spec{};
  std::memcpy(spec.bytes + 4, &proc, sizeof proc);
  return spec;
}

ListHandle LNewCore(const Rect* viewRect, const Rect* dataBounds, Point cellSize, WindowPtr window, bool drawIt,
                    bool hasGrow, bool scrollHoriz, bool scrollVert) {
  if (!viewRect || !dataBounds || !window) return nullptr;
  const int32_t rows = dataBounds->bottom - dataBounds->top, cols = dataBounds->right - dataBounds->left;
  const int64_t cells = static_cast<int64_t>(rows) * cols;
  // Offsets are counted in an int16 and need one entry more than there are cells, so 32766 cells
  // is the limit: 100 by 327 (32700) passes, 100 by 328 (32800) is refused.
  if (rows < 0 || cols < 0 || cells + 1 > 32767) return nullptr;
  auto list = reinterpret_cast<ListHandle>(NewHandleClear(sizeof(KivoListRecord), FourCC("Als1")));
  if (!list) return nullptr;
  KivoListRecord& l = **list;
  l.drawing = drawIt ? 1 : 0;
  l.lActive = 1;
  l.rView = *viewRect;
  l.dataBounds = Rect{0, 0, static_cast<int16_t>(rows), static_cast<int16_t>(cols)};
  l.port = window;
  l.lClickLoop = nullptr;
  l.offsetCount = static_cast<int16_t>(cells + 1);
  // The block starts cleared, so every cell begins empty, at offset 0, and unselected.
  l.offsets = reinterpret_cast<int16_t*>(KivoNewBlockClear(l.offsetCount * 2, FourCC("als1")));
  if (!l.offsets) {
    DisposeHandle(reinterpret_cast<Handle>(list));
    return nullptr;
  }
  l.lastClick = Cell{-1, -1};
  if (l.drawing) {
    OwnerPort port(window);
    EraseRect(viewRect);
  }
  const Rect& v = *viewRect;
  const bool oneBar = scrollHoriz != scrollVert;
  if (scrollHoriz) {
    // The bar normally overlaps the view's edges by one pixel. A lone bar beside a grow box stops
    // short instead: with v.right 200 it ends at 188, otherwise at 201.
    const auto right = static_cast<int16_t>(hasGrow && oneBar ? v.right - 12 : v.right + 1);
    const Rect r{v.bottom, static_cast<int16_t>(v.left - 1), static_cast<int16_t>(v.bottom + 16), right};
    (*list)->hScroll = NewControl(window, &r, "ListScrollH", true, 0, 0, 100, scrollBarProc, 0);
  }
  if (scrollVert) {
    const auto bottom = static_cast<int16_t>(hasGrow && oneBar ? v.bottom - 12 : v.bottom + 1);
    const Rect r{static_cast<int16_t>(v.top - 1), v.right, bottom, static_cast<int16_t>(v.right + 16)};
    ControlHandle bar = NewControl(window, &r, "ListScrollV", true, 0, 0, 100, scrollBarProc,
                                   reinterpret_cast<uint64_t>(list));
    if (bar) {
      SetControlData(bar, 0, FourCC("lsth"), sizeof list, &list);
      SetControlAction(bar, kControlOwnAction);
      (*bar)->defProc = KivoListThumbProc;
    }
    (*list)->vScroll = bar;
  }
  LSize(static_cast<int16_t>(v.right - v.left), static_cast<int16_t>(v.bottom - v.top), list);
  LCellSize(cellSize, list);
  return list;
}

OSErr LNew(const Rect* viewRect, const Rect* dataBounds, Point cellSize, const ListDefSpec* spec, WindowPtr window,
           bool drawIt, bool hasGrow, bool scrollHoriz, bool scrollVert, ListHandle* list) {
  if (!list) return paramErr;
  *list = LNewCore(viewRect, dataBounds, cellSize, window, drawIt, hasGrow, scrollHoriz, scrollVert);
  if (!*list) return paramErr;
  ListDefProc proc = nullptr;
  if (spec) std::memcpy(&proc, spec->bytes + 4, sizeof proc);
  (**list)->defProc = proc;
  // LNewCore sized the list while defProc was still null, so this is the first message the
  // procedure gets.
  if (proc) {
    const Rect empty{0, 0, 0, 0};
    proc(lInitMsg, false, &empty, Cell{0, 0}, 0, 0, *list);
  }
  return noErr;
}

void LDispose(ListHandle list) {
  if (!list || !*list) return;
  if ((*list)->hScroll) DisposeControl((*list)->hScroll);
  (*list)->hScroll = nullptr;
  if ((*list)->vScroll) DisposeControl((*list)->vScroll);
  (*list)->vScroll = nullptr;
  // The close message goes out before the cells and offsets are freed, so the procedure can still
  // read them; the bar fields are already null by then.
  if ((*list)->defProc) {
    const Rect empty{0, 0, 0, 0};
    (*list)->defProc(lCloseMsg, false, &empty, Cell{0, 0}, 0, 0, list);
  }
  if ((*list)->cells) DisposeHandle((*list)->cells);
  if ((*list)->offsets) KivoDisposeBlock((*list)->offsets);
  DisposeHandle(reinterpret_cast<Handle>(list));
}
