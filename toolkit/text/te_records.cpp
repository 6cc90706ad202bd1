// TextEdit records: the default hooks, creation and disposal, TESetStyle and TEGetStyle, styled insertion, and the shared record helpers.
#include <cmath>
#include <cstring>

#include "toolkit/base/error_message.h"
#include "toolkit/graphics/colour.h"
#include "toolkit/graphics/regions.h"
#include "toolkit/text/te_internal.h"
#include "toolkit/text/text.h"

namespace {

// Builds, styles, fills and disposes of text records, and supplies the hooks through which a
// record measures and draws. A record with no styleRec has one font, face, size and colour in its
// own fields; with a styleRec, style changes and lookups go to the run engine instead. Each record
// carries its own hook table, filled at creation. Insertion clamps the selection, grows the text,
// shifts the runs, moves the bytes and then applies a style, in that order, so a failed allocation
// leaves text and runs untouched. The measuring and style code relies on the current port, hence
// the scope objects that save and restore it.
constexpr RGBColor kWhite{0xFFFF, 0xFFFF, 0xFFFF};

void EraseRectHook(uint64_t, const Rect* r, const RGBColor* colour) { KivoEraseRectWithColor(r, colour); }
void EraseRgnHook(uint64_t, RgnHandle rgn, const RGBColor* colour) { KivoEraseRgnWithColor(rgn, colour); }
void OpacityHook(float) {}
void FontHook(int16_t font) { TextFont(font); }
void FaceHook(uint8_t face) { TextFace(face); }
void ModeHook(int16_t mode) { TextMode(mode); }
void SpaceExtraHook(int32_t extra) { SpaceExtra(extra); }
void ColourHook(const RGBColor* colour) { RGBForeColor(colour); }

// Hooks not assigned here, editNotice among them, stay null because the table is
// value-initialised, so code that calls them has to test them first.
TEHooks DefaultHooks() {
  TEHooks h{};
  h.wordBreak = KivoTEWordBreak;
  h.wordBreak2 = KivoTENoWordBreak;
  h.clickLoop = KivoTEClickLoop;
  h.drawText = KivoTEDrawTextHook;
  h.measure = KivoTEMeasureHook;
  h.setFont = FontHook;
  h.setFace = FaceHook;
  h.setMode = ModeHook;
  h.setSize = KivoTESizeHook;
  h.setSpaceExtra = SpaceExtraHook;
  h.setColour = ColourHook;
  h.fontInfo = KivoTEFontInfoHook;
  h.movePen = KivoTEMoveToHook;
  h.opacity = OpacityHook;
  h.eraseRect = EraseRectHook;
  h.eraseRgn = EraseRgnHook;
  return h;
}

// Reads the font information hook: ascent and line height of the current style.
void ReadMetrics(TEHandle te, float* ascent, float* height) {
  // The hook fills ascent, descent, widest character and leading in that order. The line height
  // adds all but the width: 9, 3, 14 and 1 give an ascent of 9 and a height of 13.
  float info[4] = {0, 0, 0, 0};
  (*te)->hooks.fontInfo(info);
  *ascent = info[0];
  *height = info[0] + info[1] + info[3];
}

}  // namespace

// ---------------------------------------------------------------------------
// Default hooks.

int16_t KivoTEWordBreak(TEHandle te, int32_t offset) {
  const char* text = TEText(te);
  const int32_t length = (*te)->teLength;
  // An offset at or past the end, or a record without text, counts as a break, so a caller
  // scanning for a word's end stops there without a bounds test of its own.
  if (!text || offset < 0 || offset >= length) return 0;
  if (TEIsUTF8(te)) {
    if (offset == 0) return 1;
    // Inside a sequence: part of the character's word.
    if (KivoUTF8NextChar(text, KivoUTF8PrevChar(text, offset, length), length) != offset) return 1;
  }
  // Space and the control codes below it break words, and so does the hyphen. Lead bytes of UTF-8
  // sequences are above 32 and therefore belong to words.
  const auto c = static_cast<uint8_t>(text[offset]);
  return c != '-' && c > 32 ? 1 : 0;
}

int16_t KivoTENoWordBreak(TEHandle, int32_t) { return 0; }

int16_t KivoTEDrawTextHook(TEHandle te, int32_t, const char* text, int32_t first, int32_t count) {
  if (count <= 0) return 1;
  if (TEIsUTF8(te)) KivoDrawUtf8Text(text, first, count);
  else KivoDrawTextPlain(text, first, count, false);
  return 1;
}

