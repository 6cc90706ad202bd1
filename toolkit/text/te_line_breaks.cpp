// TextEdit line breaking: line starts brought up to date after an edit, paragraph by paragraph, with word breaks, long words split between characters, and per-line heights of styled records.
//
// How line starts are kept: the record ends in nLines + 1 int32 offsets. Line
// i covers the bytes [lineStarts[i], lineStarts[i + 1]) and the entry after
// the last line always holds the text's length. A paragraph ends after CR or
// LF (a CR LF or LF CR pair ends it once), so a paragraph end is always a line
// start; soft breaks fall inside paragraphs, after the blank that ends a word.
// An edit only disturbs the paragraph it touches: the lines before it keep
// their entries, the lines after it keep theirs shifted by the change of
// length, and only the paragraph's own lines are broken again, reusing old
// entries where they still match so that the caller redraws as little as
// possible. A styled record keeps a parallel table of two int16 per line
// (height and ascent) that is moved with the entries.
//
// Breaking costs time linear in the text: a line's break is searched in a
// window from its start that is just wider than the line (windows double
// until one is), never in the whole rest of its paragraph, so that one long
// paragraph or one long word does not make every line measure it again.
#include <algorithm>
#include <cstring>
#include <vector>

#include "toolkit/text/te_internal.h"
#include "toolkit/text/text.h"

namespace {

// The first CR or LF at or after `from`, or the length.
int32_t NextLineEnd(TEHandle te, int32_t from) {
  const char* text = TEText(te);
  const int32_t length = (*te)->teLength;
  for (int32_t i = from; i < length; ++i)
    if (TEIsLineEnd(static_cast<uint8_t>(text[i]))) return i;
  return length;
}

// The offset just after the paragraph whose line end is at `at` (CR LF or LF
// CR end it once), or the length.
int32_t AfterLineEnd(TEHandle te, int32_t at) {
  const char* text = TEText(te);
  const int32_t length = (*te)->teLength;
  if (at >= length) return length;
  const auto c = static_cast<uint8_t>(text[at]);
  if (at + 1 < length) {
    const auto d = static_cast<uint8_t>(text[at + 1]);
    if (TEIsLineEnd(d) && d != c) return at + 2;
  }
  return at + 1;
}

// The offset just after the paragraph end at or after `from`, or the length.
int32_t ParagraphEnd(TEHandle te, int32_t from, int32_t limit) {
  const int32_t at = NextLineEnd(te, from);
  return at < limit ? AfterLineEnd(te, at) : std::min((*te)->teLength, limit);
}

// The paragraph end of each line start of one breaking pass, scanning the
// text once: the line end found for an earlier start still holds for every
// later start before it.
class ParagraphEnds {
 public:
  explicit ParagraphEnds(TEHandle te) : te_(te) {}
  int32_t Of(int32_t from) {
    if (from < scannedFrom_ || from > lineEnd_) {
      scannedFrom_ = from;
      lineEnd_ = NextLineEnd(te_, from);
    }
    return AfterLineEnd(te_, lineEnd_);
  }

