// TextEdit drawing: the hilite region, the XOR caret and its blink, the plain and styled line drawers, updating, scrolling, keeping the selection in view, and the text box.
#include <algorithm>
#include <cmath>
#include <vector>

#include "toolkit/base/clock.h"
#include "toolkit/base/text_encodings.h"
#include "toolkit/graphics/colour.h"
#include "toolkit/graphics/regions.h"
#include "toolkit/text/te_internal.h"
#include "toolkit/text/text.h"

namespace {

// Holds a value to 16 bits before narrowing: 40000 becomes 32767, where a bare cast would wrap to
// a negative coordinate.
int16_t Clamp16(int32_t v) { return static_cast<int16_t>(std::clamp(v, -32767, 32767)); }

// The port's clip narrowed to the record's view for the scope's life.
class ViewClip {
 public:
  explicit ViewClip(TEHandle te) : saved_(NewRgn()), clip_(NewRgn()) {
    // ok_ stays false when a region could not be made, there is no port or the view lies outside
    // the current clip. Users test ok() and draw nothing in those cases.
    if (!saved_ || !clip_ || !qd.thePort) return;
    // The old clip is read before it is replaced: the intersection needs it, and the destructor
    // puts it back.
    GetClip(saved_);
    RectRgn(clip_, &(*te)->viewRect);
    SectRgn(clip_, saved_, clip_);
    SetClip(clip_);
    ok_ = !EmptyRgn(clip_);
  }
  ~ViewClip() {
    if (saved_ && clip_ && qd.thePort) SetClip(saved_);
    if (saved_) DisposeRgn(saved_);
    if (clip_) DisposeRgn(clip_);
  }
  // A copy would restore the clip and dispose of the same two regions a second time.
  ViewClip(const ViewClip&) = delete;
  ViewClip& operator=(const ViewClip&) = delete;
  bool ok() const { return ok_; }

