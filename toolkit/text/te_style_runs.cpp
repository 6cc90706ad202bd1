// TextEdit style runs: run lookup, the style table, splitting, deleting and coalescing runs, styles over ranges, the insertion style and 'styl' scraps.
//
// The runs of a style record are kept ordered by start, the first at 0, and a
// sentinel after the last real run starts at length + 1 with style -1, so that
// run i covers [start(i), start(i + 1)). Each style entry counts the runs that
// use it; an entry whose count falls to 0 through a deleted run is removed and
// the runs above it renumbered.
#include <cmath>
#include <cstring>

#include "toolkit/base/error_message.h"
#include "toolkit/graphics/colour.h"
#include "toolkit/text/te_internal.h"
#include "toolkit/text/text.h"

namespace {

// Maps byte offsets to styles and keeps that mapping valid while text is inserted, deleted or
// restyled. Changes to a range split runs at its ends, point them at shared table entries and then
// merge equal neighbours. Entry indices are not stable: releasing the last use of an entry removes
// it and lowers higher indices in the runs, so an index must be stored in a run before another
// entry is released. The insertion style is kept apart as a scrap of one element, in the same byte
// layout that copying uses.
constexpr float kSizeTolerance = 0.0001f;

bool SameColour(const RGBColor& a, const RGBColor& b) {
  return a.red == b.red && a.green == b.green && a.blue == b.blue;
}

// Compares only what the user can set, leaving out the metrics and the use count, so a wanted
// style matches an entry that has already been measured.
bool SameStyle(const KivoTEStyleEntry& a, const KivoTEStyleEntry& b) {
  return a.font == b.font && a.face == b.face && SameColour(a.colour, b.colour) &&
         std::fabs(a.size - b.size) < kSizeTolerance;
}

Handle StyleAsHandle(TEStyleHandle s) { return reinterpret_cast<Handle>(s); }

// Removes style entry `index` and renumbers the runs above it.
void RemoveEntry(TEStyleHandle s, int32_t index) {
  TEStyleRec& rec = **s;
  KivoTEStyleEntry* e = TEStyleEntries(s);
  const int32_t count = rec.nStyles;
  std::memmove(e + index, e + index + 1, sizeof(KivoTEStyleEntry) * static_cast<size_t>(count - index - 1));
  TEResize(rec.styleTable, static_cast<int32_t>(sizeof(KivoTEStyleEntry)) * (count - 1));
  --(*s)->nStyles;
  // Closes the gap in the numbering: after entry 2 goes, a run using 5 uses 4 and a run using 1 is
  // unchanged. The sentinel lies outside the loop and keeps its -1.
  for (int32_t i = 0; i < (*s)->nRuns; ++i) {
    KivoTEStyleRun& run = (*s)->runs[i];
    if (run.styleIndex > index) {
      --run.styleIndex;
    } else if (run.styleIndex == index) {
      KivoErrorMessage("Extended_DelStyle : count illegal ");
      // Never below the first entry.
      if (run.styleIndex > 0) --run.styleIndex;
    }
  }
}

// One run fewer of the entry; the entry goes at 0.
void ReleaseEntry(TEStyleHandle s, int32_t index) {
  // An index without an entry is ignored. The run must have been removed or given its new index
  // before this call, or RemoveEntry finds it still using the entry.
  KivoTEStyleEntry* e = TEEntryAt(s, index);
  if (!e) return;
  if (e->useCount > 0) --e->useCount;
  if (e->useCount == 0) RemoveEntry(s, index);
}

void RetainEntry(TEStyleHandle s, int32_t index) {
  if (KivoTEStyleEntry* e = TEEntryAt(s, index)) ++e->useCount;
}

// The entry's style changed by the mode bits.
KivoTEStyleEntry ChangedStyle(const KivoTEStyleEntry& from, int16_t mode, const TextStyle& style) {
  // The copy brings along the old metrics and use count. They do no harm, because SameStyle
  // ignores them and KivoTEFindOrAddStyle replaces them in a new entry.
  KivoTEStyleEntry e = from;
  if (mode & doFont) e.font = style.tsFont;
  if (mode & doFace) e.face = style.tsFace;
  if (mode & doToggle) e.face ^= style.tsFace;
  if (mode & doColor) e.colour = style.tsColor;
  if (mode & doSize) e.size = style.tsSize;
  if (mode & addSize) e.size += style.tsSize;
  return e;
}

// Line height, ascent and use count stay 0 here; the metrics are measured if the style has to be
// added to the table.
KivoTEStyleEntry EntryOfElement(const KivoTEScrapElement& el) {
  KivoTEStyleEntry e{};
  e.font = el.font;
  e.face = el.face;
  e.size = el.size;
  e.colour = el.colour;
  return e;
}

KivoTEScrapElement ElementOfEntry(const KivoTEStyleEntry& e, int32_t start) {
  KivoTEScrapElement el{};
  el.start = start;
  el.lineHeight = static_cast<int16_t>(e.lineHeight);
  el.ascent = static_cast<int16_t>(e.ascent);
  el.font = e.font;
  el.face = e.face;
  el.size = static_cast<int16_t>(e.size);
  el.colour = e.colour;
  return el;
}

// The caller owns the result. Null on a failed allocation may be passed on to TESetNullScrap,
// which then leaves no insertion style.
Handle OneElementScrap(const KivoTEScrapElement& el) {
  Handle h = NewHandleClear(2 + kTEScrapElementSize, kTETableTag);
  if (!h) return nullptr;
  const int16_t count = 1;
  std::memcpy(*h, &count, 2);
  KivoTEWriteScrapElement(*h, 0, &el);
  return h;
}

}  // namespace

