// TextEdit editing: activation, the selection calls, setting, inserting and deleting text, and the key handling with its filters, navigation keys, overwrite mode, page keys and block indent.
#include <algorithm>
#include <cstring>

#include "toolkit/base/clock.h"
#include "toolkit/base/text_encodings.h"
#include "toolkit/graphics/regions.h"
#include "toolkit/text/kivo_string.h"
#include "toolkit/text/te_internal.h"

// Turns key events into selection moves and edits on a text record whose offsets count bytes.
// KivoTEKeyEvent decodes an event and hands characters to TEKey; KivoTEKeyCore acts on one
// character, moving through Navigate, deleting through TEDelete or typing through InsertKey.
// Deletions end in RemoveBytes, which changes the style runs, the bytes and teLength together.
// selStart and selEnd bound the selection in order, while anchor and activeEnd remember which end
// stays and which moves, so code that sets one pair must keep the other in step. The insert mode
// below is one global shared by all records.
uint8_t KivoTEInsertMode = 1;

namespace {

uint8_t gTextInputFlag = 1;

constexpr int16_t kKeyHome = 1;
constexpr int16_t kKeyEnd = 4;
constexpr int16_t kKeyInsertToggle = 5;
constexpr int16_t kKeyBackspace = 8;
constexpr int16_t kKeyTab = 9;
constexpr int16_t kKeyPageUp = 11;
constexpr int16_t kKeyPageDown = 12;
constexpr int16_t kKeyHelp = 16;
constexpr int16_t kKeyEscape = 27;
constexpr int16_t kKeyLeft = 28;
constexpr int16_t kKeyRight = 29;
constexpr int16_t kKeyUp = 30;
constexpr int16_t kKeyDown = 31;
constexpr int16_t kKeyForwardDelete = 127;
// Unlike the character codes above, these two are positions in the key map that KeyDown reads.
constexpr int16_t kShiftKey = 56;
constexpr int16_t kCommandKey = 55;

// The XOR with 24 reverses the order of the four bytes in a word and keeps the bit's place within
// its byte. Shift, 56, gives word 1 and (24 ^ 24) = bit 0; Command, 55, gives word 1 and (23 ^ 24)
// = bit 15.
bool KeyDown(const uint32_t map[4], int16_t key) { return (map[key >> 5] >> ((key & 31) ^ 24)) & 1u; }

bool IsDigit(int32_t c) { return c >= '0' && c <= '9'; }
bool IsLetter(int32_t c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// True when the record's key filter refuses the character.
bool Filtered(uint32_t filter, int32_t c) {
  // CR and LF have a filter bit of their own, so the control filter below lets them through.
  if ((filter & kTEFilterReturns) && (c == kTECR || c == kTELF)) return true;
  if ((filter & kTEFilterControls) && c < 32 && c != kTECR && c != kTELF) return true;
  if ((filter & kTEFilterHighBytes) && c >= 128) return true;
  if ((filter & kTEFilterLetters) && (IsLetter(c) || c >= 128)) return true;
  if ((filter & kTEFilterSigns) && (c == '+' || c == '-')) return true;
  // Comma, period, plus and minus are left out here because the sign and separator bits decide
  // them. A space, 32, passes every test.
  if ((filter & kTEFilterPunctuation) && c >= 33 && !IsDigit(c) && !IsLetter(c) && c < 128 && c != ',' &&
      c != '-' && c != '.' && c != '+')
    return true;
  if ((filter & kTEFilterDigits) && IsDigit(c)) return true;
  if ((filter & kTEFilterSeparators) && (c == ',' || c == '.')) return true;
  return false;
}

void SetAllSelection(TEHandle te, int32_t offset) {
  TERec& r = **te;
  r.selStart = r.selEnd = r.anchor = r.activeEnd = offset;
}

// Removes [start, end) from the text and its runs; false when nothing was removed.
bool RemoveBytes(TEHandle te, int32_t start, int32_t end) {
  // An empty or reversed range is refused before the hook is called, so no notice goes out for a
  // deletion that does nothing.
  if (end <= start) return false;
  if ((*te)->hooks.editNotice) (*te)->hooks.editNotice(te, 1, end, TEText(te), (*te)->teLength, 0);
  if (TEStyleHandle s = (*te)->styleRec) KivoTEShiftRuns(start, -(end - start), s);
  // The pointer is fetched only after the notice and the run shift, so it is not stale if either
  // of them moves the block.
  char* bytes = *(*te)->hText;
  const int32_t length = (*te)->teLength;
  // memmove is needed because the two ranges can overlap. With length 10 and [2, 5) removed, the 5
  // bytes from offset 5 slide to offset 2 and teLength becomes 7.
  std::memmove(bytes + start, bytes + end, static_cast<size_t>(length - end));
  (*te)->teLength = length - (end - start);
  TEResize((*te)->hText, (*te)->teLength);
  SetAllSelection(te, start);
  TEDebugCheckRuns(te);
  return true;
}

// The UTF-8 bytes of a character (or the byte itself in a one-byte record).
int32_t EncodeKey(TEHandle te, int32_t key, uint8_t out[4]) {
  if (!TEIsUTF8(te)) {
    out[0] = static_cast<uint8_t>(key);
    return 1;
  }
  // The key is cut to 16 bits, so one call yields at most three bytes.
  return KivoEncodeUTF8Char(static_cast<uint16_t>(key), out);
}

// Skips back over non-word characters first, then over the word before them. In "ab, cd" from
// offset 4, with comma and space not counted as word bytes, it passes both and ends at 0.
int32_t WordStartBefore(TEHandle te, int32_t at) {
  while (at > 0 && !TEIsWordByte(te, KivoTEPrevChar(te, at))) at = KivoTEPrevChar(te, at);
  while (at > 0 && TEIsWordByte(te, KivoTEPrevChar(te, at))) at = KivoTEPrevChar(te, at);
  return at;
}

int32_t WordEndAfter(TEHandle te, int32_t at) {
  const int32_t length = (*te)->teLength;
  while (at < length && !TEIsWordByte(te, at)) at = KivoTENextChar(te, at);
  while (at < length && TEIsWordByte(te, at)) at = KivoTENextChar(te, at);
  return at;
}

// The last line ends at the end of the text. Another line ends one character before the next
// line's start, because that start offset already belongs to the next line.
int32_t LineEnd(TEHandle te, int32_t line) {
  if (line >= (*te)->nLines - 1) return (*te)->teLength;
  return KivoTEPrevChar(te, (*te)->lineStarts[line + 1]);
}

// Moves the active end (and, without shift, the whole selection) after a navigation key.
void Navigate(TEHandle te, int32_t target, bool shift) {
  TERec& r = **te;
  target = std::clamp(target, 0, r.teLength);
  // With shift the anchor stays and the range is ordered around it: anchor 5 and target 2 select
  // [2, 5) with the active end at 2.
  if (shift) {
    r.activeEnd = target;
    r.selStart = std::min(r.anchor, target);
    r.selEnd = std::max(r.anchor, target);
  } else {
    SetAllSelection(te, target);
  }
  KivoTESetCaretPoint(te, (*te)->activeEnd);
  TESelView(te);
  TEShowCaretOrHilite(te);
  if ((*te)->selStart == (*te)->selEnd) KivoTEUpdateNullStyle(te);
}

// Tab over a selection of several lines: a tab added at (or, with shift, a
// leading tab taken from) the start of each line.
void BlockIndent(TEHandle te, bool shift, int16_t key) {
  (*te)->noDraw = 1;
  // The hook gets one notice for the whole indent and is then taken off the record, so the
  // per-line edits are not reported one by one. It has to be put back before returning.
  const TEEditNoticeProc notice = (*te)->hooks.editNotice;
  if (notice) notice(te, 2, (*te)->selEnd, TEText(te), (*te)->teLength, key);
  (*te)->hooks.editNotice = nullptr;
  const int32_t firstLine = KivoTEGetLineOfOffset((*te)->selStart, te);
  int32_t lastLine = KivoTEGetLineOfOffset((*te)->selEnd, te);
  const int32_t end = (*te)->selEnd;
  // A selection ending just after a CR touches no character of the following line, so that line is
  // left alone. In "a\rb\rc" with [0, 4) selected, only the first two lines are indented.
  if (end > 0 && TEText(te)[end - 1] == kTECR && lastLine > firstLine) --lastLine;
  lastLine = std::min(lastLine, (*te)->nLines - 1);
  // For the last line this reads lineStarts[nLines], so the array must hold an entry past the
  // final line start.
  const int32_t lastEnd = lastLine + 1 <= (*te)->nLines ? (*te)->lineStarts[lastLine + 1] : (*te)->teLength;
  int32_t change = 0;
  const char tab = kKeyTab;
  // Works from the bottom up, so each edit shifts only text at or below it and the recorded starts
  // of the lines above stay valid.
  for (int32_t line = lastLine; line >= firstLine; --line) {
    const int32_t start = (*te)->lineStarts[line];
    if (shift) {
      if (start < (*te)->teLength && TEText(te)[start] == kKeyTab && RemoveBytes(te, start, start + 1)) --change;
    } else {
      SetAllSelection(te, start);
      if (TEInsertBytes(&tab, 1, nullptr, te)) ++change;
    }
  }
  (*te)->hooks.editNotice = notice;
  (*te)->noDraw = 0;
  // Edits happen at or after this offset, so it needs no correction; only the end moves, by one
  // for each tab added or removed. An old end of 12 with three tabs added becomes 15.
  const int32_t firstStart = (*te)->lineStarts[firstLine];
  TECalText(te);
  KivoTESetSelectRange(te, firstStart, lastEnd + change);
  (*te)->anchor = (*te)->selStart;
  (*te)->activeEnd = (*te)->selEnd;
  KivoTESetCaretPoint(te, (*te)->selStart);
  TEUpdate(&(*te)->viewRect, te);
}

// The insertion group of the key table; returns 1 when the key changed the text.
int16_t InsertKey(int16_t key, bool shift, TEHandle te) {
  TERec& r = **te;
  // Going through uint16_t keeps characters from 0x8000 up positive; as negative numbers they
  // would match the control filter's test for values below 32.
  const int32_t c = static_cast<uint16_t>(key);
  // A maxLength of zero or less means no limit.
  if (r.maxLength > 0 && r.teLength >= r.maxLength) return 0;
  if (Filtered(r.keyFilter, c)) return 0;
  if (key == kKeyPageUp || key == kKeyPageDown) {
    const int32_t viewHeight = r.viewRect.bottom - r.viewRect.top;
    if (key == kKeyPageUp) {
      // The second value is how much text is scrolled off above the view, so a page stops at the
      // top: with a view 200 high and 150 hidden, it scrolls 150.
      TEScroll(0, std::min(viewHeight, r.viewRect.top - r.destRect.top), te);
    } else {
      const auto textHeight = static_cast<int32_t>(TEGetHeight((*te)->nLines, 0, te));
      TEScroll(0, -std::min(textHeight + (*te)->destRect.top - (*te)->viewRect.bottom, viewHeight), te);
    }
    return 0;
  }
  KivoTEClampSelection(te);
  // Only a selection spanning lines is indented; within one line, a tab replaces the selection
  // like any other character.
  if (key == kKeyTab && KivoTEGetLineOfOffset(r.selStart, te) != KivoTEGetLineOfOffset(r.selEnd, te)) {
    BlockIndent(te, shift, key);
    return 1;
  }
  // Overwrite mode selects the next character so that TEDelete takes it out before the insert. At
  // a CR or the end of the text nothing is selected, so typing lengthens the line instead of
  // joining it to the next.
  if (!KivoTEInsertMode && r.selStart == r.selEnd && r.selEnd < r.teLength && TEText(te)[r.selEnd] != kTECR) {
    r.selEnd = r.activeEnd = KivoTENextChar(te, r.selEnd);
  }
  TEDelete(te);
  uint8_t bytes[4];
  const int32_t n = EncodeKey(te, c, bytes);
  TEStyleInsert(bytes, n, nullptr, te);
  KivoTESetCaretPoint(te, (*te)->selStart);
  TESelView(te);
  return 1;
}

}  // namespace

// Returns the previous value so that a caller can restore it later.
uint8_t KivoSetTextInputFlag(uint8_t flag) {
  const uint8_t old = gTextInputFlag;
  gTextInputFlag = flag;
  return old;
}

// Reports the stored flag, which starts at 1, so the answer is true until KivoSetTextInputFlag is
// given 0.
bool KivoGetTextInputFlag() { return gTextInputFlag != 0; }  // the platform always answers yes here

// ---------------------------------------------------------------------------
// Activation and the selection.

void TEActivate(TEHandle te) {
  if (!te || (*te)->active) return;
  (*te)->active = 1;
  // An insertion point gets a caret and a caretTime one interval ahead: at tick 1000 with an
  // interval of 12, that is 1012.
  if ((*te)->selStart == (*te)->selEnd) {
    KivoTESetCaretPoint(te, (*te)->selStart);
    KivoTEDrawCaret(te, true);
    (*te)->caretTime = KivoGetTEEventHooks().tickCount() + static_cast<uint32_t>(KivoGetTEEventHooks().caretTime());
  } else {
    // Drawn again rather than inverted over whatever outline the inactive selection had.
    KivoTEShowSelection(te);
  }
}

// The flag is cleared after the hide call, whereas TEActivate sets it before drawing, so the
// drawing in both runs with the record marked active.
void TEDeactivate(TEHandle te) {
  if (!te || !(*te)->active) return;
  if ((*te)->selStart == (*te)->selEnd) {
    KivoTEDrawCaret(te, false);
    (*te)->active = 0;
  } else {
    KivoTEHideSelection(te);
    (*te)->active = 0;
  }
}

// Changes the fields only and draws nothing. Reversed ends are swapped and out-of-range ones
// clamped: with length 10, (12, 3) selects [3, 10) with the anchor at 3.
void KivoTESetSelectRange(TEHandle te, int32_t start, int32_t end) {
  if (!te) return;
  TERec& r = **te;
  start = std::clamp(start, 0, r.teLength);
  end = std::clamp(end, 0, r.teLength);
  r.selStart = r.anchor = std::min(start, end);
  r.selEnd = r.activeEnd = std::max(start, end);
}

void KivoTESetSelectCore(int32_t anchor, int32_t activeEnd, TEHandle te) {
  if (!te) return;
  const int32_t oldStart = (*te)->selStart, oldEnd = (*te)->selEnd;
  (*te)->anchor = anchor;
  (*te)->activeEnd = activeEnd;
  KivoTEClampSelection(te);
  const int32_t start = (*te)->selStart, end = (*te)->selEnd;
  // An unchanged range is not drawn again, which avoids flicker when the same selection is set
  // repeatedly.
  if (start == oldStart && end == oldEnd) {
    if (start == end) KivoTESetCaretPoint(te, start);
    return;
  }
  // The old insertion point is put back for a moment so the caret is erased where it was drawn,
  // not at the new selection.
  if (oldStart == oldEnd) {
    (*te)->selStart = (*te)->selEnd = oldStart;
    KivoTEDrawCaret(te, false);
    (*te)->selStart = start;
    (*te)->selEnd = end;
  }
  if (!(*te)->noDraw) {
    RgnHandle before = KivoTEGetHiliteRgn(oldStart, oldEnd, te);
    RgnHandle after = KivoTEGetHiliteRgn(start, end, te);
    if (before && after) {
      // The union covers both old and new hilite, so lines that lose their hilite are redrawn as
      // well. The result goes into the first region, and both are still disposed below.
      if (!EmptyRgn(after)) UnionRgn(before, after, before);
      // Drawn without the old hilite: the lines are drawn again, then the new one.
      KivoTERedrawRgn(te, before);
    }
    DisposeRgn(before);
    DisposeRgn(after);
  }
  if (start == end) {
    KivoTEUpdateNullStyle(te);
    KivoTESetCaretPoint(te, start);
  }
}

void TESetSelect(int32_t start, int32_t end, TEHandle te) {
  if (!te) return;
  KivoTESetSelectCore(start, end, te);
  TESelView(te);
}

void TEAutoView(bool autoView, TEHandle te) {
  if (te) (*te)->autoView = autoView ? 1 : 0;
}

// ---------------------------------------------------------------------------
// Text.

void TESetText(const void* text, int32_t length, TEHandle te) {
  if (!te || length < 0) return;
  if (!text) length = 0;
  // The new block is allocated before the old one is released, so a failure leaves the record
  // untouched. Null text counts as empty, while a negative length is ignored.
  Handle fresh = NewHandle(length, kTERecordTag);
  if (!fresh) return;  // the old text stays
  if (length > 0) std::memcpy(*fresh, text, static_cast<size_t>(length));
  DisposeHandle((*te)->hText);
  (*te)->hText = fresh;
  (*te)->teLength = length;
  SetAllSelection(te, (*te)->teLength);
  if ((*te)->styleRec) KivoTEStyleFromPort(te);
  TECalText(te);
  KivoTESetCaretPoint(te, (*te)->teLength);
}

// Hands out the record's own handle, not a copy; a later TESetText disposes it, so callers must
// not keep or dispose it.
Handle TEGetText(TEHandle te) { return te ? (*te)->hText : nullptr; }

void KivoTEInsertCore(const void* text, int32_t length, Handle styleScrap, TEHandle te) {
  if (!te) return;
  TEStyleInsert(text, length, styleScrap, te);
  KivoTESetCaretPoint(te, (*te)->selStart);
}

void TEInsert(const void* text, int32_t length, TEHandle te) { KivoTEInsertCore(text, length, nullptr, te); }

void TEDelete(TEHandle te) {
  if (!te) return;
  KivoTEClampSelection(te);
  const int32_t start = (*te)->selStart, end = (*te)->selEnd;
  if (start == end) return;
  TextStyle saved{};
  const bool styled = (*te)->styleRec != nullptr;
  // The style at the start must be read before RemoveBytes shifts the runs. It is applied again at
  // the end, when the selection is an insertion point, so text typed over a selection can take on
  // the look of what it replaced.
  if (styled) TEGetStyle(start, &saved, nullptr, nullptr, te);
  if (!(*te)->noDraw) TEHideCaretOrHilite(te);
  RemoveBytes(te, start, end);
  // The last argument is the change in length, negative here: deleting [3, 8) passes -5.
  if (!(*te)->noDraw) TERecalcAndRedraw(te, start, start, -(end - start));
  KivoTESetCaretPoint(te, start);
  TESelView(te);
  if (styled) TESetStyle(doAll, &saved, false, te);
}

// ---------------------------------------------------------------------------
// Keys.

int16_t KivoTEKeyCore(int16_t key, TEHandle te) {
  if (!te) return 0;
  uint32_t map[4] = {0, 0, 0, 0};
  KivoGetTEEventHooks().getKeys(map);
  const bool shift = KeyDown(map, kShiftKey), command = KeyDown(map, kCommandKey);
  KivoGetTEEventHooks().obscureCursor();
  TEPortScope scope(te);
  // Hidden before any case moves the selection, while the fields still describe what is on the
  // screen.
  TEHideCaretOrHilite(te);
  KivoTEClampSelection(te);
  TERec& r = **te;
  const int32_t active = r.activeEnd;
  const bool empty = r.selStart == r.selEnd;
  int16_t result = 1;
  switch (key) {
    case kKeyHome:
      // The nLines test comes first so that lineStarts is not indexed in a record without lines.
      Navigate(te, command || (*te)->nLines == 0 ? 0 : (*te)->lineStarts[KivoTEGetLineOfOffset(active, te)], shift);
      break;
    case kKeyEnd:
      Navigate(te, command ? r.teLength : LineEnd(te, KivoTEGetLineOfOffset(active, te)), shift);
      break;
    case kKeyInsertToggle:
      KivoTEInsertMode = KivoTEInsertMode ? 0 : 1;
      break;
    case kKeyBackspace:
      // With no selection, the character before the caret is selected and TEDelete removes it. At
      // offset 0 the range stays empty and TEDelete returns at once, yet the key still counts as
      // handled.
      if (empty && r.selStart > 0) r.selStart = r.anchor = KivoTEPrevChar(te, r.selStart);
      TEDelete(te);
      break;
    case kKeyForwardDelete:
      if (empty && r.selEnd < r.teLength) r.selEnd = r.activeEnd = KivoTENextChar(te, r.selEnd);
      TEDelete(te);
      break;
    case kKeyLeft:
      // Without Command or shift, an arrow over a selection only collapses it to that side; the
      // next press moves by a character.
      if (command) Navigate(te, WordStartBefore(te, active), shift);
      else if (!empty && !shift) Navigate(te, r.selStart, false);
      else Navigate(te, KivoTEPrevChar(te, active), shift);
      break;
    case kKeyRight:
      if (command) Navigate(te, WordEndAfter(te, active), shift);
      else if (!empty && !shift) Navigate(te, r.selEnd, false);
      else Navigate(te, KivoTENextChar(te, active), shift);
      break;
    case kKeyUp:
    case kKeyDown: {
      // The steps treat p[1] as the line's bottom edge: at 40 with a height of 16, Up probes 23,
      // just above the line, and Down probes 42, in the next one. The column comes afresh from the
      // active end each time, so passing through a short line loses it. Up on the first line goes
      // to offset 0 and Down on the last to the end of the text.
      const int32_t line = KivoTEGetLineOfOffset(active, te);
      int32_t p[2];
      TEGetPoint(active, te, p);
      int32_t target = 0;
      if (key == kKeyUp) {
        target = line == 0 ? 0
                           : TEGetOffset(Point{static_cast<int16_t>(p[1] - (static_cast<int32_t>(KivoTELineHeight(te, line)) + 1)),
                                               static_cast<int16_t>(p[0])},
                                         te);
      } else {
        target = line >= (*te)->nLines - 1 ? r.teLength
                                           : TEGetOffset(Point{static_cast<int16_t>(p[1] + 2), static_cast<int16_t>(p[0])}, te);
      }
      Navigate(te, target, shift);
      break;
    }
    case kKeyHelp:
    case kKeyEscape:
      TESelView(te);
      result = 0;
      break;
    default:
      result = InsertKey(key, shift, te);
      break;
  }
  TEShowCaretOrHilite(te);
  // Leaves the caret undrawn with caretTime at zero, a tick already past, in contrast to the
  // future tick TEActivate sets.
  KivoTEDrawCaret(te, false);
  (*te)->caretTime = 0;
  return result;
}

void KivoTEKeyEvent(uint32_t message, TEHandle te) {
  if (!te) return;
  const auto byte = static_cast<uint8_t>(message & 0xFF);
  if (!TEIsUTF8(te)) {
    if (byte == 0) return;
    TEKey(static_cast<int16_t>(message & 0xFFFF), te);
    return;
  }
  KivoTEEventHooks& hooks = KivoGetTEEventHooks();
  if (hooks.eventExtraMode() != 0) {
    // In this mode the characters come from the hook and the message byte is not used. Zero ends
    // the queue, so an empty one sends nothing.
    for (int32_t c = hooks.takeEventExtra(); c != 0; c = hooks.takeEventExtra()) TEKey(static_cast<int16_t>(c), te);
    return;
  }
  const int16_t c = KivoGetLanguage() == 5 ? KivoKeyByteToChar(byte) : KivoByteToChar(byte);
  if (c != 0) TEKey(c, te);
}