 private:
  RgnHandle saved_;
  RgnHandle clip_;
  bool ok_ = false;
};

// The line holding the byte at offset (the last whose start is at or before it).
int32_t LineHolding(TEHandle te, int32_t offset) { return TELineHolding(te, offset, (*te)->nLines - 1); }

// The record's opacity applies to this erase alone and goes back to 1 afterwards, so that text
// drawn next is not affected. Hooks that are null are skipped.
void EraseLineRect(TEHandle te, const Rect& r) {
  const TEHooks& h = (*te)->hooks;
  if (h.opacity) h.opacity((*te)->backOpacity);
  if (h.eraseRect) h.eraseRect((*te)->eraseCookie, &r, &(*te)->backColour);
  if (h.opacity) h.opacity(1.0f);
}

// The bounds of the record's rectangle for turned text: h1, h2, v1, v2.
void TurnBounds(TEHandle te, int32_t bounds[4]) {
  const KivoTELongRect& d = (*te)->destRect;
  bounds[0] = d.left;
  bounds[1] = d.right;
  bounds[2] = d.top;
  bounds[3] = d.bottom;
}

void EraseTurnedRect(TEHandle te, const Rect& r) {
  RgnHandle rgn = NewRgn();
  if (!rgn) return;
  int32_t bounds[4];
  TurnBounds(te, bounds);
  // Once turned, the rectangle need not be upright any more, so it is erased as a region, turned
  // within the bounds of destRect by the same angle that MovePen uses for the text.
  KivoRotatedRectRgn(bounds, static_cast<float>((*te)->textAngle), &r, rgn);
  const TEHooks& h = (*te)->hooks;
  if (h.opacity) h.opacity((*te)->backOpacity);
  if (h.eraseRgn) h.eraseRgn((*te)->eraseCookie, rgn, &(*te)->backColour);
  if (h.opacity) h.opacity(1.0f);
  DisposeRgn(rgn);
}

// Places the pen through the movePen hook. With an angle the position is cut to whole 16-bit
// coordinates before turning; without one the fraction is kept.
void MovePen(TEHandle te, float h, float v) {
  if ((*te)->textAngle != 0) {
    int32_t bounds[4];
    TurnBounds(te, bounds);
    Point turned;
    KivoRotatePointInRect(bounds, static_cast<float>((*te)->textAngle), Point{Clamp16(static_cast<int32_t>(v)), Clamp16(static_cast<int32_t>(h))}, &turned);
    h = turned.h;
    v = turned.v;
  }
  (*te)->hooks.movePen(h, v);
}

// A piece of a line in one style run and one direction.
struct Segment {
  // start and end are byte offsets into the record's text, with end not included.
  int32_t start;
  int32_t end;
  // Index into the style record's runs; a negative value makes ApplySegmentStyle leave the style
  // as it is.
  int32_t run;
  bool rightToLeft;
  // 0 when the segment is cut; DrawSegments fills it in before drawing.
  float width;
};

// Cuts [start, end) into segments of one run and one direction.
void CutSegments(TEHandle te, int32_t start, int32_t end, std::vector<Segment>& out) {
  out.clear();
  TEStyleHandle s = (*te)->styleRec;
  const char* text = TEText(te);
  const bool utf8 = TEIsUTF8(te);
  int32_t run = KivoFindStyleRun(start, s);
  bool rtl = false;
  int32_t at = start;
  while (at < end) {
    const int32_t next = KivoTENextChar(te, at);
    const auto c = static_cast<uint8_t>(text[at]);
    bool charRtl = false;
    // A space takes the direction of the character before it, so that words of a right-to-left
    // phrase stay in one segment. Other one-byte characters count as left-to-right, as does all
    // text that is not UTF-8.
    if (c == ' ') {
      charRtl = rtl;
    } else if (utf8 && c >= 0x80) {
      uint32_t ch = 0;
      KivoDecodeUTF8Char(reinterpret_cast<const uint8_t*>(text) + at, &ch, next - at);
      charRtl = ch <= 0xFFFF && KivoRightToLeftClass(static_cast<uint16_t>(ch)) != 0;
    }
    while (run >= 0 && run + 1 < (*s)->nRuns && (*s)->runs[run + 1].start <= at) ++run;
    // A new segment starts at the first character and wherever the run or the direction changes;
    // otherwise the last one is extended to the end of this character.
    if (out.empty() || out.back().run != run || out.back().rightToLeft != charRtl)
      out.push_back(Segment{at, next, run, charRtl, 0.0f});
    else
      out.back().end = next;
    rtl = charRtl;
    at = next;
  }
}

void ApplySegmentStyle(TEHandle te, const Segment& seg) {
  TEStyleHandle s = (*te)->styleRec;
  const KivoTEStyleEntry* e = seg.run >= 0 ? TEEntryAt(s, (*s)->runs[seg.run].styleIndex) : nullptr;
  if (!e) return;
  // The entry is copied so that the hook calls below work from local values, not from a pointer
  // into the style table.
  const KivoTEStyleEntry entry = *e;
  const TEHooks& h = (*te)->hooks;
  h.setFont(static_cast<int16_t>(entry.font));
  // A size of 0 means 12. The fraction is dropped before scaling, not after: 10.7 at a scale of 2
  // gives 20, not 21.
  const float size = entry.size == 0.0f ? 12.0f : std::trunc(entry.size);
  h.setSize(size * (*s)->scale);
  h.setFace(static_cast<uint8_t>(entry.face & 0x7F));
  h.setColour(&entry.colour);
}

// Draws one styled line's segments at the baseline, right-to-left stretches reversed.
void DrawSegments(TEHandle te, int32_t line, std::vector<Segment>& segs, float x, float baseline) {
  // Widths are taken in a first pass, each under its own style, because the measure hook depends
  // on the font set just before it.
  for (Segment& seg : segs) {
    ApplySegmentStyle(te, seg);
    seg.width = (*te)->hooks.measure(te, line, TEText(te), seg.start, seg.end - seg.start);
  }
  size_t i = 0;
  while (i < segs.size()) {
    size_t j = i + 1;
    if (segs[i].rightToLeft)
      while (j < segs.size() && segs[j].rightToLeft) ++j;
    // A left-to-right segment is handled alone. Neighbouring right-to-left ones are taken as a
    // stretch and placed from the last to the first: with i = 1 and j = 4 the order is 3, 2, 1,
    // while x still advances to the right.
    for (size_t k = j; k-- > i;) {
      const Segment& seg = segs[segs[i].rightToLeft ? k : i + (j - 1 - k)];
      ApplySegmentStyle(te, seg);
      MovePen(te, x, baseline);
      x += seg.width;
      const int16_t go = (*te)->hooks.drawText(te, line, TEText(te), seg.start, seg.end - seg.start);
      if (!go && segs[i].rightToLeft) break;
    }
    i = j;
  }
}

}  // namespace