float KivoTEMeasureHook(TEHandle te, int32_t, const char* text, int32_t first, int32_t count) {
  if (count <= 0) return 0.0f;
  if (TEIsUTF8(te)) return KivoTextWidthUtf8(text, first, count);
  return TextWidthF(text, first, count, false);
}

// Fractions are dropped, so 12.7 becomes 12. A size of 0.1111 or less, zero and negatives
// included, selects 12.
void KivoTESizeHook(float size) { TextSize(size > 0.1111f ? std::trunc(size) : 12.0f); }

// Measures at ten times the port's size and scales back, because FontInfo holds whole numbers: an
// ascent of 117 at size 120 comes back as 11.7 for size 12, where a direct measurement would lose
// the fraction.
void KivoTEFontInfoHook(float info[4]) {
  KivoPort* port = qd.thePort;
  if (!port) {
    info[0] = info[1] = info[2] = info[3] = 0.0f;
    return;
  }
  const float saved = port->txSize;
  const float size = saved == 0.0f ? 12.0f : saved;
  TextSize(size * 10.0f);
  FontInfo fi;
  GetFontInfo(&fi);
  // The saved value goes back as it was, so a port whose size was 0 keeps 0 and not the 12 used
  // for measuring.
  TextSize(saved);
  info[0] = fi.ascent * 0.1f;
  info[1] = fi.descent * 0.1f;
  info[2] = fi.widMax * 0.1f;
  info[3] = fi.leading * 0.1f;
}

void KivoTEMoveToHook(float h, float v) {
  MoveTo(static_cast<int16_t>(h), static_cast<int16_t>(v));
  if (qd.thePort) {
    qd.thePort->penLocH = std::trunc(h);
    qd.thePort->penLocV = std::trunc(v);
  }
}

// ---------------------------------------------------------------------------
// Shared helpers.

TETextStateScope::TETextStateScope() : port_(qd.thePort) {
  if (!port_) return;
  font_ = port_->txFont;
  face_ = port_->txFace;
  mode_ = port_->txMode;
  size_ = port_->txSize;
  extra_ = port_->spExtra;
  fore_ = port_->rgbFgColor;
}

// The text calls act on the current port, so the saved port is made current while its state is put
// back, and whichever port was current at this point is then reinstated. The port must outlive the
// scope, which keeps only a pointer to it.
TETextStateScope::~TETextStateScope() {
  if (!port_) return;
  KivoPort* current = qd.thePort;
  qd.thePort = port_;
  if (port_->txFont != font_) TextFont(font_);
  if (port_->txFace != face_) TextFace(face_);
  if (port_->txMode != mode_) TextMode(mode_);
  if (port_->txSize != size_) TextSize(size_);
  if (port_->spExtra != extra_) SpaceExtra(extra_);
  RGBForeColor(&fore_);
  qd.thePort = current;
}

// Sets font, size and face through the record's hooks but not the colour. The size loses its
// fraction before scaling: 12.7 at scale 1.5 asks for 18, not 19.05. An entry size of 0 stands for
// 12.
void TEApplyEntryFont(TEHandle te, const KivoTEStyleEntry* e, float scale) {
  const TEHooks& h = (*te)->hooks;
  h.setFont(static_cast<int16_t>(e->font));
  const float size = e->size == 0.0f ? 12.0f : std::trunc(e->size);
  h.setSize(size * scale);
  h.setFace(e->face);
}

void TEApplyDefaultFont(TEHandle te) {
  const TEHooks& h = (*te)->hooks;
  h.setFont(static_cast<int16_t>((*te)->txFont));
  h.setSize(static_cast<float>((*te)->txSize));
  h.setFace((*te)->txFace);
}

int32_t TETrimLineEnd(TEHandle te, int32_t start, int32_t end) {
  const char* text = TEText(te);
  while (end > start && TEIsLineEnd(static_cast<uint8_t>(text[end - 1]))) --end;
  return end;
}

// A byte is part of a word as soon as either hook says so. The default second hook always answers
// 0, which leaves the decision to the first.
bool TEIsWordByte(TEHandle te, int32_t offset) {
  const TEHooks& h = (*te)->hooks;
  if (h.wordBreak && h.wordBreak(te, offset)) return true;
  return h.wordBreak2 && h.wordBreak2(te, offset);
}