// ---------------------------------------------------------------------------
// 'styl' scrap bytes.

int32_t KivoTEScrapCount(const void* scrap, int32_t size) {
  if (!scrap || size < 2) return 0;
  int16_t count = 0;
  std::memcpy(&count, scrap, 2);
  if (count <= 0) return 0;
  // The stored count is limited to the elements that really fit: a count of 5 in a scrap with
  // bytes for three gives 3. Readers use this result as their index bound.
  const int32_t room = (size - 2) / kTEScrapElementSize;
  return count < room ? count : room;
}

// The index must be below KivoTEScrapCount, as nothing is checked here. Fields are copied byte by
// byte at fixed offsets, so neither alignment nor the padding of the struct matters; byte 11 is
// filler.
void KivoTEReadScrapElement(const void* scrap, int32_t index, KivoTEScrapElement* out) {
  const auto* p = static_cast<const uint8_t*>(scrap) + 2 + index * kTEScrapElementSize;
  std::memcpy(&out->start, p, 4);
  std::memcpy(&out->lineHeight, p + 4, 2);
  std::memcpy(&out->ascent, p + 6, 2);
  std::memcpy(&out->font, p + 8, 2);
  out->face = p[10];
  std::memcpy(&out->size, p + 12, 2);
  std::memcpy(&out->colour.red, p + 14, 2);
  std::memcpy(&out->colour.green, p + 16, 2);
  std::memcpy(&out->colour.blue, p + 18, 2);
}

void KivoTEWriteScrapElement(void* scrap, int32_t index, const KivoTEScrapElement* el) {
  auto* p = static_cast<uint8_t*>(scrap) + 2 + index * kTEScrapElementSize;
  std::memcpy(p, &el->start, 4);
  std::memcpy(p + 4, &el->lineHeight, 2);
  std::memcpy(p + 6, &el->ascent, 2);
  std::memcpy(p + 8, &el->font, 2);
  p[10] = el->face;
  p[11] = 0;
  std::memcpy(p + 12, &el->size, 2);
  std::memcpy(p + 14, &el->colour.red, 2);
  std::memcpy(p + 16, &el->colour.green, 2);
  std::memcpy(p + 18, &el->colour.blue, 2);
}

// ---------------------------------------------------------------------------
// The run engine.

int32_t KivoFindStyleRun(int32_t offset, TEStyleHandle style) {
  const TEStyleRec& s = **style;
  const int32_t n = s.nRuns;
  // Offsets from 0 up to and including the text's length are found, because the sentinel starts
  // one past the length. That lets an insertion at the very end find the last run.
  if (offset < 0 || n < 1) return -1;
  if (offset >= s.runs[n].start) return -1;
  int32_t lo = 0, hi = n - 1;
  while (lo < hi) {
    // Rounds up so that the search always advances: with lo 0 and hi 1 it tries 1, whereas
    // rounding down would try 0 and could set lo to 0 forever.
    const int32_t mid = (lo + hi + 1) / 2;
    if (s.runs[mid].start <= offset) lo = mid;
    else hi = mid - 1;
  }
  return lo;
}