// ---------------------------------------------------------------------------
// Hilite and caret.

RgnHandle KivoTEGetHiliteRgn(int32_t start, int32_t end, TEHandle te) {
  // The caller owns the region and disposes of it. It is built from up to three parts: the first
  // line from the start point, a band of whole lines, and the last line up to the end point. A
  // null record gives an empty region.
  RgnHandle rgn = NewRgn();
  if (!rgn || !te) return rgn;
  if (start > end) std::swap(start, end);
  int32_t a[2], b[2];
  // TEGetPoint puts the horizontal position in [0] and the bottom of the line in [1], hence the
  // line heights subtracted below to find the tops.
  TEGetPoint(start, te, a);
  TEGetPoint(end, te, b);
  a[1] = std::clamp(a[1], -30000, 30000);
  b[1] = std::clamp(b[1], -30000, 30000);
  const Rect& view = (*te)->viewRect;
  // A selection that reaches the end of the text is shown as running to the right edge of the
  // view.
  if (start < end && end == (*te)->teLength) b[0] = view.right;
  const int32_t lineA = KivoTEGetLineOfOffset(start, te), lineB = KivoTEGetLineOfOffset(end, te);
  const auto l = static_cast<int32_t>(KivoTELineHeight(te, lineA));
  const auto m = static_cast<int32_t>(KivoTELineHeight(te, lineB));
  if (a[1] == b[1]) {
    if (start == end) return rgn;
    SetRectRgn(rgn, Clamp16(std::max<int32_t>(a[0], view.left)), Clamp16(a[1] - l),
               Clamp16(std::min<int32_t>(b[0], view.right)), Clamp16(a[1]));
    return rgn;
  }
  SetRectRgn(rgn, Clamp16(std::max<int32_t>(a[0], view.left)), Clamp16(a[1] - l), view.right, Clamp16(a[1]));
  RgnHandle part = NewRgn();
  if (!part) return rgn;
  if (b[1] - m > a[1]) {
    SetRectRgn(part, view.left, Clamp16(a[1]), view.right, Clamp16(b[1] - m));
    UnionRgn(rgn, part, rgn);
  }
  SetRectRgn(part, view.left, Clamp16(b[1] - m), Clamp16(b[0]), Clamp16(b[1]));
  UnionRgn(rgn, part, rgn);
  DisposeRgn(part);
  return rgn;
}

// An active selection is inverted against the record's own background colour, an inactive one gets
// only an XOR outline. The back colour or pen state changed for this is put back before returning.
void KivoTEDrawHilite(RgnHandle rgn, bool inactive, TEHandle te) {
  if (!rgn || !qd.thePort) return;
  if (!inactive) {
    RGBColor back;
    GetBackColor(&back);
    RGBBackColor(&(*te)->backColour);
    if ((*te)->hooks.opacity) (*te)->hooks.opacity((*te)->backOpacity);
    InvertRgn(rgn);
    if ((*te)->hooks.opacity) (*te)->hooks.opacity(1.0f);
    RGBBackColor(&back);
    return;
  }
  PenState pen;
  GetPenState(&pen);
  PenMode(patXor);
  FrameRgn(rgn);
  SetPenState(&pen);
}

void KivoTEHiliteRange(int32_t start, int32_t end, bool inactive, TEHandle te) {
  if (!te || start == end || (*te)->noDraw) return;
  TEPortScope scope(te);
  // Declared after the port scope so that it is destroyed first: the old clip must be restored
  // while the record's port is still current.
  ViewClip clip(te);
  if (!clip.ok()) return;
  RgnHandle rgn = KivoTEGetHiliteRgn(start, end, te);
  KivoTEDrawHilite(rgn, inactive, te);
  DisposeRgn(rgn);
}

