// Region algebra: row lists, the row-by-row combination engine, the region finisher and the span recorder.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "toolkit/base/error_message.h"
#include "toolkit/base/memory.h"
#include "toolkit/graphics/regions.h"

namespace {

constexpr int16_t kEnd = kRgnEnd;
constexpr int32_t kMaxRecordWords = kRgnMaxBytes / 2;  // 16383
// The combination's result: a whole record plus room for one unchecked line.
constexpr int32_t kWorkWords = kMaxRecordWords + kRgnListCapacity + 8;

int16_t* gBuffers[6] = {};  // 1..5: work lists; 0: the combination's result record

inline int16_t* Words(RgnHandle rgn) { return reinterpret_cast<int16_t*>(*rgn); }

}  // namespace

// ---------------------------------------------------------------------------
// Work buffers.

void KivoInitRgnBuffers() {
  if (gBuffers[1]) return;
  static constexpr OSType kTags[6] = {FourCC("Arp1"), FourCC("arg1"), FourCC("arg2"),
                                      FourCC("arg3"), FourCC("arg4"), FourCC("arg5")};
  for (int i = 0; i < 6; ++i) {
    const OSType tag = kTags[i];
    const int32_t entries = i == 0 ? kWorkWords : kRgnListCapacity;
    gBuffers[i] = reinterpret_cast<int16_t*>(KivoNewBlock(entries * 2, tag));
    if (!gBuffers[i]) {
      KivoErrorMessage("Not enough memory for the region work buffers");
      return;
    }
    gBuffers[i][0] = kEnd;
  }
}

int16_t* KivoRgnBuffer(int index) {
  KivoInitRgnBuffers();
  return (index >= 0 && index <= 5) ? gBuffers[index] : nullptr;
}

KivoRgnScratch KivoGlobalRgnScratch() {
  KivoInitRgnBuffers();
  return {gBuffers[1], gBuffers[2], gBuffers[3], gBuffers[4], gBuffers[5]};
}

// ---------------------------------------------------------------------------
// Row lists.

int32_t KivoCopyRgnLine(int16_t* dst, const int16_t* src) {
  int32_t n = 0;
  while (src[n] != kEnd) {
    dst[n] = src[n];
    ++n;
  }
  dst[n] = kEnd;
  return n + 1;
}

const int16_t* KivoXorRgnLine(const int16_t* a, const int16_t* b, int16_t* out) {
  for (;;) {
    const int16_t va = *a;
    const int16_t vb = *b;
    if (va == kEnd) {
      while (*b != kEnd) *out++ = *b++;
      break;
    }
    if (vb == kEnd) {
      while (*a != kEnd) *out++ = *a++;
      break;
    }
    if (va < vb) {
      *out++ = va;
      ++a;
    } else if (vb < va) {
      *out++ = vb;
      ++b;
    } else {
      ++a;
      ++b;
    }
  }
  *out = kEnd;
  return a + 1;
}

int32_t KivoXorRgnLineOp(const int16_t* a, const int16_t* b, int16_t* out) {
  KivoXorRgnLine(a, b, out);
  int32_t n = 0;
  while (out[n] != kEnd) ++n;
  return n + 1;
}

const int16_t* KivoRgnStateAt(int16_t* coverage, int16_t row, const int16_t* lines, int16_t* scratch) {
  if (row == kEnd) return lines;
  while (*lines != kEnd && *lines <= row) {
    lines = KivoXorRgnLine(lines + 1, coverage, scratch);
    KivoCopyRgnLine(coverage, scratch);
  }
  return lines;
}

int32_t KivoUnionRgnLine(const int16_t* a, const int16_t* b, int16_t* out) {
  int32_t n = 0;
  for (;;) {
    int16_t s, e;
    if (*a == kEnd && *b == kEnd) break;
    if (*b == kEnd || (*a != kEnd && *a <= *b)) {
      s = a[0];
      e = a[1];
      a += 2;
    } else {
      s = b[0];
      e = b[1];
      b += 2;
    }
    for (bool grew = true; grew;) {
      grew = false;
      while (*a != kEnd && *a <= e) {
        e = std::max(e, a[1]);
        a += 2;
        grew = true;
      }
      while (*b != kEnd && *b <= e) {
        e = std::max(e, b[1]);
        b += 2;
        grew = true;
      }
    }
    if (s < e) {
      out[n++] = s;
      out[n++] = e;
    }
  }
  out[n] = kEnd;
  return n + 1;
}

