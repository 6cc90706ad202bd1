// TextEdit clicks: the contextual edit menu, double and triple clicks, and the polled drag that extends the selection.
#include "toolkit/graphics/regions.h"
#include "toolkit/text/te_internal.h"

namespace {

// The numbers the contextualMenu hook returns; another result counts as nothing chosen.
enum : int16_t { kMenuCut = 1, kMenuCopy = 2, kMenuPaste = 3, kMenuClear = 4, kMenuSelectAll = 5 };

// The contextual edit menu at the click; false when nothing was chosen.
bool ContextualClick(Point pt, TEHandle te) {
  KivoTEEventHooks& hooks = KivoGetTEEventHooks();
  Point global = pt;
  {
    // LocalToGlobal works from the current port, so the record's port has to be in place for the
    // conversion.
    TEPortScope scope(te);
    LocalToGlobal(&global);
  }
  switch (hooks.contextualMenu(global)) {
    case kMenuCut:
      // The copy must come first, as the delete takes away the selected text.
      TECopy(te);
      TEDelete(te);
      return true;
    case kMenuCopy:
      TECopy(te);
      return true;
    case kMenuPaste:
      TEPaste(te);
      return true;
    case kMenuClear:
      TEDelete(te);
      return true;
    case kMenuSelectAll:
      TESetSelect(0, (*te)->teLength, te);
      return true;
    default:
      return false;
  }
}

// Grows from offset in both directions, a character at a time, while TEIsWordByte holds. An offset
// just after a word therefore selects that word.
void SelectWordAt(TEHandle te, int32_t offset) {
  int32_t start = offset, end = offset;
  while (start > 0 && TEIsWordByte(te, KivoTEPrevChar(te, start))) start = KivoTEPrevChar(te, start);
  while (end < (*te)->teLength && TEIsWordByte(te, end)) end = KivoTENextChar(te, end);
  KivoTESetSelectCore(start, end, te);
  TESelView(te);
  KivoTEUpdateNullStyle(te);
}

void SelectLineOf(TEHandle te, int32_t offset) {
  int32_t line = KivoTEGetLineOfOffset(offset, te);
  const int32_t n = (*te)->nLines;
  // An offset past the last line takes the last line; a record without lines leaves the selection
  // alone.
  if (line >= n) line = n - 1;
  if (line < 0) return;
  KivoTESetSelectCore((*te)->lineStarts[line], (*te)->lineStarts[line + 1], te);
}

}  // namespace

void TEClick(Point pt, bool extend, TEHandle te) {
  if (!te) return;
  KivoTEEventHooks& hooks = KivoGetTEEventHooks();
  if ((hooks.button() & 2) && ContextualClick(pt, te)) return;
  const int32_t offset = extend ? (*te)->activeEnd : TEGetOffset(pt, te);
  if (offset < 0) return;
  if (!extend) KivoTESetSelectCore(offset, offset, te);
  const uint32_t now = hooks.tickCount();
  // clickTime is set by the first click of a series and not renewed by repeats. With a first click
  // at 1000 and a double time of 30, repeats must come before 1030.
  const bool repeat = (*te)->clickTime != 0 && now < (*te)->clickTime + static_cast<uint32_t>(hooks.doubleTime());
  if (repeat) {
    if ((*te)->selStart == (*te)->selEnd) KivoTEDrawCaret(te, false);
    ++(*te)->clickCount;
    if ((*te)->clickCount == 1 && offset == (*te)->selStart) {
      SelectWordAt(te, offset);
      return;
    }
    if ((*te)->clickCount == 2) {
      SelectLineOf(te, (*te)->selStart);
      return;
    }
    KivoTEDrawSelection(te);
  } else {
    (*te)->clickTime = now;
    (*te)->clickCount = 0;
  }
  // The drag: the first pass takes the click itself, then the mouse while the button is down.
  Point mouse = pt;
  // No offset matches -1, because a negative one returned above only for the click itself; the
  // first pass normally sets the selection and caret point.
  int32_t last = -1;
  bool released = false, polled = false;
  for (;;) {
    const int32_t at = TEGetOffset(mouse, te);
    if (at != last) {
      KivoTESetSelectCore((*te)->anchor, at, te);
      KivoTESetCaretPoint(te, at);
      last = at;
    }
    hooks.updatePending(te);
    SystemTask();
    // Without autoView or a clickLoop hook the drag goes on until the button is released; a hook
    // returning 0 ends it early.
    const int16_t go = (*te)->autoView && (*te)->hooks.clickLoop ? (*te)->hooks.clickLoop(at, te) : 1;
    hooks.delayTicks(1);
    if (!go) break;
    if (!hooks.stillDown()) {
      released = true;
      break;
    }
    TEPortScope scope(te);
    hooks.getMouse(&mouse);
    polled = true;
  }
  // The mouse may have moved since the last poll, so the release point is read once more. A click
  // released before the first poll keeps its own point.
  if (released && polled) {
    // Where the button came up after a drag.
    {
      TEPortScope scope(te);
      hooks.getMouse(&mouse);
    }
    const int32_t at = TEGetOffset(mouse, te);
    if (at != last) {
      KivoTESetSelectCore((*te)->anchor, at, te);
      KivoTESetCaretPoint(te, at);
    }
  }
  KivoTEUpdateNullStyle(te);
}