// Clears the memory error first so that an earlier failure can't be taken for this one, then
// checks both the error and the resulting size. Growing may move the block, so pointers taken from
// the handle before the call must be fetched again.
bool TEResize(Handle h, int32_t size) {
  if (!h) return false;
  KivoClearMemError();
  SetHandleSize(h, size);
  return MemError() == noErr && GetHandleSize(h) == size;
}

// The result points into the style table and goes stale once the table is resized or an entry is
// removed. It is null for an unstyled record and for an offset outside the runs.
KivoTEStyleEntry* TEEntryAtOffset(TEHandle te, int32_t offset) {
  TEStyleHandle s = (*te)->styleRec;
  if (!s) return nullptr;
  const int32_t run = KivoFindStyleRun(offset, s);
  return run < 0 ? nullptr : TEEntryAt(s, (*s)->runs[run].styleIndex);
}

namespace {
// The insertion-style holder: a reserved word, then the scrap handle.
struct NullStyleHolder {
  int32_t reserved;
  Handle scrap;
};
}  // namespace

Handle TENullScrap(TEStyleHandle s) {
  if (!(*s)->nullStyle) return nullptr;
  return reinterpret_cast<NullStyleHolder*>(*(*s)->nullStyle)->scrap;
}

// Takes ownership of the scrap, even when the holder can't be allocated, in which case the scrap
// is disposed of. A different scrap held before is freed; a null scrap clears the insertion style.
void TESetNullScrap(TEStyleHandle s, Handle scrap) {
  if (!(*s)->nullStyle) {
    (*s)->nullStyle = NewHandleClear(sizeof(NullStyleHolder), kTETableTag);
    if (!(*s)->nullStyle) {
      DisposeHandle(scrap);
      return;
    }
  }
  auto* holder = reinterpret_cast<NullStyleHolder*>(*(*s)->nullStyle);
  if (holder->scrap && holder->scrap != scrap) DisposeHandle(holder->scrap);
  holder->scrap = scrap;
}

// The anchor and active end are the source, and selStart and selEnd are derived from them in
// ascending order. With 10 bytes of text, anchor 12 and active end 3 give a selection of 3 to 10.
// Code that moves the selection must update all four fields.
void KivoTEClampSelection(TEHandle te) {
  TERec& r = **te;
  auto clamp = [&](int32_t v) { return v < 0 ? 0 : (v > r.teLength ? r.teLength : v); };
  r.anchor = clamp(r.anchor);
  r.activeEnd = clamp(r.activeEnd);
  r.selStart = r.anchor < r.activeEnd ? r.anchor : r.activeEnd;
  r.selEnd = r.anchor < r.activeEnd ? r.activeEnd : r.anchor;
}

// ---------------------------------------------------------------------------
// Records.

void KivoRectToLongRect(const Rect* r, KivoTELongRect* out) {
  out->left = r->left;
  out->right = r->right;
  out->top = r->top;
  out->bottom = r->bottom;
}

void KivoSetLongRect(KivoTELongRect* r, int32_t left, int32_t top, int32_t right, int32_t bottom) {
  r->left = left;
  r->top = top;
  r->right = right;
  r->bottom = bottom;
}

void TEInit() {}

// Returns an unstyled, empty record, or null if either block can't be allocated. Fields not set
// below are zero from NewHandleClear, so styleRec is null and the TESetStyle call takes its
// unstyled path, which fills the font fields and the metrics from the current port.
TEHandle TENew(const Rect* destRect, const Rect* viewRect) {
  auto te = reinterpret_cast<TEHandle>(NewHandleClear(TERecordSize(0), kTERecordTag));
  if (!te) return nullptr;
  Handle text = NewHandle(0, kTERecordTag);
  if (!text) {
    DisposeHandle(reinterpret_cast<Handle>(te));
    return nullptr;
  }
  TERec& r = **te;
  KivoRectToLongRect(destRect, &r.destRect);
  r.viewRect = *viewRect;
  r.eraseLines = 1;
  r.encoding = kTEEncodingUTF8;
  r.backColour = kWhite;
  r.inPort = qd.thePort;
  r.hooks = DefaultHooks();
  r.caretWidth = 1;
  r.hText = text;
  TextStyle style{};
  if (KivoPort* port = qd.thePort) {
    style.tsFont = static_cast<uint16_t>(port->txFont);
    style.tsFace = port->txFace;
    style.tsSize = static_cast<int16_t>(port->txSize);
    style.tsColor = port->rgbFgColor;
    r.txMode = static_cast<uint16_t>(port->txMode);
  }
  {
    TEPortScope scope(te);
    TESetStyle(doAll, &style, false, te);
  }
  int32_t first = 0, last = 0;
  KivoTERecalcLines(-1, -1, -1, te, &first, &last);
  return te;
}