int32_t KivoDiffRgnLine(const int16_t* a, const int16_t* b, int16_t* out) {
  int32_t n = 0;
  for (; *a != kEnd; a += 2) {
    int16_t s = a[0];
    const int16_t e = a[1];
    while (*b != kEnd && b[1] <= s) b += 2;
    for (const int16_t* k = b; *k != kEnd && k[0] < e; k += 2) {
      if (k[0] > s) {
        out[n++] = s;
        out[n++] = k[0];
      }
      s = std::max(s, k[1]);
      if (s >= e) break;
    }
    if (s < e) {
      out[n++] = s;
      out[n++] = e;
    }
  }
  out[n] = kEnd;
  return n + 1;
}

int32_t KivoSectRgnLine(const int16_t* a, const int16_t* b, int16_t* out) {
  int32_t n = 0;
  while (*a != kEnd && *b != kEnd) {
    const int16_t s = std::max(a[0], b[0]);
    if (a[1] > b[1]) {
      if (s < b[1]) {
        out[n++] = s;
        out[n++] = b[1];
      }
      b += 2;
    } else {
      if (s < a[1]) {
        out[n++] = s;
        out[n++] = a[1];
      }
      a += 2;
    }
  }
  out[n] = kEnd;
  return n + 1;
}

void KivoNormalizeRgnLine(int16_t* coverage) {
  int16_t* out = coverage;
  const int16_t* p = coverage;
  while (*p != kEnd) {
    const int16_t s = p[0];
    int16_t e = p[1];
    p += 2;
    while (e != 32766 && *p != kEnd && *p == e) {
      e = p[1];
      p += 2;
    }
    *out++ = s;
    *out++ = e;
  }
  *out = kEnd;
}

bool KivoRgnLineTouches(int16_t left, int16_t right, const int16_t* coverage) {
  const int16_t* p = coverage;
  while (*p != kEnd && p[0] < left && p[1] < left) p += 2;
  return *p != kEnd && p[0] < right;
}

bool KivoRgnLineCovers(int16_t left, int16_t right, const int16_t* coverage) {
  const int16_t* p = coverage;
  while (*p != kEnd && p[0] < left && p[1] < left) p += 2;
  return *p != kEnd && p[0] <= left && p[1] >= right;
}

// ---------------------------------------------------------------------------
// The combination engine.

const int16_t* KivoRgnLines(const int16_t* record, int16_t templ[9]) {
  if (record[0] > 10) return record + 5;
  const Rect box{record[1], record[2], record[3], record[4]};
  if (box.left >= box.right || box.top >= box.bottom) {
    const int16_t empty[9] = {0, 0, 0, kEnd, 0, 0, 0, kEnd, kEnd};
    std::copy(empty, empty + 9, templ);
    return templ;
  }
  const auto low = [](int16_t v) { return v == -32768 ? int16_t{-32767} : v; };
  const auto high = [](int16_t v) { return v == 32767 ? int16_t{32766} : v; };
  const int16_t top = low(box.top), left = low(box.left);
  const int16_t bottom = high(box.bottom), right = high(box.right);
  const int16_t lines[9] = {top, left, right, kEnd, bottom, left, right, kEnd, kEnd};
  std::copy(lines, lines + 9, templ);
  return templ;
}

namespace {

// Exclusive-or merge returning the end of the output (its terminator). The
// terminator 32767 is above every point, so a finished list simply stops
// winning comparisons and the other drains without extra tests.
int16_t* XorInto(const int16_t* a, const int16_t* b, int16_t* out, const int16_t** aEnd) {
  for (;;) {
    const int16_t va = *a, vb = *b;
    if (va < vb) {
      *out++ = va;
      ++a;
    } else if (vb < va) {
      *out++ = vb;
      ++b;
    } else {
      if (va == kEnd) break;
      ++a;
      ++b;
    }
  }
  *out = kEnd;
  if (aEnd) *aEnd = a + 1;
  return out;
}

// Applies the lines of y <= row to *coverage, swapping it with *spare rather
// than copying back; returns the first line below the row.
const int16_t* Accumulate(int16_t** coverage, int16_t** spare, int16_t row, const int16_t* lines) {
  while (*lines != kEnd && *lines <= row) {
    XorInto(lines + 1, *coverage, *spare, &lines);
    std::swap(*coverage, *spare);
  }
  return lines;
}

}  // namespace