// Redraws the bounding box of the region, not its exact shape, so text around an irregular region
// is drawn again too.
void KivoTERedrawRgn(TEHandle te, RgnHandle rgn) {
  if (!te || !rgn || EmptyRgn(rgn)) return;
  Rect bounds;
  GetRegionBounds(rgn, &bounds);
  TEUpdate(&bounds, te);
}

// Takes the hilite off by redrawing the text beneath it, not by inverting a second time.
void KivoTEHideSelection(TEHandle te) {
  if (!te || (*te)->selStart == (*te)->selEnd || (*te)->noDraw) return;
  RgnHandle rgn = KivoTEGetHiliteRgn((*te)->selStart, (*te)->selEnd, te);
  TERec& r = **te;
  const int32_t end = r.selEnd;
  const uint16_t shown = r.caretShown;
  // The selection is collapsed and the caret marked hidden for the length of the redraw, since
  // TEUpdate ends by drawing whatever selection the record holds. The region was computed before
  // this, from the real range, and both fields are restored afterwards.
  r.selEnd = r.selStart;
  r.caretShown = 0;
  KivoTERedrawRgn(te, rgn);
  (*te)->selEnd = end;
  (*te)->caretShown = shown;
  DisposeRgn(rgn);
}

// The counterpart of KivoTEHideSelection: the record still holds the range, so updating its area
// draws both text and hilite.
void KivoTEShowSelection(TEHandle te) {
  if (!te || (*te)->selStart == (*te)->selEnd || (*te)->noDraw) return;
  RgnHandle rgn = KivoTEGetHiliteRgn((*te)->selStart, (*te)->selEnd, te);
  KivoTERedrawRgn(te, rgn);
  DisposeRgn(rgn);
}

void KivoTEDrawSelection(TEHandle te) {
  if (!te || (*te)->noDraw) return;
  TERec& r = **te;
  if (r.active) {
    if (r.selStart != r.selEnd) {
      KivoTEHiliteRange(r.selStart, r.selEnd, false, te);
    } else if (r.caretShown) {
      const uint32_t blink = r.caretTime;
      // The caret has to be painted again over fresh text. KivoTEDrawCaret does nothing when the
      // flag already matches, so the flag is cleared first; the blink time is put back so that the
      // redraw does not shift the blink.
      r.caretShown = 0;
      r.caretTime = 0;
      KivoTEDrawCaret(te, true);
      (*te)->caretShown = 1;
      (*te)->caretTime = blink;
    }
  } else if (r.selStart != r.selEnd) {
    KivoTEHiliteRange(r.selStart, r.selEnd, true, te);
  }
}

void KivoTEDrawCaret(TEHandle te, bool show) {
  // The caret is drawn in XOR, so drawing it twice would remove it. caretShown records which state
  // is on the screen, and a request for that same state returns here.
  if (!te || ((*te)->caretShown != 0) == show) return;
  (*te)->caretShown = show ? 1 : 0;
  // The flag has changed by now even though nothing is painted while noDraw is set.
  if ((*te)->noDraw) return;
  TEPortScope scope(te);
  ViewClip clip(te);
  if (!clip.ok()) return;
  PenState pen;
  GetPenState(&pen);
  RGBColor fore, back;
  GetForeColor(&fore);
  GetBackColor(&back);
  const TERec& r = **te;
  int32_t width = r.caretWidth;
  const int32_t caretOffset = r.selStart;
  // Outside insert mode the caret is as wide as the character it stands on. It stays 8 wide at the
  // end of the text, or when the next character's point is on another line or not to the right.
  if (!KivoTEInsertMode) {
    width = 8;
    if (caretOffset < r.teLength) {
      int32_t a[2], b[2];
      TEGetPoint(caretOffset, te, a);
      TEGetPoint(KivoTENextChar(te, caretOffset), te, b);
      if (b[0] - a[0] >= 1 && b[1] == a[1]) width = b[0] - a[0];
    }
  }
  const auto height = static_cast<int32_t>(KivoTELineHeight(te, KivoTEGetLineOfOffset(caretOffset, te)));
  PenNormal();
  PenMode(patXor);
  ForeColor(blackColor);
  PenSize(Clamp16(width), 1);
  // Starts on the line's last row and draws upwards. With caretV at 50 and a height of 12 the pen
  // goes from 49 to 38, which covers twelve rows.
  MoveTo(Clamp16((*te)->caretH), Clamp16((*te)->caretV - 1));
  Line(0, Clamp16(1 - height));
  SetPenState(&pen);
  RGBForeColor(&fore);
  RGBBackColor(&back);
}