// Extends a plain record from TENew. The three style blocks are allocated before any is attached,
// so on failure they can be freed separately and TEDispose sees only the plain record. The cleared
// memory already supplies run 0 at offset 0 with style 0; the sentinel starts at 1, the empty
// text's length plus one.
TEHandle TEStyleNew(const Rect* destRect, const Rect* viewRect) {
  TEHandle te = TENew(destRect, viewRect);
  if (!te) return nullptr;
  auto style = reinterpret_cast<TEStyleHandle>(NewHandleClear(TEStyleSize(1), kTERecordTag));
  Handle heights = NewHandleClear(4, kTETableTag);
  Handle holder = NewHandleClear(12 + 4, kTETableTag);
  if (!style || !heights || !holder) {
    DisposeHandle(reinterpret_cast<Handle>(style));
    DisposeHandle(heights);
    DisposeHandle(holder);
    TEDispose(te);
    return nullptr;
  }
  (*te)->txSize = -1;
  (*te)->lineHeight = -1;
  (*te)->fontAscent = -1.0f;
  (*style)->lineHeights = heights;
  (*style)->nullStyle = holder;
  (*style)->scale = 1.0f;
  (*style)->nRuns = 1;
  (*style)->runs[1] = KivoTEStyleRun{1, -1};
  if ((*te)->styleRec) KivoTEDisposeStyle((*te)->styleRec);
  (*te)->styleRec = style;
  // Needs the style record attached, and the line calculation after it needs the styles.
  KivoTEStyleFromPort(te);
  TECalText(te);
  return te;
}

// Frees from the inside out: the scrap is reachable only through its holder, and the holder only
// through the style record.
void KivoTEDisposeStyle(TEStyleHandle style) {
  if (!style) return;
  DisposeHandle((*style)->styleTable);
  DisposeHandle((*style)->lineHeights);
  if ((*style)->nullStyle) {
    DisposeHandle(TENullScrap(style));
    DisposeHandle((*style)->nullStyle);
  }
  DisposeHandle(reinterpret_cast<Handle>(style));
}

void TEDispose(TEHandle te) {
  if (!te) return;
  KivoTEDisposeStyle((*te)->styleRec);
  DisposeHandle((*te)->hText);
  DisposeHandle(reinterpret_cast<Handle>(te));
}

TEStyleHandle TEGetStyleHandle(TEHandle te) { return te ? (*te)->styleRec : nullptr; }

// The mode bits are independent and applied in order, so doFace with doToggle replaces the face
// and then flips bits in it, and doSize with addSize sets the size and then adds to it. An
// unstyled record changes as a whole. In a styled one only the selection changes, or the insertion
// style when the selection is empty.
void TESetStyle(int16_t mode, const TextStyle* style, bool redraw, TEHandle te) {
  if (!te || !style) return;
  KivoTEClampSelection(te);
  TEStyleHandle s = (*te)->styleRec;
  if (!s) {
    TERec& r = **te;
    if (mode & doFont) r.txFont = style->tsFont;
    if (mode & doFace) r.txFace = style->tsFace;
    if (mode & doToggle) r.txFace ^= style->tsFace;
    if (mode & doSize) r.txSize = style->tsSize;
    if (mode & addSize) r.txSize = static_cast<int16_t>(r.txSize + style->tsSize);
    if (mode & doColor) r.txColour = style->tsColor;
    TEPortScope scope(te);
    TEApplyDefaultFont(te);
    (*te)->hooks.setColour(&(*te)->txColour);
    float ascent = 0, height = 0;
    ReadMetrics(te, &ascent, &height);
    (*te)->fontAscent = ascent;
    (*te)->lineHeight = static_cast<int16_t>(height);
    return;
  }
  const int32_t start = (*te)->selStart, end = (*te)->selEnd;
  // A result of 0 means that no run was touched, as when only the insertion style changed, so the
  // lines stay valid.
  if (KivoTESetStyleRange(mode, style, start, end, s, te, nullptr) && (*te)->nLines > 0) {
    int32_t first = 0, last = 0;
    KivoTERecalcLines(-1, -1, -1, te, &first, &last);
    // Redraws to the end of the text, since a new line height moves the lines below it too.
    if (redraw) KivoTERedrawLines(te, start, (*te)->teLength, 0);
  }
}