namespace {

// ---------------------------------------------------------------------------
// Incremental engine for the four set operations.
//
// A record line, read in pairs, is the set of columns whose coverage changes
// at that row. The combined row can therefore change only inside the columns
// where an operand's row changes, so each output line is the exclusive or of
// the combined coverage before and after the row, both clipped to the span of
// the operands' lines there. The operands' coverage lists are edited in place.
// This needs lines of strictly ascending rows and strictly ascending points,
// even in number (every record the toolkit builds); anything else is handed to
// the row-by-row engine below, which gives the same bytes for such records.

enum class SetOp { kUnion, kDiff, kXor };

constexpr int32_t kNotHandled = -2;
constexpr int16_t kNoPoints[1] = {kEnd};

// A coverage list: count points, terminated at p[n].
struct Coverage {
  int16_t* p;
  int32_t n;
};

// The number of a line's points, or -1 when they are not strictly ascending
// or are odd in number.
int32_t StrictLineLength(const int16_t* p) {
  if (*p == kEnd) return 0;
  int32_t n = 1;
  for (; p[n] != kEnd; ++n)
    if (p[n] <= p[n - 1]) return -1;
  return (n & 1) ? -1 : n;
}

// Applies a line's points to a coverage list by one merge through the spare list.
void ApplyLine(Coverage& c, const int16_t* line, int16_t*& spare) {
  int16_t* end = XorInto(line, c.p, spare, nullptr);
  std::swap(c.p, spare);
  c.n = static_cast<int32_t>(end - c.p);
}

// The points of a coverage list around [lo, hi]: `first` points lie below lo
// and `upTo` points are at most hi.
struct Window {
  int32_t first, upTo;
};
// How many of the n ascending points are below v. The halving step is a
// conditional move rather than a branch: the probes are unpredictable.
int32_t CountBelow(const int16_t* p, int32_t n, int16_t v) {
  if (n == 0) return 0;
  const int16_t* base = p;
  while (n > 1) {
    const int32_t half = n / 2;
    base = base[half - 1] < v ? base + half : base;
    n -= half;
  }
  return static_cast<int32_t>(base - p) + (*base < v);
}

Window Locate(const Coverage& c, int16_t lo, int16_t hi) {
  const int32_t first = CountBelow(c.p, c.n, lo);
  // At most hi: below hi + 1 (hi is a point, so at most 32766).
  const int32_t upTo = first + CountBelow(c.p + first, c.n - first, static_cast<int16_t>(hi + 1));
  return {first, upTo};
}

// Applies a line whose points all lie in the window [lo, hi]: only the
// window's points change, so they are merged with the line aside and put back
// in one move. Returns the window's new upper count.
int32_t SpliceLine(Coverage& c, Window w, const int16_t* line, int32_t count, int16_t* aside) {
  const int16_t* a = c.p + w.first;
  const int16_t* const ae = c.p + w.upTo;
  const int16_t* b = line;
  const int16_t* const be = line + count;
  int16_t* o = aside;
  while (a < ae && b < be) {
    const int16_t va = *a, vb = *b;
    if (va < vb) {
      *o++ = va;
      ++a;
    } else if (vb < va) {
      *o++ = vb;
      ++b;
    } else {
      ++a;
      ++b;
    }
  }
  while (a < ae) *o++ = *a++;
  while (b < be) *o++ = *b++;
  const int32_t merged = static_cast<int32_t>(o - aside);
  const int32_t upTo = w.first + merged;
  if (upTo != w.upTo)  // the points above hi and the terminator shift
    std::memmove(c.p + upTo, c.p + w.upTo, static_cast<size_t>(c.n - w.upTo + 1) * 2);
  std::memcpy(c.p + w.first, aside, static_cast<size_t>(merged) * 2);
  c.n += upTo - w.upTo;
  return upTo;
}

// Applies every line of y <= row; false when a line is not strict.
bool AccumulateStrict(Coverage& c, int16_t*& spare, int16_t row, const int16_t*& lines) {
  bool first = true;
  int16_t lastY = 0;
  while (*lines != kEnd && *lines <= row) {
    if (!first && *lines <= lastY) return false;
    first = false;
    lastY = *lines;
    const int32_t n = StrictLineLength(lines + 1);
    if (n < 0) return false;
    ApplyLine(c, lines + 1, spare);
    lines += n + 2;
  }
  return true;
}

// Writes intervals as points, clipped to [lo, hi).
struct ClipEmit {
  int16_t* out;
  int16_t lo, hi;
  void operator()(int16_t s, int16_t e) {
    s = std::max(s, lo);
    e = std::min(e, hi);
    if (s < e) {
      out[0] = s;
      out[1] = e;
      out += 2;
    }
  }
};

// The operation on two runs of intervals [a, ae) and [b, be). Results come out
// ascending and neither empty nor touching, as the row operators give them.
template <SetOp kOp>
void OpRuns(const int16_t* a, const int16_t* ae, const int16_t* b, const int16_t* be, ClipEmit& emit) {
  if constexpr (kOp == SetOp::kUnion) {
    while (a < ae || b < be) {
      int16_t s, e;
      if (b == be || (a < ae && a[0] <= b[0])) {
        s = a[0];
        e = a[1];
        a += 2;
      } else {
        s = b[0];
        e = b[1];
        b += 2;
      }
      for (;;) {
        if (a < ae && a[0] <= e) {
          e = std::max(e, a[1]);
          a += 2;
        } else if (b < be && b[0] <= e) {
          e = std::max(e, b[1]);
          b += 2;
        } else {
          break;
        }
      }
      emit(s, e);
    }
  } else if constexpr (kOp == SetOp::kDiff) {
    for (; a < ae; a += 2) {
      int16_t s = a[0];
      const int16_t e = a[1];
      while (b < be && b[1] <= s) b += 2;
      for (const int16_t* k = b; k < be && k[0] < e; k += 2) {
        if (k[0] > s) emit(s, k[0]);
        s = std::max(s, k[1]);
        if (s >= e) break;
      }
      if (s < e) emit(s, e);
    }
  }
}

// The intervals of a coverage list that may meet [lo, hi), from its window:
// the pair holding the first point at or above lo up to the pair holding the
// last point at or below hi. Any extra interval is clipped away.
struct Run {
  const int16_t* begin;
  const int16_t* end;
};
Run RunOf(const Coverage& c, int32_t first, int32_t upTo) {
  return {c.p + (first & ~1), c.p + ((upTo + 1) & ~1)};
}

// The combined coverage of two runs within [lo, hi) as a terminated point
// list; returns its end.
template <SetOp kOp>
int16_t* CombinedWithin(Run a, Run b, int16_t lo, int16_t hi, int16_t* out) {
  ClipEmit emit{out, lo, hi};
  OpRuns<kOp>(a.begin, a.end, b.begin, b.end, emit);
  *emit.out = kEnd;
  return emit.out;
}

template <SetOp kOp>
int32_t CombineIncremental(const int16_t* a, const int16_t* b, int16_t ytop, int16_t ybottom,
                           const KivoRgnScratch& s, int16_t* out, int32_t outCapacity) {
  const int32_t maxWords = std::min(outCapacity, kMaxRecordWords);
  int16_t ta[9], tb[9];
  const int16_t* pa = KivoRgnLines(a, ta);
  const int16_t* pb = KivoRgnLines(b, tb);
  Coverage ca{s.b1, 0}, cb{s.b2, 0};
  int16_t* spare = s.b3;
  int16_t* const before = s.b4;
  int16_t* const after = s.b5;
  ca.p[0] = cb.p[0] = kEnd;
  int32_t used = 5;
  const int16_t limit = ybottom == kEnd ? int16_t{32766} : ybottom;

  // Chooses where the next line's points go: straight into the record when
  // the buffer has room for any list, else the spare list.
  const auto target = [&] {
    return outCapacity - (used + 1) >= kRgnListCapacity ? out + used + 1 : spare;
  };
  // Records the points at `pts` as the line of row y; false when too large.
  const auto record = [&](int16_t y, const int16_t* pts, int32_t points) {
    if (!points) return true;
    if (used + points + 3 > maxWords) return false;
    if (pts != out + used + 1) std::memcpy(out + used + 1, pts, static_cast<size_t>(points) * 2);
    out[used] = y;
    used += points + 1;
    out[used++] = kEnd;
    return true;
  };

  if (ytop <= limit) {
    if (!AccumulateStrict(ca, spare, ytop, pa) || !AccumulateStrict(cb, spare, ytop, pb))
      return kNotHandled;
    // The first row is written whole.
    int16_t* line = target();
    int16_t* end;
    if constexpr (kOp == SetOp::kXor) {
      end = XorInto(ca.p, cb.p, line, nullptr);
    } else {
      end = CombinedWithin<kOp>(RunOf(ca, 0, ca.n), RunOf(cb, 0, cb.n), -32768, kEnd, line);
    }
    if (!record(ytop, line, static_cast<int32_t>(end - line))) return -1;

    for (;;) {
      const int16_t ya = *pa, yb = *pb;
      const int16_t y = std::min(ya, yb);
      if (y == kEnd || y > limit) break;
      const int16_t* la = kNoPoints;
      const int16_t* lb = kNoPoints;
      int32_t na = 0, nb = 0;
      if (ya == y) {
        na = StrictLineLength(pa + 1);
        if (na < 0) return kNotHandled;
        la = pa + 1;
        pa += na + 2;
        if (*pa <= y) return kNotHandled;
      }
      if (yb == y) {
        nb = StrictLineLength(pb + 1);
        if (nb < 0) return kNotHandled;
        lb = pb + 1;
        pb += nb + 2;
        if (*pb <= y) return kNotHandled;
      }
      line = target();
      if constexpr (kOp == SetOp::kXor) {
        // The change of a xor b is the change of a xor the change of b.
        end = XorInto(la, lb, line, nullptr);
      } else if (na + nb == 0) {
        end = line;
      } else {
        const int16_t lo = std::min(na ? la[0] : kEnd, nb ? lb[0] : kEnd);
        const int16_t hi = std::max(na ? la[na - 1] : int16_t{-32768}, nb ? lb[nb - 1] : int16_t{-32768});
        const Window wa = Locate(ca, lo, hi), wb = Locate(cb, lo, hi);
        CombinedWithin<kOp>(RunOf(ca, wa.first, wa.upTo), RunOf(cb, wb.first, wb.upTo), lo, hi, before);
        const int32_t aUpTo = na ? SpliceLine(ca, wa, la, na, spare) : wa.upTo;
        const int32_t bUpTo = nb ? SpliceLine(cb, wb, lb, nb, spare) : wb.upTo;
        CombinedWithin<kOp>(RunOf(ca, wa.first, aUpTo), RunOf(cb, wb.first, bUpTo), lo, hi, after);
        end = XorInto(before, after, line, nullptr);
      }
      if (!record(y, line, static_cast<int32_t>(end - line))) return -1;
    }
  }
  out[used++] = kEnd;
  out[0] = static_cast<int16_t>(used * 2);
  return KivoFinishRgnRecord(out) / 2;
}

// The row-by-row engine: any row operator, any record.
int32_t CombineByRows(const int16_t* a, const int16_t* b, int16_t ytop, int16_t ybottom,
                      KivoRgnLineOp op, const KivoRgnScratch& s, int16_t* out, int32_t outCapacity) {
  const int32_t maxWords = std::min(outCapacity, kMaxRecordWords);
  int16_t ta[9], tb[9];
  const int16_t* pa = KivoRgnLines(a, ta);
  const int16_t* pb = KivoRgnLines(b, tb);
  // Five lists, exchanged by pointer: coverage of a and of b, the combined
  // coverage of this row and of the last written row, and a spare.
  int16_t *covA = s.b1, *covB = s.b2, *cur = s.b3, *prev = s.b4, *spare = s.b5;
  int32_t used = 5;
  covA[0] = covB[0] = prev[0] = kEnd;
  if (ytop != kEnd) {
    pa = Accumulate(&covA, &spare, ytop, pa);
    pb = Accumulate(&covB, &spare, ytop, pb);
  }
  const int16_t limit = ybottom == kEnd ? int16_t{32766} : ybottom;
  int16_t y = ytop;
  while (y <= limit) {
    op(covA, covB, cur);
    // The line's points are the change from the last written row; they go
    // straight into the record when the buffer has room for any list.
    int16_t* line = out + used + 1;
    const bool direct = outCapacity - (used + 1) >= kRgnListCapacity;
    int16_t* target = direct ? line : spare;
    const int32_t points = static_cast<int32_t>(XorInto(cur, prev, target, nullptr) - target);
    if (points) {
      if (used + points + 3 > maxWords) return -1;
      if (!direct) std::memcpy(line, spare, static_cast<size_t>(points) * 2);
      out[used] = y;
      used += points + 1;
      out[used++] = kEnd;
      std::swap(cur, prev);
    }
    const int16_t ya = *pa, yb = *pb;
    const int16_t next = std::min(ya, yb);
    if (next == kEnd || next > limit) break;
    if (ya == next) pa = Accumulate(&covA, &spare, next, pa);
    if (yb == next) pb = Accumulate(&covB, &spare, next, pb);
    y = next;
  }
  out[used++] = kEnd;
  out[0] = static_cast<int16_t>(used * 2);
  return KivoFinishRgnRecord(out) / 2;
}

}  // namespace