void TEIdle(TEHandle te) {
  if (!te || !(*te)->active) return;
  if ((*te)->selStart == (*te)->selEnd) {
    const uint32_t now = KivoGetTEEventHooks().tickCount();
    // Once the time is due the caret flips and the next flip is counted from now: at tick 500 with
    // an interval of 30 it falls at 530. A late call therefore causes one flip, not several.
    if (now >= (*te)->caretTime) {
      (*te)->caretTime = now + static_cast<uint32_t>(KivoGetTEEventHooks().caretTime());
      KivoTEDrawCaret(te, (*te)->caretShown == 0);
    }
  }
  KivoCaretPositionHook(Clamp16((*te)->caretV), Clamp16((*te)->caretH), nullptr);
}

// te must not be null here or in TEShowCaretOrHilite. A caret is erased whether or not the record
// is active, a range only when it is.
void TEHideCaretOrHilite(TEHandle te) {
  if ((*te)->selStart == (*te)->selEnd) KivoTEDrawCaret(te, false);
  else if ((*te)->active) KivoTEHideSelection(te);
}

void TEShowCaretOrHilite(TEHandle te) {
  // Only a range is drawn again; for an insertion point, TEIdle turns the caret back on at its
  // next blink in an active record.
  if ((*te)->selStart != (*te)->selEnd) KivoTEShowSelection(te);
}

// ---------------------------------------------------------------------------
// Lines.

void KivoTEDrawLinesPlain(TEHandle te, int32_t startOffset, int32_t endOffset, int32_t, int32_t) {
  ViewClip clip(te);
  if (!clip.ok()) return;
  const TEHooks& h = (*te)->hooks;
  TEApplyDefaultFont(te);
  h.setMode(static_cast<int16_t>((*te)->txMode));
  h.setColour(&(*te)->txColour);
  const TERec& r = **te;
  // A height of at least 1 keeps the divisions below from dividing by zero.
  const int32_t lh = r.lineHeight > 0 ? r.lineHeight : 1;
  int32_t first = LineHolding(te, startOffset), last = LineHolding(te, endOffset);
  first = std::max(first, (r.viewRect.top - r.destRect.top) / lh);
  last = std::min(last, (r.viewRect.bottom - r.destRect.top) / lh);
  if (first < 0) first = 0;
  for (int32_t line = first; line <= last && line < (*te)->nLines; ++line) {
    float indent = 0.0f;
    KivoTELineIndent(te, line, nullptr, &indent);
    const int32_t top = (*te)->destRect.top + line * lh;
    if ((*te)->eraseLines)
      EraseLineRect(te, Rect{Clamp16(top), (*te)->viewRect.left, Clamp16(top + lh), (*te)->viewRect.right});
    h.setColour(&(*te)->txColour);
    MovePen(te, static_cast<float>((*te)->destRect.left) + indent,
            static_cast<float>((*te)->destRect.top) + (*te)->fontAscent + static_cast<float>(line * lh));
    const int32_t start = (*te)->lineStarts[line];
    const int32_t end = TETrimLineEnd(te, start, (*te)->lineStarts[line + 1]);
    if (end > start) h.drawText(te, line, TEText(te), start, end - start);
  }
  const int32_t n = (*te)->nLines;
  // The space under the text is erased only if this pass reached the last line. A record without
  // lines is erased from the top of destRect, because its height is multiplied by 0.
  if ((*te)->eraseLines && (last >= n - 1 || n == 0)) {
    const int32_t below = (*te)->destRect.top + static_cast<int32_t>(TEGetHeight(n, 0, te)) * (n > 0 ? 1 : 0);
    if (below < (*te)->viewRect.bottom)
      EraseLineRect(te, Rect{Clamp16(std::max<int32_t>(below, (*te)->viewRect.top)), (*te)->viewRect.left,
                             (*te)->viewRect.bottom, (*te)->viewRect.right});
  }
}