// Returns false and leaves the outputs alone when no entry covers the offset, which lets callers
// put fallback values there first. Fractional sizes and metrics are truncated to whole numbers.
bool KivoTEGetRunStyle(int32_t offset, TEHandle te, TextStyle* style, int16_t* lineHeight, int16_t* ascent) {
  const KivoTEStyleEntry* e = TEEntryAtOffset(te, offset);
  if (!e) return false;
  style->tsFont = e->font;
  style->tsFace = e->face;
  style->tsSize = static_cast<int16_t>(e->size);
  style->tsColor = e->colour;
  if (lineHeight) *lineHeight = static_cast<int16_t>(e->lineHeight);
  if (ascent) *ascent = static_cast<int16_t>(e->ascent);
  return true;
}

void TEGetStyle(int32_t offset, TextStyle* style, int16_t* lineHeight, int16_t* fontAscent, TEHandle te) {
  if (!te || !style) return;
  const TERec& r = **te;
  style->tsFont = r.txFont;
  style->tsFace = r.txFace;
  style->tsSize = r.txSize;
  style->tsColor = r.txColour;
  if (lineHeight) *lineHeight = static_cast<int16_t>(r.lineHeight);
  if (fontAscent) *fontAscent = static_cast<int16_t>(r.fontAscent);
  if (r.styleRec) KivoTEGetRunStyle(offset, te, style, lineHeight, fontAscent);
}

Handle TEGetStyleScrapHandle(TEHandle te) {
  if (!te || !(*te)->styleRec) return nullptr;
  KivoTEClampSelection(te);
  return KivoTEMakeStyleScrap((*te)->styleRec, (*te)->selStart, (*te)->selEnd, nullptr);
}

// Inserts at selStart without deleting the selected text; replacing a selection takes a separate
// delete first. The text must not point into the record's own buffer, which the resize may move.
// The style scrap remains the caller's.
bool TEInsertBytes(const void* text, int32_t length, Handle styleScrap, TEHandle te) {
  KivoTEClampSelection(te);
  const int32_t start = (*te)->selStart;
  const int32_t oldLength = (*te)->teLength;
  // The text grows first: when it cannot, nothing else has changed.
  if (length > 0x7FFFFFFF - oldLength - 1) return false;
  if (!TEResize((*te)->hText, oldLength + length)) return false;
  if ((*te)->hooks.editNotice) (*te)->hooks.editNotice(te, 2, (*te)->selEnd, static_cast<const char*>(text), length, 0);
  TEStyleHandle s = (*te)->styleRec;
  // Widens the run holding the insertion point, so the new bytes first take that run's style and
  // the scrap can then restyle them.
  if (s) KivoTEShiftRuns(start, length, s);
  char* bytes = *(*te)->hText;
  std::memmove(bytes + start + length, bytes + start, static_cast<size_t>(oldLength - start));
  std::memcpy(bytes + start, text, static_cast<size_t>(length));
  (*te)->teLength = oldLength + length;
  // The selection follows the text it held: typing moves the caret on.
  TERec& r = **te;
  // Inserting 3 bytes before a selection of 5 to 8 makes it 8 to 11, still over the same
  // characters.
  r.selStart += length;
  r.selEnd += length;
  r.anchor += length;
  r.activeEnd += length;
  // Runs after teLength is updated, because applying a scrap compares the end of the range with it
  // to decide whether the text behind needs a split.
  if (s) {
    Handle scrap = styleScrap ? styleScrap : TENullScrap(s);
    if (scrap) KivoTEApplyStyleScrap(start, start + length, scrap, te);
    TEDebugCheckRuns(te);
  }
  return true;
}

void TEStyleInsert(const void* text, int32_t length, Handle styleScrap, TEHandle te) {
  if (!te || !text || length <= 0) return;
  KivoTEClampSelection(te);
  // Noted before the insertion moves selStart past the new bytes, since the recalculation needs
  // the place where they begin.
  const int32_t start = (*te)->selStart;
  if (!TEInsertBytes(text, length, styleScrap, te)) return;
  if (!(*te)->noDraw) TERecalcAndRedraw(te, start, start + length, length);
  if ((*te)->styleRec && (*te)->selStart == (*te)->selEnd) KivoTEUpdateNullStyle(te);
}