// Returns the index of an equal entry or adds a measured one, and -1 when the table is full or
// can't grow. A new entry has a use count of 0 until the caller gives it to a run. The style must
// not point into the table itself, which the resize may move.
int16_t KivoTEFindOrAddStyle(const KivoTEStyleEntry* style, TEStyleHandle styleRec, TEHandle te) {
  const int32_t count = (*styleRec)->nStyles;
  const KivoTEStyleEntry* entries = TEStyleEntries(styleRec);
  for (int32_t i = 0; i < count; ++i)
    if (SameStyle(entries[i], *style)) return static_cast<int16_t>(i);
  if (count >= 32767) return -1;
  const auto bytes = static_cast<int32_t>(sizeof(KivoTEStyleEntry)) * (count + 1);
  if (!(*styleRec)->styleTable) {
    (*styleRec)->styleTable = NewHandleClear(bytes, kTERecordTag);
    if (!(*styleRec)->styleTable) return -1;
  } else if (!TEResize((*styleRec)->styleTable, bytes)) {
    return -1;
  }
  // Metrics of the style, measured in the record's port (or the current one).
  KivoPort port{};
  // Measuring needs a port, so one is opened for the purpose when there is neither a current port
  // nor one in the record. It is closed only after the scopes below have ended.
  const bool temporary = qd.thePort == nullptr && (!te || !(*te)->inPort);
  if (temporary) OpenPort(&port);
  float info[4] = {0, 0, 0, 0};
  {
    TEPortScope scope(te);
    // Has to follow the port scope, because it saves the state of whichever port is current. Being
    // destroyed first, it also restores that state before the port changes back.
    TETextStateScope state;
    if (te) {
      TEApplyEntryFont(te, style, 1.0f);
      (*te)->hooks.fontInfo(info);
    } else {
      TextFont(static_cast<int16_t>(style->font));
      KivoTESizeHook(style->size);
      TextFace(style->face);
      KivoTEFontInfoHook(info);
    }
  }
  if (temporary) ClosePort(&port);
  // For font 0xFFFF the ascent, descent and leading are cut to a quarter. The width in info[2] is
  // not stored, so it is left alone.
  if (style->font == 0xFFFF) {
    info[0] *= 0.25f;
    info[1] *= 0.25f;
    info[3] *= 0.25f;
  }
  // Fetched again through the handle, as the resize may have moved the table since the lookup
  // above.
  KivoTEStyleEntry& e = TEStyleEntries(styleRec)[count];
  e = *style;
  e.useCount = 0;
  e.lineHeight = info[3] + info[0] + info[1];
  e.ascent = info[0];
  (*styleRec)->nStyles = static_cast<int16_t>(count + 1);
  return static_cast<int16_t>(count);
}

// Gives the style to the part of one run from offset to that run's end, splitting it if offset
// lies inside. Returns the run's index, or -1 if the offset is out of range or there is no memory.
// Neighbours with equal styles are left for the caller to merge.
int32_t KivoTESetRunStyle(int32_t offset, int16_t styleIndex, TEStyleHandle style) {
  int32_t run = KivoFindStyleRun(offset, style);
  if (run < 0) return -1;
  if ((*style)->runs[run].start == offset) {
    const int16_t old = (*style)->runs[run].styleIndex;
    (*style)->runs[run].styleIndex = styleIndex;
    // The new entry is retained before the old one is released. If both are the same entry with a
    // single use, the opposite order would remove it while it is still needed.
    RetainEntry(style, styleIndex);
    ReleaseEntry(style, old);
    // Releasing may have renumbered the new entry.
    return run;
  }
  const int32_t n = (*style)->nRuns;
  if (!TEResize(StyleAsHandle(style), TEStyleSize(n + 1))) return -1;
  TEStyleRec& s = **style;
  // Moves the later runs and the sentinel up one place: with 3 runs and a split in run 1, elements
  // 2 and 3 go to 3 and 4. The front piece goes on using the old entry, so that entry's count
  // doesn't change.
  std::memmove(&s.runs[run + 2], &s.runs[run + 1], sizeof(KivoTEStyleRun) * static_cast<size_t>(n - run));
  s.runs[run + 1] = KivoTEStyleRun{offset, styleIndex};
  s.nRuns = static_cast<int16_t>(n + 1);
  RetainEntry(style, styleIndex);
  return run + 1;
}