void KivoTEDrawLinesStyled(TEHandle te, int32_t startOffset, int32_t endOffset, int32_t, int32_t) {
  ViewClip clip(te);
  if (!clip.ok()) return;
  TEStyleHandle s = (*te)->styleRec;
  const int32_t n = (*te)->nLines;
  // drawBeyondView lifts the lower limit here and the test against the top of the view further
  // down.
  const int32_t limit = (*te)->drawBeyondView ? 999999 : (*te)->viewRect.bottom;
  const int32_t first = LineHolding(te, startOffset), last = LineHolding(te, endOffset);
  float top = static_cast<float>((*te)->destRect.top);
  for (int32_t line = 0; line < first && line < n; ++line) top += KivoTELineHeight(te, line);
  std::vector<Segment> segs;
  int32_t line = first;
  for (; line <= last && line < n && top < static_cast<float>(limit); ++line) {
    const float height = KivoTELineHeight(te, line);
    // A line wholly above the view is not drawn, but its height is still added to top below, or
    // the lines after it would be misplaced.
    if (top + height > static_cast<float>((*te)->viewRect.top) || (*te)->drawBeyondView) {
      const int16_t* heights = TELineHeights(s);
      const float ascent = heights ? heights[line * 2 + 1] * (*s)->scale : 0.0f;
      float indent = 0.0f;
      KivoTELineIndent(te, line, nullptr, &indent);
      const Rect lineRect{Clamp16(static_cast<int32_t>(top)), (*te)->viewRect.left,
                          Clamp16(static_cast<int32_t>(top + height)), (*te)->viewRect.right};
      if ((*te)->eraseLines) {
        if ((*te)->textAngle != 0) EraseTurnedRect(te, lineRect);
        else EraseLineRect(te, lineRect);
      }
      const int32_t start = (*te)->lineStarts[line];
      const int32_t end = TETrimLineEnd(te, start, (*te)->lineStarts[line + 1]);
      CutSegments(te, start, end, segs);
      DrawSegments(te, line, segs, static_cast<float>((*te)->destRect.left) + indent, top + ascent);
    }
    top += height;
  }
  // line reaches n only when the loop ran past the last line; after an earlier stop there may be
  // text further down that must not be erased.
  if ((*te)->eraseLines && line >= n && top < static_cast<float>((*te)->viewRect.bottom)) {
    const Rect below{Clamp16(std::max<int32_t>(static_cast<int32_t>(top), (*te)->viewRect.top)),
                     (*te)->viewRect.left, (*te)->viewRect.bottom, (*te)->viewRect.right};
    if ((*te)->textAngle != 0) EraseTurnedRect(te, below);
    else EraseLineRect(te, below);
  }
}

// Chooses the styled or the plain drawer by the presence of a style record, and puts the port's
// text angle and both colours back afterwards, so drawing a record leaves them as they were.
void KivoTEDrawLines(TEHandle te, int32_t startOffset, int32_t endOffset, int32_t top, int32_t limit) {
  if (!te || !qd.thePort) return;
  RGBColor fore, back;
  GetForeColor(&fore);
  GetBackColor(&back);
  {
    TETextStateScope state;
    KivoPort* port = qd.thePort;
    const float angle = port->txAngle;
    // The port carries the record's angle only while the lines are drawn; it is restored before
    // the afterDraw hook runs.
    port->txAngle = static_cast<float>((*te)->textAngle);
    if ((*te)->styleRec) KivoTEDrawLinesStyled(te, startOffset, endOffset, top, limit);
    else KivoTEDrawLinesPlain(te, startOffset, endOffset, top, limit);
    port->txAngle = angle;
    if ((*te)->hooks.afterDraw) (*te)->hooks.afterDraw(te, startOffset, endOffset, top, limit);
  }
  RGBForeColor(&fore);
  RGBBackColor(&back);
}