 private:
  TEHandle te_;
  int32_t scannedFrom_ = 0;
  int32_t lineEnd_ = -1;
};

// KivoTEPrevWordStart that looks no further back than `floor` (answering
// `floor` there): a break before the line's start is no break.
int32_t PrevWordStartAfter(TEHandle te, int32_t offset, int32_t floor) {
  int32_t at = KivoTEPrevChar(te, offset);
  while (at > floor && TEIsWordByte(te, at)) at = KivoTEPrevChar(te, at);
  return std::max(at, floor);
}

// KivoTENextWordEnd that looks no further than `limit` (answering `limit`
// there): a break past the searched window is no break either.
int32_t NextWordEndBefore(TEHandle te, int32_t offset, int32_t limit) {
  int32_t at = KivoTENextChar(te, offset);
  while (at < limit && TEIsWordByte(te, at)) at = KivoTENextChar(te, at);
  return std::min(at, limit);
}

int32_t LineHolding(TEHandle te, int32_t offset) { return TELineHolding(te, offset, (*te)->nLines); }

// Sets a styled line's height and ascent from the runs it holds.
void SetLineMetrics(TEHandle te, int32_t line, int32_t start, int32_t end) {
  TEStyleHandle s = (*te)->styleRec;
  if (!s || !(*s)->lineHeights) return;
  if (GetHandleSize((*s)->lineHeights) < (line + 1) * 4) return;
  float height = -1.0f, ascent = -1.0f;
  int32_t run = KivoFindStyleRun(start, s);
  if (run < 0) run = (*s)->nRuns - 1;
  for (; run >= 0 && run < (*s)->nRuns; ++run) {
    if ((*s)->runs[run].start >= end && (*s)->runs[run].start > start) break;
    if (const KivoTEStyleEntry* e = TEEntryAt(s, (*s)->runs[run].styleIndex)) {
      height = std::max(height, e->lineHeight);
      ascent = std::max(ascent, e->ascent);
    }
  }
  int16_t* heights = TELineHeights(s);
  if (height >= 0.0f) heights[line * 2] = static_cast<int16_t>(height + (*te)->lineSpacing);
  if (ascent >= 0.0f) heights[line * 2 + 1] = static_cast<int16_t>(ascent);
}

// Makes a table hold at least `bytes`: one that grows takes room for half as
// much again, so that breaking a long text a line at a time copies its
// tables a few times rather than once a line. Shrinking gives the room back.
bool ResizeTable(Handle h, int32_t bytes, bool shrink) {
  const int32_t have = GetHandleSize(h);
  if (shrink) return bytes == have || TEResize(h, bytes);
  if (bytes <= have) return true;
  const int64_t roomy = std::max<int64_t>(bytes, int64_t{have} + have / 2 + 64);
  return (roomy <= 0x7FFFFFF0 && TEResize(h, static_cast<int32_t>(roomy))) || TEResize(h, bytes);
}

bool ResizeLines(TEHandle te, int32_t lines, bool shrink = false) {
  if (!ResizeTable(reinterpret_cast<Handle>(te), TERecordSize(lines), shrink)) return false;
  if (TEStyleHandle s = (*te)->styleRec) {
    if ((*s)->lineHeights && !ResizeTable((*s)->lineHeights, std::max(lines, 1) * 4, shrink)) return false;
  }
  return true;
}

// The last character boundary after start, up to end, whose width from start
// fits in room; at least one character. End itself counts: the rest of a
// long word exactly as wide as the line stays on one line.
int32_t LastFittingBoundary(TEHandle te, int32_t line, int32_t start, int32_t end, float room) {
  int32_t lo = KivoTENextChar(te, start);
  if (lo >= end || KivoTEMeasureRange(te, line, start, lo) > room) return std::min(lo, end);
  if (KivoTEMeasureRange(te, line, start, end) <= room) return end;
  int32_t hi = end;
  for (;;) {
    int32_t mid = lo + (hi - lo) / 2;
    mid = KivoTEPrevChar(te, mid + 1);
    if (mid <= lo) break;
    if (KivoTEMeasureRange(te, line, start, mid) <= room) lo = mid;
    else hi = mid;
  }
  return lo;
}

// Where a line from s that cannot hold all of [s, e) ends; e lies within the
// paragraph, which ends at paragraphEnd (the line may reach up to limit).
// measured: the width of [s, e).
int32_t FindBreak(TEHandle te, int32_t line, int32_t s, int32_t e, float width, float measured, int32_t paragraphEnd,
                  int32_t limit) {
  const int32_t lineStart = s;
  float room = width;
  int32_t fitting = s;
  while (e > s) {
    // Guess by proportion; a zero width gives no proportion to go by.
    int32_t guess = e;
    if (measured > 0.0f) guess = s + static_cast<int32_t>(static_cast<float>(e - s) * room / measured);
    int32_t candidate = PrevWordStartAfter(te, std::min(e, guess), s);
    if (candidate <= s) candidate = NextWordEndBefore(te, s, e);
    if (candidate >= e) candidate = PrevWordStartAfter(te, e, s);
    if (candidate <= s || candidate >= e) break;
    const float w = KivoTEMeasureRange(te, line, s, candidate);
    if (w <= room) {
      s = candidate;
      fitting = candidate;
      room -= w;
      measured -= w;
    } else {
      e = candidate;
      measured = w;
    }
  }
  if (fitting == lineStart) {
    // No word fits: a long word stays whole or is split between characters
    // (no further than e, which is already too wide).
    if (width > 31999.0f || (*te)->keepLongWords) {
      int32_t end = std::min(KivoTENextWordEnd(te, lineStart), limit);
      if (end < paragraphEnd && !TEIsWordByte(te, end)) end = KivoTENextChar(te, end);
      return end;
    }
    return LastFittingBoundary(te, line, lineStart, e, width);
  }
  // The blank that ends the last word stays at the end of the line.
  if (fitting < paragraphEnd && !TEIsWordByte(te, fitting)) fitting = KivoTENextChar(te, fitting);
  return fitting;
}

// Whether [s, e) fits in width; when it does not, *window is an end in
// (s, e] whose stretch is already too wide and *measured that stretch's
// width. Windows from s double in length from `first` bytes, so that a line
// costs about twice its own length to place.
bool StretchFits(TEHandle te, int32_t line, int32_t s, int32_t e, float width, int32_t first, int32_t* window,
                 float* measured) {
  for (int32_t span = std::max<int32_t>(first, 16);; span = span > (e - s) / 2 ? e - s : span * 2) {
    const bool whole = span >= e - s;
    // Back to a character boundary, as the searches below expect.
    const int32_t end = whole ? e : std::max(KivoTEPrevChar(te, s + span + 1), KivoTENextChar(te, s));
    if (whole && KivoTEEstimateWidth(te, line, s, e - s, false) < width) return true;
    const float w = KivoTEMeasureRange(te, line, s, end);
    if (!(w < width)) {
      *window = end;
      *measured = w;
      return false;
    }
    if (whole) return true;
  }
}

}  // namespace

