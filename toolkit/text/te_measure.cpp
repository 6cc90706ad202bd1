// TextEdit measuring and hit testing: UTF-8 character steps, direction classes, lines of offsets, line heights, widths, the point of an offset and the offset of a point.
#include <cmath>
#include <optional>
#include <utility>

#include "toolkit/text/te_internal.h"

// ---------------------------------------------------------------------------
// Character boundaries.

namespace {
// The length comes from the lead byte alone. Bytes that cannot lead count as 1, so stepping still
// advances through malformed text.
int32_t SequenceLength(uint8_t lead) {
  if (lead < 0x80) return 1;
  if (lead >= 0xC0 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF7) return 4;
  if (lead >= 0xF8 && lead <= 0xFB) return 5;
  if (lead >= 0xFC && lead <= 0xFD) return 6;
  return 1;  // continuation bytes, 0xFE and 0xFF
}
bool IsContinuation(uint8_t c) { return c >= 0x80 && c <= 0xBF; }
}  // namespace

// For an offset inside the text the result is greater than the offset, so loops that step with it
// end. With E2 82 AC at 0, offsets 0, 1 and 2 all answer 3.
int32_t KivoUTF8NextChar(const char* text, int32_t offset, int32_t length) {
  if (offset >= length) return length;
  if (offset < 0) return 0;
  const auto* b = reinterpret_cast<const uint8_t*>(text);
  const uint8_t c = b[offset];
  if (c < 0x80) return offset + 1;
  if (!IsContinuation(c)) {
    const int32_t end = offset + SequenceLength(c);
    // A sequence cut off by the end of the text is stepped through a byte at a time.
    return end > length ? offset + 1 : end;
  }
  // Inside a sequence: the end of the sequence its lead byte starts.
  for (int32_t back = 1; back <= 5 && offset - back >= 0; ++back) {
    const uint8_t lead = b[offset - back];
    if (IsContinuation(lead)) continue;
    const int32_t end = offset - back + SequenceLength(lead);
    // The lead's sequence counts only if it reaches past this byte and stays within the text; a
    // stray continuation byte, as in 41 80, is a character of its own.
    return end > offset + 1 && end <= length ? end : offset + 1;
  }
  return offset + 1;
}

// Walks back over continuation bytes to a lead whose sequence reaches the offset, else steps one
// byte. With E2 82 AC at 0, offsets 3 and 2 both answer 0.
int32_t KivoUTF8PrevChar(const char* text, int32_t offset, int32_t length) {
  if (offset < 1) return offset < 0 ? 0 : offset;
  if (offset > length) offset = length;
  const auto* b = reinterpret_cast<const uint8_t*>(text);
  if (offset == 1 || b[offset - 1] < 0x80) return offset - 1;
  int32_t p = offset - 1;
  int32_t continuations = 0;
  while (p >= 0 && IsContinuation(b[p]) && continuations < 6) {
    --p;
    ++continuations;
  }
  if (p >= 0 && !IsContinuation(b[p]) && b[p] >= 0xC0 && p + SequenceLength(b[p]) >= offset) return p;
  return offset - 1;
}

// Answers 2 for the Hebrew block, 1 for Arabic, Syriac, Thaana and the Arabic presentation forms,
// and 0 for everything else.
int16_t KivoRightToLeftClass(uint16_t c) {
  if (c >= 0x0590 && c <= 0x05FF) return 2;
  if ((c >= 0x0600 && c <= 0x06FF) || (c >= 0x0700 && c <= 0x074F) || (c >= 0x0780 && c <= 0x07BF) ||
      (c >= 0xFB50 && c <= 0xFDFF) || (c >= 0xFE70 && c <= 0xFEFF))
    return 1;
  return 0;
}

int32_t KivoTENextChar(TEHandle te, int32_t offset) {
  const int32_t length = (*te)->teLength;
  if (offset >= length) return length;
  if (offset < 0) return 0;
  return TEIsUTF8(te) ? KivoUTF8NextChar(TEText(te), offset, length) : offset + 1;
}