void Extended_DelStyle(int32_t runIndex, TEStyleHandle style) {
  const int32_t n = (*style)->nRuns;
  // The last remaining run is never removed, so the text always has a style.
  if (runIndex < 0 || runIndex >= n || n <= 1) return;
  const int16_t index = (*style)->runs[runIndex].styleIndex;
  TEStyleRec& s = **style;
  // The sentinel moves down with the runs. The bytes of the deleted run fall to the run before it,
  // whose end is simply the next start.
  std::memmove(&s.runs[runIndex], &s.runs[runIndex + 1], sizeof(KivoTEStyleRun) * static_cast<size_t>(n - runIndex));
  s.nRuns = static_cast<int16_t>(n - 1);
  TEResize(StyleAsHandle(style), TEStyleSize(n - 1));
  ReleaseEntry(style, index);
}

void KivoCoalesceStyleRuns(TEStyleHandle style, int32_t from, int32_t to) {
  const int32_t last = (*style)->nRuns - 1;
  if (from < 0) from = 0;
  if (to < 0 || to > last) to = last;
  if (from > last) from = last;
  // Goes backwards, so a deletion shifts only runs that have already been compared.
  for (int32_t i = to; i > from && i < (*style)->nRuns; --i) {
    const KivoTEStyleRun& run = (*style)->runs[i];
    const KivoTEStyleRun& prev = (*style)->runs[i - 1];
    if (run.start == prev.start) {
      // The previous run is empty: the text keeps this run's style.
      Extended_DelStyle(i - 1, style);
    } else if (run.styleIndex == prev.styleIndex) {
      Extended_DelStyle(i, style);
    }
  }
  // A last run left with no bytes (starting at the text's length) goes.
  while ((*style)->nRuns > 1 &&
         (*style)->runs[(*style)->nRuns - 1].start >= (*style)->runs[(*style)->nRuns].start - 1)
    Extended_DelStyle((*style)->nRuns - 1, style);
}

// Adjusts the runs for text inserted (positive delta) or deleted (negative) at offset. The run
// holding offset keeps its start, so inserted bytes join it, even when it begins exactly there.
void KivoTEShiftRuns(int32_t offset, int32_t delta, TEStyleHandle style) {
  const int32_t held = KivoFindStyleRun(offset, style);
  if (held >= 0) {
    for (int32_t j = held + 1; j <= (*style)->nRuns; ++j) {
      KivoTEStyleRun& run = (*style)->runs[j];
      run.start += delta;
      // Starts inside the deleted text collapse onto offset. With runs at 0, 3 and 6 and 9 bytes
      // of text, deleting 5 bytes at 2 puts both later runs at 2. The emptied middle one is
      // dropped, leaving 0 and 2 with the sentinel at 5.
      if (run.start < offset) run.start = offset;
      if (run.start == offset && j < (*style)->nRuns && (*style)->runs[j - 1].start == offset) {
        // Every byte of the previous run was deleted.
        Extended_DelStyle(j - 1, style);
        // The current run has moved down one place and is already shifted, so stepping back keeps
        // the next run from being skipped.
        --j;
      }
    }
  }
  KivoCoalesceStyleRuns(style, held > 0 ? held - 1 : 0, -1);
}

// Replaces all runs and styles with one run over the whole length. The entry must not come from
// this record's own table, which is freed first.
void KivoTEResetStyle(TEStyleHandle style, const KivoTEStyleEntry* entry, int32_t length, TEHandle te) {
  DisposeHandle((*style)->styleTable);
  DisposeHandle((*style)->lineHeights);
  if ((*style)->nullStyle) {
    DisposeHandle(TENullScrap(style));
    DisposeHandle((*style)->nullStyle);
  }
  std::memset(*style, 0, offsetof(TEStyleRec, runs));
  (*style)->scale = 1.0f;
  if (TEResize(StyleAsHandle(style), TEStyleSize(1))) {
    (*style)->runs[0] = KivoTEStyleRun{0, 0};
    (*style)->runs[1] = KivoTEStyleRun{length + 1, -1};
    (*style)->nRuns = 1;
  }
  (*style)->lineHeights = NewHandleClear(4, kTETableTag);
  // The table is empty at this point, so a successful add returns index 0, and the count of 1
  // stands for run 0.
  if (KivoTEFindOrAddStyle(entry, style, te) == 0) TEStyleEntries(style)[0].useCount = 1;
}