int32_t KivoCombineRgnRecords(const int16_t* a, const int16_t* b, int16_t ytop, int16_t ybottom,
                              KivoRgnLineOp op, const KivoRgnScratch& s, int16_t* out,
                              int32_t outCapacity) {
  // Intersections stay with the row-by-row engine, which is as quick for them.
  int32_t words = kNotHandled;
  if (op == KivoUnionRgnLine)
    words = CombineIncremental<SetOp::kUnion>(a, b, ytop, ybottom, s, out, outCapacity);
  else if (op == KivoDiffRgnLine)
    words = CombineIncremental<SetOp::kDiff>(a, b, ytop, ybottom, s, out, outCapacity);
  else if (op == KivoXorRgnLineOp)
    words = CombineIncremental<SetOp::kXor>(a, b, ytop, ybottom, s, out, outCapacity);
  if (words != kNotHandled) return words;
  return CombineByRows(a, b, ytop, ybottom, op, s, out, outCapacity);
}

void KivoCombineRgn(RgnHandle a, RgnHandle b, RgnHandle dst, int16_t ytop, int16_t ybottom,
                    KivoRgnLineOp op) {
  if (!a || !b || !dst) return;
  const KivoRgnScratch scratch = KivoGlobalRgnScratch();
  int16_t* work = gBuffers[0];
  if (!work) {
    KivoSetMemError(memFullErr);
    SetEmptyRgn(dst);
    return;
  }
  const int32_t words =
      KivoCombineRgnRecords(Words(a), Words(b), ytop, ybottom, op, scratch, work, kWorkWords);
  if (words < 0) {
    // Too large for a region record: refused, as a failed allocation.
    SetEmptyRgn(dst);
    KivoSetMemError(memFullErr);
    return;
  }
  SetHandleSize(reinterpret_cast<Handle>(dst), words * 2);
  if (MemError() != noErr) return;
  std::memcpy(*dst, work, static_cast<size_t>(words) * 2);
#ifndef NDEBUG
  if (!KivoRgnRecordIsValid(Words(dst), words * 2)) {
    SystemDependantLog("KivoCombineRgn: malformed result");
    std::abort();
  }
#endif
}