int32_t KivoTENextWordEnd(TEHandle te, int32_t offset) {
  const int32_t length = (*te)->teLength;
  int32_t at = KivoTENextChar(te, offset);
  while (at < length && TEIsWordByte(te, at)) at = KivoTENextChar(te, at);
  return at;
}

int32_t KivoTEPrevWordStart(TEHandle te, int32_t offset) {
  int32_t at = KivoTEPrevChar(te, offset);
  while (at > 0 && TEIsWordByte(te, at)) at = KivoTEPrevChar(te, at);
  return at > 0 || !TEIsWordByte(te, 0) ? at : 0;
}

void KivoTEInsertLines(int32_t index, int32_t count, TEHandle te) {
  if (count == 0) return;
  const int32_t n = (*te)->nLines;
  if (count < 0 && index - count > n) count = index - n;
  if (!ResizeLines(te, n + std::max(count, 0))) return;
  TERec& r = **te;
  TEStyleHandle s = r.styleRec;
  int16_t* heights = s ? TELineHeights(s) : nullptr;
  if (count > 0) {
    std::memmove(&r.lineStarts[index + count], &r.lineStarts[index], sizeof(int32_t) * static_cast<size_t>(n + 1 - index));
    if (heights && n > index)
      std::memmove(heights + (index + count) * 2, heights + index * 2, 4 * static_cast<size_t>(n - index));
  } else {
    std::memmove(&r.lineStarts[index], &r.lineStarts[index - count], sizeof(int32_t) * static_cast<size_t>(n + 1 - index + count));
    if (heights)
      std::memmove(heights + index * 2, heights + (index - count) * 2, 4 * static_cast<size_t>(n - index + count));
  }
  r.nLines = n + count;
  if (count < 0) ResizeLines(te, r.nLines, true);
  // The lines beside the change take their heights from their runs again.
  for (int32_t line : {index - 1, index}) {
    if (line >= 0 && line < (*te)->nLines)
      SetLineMetrics(te, line, (*te)->lineStarts[line], (*te)->lineStarts[line + 1]);
  }
}

int16_t KivoTEBreakLines(int32_t firstLine, int32_t lastOldLine, int32_t delta, TEHandle te) {
  int16_t changed = 0;
  const int32_t length = (*te)->teLength;
  int32_t line = firstLine;
  if (firstLine == lastOldLine && firstLine != 0) --line;
  if (line < 0) line = 0;
  if ((*te)->nLines == 0 && length > 0) {
    (*te)->lineStarts[0] = 0;
    if (!ResizeLines(te, 1)) return 0;
    (*te)->nLines = 1;
    (*te)->lineStarts[1] = 0;
    if (lastOldLine < 1) lastOldLine = 1;
    changed = 1;
  }
  lastOldLine = std::clamp(lastOldLine, line, (*te)->nLines);
  for (int32_t i = lastOldLine; i <= (*te)->nLines; ++i) (*te)->lineStarts[i] += delta;
  (*te)->lineStarts[(*te)->nLines] = length;
  const int32_t workEnd = (*te)->lineStarts[lastOldLine];
  const float width = static_cast<float>(std::clamp((*te)->destRect.right - (*te)->destRect.left, 0, 32000));
  TEPortScope port(te);
  TETextStateScope state;
  int32_t oldLimit = lastOldLine;  // entries [line + 1, oldLimit) may be reused
  int32_t s = (*te)->lineStarts[line];
  ParagraphEnds paragraphs(te);
  int32_t previousLength = 0;
  while (s < workEnd) {
    const int32_t paragraphEnd = paragraphs.Of(s);
    const int32_t e = std::min(paragraphEnd, workEnd);
    int32_t lineEnd = e;
    int32_t window = e;
    float measured = 0.0f;
    if (!StretchFits(te, line, s, e, width, 2 * previousLength, &window, &measured)) {
      const TEWrapTestProc wrap = (*te)->hooks.wrapTest;
      const bool keep = (*te)->noWrap || (wrap && wrap(te, s, e - s) == 0);
      if (!keep) lineEnd = FindBreak(te, line, s, window, width, measured, paragraphEnd, e);
    }
    if (lineEnd <= s) lineEnd = KivoTENextChar(te, s);  // every line takes a character
    const int32_t next = line + 1;
    if (next < oldLimit) {
      (*te)->lineStarts[next] = lineEnd;
    } else if ((*te)->lineStarts[next] != lineEnd) {
      KivoTEInsertLines(next, 1, te);
      if ((*te)->nLines <= next) break;  // no memory: the lines stay as they were
      ++oldLimit;
      (*te)->lineStarts[next] = lineEnd;
      changed = 1;
    }
    SetLineMetrics(te, line, s, lineEnd);
    previousLength = lineEnd - s;
    s = lineEnd;
    line = next;
  }
  if (line < oldLimit) {
    KivoTEInsertLines(line, -(oldLimit - line), te);
    changed = 1;
  }
  return changed;
}