// An offset past the end is only brought back to the length, not stepped: 12 in a text of 10 bytes
// answers 10, not 9.
int32_t KivoTEPrevChar(TEHandle te, int32_t offset) {
  if (offset <= 0) return 0;
  const int32_t length = (*te)->teLength;
  if (offset > length) return length;
  return TEIsUTF8(te) ? KivoUTF8PrevChar(TEText(te), offset, length) : offset - 1;
}

// ---------------------------------------------------------------------------
// Lines and heights.

namespace {
// A final CR or LF opens an empty line that nLines does not count but the caret can stand on.
bool EndsInLineEnd(TEHandle te) {
  const int32_t length = (*te)->teLength;
  return length > 0 && TEIsLineEnd(static_cast<uint8_t>(TEText(te)[length - 1]));
}
}  // namespace

// maxLine may be nLines, since the entry after the last line holds the text's length. With starts
// 0, 5, 9 and two lines, offset 6 answers 1 and offset 9 answers 2.
int32_t TELineHolding(TEHandle te, int32_t offset, int32_t maxLine) {
  const TERec& r = **te;
  if (r.nLines <= 0) return 0;
  int32_t lo = 0, hi = maxLine;
  while (lo < hi) {
    // Rounding up makes lo = mid advance when hi is lo + 1; rounding down would loop forever.
    const int32_t mid = (lo + hi + 1) / 2;
    if (r.lineStarts[mid] <= offset) lo = mid;
    else hi = mid - 1;
  }
  return lo;
}

// The answer can be nLines itself, for the offset after a final CR or LF, so callers must check it
// before reading lineStarts[line + 1].
int32_t KivoTEGetLineOfOffset(int32_t offset, TEHandle te) {
  const TERec& r = **te;
  if (r.nLines <= 0 || r.teLength == 0) return 0;
  if (offset < 0) offset = 0;
  if (offset > r.teLength) offset = r.teLength;
  const int32_t lo = TELineHolding(te, offset, r.nLines);
  if (lo > 0 && r.lineStarts[lo] == offset && !TEIsLineEnd(static_cast<uint8_t>(TEText(te)[offset - 1])))
    return lo - 1;  // a soft line start belongs to the end of the line before
  if (lo == r.nLines && !EndsInLineEnd(te)) return r.nLines - 1;
  return lo;
}

float KivoTELineHeight(TEHandle te, int32_t line) {
  const TERec& r = **te;
  if (!r.styleRec) return static_cast<float>(r.lineHeight);
  TEStyleHandle s = r.styleRec;
  const int16_t* heights = TELineHeights(s);
  if (!heights) return 0.0f;
  const int32_t entries = GetHandleSize((*s)->lineHeights) / 4;
  // The table has 4 bytes per line, a height and an ascent. Lines past the end, such as the empty
  // one after a final CR, borrow the last line's height.
  if (line >= entries) line = entries - 1;
  if (line >= r.nLines && r.nLines > 0) line = r.nLines - 1;
  if (line < 0) line = 0;
  return heights[line * 2] * (*s)->scale;
}

// Both line numbers are inclusive and may come in either order, so the height from 0 to a line
// reaches that line's bottom.
float TEGetHeight(int32_t endLine, int32_t startLine, TEHandle te) {
  if (!te) return 0.0f;
  const int32_t n = (*te)->nLines;
  if (endLine < startLine) std::swap(endLine, startLine);
  const int32_t last = EndsInLineEnd(te) ? n : n - 1;
  if (startLine < 0) startLine = 0;
  if (endLine > last) endLine = last;
  // An empty text still stands one line tall.
  if ((*te)->nLines == 0 && startLine == 0 && endLine < 0) endLine = 0;
  float height = 0.0f;
  if (!(*te)->styleRec) return static_cast<float>((*te)->lineHeight) * static_cast<float>(endLine - startLine + 1 > 0 ? endLine - startLine + 1 : 0);
  for (int32_t i = startLine; i <= endLine; ++i) height += KivoTELineHeight(te, i);
  return height;
}