// ---------------------------------------------------------------------------
// Finishing.

int32_t KivoFinishRgnRecord(int16_t* r) {
  const int16_t size = r[0];
  if (size == 10) return 10;
  const auto setEmpty = [r] {
    r[0] = 10;
    r[1] = r[2] = r[3] = r[4] = 0;
    return 10;
  };
  if (size <= 12) return setEmpty();
  // Two lines of two equal points, the first opening and the second closing
  // the same interval: a rectangle.
  if (size == 28 && r[8] == kEnd && r[12] == kEnd && r[13] == kEnd && r[6] == r[10] &&
      r[7] == r[11] && r[6] < r[7] && r[5] < r[9]) {
    const int16_t top = r[5], left = r[6], right = r[7], bottom = r[9];
    r[0] = 10;
    r[1] = top;
    r[2] = left;
    r[3] = bottom;
    r[4] = right;
    return 10;
  }
  int16_t top = 32767, left = 32766, bottom = -32767, right = -32767;
  const int16_t* p = r + 5;
  if (*p != kEnd) top = *p;
  while (*p != kEnd) {
    bottom = *p++;
    if (*p != kEnd) left = std::min(left, *p);
    while (*p != kEnd) right = std::max(right, *p++);
    ++p;
  }
  if (left >= right || top >= bottom) return setEmpty();
  r[1] = top;
  r[2] = left;
  r[3] = bottom;
  r[4] = right;
  return size;
}