void KivoTERecalcLines(int32_t start, int32_t end, int32_t delta, TEHandle te, int32_t* firstChanged,
                       int32_t* lastChanged) {
  int32_t first = 0, last = 0;
  const int32_t length = (*te)->teLength;
  if (length == 0) {
    ResizeLines(te, 0, true);
    (*te)->nLines = 0;
    (*te)->lineStarts[0] = 0;
    SetLineMetrics(te, 0, 0, 0);
  } else if (start < 0) {
    (*te)->nLines = 0;
    (*te)->lineStarts[0] = 0;
    KivoTEBreakLines(0, 0, length, te);
    last = length - 1;
  } else {
    if (start > length) start = length;
    // The first line of the paragraph (of the one before when the edit follows its end).
    int32_t firstLine = LineHolding(te, std::max(0, start - 1));
    const char* text = TEText(te);
    while (firstLine > 0 && !TEIsLineEnd(static_cast<uint8_t>(text[(*te)->lineStarts[firstLine] - 1]))) --firstLine;
    const int32_t startLine = std::max(firstLine, LineHolding(te, start));
    std::vector<int32_t> oldStarts((*te)->lineStarts + firstLine, (*te)->lineStarts + startLine + 1);
    const int32_t oldStartLineEnd = startLine < (*te)->nLines ? (*te)->lineStarts[startLine + 1] : length - delta;
    int32_t paraEnd = ParagraphEnd(te, delta < 0 ? start : std::min(length, start + delta), length);
    paraEnd = std::max(paraEnd, std::min(end, length));
    const int32_t lastOld = paraEnd >= length ? (*te)->nLines : LineHolding(te, paraEnd + 1 - delta);
    const int16_t changed = KivoTEBreakLines(firstLine, lastOld, delta, te);
    last = changed ? length - 1 : (delta != 0 ? paraEnd - 1 : oldStartLineEnd - 1);
    first = (*te)->lineStarts[firstLine];
    if ((*te)->just == 0) {
      // Left-justified: the lines before the first that moved are as they were.
      int32_t moved = static_cast<int32_t>(oldStarts.size());
      for (int32_t i = 1; i < static_cast<int32_t>(oldStarts.size()); ++i) {
        if (firstLine + i > (*te)->nLines || (*te)->lineStarts[firstLine + i] != oldStarts[i]) {
          moved = i;
          break;
        }
      }
      first = moved < static_cast<int32_t>(oldStarts.size()) ? (*te)->lineStarts[firstLine + moved - 1] : start;
      first = std::min(first, start);
    }
  }
  if (first > last) std::swap(first, last);
  if (first < 0) first = 0;
  (*te)->lineStarts[(*te)->nLines] = (*te)->teLength;
  if (firstChanged) *firstChanged = first;
  if (lastChanged) *lastChanged = last;
}

void KivoTEStyleFromPort(TEHandle te) {
  TEStyleHandle s = te ? (*te)->styleRec : nullptr;
  if (!s) return;
  KivoTEStyleEntry entry{};
  if (KivoPort* port = (*te)->inPort ? (*te)->inPort : qd.thePort) {
    entry.font = static_cast<uint16_t>(port->txFont);
    entry.size = port->txSize;
    entry.face = port->txFace;
  }
  KivoTEResetStyle(s, &entry, (*te)->teLength, te);
  s = (*te)->styleRec;
  if (const KivoTEStyleEntry* e = TEEntryAt(s, 0)) {
    int16_t* heights = TELineHeights(s);
    if (heights && e->lineHeight >= 0.0f) heights[0] = static_cast<int16_t>(e->lineHeight + (*te)->lineSpacing);
    if (heights && e->ascent >= 0.0f) heights[1] = static_cast<int16_t>(e->ascent);
  }
  TextStyle style{};
  style.tsFont = entry.font;
  style.tsFace = entry.face;
  style.tsSize = static_cast<int16_t>(entry.size);
  TESetStyle(doAll, &style, false, te);
}