// ---------------------------------------------------------------------------
// Widths.

float KivoTEMeasureRange(TEHandle te, int32_t line, int32_t start, int32_t end) {
  const char* text = TEText(te);
  if (!text) return 0.0f;
  end = TETrimLineEnd(te, start, end);
  float width = 0.0f;
  // The hook's base width is added even when the trimmed range is empty.
  if ((*te)->hooks.widthBase) width += static_cast<float>((*te)->hooks.widthBase(te, line, start));
  if (end <= start) return width;
  TEStyleHandle s = (*te)->styleRec;
  if (!s) {
    TEApplyDefaultFont(te);
    return width + (*te)->hooks.measure(te, line, text, start, end - start);
  }
  int32_t run = KivoFindStyleRun(start, s);
  int32_t at = start;
  while (at < end && run >= 0 && run < (*s)->nRuns) {
    // The run after the last one must exist as an end marker: its start closes the last run.
    const int32_t runEnd = (*s)->runs[run + 1].start;
    const int32_t stop = runEnd < end ? runEnd : end;
    if (const KivoTEStyleEntry* e = TEEntryAt(s, (*s)->runs[run].styleIndex)) {
      // The entry is copied because its pointer leads into a handle's block, which may move while
      // the font hooks run.
      const KivoTEStyleEntry entry = *e;
      TEApplyEntryFont(te, &entry, (*s)->scale);
    }
    width += (*te)->hooks.measure(te, line, TEText(te), at, stop - at);
    at = stop;
    ++run;
  }
  return width;
}

// Works without measuring text. StretchFits accepts a line on this figure alone when it is below
// the width, so an estimate that came out too low would let lines overflow.
float KivoTEEstimateWidth(TEHandle te, int32_t line, int32_t offset, int32_t count, bool keepState) {
  std::optional<TETextStateScope> state;
  if (keepState) state.emplace();
  float width = 0.0f;
  TEStyleHandle s = (*te)->styleRec;
  if (!s) {
    TEApplyDefaultFont(te);
    float info[4] = {0, 0, 0, 0};
    (*te)->hooks.fontInfo(info);
    width = static_cast<float>(count) * info[2];
  } else {
    if ((*te)->hooks.widthBase) width += static_cast<float>((*te)->hooks.widthBase(te, line, offset));
    const int32_t end = offset + count;
    int32_t run = KivoFindStyleRun(offset, s);
    int32_t at = offset;
    while (at < end && run >= 0 && run < (*s)->nRuns) {
      const int32_t runEnd = (*s)->runs[run + 1].start;
      const int32_t stop = runEnd < end ? runEnd : end;
      const KivoTEStyleEntry* e = TEEntryAt(s, (*s)->runs[run].styleIndex);
      // Each byte counts as wide as the font size: 10 bytes at size 12 and scale 1 give 120.
      const float size = !e || e->size == 0.0f ? 12.0f : e->size;
      width += size * (*s)->scale * static_cast<float>(stop - at);
      at = stop;
      ++run;
    }
  }
  return width;
}

float KivoTELineIndent(TEHandle te, int32_t line, int32_t* lineLength, float* indent) {
  const TERec& r = **te;
  float result = 0.0f;
  int32_t start = 0, end = 0;
  if (r.nLines > 0 && line >= 0 && line < r.nLines) {
    start = r.lineStarts[line];
    end = r.lineStarts[line + 1];
  }
  if (lineLength) *lineLength = end - start;
  // Slack is what the text leaves free in destRect. With 200 wide and 151 of text it is 49: just
  // -1 indents by 49, just 1 by 24. An overfull line gets no indent.
  if (r.just != 0 && r.just != -2 && end > start) {
    const float slack =
        static_cast<float>(r.destRect.right - r.destRect.left) - KivoTEMeasureRange(te, line, start, end);
    if (slack > 0.0f) {
      if (r.just == -1) result = slack;
      else if (r.just == 1) result = std::trunc(slack / 2.0f);
    }
  }
  if (indent) *indent = result;
  return result;
}

// ---------------------------------------------------------------------------
// Points and offsets.