void KivoFinishRgn(RgnHandle rgn) {
  if (!rgn || !*rgn) return;
  const int32_t bytes = KivoFinishRgnRecord(Words(rgn));
  if (bytes < GetHandleSize(reinterpret_cast<Handle>(rgn)))
    SetHandleSize(reinterpret_cast<Handle>(rgn), bytes);
}

bool KivoRgnRecordIsValid(const int16_t* r, int32_t bytes) {
  if (!r || bytes < 10) return false;
  const int32_t size = r[0];
  if (size < 10 || size > bytes || (size & 1)) return false;
  if (size == 10) return true;
  const int32_t words = size / 2;
  int32_t p = 5;
  int32_t previousY = -32769;
  while (p < words && r[p] != kEnd) {
    if (r[p] <= previousY) return false;
    previousY = r[p++];
    int32_t count = 0, previousX = -32769;
    while (p < words && r[p] != kEnd) {
      if (r[p] < previousX) return false;
      previousX = r[p++];
      ++count;
    }
    if (p >= words || (count & 1)) return false;
    ++p;
  }
  return p == words - 1 && r[p] == kEnd;
}

// ---------------------------------------------------------------------------
// Span recorder.

void KivoResetRgnRowCache(KivoRgnRecorder* rec) {
  rec->cacheRow = rec->cacheLeft = rec->cacheRight = kEnd;
}