void KivoTERedrawLines(TEHandle te, int32_t startOffset, int32_t endOffset, int32_t top) {
  if (!te || (*te)->noDraw) return;
  TEPortScope scope(te);
  // The caret or hilite is removed while the old picture is still in place, then drawn again over
  // the new text below.
  TEHideCaretOrHilite(te);
  const int32_t length = (*te)->teLength;
  startOffset = std::clamp(startOffset, 0, length);
  endOffset = std::clamp(endOffset, startOffset, length);
  (void)endOffset;
  // Drawing runs to the end of the text whatever endOffset says, so lines that moved after the
  // changed ones are drawn as well.
  KivoTEDrawLines(te, startOffset, length, top, static_cast<int32_t>(TEGetHeight((*te)->nLines, 0, te)));
  KivoTEDrawSelection(te);
  KivoTESetCaretPoint(te, (*te)->selStart == (*te)->selEnd ? (*te)->selStart : (*te)->activeEnd);
}

void TERecalcAndRedraw(TEHandle te, int32_t start, int32_t end, int32_t delta) {
  int32_t first = 0, last = 0;
  KivoTERecalcLines(start, end, delta, te, &first, &last);
  KivoTERedrawLines(te, first, last, 0);
}

void TEUpdate(const Rect* r, TEHandle te) {
  if (!te || !r || (*te)->noDraw) return;
  TEPortScope scope(te);
  const Rect view = (*te)->viewRect;
  Rect narrowed;
  // Without overlap the record is left untouched. Otherwise viewRect is narrowed for the length of
  // the drawing, which makes the clip and the line drawers keep to that part. The original is held
  // by value, because r may point at the record's own viewRect, as it does in TESelView.
  if (!SectRect(&view, r, &narrowed)) return;
  (*te)->viewRect = narrowed;
  KivoTEDrawLines(te, 0, (*te)->teLength, 0, 0);
  KivoTEDrawSelection(te);
  (*te)->viewRect = view;
}

void TEScroll(int32_t dh, int32_t dv, TEHandle te) {
  if (!te || (dh == 0 && dv == 0) || (*te)->noDraw) return;
  TEPortScope scope(te);
  // The caret is erased at its old place first; otherwise its pixels would be scrolled along with
  // the text.
  if ((*te)->selStart == (*te)->selEnd) KivoTEDrawCaret(te, false);
  KivoTELongRect& d = (*te)->destRect;
  // Only the text's rectangle moves; viewRect stays where it is on the screen.
  d.left += dh;
  d.right += dh;
  d.top += dv;
  d.bottom += dv;
  RgnHandle update = NewRgn();
  if (update) {
    {
      // Limits the scroll to the view and ends with this block, so the old clip is back before the
      // uncovered part is erased and redrawn.
      ViewClip clip(te);
      const Rect view = (*te)->viewRect;
      ScrollRect(&view, Clamp16(dh), Clamp16(dv), update);
    }
    Rect bounds;
    GetRegionBounds(update, &bounds);
    if (!EmptyRect(&bounds)) {
      EraseLineRect(te, bounds);
      // One pixel more on each side is redrawn than was uncovered.
      InsetRect(&bounds, -1, -1);
      TEUpdate(&bounds, te);
    }
    DisposeRgn(update);
  }
  KivoTESetCaretPoint(te, (*te)->selStart == (*te)->selEnd ? (*te)->selStart : (*te)->activeEnd);
}

void TESelView(TEHandle te) {
  if (!te || !(*te)->autoView || (*te)->teLength == 0) return;
  int32_t a[2];
  TEGetPoint((*te)->activeEnd, te, a);
  const auto h = static_cast<int32_t>(KivoTELineHeight(te, KivoTEGetLineOfOffset((*te)->activeEnd, te)));
  const Rect& view = (*te)->viewRect;
  int32_t dv = 0, dh = 0;
  // a[1] is the bottom of the line, so the top test subtracts its height. With the bottom at 210
  // and the view ending at 200, dv is -10 and the text moves up.
  if (a[1] - h < view.top) dv = view.top - (a[1] - h);
  else if (a[1] > view.bottom) dv = view.bottom - a[1];
  // Past the right edge one pixel more is taken: a position of 305 with the edge at 300 gives -6
  // and lands on 299, inside the view.
  if (a[0] < view.left) dh = view.left - a[0];
  else if (a[0] > view.right) dh = view.right - a[0] - 1;
  if (dh == 0 && dv == 0) return;
  if ((*te)->selStart != (*te)->selEnd) TEUpdate(&(*te)->viewRect, te);
  TEScroll(dh, dv, te);
}