int16_t KivoTESetStyleRange(int16_t mode, const TextStyle* style, int32_t start, int32_t end, TEStyleHandle styleRec,
                            TEHandle te, const TextStyle*) {
  // With nothing selected the change goes to the insertion style, built on the previous one if
  // there is one. Where text exists the work ends there with 0. In an empty text the single run is
  // changed as well, so that it agrees with the insertion style.
  if (start == end) {
    KivoTEScrapElement el{};
    Handle old = TENullScrap(styleRec);
    if (old && KivoTEScrapCount(*old, GetHandleSize(old)) == 1) KivoTEReadScrapElement(*old, 0, &el);
    KivoTEStyleEntry changed = ChangedStyle(EntryOfElement(el), mode, *style);
    KivoTEScrapElement next = ElementOfEntry(changed, 0);
    next.lineHeight = el.lineHeight;
    next.ascent = el.ascent;
    TESetNullScrap(styleRec, OneElementScrap(next));
    const bool empty = (*styleRec)->nRuns == 1 && (*styleRec)->runs[1].start == 1;
    if (!empty) return 0;
  }
  const int32_t length = (*te)->teLength;
  // Split at the range's ends, each piece keeping the style it has.
  if (end < length) {
    const int32_t at = KivoFindStyleRun(end, styleRec);
    // Setting a run's own style at an offset only splits it, or changes nothing if a run already
    // starts there.
    if (at >= 0) KivoTESetRunStyle(end, (*styleRec)->runs[at].styleIndex, styleRec);
  }
  const int32_t atStart = KivoFindStyleRun(start, styleRec);
  if (atStart < 0) return 0;
  int32_t first = KivoTESetRunStyle(start, (*styleRec)->runs[atStart].styleIndex, styleRec);
  if (first < 0) return 0;
  for (int32_t i = first; i < (*styleRec)->nRuns; ++i) {
    // Copied, because its old index is still needed for the release after the run has been given
    // its new one.
    const KivoTEStyleRun run = (*styleRec)->runs[i];
    if (run.start >= end && !(start == end && i == first)) break;
    const KivoTEStyleEntry* current = TEEntryAt(styleRec, run.styleIndex);
    if (!current) continue;
    // A copy as well: adding a style may move the table that current points into.
    const KivoTEStyleEntry wanted = ChangedStyle(*current, mode, *style);
    if (SameStyle(wanted, *current)) continue;
    const int16_t index = KivoTEFindOrAddStyle(&wanted, styleRec, te);
    if (index < 0) continue;
    (*styleRec)->runs[i].styleIndex = index;
    RetainEntry(styleRec, index);
    ReleaseEntry(styleRec, run.styleIndex);
  }
  const int32_t after = KivoFindStyleRun(end, styleRec);
  // Includes one run on each side of the range, since the new style may now equal that of a
  // neighbour.
  KivoCoalesceStyleRuns(styleRec, first > 0 ? first - 1 : 0, after < 0 ? -1 : after + 1);
  TEDebugCheckRuns(te);
  return 1;
}

// ---------------------------------------------------------------------------
// Insertion style and scraps.

void KivoTEGetNullStyle(TEHandle te, KivoTEScrapElement* out) {
  *out = KivoTEScrapElement{};
  // Without a stored insertion style the result is font 1 with every other field 0.
  out->font = 1;
  TEStyleHandle s = (*te)->styleRec;
  Handle scrap = s ? TENullScrap(s) : nullptr;
  if (scrap && KivoTEScrapCount(*scrap, GetHandleSize(scrap)) == 1) KivoTEReadScrapElement(*scrap, 0, out);
}

void KivoTEUpdateNullStyle(TEHandle te) {
  if (!te || !(*te)->styleRec) return;
  // Typing continues the style of the byte before the caret: a caret at 5 reads offset 4, and at 0
  // it reads the first byte. The selection should be empty here, as TESetStyle would otherwise
  // restyle the selected text.
  const int32_t at = (*te)->selStart - 1 < 0 ? 0 : (*te)->selStart - 1;
  TextStyle style{};
  if (!KivoTEGetRunStyle(at, te, &style, nullptr, nullptr)) {
    style.tsFont = (*te)->txFont;
    style.tsFace = (*te)->txFace;
    style.tsSize = (*te)->txSize;
    style.tsColor = (*te)->txColour;
  }
  TESetStyle(doAll, &style, false, te);
}