void TEGetPoint(int32_t offset, TEHandle te, int32_t point[2]) {
  point[0] = point[1] = 0;
  if (!te) return;
  TEPortScope scope(te);
  TETextStateScope state;
  const TERec& r = **te;
  if (r.nLines == 0 && offset >= 5001) {
    point[0] = 32000;
    point[1] = static_cast<int32_t>(KivoTELineHeight(te, 0));
    return;
  }
  if (offset < 0) offset = 0;
  if (offset > r.teLength) offset = r.teLength;
  const int32_t line = KivoTEGetLineOfOffset(offset, te);
  // The height includes the line itself, so the point lies at the line's bottom.
  point[1] = (*te)->destRect.top + static_cast<int32_t>(TEGetHeight(line, 0, te));
  if ((*te)->nLines == 0) point[1] = (*te)->destRect.top + static_cast<int32_t>(KivoTELineHeight(te, 0));
  float width = 0.0f;
  float indent = 0.0f;
  if (line < (*te)->nLines) {
    KivoTELineIndent(te, line, nullptr, &indent);
    width = KivoTEMeasureRange(te, line, (*te)->lineStarts[line], offset);
  } else {
    KivoTELineIndent(te, line, nullptr, &indent);
  }
  const float destWidth = static_cast<float>((*te)->destRect.right - (*te)->destRect.left);
  const float h = indent + width;
  // A line can be wider than destRect, as the blank ending its last word stays on it; the point
  // then stops at the right edge.
  point[0] = (*te)->destRect.left + static_cast<int32_t>(h < destWidth ? h : destWidth);
}

int32_t TEGetOffset(Point pt, TEHandle te) {
  if (!te) return 0;
  TEPortScope scope(te);
  TETextStateScope state;
  const int32_t n = (*te)->nLines;
  if ((*te)->teLength == 0 || n == 0 || pt.v < (*te)->destRect.top) return 0;
  const float dy = static_cast<float>(pt.v - (*te)->destRect.top);
  float sum = 0.0f;
  int32_t line = 0;
  while (line < n) {
    const float h = KivoTELineHeight(te, line);
    if (sum + h > dy) break;
    sum += h;
    ++line;
  }
  if (line >= n) return (*te)->teLength;
  float indent = 0.0f;
  KivoTELineIndent(te, line, nullptr, &indent);
  float x = static_cast<float>(pt.h - (*te)->destRect.left) - indent;
  if (x < 0.0f) x = 0.0f;
  const int32_t start = (*te)->lineStarts[line];
  // A hard line ends before its CR or LF; a soft one at the next line's start.
  const int32_t end = TETrimLineEnd(te, start, (*te)->lineStarts[line + 1]);
  auto width = [&](int32_t offset) { return KivoTEMeasureRange(te, line, start, offset); };
  // On a soft line this end is the next line's start, which KivoTEGetLineOfOffset gives back to
  // this line, so the caret shows where the point was.
  if (width(end) <= x) return end;
  // The last boundary whose width still fits in x.
  int32_t lo = start, hi = end;
  for (;;) {
    int32_t mid = lo + (hi - lo) / 2;
    // Stepping back from mid + 1 lands on the start of the character holding mid, so no width is
    // taken from inside a UTF-8 sequence.
    mid = KivoTEPrevChar(te, mid + 1);
    if (mid <= lo) break;
    if (width(mid) <= x) lo = mid;
    else hi = mid;
  }
  const int32_t next = KivoTENextChar(te, lo);
  // Reached on an empty line whose base width alone exceeds x: the next step would pass its CR or
  // LF.
  if (next > end) return lo;
  // The nearer edge wins and a tie stays at lo: between widths 20 and 30, x 26 answers next and x
  // 25 answers lo.
  return width(next) - x < x - width(lo) ? next : lo;
}

void KivoTESetCaretPoint(TEHandle te, int32_t offset) {
  int32_t p[2];
  TEGetPoint(offset, te, p);
  (*te)->caretH = p[0];
  (*te)->caretV = p[1];
}