// Scrolls the text when the drag has left the view, then returns 1, which lets the loop in TEClick
// go on.
int16_t KivoTEClickLoop(int32_t offset, TEHandle te) {
  int32_t p[2];
  TEGetPoint(offset, te, p);
  const auto h = static_cast<int32_t>(KivoTELineHeight(te, KivoTEGetLineOfOffset(offset, te)));
  const Rect view = (*te)->viewRect;
  const KivoTELongRect d = (*te)->destRect;
  const auto textBottom = d.top + static_cast<int32_t>(TEGetHeight((*te)->nLines, 0, te));
  int32_t dh = 0, dv = 0;
  if (p[0] < view.left) dh = std::min(view.left - p[0], std::max(0, view.left - d.left));
  else if (p[0] > view.right) dh = -std::min(p[0] - view.right, std::max(0, d.right - view.right));
  // The distance is limited to what is still hidden on that side, so a drag cannot pull the text
  // past its end. With the point at 215, the view ending at 200 and the text at 300, dv is -15;
  // with no text hidden it is 0.
  if (p[1] - h + 1 < view.top) dv = std::min(view.top - (p[1] - h), std::max(0, view.top - d.top));
  else if (p[1] > view.bottom) dv = -std::min(p[1] - view.bottom, std::max(0, textBottom - view.bottom));
  TEScroll(dh, dv, te);
  return 1;
}

// Recomputes the lines without drawing; the changed range that comes back is dropped, so showing
// the result is left to the caller.
void TECalText(TEHandle te) {
  if (!te) return;
  int32_t first = 0, last = 0;
  KivoTERecalcLines(-1, -1, -1, te, &first, &last);
}

// ---------------------------------------------------------------------------
// Text boxes.

void TETextBox(const void* text, int32_t length, const Rect* eraseRect, const Rect* box, bool relayout, bool centre,
               int16_t justification, int32_t encoding) {
  if (!box || !qd.thePort) return;
  // The record lives only for this call: it is filled, drawn and disposed of, with the box serving
  // as both text and view rectangle.
  TEHandle te = TENew(box, box);
  if (!te) return;
  (*te)->encoding = encoding;
  if (eraseRect && !EmptyRect(eraseRect)) {
    RGBColor back;
    GetBackColor(&back);
    KivoEraseRectWithColor(eraseRect, &back);
    (*te)->backColour = back;  // the lines are erased in the same colour
  } else {
    (*te)->eraseLines = 0;
  }
  (*te)->just = justification;
  TESetText(text, length, te);
  // An inactive record with an empty selection draws neither caret nor outline in
  // KivoTEDrawSelection.
  TEDeactivate(te);
  // Any new line breaking has to come before the centring, which multiplies by the number of
  // lines.
  if (relayout) KivoTEBreakLines(0, (*te)->nLines, 0, te);
  if (centre) {
    FontInfo info;
    GetFontInfo(&info);
    const auto height = static_cast<int32_t>(info.ascent + 0.5f + info.descent) * (*te)->nLines;
    const int32_t room = box->bottom - box->top;
    // Three lines of 16 in a box 100 high leave 52, so the rectangle is moved in by 26 at top and
    // bottom. Text as high as the box or higher starts at its top.
    if (room > height) {
      Rect inset = *box;
      InsetRect(&inset, 0, Clamp16((room - height) / 2));
      KivoRectToLongRect(&inset, &(*te)->destRect);
      (*te)->viewRect = inset;
    }
  }
  KivoTEDrawLines(te, 0, (*te)->teLength, 0, 0);
  KivoTEDrawSelection(te);
  TEDispose(te);
}

// The box is also passed as the area to erase, so the background under the text is cleared;
// KivoTETextBoxUTF8 does the same.
void KivoTETextBoxBytes(const void* text, int32_t length, const Rect* box, int16_t justification) {
  TETextBox(text, length, box, box, false, false, justification, kTEEncodingBytes);
}

void KivoTETextBoxUTF8(const void* text, int32_t length, const Rect* box, int16_t justification) {
  TETextBox(text, length, box, box, false, false, justification, kTEEncodingUTF8);
}