// The caller owns the result. Starts are relative to the range: runs at 0, 4 and 9 copied over 6
// to 12 give elements at 0 and 3. The optional first element covers the head of the range when the
// first run added begins later.
Handle KivoTEMakeStyleScrap(TEStyleHandle style, int32_t start, int32_t end, const KivoTEScrapElement* first) {
  Handle h = NewHandleClear(2, kTETableTag);
  if (!h) return nullptr;
  int16_t count = 0;
  auto append = [&](const KivoTEScrapElement& el) {
    if (!TEResize(h, 2 + (count + 1) * kTEScrapElementSize)) return;  // left out
    KivoTEWriteScrapElement(*h, count, &el);
    ++count;
  };
  const int32_t n = (*style)->nRuns;
  for (int32_t i = 0; i < n; ++i) {
    const KivoTEStyleRun run = (*style)->runs[i];
    const int32_t runEnd = (*style)->runs[i + 1].start;
    if (run.start >= end || runEnd <= start) continue;
    const KivoTEStyleEntry* e = TEEntryAt(style, run.styleIndex);
    if (!e) continue;
    if (count == 0 && first && run.start > start) append(*first);
    append(ElementOfEntry(*e, (run.start > start ? run.start : start) - start));
  }
  // Written last, so it counts only the elements that were actually appended.
  std::memcpy(*h, &count, 2);
  return h;
}

void KivoTEApplyStyleScrap(int32_t start, int32_t end, Handle scrap, TEHandle te) {
  TEStyleHandle s = (*te)->styleRec;
  if (!s || !scrap) return;
  const int32_t count = KivoTEScrapCount(*scrap, GetHandleSize(scrap));
  if (count == 0) return;
  // The text after the range keeps its style.
  if (end < (*te)->teLength) {
    const int32_t at = KivoFindStyleRun(end, s);
    // Splitting at the end first stops the last element's style there, because KivoTESetRunStyle
    // otherwise carries on to the end of the run.
    if (at >= 0) KivoTESetRunStyle(end, (*s)->runs[at].styleIndex, s);
  }
  for (int32_t i = 0; i < count; ++i) {
    KivoTEScrapElement el;
    KivoTEReadScrapElement(*scrap, i, &el);
    if (el.start < 0) el.start = 0;
    if (el.start >= end - start && start != end) break;  // past the range (never added: it may overflow)
    const int32_t at = start + el.start;
    const KivoTEStyleEntry e = EntryOfElement(el);
    const int16_t index = KivoTEFindOrAddStyle(&e, s, te);
    // Each element styles everything up to the split at the end, and the next takes over from its
    // own start. For 6 bytes inserted at 10, elements at 0 and 4 make runs at 10 and 14, and the
    // old style resumes at 16.
    if (index >= 0) KivoTESetRunStyle(at, index, s);
  }
  const int32_t before = KivoFindStyleRun(start, s);
  KivoCoalesceStyleRuns(s, before > 0 ? before - 1 : 0, -1);
}

// Tests the rules the other functions rely on without changing anything: first run at 0, strictly
// ascending starts, sentinel at length + 1, valid indices and use counts that match the runs. An
// unstyled record passes.
bool KivoTECheckRuns(TEHandle te) {
  TEStyleHandle s = (*te)->styleRec;
  if (!s) return true;
  const TEStyleRec& r = **s;
  if (r.nRuns < 1 || r.runs[0].start != 0) return false;
  if (r.runs[r.nRuns].start != (*te)->teLength + 1 || r.runs[r.nRuns].styleIndex != -1) return false;
  for (int32_t i = 0; i < r.nRuns; ++i) {
    if (r.runs[i].start >= r.runs[i + 1].start) return false;
    if (r.runs[i].styleIndex < 0 || r.runs[i].styleIndex >= r.nStyles) return false;
  }
  for (int32_t k = 0; k < r.nStyles; ++k) {
    int32_t uses = 0;
    for (int32_t i = 0; i < r.nRuns; ++i) uses += r.runs[i].styleIndex == k;
    if (uses != TEStyleEntries(s)[k].useCount) return false;
  }
  return true;
}

void TEDebugCheckRuns(TEHandle te) {
#ifndef NDEBUG
  // Only logs, and only in builds without NDEBUG. The text length must already be updated when
  // this is called, since the sentinel is compared with it.
  if (te && !KivoTECheckRuns(te)) SystemDependantLog("TextEdit: style runs inconsistent");
#else
  (void)te;
#endif
}