void KivoBeginRgnRecording(KivoRgnRecorder* rec, RgnHandle dst) {
  rec->dst = dst;
  Handle h = reinterpret_cast<Handle>(dst);
  if (GetHandleSize(h) < 12) SetHandleSize(h, 12);
  rec->capacity = GetHandleSize(h);
  rec->used = 12;
  if (rec->capacity >= 12) Words(dst)[5] = kEnd;
  else rec->capacity = 32512;  // no room: record nothing
  rec->lastPos = 5;
  rec->lastRow = kEnd;
  KivoResetRgnRowCache(rec);
}

void KivoRecordRgnSpanInto(KivoRgnRecorder* rec, int16_t left, int16_t top, int16_t right, int16_t bottom) {
  if (!rec->dst || right + 1 < left || top > bottom || rec->capacity > 32511) return;
  int16_t* fresh = KivoRgnBuffer(2);
  if (!fresh) return;
  const int16_t span[3] = {left, static_cast<int16_t>(right + 1), kEnd};
  for (int32_t y = top; y <= bottom && rec->capacity < 32512; ++y) {
    if (left == rec->cacheLeft && span[1] == rec->cacheRight) {
      ++rec->cacheRow;
      if (rec->cacheRow == y) continue;
    }
    rec->cacheLeft = left;
    rec->cacheRight = span[1];
    rec->cacheRow = static_cast<int16_t>(y);

    int16_t* w = Words(rec->dst);
    int32_t pos = (rec->lastRow != kEnd && y >= rec->lastRow) ? rec->lastPos : 5;
    while (w[pos] != kEnd && w[pos] < y) {
      ++pos;
      while (w[pos] != kEnd) ++pos;
      ++pos;
    }
    rec->lastRow = static_cast<int16_t>(y);
    rec->lastPos = pos;

    int32_t oldLength = 0;
    if (w[pos] == y) {
      int32_t end = pos + 1;
      while (w[end] != kEnd) ++end;
      oldLength = end + 1 - pos;
      KivoXorRgnLine(w + pos + 1, span, fresh);
    } else {
      KivoCopyRgnLine(fresh, span);
    }
    int32_t points = 0;
    while (fresh[points] != kEnd) ++points;
    // A line whose points cancelled out is dropped rather than kept empty.
    const int32_t newLength = points ? points + 2 : 0;
    const int32_t newUsed = rec->used + (newLength - oldLength) * 2;
    if (newUsed > kRgnMaxBytes) {
      KivoSetMemError(memFullErr);
      rec->capacity = 32512;  // full: later spans are ignored
      return;
    }
    while (newUsed > rec->capacity) {
      SetHandleSize(reinterpret_cast<Handle>(rec->dst), rec->capacity + 256);
      if (MemError() != noErr) {
        rec->capacity = 32512;
        return;
      }
      rec->capacity += 256;
      w = Words(rec->dst);
    }
    const int32_t restFrom = pos + oldLength;  // words after the old line
    const int32_t restWords = rec->used / 2 - restFrom;
    std::memmove(w + pos + newLength, w + restFrom, static_cast<size_t>(restWords) * 2);
    if (newLength) {
      w[pos] = static_cast<int16_t>(y);
      std::memcpy(w + pos + 1, fresh, static_cast<size_t>(points) * 2);
      w[pos + 1 + points] = kEnd;
    }
    rec->used = newUsed;
  }
}

namespace {
KivoRgnRecorder gRecorder{};
}

void KivoRecordRgnSpan(int16_t left, int16_t top, int16_t right, int16_t bottom) {
  KivoRecordRgnSpanInto(&gRecorder, left, top, right, bottom);
}

KivoRgnRecorder* KivoGlobalRgnRecorder() { return &gRecorder; }

// ---------------------------------------------------------------------------
// Public set operations.

namespace {
Rect BoxOf(RgnHandle r) { return (*r)->rgnBBox; }
}  // namespace

void SectRgn(RgnHandle a, RgnHandle b, RgnHandle dst) {
  if (!dst) return;
  if (!a || !b) {
    SetEmptyRgn(dst);
    return;
  }
  Rect ba = BoxOf(a), bb = BoxOf(b), sect;
  const bool meet = SectRect(&ba, &bb, &sect);
  if ((*a)->rgnSize == 10 && (*b)->rgnSize == 10) {
    if (meet) RectRgn(dst, &sect);
    else SetEmptyRgn(dst);
    return;
  }
  KivoCombineRgn(a, b, dst, sect.top, sect.bottom, KivoSectRgnLine);
}

void UnionRgn(RgnHandle a, RgnHandle b, RgnHandle dst) {
  if (!a || !b || !dst) {
    if (a && !b && dst) CopyRgn(a, dst);
    else if (b && !a && dst) CopyRgn(b, dst);
    return;
  }
  Rect ba = BoxOf(a), bb = BoxOf(b);
  if (EmptyRect(&ba)) {
    CopyRgn(b, dst);
    return;
  }
  if (EmptyRect(&bb)) {
    CopyRgn(a, dst);
    return;
  }
  KivoCombineRgn(a, b, dst, std::min(ba.top, bb.top), std::max(ba.bottom, bb.bottom), KivoUnionRgnLine);
}

namespace {
void TopBottomOfTwo(RgnHandle a, RgnHandle b, int16_t* top, int16_t* bottom) {
  Rect ba = BoxOf(a), bb = BoxOf(b);
  // An empty box stands for rows 0..0 (its template), so it takes part as such.
  if (EmptyRect(&ba)) ba = Rect{0, 0, 0, 0};
  if (EmptyRect(&bb)) bb = Rect{0, 0, 0, 0};
  *top = std::min(ba.top, bb.top);
  *bottom = std::max(ba.bottom, bb.bottom);
}
}  // namespace

void DiffRgn(RgnHandle a, RgnHandle b, RgnHandle dst) {
  if (!a || !b || !dst) return;
  int16_t top, bottom;
  TopBottomOfTwo(a, b, &top, &bottom);
  KivoCombineRgn(a, b, dst, top, bottom, KivoDiffRgnLine);
}

void XorRgn(RgnHandle a, RgnHandle b, RgnHandle dst) {
  if (!a || !b || !dst) return;
  int16_t top, bottom;
  TopBottomOfTwo(a, b, &top, &bottom);
  KivoCombineRgn(a, b, dst, top, bottom, KivoXorRgnLineOp);
}
